/*
 * binarize_internal.h: pieces shared by the library's binarisations.
 */
#ifndef VKTIMGIO_BINARIZE_INTERNAL_H
#define VKTIMGIO_BINARIZE_INTERNAL_H

#include <cstdint>

#include "gray_blocks.h"
#include "vktimgio.h"

namespace vi {

// The Otsu level of an 8-bit image with positive width and height (a grey level of the dark
// class).
int calcWholeImageThreshold(const CPict *image);

// The card threshold of an 8-bit image, 0..254, from the two halves of its inner area.
int calcCardThreshold(const CPict *image);

// Checks an 8-bit grey source without palette and gives dst the 1-bit geometry of it, with a
// new zeroed buffer or its own when that is large enough. Status: 1; the status of
// CheckCPictParameter; -132 wrong depth, a palette or no dst; -111 no memory or dst's buffer
// too small (dst then unchanged). Shared with the engine (gray_blocks.h).
using engine_common::prepareBinaryDestination;

// The block-adaptive binarisation of an 8-bit grey image, without the depth check and the
// progress start and end of MakeBinDataFromGrayscaleData.
int16_t binarizeByBlocks(const CPict *src, CPict *dst, int16_t offset, int16_t mode);

// Runs binarisation method 2, 3 (nothing), 4, 5, 6 or 7 from an 8-bit grey record into dst
// with the threshold (or offset) and value (mode) arguments of ConvertBinaryImageFromPict.
// Method 2 may set grey's nominal resolution (see VIDevideFixedGrayImage2).
int16_t binarizeGrayByMethod(CPict *grey, CPict *dst, int16_t method, int16_t threshold,
                             int16_t value);

// True for the method codes binarizeGrayByMethod knows.
bool isBinarizeMethod(int16_t method);

}  // namespace vi

#endif
