// Images and comparisons shared by the tests of the tone curves, colour adjustments, filters and
// binarisation.
#ifndef VKTIMGIO_TESTS_FILTER_TEST_IMAGES_H
#define VKTIMGIO_TESTS_FILTER_TEST_IMAGES_H

#include <cstdint>
#include <vector>

#include "synthetic_images.h"
#include "vktimgio.h"

namespace filtertest {

using vqtest::Pict;

using vqtest::Random;

// One pixel of every level 0..255 in a 16 x 16 grey image.
inline Pict allLevels(int16_t dpi = 300) {
    return vqtest::makeGray(
        16, 16, [](int32_t x, int32_t y) { return y * 16 + x; }, dpi);
}

// An 8-bit grey or 24-bit record of random pixels (padding left 0).
inline Pict randomImage(int32_t width, int32_t height, int16_t depth, uint64_t seed) {
    Pict p = vqtest::makeImage(width, height, depth);
    Random random(seed);
    const int32_t bytes = depth == 24 ? 3 * width : width;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < bytes; ++x) p.row(y)[x] = random.byte();
    }
    return p;
}

// An 8-bit palette record of random indices below count and count random colours.
inline Pict randomPaletteImage(int32_t width, int32_t height, int count, uint64_t seed) {
    Pict p = vqtest::makeImage(width, height, 8);
    Random random(seed);
    std::vector<PaletteEntry> palette(static_cast<size_t>(count));
    for (PaletteEntry &e : palette) e = {random.byte(), random.byte(), random.byte()};
    vqtest::setPalette(*p, palette);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            p.row(y)[x] = static_cast<uint8_t>(random.next() % static_cast<uint64_t>(count));
        }
    }
    return p;
}

// Bytes a pixel of an 8-bit or 24-bit record.
inline int32_t pixelBytes(const CPict &p) {
    return p.depth == 24 ? 3 : 1;
}

// True when both records have the same size and depth and the same pixel bytes (padding not
// compared).
inline bool samePixels(const CPict &a, const CPict &b) {
    if (a.width != b.width || a.height != b.height || a.depth != b.depth) return false;
    const int32_t bytes = a.width * pixelBytes(a);
    for (int32_t y = 0; y < a.height; ++y) {
        for (int32_t x = 0; x < bytes; ++x) {
            if (a.data[y * a.cje + x] != b.data[y * b.cje + x]) return false;
        }
    }
    return true;
}

// One channel of a 24-bit record as a grey record.
inline Pict channelOf(const CPict &rgb, int channel) {
    Pict grey = vqtest::makeImage(rgb.width, rgb.height, 8);
    for (int32_t y = 0; y < rgb.height; ++y) {
        for (int32_t x = 0; x < rgb.width; ++x) {
            grey.row(y)[x] = rgb.data[y * rgb.cje + 3 * x + channel];
        }
    }
    return grey;
}

// The 24-bit copy of an 8-bit palette record.
inline Pict expanded(const Pict &palette) {
    Pict rgb;
    if (Convert8BitImageTo24BitImage(palette.get(), rgb.get()) != VI_OK) std::abort();
    return rgb;
}

// A filter from a source record into a target record.
using Filter = int16_t (*)(const CPict *, CPict *);

}  // namespace filtertest

#endif
