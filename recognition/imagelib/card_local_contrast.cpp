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
    for (size_t i = 0; i < n; ++i) grey->data[i] = table[grey->data[i]];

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

// The (2r + 1)-wide window sums of one row; positions outside the row count as border.
void rowWindowSums(const unsigned char *p, int32_t w, int32_t r, int32_t border, int32_t *out) {
    auto at = [&](int32_t x) { return x < 0 || x >= w ? border : static_cast<int32_t>(p[x]); };
    int32_t s = 0;
    for (int32_t x = -r; x <= r; ++x) s += at(x);
    for (int32_t x = 0; x < w; ++x) {
        out[x] = s;
        s += at(x + r + 1) - at(x - r);
    }
}

// Decides the pixels of row y from the window sums (window.sums[y - r .. y + r] in place).
void decideRow(const CPict *grey, CPict *dst, LocalMeanWindow &window, int32_t y, int32_t radius,
               const int32_t dx[8], const int32_t dy[8]) {
    const int32_t w = window.width;
    const int32_t h = window.height;
    const unsigned char *p = vi::rowAt(grey, y);
    unsigned char *out = vi::rowAt(dst, y);
    int32_t *const *rows = window.sums;
    const bool innerRow = y >= radius && y + radius < h;
    for (int32_t x = 0; x < w; ++x) {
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
 */
int16_t binarizeByLocalContrast(const CPict *grey, CPict *dst, int32_t radius, int32_t offset) {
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
        for (int32_t x = 0; x < w; ++x) {
            column[x] +=
                (in != nullptr ? in[x] : outside) - (leave != nullptr ? leave[x] : outside);
        }
        if (y >= radius) decideRow(grey, dst, window, y - radius, radius, dx, dy);
    }
    for (int32_t y = std::max(0, h - radius); y < h; ++y) {
        decideRow(grey, dst, window, y, radius, dx, dy);
    }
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
