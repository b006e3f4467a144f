/*
 * cpict_attributes.cpp: record attributes without pixels.
 *
 *   copyCPictAttributes, freeCPictPalette, calculateEvenRowBytes
 */
#include <cstdint>

#include "record_helpers.h"
#include "vktimgio.h"

/*
 * copyCPictAttributes
 *   in:  src
 *   out: dst, initialised, then given src's size, depth, resolutions, format, file options,
 *        page fields and palnum, and a copy of src's palette; filename and data stay null
 *   Return: 1; -132 null record; -111 when the palette copy cannot be allocated
 */
int16_t copyCPictAttributes(const CPict *src, CPict *dst) {
    if (src == nullptr || dst == nullptr) return VI_ERR_PARAM;
    InitCPictInfo(dst);
    vi::copyGeometry(src, dst, src->depth, src->cje);
    dst->format = src->format;
    dst->compression = src->compression;
    dst->faxopts = src->faxopts;
    dst->quality = src->quality;
    dst->progressive = src->progressive;
    dst->interlace = src->interlace;
    dst->level = src->level;
    dst->pages = src->pages;
    dst->page = src->page;
    dst->palnum = src->palnum;
    if (vi::hasPalette(src)) {
        dst->palette = vi::copyPalette(src->palette, src->palnum);
        if (dst->palette == nullptr) return VI_ERR_MEMORY;
    }
    return VI_OK;
}

/* freeCPictPalette: releases the palette, sets the pointer to null and palnum to 0. */
void freeCPictPalette(CPict *pict) {
    if (pict == nullptr) return;
    vi::imageFree(pict->palette);
    pict->palette = nullptr;
    pict->palnum = 0;
}

/*
 * calculateEvenRowBytes: bytes of a row padded to 16 bits: depth 1 (width + 7) / 8, 8 width,
 * 24 3 x width, each rounded up to even; 32 4 x width; any other depth, or a row too long
 * for 32 bits, 0.
 */
int32_t calculateEvenRowBytes(int32_t width, int16_t depth) {
    const int64_t w = width;
    int64_t bytes;
    switch (depth) {
        case 1:
            bytes = ((w + 7) / 8 + 1) / 2 * 2;
            break;
        case 8:
            bytes = (w + 1) / 2 * 2;
            break;
        case 24:
            bytes = (w * 3 + 1) / 2 * 2;
            break;
        case 32:
            bytes = w * 4;
            break;
        default:
            return 0;
    }
    return bytes > INT32_MAX ? 0 : static_cast<int32_t>(bytes);
}
