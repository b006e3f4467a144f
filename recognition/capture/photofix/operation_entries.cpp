// Short forms of the enhancement, the restoration and the allocation functions.
#include "operation_entries.h"

#include "blur_restoration.h"
#include "photofix.h"
#include "vktalloc9.h"

namespace cap {

int16_t enhanceInMode1(const CPict *src, CPict *dst, CancelCallback callback) {
    return CameraImageEnhancementWithCB(src, dst, callback, 1);
}

int16_t restoreBlurStandard(const CPict *src, CPict *dst) {
    return restoreBlur(src, dst, 3.0, 0.3);
}

void *reallocateBlock(void *block, size_t size) {
    return REALLOC(block, size);
}

void releaseBlock(void *block, size_t size) {
    FREE(block, size);
}

}  // namespace cap
