/*
 * bit_rows.cpp: clearing a rectangle of a 1-bit image, and setting one run of a row.
 *
 *   engine_common::clearBitRect
 *   engine_common::setRunBits
 */
#include "bit_rows.h"

#include <algorithm>
#include <cstring>

namespace engine_common {

void clearBitRect(CPict *image, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (image == nullptr || image->data == nullptr || image->cje <= 0 || image->height <= 0) {
        return;
    }
    // The right limit comes from the row's bytes, not from the width, so padding bits past the
    // last pixel can be cleared too.
    const int32_t maxX = image->cje * 8 - 1;
    const int32_t maxY = image->height - 1;
    // Each side is clamped by itself, so a rectangle wholly left of column 0 shrinks to column 0
    // and still clears it.
    left = std::clamp(left, 0, maxX);
    right = std::clamp(right, 0, maxX);
    top = std::clamp(top, 0, maxY);
    bottom = std::clamp(bottom, 0, maxY);
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const int32_t firstByte = left >> 3;
    const int32_t lastByte = right >> 3;
    // Bits of the first and last byte that lie outside the rectangle, and are kept.
    const unsigned char keepFirst = static_cast<unsigned char>(0xFF00u >> (left & 7));
    // With right & 7 equal to 7 the shift is 8 and nothing of the last byte is kept.
    const unsigned char keepLast = static_cast<unsigned char>(0xFFu >> ((right & 7) + 1));
    for (int32_t y = top; y <= bottom; ++y) {
        unsigned char *row = image->data + static_cast<size_t>(y) * image->cje;
        if (firstByte == lastByte) {
            // Both edges fall in one byte, so the kept bits of either side are joined: columns 3
            // to 5 give 0xE0 | 0x03 = 0xE3.
            row[firstByte] &= keepFirst | keepLast;
            continue;
        }
        row[firstByte] &= keepFirst;
        if (lastByte - firstByte > 1) std::memset(row + firstByte + 1, 0, lastByte - firstByte - 1);
        row[lastByte] &= keepLast;
    }
}

void setRunBits(CPict *image, int32_t originX, int32_t row, int32_t xFrom, int32_t xTo) {
    if (image == nullptr || image->data == nullptr || image->cje <= 0 || row < 0 ||
        row >= image->height) {
        return;
    }
    // Widened before subtracting, since the difference of two 32-bit columns may not fit 32 bits.
    int64_t a = static_cast<int64_t>(xFrom) - originX;
    int64_t b = static_cast<int64_t>(xTo) - originX;
    const int64_t columns = static_cast<int64_t>(image->cje) * 8;
    if (a < 0) a = 0;
    if (b >= columns) b = columns - 1;
    // A run wholly outside the row ends up reversed by the two cuts above and is dropped here, not
    // moved to the edge as in clearBitRect.
    if (b < a) return;
    unsigned char *bytes = image->data + static_cast<size_t>(row) * image->cje;
    const int64_t first = a >> 3, last = b >> 3;
    const auto firstMask = static_cast<unsigned char>(0xFFu >> (a & 7));
    const auto lastMask = static_cast<unsigned char>(0xFF00u >> ((b & 7) + 1));
    if (first == last) {
        // Only bits in both masks belong to the run: columns 2 to 4 give 0x3F & 0xF8 = 0x38.
        bytes[first] |= firstMask & lastMask;
        return;
    }
    bytes[first] |= firstMask;
    if (last - first > 1)
        std::memset(bytes + first + 1, 0xFF, static_cast<size_t>(last - first - 1));
    bytes[last] |= lastMask;
}

}  // namespace engine_common
