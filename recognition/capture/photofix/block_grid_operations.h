/*
 * block_grid_operations.h: operations on the shading grid of blocks (shading_blocks.h) of
 * libPhotofix (internal; the shading correction does not use them).
 *
 *   Matrices         cyclicProductSum
 *   Block gain       correctBlockGain
 *   Planar fit       BlockPlane, fitBlockColourPlanes
 *   Background       interpolateGreyBackground, interpolateBackgroundByPlanes
 */
#ifndef PHOTOFIX_BLOCK_GRID_OPERATIONS_H
#define PHOTOFIX_BLOCK_GRID_OPERATIONS_H

#include <cstdint>

#include "shading_blocks.h"
#include "vktimgio.h"

namespace cap {

// For an n x n matrix (row by row): the sum over the wrapped diagonals of their products minus
// the sum over the wrapped anti-diagonals; the determinant when n is 3.
double cyclicProductSum(const double *matrix, int32_t n);

// Multiplies every channel of every pixel of a measured block of a 24-bit image by
// 255 / block colour in 10-bit fixed point, (value x (255 x 1024 / colour)) >> 10 held at 255,
// and passes the result through the tone table. A block colour of 0 counts as 1. A block that
// is not measured is left as it is.
void correctBlockGain(CPict *image, const ShadingBlock &block, const uint8_t *toneTable);

// The coefficients of a + b x + c y + d x y, x the block's grid column and y its grid row.
struct BlockPlane {
    double a = 0, b = 0, c = 0, d = 0;
};

// Least-squares fit of each colour channel (R, G, B) of the measured blocks of a grid over
// their grid positions, through the 4 x 4 normal equations solved by elimination. Returns how
// many channels were fitted: 3, or 0 when the measured blocks do not fix the four coefficients
// (fewer than four, or all on one line or one row and column).
int fitBlockColourPlanes(ShadingBlock *const *grid, int32_t rows, int32_t columns,
                         BlockPlane planes[3]);

// interpolateBackground for one channel: an 8-bit block image spread over an 8-bit background.
int16_t interpolateGreyBackground(CPict *background, const CPict *blockImage, int32_t blockWidth,
                                  int32_t blockHeight, int variant);

// The 24-bit background through three planes: the block colour image is split into its
// channels, each is interpolated as grey and the three are merged into background, an empty
// record that receives the new image of width x height.
// Return: 1, -132 (a block image that is not 24-bit), -111, -141.
int16_t interpolateBackgroundByPlanes(CPict *background, int32_t width, int32_t height,
                                      const CPict *blockImage, int32_t blockWidth,
                                      int32_t blockHeight, int variant);

}  // namespace cap

#endif
