/*
 * noise_labelling.h: the image library's component labelling and its two pools (private).
 *
 *   Labelling      labelRunComponents, clearRectBits
 *   Run nodes      allocRunNode, freeRunNodePool (initRunNodePool is in common_boxes.h)
 *   Box nodes      allocImgBoxNode, releaseImgBoxNode, appendImgBoxNode, unlinkImgBoxNode,
 *                  releaseImgBoxList, freeImgBoxPool
 *   Both pools     resetNoisePools, freeNoisePools
 *
 * The pools are process-wide and the library's own: run nodes 500 a block (table of 20, growth
 * 10), boxes 300 a block (table of 10, growth 3). Nodes are handed out zeroed and reused from a
 * free list; blocks are released only when a pool is freed. The speck removal and the skew
 * detection reset the pools before their labelling and free them after it.
 */
#ifndef VKTIMGIO_NOISE_LABELLING_H
#define VKTIMGIO_NOISE_LABELLING_H

#include <stdint.h>

#include "box_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * labelRunComponents
 *   in/out: list, boxes of the kept components are appended (kind -1, group 0, pixelCount 0)
 *   in/out: image, 1-bit; components under minSize are erased unless keep is set
 *   in:     rect, x from, y from, x to, y to (null: the whole image), clamped to 8 x cje
 *           columns and the height; minSize, least width plus height kept; maxCount; keep
 *   Return: 1 done (also for an image without pixels or a rectangle without width or height);
 *           0 the kept count reached maxCount; -111 out of memory. On 0 and -111 the list is
 *           released (*list null).
 */
int labelRunComponents(COMP_BOX **list, CPict *image, const VIRect *rect, int32_t minSize,
                       int32_t maxCount, int32_t keep);
/* Paints the rectangle white (sides clamped to the image). */
void clearRectBits(CPict *image, const VIRect *rect);

/* A zeroed run node (the pool's table made first when there is none); null when no memory. */
RUN_SEG *allocRunNode(void);
void freeRunNodePool(void);

/* A zeroed box; null when no memory. */
COMP_BOX *allocImgBoxNode(void);
/* An unlinked box back onto the free list, after its side block and member list. */
void releaseImgBoxNode(COMP_BOX *box);
/* A new box (kind -1, group 0) at the end of *list, the head made first. Null when no node. */
COMP_BOX *appendImgBoxNode(COMP_BOX **list);
/* Unlinks the box, returns it to the pool and gives the node before it. */
COMP_BOX *unlinkImgBoxNode(COMP_BOX *box);
/* Every box and the head back to the pool; *list becomes null. */
void releaseImgBoxList(COMP_BOX **list);
void freeImgBoxPool(void);

/* Both pools back to their initial, empty state (every block released). */
void resetNoisePools(void);
void freeNoisePools(void);

#ifdef __cplusplus
}
#endif

#endif
