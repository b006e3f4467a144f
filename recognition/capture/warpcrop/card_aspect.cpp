/*
 * card_aspect.cpp: the true proportions of a card from its four corners in a photo.
 *
 *   cap::estimateCardAspect, cap::estimateCardAspectByAngles
 */
#include <algorithm>
#include <cmath>

#include "card_geometry.h"

namespace cap {

namespace {

// The determinant of the rows (x, y, 1) of corners i, j, k.
double cornerDeterminant(const int32_t x[4], const int32_t y[4], int i, int j, int k) {
    const double xi = x[i], yi = y[i], xj = x[j], yj = y[j], xk = x[k], yk = y[k];
    return xi * (yj - yk) - yi * (xj - xk) + (xj * yk - xk * yj);
}

// The angle in degrees of the slope num / den; a zero denominator gives +-90 (0 for 0 / 0).
double slopeDegrees(double num, double den) {
    if (den == 0) return num > 0 ? 90 : (num < 0 ? -90 : 0);
    return std::atan(num / den) * kDegreesPerRadian;
}

// The third component of a vanishing vector: k - 1, pushed to at least 0.01 from 0.
double nudgedThird(double k) {
    if (std::fabs(k - 1) < 0.01) return k < 1 ? k - 1.01 : k * 1.01 - 1;
    return k - 1;
}

struct Vec3 {
    double x, y, z;
};

// |K^-1 n|^2 for the camera matrix K = [[f, 0, cx], [0, f, cy], [0, 0, 1]].
double normThroughCamera(const Vec3 &n, double f, double cx, double cy) {
    const double p = (n.x - cx * n.z) / f;
    const double q = (n.y - cy * n.z) / f;
    return p * p + q * q + n.z * n.z;
}

}  // namespace

/*
 * estimateCardCamera, estimateCardAspect
 * Notes:
 *   1. D(i, j, k) is the determinant of corners i, j, k as rows (x, y, 1); k2 = D(0, 1, 3) /
 *      D(0, 1, 2) and k3 = D(1, 2, 3) / D(0, 1, 2). The width vector is k2 P2 - P3 (the bottom
 *      edge), the height vector k3 P0 - P3 (the left edge).
 *   2. Three collinear corners (D(0, 1, 2) = 0) and a focal length or ratio that is not a
 *      finite number fall back as a parallelogram does.
 */
bool estimateCardCamera(const int32_t x[4], const int32_t y[4], int32_t width, int32_t height,
                        double *focal, double *ratio) {
    const double d012 = cornerDeterminant(x, y, 0, 1, 2);
    if (d012 == 0) return false;
    const double k2 = cornerDeterminant(x, y, 0, 1, 3) / d012;
    const double k3 = cornerDeterminant(x, y, 1, 2, 3) / d012;
    if (k2 == 1 || k3 == 1) return false;

    const Vec3 nw{k2 * x[2] - x[3], k2 * y[2] - y[3], nudgedThird(k2)};
    const Vec3 nh{k3 * x[0] - x[3], k3 * y[0] - y[3], nudgedThird(k3)};
    const double cx = width / 2, cy = height / 2;
    const double zz = nw.z * nh.z;
    const double sx = nw.x * nh.x - (nw.x * nh.z + nw.z * nh.x) * cx + zz * cx * cx;
    const double sy = nw.y * nh.y - (nw.y * nh.z + nw.z * nh.y) * cy + zz * cy * cy;
    const double f = std::sqrt(std::fabs(-(sx + sy) / zz));
    const double R =
        std::sqrt(std::fabs(normThroughCamera(nw, f, cx, cy) / normThroughCamera(nh, f, cx, cy)));
    if (!std::isfinite(f) || !std::isfinite(R)) return false;
    *focal = f;
    *ratio = R;
    return true;
}

int estimateCardAspect(const int32_t x[4], const int32_t y[4], double *a, double *b, int64_t W,
                       int64_t H, int32_t width, int32_t height) {
    *a = 1;
    *b = 1;
    double f = 0, R = 0;
    if (!estimateCardCamera(x, y, width, height, &f, &R)) {
        return estimateCardAspectByAngles(x, y, a, b);
    }
    const double w = static_cast<double>(W), h = static_cast<double>(H);
    if (w / h < R) {
        *a = h * R / w;
    } else {
        *b = w / (h * R);
    }
    if (*a <= 5 && *b <= 5) return 1;
    return estimateCardAspectByAngles(x, y, a, b);
}

/*
 * estimateCardAspectByAngles
 * Notes:
 *   1. Edge angles: top and bottom as atan(dy / dx), left and right as atan(dx / dy); dH and
 *      dV are the differences of the opposite pairs. Only a difference over 20 degrees
 *      stretches.
 *   2. Otherwise r_len = (bottom + top lengths) / (right + left lengths) is set against the
 *      box ratio r_box = (box width + 1) / (box height + 1) of the corners: b = r_box / r_len
 *      when r_len is the smaller, else a = r_len / r_box.
 */
int estimateCardAspectByAngles(const int32_t x[4], const int32_t y[4], double *a, double *b) {
    *a = 1;
    *b = 1;
    const double X[4] = {double(x[0]), double(x[1]), double(x[2]), double(x[3])};
    const double Y[4] = {double(y[0]), double(y[1]), double(y[2]), double(y[3])};
    const double top = slopeDegrees(Y[1] - Y[0], X[1] - X[0]);
    const double bottom = slopeDegrees(Y[2] - Y[3], X[2] - X[3]);
    const double left = slopeDegrees(X[3] - X[0], Y[3] - Y[0]);
    const double right = slopeDegrees(X[2] - X[1], Y[2] - Y[1]);
    const double dH = std::fabs(top - bottom);
    const double dV = std::fabs(left - right);
    if (dH > 5 && dH > 20) *a = dH / 50 + 1;
    if (dV > 5 && dV > 20) *b = dV / 50 + 1;
    if (*a != 1 || *b != 1) return 1;

    const double lTop = std::hypot(X[1] - X[0], Y[1] - Y[0]);
    const double lBottom = std::hypot(X[2] - X[3], Y[2] - Y[3]);
    const double lLeft = std::hypot(X[3] - X[0], Y[3] - Y[0]);
    const double lRight = std::hypot(X[2] - X[1], Y[2] - Y[1]);
    const double rLen = (lBottom + lTop) / (lRight + lLeft);
    const double boxW = std::max(X[1], X[2]) - std::min(X[0], X[3]) + 1;
    const double boxH = std::max(Y[2], Y[3]) - std::min(Y[0], Y[1]) + 1;
    const double rBox = boxW / boxH;
    // Corners all in one point, or a box without height, give no ratio: no stretch.
    if (!std::isfinite(rLen) || !std::isfinite(rBox) || rLen <= 0 || rBox <= 0) return 1;
    if (rLen < rBox) {
        *b = rBox / rLen;
    } else {
        *a = rLen / rBox;
    }
    return 1;
}

}  // namespace cap
