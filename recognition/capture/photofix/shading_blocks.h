/*
 * shading_blocks.h: the pieces of the shading correction: the paper colour measured in a grid
 * of blocks, the blocks that could not be measured filled from their neighbours, the tiles of
 * the interpolated background and the S-shaped tone curve.
 *
 *   Tone curve   makeShadingToneTable
 *   Blocks       ShadingBlock, ShadingGrid, planShadingGrid, estimateBlockBackground,
 *                fillEmptyBlocks
 *   Tiles        fillBilinearTile, interpolateBackground
 *   Edges        makeEdgeStrengthImage, meanFilter3x3
 */
#ifndef PHOTOFIX_SHADING_BLOCKS_H
#define PHOTOFIX_SHADING_BLOCKS_H

#include <cstdint>

#include "vktimgio.h"

namespace cap {

// State of a grid block.
enum BlockState : int8_t {
    kBlockUnusable = -1,
    kBlockUnknown = 0,
    kBlockFilled = 1,    // colour taken from a neighbour
    kBlockMeasured = 2,  // colour measured in the block
};

// One grid cell: inclusive pixel rectangle, background colour and state. A new cell has every
// coordinate 0, colour white and state kBlockUnusable.
struct ShadingBlock {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    uint8_t red = 255;
    uint8_t green = 255;
    uint8_t blue = 255;
    int8_t state = kBlockUnusable;
};

// The block size and grid of a photo: blocks width / 40 square (at least 1); a side that would
// need 200 or more blocks gets blocks of length / 199 on it; at most 200 rows and columns, the
// last of which may be partial.
struct ShadingGrid {
    int32_t blockWidth;
    int32_t blockHeight;
    int32_t rows;
    int32_t columns;
};
ShadingGrid planShadingGrid(int32_t width, int32_t height);

// Tone exponent of a variant: 0.75 for 2 and 5, 1.25 for 4, 1 for every other.
double shadingToneExponent(int variant);

// The S-shaped curve: entry i is (0.5 - 0.5 cos(pi (i / 255)^e)) x 255, truncated; entry 0 is 0.
void makeShadingToneTable(uint8_t *table, int variant);

// Measures the paper colour of a block of a 24-bit image as the mean of its brightest quarter
// (whole luminance levels, from the top, until area / 4 pixels are gathered). A block one pixel
// wide or high, or whose quarter is under 2 pixels, keeps its state.
void estimateBlockBackground(const CPict *image, ShadingBlock *block, int32_t area);

// Gives every block in kBlockUnknown the colour of its best neighbour (above, below, left,
// right; the highest positive state, the first on a tie), pass after pass, until none is left
// or 40000 passes have run.
void fillEmptyBlocks(ShadingBlock **grid, int32_t rows, int32_t columns);

// Fills a 24-bit tile bilinearly from four corner colours (R, G, B each), or an 8-bit tile from
// four corner levels (one byte each): the first row starts
// from the top corners, the last pixel of each row reaches the row's right value and the last
// row stops one step short of the bottom corners.
void fillBilinearTile(CPict *tile, const uint8_t *topLeft, const uint8_t *topRight,
                      const uint8_t *bottomLeft, const uint8_t *bottomRight);

// Spreads the block colour image (one pixel per grid cell, standing for the cell's top-left
// corner) over background, an allocated image of the photo's size and the block image's depth
// (24 bits, or 8 for one channel): bilinear tiles
// between the corners of neighbouring cells, then the right and bottom margins and the
// bottom-right corner, which repeat the last column's and row's colours. Reports phase 4 after
// each row of inner tiles. Return: 1, -111, -141, or the paste's status.
int16_t interpolateBackground(CPict *background, const CPict *blockImage, int32_t blockWidth,
                              int32_t blockHeight, int variant);

// 8-bit edge strength of a 24-bit image: per pixel the largest over the channels of
// |Sobel x| + |Sobel y|, divided by 6; border pixels 0. Reports phase 4 at 7h/15 + y/15 after
// each inner row y. Return: 1, -111 (edges then holds nothing), -141.
int16_t makeEdgeStrengthImage(const CPict *src, CPict *edges);

// 3 x 3 mean of an 8-bit image (sum / 9, truncated) with the outer rows and columns copied.
// Reports phase 4 at 8h/15 + y/15 after each inner row y. Return: 1, -111, -141.
int16_t meanFilter3x3(const CPict *src, CPict *dst);

}  // namespace cap

#endif
