/*
 * fixed_division.h: the blocks of the fixed-division binarisation (private). The block method
 * is the engine's shared one (gray_blocks.h); these are its names in the image library.
 *
 *   vi::FIXED_DIV_BLOCK, vi::fixedDivisionBlockSize, vi::measureFixedDivisionBlocks,
 *   vi::applyFixedDivisionThresholds
 */
#ifndef VKTIMGIO_FIXED_DIVISION_H
#define VKTIMGIO_FIXED_DIVISION_H

#include <cstdint>

#include "gray_blocks.h"
#include "vktimgio.h"

namespace vi {

// One block of the division; neighbouring blocks share their border row and column.
using FIXED_DIV_BLOCK = engine_common::GrayBlock;

// The block side for an image: res x 40 / 300, or the smaller side of a smaller image (at
// least 1).
inline int32_t fixedDivisionBlockSize(int32_t res, int32_t width, int32_t height) {
    return engine_common::grayBlockSize(res, width, height);
}

// Box, histogram, mean, deviation, grouping value and centre of each of the columns x rows
// blocks of side b (blocks zero-filled before).
inline void measureFixedDivisionBlocks(const CPict *src, int32_t b, int32_t columns, int32_t rows,
                                       FIXED_DIV_BLOCK *blocks) {
    engine_common::measureGrayBlocks(src, b, columns, rows, blocks);
}

// Packs dst (src's size): a pixel is black when it is below the surface minus offset.
inline void applyFixedDivisionThresholds(CPict *dst, const CPict *src, const CPict *surface,
                                         int16_t offset) {
    engine_common::binarizeBelowThresholdImage(dst, src, surface, offset);
}

}  // namespace vi

#endif
