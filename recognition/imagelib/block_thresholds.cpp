/*
 * block_thresholds.cpp: the grid and the per-block thresholds of the block-adaptive
 * binarisation, common to its whole-image and band-wise forms.
 *
 *   Grid            vi::calcBinarizeGrid
 *   Blocks          vi::allocBlocks, vi::lowestFrequentLevel, vi::setBlockThreshold,
 *                   vi::finishBlockThresholds
 *   Adjustment      vi::adjustBlockThresholds
 *
 * Thresholds are worked out over inverted levels (255 - grey, so 0 is white) and turned back
 * into grey levels at the end of the adjustment.
 */
#include <cmath>

#include "binarize_blocks.h"
#include "vktimgio.h"

namespace {

int clampLevel(int t, int low, int high) {
    return t < low ? low : (t > high ? high : t);
}

// A narrow occupied page range (41..87 levels wide) is stretched to the full scale for the
// clamp and the page correction, and the stretch undone afterwards.
bool isNarrowRange(const vi::BLOCK_THRESH &b) {
    return b.rangeWidth >= 41 && b.rangeWidth <= 87;
}

// The mean of the thresholds within one standard deviation of their mean (integer arithmetic).
int robustMean(const vi::BLOCK_THRESH *blocks, int32_t n) {
    if (n == 1) return blocks[0].threshold;
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i) sum += blocks[i].threshold;
    const int64_t m = sum / n;
    int64_t squares = 0;
    for (int32_t i = 0; i < n; ++i)
        squares += (m - blocks[i].threshold) * (m - blocks[i].threshold);
    const auto sd = static_cast<int64_t>(std::sqrt(static_cast<double>(squares / (n - 1))));
    int64_t inSum = 0;
    int64_t inCount = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int t = blocks[i].threshold;
        if (t >= m - sd && t <= m + sd) {
            inSum += t;
            ++inCount;
        }
    }
    return static_cast<int>(inCount > 0 ? inSum / inCount : m);
}

// The first of three consecutive indices 0..count-1 centred on i, shifted inward at the edges.
int32_t windowStart(int32_t i, int32_t count) {
    if (i <= 0) return 0;
    if (i >= count - 1) return count - 3;
    return i - 1;
}

}  // namespace

