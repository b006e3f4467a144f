/*
 * image_alloc.h: the image library's private forwarding wrappers of the image-buffer
 * allocators. Pixel buffers, palettes and file names that leave the library come from here.
 */
#ifndef VKTIMGIO_IMAGE_ALLOC_H
#define VKTIMGIO_IMAGE_ALLOC_H

#include <stddef.h>

#include "vktalloc9.h"

namespace vi {

inline void *imageCalloc(size_t count, size_t size) {
    return ICALLOC(count, size);
}
// Not zero-filled: for buffers whose every byte is written.
inline void *imageMalloc(size_t size) {
    return IMALLOC(size);
}
inline void imageFree(void *p) {
    IFREE(p, 0);
}

}  // namespace vi

#endif
