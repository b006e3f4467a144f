/*
 * tone_curves.cpp: 256-entry tone tables applied to pixels or to a palette.
 *
 *   Tables             applyToneTable, vi::applyTonePalette
 *   Gamma              VIGammaCorrection, VIAutoGammaCorrection
 */
#include <array>
#include <cmath>

#include "filters_internal.h"
#include "record_helpers.h"
#include "vktimgio.h"

namespace {

// A table entry as the byte it becomes: truncated toward zero, stored in 8 bits.
unsigned char tableByte(double entry) {
    return static_cast<unsigned char>(static_cast<int>(entry));
}

// The table through the palette for a record with one, through the pixels otherwise.
int16_t applyTone(CPict *pict, const double table[256]) {
    if (vi::hasPalette(pict)) {
        return vi::applyTonePalette(pict->depth, pict->palnum, pict->palette, table);
    }
    return applyToneTable(pict, table);
}

}  // namespace

/*
 * applyToneTable
 *   in/out: pict, an 8-bit or 24-bit record whose pixels change in place
 *   in:     table, 256 entries
 *   Return: 1; the status of CheckCPictParameter; -132 no table; -131 another depth
 * Notes:
 *   1. Each of the first width (8 bits) or 3 x width (24 bits) bytes of every row becomes the
 *      table entry of its value, truncated; a palette is not used.
 */
int16_t applyToneTable(CPict *pict, const double table[256]) {
    const int16_t status = CheckCPictParameter(pict);
    if (status != VI_OK) return status;
    if (table == nullptr) return VI_ERR_PARAM;
    size_t bytes;
    if (pict->depth == 8) {
        bytes = static_cast<size_t>(pict->width);
    } else if (pict->depth == 24) {
        bytes = static_cast<size_t>(pict->width) * 3;
    } else {
        return VI_ERR_UNSUPPORTED;
    }
    std::array<unsigned char, 256> map;
    for (int i = 0; i < 256; ++i) map[i] = tableByte(table[i]);
    unsigned char *row = pict->data;
    for (int32_t y = 0; y < pict->height; ++y, row += pict->cje) {
        for (size_t k = 0; k < bytes; ++k) row[k] = map[row[k]];
    }
    return VI_OK;
}

namespace vi {

int16_t applyTonePalette(int16_t depth, int16_t count, PaletteEntry *palette,
                         const double table[256]) {
    if (count == 0) {
        if (depth == 4) {
            count = 16;
        } else if (depth == 8) {
            count = 256;
        } else {
            return VI_ERR_UNSUPPORTED;
        }
    }
    for (int16_t i = 0; i < count; ++i) {
        PaletteEntry &e = palette[i];
        e.red = tableByte(table[e.red & 0xff]);
        e.green = tableByte(table[e.green & 0xff]);
        e.blue = tableByte(table[e.blue & 0xff]);
    }
    return VI_OK;
}

}  // namespace vi

/*
 * VIGammaCorrection
 *   in/out: pict, changed in place (its palette when it has one, else its pixels)
 *   in:     gamma, 0 < gamma <= 5
 *   Return: 1; the status of CheckCPictParameter; -132 depth 1, or gamma out of range
 *           (NaN included); -131 a record without palette of a depth other than 8 and 24
 * Notes:
 *   1. Entry i of the curve is 255 x (i / 255)^(1 / gamma), truncated; gamma 1 changes nothing.
 */
int16_t VIGammaCorrection(CPict *pict, double gamma) {
    int16_t status = CheckCPictParameter(pict);
    if (status != VI_OK) return status;
    if (pict->depth == 1 || !(gamma > 0 && gamma <= 5)) return VI_ERR_PARAM;
    if (gamma == 1) return VI_OK;
    double table[256];
    for (int i = 0; i < 256; ++i) table[i] = 255 * std::pow(i / 255.0, 1 / gamma);
    return applyTone(pict, table);
}

/*
 * VIAutoGammaCorrection
 *   in/out: pict, changed in place
 *   Return: as VIGammaCorrection
 * Notes:
 *   1. A grey image (8 bits, no palette) gets 255 x sqrt(d), d = i / 255: a gamma of 2 that
 *      lightens (64 becomes 127).
 *   2. Palette and 24-bit images get 255 x (2d - sqrt(d)), the mirror image of that curve below
 *      the diagonal, held at 0 where it would go negative (levels under 64 become 0).
 */
int16_t VIAutoGammaCorrection(CPict *pict) {
    int16_t status = CheckCPictParameter(pict);
    if (status != VI_OK) return status;
    if (pict->depth == 1) return VI_ERR_PARAM;
    const bool grey = pict->depth == 8 && !vi::hasPalette(pict);
    double table[256];
    for (int i = 0; i < 256; ++i) {
        const double d = i / 255.0;
        table[i] = grey ? 255 * std::sqrt(d) : std::fmax(0.0, 255 * (2 * d - std::sqrt(d)));
    }
    return applyTone(pict, table);
}
