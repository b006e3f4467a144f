/*
 * rotation_background.cpp: what fills the corners a rotation uncovers.
 *
 *   vi::rotationBackground
 */
#include <algorithm>
#include <initializer_list>

#include "record_helpers.h"
#include "rotation_internal.h"

namespace {

// The largest grey level of the whole first and last rows and of the first and last pixel of
// every other row; 255 when that is 0 (a black border rotates onto white).
unsigned borderGray(const CPict *image) {
    const int32_t w = image->width;
    const int32_t h = image->height;
    unsigned best = 0;
    for (int32_t y : {0, h - 1}) {
        const unsigned char *row = vi::rowAt(image, y);
        best = std::max<unsigned>(best, *std::max_element(row, row + w));
    }
    for (int32_t y = 1; y < h - 1; ++y) {
        const unsigned char *row = vi::rowAt(image, y);
        best = std::max<unsigned>({best, row[0], row[w - 1]});
    }
    return best == 0 ? 255 : best;
}

unsigned paletteOrGray(const CPict *image) {
    if (image->palette == nullptr) return borderGray(image);
    const int index = vi::brightestEntry(image);
    return index >= 0 ? static_cast<unsigned>(index) : 255;
}

}  // namespace

namespace vi {

unsigned rotationBackground(const CPict *image) {
    switch (image->depth) {
        case 4: {
            const int index = brightestEntry(image);
            return index >= 0 ? static_cast<unsigned>(index) : 0;
        }
        case 8:
            return paletteOrGray(image);
        case 24:
            return 255;
        default:
            return 0;
    }
}

}  // namespace vi
