/*
 * color_info.cpp: the colour of one pixel.
 *
 *   VIGetColorInfo
 */
#include "vktimgio.h"

namespace {

// Writes palette entry `index` to color: 1, or 0 (nothing written) past the palette.
int16_t paletteColor(const CPict *pict, int index, PaletteEntry *color) {
    if (index >= pict->palnum) return 0;
    *color = pict->palette[index];
    return VI_OK;
}

void setGray(PaletteEntry *color, int level) {
    color->red = color->green = color->blue = static_cast<int16_t>(level);
}

}  // namespace

/*
 * VIGetColorInfo
 *   in:  pict, a valid record; point, a pixel inside the image
 *   out: color, the pixel's red, green and blue
 *   Return: 1; 0 for a palette index past the palette (color unwritten); -132 invalid record,
 *           null point or colour, or a point outside the image
 * Notes:
 *   1. 1 bit: black (0, 0, 0) or white (255, 255, 255). 4 bits without a palette: the nibble
 *      x 16 as grey. 8 bits without a palette: the byte as grey. 24 bits: the three bytes.
 *   2. A depth other than 1, 4, 8 and 24 writes nothing and gives 1.
 */
int16_t VIGetColorInfo(const CPict *pict, const VIPoint *point, PaletteEntry *color) {
    if (CheckCPictParameter(pict) != VI_OK || point == nullptr || color == nullptr) {
        return VI_ERR_PARAM;
    }
    const int32_t x = point->x;
    const int32_t y = point->y;
    if (x < 0 || y < 0 || x >= pict->width || y >= pict->height) return VI_ERR_PARAM;
    const unsigned char *row = pict->data + static_cast<size_t>(y) * pict->cje;
    const bool palette = pict->palette != nullptr && pict->palnum > 0;
    switch (pict->depth) {
        case 1:
            setGray(color, (row[x / 8] & (0x80 >> (x % 8))) != 0 ? 0 : 255);
            return VI_OK;
        case 4: {
            const int nibble = (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0f;
            if (palette) return paletteColor(pict, nibble, color);
            setGray(color, nibble * 16);
            return VI_OK;
        }
        case 8:
            if (palette) return paletteColor(pict, row[x], color);
            setGray(color, row[x]);
            return VI_OK;
        case 24:
            color->red = row[3 * x];
            color->green = row[3 * x + 1];
            color->blue = row[3 * x + 2];
            return VI_OK;
        default:
            return VI_OK;
    }
}
