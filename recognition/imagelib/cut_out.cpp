/*
 * cut_out.cpp: the cut-out of a rectangle, the library's most used operation.
 *
 *   Rectangles     vi::orderAndClampRect
 *   Cut-out        MakeSubPictImageFromPict
 */
#include <cstring>
#include <utility>

#include "geometry_internal.h"
#include "packed_rows.h"
#include "record_helpers.h"
#include "vktimgio.h"

namespace vi {

void orderAndClampRect(VIRect *rect, int32_t width, int32_t height) {
    if (rect->left > rect->right) std::swap(rect->left, rect->right);
    if (rect->top > rect->bottom) std::swap(rect->top, rect->bottom);
    if (rect->left < 0) rect->left = 0;
    if (rect->right >= width) rect->right = width - 1;
    if (rect->top < 0) rect->top = 0;
    if (rect->bottom >= height) rect->bottom = height - 1;
}

}  // namespace vi

/*
 * MakeSubPictImageFromPict
 *   in:     src, a valid record (unchanged)
 *   in/out: rect, left, top, right, bottom, inclusive; ordered and clamped to src in place
 *   out:    dst: its old pixels and palette released, then the rectangle's pixels at src's
 *           depth, src's resolutions and palette, pages and page 1
 *   Return: 1; the status of CheckCPictParameter (rect untouched); -132 no rect or dst, dst
 *           is src, a depth CalculateCje does not know, or a rectangle wholly outside the
 *           image (dst untouched); -111 no memory (dst without pixels)
 * Notes:
 *   1. 1 and 4 bits move as bit strings (whole bytes when the left edge falls on a byte);
 *      8 and 24 bits are block copies. A depth of 32 gives a zero buffer of its size.
 *   2. The row padding is cleaned up (clearRowPadding).
 *   3. filename, format and the file options keep dst's values.
 */
int16_t MakeSubPictImageFromPict(const CPict *src, VIRect *rect, CPict *dst) {
    const int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (rect == nullptr || dst == nullptr || dst == src) return VI_ERR_PARAM;
    vi::orderAndClampRect(rect, src->width, src->height);
    if (vi::isEmptyRect(*rect)) return VI_ERR_PARAM;
    const int32_t width = rect->right - rect->left + 1;
    const int32_t height = rect->bottom - rect->top + 1;
    const int32_t cje = CalculateCje(width, src->depth);
    if (cje <= 0) return VI_ERR_PARAM;

    vi::releasePixels(dst);
    vi::setFrame(dst, width, height, src->depth, cje, src);
    dst->data = vi::allocatePixels(cje, height);
    if (dst->data == nullptr) return VI_ERR_MEMORY;

    const int bits = vi::packedBits(src->depth);
    for (int32_t y = 0; y < height; ++y) {
        const unsigned char *from = vi::rowAt(src, rect->top + y);
        unsigned char *to = vi::rowAt(dst, y);
        if (bits != 0) {
            vi::copyBits(to, 0, from, src->cje, static_cast<int64_t>(rect->left) * bits,
                         static_cast<int64_t>(width) * bits);
        } else if (src->depth == 8) {
            std::memcpy(to, from + rect->left, static_cast<size_t>(width));
        } else if (src->depth == 24) {
            std::memcpy(to, from + 3 * static_cast<size_t>(rect->left),
                        3 * static_cast<size_t>(width));
        }
    }

    dst->pages = 1;
    dst->page = 1;
    if (vi::hasPalette(src)) {
        dst->palette = vi::copyPalette(src->palette, src->palnum);
        if (dst->palette == nullptr) {
            vi::releasePixels(dst);
            return VI_ERR_MEMORY;
        }
        dst->palnum = src->palnum;
    }
    clearRowPadding(dst);
    return VI_OK;
}
