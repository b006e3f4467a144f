/*
 * gray_blocks.cpp: block thresholds interpolated into a threshold image, the grey binarisation
 * method that the engine's block Otsu and the image library's fixed division share.
 *
 *   Destination      engine_common::prepareBinaryDestination
 *   Blocks           engine_common::grayBlockSize, engine_common::measureGrayBlocks
 *   Classes          engine_common::classThreshold, engine_common::assignClassThresholds
 *   Surface          engine_common::interpolateBlockThresholds
 *   Comparison       engine_common::binarizeBelowThresholdImage
 *   Whole method     engine_common::binarizeGrayByBlocks
 */
#include "gray_blocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine_common.h"
#include "vktalloc9.h"

namespace {

using engine_common::GrayBlock;

// The product is formed in size_t because row number times cje can exceed 32 bits on a large
// image.
inline unsigned char *rowOf(const CPict *p, int32_t y) {
    return p->data + static_cast<size_t>(y) * static_cast<size_t>(p->cje);
}

// A size that is not positive gives 0, which callers read as nothing to allocate.
size_t bytesOf(int32_t cje, int32_t height) {
    if (cje <= 0 || height <= 0) return 0;
    return static_cast<size_t>(cje) * static_cast<size_t>(height);
}

int clampLevel(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Writes w pixels of up to four rows of a cell: each row's value grows by its step before
// every pixel and is rounded and clamped to 0..255. The four sums live in registers and do not
// wait on each other.
inline unsigned char cellLevel(double v) {
    const int level = static_cast<int>(v + 0.5);
    return static_cast<unsigned char>(level < 0 ? 0 : (level > 255 ? 255 : level));
}

// Each step is added before its pixel is written, so the last pixel holds the right-hand value and
// the first is already one step in: from 100 to 110 over 5 pixels the row reads 102, 104, 106,
// 108, 110. All four entries of v and step are read even when rows is below 4, so the caller must
// initialise them; out is used only for the rows that exist.
void fillCellRows(unsigned char *const out[4], const double v[4], const double step[4],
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
            o0[x] = cellLevel(v0);
            o1[x] = cellLevel(v1);
            o2[x] = cellLevel(v2);
            o3[x] = cellLevel(v3);
        }
        return;
    }
    for (int32_t x = 0; x < w; ++x) {
        v0 += s0;
        v1 += s1;
        v2 += s2;
        out[0][x] = cellLevel(v0);
        if (rows > 1) out[1][x] = cellLevel(v1);
        if (rows > 2) out[2][x] = cellLevel(v2);
    }
}

}  // namespace

namespace engine_common {

// Accepts only an 8-bit source without a palette and a destination that is a different record. An
// existing pixel buffer is reused when it is large enough, otherwise the call fails without
// replacing it. The destination's fields change only once all checks have passed.
int16_t prepareBinaryDestination(const CPict *src, CPict *dst) {
    const int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (src->depth != 8 || (src->palette != nullptr && src->palnum > 0) || dst == nullptr ||
        dst == src || src->width < 0 || src->height < 0) {
        return VI_ERR_PARAM;
    }
    const int32_t cje = CalculateCje(src->width, 1);
    const size_t need = bytesOf(cje, src->height);
    // The capacity of an existing buffer is known only from the old cje and height, so this test
    // must come before those fields are overwritten. With no buffer and an image of zero size, the
    // result is VI_ERR_MEMORY.
    if (dst->data == nullptr) {
        dst->data = need == 0 ? nullptr : static_cast<unsigned char *>(ICALLOC(need, 1));
        if (dst->data == nullptr) return VI_ERR_MEMORY;
    } else if (bytesOf(dst->cje, dst->height) < need) {
        return VI_ERR_MEMORY;
    }
    dst->width = src->width;
    dst->cje = cje;
    dst->height = src->height;
    dst->depth = 1;
    dst->xres = src->xres;
    dst->yres = src->yres;
    dst->res = src->res;
    return VI_OK;
}

// The side is 40 pixels at 300 dpi and scales with the resolution, truncated: 400 dpi gives 53. An
// image smaller than that in either direction uses its shorter side. The result is at least 1
// because the caller divides by it.
int32_t grayBlockSize(int32_t res, int32_t width, int32_t height) {
    int32_t b = static_cast<int32_t>(res * 40.0 / 300);
    if (width < b || height < b) b = std::min(width, height);
    return b < 1 ? 1 : b;
}

// Expects columns and rows to be the image size divided by b, rounded up, so that every block
// starts inside the image.
void measureGrayBlocks(const CPict *src, int32_t b, int32_t columns, int32_t rows,
                       GrayBlock *blocks) {
    const int32_t w = src->width;
    const int32_t h = src->height;
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t j = 0; j < columns; ++j) {
            GrayBlock &k = blocks[i * columns + j];
            k.xFrom = j * b;
            k.yFrom = i * b;
            // Ends are inclusive, so neighbouring blocks share a column or row, and those pixels
            // count in both. With w 100 and b 40 the blocks span 0..40, 40..80 and 80..99.
            k.xTo = (j + 1) * b < w - 1 ? (j + 1) * b : w - 1;
            k.yTo = (i + 1) * b < h - 1 ? (i + 1) * b : h - 1;
            uint64_t counts[256] = {};
            countLevels(rowOf(src, k.yFrom) + k.xFrom, src->cje, k.xTo - k.xFrom + 1,
                        k.yTo - k.yFrom + 1, counts);
            uint64_t sum = 0;
            for (int v = 0; v < 256; ++v) {
                k.histogram[v] = static_cast<uint32_t>(counts[v]);
                sum += static_cast<uint64_t>(v) * counts[v];
            }
            k.pixels = static_cast<uint32_t>(k.xTo - k.xFrom + 1) * (k.yTo - k.yFrom + 1);
            const double mu = static_cast<double>(sum) / k.pixels;
            double sigma = 0;
            // The deviation divides by pixels - 1, which would be zero for the one-pixel block
            // left in a corner when, say, both sides are 81 and b is 40.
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
            // Outer blocks take the image border as their centre, so the cells between centres
            // reach every pixel; w 100 and b 40 give 0, 60 and 99. In a grid of one column the
            // first test wins and the centre is 0.
            k.centreX = j == 0 ? 0 : (j == columns - 1 ? w - 1 : (k.xFrom + k.xTo) / 2);
            k.centreY = i == 0 ? 0 : (i == rows - 1 ? h - 1 : (k.yFrom + k.yTo) / 2);
        }
    }
}

