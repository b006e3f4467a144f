/*
 * enomen_boxes.h: the exported box filters of the engine's connected-component boxes.
 *
 *   Box filters         classifyBoxRegions, collectLargeBoxes, removeDotClusterBoxes,
 *                       removeDotClusterBoxesInRect, removeDenseSpeckBoxes, AutoNoiseReduction
 *
 * A box list is a ring of COMP_BOX nodes through a head node (kind -1, group 0); null is no
 * list. Rectangles are four 32-bit values left, top, right, bottom, inclusive. The box lists,
 * sorts, labelling, ink counts, layout context and layout parameters the stages share are
 * base/boxes_stage.h.
 */
#ifndef ENOMEN_BOXES_H
#define ENOMEN_BOXES_H

#include <stdint.h>

#include "enomen_api.h"
#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Box filters and dot-texture removal (sizes from the page's res) ---- */

/*
 * classifyBoxRegions: keeps the mid-sized boxes that the region classifier takes for pictures
 * (kind 101), merges overlapping neighbours into them, then gives them group 553 and 40 times
 * their pixel count; every other box is deleted.
 *   Return: 1; -111 the classifier ran out of memory (the list partly pruned); -132 null page
 */
ENOMEN_API int classifyBoxRegions(COMP_BOX *head, CPict *page);

/*
 * collectLargeBoxes: boxes of the list at least 15 character widths long and 2 heights high
 * (vertical writing: 2 widths and 15 heights) go into the context's largeList: a box already
 * there within 1 mm on every side takes their kind and group, others are appended as copies.
 * Every box of the given list is deleted.
 *   Return: 1; -111 no box for a copy; -132 a null context or a context without page
 */
ENOMEN_API int collectLargeBoxes(COMP_BOX *head, LayoutContext *ctx);

/*
 * removeDotClusterBoxes: finds dense clusters of tiny boxes in ctx's compList (sorted by top)
 * inside the labelling window of rectCtx, and deletes them; unless keep is set they are
 * erased from ctx's page too. More than 30000 tiny boxes: every box of size 50 or less goes.
 *   Return: 1; -111 no box for a cluster record; -132 a null context or page
 */
ENOMEN_API int removeDotClusterBoxes(LayoutContext *ctx, const LayoutContext *rectCtx,
                                     int32_t keep);
/* The same inside rect, without the flood step and never changing the image. */
ENOMEN_API int removeDotClusterBoxesInRect(LayoutContext *ctx, const int32_t *rect);
/* Deletes the boxes of dense speck texture from compList, window by window. Return: 1. */
ENOMEN_API int removeDenseSpeckBoxes(LayoutContext *ctx, const int32_t *rect);
/*
 * AutoNoiseReduction: erases dot-texture clusters from a 1-bit page in place.
 *   Return: 1; -111 out of memory (pixels already cleared stay cleared); -132 no page
 */
ENOMEN_API int AutoNoiseReduction(CPict *page);

#ifdef __cplusplus
}
#endif

#endif