namespace vi {

/*
 * calcBinarizeGrid
 *   in:  width, height of the image; xres, yres its resolutions
 *   out: grid
 * Notes:
 *   1. Target blocks are 0.8 x 0.6 inch: 80 % of xres (320 when xres <= 19) by 60 % of yres
 *      (of xres when yres <= 19, of 400 when both are).
 *   2. At most 20 columns and 26 rows; a row height that leaves a remainder is one pixel less.
 *      The block width is rounded down to a multiple of 8.
 */
void calcBinarizeGrid(int32_t width, int32_t height, int32_t xres, int32_t yres,
                      BINARIZE_GRID *grid) {
    const int32_t bw = xres <= 19 ? 320 : 20 * xres * 4 / 100;
    int32_t f = yres;
    if (yres <= 19) f = xres <= 19 ? 400 : xres;
    const int32_t bh = f * 15 * 4 / 100;

    int32_t columns = 1;
    int32_t blockWidth = width;
    if (width / 20 >= bw) {
        columns = 20;
        blockWidth = width / 20;
    } else {
        const int32_t c = width / bw;
        if (width >= bw && c >= 1) {
            columns = c;
            blockWidth = width / c;
        }
    }
    blockWidth &= ~7;

    int32_t rows = 1;
    int32_t blockHeight = height;
    if (bh > height / 26) {
        const int32_t r = height / bh;
        if (bh <= height && r >= 1) {
            rows = r;
            blockHeight = height / r - (height % r != 0 ? 1 : 0);
        }
    } else if (height >= bh) {
        rows = 26;
        blockHeight = height / 26 - (height % 26 != 0 ? 1 : 0);
    }
    grid->columns = static_cast<int16_t>(columns);
    grid->rows = static_cast<int16_t>(rows);
    grid->blocks = static_cast<int16_t>(columns * rows);
    grid->blockWidth = static_cast<int16_t>(blockWidth);
    grid->blockHeight = static_cast<int16_t>(blockHeight);
}

int lowestFrequentLevel(const double *histogram) {
    for (int i = 0; i < 256; ++i) {
        if (histogram[i] >= 0.03) return i;
    }
    int best = 1;
    for (int i = 2; i < 256; ++i) {
        if (histogram[i] > histogram[best]) best = i;
    }
    return best;
}

BLOCK_THRESH *allocBlocks(const BINARIZE_GRID &grid) {
    if (grid.blocks <= 0) return nullptr;
    return static_cast<BLOCK_THRESH *>(
        ICALLOC(static_cast<size_t>(grid.blocks), sizeof(BLOCK_THRESH)));
}

/*
 * setBlockThreshold
 *   Notes:
 *   1. The Otsu level of the block, 16 lower when the block's lowest frequent inverted level is
 *      below 64 (a block that is mostly paper), clamped to 0..255.
 */
void setBlockThreshold(BLOCK_THRESH &block, const double *histogram) {
    int t = thds2(histogram, 256, nullptr);
    const int u = lowestFrequentLevel(histogram);
    if (u < 64) t -= 16;
    block.threshold = static_cast<int16_t>(clampLevel(t, 0, 255));
    block.lowestLevel = static_cast<int16_t>(u);
}

void finishBlockThresholds(BLOCK_THRESH *blocks, int32_t count, const double *pageCounts,
                           double pixels) {
    double shares[256];
    for (int i = 0; i < 256; ++i) shares[i] = pixels > 0 ? pageCounts[i] / pixels : 0.0;
    VIGrayRange range;
    findOccupiedGrayRange(&range, shares);
    for (int32_t i = 0; i < count; ++i) {
        BLOCK_THRESH &b = blocks[i];
        b.rangeStart = range.start;
        b.rangeWidth = range.width;
        int t = b.threshold;
        if (isNarrowRange(b)) t = (t - b.rangeStart) * 255 / b.rangeWidth;
        b.threshold = static_cast<int16_t>(clampLevel(t, 88, 176));
    }
}

/*
 * adjustBlockThresholds
 *   in/out: blocks, thresholds over inverted levels; grey levels afterwards
 *   in:     grid; adjustment, added to every threshold (the negated offset); mode 1 lowers
 *           them by 8 more
 *   Return: 1; -111 when the working copy of the smoothing cannot be allocated
 * Notes:
 *   1. The correction is the robust mean's distance from 84, folded into -31..31 (keeping its
 *      sign) when the mean lies outside 52..116.
 *   2. With at least 3 x 3 blocks each threshold becomes the mean of the nine blocks around
 *      it, the window shifted inward at the grid's edges.
 */
int16_t adjustBlockThresholds(BLOCK_THRESH *blocks, const BINARIZE_GRID &grid, int adjustment,
                              int16_t mode) {
    const int32_t n = grid.blocks;
    if (n <= 0) return VI_OK;
    const int c = robustMean(blocks, n);
    const int diff = c - 84;
    int d = adjustment + (c >= 52 && c <= 116 ? diff : diff % 32);
    if (mode == 1) d -= 8;
    for (int32_t i = 0; i < n; ++i) {
        BLOCK_THRESH &b = blocks[i];
        int t = clampLevel(b.threshold + d, 0, 255);
        if (isNarrowRange(b)) t = b.rangeStart + b.rangeWidth * t / 255 + 8;
        b.threshold = static_cast<int16_t>(t);
    }
    const int32_t columns = grid.columns;
    const int32_t rows = grid.rows;
    if (columns >= 3 && rows >= 3) {
        auto *before = static_cast<int16_t *>(ICALLOC(static_cast<size_t>(n), sizeof(int16_t)));
        if (before == nullptr) return VI_ERR_MEMORY;
        for (int32_t i = 0; i < n; ++i) before[i] = blocks[i].threshold;
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t r0 = windowStart(r, rows);
            for (int32_t col = 0; col < columns; ++col) {
                const int32_t c0 = windowStart(col, columns);
                int sum = 0;
                for (int32_t y = r0; y < r0 + 3; ++y) {
                    for (int32_t x = c0; x < c0 + 3; ++x) sum += before[y * columns + x];
                }
                blocks[r * columns + col].threshold = static_cast<int16_t>(sum / 9);
            }
        }
        IFREE(before, 0);
    }
    for (int32_t i = 0; i < n; ++i)
        blocks[i].threshold = static_cast<int16_t>(255 - blocks[i].threshold);
    return VI_OK;
}

}  // namespace vi
