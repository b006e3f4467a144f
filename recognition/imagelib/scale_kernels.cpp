/*
 * scale_kernels.cpp: the weight tables and interpolation kernels of the enlargements.
 *
 *   Tables    vi::scale::kernelTables
 *   Kernels   vi::scale::cosineKernel (mode 1), lagrangeKernel (mode 2),
 *             lagrangeKernelFixed (mode 3), lagrangeValue3
 *
 * The tables are exact constants: cos() of double precision for the raised-cosine products,
 * the quadratic Lagrange weights rounded to six decimals, and the fixed-point and 3-pixel
 * pattern forms derived from those decimals. The products of each raised-cosine weight are
 * also held as one 16-bit multiplier, so that the row passes multiply instead of looking up.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "scale_internal.h"

namespace vi::scale {

namespace {

// The smallest m below 65536 with (v x m) >> 16 = products[v][f] for every v: the
// intersection of the ranges [t x 65536 / v, (t + 1) x 65536 / v) of m that each v allows.
uint16_t productMultiplier(const int32_t (*products)[256], int f) {
    int64_t low = 0;
    int64_t high = 65535;
    for (int64_t v = 1; v < 256; ++v) {
        const int64_t t = products[v][f];
        low = std::max(low, (t * 65536 + v - 1) / v);
        high = std::min(high, ((t + 1) * 65536 + v - 1) / v - 1);
    }
    return static_cast<uint16_t>(std::min(low, high));
}

std::unique_ptr<KernelTables> buildTables() {
    auto t = std::make_unique<KernelTables>();
    for (int v = 0; v < 256; ++v) {
        for (int f = 0; f < 256; ++f) {
            const double weight = 1.0 - std::cos(M_PI * f / 256.0);
            const auto product = static_cast<int32_t>(v * weight / 2.0);
            t->cosineProduct[v][f] = product;
            t->cosineByFraction[f][v] = static_cast<uint8_t>(product);
        }
    }
    for (int f = 0; f < 256; ++f) t->cosineWeight[f] = productMultiplier(t->cosineProduct, f);
    for (int i = 0; i < 256; ++i) {
        const double s = i / 255.0;
        const double exact[3] = {(s - 1) * (s - 2) / 2, -s * (s - 2), s * (s - 1) / 2};
        for (int k = 0; k < 3; ++k) {
            t->lagrange[i][k] = std::round(exact[k] * 1e6) / 1e6;
            t->lagrangeFixed[i][k] = static_cast<int32_t>(t->lagrange[i][k] * 65536);
        }
        for (int k = 0; k < 8; ++k) {
            double sum = 0;
            if ((k & 4) != 0) sum += t->lagrange[i][0];
            if ((k & 2) != 0) sum += t->lagrange[i][1];
            if ((k & 1) != 0) sum += t->lagrange[i][2];
            t->pattern[i][k] = static_cast<int32_t>(std::lround(sum * 16384));
        }
    }
    return t;
}

inline int clampByte(double v) {
    if (v > 255) return 255;
    if (v < 0) return 0;
    return static_cast<int>(v);
}

inline int clampByte(int v) {
    return v > 255 ? 255 : (v < 0 ? 0 : v);
}

// pr0 x w[0] + pr1 x w[1] + pr2 x w[2] in doubles, or the sample when all three are equal.
inline double lagrangeStep(double a, double b, double c, const double w[3]) {
    if (a == b && b == c) return a;
    return a * w[0] + b * w[1] + c * w[2];
}

// The same in 16.16 fixed point, shifted back arithmetically.
inline int fixedStep(int a, int b, int c, const int32_t w[3]) {
    if (a == b && b == c) return a;
    return (a * w[0] + b * w[1] + c * w[2]) >> 16;
}

}  // namespace

const KernelTables &kernelTables() {
    static const std::unique_ptr<KernelTables> tables = buildTables();
    return *tables;
}

int cosineKernel(int fx, int fy, int p00, int p01, int p10, int p11) {
    const auto &t = kernelTables().cosineProduct;
    const int top = t[p01][fx] + t[p00][255 - fx];
    const int bottom = t[p11][fx] + t[p10][255 - fx];
    return t[bottom][fy] + t[top][255 - fy];
}

int lagrangeKernel(int fx, int fy, const int p[9]) {
    const auto &w = kernelTables().lagrange;
    double rows[3];
    for (int r = 0; r < 3; ++r) rows[r] = lagrangeStep(p[3 * r], p[3 * r + 1], p[3 * r + 2], w[fx]);
    return clampByte(lagrangeStep(rows[0], rows[1], rows[2], w[fy]));
}

int lagrangeKernelFixed(int fx, int fy, const int p[9]) {
    const auto &w = kernelTables().lagrangeFixed;
    int columns[3];
    for (int c = 0; c < 3; ++c) columns[c] = fixedStep(p[c], p[3 + c], p[6 + c], w[fy]);
    return clampByte(fixedStep(columns[0], columns[1], columns[2], w[fx]));
}

int lagrangeValue3(int fraction, int a, int b, int c) {
    return static_cast<int>(lagrangeStep(a, b, c, kernelTables().lagrange[fraction]));
}

}  // namespace vi::scale
