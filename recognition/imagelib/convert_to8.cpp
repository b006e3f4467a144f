/*
 * convert_to8.cpp: conversions to 8 bits per pixel.
 *
 *   Grey from colour        Convert24BitColorImageTo8BitGrayscaleImage
 *   Grey from a palette     Convert8BitColorImageTo8BitGrayscaleImage,
 *                           Convert4BitColorImageTo8BitGrayscaleImage
 *   Widened palette image   Convert4BitColorImageTo8BitPaletteColorImage
 *
 * Each result gets a new pixel buffer (a buffer the destination held is not released), the
 * source's size and resolutions, and its row padding cleaned up.
 */
#include <array>
#include <cstring>

#include "gray_level.h"
#include "record_helpers.h"
#include "vktimgio.h"

namespace {

// The source passes CheckCPictParameter and has the depth; the destination exists.
bool acceptSource(const CPict *src, int16_t depth, const CPict *dst) {
    return CheckCPictParameter(src) == VI_OK && src->depth == depth && dst != nullptr;
}

// New zeroed pixels for dst at depth 8 with src's size; the pointer is stored even when null.
int16_t prepareGray(const CPict *src, CPict *dst, int32_t cje) {
    dst->data = vi::allocatePixels(cje, src->height);
    if (dst->data == nullptr) return VI_ERR_MEMORY;
    vi::copyGeometry(src, dst, 8, cje);
    dst->palette = nullptr;
    dst->palnum = 0;
    return VI_OK;
}

// Byte table of the grey levels of the first entries of src's palette, 0 past its end.
std::array<unsigned char, 256> paletteGrayBytes(const CPict *src) {
    int16_t levels[256];
    makePaletteGrayTable(src, levels);
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(levels[i]);
    return table;
}

// Widens each 4-bit row of src into bytes of dst through map: the first width / 2 source
// bytes give two pixels each, high nibble first; an odd width takes the last pixel from the
// high nibble of the next byte.
void unpackNibbles(const CPict *src, CPict *dst, const unsigned char map[16]) {
    const int32_t pairs = src->width / 2;
    const unsigned char *s = src->data;
    unsigned char *d = dst->data;
    for (int32_t y = 0; y < src->height; ++y, s += src->cje, d += dst->cje) {
        for (int32_t i = 0; i < pairs; ++i) {
            d[2 * i] = map[s[i] >> 4];
            d[2 * i + 1] = map[s[i] & 0x0f];
        }
        if ((src->width & 1) != 0) d[2 * pairs] = map[s[pairs] >> 4];
    }
}

}  // namespace

/*
 * Convert24BitColorImageTo8BitGrayscaleImage
 *   in:  src, a valid 24-bit record
 *   out: dst: 8-bit grey without palette, grayFromRgb of every pixel
 *   Return: 1; -132 bad source or no destination; -111 no memory (dst->data is then null)
 */
int16_t Convert24BitColorImageTo8BitGrayscaleImage(const CPict *src, CPict *dst) {
    if (!acceptSource(src, 24, dst)) return VI_ERR_PARAM;
    int16_t status = prepareGray(src, dst, CalculateCje(src->width, 8));
    if (status != VI_OK) return status;
    const unsigned char *s = src->data;
    unsigned char *d = dst->data;
    for (int32_t y = 0; y < src->height; ++y, s += src->cje, d += dst->cje) {
        const unsigned char *p = s;
        for (int32_t x = 0; x < src->width; ++x, p += 3) d[x] = vi::grayOf(p[0], p[1], p[2]);
    }
    clearRowPadding(dst);
    return VI_OK;
}

/*
 * Convert8BitColorImageTo8BitGrayscaleImage
 *   in:  src, a valid 8-bit record with a palette
 *   out: dst: 8-bit grey without palette, same cje; each byte replaced by the grey level of
 *        its palette entry (0 for an index past the palette)
 *   Return: 1; -132 bad source, no palette or no destination; -111 no memory
 */
int16_t Convert8BitColorImageTo8BitGrayscaleImage(const CPict *src, CPict *dst) {
    if (!acceptSource(src, 8, dst) || !vi::hasPalette(src)) return VI_ERR_PARAM;
    const std::array<unsigned char, 256> table = paletteGrayBytes(src);
    int16_t status = prepareGray(src, dst, src->cje);
    if (status != VI_OK) return status;
    const size_t bytes = vi::pixelBytes(src);
    const unsigned char *from = src->data;
    unsigned char *to = dst->data;  // not read through dst in the loop: a byte store may alias it
    for (size_t i = 0; i < bytes; ++i) to[i] = table[from[i]];
    clearRowPadding(dst);
    return VI_OK;
}

/*
 * Convert4BitColorImageTo8BitGrayscaleImage
 *   in:  src, a valid 4-bit record with a palette
 *   out: dst: 8-bit grey without palette, the grey levels of the palette entries
 *   Return: 1; -132 bad source, no palette or no destination; -111 no memory
 */
int16_t Convert4BitColorImageTo8BitGrayscaleImage(const CPict *src, CPict *dst) {
    if (!acceptSource(src, 4, dst) || !vi::hasPalette(src)) return VI_ERR_PARAM;
    const std::array<unsigned char, 256> table = paletteGrayBytes(src);
    int16_t status = prepareGray(src, dst, CalculateCje(src->width, 8));
    if (status != VI_OK) return status;
    unpackNibbles(src, dst, table.data());
    clearRowPadding(dst);
    return VI_OK;
}

/*
 * Convert4BitColorImageTo8BitPaletteColorImage
 *   in:  src, a valid 4-bit record with a palette
 *   out: dst: 8 bits, each nibble widened to a byte, with a copy of the palette
 *   Return: 1; -132 bad source, no palette or no destination; -111 no memory (when the
 *           palette copy fails the new pixels are released and dst->data is null)
 */
int16_t Convert4BitColorImageTo8BitPaletteColorImage(const CPict *src, CPict *dst) {
    if (!acceptSource(src, 4, dst) || !vi::hasPalette(src)) return VI_ERR_PARAM;
    int16_t status = prepareGray(src, dst, CalculateCje(src->width, 8));
    if (status != VI_OK) return status;
    dst->palette = vi::copyPalette(src->palette, src->palnum);
    if (dst->palette == nullptr) {
        vi::imageFree(dst->data);
        dst->data = nullptr;
        return VI_ERR_MEMORY;
    }
    dst->palnum = src->palnum;
    static constexpr unsigned char kIdentity[16] = {0, 1, 2,  3,  4,  5,  6,  7,
                                                    8, 9, 10, 11, 12, 13, 14, 15};
    unpackNibbles(src, dst, kIdentity);
    clearRowPadding(dst);
    return VI_OK;
}
