/*
 * Prepares the images that enhancement stages read and write. Every allocation here ends in one
 * routine that copies the geometry from a model record, then asks for zeroed pixels; copying adds
 * the source bytes, and work images pass a model without pixels.
 */
#include "stage_images.h"

#include <cstring>

#include "photofix.h"
#include "vktalloc9.h"

namespace cap {

int16_t checkStageSource(const CPict *src, const CPict *dst) {
    const int16_t status = CheckCPictParameter(src);
    if (status != PF_OK) return status;
    if (!dst || (src->depth != 8 && src->depth != 24)) return PF_BAD_PARAMETER;
    return PF_OK;
}

int16_t allocateStageImage(const CPict *src, CPict *dst) {
    // The old pointer is dropped, not released, so dst must own no pixels on entry.
    dst->data = nullptr;
    dst->palette = nullptr;
    dst->palnum = 0;
    dst->width = src->width;
    dst->cje = src->cje;
    dst->height = src->height;
    dst->depth = src->depth;
    dst->xres = src->xres;
    dst->yres = src->yres;
    dst->res = src->res;
    dst->data = static_cast<unsigned char *>(
        CALLOC(static_cast<unsigned long>(src->cje), static_cast<unsigned long>(src->height)));
    return dst->data ? PF_OK : PF_NO_MEMORY;
}

int16_t copyStageImage(const CPict *src, CPict *dst) {
    const int16_t status = allocateStageImage(src, dst);
    if (status != PF_OK) return status;
    // One block copy suffices because dst took over the source's cje, row padding included.
    std::memcpy(dst->data, src->data, static_cast<size_t>(src->cje) * src->height);
    return PF_OK;
}

int16_t WorkImage::allocate(int32_t width, int32_t height, int16_t depth) {
    CPict shape = pict;
    shape.width = width;
    shape.height = height;
    shape.depth = depth;
    shape.cje = CalculateCje(width, depth);
    return allocateStageImage(&shape, &pict);
}

}  // namespace cap
