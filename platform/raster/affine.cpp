/*
 * affine.cpp: point transforms.
 *
 *   Making            Affine::rotation
 *   Using             Affine::then, Affine::apply, Affine::inverse
 */
#include <cmath>
#include <numbers>

#include "platform/raster.h"

namespace platform::raster {

// Builds, chains, applies and inverts plane transforms that take x to xx * x + xy * y + x0 and y
// to yx * x + yy * y + y0.
Affine Affine::rotation(double degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    return rotation(std::cos(radians), std::sin(radians));
}

// This transform acts first, next second. The braces fill xx, yx, xy, yy, x0, y0 in that order.
Affine Affine::then(const Affine &next) const {
    return {next.xx * xx + next.xy * yx,           next.yx * xx + next.yy * yx,
            next.xx * xy + next.xy * yy,           next.yx * xy + next.yy * yy,
            next.xx * x0 + next.xy * y0 + next.x0, next.yx * x0 + next.yy * y0 + next.y0};
}

Point Affine::apply(Point point) const {
    return {xx * point.x + xy * point.y + x0, yx * point.x + yy * point.y + y0};
}

std::optional<Affine> Affine::inverse() const {
    const double determinant = xx * yy - xy * yx;
    if (determinant == 0 || !std::isfinite(determinant) || !std::isfinite(x0) ||
        !std::isfinite(y0)) {
        return std::nullopt;
    }
    Affine inverted{yy / determinant, -yx / determinant, -xy / determinant, xx / determinant};
    // The offset has to pass through the inverted linear part: with xx = 2 and x0 = 6, 2 goes to
    // 10; the inverse has 0.5 and -3, and takes 10 back to 2.
    inverted.x0 = -(inverted.xx * x0 + inverted.xy * y0);
    inverted.y0 = -(inverted.yx * x0 + inverted.yy * y0);
    return inverted;
}

}  // namespace platform::raster