// Needs n above 0, since the counts are divided by it.
int classThreshold(const uint64_t counts[256], uint64_t n) {
    double shares[256];
    for (int v = 0; v < 256; ++v) shares[v] = static_cast<double>(counts[v]) / n;
    double sep, m0, m1, w0, w1;
    const int h = calcOtsuThreshold(shares, 256, &sep, &m0, &m1, &w0, &w1);
    // Moves the Otsu level 35 % of the way towards the bright mean, truncated: level 100 with
    // bright mean 150 gives 117.
    int t = h + static_cast<int>((m1 - h) * 0.35);
    // When the two means are close, the threshold moves by their distance away from the heavier
    // side: down if the bright part is heavier, up otherwise, ties included. Level 100, means 96
    // and 106 and weights 0.3 and 0.7 give 102, then 92.
    if (m1 - m0 < 15) {
        if (w0 < w1) {
            t -= static_cast<int>(m1 - m0);
        } else {
            t += static_cast<int>(m1 - m0);
        }
    }
    return t;
}

// Blocks whose groupValue falls in the same span of 12 form a class wherever they lie in the
// image, so 143 goes to class 11 and 150 to class 12. Their histograms are pooled and all of them
// receive one threshold. Needs the histogram, pixels and groupValue that measureGrayBlocks fills
// in.
void assignClassThresholds(GrayBlock *blocks, int32_t n) {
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
        // Skipping also keeps classThreshold from dividing by zero.
        if (pixels == 0) continue;  // no block in this class
        // The threshold is kept as an 8-bit value: 256 becomes 0, -4 becomes 252.
        const auto t = static_cast<uint8_t>(classThreshold(counts, pixels) & 0xff);
        for (int32_t i = 0; i < n; ++i) {
            if (blocks[i].group == g) blocks[i].threshold = t;
        }
    }
}

