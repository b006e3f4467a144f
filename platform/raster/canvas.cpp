/*
 * canvas.cpp: drawing into an image on a cairo surface.
 *
 *   The canvas        Canvas, ~Canvas, image
 *   Drawing           fill, drawImage, strokePolyline
 */
#include <new>
#include <stdexcept>

#include "cairo_pixels.h"

namespace platform::raster {

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    if (width < 0 || height < 0 || width > 32767 || height > 32767) {
        throw std::invalid_argument("raster::Canvas: size out of range");
    }
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    context_ = cairo_create(surface_);
    if (cairo_status(context_) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(context_);
        cairo_surface_destroy(surface_);
        throw std::bad_alloc();
    }
}

Canvas::~Canvas() {
    cairo_destroy(context_);
    cairo_surface_destroy(surface_);
}

void Canvas::fill(Color color) {
    cairo_save(context_);
    cairo_set_operator(context_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(context_, color.red, color.green, color.blue, color.alpha);
    cairo_paint(context_);
    cairo_restore(context_);
}

void Canvas::drawImage(const Image &image, Rect into, double opacity) {
    if (image.width() == 0 || image.height() == 0 || into.width <= 0 || into.height <= 0) return;
    SurfaceHold source = surfaceOf(image);
    cairo_save(context_);
    cairo_rectangle(context_, into.x, into.y, into.width, into.height);
    cairo_clip(context_);
    cairo_translate(context_, into.x, into.y);
    cairo_scale(context_, into.width / image.width(), into.height / image.height());
    cairo_set_source_surface(context_, source.get(), 0, 0);
    // Scaled pixels at the edges take the edge colour rather than fading out.
    cairo_pattern_set_extend(cairo_get_source(context_), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(context_, opacity);
    cairo_restore(context_);
}

void Canvas::strokePolyline(const std::vector<Point> &points, double width, Color color) {
    if (points.size() < 2 || !(width > 0)) return;
    cairo_save(context_);
    cairo_new_path(context_);
    cairo_move_to(context_, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(context_, points[i].x, points[i].y);
    cairo_set_line_width(context_, width);
    cairo_set_line_cap(context_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(context_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(context_, color.red, color.green, color.blue, color.alpha);
    cairo_stroke(context_);
    cairo_restore(context_);
}

Image Canvas::image() const {
    return imageOf(surface_);
}

}  // namespace platform::raster
