/*
 * card_quadrilateral.cpp: the corner check, the bounding rectangle and the inverse mapping of
 * a card's corners.
 *
 *   cap::checkCardQuadrilateral, cap::cornerAngleDegrees, cap::calcQuadBoundingRect,
 *   cap::invertPerspectiveTransform
 */
#include <algorithm>
#include <cmath>

#include "card_geometry.h"

namespace cap {

double cornerAngleDegrees(int64_t dx1, int64_t dy1, int64_t dx2, int64_t dy2) {
    if (dx1 == 0 && dx2 == 0) return 90;
    if (dx1 == 0) return std::fabs(std::atan(double(dy2) / double(dx2)) * kDegreesPerRadian - 90);
    if (dx2 == 0) return std::fabs(std::atan(double(dy1) / double(dx1)) * kDegreesPerRadian - 90);
    return std::fabs(std::atan(double(dy1) / double(dx1)) * kDegreesPerRadian -
                     std::atan(double(dy2) / double(dx2)) * kDegreesPerRadian);
}

/*
 * checkCardQuadrilateral
 * Notes:
 *   1. The tests run in the order of their codes; the first failure is the result.
 */
short checkCardQuadrilateral(const int32_t x[4], const int32_t y[4], double minAngle) {
    const int64_t X[4] = {x[0], x[1], x[2], x[3]};
    const int64_t Y[4] = {y[0], y[1], y[2], y[3]};
    // The angle at corner k between its edges to corners p and q.
    const auto angleOk = [&](int k, int p, int q) {
        const double angle = cornerAngleDegrees(X[p] - X[k], Y[p] - Y[k], X[q] - X[k], Y[q] - Y[k]);
        return angle >= minAngle && angle <= 180 - minAngle;
    };
    if (X[1] - X[0] <= 0) return -1;
    if (Y[3] - Y[0] <= 0) return -2;
    if (!angleOk(0, 1, 3)) return -3;
    if (Y[2] - Y[1] <= 0) return -4;
    if (!angleOk(1, 0, 2)) return -5;
    if (X[2] - X[3] <= 0) return -6;
    if (!angleOk(2, 3, 1)) return -7;
    if (!angleOk(3, 2, 0)) return -8;
    return 1;
}

QuadRect calcQuadBoundingRect(const int32_t x[4], const int32_t y[4]) {
    return QuadRect{std::min(x[0], x[3]), std::min(y[0], y[1]), std::max(x[1], x[2]),
                    std::max(y[2], y[3])};
}

/*
 * invertPerspectiveTransform
 * Notes:
 *   1. The adjugate stands in for the inverse: the common factor cancels in the division.
 */
bool invertPerspectiveTransform(const double c[8], const int32_t X[4], const int32_t Y[4],
                                int64_t outX[4], int64_t outY[4]) {
    const double m00 = c[0], m01 = c[1], m02 = c[2];
    const double m10 = c[3], m11 = c[4], m12 = c[5];
    const double m20 = c[6], m21 = c[7], m22 = 1;
    const double a00 = m11 * m22 - m12 * m21, a01 = m02 * m21 - m01 * m22,
                 a02 = m01 * m12 - m02 * m11;
    const double a10 = m12 * m20 - m10 * m22, a11 = m00 * m22 - m02 * m20,
                 a12 = m02 * m10 - m00 * m12;
    const double a20 = m10 * m21 - m11 * m20, a21 = m01 * m20 - m00 * m21,
                 a22 = m00 * m11 - m01 * m10;
    constexpr double kLimit = 9.0e18;  // inside the range of int64_t
    for (int k = 0; k < 4; ++k) {
        const double u = X[k], v = Y[k];
        const double d = a20 * u + a21 * v + a22;
        const double px = (a00 * u + a01 * v + a02) / d;
        const double py = (a10 * u + a11 * v + a12) / d;
        if (!(std::fabs(px) < kLimit) || !(std::fabs(py) < kLimit)) return false;
        outX[k] = std::llround(px);
        outY[k] = std::llround(py);
    }
    return true;
}

}  // namespace cap
