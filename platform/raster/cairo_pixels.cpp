/*
 * cairo_pixels.cpp: images to and from cairo surfaces.
 *
 *   Conversions       surfaceOf, imageOf
 */
#include "cairo_pixels.h"

#include <cstring>
#include <new>

#include "pixel_math.h"

namespace platform::raster {

// Copies pixels between the straight RGBA bytes of an image and cairo's premultiplied words.
// surfaceOf multiplies the colours by alpha and imageOf divides it out again, so translucent
// colours can lose precision on a round trip. Rows of a surface are found through its stride,
// which may include padding, while the image's pixels follow each other without gaps. Cairo needs
// a flush before its memory is touched directly and a mark_dirty after it is written.
SurfaceHold surfaceOf(const Image &image) {
    SurfaceHold surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height()));
    // cairo hands back a surface in an error state rather than null, so only its status tells of a
    // failure.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
    cairo_surface_flush(surface.get());
    unsigned char *rows = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const uint8_t *source = image.pixels().data();
    for (int y = 0; y < image.height(); ++y) {
        uint32_t *row = reinterpret_cast<uint32_t *>(rows + size_t(y) * stride);
        for (int x = 0; x < image.width(); ++x, source += 4) {
            const uint8_t alpha = source[3];
            row[x] = uint32_t(alpha) << 24 | uint32_t(premultiplied(source[0], alpha)) << 16 |
                     uint32_t(premultiplied(source[1], alpha)) << 8 |
                     premultiplied(source[2], alpha);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

Image imageOf(cairo_surface_t *surface) {
    cairo_surface_flush(surface);
    // The top byte of an RGB24 word is undefined and must not be taken for alpha.
    const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    Image image(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
    const unsigned char *rows = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    uint8_t *target = image.pixels().data();
    for (int y = 0; y < image.height(); ++y) {
        const uint32_t *row = reinterpret_cast<const uint32_t *>(rows + size_t(y) * stride);
        for (int x = 0; x < image.width(); ++x, target += 4) {
            const uint32_t word = row[x];
            const uint8_t alpha = opaque ? 255 : uint8_t(word >> 24);
            const uint8_t red = uint8_t(word >> 16), green = uint8_t(word >> 8),
                          blue = uint8_t(word);
            // With alpha 0 there is no colour left to divide out, so the pixel becomes four zero
            // bytes.
            if (alpha == 0) {
                std::memset(target, 0, 4);
            } else if (alpha == 255) {
                target[0] = red, target[1] = green, target[2] = blue, target[3] = 255;
            } else {
                target[0] = unpremultiplied(red, alpha), target[1] = unpremultiplied(green, alpha),
                target[2] = unpremultiplied(blue, alpha), target[3] = alpha;
            }
        }
    }
    return image;
}

}  // namespace platform::raster
