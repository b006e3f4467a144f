/*
 * shrink_workers.cpp: the shrinking workers.
 *
 *   Blocks        block geometry shared by every worker
 *   1 bit         vi::scale::shrinkBinaryByDensity, shrinkBinaryBySampling, shrinkBinaryToGray
 *   4 bits        vi::scale::shrink4BitByAverage, shrink4BitBySampling
 *   8-bit palette vi::scale::shrinkPaletteByAverage, shrinkPaletteBySampling
 *   8-bit grey    vi::scale::shrinkGrayByAverage, shrinkGrayBySampling
 *   24 bits       vi::scale::shrinkColorByAverage, shrinkColorBySampling
 *
 * A result pixel (i, j) stands for a block of v = trunc(1 / fx + 0.5) columns and
 * t = trunc(1 / fy + 0.5) rows. The block starts at source row min(trunc(i / fy + 0.5), H - t)
 * and at source column min(trunc(j / fx + 0.5), W - v - 2) (4 bits: W - v / 2 - 2); a block
 * taller than the image is the whole height, and where fewer than two columns would remain the
 * block is the whole width. Sampling workers take the block's first pixel, the others combine
 * the block: averages are integer sums divided by the pixel count, truncated.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "record_helpers.h"
#include "scale_internal.h"
#include "vector_clones.h"

namespace vi::scale {

namespace {

// Blocks of at most this many pixels turn their black counts into grey through a table.
constexpr int64_t kLevelTableMost = 1 << 16;

// Column tables by the kind of source.
enum class Columns { Plain, Rgb, Bit };

struct Blocks {
    int32_t v = 0;  // block columns
    int32_t t = 0;  // block rows
    StepTable cols;
    StepTable rows;
};

// The block geometry of src shrunk into result's size: 1 or -111.
int16_t makeBlocks(Blocks &b, const CPict *src, const CPict *result, double fx, double fy,
                   Columns kind) {
    const int32_t w = src->width;
    const int32_t h = src->height;
    // Block sizes beyond the image are held at 2^31 - 1 so that the rule below stays exact.
    const double v = std::min(std::trunc(1 / fx + 0.5), static_cast<double>(INT32_MAX));
    const double t = std::trunc(1 / fy + 0.5);
    b.t = t > h ? h : static_cast<int32_t>(t);
    b.v = static_cast<int32_t>(v);
    // The columns a block may start at; 4-bit sources count half the block.
    const int64_t reach = src->depth == 4 ? b.v / 2 : b.v;
    int32_t limit = static_cast<int32_t>(w - reach - 1);
    if (w - reach < 2) {
        b.v = w;
        limit = 1;
    }
    int16_t status;
    switch (kind) {
        case Columns::Rgb:
            status = makeRgbNearestTable(b.cols, result->width, limit, fx);
            break;
        case Columns::Bit:
            status = makeBitNearestTable(b.cols, result->width, limit, fx);
            break;
        default:
            status = makeNearestTable(b.cols, result->width, limit, fx);
            break;
    }
    if (status != VI_OK) return status;
    return makeNearestTable(b.rows, result->height, h - b.t + 1, fy);
}

// Black pixels of a 1-bit row from column start, count columns.
int32_t countBlack(const unsigned char *row, int32_t start, int32_t count) {
    int32_t total = 0;
    int32_t x = start;
    const int32_t end = start + count;
    while (x < end && (x & 7) != 0) {
        total += (row[x >> 3] >> (7 - (x & 7))) & 1;
        ++x;
    }
    for (; x + 8 <= end; x += 8) total += std::popcount(static_cast<unsigned>(row[x >> 3]));
    for (; x < end; ++x) total += (row[x >> 3] >> (7 - (x & 7))) & 1;
    return total;
}

constexpr std::array<uint8_t, 256> makeBitCounts() {
    std::array<uint8_t, 256> counts{};
    for (int b = 0; b < 256; ++b) counts[b] = static_cast<uint8_t>(std::popcount(unsigned(b)));
    return counts;
}

constexpr std::array<uint8_t, 256> kBitCounts = makeBitCounts();

// The leading result columns whose blocks start at v x j, for v of 1, 2, 4 or 8: their blocks
// are whole groups of bits of whole bytes. 0 for other widths.
int32_t alignedBitColumns(const Blocks &b, int32_t outW) {
    if (b.v != 1 && b.v != 2 && b.v != 4 && b.v != 8) return 0;
    int32_t j = 0;
    while (j < outW && b.cols[j].pixel == b.v * j) ++j;
    return j;
}

// Adds the black pixels of the first n blocks of a row of V-pixel blocks at 0, V, 2 V, ...:
// a byte holds 8 / V whole blocks.
template <int V>
void countAligned(const unsigned char *row, int32_t n, int32_t *counts) {
    constexpr int kPerByte = 8 / V;
    constexpr unsigned kMask = (1u << V) - 1;
    int32_t j = 0;
    for (int32_t k = 0; j + kPerByte <= n; ++k, j += kPerByte) {
        for (int g = 0; g < kPerByte; ++g)
            counts[j + g] += kBitCounts[(row[k] >> (8 - V * (g + 1))) & kMask];
    }
    for (int g = 0; j < n; ++j, ++g)
        counts[j] += kBitCounts[(row[j / kPerByte] >> (8 - V * (g + 1))) & kMask];
}

// The black pixels of every block of result row i, one count per result column. The aligned
// leading columns count a group of bits of a byte at once.
void countBlockRow(const CPict *src, const Blocks &b, int32_t i, int32_t outW, int32_t aligned,
                   int32_t *counts) {
    std::fill_n(counts, outW, 0);
    const int32_t first = b.rows[i].index;
    for (int32_t y = first; y < first + b.t; ++y) {
        const unsigned char *row = rowAt(src, y);
        switch (aligned > 0 ? b.v : 0) {
            case 1:
                countAligned<1>(row, aligned, counts);
                break;
            case 2:
                countAligned<2>(row, aligned, counts);
                break;
            case 4:
                countAligned<4>(row, aligned, counts);
                break;
            case 8:
                countAligned<8>(row, aligned, counts);
                break;
            default:
                break;
        }
        for (int32_t j = aligned; j < outW; ++j) {
            counts[j] += countBlack(row, b.cols[j].pixel, b.v);
        }
    }
}

// The palette colours of src as bytes (the default grey ramp of its depth without palette:
// 16 k for 4 bits, i for 8 bits); entries past the palette are black.
void paletteColors(const CPict *src, uint8_t colors[256][3]) {
    std::memset(colors, 0, 256 * 3);
    if (!hasPalette(src)) {
        const int step = src->depth == 4 ? 16 : 1;
        for (int i = 0; i < (src->depth == 4 ? 16 : 256); ++i) {
            std::memset(colors[i], i * step, 3);
        }
        return;
    }
    const int count = std::min<int>(src->palnum, 256);
    for (int i = 0; i < count; ++i) {
        colors[i][0] = static_cast<uint8_t>(src->palette[i].red);
        colors[i][1] = static_cast<uint8_t>(src->palette[i].green);
        colors[i][2] = static_cast<uint8_t>(src->palette[i].blue);
    }
}

// How a source row becomes samples for the averages.
enum class AveragedSamples { Gray, Color, Palette, Nibbles };

// The samples of one source row: the row itself, or its palette colours in line.
template <int C>
const uint8_t *sampleRow(const CPict *src, int32_t y, AveragedSamples kind,
                         const uint8_t (*colors)[3], uint8_t *line) {
    const unsigned char *in = rowAt(src, y);
    if (kind == AveragedSamples::Gray || kind == AveragedSamples::Color) return in;
    for (int32_t x = 0; x < src->width; ++x) {
        const int index = kind == AveragedSamples::Palette
                              ? in[x]
                              : ((x & 1) != 0 ? in[x >> 1] & 0x0f : in[x >> 1] >> 4);
        std::memcpy(line + 3 * x, colors[index], 3);
    }
    return line;
}

// The 2 x 2 mean of n result pixels whose blocks start at columns 0, 2, 4, ...: the sum of four
// samples of at most 255 each, divided by 4. One channel reads each pair of samples as one
// 16-bit word, which keeps the loop in 16-bit vector lanes.
template <int C>
VI_VECTOR_CLONES void meanOfPairs(const uint8_t *__restrict a, const uint8_t *__restrict b,
                                  int32_t n, uint8_t *__restrict out) {
    if constexpr (C == 1) {
        for (int32_t j = 0; j < n; ++j) {
            uint16_t p, q;
            std::memcpy(&p, a + 2 * j, 2);
            std::memcpy(&q, b + 2 * j, 2);
            const auto sum = static_cast<uint16_t>((p & 0xff) + (p >> 8) + (q & 0xff) + (q >> 8));
            out[j] = static_cast<uint8_t>(sum >> 2);
        }
    } else {
        for (int32_t j = 0; j < n; ++j) {
            for (int ch = 0; ch < C; ++ch) {
                const int32_t x = 2 * C * j + ch;
                out[C * j + ch] = static_cast<uint8_t>((a[x] + a[x + C] + b[x] + b[x + C]) >> 2);
            }
        }
    }
}

// Adds a row of samples into the column sums.
template <class Sum>
VI_VECTOR_CLONES void addColumns(const uint8_t *__restrict s, int32_t n, Sum *__restrict sums) {
    for (int32_t k = 0; k < n; ++k) sums[k] += s[k];
}

// The averages of result columns from .. to - 1 from the column sums of their block rows: the
// sum of each block's columns, divided by the block's pixels. V is the block width where every
// block of the range has all its v columns inside the row (0: any width).
template <int C, int V, class Sum>
void averageRow(const Sum *sums, const int32_t *first, const int32_t *inside, int32_t from,
                int32_t to, int32_t v, int32_t t, const BlockDivider &divide, uint8_t *out) {
    for (int32_t j = from; j < to; ++j) {
        const int32_t count = V != 0 ? V : inside[j];
        const Sum *s = sums + static_cast<size_t>(first[j]) * C;
        for (int ch = 0; ch < C; ++ch) {
            uint64_t total = 0;
            for (int32_t x = 0; x < count; ++x) total += s[x * C + ch];
            const uint64_t q =
                count == v ? divide(total) : total / (static_cast<uint64_t>(count) * t);
            out[j * C + ch] = static_cast<uint8_t>(q);
        }
    }
}

// Averages blocks of src into result (depth 8 or 24 by channels) from the samples: column sums
// over the block rows, then the sums of each block's columns, divided exactly without a
// division per pixel. The 2 x 2 mean of the leading columns is a row loop of its own.
template <int C, class Sum>
int16_t averageBlocksIn(const CPict *src, CPict *result, const Blocks &b, AveragedSamples kind) {
    const int32_t outW = result->width;
    const int32_t w = src->width;
    const auto rowSamples = static_cast<size_t>(w) * C;
    CBuffer<int32_t> first(static_cast<size_t>(outW)), inside(static_cast<size_t>(outW));
    CBuffer<uint8_t> lines(2 * rowSamples);
    CBuffer<Sum> sums(rowSamples);
    if (!first || !inside || !lines || !sums) return VI_ERR_MEMORY;
    for (int32_t j = 0; j < outW; ++j) {
        first[j] = b.cols[j].index;
        inside[j] = std::min(b.v, w - first[j]);
    }
    // Leading columns whose blocks lie wholly inside the row; among them, leading columns of
    // 2 x 2 blocks at 0, 2, 4, ...
    int32_t whole = 0;
    while (whole < outW && inside[whole] == b.v) ++whole;
    int32_t pairs = 0;
    if (b.v == 2 && b.t == 2) {
        while (pairs < outW && first[pairs] == 2 * pairs && inside[pairs] == 2) ++pairs;
    }
    uint8_t colors[256][3];
    paletteColors(src, colors);
    const BlockDivider divide(static_cast<uint64_t>(b.v) * static_cast<uint64_t>(b.t));
    for (int32_t i = 0; i < result->height; ++i) {
        const int32_t top = b.rows[i].index;
        uint8_t *out = rowAt(result, i);
        int32_t from = 0;
        if (pairs > 0) {
            const uint8_t *a = sampleRow<C>(src, top, kind, colors, lines.get());
            const uint8_t *c = sampleRow<C>(src, top + 1, kind, colors, lines.get() + rowSamples);
            meanOfPairs<C>(a, c, pairs, out);
            from = pairs;
            if (from == outW) continue;
        }
        // Column sums over the samples the remaining blocks cover (block starts never decrease).
        const size_t low = static_cast<size_t>(first[from]) * C;
        const size_t high = static_cast<size_t>(first[outW - 1] + inside[outW - 1]) * C;
        std::fill_n(sums.get() + low, high - low, Sum{0});
        for (int32_t y = top; y < top + b.t; ++y) {
            addColumns(sampleRow<C>(src, y, kind, colors, lines.get()) + low,
                       static_cast<int32_t>(high - low), sums.get() + low);
        }
        const int32_t to = std::max(from, whole);
        switch (b.v) {
            case 2:
                averageRow<C, 2>(sums.get(), first.get(), inside.get(), from, to, b.v, b.t, divide,
                                 out);
                break;
            case 3:
                averageRow<C, 3>(sums.get(), first.get(), inside.get(), from, to, b.v, b.t, divide,
                                 out);
                break;
            default:
                averageRow<C, 0>(sums.get(), first.get(), inside.get(), from, to, b.v, b.t, divide,
                                 out);
                break;
        }
        averageRow<C, 0>(sums.get(), first.get(), inside.get(), to, outW, b.v, b.t, divide, out);
    }
    return VI_OK;
}

template <int C>
int16_t averageBlocks(const CPict *src, CPict *result, double fx, double fy, AveragedSamples kind) {
    Blocks b;
    const int16_t status = makeBlocks(b, src, result, fx, fy, Columns::Plain);
    if (status != VI_OK) return status;
    // Column sums in 32 bits where a whole block's sum fits.
    const double most = 255.0 * b.v * b.t;
    return most <= UINT32_MAX ? averageBlocksIn<C, uint32_t>(src, result, b, kind)
                              : averageBlocksIn<C, uint64_t>(src, result, b, kind);
}

// The sampling loops, one per depth: at holds each result column's source pixel (1, 4, 8 bits)
// or byte offset (24 bits).
void sampleBits(const unsigned char *in, const int32_t *at, int32_t n, unsigned char *out) {
    for (int32_t j0 = 0; j0 < n; j0 += 8) {
        unsigned byte = 0;
        for (int32_t j = j0; j < std::min(j0 + 8, n); ++j) {
            const unsigned bit = (in[at[j] >> 3] >> (7 - (at[j] & 7))) & 1u;
            byte |= bit << (7 - (j - j0));
        }
        out[j0 >> 3] = static_cast<unsigned char>(byte);
    }
}

void sampleNibbles(const unsigned char *in, const int32_t *at, int32_t n, unsigned char *out) {
    for (int32_t j = 0; j < n; ++j) {
        const int32_t x = at[j];
        const unsigned nibble = (x & 1) != 0 ? in[x >> 1] & 0x0fu : in[x >> 1] >> 4u;
        out[j >> 1] |= static_cast<unsigned char>((j & 1) != 0 ? nibble : nibble << 4);
    }
}

void sampleBytes(const unsigned char *__restrict in, const int32_t *__restrict at, int32_t from,
                 int32_t n, unsigned char *__restrict out) {
    for (int32_t j = from; j < n; ++j) out[j] = in[at[j]];
}

VI_VECTOR_CLONES
void sampleEverySecond(const unsigned char *__restrict in, int32_t n,
                       unsigned char *__restrict out) {
    for (int32_t j = 0; j < n; ++j) out[j] = in[2 * j];
}

void sampleTriples(const unsigned char *__restrict in, const int32_t *__restrict at, int32_t n,
                   unsigned char *__restrict out) {
    for (int32_t j = 0; j < n; ++j) std::memcpy(out + 3 * j, in + at[j], 3);
}

// Copies the first pixel of every block: result has src's depth. Per depth one loop over a
// table of source positions; sampling every second byte is a loop of its own.
int16_t sampleBlocks(const CPict *src, CPict *result, double fx, double fy) {
    Blocks b;
    const Columns kind =
        src->depth == 1 ? Columns::Bit : (src->depth == 24 ? Columns::Rgb : Columns::Plain);
    int16_t status = makeBlocks(b, src, result, fx, fy, kind);
    if (status != VI_OK) return status;
    const int32_t outW = result->width;
    CBuffer<int32_t> at(static_cast<size_t>(outW));
    if (!at) return VI_ERR_MEMORY;
    int32_t everySecond = 0;
    for (int32_t j = 0; j < outW; ++j) {
        const ScaleStep &c = b.cols[j];
        at[j] = src->depth == 24 ? c.offset : (src->depth == 1 ? c.pixel : c.index);
        if (src->depth == 8 && everySecond == j && at[j] == 2 * j) ++everySecond;
    }
    for (int32_t i = 0; i < result->height; ++i) {
        const unsigned char *in = rowAt(src, b.rows[i].index);
        unsigned char *out = rowAt(result, i);
        switch (src->depth) {
            case 1:
                sampleBits(in, at.get(), outW, out);
                break;
            case 4:
                sampleNibbles(in, at.get(), outW, out);
                break;
            case 8:
                sampleEverySecond(in, everySecond, out);
                sampleBytes(in, at.get(), everySecond, outW, out);
                break;
            default:
                sampleTriples(in, at.get(), outW, out);
                break;
        }
    }
    return VI_OK;
}

// Gives a sampled palette image the source's palette, or the grey ramp of its depth.
int16_t copyResultPalette(const CPict *src, CPict *result) {
    const int16_t full = src->depth == 4 ? 16 : 256;
    if (hasPalette(src)) {
        result->palette = copyPalette(src->palette, src->palnum);
        result->palnum = src->palnum;
    } else {
        auto *ramp = static_cast<PaletteEntry *>(imageCalloc(full, sizeof(PaletteEntry)));
        if (ramp != nullptr) {
            const int16_t step = full == 16 ? 16 : 1;
            for (int16_t k = 0; k < full; ++k) {
                ramp[k] =
                    PaletteEntry{static_cast<int16_t>(k * step), static_cast<int16_t>(k * step),
                                 static_cast<int16_t>(k * step)};
            }
        }
        result->palette = ramp;
        result->palnum = full;
    }
    if (result->palette != nullptr) return VI_OK;
    result->palnum = 0;
    return VI_ERR_MEMORY;
}

// Runs a worker body on a new result of the depth, without palette.
template <class Body>
int16_t shrinkInto(const CPict *src, CPict *result, int16_t depth, double fx, double fy,
                   Body body) {
    result->palette = nullptr;
    result->palnum = 0;
    // Grey and colour results have every pixel byte written.
    int16_t status = beginResult(src, result, depth, fx, fy, depth >= 8);
    if (status == VI_OK) status = body();
    return endResult(result, status);
}

}  // namespace

/* shrinkBinaryByDensity: black where the block holds max(1, trunc(ratio x v x t + 0.5)) black
 * pixels or more. */
