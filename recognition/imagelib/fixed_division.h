/*
 * fixed_division.h: the blocks of the fixed-division binarisation (private).
 *
 *   vi::FIXED_DIV_BLOCK, vi::fixedDivisionBlockSize, vi::measureFixedDivisionBlocks,
 *   vi::applyFixedDivisionThresholds
 */
#ifndef VKTIMGIO_FIXED_DIVISION_H
#define VKTIMGIO_FIXED_DIVISION_H

#include <cstdint>

#include "vktimgio.h"

namespace vi {

// One block of the division; neighbouring blocks share their border row and column.
struct FIXED_DIV_BLOCK {
    int32_t xFrom, yFrom, xTo, yTo;  // inclusive
    uint8_t threshold;
    int16_t mean;
    double deviation;
    int16_t groupValue;
    int32_t group;
    int32_t centreX, centreY;
    uint32_t histogram[256];
    uint32_t pixels;
};

// The block side for an image: res x 40 / 300, or the smaller side of a smaller image (at
// least 1).
int32_t fixedDivisionBlockSize(int32_t res, int32_t width, int32_t height);

// Box, histogram, mean, deviation, grouping value and centre of each of the columns x rows
// blocks of side b (blocks zero-filled before).
void measureFixedDivisionBlocks(const CPict *src, int32_t b, int32_t columns, int32_t rows,
                                FIXED_DIV_BLOCK *blocks);

// Packs dst (src's size): a pixel is black when it is below the surface minus offset.
void applyFixedDivisionThresholds(CPict *dst, const CPict *src, const CPict *surface,
                                  int16_t offset);

}  // namespace vi

#endif
