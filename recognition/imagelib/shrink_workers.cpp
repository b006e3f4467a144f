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
#include <bit>
#include <cmath>
#include <cstring>

#include "record_helpers.h"
#include "scale_internal.h"

namespace vi::scale {

namespace {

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

// The black pixels of every block of result row i, one count per result column.
void countBlockRow(const CPict *src, const Blocks &b, int32_t i, int32_t outW, int32_t *counts) {
    std::fill_n(counts, outW, 0);
    const int32_t first = b.rows[i].index;
    for (int32_t y = first; y < first + b.t; ++y) {
        const unsigned char *row = rowAt(src, y);
        for (int32_t j = 0; j < outW; ++j) counts[j] += countBlack(row, b.cols[j].pixel, b.v);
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
enum class Samples { Gray, Color, Palette, Nibbles };

// Averages blocks of src into result (depth 8 or 24 by channels) from the samples.
template <int C>
int16_t averageBlocks(const CPict *src, CPict *result, double fx, double fy, Samples kind) {
    Blocks b;
    int16_t status =
        makeBlocks(b, src, result, fx, fy, kind == Samples::Color ? Columns::Rgb : Columns::Plain);
    if (status != VI_OK) return status;
    const int32_t outW = result->width;
    CBuffer<uint8_t> line(static_cast<size_t>(src->width) * C);
    CBuffer<uint64_t> sums(static_cast<size_t>(outW) * C);
    if (!line || !sums) return VI_ERR_MEMORY;
    uint8_t colors[256][3];
    paletteColors(src, colors);
    for (int32_t i = 0; i < result->height; ++i) {
        std::fill_n(sums.get(), static_cast<size_t>(outW) * C, uint64_t{0});
        const int32_t first = b.rows[i].index;
        for (int32_t y = first; y < first + b.t; ++y) {
            const unsigned char *in = rowAt(src, y);
            const uint8_t *s = in;
            if (kind == Samples::Palette || kind == Samples::Nibbles) {
                for (int32_t x = 0; x < src->width; ++x) {
                    const int index = kind == Samples::Palette
                                          ? in[x]
                                          : ((x & 1) != 0 ? in[x >> 1] & 0x0f : in[x >> 1] >> 4);
                    std::memcpy(line.get() + 3 * x, colors[index], 3);
                }
                s = line.get();
            }
            for (int32_t j = 0; j < outW; ++j) {
                const int32_t c = b.cols[j].index;
                const auto end = static_cast<int32_t>(
                    std::min<int64_t>(int64_t{c} + b.v, src->width));  // never past the row
                for (int32_t x = c; x < end; ++x) {
                    for (int ch = 0; ch < C; ++ch) sums[j * C + ch] += s[x * C + ch];
                }
            }
        }
        unsigned char *out = rowAt(result, i);
        for (int32_t j = 0; j < outW; ++j) {
            const auto inside = static_cast<uint64_t>(std::min(b.v, src->width - b.cols[j].index));
            const uint64_t n = inside * static_cast<uint64_t>(b.t);
            for (int ch = 0; ch < C; ++ch)
                out[j * C + ch] = static_cast<uint8_t>(sums[j * C + ch] / n);
        }
    }
    return VI_OK;
}

// Copies the first pixel of every block: result has src's depth.
int16_t sampleBlocks(const CPict *src, CPict *result, double fx, double fy) {
    Blocks b;
    const Columns kind =
        src->depth == 1 ? Columns::Bit : (src->depth == 24 ? Columns::Rgb : Columns::Plain);
    int16_t status = makeBlocks(b, src, result, fx, fy, kind);
    if (status != VI_OK) return status;
    for (int32_t i = 0; i < result->height; ++i) {
        const unsigned char *in = rowAt(src, b.rows[i].index);
        unsigned char *out = rowAt(result, i);
        for (int32_t j = 0; j < result->width; ++j) {
            const ScaleStep &c = b.cols[j];
            switch (src->depth) {
                case 1:
                    if (((in[c.index] >> (7 - c.bit)) & 1) != 0) {
                        out[j >> 3] |= static_cast<uint8_t>(0x80 >> (j & 7));
                    }
                    break;
                case 4: {
                    const int nibble =
                        (c.index & 1) != 0 ? in[c.index >> 1] & 0x0f : in[c.index >> 1] >> 4;
                    out[j >> 1] |= static_cast<uint8_t>((j & 1) != 0 ? nibble : nibble << 4);
                    break;
                }
                case 8:
                    out[j] = in[c.index];
                    break;
                default:
                    std::memcpy(out + 3 * j, in + c.offset, 3);
                    break;
            }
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
    int16_t status = beginResult(src, result, depth, fx, fy);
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
        for (int32_t i = 0; i < result->height; ++i) {
            countBlockRow(src, b, i, result->width, counts.get());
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
        for (int32_t i = 0; i < result->height; ++i) {
            countBlockRow(src, b, i, result->width, counts.get());
            unsigned char *out = rowAt(result, i);
            for (int32_t j = 0; j < result->width; ++j) {
                out[j] = static_cast<uint8_t>(255 * (area - counts[j]) / area);
            }
        }
        return VI_OK;
    });
}

/* shrink4BitByAverage: 24 bits, per channel the average palette colour of the block's pixels
 * that lie inside the row. */
int16_t shrink4BitByAverage(const CPict *src, CPict *result, double fx, double fy) {
    return shrinkInto(src, result, 24, fx, fy,
                      [&] { return averageBlocks<3>(src, result, fx, fy, Samples::Nibbles); });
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
    return shrinkInto(src, result, 24, fx, fy,
                      [&] { return averageBlocks<3>(src, result, fx, fy, Samples::Palette); });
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
                      [&] { return averageBlocks<1>(src, result, fx, fy, Samples::Gray); });
}

/* shrinkGrayBySampling: 8 bits, the sampled byte. */
int16_t shrinkGrayBySampling(const CPict *src, CPict *result, double fx, double fy) {
    return shrinkInto(src, result, 8, fx, fy, [&] { return sampleBlocks(src, result, fx, fy); });
}

/* shrinkColorByAverage: 24 bits, per channel the block average. */
int16_t shrinkColorByAverage(const CPict *src, CPict *result, double fx, double fy) {
    return shrinkInto(src, result, 24, fx, fy,
                      [&] { return averageBlocks<3>(src, result, fx, fy, Samples::Color); });
}

/* shrinkColorBySampling: 24 bits, the sampled pixel. */
int16_t shrinkColorBySampling(const CPict *src, CPict *result, double fx, double fy) {
    return shrinkInto(src, result, 24, fx, fy, [&] { return sampleBlocks(src, result, fx, fy); });
}

}  // namespace vi::scale
