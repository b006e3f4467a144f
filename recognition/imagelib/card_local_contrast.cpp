/*
 * card_local_contrast.cpp: binarisation by local contrast, the second pass of the two-pass card
 * binarisation.
 *
 *   Pass            vi::binarizeLocalPass
 *   Preparation     stretchAndSmoothGray, smoothFlatRow
 *   Binarisation    vi::binarizeByLocalContrast, rowWindowSums, decideRow
 *   Density         vi::isDenseBinaryImage
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common_boxes.h"
#include "card_local_contrast.h"
#include "engine_common.h"
#include "record_helpers.h"
#include "vector_clones.h"
#include "vktimgio.h"

namespace {

// Bytes from .. to - 1 of a row, each the centre itself when its eight neighbours differ by
// more than limit (an edge), else their mean.
VI_VECTOR_CLONES void smoothFlatRow(const unsigned char *__restrict up,
                                    const unsigned char *__restrict mid,
                                    const unsigned char *__restrict down,
                                    unsigned char *__restrict out, int32_t from, int32_t to,
                                    int limit) {
    using u8 = unsigned char;
    for (int32_t x = from; x < to; ++x) {
        const u8 a = up[x - 1], b = up[x], c = up[x + 1], d = mid[x - 1];
        const u8 e = mid[x + 1], f = down[x - 1], g = down[x], h = down[x + 1];
        const u8 lo = std::min(std::min(std::min(a, b), std::min(c, d)),
                               std::min(std::min(e, f), std::min(g, h)));
        const u8 hi = std::max(std::max(std::max(a, b), std::max(c, d)),
                               std::max(std::max(e, f), std::max(g, h)));
        const auto sum = static_cast<uint16_t>(a + b + c + d + e + f + g + h);
        out[x] = hi - lo > limit ? mid[x] : static_cast<u8>(sum >> 3);
    }
}

/*
 * stretchAndSmoothGray
 *   in/out: grey, 8 bit; stretched in place so that its 0.5 % points become 0 and 256
 *   out:    out, a fresh record: the stretched image smoothed in its flat parts (empty when the
 *           0.5 % points coincide)
 *   in:     limit, the neighbour spread above which a pixel keeps its value (0: the original
 *           range + 60)
 *   Return: 1; -111
 */
int16_t stretchAndSmoothGray(CPict *grey, CPict *out, int32_t limit) {
    if (grey->height <= 0 || vi::hasPalette(grey) || grey->data == nullptr) return VI_OK;
    const size_t n = vi::pixelBytes(grey);
    uint64_t counts[256] = {};
    engine_common::countLevels(grey->data, grey->cje, grey->cje, grey->height, counts);
    const auto e = static_cast<uint64_t>(static_cast<double>(n) * 0.005);
    int f = 0, g = 0;
    uint64_t run = 0;
    for (f = 0; f < 256; ++f) {
        run += counts[f];
        if (run > e) break;
    }
    run = 0;
    for (int k = 255; k >= 0; --k) {
        run += counts[k];
        if (run > e) {
            g = k;
            break;
        }
    }
    if (f == g) return VI_OK;
    unsigned char table[256];
    for (int k = 0; k < 256; ++k) {
        const int v = static_cast<int>(256.0 / (g - f) * (k - f) + 0.5);
        table[k] = static_cast<unsigned char>(v <= 0 ? 0 : (v >= 256 ? 255 : v));
    }
    unsigned char *pixels = grey->data;  // held apart: a byte store may alias grey->data
    for (size_t i = 0; i < n; ++i) pixels[i] = table[pixels[i]];

    unsigned char *smooth = vi::allocatePixels(grey->cje, grey->height);
    if (smooth == nullptr) return VI_ERR_MEMORY;
    const int spread = limit != 0 ? limit : g - f + 60;
    const int32_t cje = grey->cje;
    // The first and last rows and columns keep their stretched values.
    for (int32_t y = 0; y < grey->height; ++y) {
        const unsigned char *row = vi::rowAt(grey, y);
        unsigned char *o = smooth + static_cast<size_t>(y) * cje;
        if (y == 0 || y + 1 == grey->height) {
            std::memcpy(o, row, static_cast<size_t>(cje));
            continue;
        }
        o[0] = row[0];
        o[cje - 1] = row[cje - 1];
        smoothFlatRow(row - cje, row, row + cje, o, 1, cje - 1, spread);
    }
    out->filename = grey->filename;
    out->width = grey->width;
    out->cje = grey->cje;
    out->height = grey->height;
    out->depth = grey->depth;
    out->xres = grey->xres;
    out->yres = grey->yres;
    out->res = grey->res;
    out->palnum = grey->palnum;
    out->format = grey->format;
    out->compression = grey->compression;
    out->faxopts = grey->faxopts;
    out->quality = grey->quality;
    out->progressive = grey->progressive;
    out->interlace = grey->interlace;
    out->level = grey->level;
    out->palette = nullptr;
    out->data = smooth;
    return VI_OK;
}

