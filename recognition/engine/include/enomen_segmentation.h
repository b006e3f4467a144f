/*
 * enomen_segmentation.h: character segmentation and line recognition of the engine
 * (recognition/engine/segmentation).
 *
 *   Ink projections     getColumnProjectionInRect, getRowProjectionInRect
 *   Trimming to ink     shrinkRectTopBottomToInk, shrinkRectLeftRightToInk
 *   Cut candidates      findCutCandidatesInRect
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

/*
 * shrinkRectTopBottomToInk
 *   in/out: rect, whose top and bottom move to the first and last rows holding ink within its
 *           columns (both clipped to the page)
 *   Return: 1; -150 no row holds ink (rect unchanged); -111 no memory
 */
int shrinkRectTopBottomToInk(int32_t *rect, const CPict *page);

/* shrinkRectLeftRightToInk: the same for left and right; a rectangle without ink is left as it
 * is and gives 1. -111 no memory. */
int shrinkRectLeftRightToInk(int32_t *rect, const CPict *page);

/*
 * findCutCandidatesInRect
 *   out: cuts, a CALLOC array of absolute page columns, ascending (duplicates allowed), owned by
 *        the caller (FREE); null when count is 0
 *   out: count
 *   in:  page, rect (clipped to the page), pitch in pixels
 *   Return: 1; -111 no memory (nothing left allocated)
 * Notes:
 *   1. The valleys of the column profile (weights 87 and 12 per cent for an almost flat
 *      profile, else a second difference), thinned to 4 columns apart, then the pitch
 *      positions from the left and from the right, then the two edge columns.
 *   2. Pitch 0, a box without ink or a dense box narrower than 1.2 heights give no candidate.
 */
int findCutCandidatesInRect(int32_t **cuts, int32_t *count, const CPict *page,
                            const int32_t *rect, int32_t pitch);

#ifdef __cplusplus
}
#endif

#endif
