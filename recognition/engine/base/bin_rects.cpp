/*
 * bin_rects.cpp: rectangles and single pixels of 1-bit images.
 *
 *   Rectangles   clearBinRect, clearBinRectBitwise, copyBinRect, clearBinBorder
 *   Pixels       getBinPixel, testBinPixel, setBinPixel, clearBinPixel, unpackBitRow
 */
#include <algorithm>

#include "bin_image.h"
#include "bit_rows.h"
#include "enomen.h"
#include "base/bits_stage.h"

/*
 * clearBinRect
 *   in/out: image; in: rect, corners in any order
 * Notes:
 *   1. Each side is held to 0 .. 8 x cje - 1 (or 0 .. height - 1), so row padding inside the
 *      rectangle is cleared too.
 */
void clearBinRect(CPict *image, const int32_t *rect) {
    if (rect == nullptr) return;
    engine_common::clearBitRect(image, rect[0], rect[1], rect[2], rect[3]);
}

/*
 * clearBinRectBitwise
 *   Return: 1
 * Notes:
 *   1. Left and top are raised to 0, right lowered to 8 x cje - 1 and bottom to height - 1;
 *      nothing happens unless left < right and top < bottom afterwards.
 */
int clearBinRectBitwise(CPict *image, const int32_t *rect) {
    if (image == nullptr || image->data == nullptr || rect == nullptr) return ENG_OK;
    const int32_t left = std::max(rect[0], 0);
    const int32_t top = std::max(rect[1], 0);
    const int32_t right = std::min(rect[2], image->cje * 8 - 1);
    const int32_t bottom = std::min(rect[3], image->height - 1);
    if (left >= right || top >= bottom) return ENG_OK;
    for (int32_t y = top; y <= bottom; ++y) {
        for (int32_t x = left; x <= right; ++x) clearBinPixel(image, x, y);
    }
    return ENG_OK;
}

/*
 * copyBinRect
 *   in: src, rect (ordered, then held to the source's width and height); out: dst, same cje
 * Notes:
 *   1. The rectangle's pixels of dst become those of src, black and white alike.
 */
void copyBinRect(const CPict *src, const int32_t *rect, CPict *dst) {
    if (src == nullptr || dst == nullptr || rect == nullptr || src->data == nullptr ||
        dst->data == nullptr || src->width <= 0 || src->height <= 0) {
        return;
    }
    int32_t left = std::min(rect[0], rect[2]);
    int32_t right = std::max(rect[0], rect[2]);
    int32_t top = std::min(rect[1], rect[3]);
    int32_t bottom = std::max(rect[1], rect[3]);
    left = std::clamp(left, 0, src->width - 1);
    right = std::clamp(right, 0, src->width - 1);
    top = std::clamp(top, 0, src->height - 1);
    bottom = std::clamp(bottom, 0, src->height - 1);
    const int32_t firstByte = left >> 3;
    const int32_t lastByte = right >> 3;
    const auto firstMask = static_cast<unsigned char>(0xFFu >> (left & 7));
    const auto lastMask = static_cast<unsigned char>(0xFF00u >> ((right & 7) + 1));
    auto merge = [](unsigned char &to, unsigned char from, unsigned char mask) {
        to = static_cast<unsigned char>((to & ~mask) | (from & mask));
    };
    for (int32_t y = top; y <= bottom; ++y) {
        const unsigned char *from = eng::rowOf(src, y);
        unsigned char *to = eng::rowOf(dst, y);
        if (firstByte == lastByte) {
            merge(to[firstByte], from[firstByte], firstMask & lastMask);
            continue;
        }
        merge(to[firstByte], from[firstByte], firstMask);
        std::copy(from + firstByte + 1, from + lastByte, to + firstByte + 1);
        merge(to[lastByte], from[lastByte], lastMask);
    }
}

/* clearBinBorder: rows 0..n, the last n rows, columns 0..n and the last n of 8 x cje. */
void clearBinBorder(CPict *image, int32_t n) {
    if (image == nullptr || image->data == nullptr) return;
    const int32_t right = image->cje * 8 - 1;
    const int32_t bottom = image->height - 1;
    const int32_t rects[4][4] = {{0, 0, right, n},
                                 {0, image->height - n, right, bottom},
                                 {0, 0, n, bottom},
                                 {image->cje * 8 - n, 0, right, bottom}};
    for (const auto &r : rects) clearBinRect(image, r);
}

int getBinPixel(const CPict *image, int32_t x, int32_t y) {
    return (eng::rowOf(image, y)[x >> 3] >> (7 - (x & 7))) & 1;
}

int testBinPixel(const CPict *image, int32_t x, int32_t y) {
    return getBinPixel(image, x, y);
}

void setBinPixel(CPict *image, int32_t x, int32_t y) {
    eng::rowOf(image, y)[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
}

void clearBinPixel(CPict *image, int32_t x, int32_t y) {
    eng::rowOf(image, y)[x >> 3] &= static_cast<unsigned char>(~(0x80 >> (x & 7)));
}

/*
 * unpackBitRow
 *   out: buffer[k] = 1 or 0 for pixel x0 + k of row y, k = 0 .. x1 - x0
 *   Return: 1
 * Notes:
 *   1. x0 is raised to 0 and x1 lowered to 8 x cje - 1 first (buffer[0] is then the pixel at
 *      the raised x0); nothing is written when x0 >= x1. y is held to 0 .. height - 1.
 */
int unpackBitRow(unsigned char *buffer, int32_t x0, int32_t x1, int32_t y, const CPict *image) {
    if (buffer == nullptr || image == nullptr || image->data == nullptr) return ENG_OK;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, image->cje * 8 - 1);
    if (x0 >= x1) return ENG_OK;
    y = std::clamp(y, 0, image->height - 1);
    for (int32_t x = x0; x <= x1; ++x)
        buffer[x - x0] = static_cast<unsigned char>(getBinPixel(image, x, y));
    return ENG_OK;
}
