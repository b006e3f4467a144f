/*
 * dib_records.cpp: image records to and from device-independent bitmaps in memory.
 *
 *   Header           ConvertCPictToDIBHeader, VIClearDIBHeader
 *   Record to DIB    ConvertCPictToDIB
 *   DIB to record    ConvertDIBToCPict
 *
 * A DIB's rows are bottom-up and its 24-bit pixels blue, green, red; 1-, 4- and 8-bit pixels
 * are laid out as in the record. A DIB's 1-bit colour table is white then black, so that a set
 * bit stays black.
 */
#include <algorithm>
#include <cstring>

#include "bitmap_layout.h"
#include "record_helpers.h"

namespace {

constexpr int32_t kInfoBytes = sizeof(VIDIBHeader);

// Colours used of a record: 2 for 1 bit, 0 for 24 bits, the palette count for 4 and 8 bits
// (16 or 256 without a palette); -1 for another depth.
int32_t colorsUsedOf(const CPict *pict) {
    switch (pict->depth) {
        case 1:
            return 2;
        case 4:
            return pict->palnum > 0 ? pict->palnum : 16;
        case 8:
            return pict->palnum > 0 ? pict->palnum : 256;
        case 24:
            return 0;
        default:
            return -1;
    }
}

// The colour table: the palette's first entries, or the grey ramp of the depth.
void fillColorTable(const CPict *pict, VIRgbQuad *table, int32_t count) {
    const int32_t copied = vi::hasPalette(pict) ? std::min<int32_t>(count, pict->palnum) : 0;
    for (int32_t i = 0; i < copied; ++i) {
        const PaletteEntry &e = pict->palette[i];
        table[i] = {static_cast<uint8_t>(e.blue), static_cast<uint8_t>(e.green),
                    static_cast<uint8_t>(e.red), 0};
    }
    if (copied > 0) return;
    for (int32_t i = 0; i < count; ++i) {
        int32_t level = i;
        if (pict->depth == 1) level = i == 0 ? 255 : 0;
        if (pict->depth == 4) level = std::min(i * 16, 255);
        const auto g = static_cast<uint8_t>(std::min(level, 255));
        table[i] = {g, g, g, 0};
    }
}

// Exchanges rows i and height - 1 - i; false when the working row cannot be allocated.
bool flipRows(CPict *pict) {
    const auto cje = static_cast<size_t>(pict->cje);
    auto *line = static_cast<unsigned char *>(vi::imageCalloc(cje, 1));
    if (line == nullptr) return false;
    for (int32_t i = 0; i < pict->height / 2; ++i) {
        unsigned char *a = vi::rowAt(pict, i);
        unsigned char *b = vi::rowAt(pict, pict->height - 1 - i);
        std::memcpy(line, a, cje);
        std::memcpy(a, b, cje);
        std::memcpy(b, line, cje);
    }
    vi::imageFree(line);
    return true;
}

// The checks a DIB header from memory must pass before anything is allocated.
bool isUsableDib(const VIDIBHeader *h) {
    if (h == nullptr || h->compression != 0 || h->width <= 0 || h->height <= 0) return false;
    if (h->bitCount != 1 && h->bitCount != 4 && h->bitCount != 8 && h->bitCount != 24) {
        return false;
    }
    if (h->bitCount <= 8 && h->clrUsed > (1u << h->bitCount)) return false;
    return vi::bitmapRowBytes(h->width, h->bitCount) > 0;
}

}  // namespace

/*
 * ConvertCPictToDIBHeader
 *   in:     pict, a record of depth 1, 4, 8 or 24 (pixels not needed)
 *   in/out: header, released first when it holds one; receives the new header block
 *   out:    size, the block's bytes
 *   Return: 1; -132 null arguments, a width or height below 1 or another depth (the header
 *           pointer then null); -111 no memory (the header pointer null)
 * Notes:
 *   1. The block holds the colour table of colours used entries (none for 24 bits, whose block
 *      still carries four zero bytes); a palette larger than that adds unused room, so the
 *      block is 40 + 4 x palnum bytes when palnum is not 0.
 */
int16_t ConvertCPictToDIBHeader(const CPict *pict, VIDIBHeader **header, int32_t *size) {
    if (header == nullptr || size == nullptr) return VI_ERR_PARAM;
    VIClearDIBHeader(*header);
    *header = nullptr;
    if (pict == nullptr || pict->width <= 0 || pict->height <= 0) return VI_ERR_PARAM;
    const int32_t used = colorsUsedOf(pict);
    const int32_t cje = vi::bitmapRowBytes(pict->width, pict->depth);
    if (used < 0 || cje < 0) return VI_ERR_PARAM;
    const int32_t entries = std::max({used, pict->palnum > 0 ? pict->palnum : 0, 1});
    const int32_t bytes = kInfoBytes + 4 * entries;
    auto *h = static_cast<VIDIBHeader *>(vi::imageCalloc(static_cast<size_t>(bytes), 1));
    if (h == nullptr) return VI_ERR_MEMORY;
    h->size = kInfoBytes;
    h->width = pict->width;
    h->height = pict->height;
    h->planes = 1;
    h->bitCount = static_cast<uint16_t>(pict->depth);
    h->compression = 0;
    h->sizeImage = static_cast<uint32_t>(static_cast<int64_t>(pict->height) * cje);
    h->xPelsPerMeter = vi::pelsPerMeterFromDpi(pict->xres);
    h->yPelsPerMeter =
        pict->xres != 0 && pict->yres == 0 ? h->xPelsPerMeter : vi::pelsPerMeterFromDpi(pict->yres);
    h->clrUsed = static_cast<uint32_t>(used);
    h->clrImportant = 0;
    fillColorTable(pict, VIDIBColors(h), used);
    *header = h;
    *size = bytes;
    return VI_OK;
}

