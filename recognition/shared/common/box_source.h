/*
 * box_source.h: what the shared sources take from the library they are compiled into, the one
 * place where the engine's build and the image library's build differ.
 *
 *   engine_common::takeBox        a zeroed COMP_BOX from the library's box pool
 *   engine_common::releaseBox     an unlinked box back to it, with its side block and members
 *   engine_common::appendBox      a new box at the end of a list (kind -1, group 0)
 *   engine_common::labelBoxes     the library's component labeller at scale 1
 *   engine_common::scratchCalloc, engine_common::scratchFree
 *                                 working buffers (CALLOC in the engine, ICALLOC in the image
 *                                 library)
 */
#ifndef ENGINE_COMMON_BOX_SOURCE_H
#define ENGINE_COMMON_BOX_SOURCE_H

#include <stddef.h>
#include <stdint.h>

#include "enomen_records.h"
#include "vktalloc9.h"

#if defined(ENGINE_COMMON_IN_ENGINE)
#include "enomen_boxes.h"
#include "enomen_pools.h"
#elif defined(ENGINE_COMMON_IN_IMAGELIB)
#include "noise_labelling.h"
#else
#error "compile the shared engine sources for the engine or for the image library"
#endif

namespace engine_common {

#if defined(ENGINE_COMMON_IN_ENGINE)

inline COMP_BOX *takeBox() {
    return allocBoxNode();
}
inline void releaseBox(COMP_BOX *box) {
    freeBoxNode(box);
}
inline COMP_BOX *appendBox(COMP_BOX **list) {
    return appendBoxNode(list);
}
inline int labelBoxes(COMP_BOX **list, CPict *image, const int32_t *rect, int32_t minSize,
                      int32_t maxCount, int32_t keep) {
    return labelComponentBoxes(list, image, rect, 1, minSize, maxCount, keep);
}
inline void *scratchCalloc(size_t count, size_t size) {
    return CALLOC(count, size);
}
inline void scratchFree(void *p) {
    FREE(p, 0);
}

#else

inline COMP_BOX *takeBox() {
    return allocImgBoxNode();
}
inline void releaseBox(COMP_BOX *box) {
    releaseImgBoxNode(box);
}
inline COMP_BOX *appendBox(COMP_BOX **list) {
    return appendImgBoxNode(list);
}
inline int labelBoxes(COMP_BOX **list, CPict *image, const int32_t *rect, int32_t minSize,
                      int32_t maxCount, int32_t keep) {
    const VIRect r = {rect[0], rect[1], rect[2], rect[3]};
    return labelRunComponents(list, image, &r, minSize, maxCount, keep);
}
inline void *scratchCalloc(size_t count, size_t size) {
    return ICALLOC(count, size);
}
inline void scratchFree(void *p) {
    IFREE(p, 0);
}

#endif

}  // namespace engine_common

#endif
