/*
 * provisional.h: library-internal operations whose bodies are still provisional.
 */
#ifndef VKTIMGIO_PROVISIONAL_H
#define VKTIMGIO_PROVISIONAL_H

#include <cstdint>

#include "geometry_internal.h"  // vi::orderAndClampRect, for the sources that reach it here
#include "vktimgio.h"

namespace vi {

// The block-adaptive binarisation of an 8-bit grey image, without input checks or progress.
int16_t binarizeByBlocks(const CPict *src, CPict *dst, int16_t offset, int16_t mode);

}  // namespace vi

#endif
