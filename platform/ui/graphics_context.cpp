/*
 * graphics_context.cpp: the drawing context of views on one cairo context.
 *
 *   The context       GraphicsContext, ~GraphicsContext, canvas, toWindow
 *   Shapes            fillRect, strokeRect, fillRoundedRect, strokeRoundedRect, fillPolygon,
 *                     strokePolygon
 *   Gradients         fillGradient
 *   Images            drawImage
 *   State             clip, saveState, restoreState
 */
#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/ui_drawing.h"

namespace platform::ui {
namespace {

// Components are given unpremultiplied, as cairo expects; cairo multiplies in the alpha itself.
// The source stays set until the next set or the enclosing cairo_restore.
void setColor(cairo_t *context, const Color &color) {
    cairo_set_source_rgba(context, color.red, color.green, color.blue, color.alpha);
}

// The new path drops anything left from earlier drawing, which would otherwise be filled, stroked
// or clipped along with the rectangle.
void rectPath(cairo_t *context, const Rect &rect) {
    cairo_new_path(context);
    cairo_rectangle(context, rect.x, rect.y, rect.width, rect.height);
}

void roundedPath(cairo_t *context, const Rect &rect, double rx, double ry) {
    // Radii are limited to half the side, so opposite corners meet at most in the middle. For a
    // rectangle 10 wide and rx 8, rx becomes 5 and the top and bottom edges have no straight part
    // left.
    rx = std::clamp(rx, 0.0, rect.width / 2.0);
    ry = std::clamp(ry, 0.0, rect.height / 2.0);
    cairo_new_path(context);
    // A zero radius on either axis means square corners. It also has to leave here because scaling
    // by 0 below would give cairo a matrix it cannot invert, which puts the context in an error
    // state.
    if (rx <= 0.0 || ry <= 0.0) {
        cairo_rectangle(context, rect.x, rect.y, rect.width, rect.height);
        return;
    }
    // Each corner is a quarter of a unit circle scaled to the radii.
    const double half = std::numbers::pi / 2.0;
    // The corners run clockwise on a y-down surface: top right, bottom right, bottom left, top
    // left. Each arc starts where the side before it ends, at -90, 0, 90 and 180 degrees, and
    // sweeps 90 degrees on.
    struct Corner {
        double cx, cy, from;
    } corners[] = {
        {rect.x + rect.width - rx, rect.y + ry, -half},
        {rect.x + rect.width - rx, rect.y + rect.height - ry, 0.0},
        {rect.x + rx, rect.y + rect.height - ry, half},
        {rect.x + rx, rect.y + ry, 2.0 * half},
    };
    for (const Corner &corner : corners) {
        // The path is not part of the state cairo saves, so the arc survives the restore while the
        // translation and scale do not. A stroke that follows therefore keeps an even line width
        // instead of one stretched by rx and ry.
        cairo_save(context);
        cairo_translate(context, corner.cx, corner.cy);
        cairo_scale(context, rx, ry);
        // cairo_arc first draws a line from the current point to the start of the arc; that line
        // is the straight side between two corners.
        cairo_arc(context, 0.0, 0.0, 1.0, corner.from, corner.from + half);
        cairo_restore(context);
    }
    cairo_close_path(context);
}

// Reads points[0] unconditionally, so the list must not be empty; fillPolygon and strokePolygon
// turn away lists of fewer than three points before they get here.
void polygonPath(cairo_t *context, const std::vector<Point> &points) {
    cairo_new_path(context);
    cairo_move_to(context, points[0].x, points[0].y);
    for (size_t index = 1; index < points.size(); ++index) {
        cairo_line_to(context, points[index].x, points[index].y);
    }
    cairo_close_path(context);
}

// Builds a path with buildPath, fills it (lineWidth 0) or strokes it inside a save and restore,
// and returns the operation that describes it for the recording.
template <typename BuildPath>
DrawOperation paintShape(cairo_t *context, BuildPath buildPath, bool stroke,
                         DrawOperation::Kind kind, const Rect &bounds, const Color &color,
                         double lineWidth = 0.0) {
    cairo_save(context);
    // The path is built after the save and used up by the fill or stroke below, so no path is left
    // for the next shape.
    buildPath();
    setColor(context, color);
    if (stroke) {
        cairo_set_line_width(context, lineWidth);
        cairo_stroke(context);
    } else {
        cairo_fill(context);
    }
    cairo_restore(context);
    // windowRect is left for record() to fill in. The bounds are those of the shape itself, so a
    // stroke's line width is not added to them.
    DrawOperation operation;
    operation.kind = kind;
    operation.rect = bounds;
    operation.color = color;
    operation.lineWidth = lineWidth;
    return operation;
}

// Grows a box from the first point over the rest. The points (2,3), (8,1) and (5,9) give x 2, y 1,
// width 6, height 8. An empty list gives a default Rect.
Rect boundsOf(const std::vector<Point> &points) {
    if (points.empty()) return {};
    double left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
    for (const Point &point : points) {
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        top = std::min(top, point.y);
        bottom = std::max(bottom, point.y);
    }
    return {left, top, right - left, bottom - top};
}

}  // namespace

// Neither pointer is released here, so the cairo context must stay valid for as long as this
// object draws. A null recording turns recording off.
GraphicsContext::GraphicsContext(cairo_t *context, DrawRecording *recording)
    : context_(context), recording_(recording) {}

GraphicsContext::~GraphicsContext() = default;

// The canvas is made at its first use and kept, so contexts that draw no images do not pay for
// one. It is built on the same cairo context as the shapes.
raster::Canvas &GraphicsContext::canvas() {
    if (!canvas_) canvas_ = std::make_unique<raster::Canvas>(context_);
    return *canvas_;
}

// Maps two opposite corners through the current matrix and puts them in order again, since a
// flipped axis swaps them. With y mapped to 100 - y, a rectangle at y 10 of height 20 gives 90 and
// 70, hence y 70 and height 20.
Rect GraphicsContext::toWindow(const Rect &rect) const {
    double x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    cairo_user_to_device(context_, &x0, &y0);
    cairo_user_to_device(context_, &x1, &y1);
    return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

// The window rectangle comes from the matrix in force at this moment, so callers must record
// before the transformation changes. The drawing methods call it after their own cairo_restore,
// when the caller's matrix is back.
void GraphicsContext::record(DrawOperation operation) {
    if (recording_ == nullptr) return;
    operation.windowRect = toWindow(operation.rect);
    recording_->push_back(std::move(operation));
}

// The lambda captures by reference, which holds because paintShape runs it before returning. The
// shape methods below follow the same pattern and differ in path, kind and bounds.
void GraphicsContext::fillRect(const Rect &rect, const Color &color) {
    record(paintShape(
        context_, [&] { rectPath(context_, rect); }, false, DrawOperation::Kind::FillRect, rect,
        color));
}

void GraphicsContext::strokeRect(const Rect &rect, const Color &color, double lineWidth) {
    record(paintShape(
        context_, [&] { rectPath(context_, rect); }, true, DrawOperation::Kind::StrokeRect, rect,
        color, lineWidth));
}

void GraphicsContext::fillRoundedRect(const Rect &rect, double rx, double ry, const Color &color) {
    record(paintShape(
        context_, [&] { roundedPath(context_, rect, rx, ry); }, false,
        DrawOperation::Kind::FillRoundedRect, rect, color));
}

void GraphicsContext::strokeRoundedRect(const Rect &rect, double rx, double ry, const Color &color,
                                        double lineWidth) {
    record(paintShape(
        context_, [&] { roundedPath(context_, rect, rx, ry); }, true,
        DrawOperation::Kind::StrokeRoundedRect, rect, color, lineWidth));
}

void GraphicsContext::fillPolygon(const std::vector<Point> &points, const Color &color) {
    // Fewer than three points enclose no area: nothing is drawn and nothing is recorded.
    if (points.size() < 3) return;
    record(paintShape(
        context_, [&] { polygonPath(context_, points); }, false, DrawOperation::Kind::FillPolygon,
        boundsOf(points), color));
}

void GraphicsContext::strokePolygon(const std::vector<Point> &points, const Color &color,
                                    double lineWidth) {
    if (points.size() < 3) return;
    record(paintShape(
        context_, [&] { polygonPath(context_, points); }, true, DrawOperation::Kind::StrokePolygon,
        boundsOf(points), color, lineWidth));
}

void GraphicsContext::fillGradient(const Rect &rect, const Color &from, const Color &to,
                                   double angle) {
    if (rectIsEmpty(rect)) return;
    double radians = angle * std::numbers::pi / 180.0;
    double dx = std::cos(radians), dy = std::sin(radians);
    // The gradient line passes through the centre and spans the rectangle's projection on it.
    double cx = rect.x + rect.width / 2.0, cy = rect.y + rect.height / 2.0;
    // Half the length of the gradient line. For a 100 by 50 rectangle it is 50 at angle 0, from
    // the left edge to the right; 25 at 90 degrees, along y; and about 53 at 45 degrees, so the
    // end colours fall on two opposite corners.
    double half = (std::fabs(dx) * rect.width + std::fabs(dy) * rect.height) / 2.0;
    cairo_pattern_t *pattern =
        cairo_pattern_create_linear(cx - dx * half, cy - dy * half, cx + dx * half, cy + dy * half);
    cairo_pattern_add_color_stop_rgba(pattern, 0.0, from.red, from.green, from.blue, from.alpha);
    cairo_pattern_add_color_stop_rgba(pattern, 1.0, to.red, to.green, to.blue, to.alpha);
    cairo_save(context_);
    rectPath(context_, rect);
    cairo_set_source(context_, pattern);
    cairo_fill(context_);
    cairo_restore(context_);
    // cairo_set_source took its own reference, so this gives up the one from the creation.
    cairo_pattern_destroy(pattern);
    DrawOperation operation;
    operation.kind = DrawOperation::Kind::Gradient;
    operation.rect = rect;
    operation.color = from;
    operation.endColor = to;
    operation.angle = angle;
    record(std::move(operation));
}

void GraphicsContext::drawImage(const raster::Image &image, const Rect &from, const Rect &into,
                                CompositingOperation operation, double fraction) {
    // Cuts the source rectangle to the image's own pixels; one that lies wholly outside the image
    // becomes empty and draws nothing.
    Rect part = rectIntersection(from, Rect{0, 0, double(image.width()), double(image.height())});
    if (image.empty() || rectIsEmpty(part) || rectIsEmpty(into)) return;
    cairo_save(context_);
    // Paint with the opacity through a group, so Copy replaces the destination within the
    // rectangle only and the fraction applies to both operations alike.
    rectPath(context_, into);
    cairo_clip(context_);
    // From here until the pop, drawing on this context goes to a temporary transparent surface.
    // The clip is set first because the final paint covers the whole clip, and with the Copy
    // operator that would replace everything outside the rectangle too.
    cairo_push_group(context_);
    canvas().drawImage(image, part, into,
                       operation == CompositingOperation::Copy ? raster::Compositing::Copy
                                                               : raster::Compositing::SourceOver,
                       raster::Sampling::HighQuality);
    cairo_pop_group_to_source(context_);
    cairo_set_operator(context_, operation == CompositingOperation::Copy ? CAIRO_OPERATOR_SOURCE
                                                                         : CAIRO_OPERATOR_OVER);
    // The opacity is limited to 0 to 1 for painting, while the recorded operation keeps the
    // fraction as the caller gave it.
    cairo_paint_with_alpha(context_, std::clamp(fraction, 0.0, 1.0));
    cairo_restore(context_);
    DrawOperation recorded;
    recorded.kind = DrawOperation::Kind::Image;
    recorded.rect = into;
    recorded.fraction = fraction;
    recorded.operation = operation;
    recorded.imageName = nameOfImage(&image);
    record(std::move(recorded));
}

// Cairo intersects the new clip with the current one, so repeated calls can only narrow it. To
// widen it again, call saveState before and restoreState after.
void GraphicsContext::clip(const Rect &rect) {
    rectPath(context_, rect);
    cairo_clip(context_);
    DrawOperation operation;
    operation.kind = DrawOperation::Kind::Clip;
    operation.rect = rect;
    record(std::move(operation));
}

void GraphicsContext::saveState() {
    cairo_save(context_);
}

// Needs a matching saveState. A restore without one puts the cairo context into a lasting error
// state, in which later drawing does nothing.
void GraphicsContext::restoreState() {
    cairo_restore(context_);
}

}  // namespace platform::ui
