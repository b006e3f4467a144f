/*
 * cpict.cpp: the image record and its small operations.
 *
 *   Life cycle        InitCPictInfo, ClearCPictInfo, CreateNewImageToCPictInfo
 *   Geometry          CalculateCje, CheckCPictParameter
 *   Copy and palette  VICopyCPictToCPict, VISearchColorFromPalette
 *   Memory            VIFreeMemory
 *   Row padding       clearRowPadding
 */
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "image_alloc.h"
#include "record_helpers.h"
#include "vktimgio.h"

using vi::pixelBytes;

namespace {

// Palette index used for the row padding of an 8-bit palette image: the first entry with the
// greatest red + green + blue, 255 when no entry has a sum above 0.
unsigned char brightestPaletteIndex(const CPict *p) {
    const int index = vi::brightestEntry(p);
    if (index < 0) return 255;
    const PaletteEntry &e = p->palette[index];
    return e.red + e.green + e.blue > 0 ? static_cast<unsigned char>(index) : 255;
}

}  // namespace

/*
 * InitCPictInfo: every field zero, then compression 1, quality 75, level 6, pages 1, page 1.
 * A null record is ignored. Pixels the record may still point at are not released.
 */
void InitCPictInfo(CPict *pict) {
    if (pict == nullptr) return;
    std::memset(pict, 0, sizeof *pict);
    pict->compression = 1;
    pict->quality = 75;
    pict->level = 6;
    pict->pages = 1;
    pict->page = 1;
}

/*
 * ClearCPictInfo: releases the pixels and the palette, then resets every field but filename
 * (which the caller owns) to the values of InitCPictInfo. A null record is ignored.
 */
void ClearCPictInfo(CPict *pict) {
    if (pict == nullptr) return;
    vi::imageFree(pict->data);
    vi::imageFree(pict->palette);
    char *filename = pict->filename;
    InitCPictInfo(pict);
    pict->filename = filename;
}

/*
 * CreateNewImageToCPictInfo
 *   in/out: pict with width, height and depth set
 *   Return: 1; -132 null record, width or height not above 0, or a depth CalculateCje does
 *           not know; -111 no memory
 * Notes:
 *   1. Sets cje and allocates cje x height zero bytes (white at 1 bit, black at 8 and 24).
 *   2. A buffer the record held before is not released.
 */
int16_t CreateNewImageToCPictInfo(CPict *pict) {
    if (pict == nullptr || pict->width <= 0 || pict->height <= 0) return VI_ERR_PARAM;
    int32_t cje = CalculateCje(pict->width, pict->depth);
    if (cje <= 0) return VI_ERR_PARAM;
    pict->cje = cje;
    pict->data = vi::allocatePixels(cje, pict->height);
    return pict->data == nullptr ? VI_ERR_MEMORY : VI_OK;
}

/*
 * CalculateCje: bytes per row of a width at a depth (1, 4, 8, 24 or 32), rounded up to a
 * multiple of 4; -132 for any other depth, and for a row too long for 32 bits.
 */
int32_t CalculateCje(int32_t width, int16_t depth) {
    int64_t w = width;
    int64_t bytes;
    switch (depth) {
        case 1:
            bytes = (w + 7) / 8;
            break;
        case 4:
            bytes = (w + 1) / 2;
            break;
        case 8:
            bytes = w;
            break;
        case 24:
            bytes = w * 3;
            break;
        case 32:
            bytes = w * 4;
            break;
        default:
            return VI_ERR_PARAM;
    }
    int64_t cje = (bytes + 3) / 4 * 4;
    if (cje > INT32_MAX) return VI_ERR_PARAM;
    return static_cast<int32_t>(cje);
}

/* CheckCPictParameter: 1 when the record, data, cje, width and height are non-zero; else -132. */
int16_t CheckCPictParameter(const CPict *pict) {
    if (pict == nullptr || pict->data == nullptr || pict->cje == 0 || pict->width == 0 ||
        pict->height == 0) {
        return VI_ERR_PARAM;
    }
    return VI_OK;
}

/*
 * VICopyCPictToCPict
 *   in:  src
 *   out: dst, cleared first
 *   Return: 1, or -111 when memory runs out; -132 for a null record
 * Notes:
 *   1. Every field is copied; dst's filename becomes null.
 *   2. The palette is copied for depths other than 1 and 24 when the source has at least one
 *      entry; palnum is copied as it stands either way.
 *   3. On -111 dst keeps the copied fields with data and palette null.
 *   4. Copying a record onto itself changes nothing.
 */
