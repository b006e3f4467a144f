/*
 * provisional.cpp: operations of the library that are not built yet.
 *
 * Every function here has its final name and arguments, so its callers are final; the bodies
 * are placeholders that answer -131 (unsupported) and change nothing, except orderAndClampRect,
 * which already does its whole job. Each moves to its own source when it is built.
 *
 *   Palette reduction           Convert24BitColorImageTo8BitColorImage
 *   Block-adaptive binarisation vi::binarizeByBlocks
 *   Fixed-division binarisation VIDevideFixedGrayImage2
 *   Two-pass card binarisation  CLMakeBinDataFromGrayscaleData2
 *   Cut-out and paste           vi::orderAndClampRect, MakeSubPictImageFromPict, CreateBlendImage
 */
#include "provisional.h"

#include <utility>

#include "vktimgio.h"

int16_t Convert24BitColorImageTo8BitColorImage(const CPict *, CPict *) {
    return VI_ERR_UNSUPPORTED;
}

int16_t VIDevideFixedGrayImage2(const CPict *, CPict *, int16_t) {
    return VI_ERR_UNSUPPORTED;
}

int16_t CLMakeBinDataFromGrayscaleData2(const CPict *, CPict *, int16_t) {
    return VI_ERR_UNSUPPORTED;
}

int16_t MakeSubPictImageFromPict(const CPict *, VIRect *, CPict *) {
    return VI_ERR_UNSUPPORTED;
}

int16_t CreateBlendImage(CPict *, const VIRect *, const CPict *, int32_t, int32_t) {
    return VI_ERR_UNSUPPORTED;
}

namespace vi {

int16_t binarizeByBlocks(const CPict *, CPict *, int16_t, int16_t) {
    return VI_ERR_UNSUPPORTED;
}

void orderAndClampRect(VIRect *rect, int32_t width, int32_t height) {
    if (rect->left > rect->right) std::swap(rect->left, rect->right);
    if (rect->top > rect->bottom) std::swap(rect->top, rect->bottom);
    if (rect->left < 0) rect->left = 0;
    if (rect->right >= width) rect->right = width - 1;
    if (rect->top < 0) rect->top = 0;
    if (rect->bottom >= height) rect->bottom = height - 1;
}

}  // namespace vi
