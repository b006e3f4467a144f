/*
 * pixels.h: pixel access at every depth for the geometry tests, and images whose pixels say
 * where they came from.
 *
 *   kPixelDepths, pixelAt, setPixel, makePixels, makeRandomPixels, copyOf, buffersEqual,
 *   samePixels, paddingOf
 */
#ifndef VKTIMGIO_TESTS_PIXELS_H
#define VKTIMGIO_TESTS_PIXELS_H

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "synthetic_images.h"
#include "vktimgio.h"

namespace vqtest {

// The depths every geometry operation takes.
inline constexpr int16_t kPixelDepths[] = {1, 4, 8, 24};

// The pixel value at any depth: a bit, a nibble, a byte, or red << 16 | green << 8 | blue.
inline uint32_t pixelAt(const CPict &p, int32_t x, int32_t y) {
    const unsigned char *row = p.data + static_cast<size_t>(y) * p.cje;
    switch (p.depth) {
        case 1:
            return (row[x >> 3] >> (7 - (x & 7))) & 1u;
        case 4:
            return (x & 1) != 0 ? row[x >> 1] & 15u : static_cast<uint32_t>(row[x >> 1] >> 4);
        case 8:
            return row[x];
        default:
            return static_cast<uint32_t>(row[3 * x] << 16 | row[3 * x + 1] << 8 | row[3 * x + 2]);
    }
}

inline void setPixel(CPict &p, int32_t x, int32_t y, uint32_t v) {
    unsigned char *row = p.data + static_cast<size_t>(y) * p.cje;
    switch (p.depth) {
        case 1: {
            const auto bit = static_cast<unsigned char>(0x80 >> (x & 7));
            row[x >> 3] =
                static_cast<unsigned char>((v & 1) != 0 ? row[x >> 3] | bit : row[x >> 3] & ~bit);
            break;
        }
        case 4:
            row[x >> 1] = static_cast<unsigned char>(
                (x & 1) != 0 ? (row[x >> 1] & 0xF0) | (v & 15) : (row[x >> 1] & 0x0F) | (v << 4));
            break;
        case 8:
            row[x] = static_cast<unsigned char>(v);
            break;
        default:
            row[3 * x] = static_cast<unsigned char>(v >> 16);
            row[3 * x + 1] = static_cast<unsigned char>(v >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(v);
            break;
    }
}

// A record of the size and depth whose pixel (x, y) is value(x, y); the padding stays 0.
inline Pict makePixels(int32_t w, int32_t h, int16_t depth,
                       const std::function<uint32_t(int32_t, int32_t)> &value, int16_t dpi = 300) {
    Pict p = makeImage(w, h, depth, dpi);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) setPixel(*p, x, y, value(x, y));
    }
    return p;
}

// Random pixels of the depth from a seed; the padding stays 0.
inline Pict makeRandomPixels(int32_t w, int32_t h, int16_t depth, uint32_t seed) {
    std::mt19937 random(seed);
    return makePixels(w, h, depth,
                      [&](int32_t, int32_t) { return static_cast<uint32_t>(random()); });
}

// A deep copy (VICopyCPictToCPict): its own pixels and palette, no file name.
inline Pict copyOf(const CPict &p) {
    Pict c;
    VICopyCPictToCPict(&p, c.get());
    return c;
}

// True when both records have the same size, cje and every byte of their buffers.
inline bool buffersEqual(const CPict &a, const CPict &b) {
    if (a.width != b.width || a.height != b.height || a.cje != b.cje || a.depth != b.depth) {
        return false;
    }
    const size_t n = static_cast<size_t>(a.cje) * a.height;
    return std::equal(a.data, a.data + n, b.data);
}

// True when both records have the same size and depth and the same pixels (row padding is
// not compared).
inline bool samePixels(const CPict &a, const CPict &b) {
    if (a.width != b.width || a.height != b.height || a.depth != b.depth) return false;
    for (int32_t y = 0; y < a.height; ++y) {
        for (int32_t x = 0; x < a.width; ++x) {
            if (pixelAt(a, x, y) != pixelAt(b, x, y)) return false;
        }
    }
    return true;
}

// The bytes of row y after its used pixel bytes.
inline std::vector<unsigned char> paddingOf(const CPict &p, int32_t y) {
    const int32_t used = (p.width * p.depth + 7) / 8;
    const unsigned char *row = p.data + static_cast<size_t>(y) * p.cje;
    return {row + used, row + p.cje};
}

}  // namespace vqtest

#endif
