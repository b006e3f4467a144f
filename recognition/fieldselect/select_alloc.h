/*
 * select_alloc.h: the allocation wrappers of field selection.
 *
 *   selCalloc, selFree, selCalloc2, selRealloc, selRealloc2, selFreeAlloc
 *
 * Every working record of field selection comes from libvktalloc9 (CALLOC), whose blocks are
 * the C library's, so selFree releases them with the C library's free.
 */
#ifndef WQS_SELECT_ALLOC_H
#define WQS_SELECT_ALLOC_H

#include "wqselect9.h"

namespace wqs {

/* Zero-filled count x size bytes through CALLOC; null when no memory. */
void *selCalloc(unsigned long count, unsigned long size);
/* Releases a block with the C library's free; null is ignored. */
void selFree(void *p);

/* Offered beside them: CALLOC, REALLOC (twice) and FREE with null ignored. */
void *selCalloc2(unsigned long count, unsigned long size);
void *selRealloc(void *p, unsigned long size);
void *selRealloc2(void *p, unsigned long size);
void selFreeAlloc(void *p);

}  // namespace wqs

#endif