// The (2r + 1)-wide window sums of one row; positions outside the row count as border. The
// running sum is taken with the border terms only where the window reaches past the row.
void rowWindowSums(const unsigned char *p, int32_t w, int32_t r, int32_t border, int32_t *out) {
    auto at = [&](int32_t x) { return x < 0 || x >= w ? border : static_cast<int32_t>(p[x]); };
    int32_t s = 0;
    for (int32_t x = -r; x <= r; ++x) s += at(x);
    // Inside [r, w - r - 1) both the entering and the leaving position lie in the row.
    const int32_t innerFrom = std::min(r, w), innerTo = std::max(innerFrom, w - r - 1);
    int32_t x = 0;
    for (; x < innerFrom; ++x) {
        out[x] = s;
        s += at(x + r + 1) - at(x - r);
    }
    for (; x < innerTo; ++x) {
        out[x] = s;
        s += static_cast<int32_t>(p[x + r + 1]) - static_cast<int32_t>(p[x - r]);
    }
    for (; x < w; ++x) {
        out[x] = s;
        s += at(x + r + 1) - at(x - r);
    }
}

// The marks of pixels from .. to - 1 of an inner row, 1 for black: the eight window sums,
// each read at the pixel's column from its row of sums (shifted by the sample's column
// offset), against the pixel's term and the threshold, all in 32 bits (the caller checks that
// they cannot overflow). The vector form of the rule of decidePixels.
VI_VECTOR_CLONES void markInnerPixels(const unsigned char *__restrict p,
                                      const int32_t *__restrict s0, const int32_t *__restrict s1,
                                      const int32_t *__restrict s2, const int32_t *__restrict s3,
                                      const int32_t *__restrict s4, const int32_t *__restrict s5,
                                      const int32_t *__restrict s6, const int32_t *__restrict s7,
                                      int32_t area, int32_t threshold,
                                      unsigned char *__restrict marks, int32_t from, int32_t to) {
    for (int32_t x = from; x < to; ++x) {
        const int32_t need = static_cast<int32_t>(p[x]) * area + threshold;
        const bool t0 = s0[x] > need, t1 = s1[x] > need, t2 = s2[x] > need, t3 = s3[x] > need;
        const bool t4 = s4[x] > need, t5 = s5[x] > need, t6 = s6[x] > need, t7 = s7[x] > need;
        marks[x] = static_cast<unsigned char>(((t0 & t4) | (t2 & t6)) & ((t3 & t7) | (t1 & t5)));
    }
}

