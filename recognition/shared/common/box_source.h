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

#include "box_records.h"
#include "vkt_image_record.h"
#include "vktalloc9.h"

/*
 * The library's own functions behind the four box operations, declared here so that the shared
 * layer includes no header of a library above it. Each library includes this header beside its
 * own declarations in the source that defines its box pool (engine: base/pools.cpp, image
 * library: noise_pools.cpp), so a declaration here that drifts from the library's fails to
 * compile there.
 */
#if defined(ENGINE_COMMON_IN_ENGINE)
extern "C" {
/* enomen_pools.h */
__attribute__((visibility("default"))) COMP_BOX *allocBoxNode(void);
__attribute__((visibility("default"))) void freeBoxNode(COMP_BOX *node);
/* enomen_boxes.h */
COMP_BOX *appendBoxNode(COMP_BOX **list);
int labelComponentBoxes(COMP_BOX **list, CPict *image, const int32_t *rect, int16_t scale,
                        int32_t minSize, int32_t maxCount, int32_t keep);
}
#elif defined(ENGINE_COMMON_IN_IMAGELIB)
extern "C" {
/* noise_labelling.h */
COMP_BOX *allocImgBoxNode(void);
void releaseImgBoxNode(COMP_BOX *box);
COMP_BOX *appendImgBoxNode(COMP_BOX **list);
int labelRunComponents(COMP_BOX **list, CPict *image, const VIRect *rect, int32_t minSize,
                       int32_t maxCount, int32_t keep);
}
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
