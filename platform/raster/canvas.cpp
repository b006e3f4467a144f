/*
 * canvas.cpp: drawing into an image on a cairo surface, or into a caller's cairo context.
 *
 *   The canvas        Canvas (own surface, caller's context), ~Canvas, image
 *   Drawing           fill, drawImage (into a rectangle, through a transform, a part of the
 *                     image into a rectangle), strokePolyline
 */
#include <cmath>
#include <new>
#include <stdexcept>

#include "cairo_pixels.h"

namespace platform::raster {
namespace {

// Draws fills, images and lines through cairo, on a surface of the canvas's own or into a caller's
// context. The drawing methods put their changes of clip, transform, source and operator between
// cairo_save and cairo_restore, so that these do not reach the next call. An image to be drawn is
// first copied by surfaceOf to a temporary surface, which is released when the method returns. The
// result is read back with image, which gives an empty image when the target is not a readable
// image surface.
cairo_filter_t filterOf(Sampling sampling) {
    switch (sampling) {
        case Sampling::Nearest:
            return CAIRO_FILTER_NEAREST;
        case Sampling::Bilinear:
            return CAIRO_FILTER_BILINEAR;
        // This case and a value outside the enumeration both end at the GOOD filter below.
        case Sampling::HighQuality:
            break;
    }
    return CAIRO_FILTER_GOOD;
}

cairo_matrix_t matrixOf(const Affine &transform) {
    cairo_matrix_t matrix;
    // cairo takes the matrix column by column: xx, yx, xy, yy, then the offset.
    cairo_matrix_init(&matrix, transform.xx, transform.yx, transform.xy, transform.yy, transform.x0,
                      transform.y0);
    return matrix;
}

// Paints the source set on the context over the rectangle (in the current user space), which
// bounds a copy: cairo's SOURCE operator would otherwise clear everything outside the image.
void paintBounded(cairo_t *context, double width, double height, Compositing compositing) {
    // The current path is not part of what cairo_save keeps, so a path left on the context would
    // otherwise join the rectangle in the clip.
    cairo_new_path(context);
    cairo_rectangle(context, 0, 0, width, height);
    cairo_clip(context);
    cairo_set_operator(
        context, compositing == Compositing::Copy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    cairo_paint(context);
}

// Comparisons alone do not suffice: an infinite width passes a test for more than 0 and would end
// up in the scale.
bool finiteRect(const Rect &rect) {
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
           std::isfinite(rect.height);
}

}  // namespace

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    if (width < 0 || height < 0 || width > Image::kMaxSide || height > Image::kMaxSide) {
        throw std::invalid_argument("raster::Canvas: size out of range");
    }
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    context_ = cairo_create(surface_);
    // A context made on a failed surface is in an error state too, so one check covers both calls.
    // Both are released here because the destructor does not run when the constructor throws.
    if (cairo_status(context_) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(context_);
        cairo_surface_destroy(surface_);
        throw std::bad_alloc();
    }
}

Canvas::Canvas(cairo_t *context) : width_(0), height_(0), surface_(nullptr), context_(context) {
    if (context == nullptr || cairo_status(context) != CAIRO_STATUS_SUCCESS) {
        throw std::invalid_argument("raster::Canvas: no usable cairo context");
    }
    // The destructor drops this reference; the caller's own stays untouched.
    cairo_reference(context_);
    cairo_surface_t *target = cairo_get_target(context_);
    // Only these two formats can be read back by imageOf. With any other target surface_ stays
    // null and the size 0 by 0, but drawing works all the same.
    if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
        (cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32 ||
         cairo_image_surface_get_format(target) == CAIRO_FORMAT_RGB24)) {
        surface_ = cairo_surface_reference(target);
        width_ = cairo_image_surface_get_width(target);
        height_ = cairo_image_surface_get_height(target);
    }
}