// Decides pixels from .. to - 1 of row y one by one from the window sums (window.sums[y - r ..
// y + r] in place): the rule in its plain form, the reference of markInnerPixels.
void decidePixels(const CPict *grey, CPict *dst, LocalMeanWindow &window, int32_t y, int32_t radius,
                  const int32_t dx[8], const int32_t dy[8], int32_t from, int32_t to) {
    const int32_t w = window.width;
    const int32_t h = window.height;
    const unsigned char *p = vi::rowAt(grey, y);
    unsigned char *out = vi::rowAt(dst, y);
    int32_t *const *rows = window.sums;
    const bool innerRow = y >= radius && y + radius < h;
    for (int32_t x = from; x < to; ++x) {
        window.pixel = p[x];
        window.pixelTerm = p[x] * window.area;
        // Inside the table the test is sum > pixel term + threshold, taken straight from the
        // sums; near the border through the window record.
        const int64_t need = static_cast<int64_t>(window.pixelTerm) + window.threshold;
        const bool inner = innerRow && x >= radius && x + radius < w;
        auto t = [&](int i) {
            if (inner) return rows[y + dy[i]][x + dx[i]] > need;
            return pixelExceedsThreshold(&window, x + dx[i], y + dy[i]) != 0;
        };
        // Both neighbours along the horizontal or the vertical axis, and both along one of the
        // diagonals, are brighter by more than the offset.
        if (((t(0) && t(4)) || (t(2) && t(6))) && ((t(3) && t(7)) || (t(1) && t(5)))) {
            out[x >> 3] = static_cast<unsigned char>(out[x >> 3] | (0x80 >> (x & 7)));
        }
    }
}

// Sets the bits of out for the marks (0 or 1) from .. to - 1, eight marks a byte where whole
// bytes are covered.
void packMarks(const unsigned char *marks, unsigned char *out, int32_t from, int32_t to) {
    int32_t x = from;
    for (; x < to && (x & 7) != 0; ++x) {
        out[x >> 3] = static_cast<unsigned char>(out[x >> 3] | marks[x] << (7 - (x & 7)));
    }
    for (; x + 8 <= to; x += 8) {
        const unsigned char *m = marks + x;
        out[x >> 3] =
            static_cast<unsigned char>(out[x >> 3] | m[0] << 7 | m[1] << 6 | m[2] << 5 | m[3] << 4 |
                                       m[4] << 3 | m[5] << 2 | m[6] << 1 | m[7]);
    }
    for (; x < to; ++x) {
        out[x >> 3] = static_cast<unsigned char>(out[x >> 3] | marks[x] << (7 - (x & 7)));
    }
}

// Decides the pixels of row y. With marks (a row of scratch bytes), the columns of an inner
// row whose eight windows lie inside the table go through markInnerPixels, the others
// through decidePixels; without, every pixel goes through decidePixels.
void decideRow(const CPict *grey, CPict *dst, LocalMeanWindow &window, int32_t y, int32_t radius,
               const int32_t dx[8], const int32_t dy[8], unsigned char *marks) {
    const int32_t w = window.width;
    const bool innerRow = y >= radius && y + radius < window.height;
    const int32_t from = std::min(radius, w), to = std::max(from, w - radius);
    if (marks == nullptr || !innerRow || from == to) {
        decidePixels(grey, dst, window, y, radius, dx, dy, 0, w);
        return;
    }
    decidePixels(grey, dst, window, y, radius, dx, dy, 0, from);
    const int32_t *s[8];
    for (int i = 0; i < 8; ++i) s[i] = window.sums[y + dy[i]] + dx[i];
    markInnerPixels(vi::rowAt(grey, y), s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], window.area,
                    window.threshold, marks, from, to);
    packMarks(marks, vi::rowAt(dst, y), from, to);
    decidePixels(grey, dst, window, y, radius, dx, dy, to, w);
}

}  // namespace

