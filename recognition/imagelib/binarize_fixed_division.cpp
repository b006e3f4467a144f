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
            double left = a;
            double rightEnd = b;
            for (int32_t r = 0; r < h; ++r) {
                unsigned char *out = vi::rowAt(surface, k.centreY + r) + k.centreX;
                const double step = (rightEnd - left) / w;
                double v = left;
                for (int32_t x = 0; x < w; ++x) {
                    v += step;
                    out[x] = static_cast<unsigned char>(clampLevel(static_cast<int>(v + 0.5)));
                }
                left += leftStep;
                rightEnd += rightStep;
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
            uint64_t sum = 0;
            for (int32_t y = k.yFrom; y <= k.yTo; ++y) {
                const unsigned char *p = rowAt(src, y);
                for (int32_t x = k.xFrom; x <= k.xTo; ++x) {
                    ++k.histogram[p[x]];
                    sum += p[x];
                }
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
    for (int32_t y = 0; y < src->height; ++y) {
        const unsigned char *p = rowAt(src, y);
        const unsigned char *t = rowAt(surface, y);
        unsigned char *out = rowAt(dst, y);
        for (int32_t x = 0; x < w; x += 8) {
            const int n = w - x < 8 ? w - x : 8;
            unsigned byte = 0;
            for (int i = 0; i < n; ++i) {
                if (p[x + i] < t[x + i] - offset) byte |= 0x80u >> i;
            }
            out[x >> 3] = static_cast<unsigned char>(byte);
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