int16_t shrinkBinaryByDensity(const CPict *src, CPict *result, double fx, double fy, double ratio) {
    return shrinkInto(src, result, 1, fx, fy, [&]() -> int16_t {
        Blocks b;
        int16_t status = makeBlocks(b, src, result, fx, fy, Columns::Bit);
        CBuffer<int32_t> counts(static_cast<size_t>(result->width));
        if (status != VI_OK) return status;
        if (!counts) return VI_ERR_MEMORY;
        const double area = static_cast<double>(b.v) * b.t;
        const double wanted = std::trunc(ratio * area + 0.5);
        const int64_t need = wanted >= 1 ? static_cast<int64_t>(std::min(wanted, area + 1)) : 1;
        const int32_t aligned = alignedBitColumns(b, result->width);
        for (int32_t i = 0; i < result->height; ++i) {
            countBlockRow(src, b, i, result->width, aligned, counts.get());
            unsigned char *out = rowAt(result, i);
            for (int32_t j = 0; j < result->width; ++j) {
                if (counts[j] >= need) out[j >> 3] |= static_cast<uint8_t>(0x80 >> (j & 7));
            }
        }
        return VI_OK;
    });
}

/* shrinkBinaryBySampling: the source bit at each block's first row and column. */
int16_t shrinkBinaryBySampling(const CPict *src, CPict *result, double fx, double fy) {
    return shrinkInto(src, result, 1, fx, fy, [&] { return sampleBlocks(src, result, fx, fy); });
}

