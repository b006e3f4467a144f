/*
 * pixel_math.h: alpha arithmetic of the raster layer (private).
 *
 *   Whole pixels      loadPixel, storePixel
 *   Premultiplying    premultiplied, unpremultiplied, premultiplyPixels, unpremultiplyPixels
 *
 * Drawing and resampling work on premultiplied colours (a colour times its alpha), so that
 * transparent pixels add nothing to their neighbours; images keep straight colours.
 */
#ifndef PLATFORM_RASTER_PIXEL_MATH_H
#define PLATFORM_RASTER_PIXEL_MATH_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::raster {

/* loadPixel, storePixel: an RGBA pixel as one 32-bit word (red in the low byte on a
 * little-endian machine), at any alignment. */
inline uint32_t loadPixel(const uint8_t *at) {
    uint32_t word;
    std::memcpy(&word, at, 4);
    return word;
}

inline void storePixel(uint8_t *at, uint32_t word) {
    std::memcpy(at, &word, 4);
}

/* premultiplied: component * alpha / 255, rounded. */
inline uint8_t premultiplied(uint8_t component, uint8_t alpha) {
    unsigned product = unsigned(component) * alpha + 128;
    return uint8_t((product + (product >> 8)) >> 8);
}

/* unpremultiplied: component * 255 / alpha, rounded and held to 255; alpha is not 0. */
inline uint8_t unpremultiplied(uint8_t component, uint8_t alpha) {
    unsigned value = (unsigned(component) * 255 + alpha / 2) / alpha;
    return uint8_t(value > 255 ? 255 : value);
}

/* premultiplyPixels: count RGBA pixels premultiplied in place. */
inline void premultiplyPixels(uint8_t *rgba, size_t count) {
    for (size_t i = 0; i < count; ++i, rgba += 4) {
        const uint8_t alpha = rgba[3];
        if (alpha == 255) continue;
        for (int c = 0; c < 3; ++c) rgba[c] = premultiplied(rgba[c], alpha);
    }
}

/* unpremultiplyPixels: count premultiplied RGBA pixels made straight in place (a transparent
 * pixel becomes transparent black). */
inline void unpremultiplyPixels(uint8_t *rgba, size_t count) {
    for (size_t i = 0; i < count; ++i, rgba += 4) {
        const uint8_t alpha = rgba[3];
        if (alpha == 255) continue;
        for (int c = 0; c < 3; ++c) rgba[c] = alpha == 0 ? 0 : unpremultiplied(rgba[c], alpha);
    }
}

}  // namespace platform::raster

#endif
