/*
 * provisional.h: library-internal operations whose bodies are still provisional.
 */
#ifndef VKTIMGIO_PROVISIONAL_H
#define VKTIMGIO_PROVISIONAL_H

#include <cstdint>

#include "vktimgio.h"

namespace vi {

// Orders a rectangle (left <= right, top <= bottom) and clamps it to a width x height image.
void orderAndClampRect(VIRect *rect, int32_t width, int32_t height);

// The block-adaptive binarisation of an 8-bit grey image, without input checks or progress.
int16_t binarizeByBlocks(const CPict *src, CPict *dst, int16_t offset, int16_t mode);

}  // namespace vi

#endif
