/*
 * common_boxes.h: the box-list, bit and classifier routines that the engine and the image
 * library both carry, compiled from one source into each.
 *
 *   Box lists           countBoxList, sortBoxListByTop, deleteBoxNode, freeBoxList, moveBoxList
 *   Box merging         mergeNeighbourBoxes
 *   Painting            fillBinRect
 *   Run-node pool       initRunNodePool
 *   Bit blocks          transposeBitBlock8x8
 *   Local-mean test     pixelExceedsThreshold
 *   Region classifier   classifyRegionType
 *
 * Box nodes come from the library's own pool: in the engine its COMP_BOX pool, in the image
 * library the labelling's box pool. Each library's copy is its own (hidden in the image library),
 * so the two never share a pool in one process.
 */
#ifndef ENGINE_COMMON_BOXES_H
#define ENGINE_COMMON_BOXES_H

#include <stdint.h>

#include "engine_common.h"
#include "box_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Region classes of classifyRegionType. */
enum {
    REGION_TEXT = 100,     /* text */
    REGION_PICTURE = 101,  /* picture */
    REGION_TEXT_B = 103,   /* text of the second kind */
    REGION_PICTURE_B = 104 /* picture of the second kind */
};

/* Boxes of the list without its head; 0 for null. */
int countBoxList(const COMP_BOX *head);

/* Stable insertion sort by top, ascending; null or empty lists are left alone. */
void sortBoxListByTop(COMP_BOX *head);

/*
 * deleteBoxNode: unlinks the box, releases it with its side block and member list.
 *   Return: the node before it (so a forward walk goes on with its next); null for null
 */
COMP_BOX *deleteBoxNode(COMP_BOX *box);

/* Releases every box (with what it owns) and the head; *list becomes null. Null is ignored. */
ENGINE_COMMON_API void freeBoxList(COMP_BOX **list);

/*
 * moveBoxList
 *   in/out: src, whose boxes move, in order, to the end of *dst; *src becomes null
 *   in/out: dst, its head made first when it is null
 *   Return: 1; -111 when the destination head could not be had (nothing moved). A null source
 *           does nothing.
 */
int moveBoxList(COMP_BOX **src, COMP_BOX **dst);

/*
 * mergeNeighbourBoxes: sorts the list by top, then merges into each box every box above or
 * below it within reach that overlaps it widened by margin (negative: shrunk); the box takes
 * the union, the other is released. A missing list or one of a single box is left alone.
 *   Return: 1
 */
int mergeNeighbourBoxes(COMP_BOX *head, int32_t reach, int32_t margin);

/*
 * fillBinRect: sets every pixel of the rectangle (left, top, right, bottom; each pair in either
 * order, clamped to 0 .. 8 x cje - 1 and 0 .. height - 1) of a 1-bit image to black.
 */
ENGINE_COMMON_API void fillBinRect(CPict *image, const int32_t *rect);

/*
 * initRunNodePool: restarts the run-segment pool of the labelling (a pool holding a table is
 * freed first, then a table of its initial entries is allocated).
 *   Return: 1; -111 no memory for the table
 */
ENGINE_COMMON_API int initRunNodePool(void);

/*
 * transposeBitBlock8x8
 *   in:  src, eight bytes, byte k at src + k x srcStride
 *   out: dst, eight bytes, byte m at dst + m x dstStride
 * Notes:
 *   1. Bit k (value 1 << k) of target byte m is pixel m (bit 7 - m) of source byte k.
 */
void transposeBitBlock8x8(const unsigned char *src, int32_t srcStride, unsigned char *dst,
                          int32_t dstStride);

/*
 * pixelExceedsThreshold
 *   in:  window, filled for the pixel; column, row of its window sum
 *   Return: 1 when the window is darker than the pixel by more than the threshold (inside the
 *           table: sum - pixel term > threshold; outside: (border - pixel) x area > threshold),
 *           else 0
 */
int pixelExceedsThreshold(const LocalMeanWindow *window, int32_t column, int32_t row);

/*
 * classifyRegionType
 *   out: regionClass, 100 text, 101 picture, 103 text (second kind), 104 picture (second kind)
 *   in:  image, a 1-bit record (read only); rect, left, top, right, bottom, inclusive
 *   out: score1, score2, the outputs of the two nets (score1 1.0 when over 75 % is black)
 *   Return: 1; -111 out of memory (nothing written); -132 a null argument
 * Notes:
 *   1. Seven features: four from the black runs of the rectangle shrunk by a twentieth on each
 *      side, three from the areas of its components (labelled with minimum size 6).
 */
int classifyRegionType(uint16_t *regionClass, const CPict *image, const int32_t *rect,
                       double *score1, double *score2);

#ifdef __cplusplus
}

namespace engine_common {

/* Releases what a box owns, its side block (FREE) and its member list, and clears both; the
 * box itself is left for its pool. */
void releaseBoxContents(COMP_BOX *box);

}  // namespace engine_common
#endif

#endif
