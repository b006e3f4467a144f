/*
 * rotation_internal.h: what the rotations by an angle share between their sources.
 *
 *   Background      vi::rotationBackground (rotation_background.cpp)
 *   Depths          vi::isRotatableDepth
 */
#ifndef VKTIMGIO_ROTATION_INTERNAL_H
#define VKTIMGIO_ROTATION_INTERNAL_H

#include <cstdint>

#include "vktimgio.h"

namespace vi {

inline bool isRotatableDepth(int16_t depth) {
    return depth == 1 || depth == 4 || depth == 8 || depth == 24;
}

// The value that fills what a rotation uncovers, as a pixel value of the depth: 1 bit 0
// (white); 4 bits the brightest palette entry, 0 without a palette; 8 bits the brightest
// palette entry (255 for a palette without entries), without a palette the largest grey level
// on the image's border (255 when that is 0); 24 bits 255 (white).
unsigned rotationBackground(const CPict *image);

}  // namespace vi

#endif
