/*
 * bin_records.cpp: making, copying, cutting, packing and halving 1-bit image records.
 *
 *   Buffers     allocImageBuffer, releaseCPict, clearImageInfoPicts
 *   Copies      cloneCPict, duplicateCPict, cutBinRectBytes, pasteBinImage
 *   Byte maps   unpackBinRectToBytes, packByteRectToBin
 *   Halving     halveBinImage
 *   Private     eng::copyHeaderUnshared
 *
 * Records made here take the source's header with their own pixels, no file name and their own
 * copy of any palette, so releasing one never touches the other. Pixel buffers come from
 * ICALLOC; a target whose buffer could not be had keeps a null data and -111 is returned.
 */
#include <algorithm>
#include <cstring>

#include "bin_halving.h"
#include "bin_image.h"
#include "enomen.h"
#include "base/bits_stage.h"

namespace {

using eng::roundUp4;

unsigned char *newPixels(int32_t cje, int32_t height) {
    if (cje <= 0 || height <= 0) return nullptr;
    return static_cast<unsigned char *>(
        ICALLOC(static_cast<unsigned long>(cje) * static_cast<unsigned long>(height), 1));
}

// Sets the record's geometry and gives it a new zeroed buffer. 1 or -111 (data null).
int giveBuffer(CPict *dst, int32_t width, int32_t height, int32_t cje) {
    dst->width = width;
    dst->height = height;
    dst->cje = cje;
    dst->data = newPixels(cje, height);
    return dst->data != nullptr ? ENG_OK : ENG_ERR_MEMORY;
}

// A rectangle with each side held to 0 .. maxX (or maxY), then ordered.
struct Clamped {
    int32_t left, top, right, bottom;
};

Clamped clampAllCorners(const int32_t *rect, int32_t maxX, int32_t maxY) {
    Clamped c{std::clamp(rect[0], 0, maxX), std::clamp(rect[1], 0, maxY),
              std::clamp(rect[2], 0, maxX), std::clamp(rect[3], 0, maxY)};
    if (c.left > c.right) std::swap(c.left, c.right);
    if (c.top > c.bottom) std::swap(c.top, c.bottom);
    return c;
}

}  // namespace

namespace eng {

int copyHeaderUnshared(const CPict *src, CPict *dst) {
    unsigned char *data = dst->data;
    *dst = *src;
    dst->data = data;
    dst->filename = nullptr;
    dst->palette = nullptr;
    if (src->palette == nullptr || src->palnum <= 0) return ENG_OK;
    const auto bytes = static_cast<size_t>(src->palnum) * sizeof(PaletteEntry);
    dst->palette = static_cast<PaletteEntry *>(ICALLOC(bytes, 1));
    if (dst->palette == nullptr) {
        dst->palnum = 0;
        return ENG_ERR_MEMORY;
    }
    std::memcpy(dst->palette, src->palette, bytes);
    return ENG_OK;
}

}  // namespace eng

/* allocImageBuffer: count zero bytes from ICALLOC, or null. */
unsigned char *allocImageBuffer(uint32_t count) {
    return static_cast<unsigned char *>(ICALLOC(count, 1));
}

void releaseCPict(CPict *image) {
    ClearCPictInfo(image);
}

void clearImageInfoPicts(ImageInfo *info) {
    if (info == nullptr) return;
    for (CPict &p : info->pict) ClearCPictInfo(&p);
}

/*
 * cloneCPict
 *   in: src; out: dst, src's header and a copy of its pixels (a buffer dst held is not
 *       released)
 *   Return: 1; -111 no memory (dst's data null)
 */
int cloneCPict(const CPict *src, CPict *dst) {
    if (src == nullptr || dst == nullptr || src == dst) return ENG_ERR_PARAM;
    const int status = eng::copyHeaderUnshared(src, dst);
    dst->data = nullptr;
    if (status != ENG_OK) return status;
    if (src->data == nullptr) return ENG_OK;
    dst->data = newPixels(src->cje, src->height);
    if (dst->data == nullptr) return ENG_ERR_MEMORY;
    std::memcpy(dst->data, src->data, static_cast<size_t>(src->cje) * src->height);
    return ENG_OK;
}

int duplicateCPict(const CPict *src, CPict *dst) {
    return cloneCPict(src, dst);
}

/*
 * cutBinRectBytes
 *   in: src, rect (held to 8 x cje columns and the height, ordered); out: dst
 *   Return: 1; -111
 * Notes:
 *   1. dst takes bytes min(x) / 8 .. (max(x) + 7) / 8 of each row (the last held to the row's
 *      last byte): its cje is that byte count, unpadded; its height the rows; its width stays
 *      the source's.
 */
