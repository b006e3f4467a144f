/*
 * ink_projections.cpp: the ink of a rectangle of a 1-bit page, column by column and row by row.
 *
 *   getColumnProjectionInRect, getRowProjectionInRect
 *
 * Both clip the rectangle to the page (the padded row width, 8 x cje) and add into the
 * caller's array, which the caller zeroes. Whole bytes are counted at once: the row's bytes are
 * masked at the two ends and counted with popcount (rows) or spread bit by bit over their
 * eight columns (columns).
 */
#include <bit>
#include <cstdint>

#include "enomen.h"

namespace {

struct Clip {
    int32_t left, top, right, bottom;
    bool empty() const { return left > right || top > bottom; }
};

bool validArguments(const int32_t *counts, const CPict *page, const int32_t *rect) {
    return counts != nullptr && page != nullptr && page->data != nullptr && rect != nullptr;
}

Clip clipToPage(const CPict *page, const int32_t *rect) {
    Clip c{rect[0], rect[1], rect[2], rect[3]};
    if (c.left < 0) c.left = 0;
    if (c.top < 0) c.top = 0;
    if (c.right > page->cje * 8 - 1) c.right = page->cje * 8 - 1;
    if (c.bottom > page->height - 1) c.bottom = page->height - 1;
    return c;
}

// The byte of row at index i with the bits outside the columns left .. right cleared.
uint8_t maskedByte(const uint8_t *row, int32_t i, int32_t left, int32_t right) {
    uint8_t b = row[i];
    if (i == left / 8) b &= static_cast<uint8_t>(0xFFu >> (left % 8));
    if (i == right / 8) b &= static_cast<uint8_t>(0xFFu << (7 - right % 8));
    return b;
}

}  // namespace

/*
 * getColumnProjectionInRect
 *   in/out: counts, entry i += the ink of column left' + i over the clipped rows
 *   in:     page, rect (clipped to the page)
 *   Return: 1; -132 a null argument or no pixels
 */
int getColumnProjectionInRect(int32_t *counts, const CPict *page, const int32_t *rect) {
    if (!validArguments(counts, page, rect)) return ENG_ERR_PARAM;
    const Clip c = clipToPage(page, rect);
    if (c.empty()) return ENG_OK;
    const int32_t firstByte = c.left / 8;
    const int32_t lastByte = c.right / 8;
    for (int32_t y = c.top; y <= c.bottom; ++y) {
        const uint8_t *row = page->data + static_cast<size_t>(y) * page->cje;
        for (int32_t i = firstByte; i <= lastByte; ++i) {
            uint8_t b = maskedByte(row, i, c.left, c.right);
            // Column of the byte's leftmost bit, relative to the clipped left.
            const int32_t base = i * 8 - c.left;
            while (b != 0) {
                const int bit = std::countl_zero(b);
                ++counts[base + bit];
                b = static_cast<uint8_t>(b & ~(0x80u >> bit));
            }
        }
    }
    return ENG_OK;
}

/*
 * getRowProjectionInRect
 *   in/out: counts, entry i += the ink of row top' + i between the clipped columns
 *   in:     page, rect (clipped to the page)
 *   Return: 1; -132 a null argument or no pixels
 */
int getRowProjectionInRect(int32_t *counts, const CPict *page, const int32_t *rect) {
    if (!validArguments(counts, page, rect)) return ENG_ERR_PARAM;
    const Clip c = clipToPage(page, rect);
    if (c.empty()) return ENG_OK;
    const int32_t firstByte = c.left / 8;
    const int32_t lastByte = c.right / 8;
    for (int32_t y = c.top; y <= c.bottom; ++y) {
        const uint8_t *row = page->data + static_cast<size_t>(y) * page->cje;
        int32_t ink = 0;
        for (int32_t i = firstByte; i <= lastByte; ++i) {
            ink += std::popcount(maskedByte(row, i, c.left, c.right));
        }
        counts[y - c.top] += ink;
    }
    return ENG_OK;
}
