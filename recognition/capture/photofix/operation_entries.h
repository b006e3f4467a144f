/*
 * operation_entries.h: short forms of libPhotofix's stages and of the allocation library
 * (internal).
 *
 *   Entries       enhanceInMode1, restoreBlurStandard
 *   Allocation    reallocateBlock, releaseBlock
 */
#ifndef PHOTOFIX_OPERATION_ENTRIES_H
#define PHOTOFIX_OPERATION_ENTRIES_H

#include <cstddef>
#include <cstdint>

#include "capture_types.h"
#include "vktimgio.h"

namespace cap {

// The enhancement of mode 1 (level stage, shading correction, unsharp mask) with cells of its
// own, which are discarded. Return: as CameraImageEnhancementForOCRWithCB.
int16_t enhanceInMode1(const CPict *src, CPict *dst, CancelCallback callback);

// The blur restoration with amount 3.0 and edge weight 0.3, as the pipeline runs it.
// Return: 0, -2, -4, -5 (restoreBlur's statuses).
int16_t restoreBlurStandard(const CPict *src, CPict *dst);

// REALLOC and FREE of the allocation library: the moved block or null (the old one then kept);
// a null block is ignored on release.
void *reallocateBlock(void *block, size_t size);
void releaseBlock(void *block, size_t size);

}  // namespace cap

#endif