/*
 * VIClearDIBHeader: releases a header made by ConvertCPictToDIBHeader; null is ignored. The
 * caller's pointer is not cleared.
 */
void VIClearDIBHeader(VIDIBHeader *header) {
    vi::imageFree(header);
}

/*
 * ConvertCPictToDIB
 *   in/out: pict, whose pixels are turned into DIB order in place (rows bottom-up, 24-bit
 *           pixels blue, green, red); header as for ConvertCPictToDIBHeader
 *   in:     unused, not read
 *   Return: 1; -132 null record, no pixels, a zero width, height or cje, or a depth other
 *           than 1, 4, 8, 24; -111 no memory (the pixels then unchanged)
 */
int16_t ConvertCPictToDIB(CPict *pict, VIDIBHeader **header, void *unused) {
    (void)unused;
    if (CheckCPictParameter(pict) != VI_OK) return VI_ERR_PARAM;
    int32_t size = 0;
    const int16_t status = ConvertCPictToDIBHeader(pict, header, &size);
    if (status != VI_OK) return status;
    if (!flipRows(pict)) return VI_ERR_MEMORY;
    if (pict->depth == 24) {
        for (int32_t y = 0; y < pict->height; ++y) vi::swapRedBlue(vi::rowAt(pict, y), pict->width);
    }
    return VI_OK;
}

/*
 * ConvertDIBToCPict
 *   out: pict, initialised and filled from the header; with bits, it receives the pixels
 *   in:  header with its colour table; bits, the DIB rows (cje x height bytes) or null
 *   Return: 1; -132 null record or header, compression, a width or height below 1, bits per
 *           pixel other than 1, 4, 8, 24, or more colours used than the depth can index (the
 *           record untouched); -111 no memory (the record left without palette and pixels)
 * Notes:
 *   1. 4- and 8-bit records take the colour table as palette (clrUsed entries; none when 0).
 *   2. A 1-bit DIB whose first colour is black (blue 0) has every bit inverted, so that a set
 *      bit is black; an 8-bit DIB with an all-grey table becomes grey without palette.
 */
int16_t ConvertDIBToCPict(CPict *pict, const VIDIBHeader *header, const unsigned char *bits) {
    if (pict == nullptr || !isUsableDib(header)) return VI_ERR_PARAM;
    InitCPictInfo(pict);
    pict->depth = static_cast<int16_t>(header->bitCount);
    pict->width = header->width;
    pict->cje = CalculateCje(pict->width, pict->depth);
    pict->height = header->height;
    pict->xres = vi::dpiFromPelsPerMeter(header->xPelsPerMeter);
    pict->res = pict->xres;
    pict->yres = vi::dpiFromPelsPerMeter(header->yPelsPerMeter);
    const VIRgbQuad *table = VIDIBColors(header);
    if ((pict->depth == 4 || pict->depth == 8) && header->clrUsed > 0) {
        const auto count = static_cast<int16_t>(header->clrUsed);
        pict->palette = static_cast<PaletteEntry *>(
            vi::imageCalloc(static_cast<size_t>(count), sizeof(PaletteEntry)));
        if (pict->palette == nullptr) return VI_ERR_MEMORY;
        pict->palnum = count;
        for (int16_t i = 0; i < count; ++i) {
            pict->palette[i] = {table[i].red, table[i].green, table[i].blue};
        }
    }
    if (bits == nullptr) return VI_OK;
    pict->data = vi::allocatePixels(pict->cje, pict->height);
    if (pict->data == nullptr) {
        vi::releasePixels(pict);
        return VI_ERR_MEMORY;
    }
    const auto cje = static_cast<size_t>(pict->cje);
    for (int32_t i = 0; i < pict->height; ++i) {
        std::memcpy(vi::rowAt(pict, pict->height - 1 - i), bits + i * cje, cje);
    }
    if (pict->depth == 24) {
        for (int32_t y = 0; y < pict->height; ++y) vi::swapRedBlue(vi::rowAt(pict, y), pict->width);
    }
    if (pict->depth == 1 && table[0].blue == 0) {
        invertRowBytes(pict->data, pict->cje, pict->height);
    }
    if (pict->depth == 8 && isGrayPalette(pict) == 1) {
        // Indices past the table's end read black.
        unsigned char level[256] = {};
        for (int16_t i = 0; i < pict->palnum; ++i) {
            level[i] = static_cast<unsigned char>(pict->palette[i].red);
        }
        for (size_t k = 0; k < vi::pixelBytes(pict); ++k) pict->data[k] = level[pict->data[k]];
        freeCPictPalette(pict);
    }
    clearRowPadding(pict);
    return VI_OK;
}
