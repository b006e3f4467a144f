/*
 * perspective_helpers.cpp: the plane projective transform of the perspective warps and the
 * grey sampler they share with the capture libraries.
 *
 *   engine_common::solvePerspectiveCoefficients, engine_common::applyPerspectiveTransform,
 *   engine_common::interpolateGray8Bilinear
 */
#include "capture_helpers.h"

namespace engine_common {

/*
 * solvePerspectiveCoefficients
 * Notes:
 *   1. Two rows per corner, corner 0 first: (u, v, 1, 0, 0, 0, -u X, -v X | X) and
 *      (0, 0, 0, u, v, 1, -u Y, -v Y | Y), solved by Gauss-Jordan elimination: row i is divided
 *      by its diagonal element, then row i times each other row's element i is taken from that
 *      row.
 *   2. A row whose diagonal element is 0 at its turn is exchanged with the first later row
 *      whose element there is not 0 (for instance when the output rectangle's left edge is 0);
 *      without the exchange the elimination would give no solution. Where no such row exists
 *      the system is singular and the row stays as it is.
 */
int solvePerspectiveCoefficients(const int u[4], const int v[4], const int X[4], const int Y[4],
                                 double c[8]) {
    double a[8][9];
    for (int k = 0; k < 4; ++k) {
        const double uk = u[k], vk = v[k], xk = X[k], yk = Y[k];
        double *r0 = a[2 * k];
        double *r1 = a[2 * k + 1];
        r0[0] = uk, r0[1] = vk, r0[2] = 1, r0[3] = 0, r0[4] = 0, r0[5] = 0;
        r0[6] = -uk * xk, r0[7] = -vk * xk, r0[8] = xk;
        r1[0] = 0, r1[1] = 0, r1[2] = 0, r1[3] = uk, r1[4] = vk, r1[5] = 1;
        r1[6] = -uk * yk, r1[7] = -vk * yk, r1[8] = yk;
    }
    for (int i = 0; i < 8; ++i) {
        if (a[i][i] == 0) {
            for (int k = i + 1; k < 8; ++k) {
                if (a[k][i] != 0) {
                    for (int j = 0; j < 9; ++j) {
                        const double t = a[i][j];
                        a[i][j] = a[k][j];
                        a[k][j] = t;
                    }
                    break;
                }
            }
        }
        const double p = a[i][i];
        if (p != 0) {
            for (int j = i; j < 9; ++j) a[i][j] /= p;
        }
        for (int k = 0; k < 8; ++k) {
            if (k == i) continue;
            const double f = a[k][i];
            for (int j = i; j < 9; ++j) a[k][j] -= a[i][j] * f;
        }
    }
    for (int i = 0; i < 8; ++i) c[i] = a[i][8];
    return 1;
}

void applyPerspectiveTransform(const double c[8], double *X, double *Y, double u, double v) {
    const double d = c[6] * u + c[7] * v + 1;
    *X = (c[0] * u + c[1] * v + c[2]) / d;
    *Y = (c[3] * u + c[4] * v + c[5]) / d;
}

int interpolateGray8Bilinear(const CPict *image, const unsigned char *p, double X, double Y) {
    const double fx = X - static_cast<int>(X);
    const double fy = Y - static_cast<int>(Y);
    const int32_t row = image->cje;
    const double upper = p[0] * (1 - fx) + p[1] * fx;
    const double lower = p[row] * (1 - fx) + p[row + 1] * fx;
    return static_cast<int>(fy * lower + (1 - fy) * upper);
}

}  // namespace engine_common
