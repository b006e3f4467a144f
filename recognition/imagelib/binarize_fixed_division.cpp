/*
 * binarize_fixed_division.cpp: fixed-division binarisation against a threshold surface.
 *
 *   Entry        VIDevideFixedGrayImage2
 *   Steps        vi::fixedDivisionBlockSize, vi::measureFixedDivisionBlocks, groupThresholds,
 *                buildThresholdSurface, vi::applyFixedDivisionThresholds
 *
 * The image is divided into square blocks of 40/300 inch that share their border row and
 * column. Blocks of similar brightness and contrast are pooled into groups; each group gets one
 * threshold from its pooled histogram, and the thresholds are interpolated between block
 * centres into a full-size threshold image.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "binarize_internal.h"
#include "fixed_division.h"
#include "engine_common.h"
#include "record_helpers.h"
#include "vktimgio.h"

namespace {

using vi::FIXED_DIV_BLOCK;

int clampLevel(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// The threshold of one group's pooled histogram of n pixels.
int groupThreshold(const uint64_t *counts, uint64_t n) {
    double shares[256];
    for (int v = 0; v < 256; ++v) shares[v] = static_cast<double>(counts[v]) / n;
    double sep, m0, m1, w0, w1;
    const int h = calcOtsuThreshold(shares, 256, &sep, &m0, &m1, &w0, &w1);
    int t = h + static_cast<int>((m1 - h) * 0.35);
    if (m1 - m0 < 15) {
        if (w0 < w1) {
            t -= static_cast<int>(m1 - m0);
        } else {
            t += static_cast<int>(m1 - m0);
        }
    }
    return clampLevel(t);
}

// Pools the blocks into groups of similar grouping value and gives each block its group's
// threshold (100 for a group without pixels).
void groupThresholds(FIXED_DIV_BLOCK *blocks, int32_t n) {
    int largest = 0;
    for (int32_t i = 0; i < n; ++i) largest = std::max<int>(largest, blocks[i].groupValue);
    const int32_t f = largest / 12;
    for (int32_t i = 0; i < n; ++i) {
        int32_t g = static_cast<int32_t>(blocks[i].groupValue / 12.0);
        if (g < 0) g = 0;
        if (g > f) g = f;
        blocks[i].group = g;
    }
    uint64_t counts[256];
    for (int32_t g = 0; g <= f; ++g) {
        std::memset(counts, 0, sizeof counts);
        uint64_t pixels = 0;
        for (int32_t i = 0; i < n; ++i) {
            if (blocks[i].group != g) continue;
            for (int v = 0; v < 256; ++v) counts[v] += blocks[i].histogram[v];
            pixels += blocks[i].pixels;
        }
        if (pixels == 0) continue;  // no block of this group
        const int t = groupThreshold(counts, pixels);
        for (int32_t i = 0; i < n; ++i) {
            if (blocks[i].group == g) blocks[i].threshold = static_cast<uint8_t>(t);
        }
    }
}

// Writes w pixels of up to four rows of a patch: each row's value grows by its step before
// every pixel and is rounded and clamped to 0..255. The four sums live in registers and do not
// wait on each other.
inline unsigned char patchLevel(double v) {
    const int level = static_cast<int>(v + 0.5);
    return static_cast<unsigned char>(level < 0 ? 0 : (level > 255 ? 255 : level));
}

VI_ROW_CLONES void fillPatchRows(unsigned char *const out[4], double v[4], const double step[4],
                                 int32_t rows, int32_t w) {
    double v0 = v[0], v1 = v[1], v2 = v[2], v3 = v[3];
    const double s0 = step[0], s1 = step[1], s2 = step[2], s3 = step[3];
    if (rows == 4) {
        unsigned char *o0 = out[0], *o1 = out[1], *o2 = out[2], *o3 = out[3];
        for (int32_t x = 0; x < w; ++x) {
            v0 += s0;
            v1 += s1;
            v2 += s2;
            v3 += s3;
            o0[x] = patchLevel(v0);
            o1[x] = patchLevel(v1);
            o2[x] = patchLevel(v2);
            o3[x] = patchLevel(v3);
        }
        return;
    }
    for (int32_t x = 0; x < w; ++x) {
        v0 += s0;
        v1 += s1;
        v2 += s2;
        out[0][x] = patchLevel(v0);
        if (rows > 1) out[1][x] = patchLevel(v1);
        if (rows > 2) out[2][x] = patchLevel(v2);
    }
}

// Fills the threshold image between block centres: each block with a right and a lower
// neighbour gets a patch from its centre to theirs, interpolated row by row from the four
// corner thresholds; later patches overwrite the shared border row and column.
void buildThresholdSurface(const FIXED_DIV_BLOCK *blocks, int32_t columns, int32_t rows,
                           CPict *surface) {
    for (int32_t i = 0; i + 1 < rows; ++i) {
        for (int32_t j = 0; j + 1 < columns; ++j) {
            const FIXED_DIV_BLOCK &k = blocks[i * columns + j];
            const FIXED_DIV_BLOCK &right = blocks[i * columns + j + 1];
            const FIXED_DIV_BLOCK &lower = blocks[(i + 1) * columns + j];
            const FIXED_DIV_BLOCK &corner = blocks[(i + 1) * columns + j + 1];
            const int32_t w = right.centreX - k.centreX + 1;
            const int32_t h = lower.centreY - k.centreY + 1;
            const double a = k.threshold, b = right.threshold;
            const double c = lower.threshold, d = corner.threshold;
            const double leftStep = (c - a) / h;
            const double rightStep = (d - b) / h;
            // Each row's values are sums built up pixel by pixel; four rows are worked on at
            // once so that their additions do not wait on each other.
            double left[4], rightEnd[4];
            double l = a, re = b;
            for (int32_t r0 = 0; r0 < h; r0 += 4) {
                const int32_t rows = std::min<int32_t>(4, h - r0);
                double v[4], step[4];
                unsigned char *out[4];
                for (int32_t i = 0; i < rows; ++i) {
                    left[i] = l;
                    rightEnd[i] = re;
                    l += leftStep;
                    re += rightStep;
                    step[i] = (rightEnd[i] - left[i]) / w;
                    v[i] = left[i];
                    out[i] = vi::rowAt(surface, k.centreY + r0 + i) + k.centreX;
                }
                for (int32_t i = rows; i < 4; ++i) {
                    v[i] = 0;
                    step[i] = 0;
                }
                fillPatchRows(out, v, step, rows, w);
            }
        }
    }
}

}  // namespace

namespace vi {

int32_t fixedDivisionBlockSize(int32_t res, int32_t width, int32_t height) {
    int32_t b = static_cast<int32_t>(res * 40.0 / 300);
    if (width < b || height < b) b = std::min(width, height);
    return b < 1 ? 1 : b;
}

void measureFixedDivisionBlocks(const CPict *src, int32_t b, int32_t columns, int32_t rows,
                                FIXED_DIV_BLOCK *blocks) {
    const int32_t w = src->width;
    const int32_t h = src->height;
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t j = 0; j < columns; ++j) {
            FIXED_DIV_BLOCK &k = blocks[i * columns + j];
            k.xFrom = j * b;
            k.yFrom = i * b;
            k.xTo = (j + 1) * b < w - 1 ? (j + 1) * b : w - 1;
            k.yTo = (i + 1) * b < h - 1 ? (i + 1) * b : h - 1;
            // Four interleaved counts keep runs of one level from waiting on each other.
            uint32_t part[4][256] = {};
            const int32_t n = k.xTo - k.xFrom + 1;
            for (int32_t y = k.yFrom; y <= k.yTo; ++y) {
                const unsigned char *p = rowAt(src, y) + k.xFrom;
                int32_t x = 0;
                for (; x + 4 <= n; x += 4) {
                    ++part[0][p[x]];
                    ++part[1][p[x + 1]];
                    ++part[2][p[x + 2]];
                    ++part[3][p[x + 3]];
                }
                for (; x < n; ++x) ++part[0][p[x]];
            }
            uint64_t sum = 0;
            for (int v = 0; v < 256; ++v) {
                k.histogram[v] = part[0][v] + part[1][v] + part[2][v] + part[3][v];
                sum += static_cast<uint64_t>(v) * k.histogram[v];
            }
            k.pixels = static_cast<uint32_t>(k.xTo - k.xFrom + 1) * (k.yTo - k.yFrom + 1);
            const double mu = static_cast<double>(sum) / k.pixels;
            double sigma = 0;
            if (k.pixels >= 2) {
                double squares = 0;
                for (int v = 0; v < 256; ++v) {
                    squares += k.histogram[v] * (v - mu) * (v - mu);
                }
                sigma = std::sqrt(squares / (k.pixels - 1));
            }
            k.deviation = sigma;
            const int s = clampLevel(static_cast<int>(mu + 0.5));
            k.mean = static_cast<int16_t>(s);
            // A single-pixel block has no deviation; its grouping value is its mean level.
            k.groupValue = static_cast<int16_t>(static_cast<int>(s + sigma * 0.5));
            k.centreX = j == 0 ? 0 : (j == columns - 1 ? w - 1 : (k.xFrom + k.xTo) / 2);
            k.centreY = i == 0 ? 0 : (i == rows - 1 ? h - 1 : (k.yFrom + k.yTo) / 2);
        }
    }
}

void applyFixedDivisionThresholds(CPict *dst, const CPict *src, const CPict *surface,
                                  int16_t offset) {
    const int32_t w = src->width;
    std::vector<unsigned char> black(static_cast<size_t>(w + 8) & ~static_cast<size_t>(7), 0);
    for (int32_t y = 0; y < src->height; ++y) {
        const unsigned char *p = rowAt(src, y);
        const unsigned char *t = rowAt(surface, y);
        unsigned char *out = rowAt(dst, y);
        for (int32_t x = 0; x < w; ++x) black[x] = p[x] + offset < t[x] ? 1 : 0;
        // Eight 0/1 bytes to one bit byte, the first in the top bit: each byte's bit lands at
        // its own place of the product's top byte.
        for (int32_t x = 0; x < w; x += 8) {
            uint64_t eight;
            std::memcpy(&eight, black.data() + x, 8);
            out[x >> 3] = static_cast<unsigned char>((eight * 0x8040201008040201ull) >> 56);
        }
    }
}

}  // namespace vi

/*
 * VIDevideFixedGrayImage2
 *   in/out: src, an 8-bit grey record without palette; a nominal resolution of 9 or less is
 *           replaced by 400
 *   out:    dst, 1 bit: a new zeroed buffer, or its own when large enough
 *   in:     offset, how much darker than the surface a pixel must be to turn black
 *   Return: 1; the status of CheckCPictParameter; -132 another depth or a palette; -111 no
 *           memory (dst cleared)
 * Notes:
 *   1. The block size is res x 40 / 300 pixels (40 at 300 dpi, 53 at 400, 80 at 600), the
 *      smaller side of the image when that is shorter.
 *   2. Groups are the blocks' (mean level + half the deviation) / 12; a group threshold is its
 *      Otsu level + 35 % of the way to the bright mean, moved by the class distance when the
 *      classes lie closer than 15 levels. Group thresholds are clamped to 0..255.
 *   3. With a single column or row of blocks there is no surface: it stays 255.
 *   4. The surface patches are written straight into the threshold image, in the order a
 *      paste of each patch would take.
 */
