/*
 * black_ratio.cpp: the share of black pixels in a 1-bit image.
 *
 *   engine_common::blackRatioOfBinImage
 */
#include <array>

#include "capture_helpers.h"

namespace engine_common {

namespace {

// Set bits per byte value, built at compile time; entry 0xF0 is 4.
constexpr std::array<unsigned char, 256> kBitCounts = [] {
    std::array<unsigned char, 256> counts{};
    for (int i = 0; i < 256; ++i) counts[i] = static_cast<unsigned char>(__builtin_popcount(i));
    return counts;
}();

}  // namespace

int blackRatioOfBinImage(const CPict *image, double *ratio) {
    const int32_t bytes = image->width / 8;
    // Leaving early here also keeps the divisor of the ratio above zero.
    if (image->height <= 0 || bytes <= 0 || image->data == nullptr) {
        *ratio = 0;
        return 1;
    }
    uint64_t black = 0;
    const unsigned char *row = image->data;
    for (int32_t y = 0; y < image->height; ++y, row += image->cje) {
        // Rows advance by cje but only the whole bytes of the width are read, so padding never
        // counts: a width of 20 covers 16 columns, in the divisor as well.
        for (int32_t b = 0; b < bytes; ++b) black += kBitCounts[row[b]];
    }
    *ratio = static_cast<double>(black) / (static_cast<double>(image->height) * bytes * 8);
    return 1;
}

}  // namespace engine_common
