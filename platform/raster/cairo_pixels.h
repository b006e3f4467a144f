/*
 * cairo_pixels.h: images to and from cairo surfaces (private to the raster layer).
 *
 *   Conversions       surfaceOf, imageOf
 *
 * cairo keeps pixels as native-endian 32-bit words with premultiplied alpha (ARGB32); the
 * layer's images are straight RGBA bytes.
 */
#ifndef PLATFORM_CAIRO_PIXELS_H
#define PLATFORM_CAIRO_PIXELS_H

#include <cairo.h>

#include <memory>

#include "platform/raster.h"

namespace platform::raster {

/* Releases a surface when it leaves scope. */
struct SurfaceRelease {
    void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
using SurfaceHold = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

/* surfaceOf: a new ARGB32 surface with the image's pixels; throws std::bad_alloc when cairo
 * cannot make it. */
SurfaceHold surfaceOf(const Image &image);

/* imageOf: the pixels of an image surface (ARGB32, RGB24 read as opaque) as an image. */
Image imageOf(cairo_surface_t *surface);

}  // namespace platform::raster

#endif