int16_t VICopyCPictToCPict(const CPict *src, CPict *dst) {
    if (src == nullptr || dst == nullptr) return VI_ERR_PARAM;
    if (src == dst) return VI_OK;
    ClearCPictInfo(dst);
    *dst = *src;
    dst->filename = nullptr;
    dst->data = nullptr;
    dst->palette = nullptr;

    size_t bytes = pixelBytes(src);
    if (src->data != nullptr && bytes > 0) {
        dst->data = static_cast<unsigned char *>(vi::imageCalloc(bytes, 1));
        if (dst->data == nullptr) return VI_ERR_MEMORY;
        std::memcpy(dst->data, src->data, bytes);
    }
    if (src->depth != 1 && src->depth != 24 && vi::hasPalette(src)) {
        dst->palette = vi::copyPalette(src->palette, src->palnum);
        if (dst->palette == nullptr) {
            vi::imageFree(dst->data);
            dst->data = nullptr;
            return VI_ERR_MEMORY;
        }
    }
    return VI_OK;
}

/*
 * VISearchColorFromPalette
 *   in:  pict with a palette; red, green, blue (the low byte of each is used)
 *   Return: index of the nearest entry by |dr| + |dg| + |db| (the first of equally near ones);
 *           -132 no palette or palnum 0; -1 palnum negative
 */
int16_t VISearchColorFromPalette(const CPict *pict, int32_t red, int32_t green, int32_t blue) {
    if (pict == nullptr || pict->palette == nullptr || pict->palnum == 0) return VI_ERR_PARAM;
    if (pict->palnum < 0) return -1;
    int r = red & 0xff, g = green & 0xff, b = blue & 0xff;
    int best = 768;
    int16_t index = 0;
    for (int16_t i = 0; i < pict->palnum; ++i) {
        const PaletteEntry &e = pict->palette[i];
        int d = std::abs(r - e.red) + std::abs(g - e.green) + std::abs(b - e.blue);
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return index;
}

/* VIFreeMemory: releases a block the library handed out; null is ignored. */
void VIFreeMemory(void *p) {
    vi::imageFree(p);
}

/*
 * clearRowPadding: gives the bits and bytes after the last pixel of every row one defined
 * value, so whole-row comparisons and byte-wise operations see no stray data.
 *   1 bit:  bits past the width 0, padding bytes 0
 *   4 bits: low nibble of an odd width's last byte 0, padding bytes 0
 *   8 bits: padding 255 without a palette, else the brightest palette index
 *   24 bits: padding 255
 * A record that fails CheckCPictParameter is left alone.
 */
void clearRowPadding(CPict *pict) {
    if (CheckCPictParameter(pict) != VI_OK || pict->width < 0 || pict->cje < 0 ||
        pict->height < 0) {
        return;
    }
    const int32_t w = pict->width;
    const int32_t cje = pict->cje;
    unsigned char *row = pict->data;
    switch (pict->depth) {
        case 1: {
            int32_t used = (w + 7) / 8;
            int bits = w % 8;
            if (bits == 0 && used >= cje) return;
            unsigned char mask = static_cast<unsigned char>(0xff00 >> bits);
            for (int32_t y = 0; y < pict->height; ++y, row += cje) {
                if (bits != 0 && used > 0 && used <= cje) row[used - 1] &= mask;
                if (used < cje) std::memset(row + used, 0, static_cast<size_t>(cje - used));
            }
            break;
        }
        case 4: {
            int32_t used = (w + 1) / 2;
            for (int32_t y = 0; y < pict->height; ++y, row += cje) {
                if ((w & 1) != 0 && used > 0 && used <= cje) row[used - 1] &= 0xf0;
                if (used < cje) std::memset(row + used, 0, static_cast<size_t>(cje - used));
            }
            break;
        }
        case 8: {
            if (cje <= w) return;
            unsigned char fill =
                (pict->palette != nullptr && pict->palnum > 0) ? brightestPaletteIndex(pict) : 255;
            for (int32_t y = 0; y < pict->height; ++y, row += cje) {
                std::memset(row + w, fill, static_cast<size_t>(cje - w));
            }
            break;
        }
        case 24: {
            int64_t used = static_cast<int64_t>(w) * 3;
            if (cje <= used) return;
            for (int32_t y = 0; y < pict->height; ++y, row += cje) {
                std::memset(row + used, 255, static_cast<size_t>(cje - used));
            }
            break;
        }
        default:
            break;
    }
}