Canvas::~Canvas() {
    cairo_destroy(context_);
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

void Canvas::fill(Color color) {
    cairo_save(context_);
    // SOURCE replaces the pixels, alpha included, so a transparent colour clears the canvas where
    // OVER would leave it unchanged.
    cairo_set_operator(context_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(context_, color.red, color.green, color.blue, color.alpha);
    cairo_paint(context_);
    cairo_restore(context_);
}

void Canvas::drawImage(const Image &image, Rect into, double opacity) {
    if (image.empty() || !finiteRect(into) || into.width <= 0 || into.height <= 0) return;
    SurfaceHold source = surfaceOf(image);
    cairo_save(context_);
    // The clip is set before the scaling, in the units of the target. It also holds back the
    // extended edge colour, which would otherwise spread over everything outside the rectangle.
    cairo_rectangle(context_, into.x, into.y, into.width, into.height);
    cairo_clip(context_);
    cairo_translate(context_, into.x, into.y);
    // An image 100 pixels wide drawn 250 wide gets a factor of 2.5. cairo ties a source to the
    // coordinates in force when it is set, so the translation and the scaling come first.
    cairo_scale(context_, into.width / image.width(), into.height / image.height());
    cairo_set_source_surface(context_, source.get(), 0, 0);
    // Scaled pixels at the edges take the edge colour rather than fading out.
    cairo_pattern_set_extend(cairo_get_source(context_), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(context_, opacity);
    cairo_restore(context_);
}

void Canvas::drawImage(const Image &image, const Affine &transform, Compositing compositing,
                       Sampling sampling) {
    // A matrix that cannot be inverted would put the context into an error state, and cairo
    // ignores all drawing from then on.
    if (image.empty() || !transform.inverse()) return;
    SurfaceHold source = surfaceOf(image);
    const cairo_matrix_t matrix = matrixOf(transform);
    cairo_save(context_);
    cairo_transform(context_, &matrix);
    cairo_set_source_surface(context_, source.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(context_), filterOf(sampling));
    paintBounded(context_, image.width(), image.height(), compositing);
    cairo_restore(context_);
}

void Canvas::drawImage(const Image &image, Rect from, Rect into, Compositing compositing,
                       Sampling sampling) {
    // A part that reaches outside the image is not trimmed but draws nothing: x 8 and width 3 make
    // 11, too much for an image 10 wide. An empty image fails the same test, since no positive
    // size fits into it.
    if (!finiteRect(from) || !finiteRect(into) || !(from.width > 0) || !(from.height > 0) ||
        !(into.width > 0) || !(into.height > 0) || from.x < 0 || from.y < 0 ||
        from.x + from.width > image.width() || from.y + from.height > image.height()) {
        return;
    }
    SurfaceHold whole = surfaceOf(image);
    // With a surface for the part alone, the edge colour is that of the part's border and not of
    // the image's.
    SurfaceHold part(
        cairo_surface_create_for_rectangle(whole.get(), from.x, from.y, from.width, from.height));
    if (cairo_surface_status(part.get()) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
    cairo_save(context_);
    cairo_translate(context_, into.x, into.y);
    cairo_scale(context_, into.width / from.width, into.height / from.height);
    cairo_set_source_surface(context_, part.get(), 0, 0);
    cairo_pattern_set_extend(cairo_get_source(context_), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(context_), filterOf(sampling));
    // The size is the part's, not the target's, because the scale is already in force: 20 units at
    // a factor of 2.5 cover 50.
    paintBounded(context_, from.width, from.height, compositing);
    cairo_restore(context_);
}

void Canvas::strokePolyline(const std::vector<Point> &points, double width, Color color) {
    // One point makes no line. The negated comparison also turns away a width that is NaN.
    if (points.size() < 2 || !(width > 0)) return;
    cairo_save(context_);
    // Drops a path the caller may have left on the context, which would be stroked along with this
    // one.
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
    if (surface_ == nullptr) return Image();
    return imageOf(surface_);
}

}  // namespace platform::raster
