/*
 * blend_internal.h: what the paste of CreateBlendImage shares between its sources.
 *
 *   vi::PasteArea, vi::pasteWithPaletteMerge (palette_merge.cpp)
 */
#ifndef VKTIMGIO_BLEND_INTERNAL_H
#define VKTIMGIO_BLEND_INTERNAL_H

#include <cstdint>

#include "vktimgio.h"

namespace vi {

// Where a source lands in a destination, clipped to the destination: destination columns
// x0..x1 and rows y0..y1 take source pixel (x - left, y - top).
struct PasteArea {
    int32_t left;
    int32_t top;
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};

// Pastes an 8-bit source into the area of an 8-bit destination with a palette, merging the
// source's colours (its palette, or the grey levels (i, i, i) without one) into the
// destination's palette; a palette that would pass 256 entries turns the destination into a
// 24-bit image first. Return: 1; -111 (the destination unchanged); the status of the 24-bit
// conversion.
int16_t pasteWithPaletteMerge(CPict *dst, const CPict *src, const PasteArea &area);

}  // namespace vi

#endif
