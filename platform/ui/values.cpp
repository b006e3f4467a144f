/*
 * values.cpp: rectangles and colours of the ui layer.
 *
 *   Rectangles        rectContains, rectIsEmpty, rectIntersection, rectOffset
 *   Colours           the named colours, deviceRGB, calibratedWhite
 */
#include <algorithm>

#include "platform/ui_types.h"

namespace platform::ui {

// The left and top edges belong to the rectangle, the right and bottom edges do not. With x 0 and
// width 10, 0 is inside and 10 is not, so of two adjoining rectangles only one holds a point on
// the shared edge.
bool rectContains(const Rect &rect, Point point) {
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y &&
           point.y < rect.y + rect.height;
}

bool rectIsEmpty(const Rect &rect) {
    // Written as a negated comparison so that a NaN size counts as empty, as zero and negative
    // sizes do.
    return !(rect.width > 0.0) || !(rect.height > 0.0);
}

Rect rectIntersection(const Rect &a, const Rect &b) {
    double left = std::max(a.x, b.x);
    double top = std::max(a.y, b.y);
    double right = std::min(a.x + a.width, b.x + b.width);
    double bottom = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that only touch, or do not meet, give the zero rectangle and never a negative
    // size. {0,0,10,10} and {6,4,10,10} give {6,4,4,6}.
    if (!(right > left) || !(bottom > top)) return {};
    return {left, top, right - left, bottom - top};
}

Rect rectOffset(const Rect &rect, double dx, double dy) {
    return {rect.x + dx, rect.y + dy, rect.width, rect.height};
}

Color Color::black() {
    return {Kind::Black, 0.0, 0.0, 0.0, 1.0};
}

Color Color::white() {
    return {Kind::White, 1.0, 1.0, 1.0, 1.0};
}

Color Color::darkGray() {
    return {Kind::DarkGray, 1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0, 1.0};
}

Color Color::gray() {
    return {Kind::Gray, 0.5, 0.5, 0.5, 1.0};
}

Color Color::lightGray() {
    return {Kind::LightGray, 2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 1.0};
}

Color Color::clear() {
    return {Kind::Clear, 0.0, 0.0, 0.0, 0.0};
}

Color Color::deviceRGB(double red, double green, double blue, double alpha) {
    return {Kind::DeviceRGB, red, green, blue, alpha};
}

// One level serves all three channels; the kind still tells it apart from a deviceRGB colour with
// equal channels.
Color Color::calibratedWhite(double white, double alpha) {
    return {Kind::CalibratedWhite, white, white, white, alpha};
}

}  // namespace platform::ui
