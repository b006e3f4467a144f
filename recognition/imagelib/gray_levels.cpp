/*
 * gray_levels.cpp: grey levels of colours and palettes.
 *
 *   One colour        grayFromRgb
 *   Palettes          makePaletteGrayTable, isGrayPalette
 *   Histograms        findOccupiedGrayRange
 */
#include "gray_level.h"
#include "vktimgio.h"

/*
 * grayFromRgb
 *   in:  red, green, blue; the low byte of each is used
 *   Return: the grey level 0..255 (red 76, green 149, blue 29, white 255)
 */
unsigned char grayFromRgb(int32_t red, int32_t green, int32_t blue) {
    return vi::grayOf(static_cast<unsigned char>(red), static_cast<unsigned char>(green),
                      static_cast<unsigned char>(blue));
}

/*
 * makePaletteGrayTable
 *   in:  pict, with or without a palette
 *   out: table, 256 levels: entry i the grey level of palette entry i, 0 past the palette
 */
void makePaletteGrayTable(const CPict *pict, int16_t table[256]) {
    if (table == nullptr) return;
    int count = 0;
    if (pict != nullptr && pict->palette != nullptr && pict->palnum > 0) {
        count = pict->palnum < 256 ? pict->palnum : 256;
    }
    for (int i = 0; i < 256; ++i) {
        table[i] = 0;
        if (i < count) {
            const PaletteEntry &e = pict->palette[i];
            table[i] = grayFromRgb(e.red, e.green, e.blue);
        }
    }
}

/*
 * isGrayPalette
 *   Return: 1 when every palette entry has equal red, green and blue; 0 when one differs;
 *           -1 when the record has no palette (palnum 0 or no palette pointer)
 */
int16_t isGrayPalette(const CPict *pict) {
    if (pict == nullptr || pict->palette == nullptr || pict->palnum <= 0) return -1;
    for (int i = 0; i < pict->palnum; ++i) {
        const PaletteEntry &e = pict->palette[i];
        if (e.red != e.green || e.green != e.blue) return 0;
    }
    return 1;
}

/*
 * findOccupiedGrayRange
 *   out: range; start = the first level whose share exceeds 0.001 (0 when none),
 *        width = the last such level (255 when none) - start
 *   in:  histogram, 256 shares
 */
void findOccupiedGrayRange(VIGrayRange *range, const double histogram[256]) {
    if (range == nullptr || histogram == nullptr) return;
    int first = -1;
    int last = -1;
    for (int i = 0; i < 256; ++i) {
        if (histogram[i] > 0.001) {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) first = 0;
    if (last < 0) last = 255;
    range->start = static_cast<int16_t>(first);
    range->width = static_cast<int16_t>(last - first);
}
