/*
 * zq_image_pixels.h: pixel reads of the card-image toolbox (private to the foundation).
 *
 *   shownOverBlack, brightness
 */
#ifndef VQ_ZQ_IMAGE_PIXELS_H
#define VQ_ZQ_IMAGE_PIXELS_H

#include <array>
#include <cstdint>

namespace vq::image_pixels {

/* shownOverBlack: the red, green and blue of an RGBA pixel drawn over black (each times its
 * alpha / 255, rounded). */
inline std::array<uint8_t, 3> shownOverBlack(const uint8_t *rgba) {
    const unsigned alpha = rgba[3];
    if (alpha == 255) return {rgba[0], rgba[1], rgba[2]};
    auto times = [alpha](uint8_t c) { return uint8_t((c * alpha + 127) / 255); };
    return {times(rgba[0]), times(rgba[1]), times(rgba[2])};
}

/* brightness: (red + green + blue) / 3 of the pixel shown over black, truncated. */
inline int brightness(const uint8_t *rgba) {
    const std::array<uint8_t, 3> rgb = shownOverBlack(rgba);
    return (rgb[0] + rgb[1] + rgb[2]) / 3;
}

}  // namespace vq::image_pixels

#endif
