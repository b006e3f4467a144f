/*
 * binarize_blocks.h: the block grid and block thresholds of the block-adaptive binarisation,
 * shared by its whole-image and band-wise forms (private).
 *
 *   Records     vi::BINARIZE_GRID, vi::BLOCK_THRESH
 *   Steps       vi::calcBinarizeGrid, vi::lowestFrequentLevel, vi::finishBlockThresholds,
 *               vi::adjustBlockThresholds, vi::allocBlocks, vi::setBlockThreshold
 *   In memory   vi::calcBlockThresholds, vi::applyBlockThresholds (binarize_blocks.cpp)
 */
#ifndef VKTIMGIO_BINARIZE_BLOCKS_H
#define VKTIMGIO_BINARIZE_BLOCKS_H

#include <cstdint>

#include "vktimgio.h"

namespace vi {

// The grid of blocks over an image. The last column and the last row take the rest.
struct BINARIZE_GRID {
    int16_t blocks;
    int16_t columns;
    int16_t rows;
    int16_t blockWidth;   // pixels, a multiple of 8
    int16_t blockHeight;  // pixels
};

// One block's threshold and statistics (zero-filled when created).
struct BLOCK_THRESH {
    int16_t threshold;    // inverted level (0 white) until the end of the adjustment, then grey
    int16_t lowestLevel;  // lowest frequent inverted level
    int16_t rangeStart;   // occupied range of the page histogram
    int16_t rangeWidth;
    int16_t compare;  // always 0: pixels at or below the threshold are black
};

// The grid for a width x height image at the two resolutions (0 or below 20: unknown).
void calcBinarizeGrid(int32_t width, int32_t height, int32_t xres, int32_t yres,
                      BINARIZE_GRID *grid);

// The lowest level whose share is at least 0.03; failing that the first level of 1..255 with
// the largest share.
int lowestFrequentLevel(const double *histogram);

// Zero-filled blocks for the grid (ICALLOC); null when no memory. Release with IFREE.
BLOCK_THRESH *allocBlocks(const BINARIZE_GRID &grid);

// Sets one block's threshold and lowest frequent level from its normalised inverted histogram.
void setBlockThreshold(BLOCK_THRESH &block, const double *histogram);

// Stores the page range (from the page histogram, counts over pixels) in every block, undoes
// the stretch of blocks with a narrow range and clamps every threshold to 88..176.
void finishBlockThresholds(BLOCK_THRESH *blocks, int32_t count, const double *pageCounts,
                           double pixels);

// Pulls the block thresholds to the robust page mean, adds adjustment (and -8 with mode 1),
// smooths them over 3 x 3 blocks and turns them into grey levels. 1; -111 no working copy.
int16_t adjustBlockThresholds(BLOCK_THRESH *blocks, const BINARIZE_GRID &grid, int adjustment,
                              int16_t mode);

// The whole-image passes (binarize_blocks.cpp): the block statistics (1, or the progress
// callback's answer) and the packing (1, or the callback's answer; rows not reached stay 0).
int16_t calcBlockThresholds(const CPict *src, const BINARIZE_GRID &grid, BLOCK_THRESH *blocks);
int16_t applyBlockThresholds(const CPict *src, CPict *dst, const BINARIZE_GRID &grid,
                             int32_t blockHeight, const BLOCK_THRESH *blocks);

}  // namespace vi

#endif
