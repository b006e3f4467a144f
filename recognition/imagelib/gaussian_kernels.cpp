/*
 * gaussian_kernels.cpp: the square kernels of the Gaussian filters.
 *
 *   Sizes              calcGaussianKernelSize, vi::calcSharpenKernelSize
 *   Kernels            makeGaussianKernel, vi::makeSharpenKernel,
 *                      vi::fillGaussianKernel, vi::fillSharpenKernel
 *
 * With sigma s, g1(i) = exp(-i^2 / (2 s^2)) / (sqrt(2 pi) s) and
 * g2(i, j) = exp(-(i^2 + j^2) / (2 s^2)) / (2 pi s^2). Kernels are n x n doubles, n odd, rows
 * top-down; sums run row by row from the top-left entry.
 */
#include <cmath>
#include <cstddef>

#include "filters_internal.h"
#include "image_alloc.h"
#include "vktimgio.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double g1(int32_t i, double s) {
    return std::exp(-static_cast<double>(i) * i / (2 * s * s)) / (std::sqrt(2 * kPi) * s);
}

double g2(int32_t i, int32_t j, double s) {
    return std::exp(-(static_cast<double>(i) * i + static_cast<double>(j) * j) / (2 * s * s)) /
           (2 * kPi * s * s);
}

/*
 * The kernel size of a radius and sigma.
 *   1. A positive radius gives 2 x ceil(radius) + 1.
 *   2. Otherwise n grows from 5 by 2 while (int)(255 x g1(n / 2) / sum) is above 0, the sum
 *      being of g1 over -n/2 .. n/2 (or of g2 over the n x n window); the size is the n before
 *      the first at which it is 0, so at least 3. With the window sum of g2 the test keeps
 *      passing ever longer as the sigma grows (the window sum falls with 1 / s^2), so the
 *      growth stops at kMaxKernelSize and no sigma can keep it going for ever.
 *   3. 0 when neither the radius nor the sigma is positive.
 */
int32_t kernelSize(double radius, double sigma, bool square) {
    if (radius > 0) {
        const double n = 2 * std::ceil(radius) + 1;
        return n >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(n);
    }
    if (!(sigma > 0)) return 0;
    for (int32_t n = 5; n <= vi::kMaxKernelSize + 2; n += 2) {
        const int32_t h = n / 2;
        double sum = 0;
        if (square) {
            for (int32_t j = -h; j <= h; ++j) {
                for (int32_t i = -h; i <= h; ++i) sum += g2(i, j, sigma);
            }
        } else {
            for (int32_t i = -h; i <= h; ++i) sum += g1(i, sigma);
        }
        if (static_cast<int64_t>(255 * g1(h, sigma) / sum) <= 0) return n - 2;
    }
    return vi::kMaxKernelSize;
}

// Fills the n x n entries g2(column, row) around the centre; returns their sum.
double fillSquareGaussian(double *kernel, int32_t n, double sigma) {
    const int32_t h = n / 2;
    double sum = 0;
    for (int32_t j = 0; j < n; ++j) {
        for (int32_t k = 0; k < n; ++k) {
            kernel[j * n + k] = g2(k - h, j - h, sigma);
            sum += kernel[j * n + k];
        }
    }
    return sum;
}

// Divides every entry by sum unless its magnitude is 1e-12 or less; true when divided.
bool divideBy(double *kernel, int32_t n, double sum) {
    if (std::fabs(sum) <= 1e-12) return false;
    for (int32_t i = 0; i < n * n; ++i) kernel[i] /= sum;
    return true;
}

// A new kernel of the image allocator: the Gaussian or the sharpening one.
int16_t makeKernel(bool sharpen, int32_t *size, double **kernel, double radius, double sigma) {
    if (size == nullptr || kernel == nullptr || !vi::isUsableSigma(sigma)) return VI_ERR_PARAM;
    const int32_t n =
        sharpen ? vi::calcSharpenKernelSize(radius, sigma) : calcGaussianKernelSize(radius, sigma);
    if (n < 3 || n > vi::kMaxKernelSize) return VI_ERR_PARAM;
    auto *k = static_cast<double *>(
        vi::imageCalloc(static_cast<size_t>(n) * static_cast<size_t>(n), sizeof(double)));
    if (k == nullptr) return VI_ERR_MEMORY;
    if (sharpen) {
        vi::fillSharpenKernel(k, n, sigma);
    } else {
        vi::fillGaussianKernel(k, n, sigma);
    }
    *size = n;
    *kernel = k;
    return VI_OK;
}

}  // namespace

/*
 * calcGaussianKernelSize
 *   in:  radius; sigma
 *   Return: the side n of the blurring kernel: 2 x ceil(radius) + 1 for a positive radius;
 *           otherwise grown from the sigma (3 for 0.5, 7 for 1, 11 for 2, 15 for 3), at
 *           most 255; 0 when neither is positive
 */
int32_t calcGaussianKernelSize(double radius, double sigma) {
    return kernelSize(radius, sigma, true);
}

/*
 * makeGaussianKernel
 *   out: size, the side n; kernel, n x n doubles from the image allocator (release with
 *        VIFreeMemory): g2 divided by the sum of all entries (left undivided when the sum's
 *        magnitude is 1e-12 or less)
 *   in:  radius; sigma
 *   Return: 1; -132 no output, a sigma outside 1e-150 .. 1e150 (not above 0 included), or a
 *           side above 255; -111
 */
int16_t makeGaussianKernel(int32_t *size, double **kernel, double radius, double sigma) {
    return makeKernel(false, size, kernel, radius, sigma);
}

namespace vi {

int32_t calcSharpenKernelSize(double radius, double sigma) {
    return kernelSize(radius, sigma, false);
}

int16_t makeSharpenKernel(int32_t *size, double **kernel, double radius, double sigma) {
    return makeKernel(true, size, kernel, radius, sigma);
}

bool fillGaussianKernel(double *kernel, int32_t size, double sigma) {
    return divideBy(kernel, size, fillSquareGaussian(kernel, size, sigma));
}

/*
 * fillSharpenKernel: the g2 entries with the centre replaced by -2 x their sum, all divided by
 * the sum of the entries as they then are: the kernel sums to 1, with a positive centre and
 * negative weights around it.
 */
bool fillSharpenKernel(double *kernel, int32_t size, double sigma) {
    const double sum = fillSquareGaussian(kernel, size, sigma);
    kernel[(size / 2) * size + size / 2] = -2 * sum;
    double now = 0;
    for (int32_t i = 0; i < size * size; ++i) now += kernel[i];
    return divideBy(kernel, size, now);
}

}  // namespace vi