/* shrinkBinaryToGray: 8-bit grey, 255 x (white pixels of the block) / (v x t). */
int16_t shrinkBinaryToGray(const CPict *src, CPict *result, double fx, double fy) {
    return shrinkInto(src, result, 8, fx, fy, [&]() -> int16_t {
        Blocks b;
        int16_t status = makeBlocks(b, src, result, fx, fy, Columns::Bit);
        CBuffer<int32_t> counts(static_cast<size_t>(result->width));
        if (status != VI_OK) return status;
        if (!counts) return VI_ERR_MEMORY;
        const int64_t area = static_cast<int64_t>(b.v) * b.t;
        // The grey level of each count, where blocks are small enough for a table.
        CBuffer<uint8_t> levels(area <= kLevelTableMost ? static_cast<size_t>(area) + 1 : 0);
        if (!levels) return VI_ERR_MEMORY;
        if (area <= kLevelTableMost) {
            for (int64_t c = 0; c <= area; ++c) {
                levels[static_cast<size_t>(c)] = static_cast<uint8_t>(255 * (area - c) / area);
            }
        }
        const int32_t aligned = alignedBitColumns(b, result->width);
        for (int32_t i = 0; i < result->height; ++i) {
            countBlockRow(src, b, i, result->width, aligned, counts.get());
            unsigned char *out = rowAt(result, i);
            for (int32_t j = 0; j < result->width; ++j) {
                out[j] = area <= kLevelTableMost
                             ? levels[counts[j]]
                             : static_cast<uint8_t>(255 * (area - counts[j]) / area);
            }
        }
        return VI_OK;
    });
}

