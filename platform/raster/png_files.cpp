/*
 * png_files.cpp: images as PNG files.
 *
 *   Files             writePng, readPng
 */
#include <new>

#include "cairo_pixels.h"

namespace platform::raster {

// An image with no columns or no rows returns false before any surface is made, so nothing is
// written at the path.
bool writePng(const Image &image, const std::string &path) {
    if (image.width() == 0 || image.height() == 0) return false;
    SurfaceHold surface = surfaceOf(image);
    return cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::optional<Image> readPng(const std::string &path) {
    SurfaceHold surface(cairo_image_surface_create_from_png(path.c_str()));
    // Cairo reports a missing or damaged file through an error surface, not a null pointer, so the
    // status has to be read before the format or size.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    cairo_format_t format = cairo_image_surface_get_format(surface.get());
    if (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24) {
        return imageOf(surface.get());
    }
    // Grey and other forms: draw them onto an ARGB32 surface first.
    SurfaceHold converted(cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface.get()),
        cairo_image_surface_get_height(surface.get())));
    // Cairo errors stick to the context: the one status read after painting also covers a failed
    // surface or source, and it must be read before the context is destroyed.
    cairo_t *context = cairo_create(converted.get());
    cairo_set_source_surface(context, surface.get(), 0, 0);
    cairo_paint(context);
    const bool drawn = cairo_status(context) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(context);
    if (!drawn) return std::nullopt;
    return imageOf(converted.get());
}

}  // namespace platform::raster