int cutBinRectBytes(const CPict *src, const int32_t *rect, CPict *dst) {
    if (src == nullptr || rect == nullptr || dst == nullptr || src == dst || src->data == nullptr) {
        return ENG_ERR_PARAM;
    }
    const Clamped c = clampAllCorners(rect, src->cje * 8 - 1, src->height - 1);
    const int32_t firstByte = c.left / 8;
    const int32_t lastByte = std::min((c.right + 7) / 8, src->cje - 1);
    const int32_t bytes = lastByte - firstByte + 1;
    const int32_t rows = c.bottom - c.top + 1;
    const int status = eng::copyHeaderUnshared(src, dst);
    if (giveBuffer(dst, src->width, rows, bytes) != ENG_OK || status != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    for (int32_t j = 0; j < rows; ++j) {
        std::memcpy(eng::rowOf(dst, j), eng::rowOf(src, c.top + j) + firstByte, bytes);
    }
    return ENG_OK;
}

/*
 * pasteBinImage
 *   in: src; in/out: dst; in: x, y, the target position of src's top-left pixel
 *   Return: 1 (also when nothing lies inside dst); 0 when either image has no pixels
 * Notes:
 *   1. Byte-aligned: src's byte k goes to dst byte floor(x / 8) + k, x mod 8 is ignored. Rows
 *      and bytes falling outside dst, on any side, are left out.
 */
int pasteBinImage(const CPict *src, CPict *dst, int32_t x, int32_t y) {
    if (src == nullptr || dst == nullptr || src->data == nullptr || dst->data == nullptr) {
        return ENG_NOTHING;
    }
    const int32_t startByte = x >> 3;
    const int32_t firstRow = std::max(0, -y);
    const int32_t rowEnd = std::min(src->height, dst->height - y);
    const int32_t firstByte = std::max(0, -startByte);
    const int32_t byteEnd = std::min(src->cje, dst->cje - startByte);
    if (rowEnd <= firstRow || byteEnd <= firstByte) return ENG_OK;
    for (int32_t i = firstRow; i < rowEnd; ++i) {
        std::memcpy(eng::rowOf(dst, y + i) + startByte + firstByte, eng::rowOf(src, i) + firstByte,
                    byteEnd - firstByte);
    }
    return ENG_OK;
}

/*
 * unpackBinRectToBytes
 *   in: src, rect (every side held to the image, then ordered); out: dst
 *   Return: 1; -111
 * Notes:
 *   1. One byte a pixel: a black pixel at x gives its own bit mask 0x80 >> (x mod 8), a white
 *      one 0. dst has cje n (unpadded), width 8n, height r and depth 1 for n x r pixels.
 */
int unpackBinRectToBytes(const CPict *src, const int32_t *rect, CPict *dst) {
    if (src == nullptr || rect == nullptr || dst == nullptr || src == dst || src->data == nullptr) {
        return ENG_ERR_PARAM;
    }
    const Clamped c = clampAllCorners(rect, src->cje * 8 - 1, src->height - 1);
    const int32_t n = c.right - c.left + 1;
    const int32_t rows = c.bottom - c.top + 1;
    const int status = eng::copyHeaderUnshared(src, dst);
    dst->depth = 1;
    if (giveBuffer(dst, 8 * n, rows, n) != ENG_OK || status != ENG_OK) return ENG_ERR_MEMORY;
    for (int32_t j = 0; j < rows; ++j) {
        const unsigned char *from = eng::rowOf(src, c.top + j);
        unsigned char *to = eng::rowOf(dst, j);
        for (int32_t k = 0; k < n; ++k) {
            const int32_t px = c.left + k;
            to[k] = static_cast<unsigned char>(from[px >> 3] & (0x80 >> (px & 7)));
        }
    }
    return ENG_OK;
}

/*
 * packByteRectToBin
 *   in: map, one byte a pixel (its cje bytes a row); rect, every side held to the map, then
 *       ordered; out: dst, 1-bit
 *   Return: 1; -111
 * Notes:
 *   1. dst takes the map's header, cje (n / 8 + 1) rounded up to 4, width 8 x cje, a row per
 *      map row; every nonzero byte sets its pixel.
 */
int packByteRectToBin(const CPict *map, const int32_t *rect, CPict *dst) {
    if (map == nullptr || rect == nullptr || dst == nullptr || map == dst || map->data == nullptr) {
        return ENG_ERR_PARAM;
    }
    const Clamped c = clampAllCorners(rect, map->cje - 1, map->height - 1);
    const int32_t n = c.right - c.left + 1;
    const int32_t rows = c.bottom - c.top + 1;
    const int32_t cje = roundUp4(n / 8 + 1);
    const int status = eng::copyHeaderUnshared(map, dst);
    if (giveBuffer(dst, 8 * cje, rows, cje) != ENG_OK || status != ENG_OK) return ENG_ERR_MEMORY;
    for (int32_t j = 0; j < rows; ++j) {
        const unsigned char *from = eng::rowOf(map, c.top + j) + c.left;
        unsigned char *to = eng::rowOf(dst, j);
        for (int32_t k = 0; k < n; ++k) {
            if (from[k] != 0) to[k >> 3] |= static_cast<unsigned char>(0x80 >> (k & 7));
        }
    }
    return ENG_OK;
}

/*
 * halveBinImage
 *   in: src; out: dst (cleared first with ClearCPictInfo), each pixel the OR of a 2 x 2 block
 *   Return: 1; -111
 * Notes:
 *   1. Width (W + 1) / 2, height (H + 1) / 2, cje CalculateCje of the new width at depth 1. An
 *      odd last row (or row byte) is halved alone.
 */
int halveBinImage(const CPict *src, CPict *dst) {
    if (src == nullptr || dst == nullptr || src == dst || src->data == nullptr) {
        return ENG_ERR_PARAM;
    }
    ClearCPictInfo(dst);
    const int status = eng::copyHeaderUnshared(src, dst);
    const int32_t width = (src->width + 1) / 2;
    if (giveBuffer(dst, width, (src->height + 1) / 2, CalculateCje(width, 1)) != ENG_OK ||
        status != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    eng::halveBinRows(src->data, src->cje, src->height, dst->data, dst->cje);
    return ENG_OK;
}
