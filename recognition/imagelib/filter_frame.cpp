/*
 * filter_frame.cpp: the common start of the neighbourhood filters.
 *
 *   vi::startFilter
 */
#include "filter_frame.h"

#include <cstring>

namespace vi {

// Validates the source, sets up the target's geometry and buffer, then fills in the pixels a
// window of half side h cannot be centred on. The kind stored here selects the stride and palette
// expansion in forEachInteriorRow, which must run afterwards to visit the bytes left out.
int16_t startFilter(const CPict *src, CPict *dst, FilterSource *kind, int32_t h) {
    int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    // Widened to 64 bits so the products cannot overflow; 10 pixels at 24 bits need 240 bits, so
    // cje must be at least 30.
    if (dst == nullptr || dst == src || src->depth < 8 || src->width < 0 || src->height < 0 ||
        static_cast<int64_t>(src->cje) * 8 < static_cast<int64_t>(src->width) * src->depth) {
        return VI_ERR_PARAM;
    }
    const bool palette = src->depth == 8 && hasPalette(src);
    *kind = src->depth == 8    ? (palette ? FilterSource::Palette : FilterSource::Gray)
            : src->depth == 24 ? FilterSource::Rgb
                               : FilterSource::Other;
    const int16_t depth = palette ? 24 : src->depth;
    const int32_t cje = palette ? CalculateCje(src->width, 24) : src->cje;
    // A zero width lets a cje of 0 pass the size test; it stops here, before dst changes.
    if (cje <= 0) return VI_ERR_PARAM;
    copyGeometry(src, dst, depth, cje);
    dst->palnum = 0;
    dst->palette = nullptr;
    unsigned char *pixels = allocatePixels(cje, src->height);
    if (pixels == nullptr) return VI_ERR_MEMORY;
    dst->data = pixels;

    const int64_t side = 2 * static_cast<int64_t>(h) + 1;
    const bool whole = *kind == FilterSource::Other || src->width < side || src->height < side;
    const int32_t w = src->width;
    const PaletteColors colors = palette ? paletteColors(src) : PaletteColors{};
    for (int32_t y = 0; y < src->height; ++y) {
        const unsigned char *s = src->data + static_cast<size_t>(y) * src->cje;
        unsigned char *d = pixels + static_cast<size_t>(y) * cje;
        // With h = 2 and height 10, rows 0, 1, 8 and 9 are copied whole.
        const bool full = whole || y < h || y >= src->height - h;
        if (palette) {
            if (full) {
                expandPaletteRow(s, w, colors, d);
            } else {
                expandPaletteRow(s, h, colors, d);
                expandPaletteRow(s + (w - h), h, colors, d + 3 * (w - h));
            }
        } else if (full) {
            std::memcpy(d, s, static_cast<size_t>(cje));
        } else {
            const int32_t stride = channelStride(*kind);
            std::memcpy(d, s, static_cast<size_t>(h) * stride);
            // For w = 10, h = 2, stride 3 and cje 32, right is 24: the last copy takes 6 pixel
            // bytes and 2 of padding.
            const int32_t right = (w - h) * stride;
            std::memcpy(d + right, s + right, static_cast<size_t>(cje - right));
        }
    }
    return VI_OK;
}

}  // namespace vi
