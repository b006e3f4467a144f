/*
 * palette_quantise.cpp: 24-bit colour images reduced to at most 256 colours by median cut.
 *
 *   To a palette image     Convert24BitColorImageTo8BitColorImage
 *   The palette only       Create8BitColorPaletteFrom24BitColorImage
 */
#include <cstdlib>
#include <memory>

#include "median_cut.h"
#include "record_helpers.h"
#include "vktimgio.h"

namespace {

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

template <class T>
using Scratch = std::unique_ptr<T[], FreeDeleter>;

int16_t checkColorSource(const CPict *src) {
    const int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    return src->depth == 24 ? VI_OK : VI_ERR_PARAM;
}

// The colour histogram of every pixel of a 24-bit image (system allocator, zero-filled).
Scratch<uint32_t> countColors(const CPict *src) {
    Scratch<uint32_t> histogram(
        static_cast<uint32_t *>(std::calloc(vi::kColorCells, sizeof(uint32_t))));
    if (histogram == nullptr) return histogram;
    for (int32_t y = 0; y < src->height; ++y) {
        const unsigned char *px = vi::rowAt(src, y);
        for (int32_t x = 0; x < src->width; ++x, px += 3) {
            ++histogram[vi::colorCell(px[0], px[1], px[2])];
        }
    }
    return histogram;
}

}  // namespace

/*
 * Convert24BitColorImageTo8BitColorImage
 *   in:  src, a valid 24-bit record (unchanged)
 *   out: dst: width, height, cje of an 8-bit image, depth 8, the three resolutions, a palette of
 *        at most 256 colours and its count, and new pixels (its row padding cleaned up)
 *   Return: 1; the status of CheckCPictParameter; -132 another depth, no dst or dst is src;
 *           -111 no memory
 * Notes:
 *   1. The colours are counted in 64 x 64 x 64 cells (the top six bits of each channel), cut
 *      by median cut into boxes, and each pixel takes the index of its cell's box. Palette
 *      values are multiples of 4 from 0 to 252.
 *   2. A pixel buffer or palette dst held is not released; its other fields stay.
 *   3. After -111 dst holds no palette from this run and its pixel pointer may be null.
 */
int16_t Convert24BitColorImageTo8BitColorImage(const CPict *src, CPict *dst) {
    const int16_t status = checkColorSource(src);
    if (status != VI_OK) return status;
    if (dst == nullptr || dst == src) return VI_ERR_PARAM;
    Scratch<uint32_t> histogram = countColors(src);
    Scratch<unsigned char> cellMap(static_cast<unsigned char *>(std::malloc(vi::kColorCells)));
    if (histogram == nullptr || cellMap == nullptr) return VI_ERR_MEMORY;
    PaletteEntry *palette = nullptr;
    int16_t count = 0;
    if (vi::medianCut(histogram.get(), src->width * src->height, &palette, &count, cellMap.get()) !=
        VI_OK) {
        return VI_ERR_MEMORY;
    }
    const int32_t cje = CalculateCje(src->width, 8);
    dst->data = vi::allocatePixels(cje, src->height);
    if (dst->data == nullptr) {
        vi::imageFree(palette);
        return VI_ERR_MEMORY;
    }
    vi::copyGeometry(src, dst, 8, cje);
    for (int32_t y = 0; y < src->height; ++y) {
        const unsigned char *px = vi::rowAt(src, y);
        unsigned char *out = vi::rowAt(dst, y);
        for (int32_t x = 0; x < src->width; ++x, px += 3) {
            out[x] = cellMap[vi::colorCell(px[0], px[1], px[2])];
        }
    }
    dst->palette = palette;
    dst->palnum = count;
    clearRowPadding(dst);
    return VI_OK;
}

/*
 * Create8BitColorPaletteFrom24BitColorImage
 *   in:  src, a valid 24-bit record (unchanged)
 *   out: palette, the median-cut palette (from the image allocator: release it with
 *        VIFreeMemory); count, its entries
 *   Return: 1; the status of CheckCPictParameter; -132 another depth or a null output;
 *           -111 no memory (nothing handed out)
 */
int16_t Create8BitColorPaletteFrom24BitColorImage(const CPict *src, PaletteEntry **palette,
                                                  int16_t *count) {
    const int16_t status = checkColorSource(src);
    if (status != VI_OK) return status;
    if (palette == nullptr || count == nullptr) return VI_ERR_PARAM;
    Scratch<uint32_t> histogram = countColors(src);
    if (histogram == nullptr) return VI_ERR_MEMORY;
    return vi::medianCut(histogram.get(), src->width * src->height, palette, count, nullptr);
}
