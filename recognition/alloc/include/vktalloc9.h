/*
 * vktalloc9.h: the allocation wrappers of the recognition stack.
 *
 * Every recognition and image library obtains and releases heap memory through these eight
 * functions, so a block from any of them can be released by any library through FREE or IFREE.
 * The "I" family serves image buffers (pixels and palettes); the plain family everything else.
 *
 *   MALLOC, CALLOC, REALLOC, FREE         general blocks
 *   IMALLOC, ICALLOC, IREALLOC, IFREE     image buffers
 */
#ifndef VKTALLOC9_H
#define VKTALLOC9_H

#include <stddef.h>

#define VKTALLOC9_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Uninitialised block of size bytes; null when no memory. */
VKTALLOC9_API void *MALLOC(unsigned long size);
/* Zero-filled block of count x size bytes; null when no memory or the product overflows. */
VKTALLOC9_API void *CALLOC(unsigned long count, unsigned long size);
/* Resizes p (null acts as MALLOC); null when no memory, the old block then stays valid. */
VKTALLOC9_API void *REALLOC(void *p, unsigned long size);
/* Releases p; null is ignored; the size is not used. */
VKTALLOC9_API void FREE(void *p, unsigned long size);

VKTALLOC9_API void *IMALLOC(unsigned long size);
VKTALLOC9_API void *ICALLOC(unsigned long count, unsigned long size);
VKTALLOC9_API void *IREALLOC(void *p, unsigned long size);
VKTALLOC9_API void IFREE(void *p, unsigned long size);

#ifdef __cplusplus
}
#endif

#endif