int16_t VIDevideFixedGrayImage2(CPict *src, CPict *dst, int16_t offset) {
    int16_t status = vi::prepareBinaryDestination(src, dst);
    if (status != VI_OK) return status;
    if (src->res <= 9) src->res = 400;

    CPict surface;
    InitCPictInfo(&surface);
    surface.width = src->width;
    surface.cje = src->cje;
    surface.height = src->height;
    surface.depth = 8;
    surface.data = vi::allocatePixels(src->cje, src->height);
    const int32_t b = vi::fixedDivisionBlockSize(src->res, src->width, src->height);
    const int32_t columns = (src->width + b - 1) / b;
    const int32_t rows = (src->height + b - 1) / b;
    const size_t count = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    auto *blocks =
        surface.data == nullptr || count == 0
            ? nullptr
            : static_cast<vi::FIXED_DIV_BLOCK *>(ICALLOC(count, sizeof(vi::FIXED_DIV_BLOCK)));
    if (blocks == nullptr) {
        ClearCPictInfo(&surface);
        ClearCPictInfo(dst);
        return VI_ERR_MEMORY;
    }
    std::memset(surface.data, 255, vi::pixelBytes(&surface));
    vi::measureFixedDivisionBlocks(src, b, columns, rows, blocks);
    groupThresholds(blocks, static_cast<int32_t>(count));
    if (columns >= 2 && rows >= 2) buildThresholdSurface(blocks, columns, rows, &surface);
    vi::applyFixedDivisionThresholds(dst, src, &surface, offset);
    IFREE(blocks, 0);
    ClearCPictInfo(&surface);
    return VI_OK;
}