namespace vi {

/*
 * binarizeByLocalContrast
 *   in:  grey, 8 bit without palette (a record without rows gives 1 and leaves dst alone)
 *   out: dst, grey's header at depth 1 with a new zeroed buffer (its old pixels released)
 *   in:  radius of the windows; offset, 0 for a fifth of the distance of the Otsu class means
 *   Return: 1; -111 (dst keeps what it got)
 * Notes:
 *   1. Every byte of a row is tested, the padding columns included. Window positions outside
 *      the image take the image's mean level.
 *   2. The columns of the inner rows whose windows all lie in the image are decided by the
 *      vector form of the rule (markInnerPixels); binarizeByLocalContrastWith(..., false)
 *      decides every pixel by the plain form, the tests' reference.
 */
int16_t binarizeByLocalContrast(const CPict *grey, CPict *dst, int32_t radius, int32_t offset) {
    return binarizeByLocalContrastWith(grey, dst, radius, offset, true);
}

int16_t binarizeByLocalContrastWith(const CPict *grey, CPict *dst, int32_t radius, int32_t offset,
                                    bool vectorRows) {
    if (grey->height <= 0 || hasPalette(grey) || grey->data == nullptr) return VI_OK;
    imageFree(dst->data);
    const PaletteEntry *keepPalette = dst->palette;
    *dst = *grey;
    dst->palette = const_cast<PaletteEntry *>(keepPalette);
    dst->depth = 1;
    dst->cje = CalculateCje(grey->width, 1);
    dst->data = allocatePixels(dst->cje, dst->height);
    if (dst->data == nullptr) return VI_ERR_MEMORY;

    const int32_t w = grey->cje;
    const int32_t h = grey->height;
    const size_t n = pixelBytes(grey);
    // Only the window sums of the rows within reach are held: row sums of 2r + 2 rows and
    // column sums of 2r + 1 rows, in rings.
    const int32_t span = 2 * radius + 1;
    const auto ringOf = [w](int32_t count) { return static_cast<size_t>(count) * w; };
    auto *rowRing = static_cast<int32_t *>(ICALLOC(ringOf(span + 1), sizeof(int32_t)));
    auto *sumRing = static_cast<int32_t *>(ICALLOC(ringOf(span), sizeof(int32_t)));
    auto *column = static_cast<int32_t *>(ICALLOC(static_cast<size_t>(w), sizeof(int32_t)));
    auto **rows = static_cast<int32_t **>(ICALLOC(static_cast<size_t>(h), sizeof(int32_t *)));
    if (rowRing == nullptr || sumRing == nullptr || column == nullptr || rows == nullptr) {
        IFREE(rowRing, 0);
        IFREE(sumRing, 0);
        IFREE(column, 0);
        IFREE(rows, 0);
        return VI_ERR_MEMORY;
    }
    uint64_t total = 0;
    for (size_t i = 0; i < n; ++i) total += grey->data[i];
    const int32_t border =
        std::clamp(static_cast<int32_t>(static_cast<double>(total) / n + 0.5), 0, 255);

    if (offset == 0) {
        int16_t level;
        double sep, dark = 0, bright = 0, dw, bw;
        calcOtsuStatsOfGray(&level, grey, &sep, &dark, &bright, &dw, &bw);
        offset = static_cast<int32_t>((bright - dark) / 5.0);
    }
    const int32_t k = static_cast<int32_t>(radius * 0.707 + 0.5);
    const int32_t dx[8] = {radius, k, 0, -k, -radius, -k, 0, k};
    const int32_t dy[8] = {0, -k, -radius, -k, 0, k, radius, k};
    LocalMeanWindow window{};
    window.sums = rows;
    window.width = w;
    window.height = h;
    window.area = span * span;
    window.threshold = window.area * offset;
    window.border = border;
    // The vector rows compare in 32 bits: only when no pixel term plus threshold can overflow.
    const int64_t lowest = window.threshold,
                  highest = int64_t{255} * window.area + window.threshold;
    unsigned char *marks = nullptr;
    if (vectorRows && lowest >= INT32_MIN && highest <= INT32_MAX) {
        marks = static_cast<unsigned char *>(ICALLOC(static_cast<size_t>(w), 1));
        if (marks == nullptr) {
            IFREE(rowRing, 0);
            IFREE(sumRing, 0);
            IFREE(column, 0);
            IFREE(rows, 0);
            return VI_ERR_MEMORY;
        }
    }

    // Row sums of row j, in its slot of the ring; null for rows outside the image.
    auto rowSum = [&](int32_t j) -> const int32_t * {
        if (j < 0 || j >= h) return nullptr;
        return rowRing + ringOf(j % (span + 1));
    };
    const int32_t outside = border * span;
    for (int32_t j = 0; j <= radius && j < h; ++j) {
        rowWindowSums(rowAt(grey, j), w, radius, border, rowRing + ringOf(j % (span + 1)));
    }
    for (int32_t x = 0; x < w; ++x) {
        int32_t c = 0;
        for (int32_t j = -radius; j <= radius; ++j) {
            const int32_t *r = rowSum(j);
            c += r != nullptr ? r[x] : outside;
        }
        column[x] = c;
    }
    for (int32_t y = 0; y < h; ++y) {
        int32_t *sums = sumRing + ringOf(y % span);
        std::memcpy(sums, column, static_cast<size_t>(w) * sizeof(int32_t));
        rows[y] = sums;
        const int32_t enter = y + radius + 1;
        if (enter < h) {
            rowWindowSums(rowAt(grey, enter), w, radius, border,
                          rowRing + ringOf(enter % (span + 1)));
        }
        const int32_t *in = rowSum(enter);
        const int32_t *leave = rowSum(y - radius);
        if (in != nullptr && leave != nullptr) {
            for (int32_t x = 0; x < w; ++x) column[x] += in[x] - leave[x];
        } else {
            for (int32_t x = 0; x < w; ++x) {
                column[x] +=
                    (in != nullptr ? in[x] : outside) - (leave != nullptr ? leave[x] : outside);
            }
        }
        if (y >= radius) decideRow(grey, dst, window, y - radius, radius, dx, dy, marks);
    }
    for (int32_t y = std::max(0, h - radius); y < h; ++y) {
        decideRow(grey, dst, window, y, radius, dx, dy, marks);
    }
    IFREE(marks, 0);
    IFREE(rowRing, 0);
    IFREE(sumRing, 0);
    IFREE(column, 0);
    IFREE(rows, 0);
    return VI_OK;
}

int16_t binarizeLocalPass(CPict *grey, CPict *dst, int32_t stretchLimit, int32_t radius,
                          int32_t offset, int32_t speckSize) {
    CPict smooth;
    InitCPictInfo(&smooth);
    if (stretchAndSmoothGray(grey, &smooth, stretchLimit) == VI_ERR_MEMORY) return VI_ERR_MEMORY;
    const int16_t status = binarizeByLocalContrast(&smooth, dst, radius, offset);
    smooth.filename = nullptr;  // borrowed from grey
    ClearCPictInfo(&smooth);
    if (status == VI_ERR_MEMORY) return VI_ERR_MEMORY;
    if (VINoiseReduction(dst, nullptr, speckSize) == VI_ERR_MEMORY) return VI_ERR_MEMORY;
    return VI_OK;
}

/*
 * isDenseBinaryImage
 *   Return: 1 when the set bits of the rows and bytes inside a 2 mm margin make at least
 *           0.102 of width x height; 0 otherwise, and when the image is no higher than twice
 *           the margin
 */
int isDenseBinaryImage(const CPict *bits) {
    const auto m = static_cast<int32_t>(2 * bits->xres / 25.4);
    if (bits->height <= 2 * m || bits->data == nullptr) return 0;
    int64_t count = 0;
    for (int32_t y = m; y < bits->height - m; ++y) {
        const unsigned char *row = rowAt(bits, y);
        for (int32_t b = m / 8; b < bits->cje - m / 8; ++b) count += __builtin_popcount(row[b]);
    }
    const double area = static_cast<double>(bits->width) * bits->height;
    return area > 0 && count / area >= 0.102 ? 1 : 0;
}

}  // namespace vi
