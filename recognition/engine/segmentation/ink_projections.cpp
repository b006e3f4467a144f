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
#include "page_clip.h"
#include "segmentation/segmentation_stage.h"

namespace {

using Clip = eng::PageClip;
using eng::clipToPage;

bool validArguments(const int32_t *counts, const CPict *page, const int32_t *rect) {
    return counts != nullptr && page != nullptr && page->data != nullptr && rect != nullptr;
}

// The byte of row at index i with the bits outside the columns left .. right cleared.
uint8_t maskedByte(const uint8_t *row, int32_t i, int32_t left, int32_t right) {
    uint8_t b = row[i];
    if (i == left / 8) b &= static_cast<uint8_t>(0xFFu >> (left % 8));
    if (i == right / 8) b &= static_cast<uint8_t>(0xFFu << (7 - right % 8));
    return b;
}

// Calls visit(clip, y, i, byte) for every byte i of every row y of the clipped rectangle, the
// byte masked to the rectangle's columns. Return: 1; -132 a null argument or no pixels.
template <class Visit>
int scanBytes(const int32_t *counts, const CPict *page, const int32_t *rect, Visit visit) {
    if (!validArguments(counts, page, rect)) return ENG_ERR_PARAM;
    const Clip c = clipToPage(page, rect);
    if (c.empty()) return ENG_OK;
    for (int32_t y = c.top; y <= c.bottom; ++y) {
        const uint8_t *row = page->data + static_cast<size_t>(y) * page->cje;
        for (int32_t i = c.left / 8; i <= c.right / 8; ++i) {
            visit(c, y, i, maskedByte(row, i, c.left, c.right));
        }
    }
    return ENG_OK;
}

}  // namespace

/*
 * getColumnProjectionInRect
 *   in/out: counts, entry i += the ink of column left' + i over the clipped rows
 *   in:     page, rect (clipped to the page)
 *   Return: 1; -132 a null argument or no pixels
 */
int getColumnProjectionInRect(int32_t *counts, const CPict *page, const int32_t *rect) {
    return scanBytes(counts, page, rect, [counts](const Clip &c, int32_t, int32_t i, uint8_t b) {
        const int32_t base = i * 8 - c.left;  // the byte's leftmost column, from the left
        while (b != 0) {
            const int bit = std::countl_zero(b);
            ++counts[base + bit];
            b = static_cast<uint8_t>(b & ~(0x80u >> bit));
        }
    });
}

/*
 * getRowProjectionInRect
 *   in/out: counts, entry i += the ink of row top' + i between the clipped columns
 *   in:     page, rect (clipped to the page)
 *   Return: 1; -132 a null argument or no pixels
 */
int getRowProjectionInRect(int32_t *counts, const CPict *page, const int32_t *rect) {
    return scanBytes(counts, page, rect, [counts](const Clip &c, int32_t y, int32_t, uint8_t b) {
        counts[y - c.top] += std::popcount(b);
    });
}