/* shrink4BitByAverage: 24 bits, per channel the average palette colour of the block's pixels
 * that lie inside the row. */
int16_t shrink4BitByAverage(const CPict *src, CPict *result, double fx, double fy) {
    return shrinkInto(src, result, 24, fx, fy, [&] {
        return averageBlocks<3>(src, result, fx, fy, AveragedSamples::Nibbles);
    });
}

/* shrink4BitBySampling: 4 bits, the sampled nibbles, with the palette (or the grey ramp). */
int16_t shrink4BitBySampling(const CPict *src, CPict *result, double fx, double fy) {
    return shrinkInto(src, result, 4, fx, fy, [&]() -> int16_t {
        const int16_t status = sampleBlocks(src, result, fx, fy);
        return status == VI_OK ? copyResultPalette(src, result) : status;
    });
}

/* shrinkPaletteByAverage: 24 bits, per channel the average palette colour of the block. */
int16_t shrinkPaletteByAverage(const CPict *src, CPict *result, double fx, double fy) {
    return shrinkInto(src, result, 24, fx, fy, [&] {
        return averageBlocks<3>(src, result, fx, fy, AveragedSamples::Palette);
    });
}

/* shrinkPaletteBySampling: 8 bits, the sampled indices, with a copy of the palette. */
int16_t shrinkPaletteBySampling(const CPict *src, CPict *result, double fx, double fy) {
    return shrinkInto(src, result, 8, fx, fy, [&]() -> int16_t {
        const int16_t status = sampleBlocks(src, result, fx, fy);
        return status == VI_OK ? copyResultPalette(src, result) : status;
    });
}

/* shrinkGrayByAverage: 8 bits, the block average. */
int16_t shrinkGrayByAverage(const CPict *src, CPict *result, double fx, double fy) {
    return shrinkInto(src, result, 8, fx, fy,
                      [&] { return averageBlocks<1>(src, result, fx, fy, AveragedSamples::Gray); });
}

/* shrinkGrayBySampling: 8 bits, the sampled byte. */
int16_t shrinkGrayBySampling(const CPict *src, CPict *result, double fx, double fy) {
    return shrinkInto(src, result, 8, fx, fy, [&] { return sampleBlocks(src, result, fx, fy); });
}

/* shrinkColorByAverage: 24 bits, per channel the block average. */
int16_t shrinkColorByAverage(const CPict *src, CPict *result, double fx, double fy) {
    return shrinkInto(src, result, 24, fx, fy, [&] {
        return averageBlocks<3>(src, result, fx, fy, AveragedSamples::Color);
    });
}

/* shrinkColorBySampling: 24 bits, the sampled pixel. */
int16_t shrinkColorBySampling(const CPict *src, CPict *result, double fx, double fy) {
    return shrinkInto(src, result, 24, fx, fy, [&] { return sampleBlocks(src, result, fx, fy); });
}

}  // namespace vi::scale