// Fills the rectangle between each four neighbouring block centres by bilinear interpolation. A
// grid with a single row or column has no such rectangle and leaves the surface untouched.
void interpolateBlockThresholds(const GrayBlock *blocks, int32_t columns, int32_t rows,
                                CPict *surface) {
    for (int32_t i = 0; i + 1 < rows; ++i) {
        for (int32_t j = 0; j + 1 < columns; ++j) {
            const GrayBlock &k = blocks[i * columns + j];
            const GrayBlock &right = blocks[i * columns + j + 1];
            const GrayBlock &lower = blocks[(i + 1) * columns + j];
            const GrayBlock &corner = blocks[(i + 1) * columns + j + 1];
            // Both centres are counted, so adjacent cells overlap by one column and one row.
            const int32_t w = right.centreX - k.centreX + 1;
            const int32_t h = lower.centreY - k.centreY + 1;
            if (w < 1 || h < 1) continue;
            const double a = k.threshold, b = right.threshold;
            const double c = lower.threshold, d = corner.threshold;
            // The edge values advance after a row is taken, so the first row starts from the upper
            // thresholds and the last stops one step short of the lower ones: 100 to 140 over 40
            // rows ends at 139. The cell below then rewrites that shared row from its own upper
            // thresholds.
            const double leftStep = (c - a) / h;
            const double rightStep = (d - b) / h;
            // Each row's values are sums built up pixel by pixel; four rows are worked on at
            // once so that their additions do not wait on each other. A cell overwrites the
            // row and column it shares with the cells before it.
            double l = a, re = b;
            for (int32_t r0 = 0; r0 < h; r0 += 4) {
                const int32_t n = std::min<int32_t>(4, h - r0);
                double v[4] = {}, step[4] = {};
                unsigned char *out[4] = {};
                for (int32_t r = 0; r < n; ++r) {
                    step[r] = (re - l) / w;
                    v[r] = l;
                    l += leftStep;
                    re += rightStep;
                    out[r] = rowOf(surface, k.centreY + r0 + r) + k.centreX;
                }
                fillCellRows(out, v, step, n, w);
            }
        }
    }
}

// A pixel turns black only when its level plus offset is strictly below the surface, so a larger
// offset gives fewer black pixels. The sum is an int and does not wrap at 255. The surface must
// have at least the source's width and height.
void binarizeBelowThresholdImage(CPict *dst, const CPict *src, const CPict *surface,
                                 int16_t offset) {
    const int32_t w = src->width;
    // Rounded up to whole groups of eight, so the last group can be read in full; the entries past
    // w stay 0 and leave the unused low bits white.
    std::vector<unsigned char> black(static_cast<size_t>(w + 8) & ~static_cast<size_t>(7), 0);
    for (int32_t y = 0; y < src->height; ++y) {
        const unsigned char *p = rowOf(src, y);
        const unsigned char *t = rowOf(surface, y);
        unsigned char *out = rowOf(dst, y);
        for (int32_t x = 0; x < w; ++x) black[x] = p[x] + offset < t[x] ? 1 : 0;
        // Eight 0/1 bytes to one bit byte, the first in the top bit: each byte's bit lands at
        // its own place of the product's top byte.
        for (int32_t x = 0; x < w; x += 8) {
            uint64_t eight;
            std::memcpy(&eight, black.data() + x, 8);
            // Relies on each byte being exactly 0 or 1 and on little-endian order, where the first
            // pixel is the lowest byte. No two partial products meet in one bit, so nothing
            // carries into the top byte. Pixels 1,0,0,0,0,0,0,1 give 0x81.
            out[x >> 3] = static_cast<unsigned char>((eight * 0x8040201008040201ull) >> 56);
        }
    }
}

// Runs the steps in a fixed order, as each reads what the one before wrote: measure, classify,
// interpolate, compare. The destination must already have its pixels and cje, as
// prepareBinaryDestination sets them.
int16_t binarizeGrayByBlocks(CPict *src, CPict *dst, int16_t offset) {
    // The replacement value stays in the caller's source record and leads to blocks of 53 pixels.
    if (src->res < 10) src->res = 400;
    CPict surface;
    InitCPictInfo(&surface);
    surface.width = src->width;
    surface.cje = src->cje;
    surface.height = src->height;
    surface.depth = 8;
    const size_t bytes = bytesOf(src->cje, src->height);
    surface.data = bytes == 0 ? nullptr : static_cast<unsigned char *>(ICALLOC(bytes, 1));
    const int32_t b = grayBlockSize(src->res, src->width, src->height);
    const int32_t columns = (src->width + b - 1) / b;
    const int32_t rows = (src->height + b - 1) / b;
    const size_t count = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    auto *blocks = surface.data == nullptr || count == 0
                       ? nullptr
                       : static_cast<GrayBlock *>(ICALLOC(count, sizeof(GrayBlock)));
    // Covers a failed allocation of either buffer as well as an empty image; the destination is
    // cleared too, so the caller has no result to use.
    if (blocks == nullptr) {
        ClearCPictInfo(&surface);
        ClearCPictInfo(dst);
        return VI_ERR_MEMORY;
    }
    // Where no cell is interpolated this fill remains the threshold, and every pixel whose level
    // plus offset is below 255 becomes black.
    std::memset(surface.data, 255, bytes);
    measureGrayBlocks(src, b, columns, rows, blocks);
    assignClassThresholds(blocks, static_cast<int32_t>(count));
    if (columns >= 2 && rows >= 2) interpolateBlockThresholds(blocks, columns, rows, &surface);
    binarizeBelowThresholdImage(dst, src, &surface, offset);
    IFREE(blocks, 0);
    ClearCPictInfo(&surface);
    return VI_OK;
}

}  // namespace engine_common
