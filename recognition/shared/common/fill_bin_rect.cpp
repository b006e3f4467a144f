/*
 * fill_bin_rect.cpp: painting a rectangle of a 1-bit image black, which both libraries carry.
 *
 *   fillBinRect
 */
#include <algorithm>

#include "common_boxes.h"

/*
 * fillBinRect
 *   in/out: image, 1 bit; every pixel of the rectangle becomes black
 *   in:     rect, left, top, right, bottom, both ends included, in either order
 * Notes:
 *   1. Columns are clamped to 0 .. 8 x cje - 1 and rows to 0 .. height - 1, so a bound beyond
 *      the image becomes its last column or row.
 */
void fillBinRect(CPict *image, const int32_t *rect) {
    if (image == nullptr || rect == nullptr || image->data == nullptr || image->cje <= 0 ||
        image->height <= 0) {
        return;
    }
    const int32_t maxX = image->cje * 8 - 1;
    const int32_t maxY = image->height - 1;
    int32_t x0 = std::clamp(rect[0], 0, maxX), x1 = std::clamp(rect[2], 0, maxX);
    int32_t y0 = std::clamp(rect[1], 0, maxY), y1 = std::clamp(rect[3], 0, maxY);
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    const int32_t first = x0 >> 3, last = x1 >> 3;
    const auto firstMask = static_cast<unsigned char>(0xFFu >> (x0 & 7));
    const auto lastMask = static_cast<unsigned char>(0xFF00u >> ((x1 & 7) + 1));
    for (int32_t y = y0; y <= y1; ++y) {
        unsigned char *row = image->data + static_cast<size_t>(y) * image->cje;
        if (first == last) {
            row[first] |= firstMask & lastMask;
            continue;
        }
        row[first] |= firstMask;
        for (int32_t k = first + 1; k < last; ++k) row[k] = 0xFF;
        row[last] |= lastMask;
    }
}
