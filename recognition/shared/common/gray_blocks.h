/*
 * gray_blocks.h: the block method of grey binarisation that both libraries carry (the image
 * library's fixed-division binarisation and the engine's block Otsu).
 *
 *   Destination      engine_common::prepareBinaryDestination
 *   Blocks           engine_common::GrayBlock, engine_common::grayBlockSize,
 *                    engine_common::measureGrayBlocks, engine_common::assignClassThresholds
 *   Surface          engine_common::interpolateBlockThresholds
 *   Comparison       engine_common::binarizeBelowThresholdImage
 *   Whole method     engine_common::binarizeGrayByBlocks
 *
 * The image is divided into square blocks that share their border row and column. Blocks of
 * similar brightness and contrast are pooled into classes; each class gets one threshold from
 * its pooled histogram, and the thresholds are interpolated between block centres into a
 * threshold image of the source's size.
 */
#ifndef ENGINE_COMMON_GRAY_BLOCKS_H
#define ENGINE_COMMON_GRAY_BLOCKS_H

#include <stdint.h>

#include "vkt_image_record.h"

namespace engine_common {

// One block; its fields in the order of the record both libraries name (GrayBlock,
// FIXED_DIV_BLOCK).
struct GrayBlock {
    int32_t xFrom, yFrom, xTo, yTo;  // inclusive
    uint8_t threshold;               // the class threshold, stored modulo 256
    int16_t mean;                    // block mean rounded, 0..255
    double deviation;                // sample standard deviation
    int16_t groupValue;              // (int)(deviation x 0.5 + mean)
    int32_t group;                   // brightness class
    int32_t centreX, centreY;        // where the block's threshold belongs
    uint32_t histogram[256];
    uint32_t pixels;
};

// Checks an 8-bit grey source without palette and gives dst the 1-bit geometry of it (width,
// height, bytes per row, depth 1, the three resolutions), with a new zeroed buffer or its own
// when that is large enough. Status: 1; the status of CheckCPictParameter; -132 wrong depth, a
// palette or no dst; -111 no memory or dst's buffer too small (dst then unchanged).
int16_t prepareBinaryDestination(const CPict *src, CPict *dst);

// The block side for an image: res x 40 / 300, or the smaller side of a smaller image (at
// least 1).
int32_t grayBlockSize(int32_t res, int32_t width, int32_t height);

// Box, histogram, mean, deviation, grouping value and centre of each of the columns x rows
// blocks of side b (blocks zero-filled before).
void measureGrayBlocks(const CPict *src, int32_t b, int32_t columns, int32_t rows,
                       GrayBlock *blocks);

// Pools the blocks into classes of (grouping value / 12) and stores each class's threshold in
// its blocks modulo 256 (100 for a class without pixels).
void assignClassThresholds(GrayBlock *blocks, int32_t n);

// The threshold of one class's pooled histogram of n pixels, before it is stored: Otsu level
// plus 35 % of the way to the bright mean, moved by the class distance when the classes lie
// closer than 15 levels. May lie outside 0..255.
int classThreshold(const uint64_t counts[256], uint64_t n);

// Fills the threshold image (8-bit, the source's size, all 255 before) between block centres;
// needs at least 2 columns and 2 rows of blocks.
void interpolateBlockThresholds(const GrayBlock *blocks, int32_t columns, int32_t rows,
                                CPict *surface);

// Packs dst (src's size, prepared): a pixel is black when it is below the surface minus offset.
void binarizeBelowThresholdImage(CPict *dst, const CPict *src, const CPict *surface,
                                 int16_t offset);

// The whole method into a prepared dst. A nominal resolution below 10 is set to 400 in src.
// Return: 1; -111 no memory (dst cleared with ClearCPictInfo).
int16_t binarizeGrayByBlocks(CPict *src, CPict *dst, int16_t offset);

}  // namespace engine_common

#endif
