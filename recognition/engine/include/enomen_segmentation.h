/*
 * enomen_segmentation.h: character segmentation and line recognition of the engine
 * (recognition/engine/segmentation).
 *
 *   Ink projections     getColumnProjectionInRect, getRowProjectionInRect
 *
 * The page is a 1-bit CPict: rows of cje bytes, top row first, the most significant bit of a
 * byte its leftmost pixel, a set bit ink; its usable width is 8 x cje columns. A rectangle is
 * four 32-bit values left, top, right, bottom, inclusive. None of these is exported: they serve
 * the engine's stages.
 */
#ifndef ENOMEN_SEGMENTATION_H
#define ENOMEN_SEGMENTATION_H

#include <stdint.h>

#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * getColumnProjectionInRect
 *   in/out: counts, entry i receives (adds) the ink pixels of page column left' + i within the
 *           rows top' .. bottom'; the caller zeroes it
 *   in:     page, 1-bit; rect, clipped to left' >= 0, right' <= 8 x cje - 1, top' >= 0,
 *           bottom' <= height - 1
 *   Return: 1; -132 a null argument or a page without pixels
 * Notes:
 *   1. A rectangle empty after clipping adds nothing.
 */
int getColumnProjectionInRect(int32_t *counts, const CPict *page, const int32_t *rect);

/* getRowProjectionInRect: the same per row; entry i receives the ink pixels of row top' + i
 * between the clipped left and right columns. */
int getRowProjectionInRect(int32_t *counts, const CPict *page, const int32_t *rect);

#ifdef __cplusplus
}
#endif

#endif
