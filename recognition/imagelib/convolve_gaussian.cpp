/*
 * convolve_gaussian.cpp: sharpening and blurring with square Gaussian kernels.
 *
 *   VISharpenFilter, VIBlurFilter
 *
 * Every pixel whose n x n window lies inside the image gets v = the kernel's weighted sum of
 * the window (per channel), summed row by row in doubles; the byte is 0 for v < 0, 255 for
 * v > 255, else (int)(v + 0.5). Pixels nearer than n / 2 to a side keep the source value.
 *
 * How it is computed fast without changing a result: the normalised Gaussian kernel is the
 * product a(j) a(k) of a one-dimensional kernel, and the sharpening kernel is a multiple of
 * the pixel minus a multiple of that, so a vertical then a horizontal pass with the folded
 * one-dimensional weights gives v within a known bound of the exact sum. The byte can differ
 * only where v + 0.5 lies within that bound of an integer; those rare bytes (about one in a
 * thousand) are taken from the exact window sum instead.
 *
 * The 3 x 3 blur, the common case, goes in one pass in integers instead: its kernel has one
 * weight for the four corners, one for the four edges and one for the centre, so v is
 * corner x (sum of the corners) + edge x (sum of the edges) + centre x (the centre pixel), taken
 * in 23-bit fixed point. Each fixed-point weight is within half a unit of the exact one, so the
 * fixed-point value lies within half a unit per summed level (at most 1148 units) of the exact
 * value; bytes whose value lies that close to a rounding edge (a few in ten thousand) are again
 * taken from the exact window sum.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "filter_frame.h"
#include "filters_internal.h"
#include "vector_clones.h"
#include "vktimgio.h"

namespace {

// The byte of an exact value.
unsigned char levelOf(double v) {
    if (!(v >= 0)) return 0;
    if (v > 255) return 255;
    return static_cast<unsigned char>(v + 0.5);
}

// The exact sum for byte i: rows[j][i + (k - h) x stride] x kernel(j, k), row by row.
double windowSum(const unsigned char *const *rows, int32_t i, int32_t stride, const double *kernel,
                 int32_t n) {
    const int32_t h = n / 2;
    double v = 0;
    for (int32_t j = 0; j < n; ++j) {
        const unsigned char *r = rows[j] + i - h * stride;
        const double *k = kernel + static_cast<size_t>(j) * n;
        for (int32_t c = 0; c < n; ++c) v += r[c * stride] * k[c];
    }
    return v;
}

void exactRow(const unsigned char *const *rows, unsigned char *out, int32_t from, int32_t to,
              int32_t stride, const double *kernel, int32_t n) {
    for (int32_t i = from; i < to; ++i) out[i] = levelOf(windowSum(rows, i, stride, kernel, n));
}

// The rare bytes near a rounding edge (found 32 marks at a time) take the exact sum.
void exactWhereNear(const unsigned char *const *rows, unsigned char *out, const unsigned char *near,
                    int32_t from, int32_t to, int32_t stride, const double *kernel, int32_t n) {
    int32_t i = from;
    for (; i + 32 <= to; i += 32) {
        uint64_t marks[4];
        std::memcpy(marks, near + i, 32);
        if ((marks[0] | marks[1] | marks[2] | marks[3]) == 0) continue;
        for (int32_t k = i; k < i + 32; ++k) {
            if (near[k] != 0) out[k] = levelOf(windowSum(rows, k, stride, kernel, n));
        }
    }
    for (; i < to; ++i) {
        if (near[i] != 0) out[i] = levelOf(windowSum(rows, i, stride, kernel, n));
    }
}

// The 3 x 3 blur in fixed point: the weights of the corners, edges and centre x 2^23, rounded.
// The value, at most 255.5 x 2^23 and the margin, stays inside 32 bits.
constexpr int kBlur3Shift = 23;
constexpr uint32_t kBlur3Half = 1u << (kBlur3Shift - 1);
constexpr uint32_t kBlur3Fraction = (1u << kBlur3Shift) - 1;

// The fixed-point weights of a 3 x 3 kernel, and the margin: a bound in units of 2^-23 on the
// distance between the fixed-point value and the window sum in doubles, for any pixels. The
// fixed-point value is off the exact value by (weight - exact weight x 2^23) x level summed over
// the window: at most the rounding error of each weight times the largest sum of its levels
// (4 x 255 for the corners and the edges, 255 for the centre); the sum in doubles is off the
// exact value by some 10^-6 units, covered by two units more.
struct Blur3Weights {
    uint32_t corner, edge, centre;
    uint32_t margin;
};

// The weights of a 3 x 3 kernel (rows top-down); false when its corners or its edges are not
// equal or a weight lies outside 0 .. 1.
bool blur3Weights(const double *k, Blur3Weights &w) {
    for (int i = 0; i < 9; ++i) {
        if (!(k[i] >= 0 && k[i] <= 1)) return false;
    }
    const bool symmetric = k[0] == k[2] && k[0] == k[6] && k[0] == k[8] && k[1] == k[3] &&
                           k[1] == k[5] && k[1] == k[7];
    if (!symmetric) return false;
    const double unit = 1 << kBlur3Shift;  // scaling by 2^23 is exact
    w.corner = static_cast<uint32_t>(std::lround(k[0] * unit));
    w.edge = static_cast<uint32_t>(std::lround(k[1] * unit));
    w.centre = static_cast<uint32_t>(std::lround(k[4] * unit));
    const double off = std::fabs(w.corner - k[0] * unit) * 1020 +
                       std::fabs(w.edge - k[1] * unit) * 1020 +
                       std::fabs(w.centre - k[4] * unit) * 255;
    w.margin = static_cast<uint32_t>(std::ceil(off)) + 2;
    return true;
}

// Writes the bytes of from .. to - 1 of a 3 x 3 blur row, and marks in near those whose value
// lies within the margin of a rounding edge; true when any is marked.
VI_VECTOR_CLONES bool blur3Row(const unsigned char *__restrict up,
                               const unsigned char *__restrict mid,
                               const unsigned char *__restrict down, Blur3Weights w,
                               unsigned char *__restrict out, unsigned char *__restrict near,
                               int32_t from, int32_t to, int32_t stride) {
    unsigned char any = 0;
    for (int32_t i = from; i < to; ++i) {
        const uint32_t corners =
            up[i - stride] + up[i + stride] + down[i - stride] + down[i + stride];
        const uint32_t edges = up[i] + down[i] + mid[i - stride] + mid[i + stride];
        const uint32_t v = w.corner * corners + w.edge * edges + w.centre * mid[i] + kBlur3Half;
        const uint32_t level = v >> kBlur3Shift;
        out[i] = static_cast<unsigned char>(level > 255 ? 255 : level);
        const auto mark =
            static_cast<unsigned char>(((v + w.margin) & kBlur3Fraction) < 2 * w.margin);
        near[i] = mark;
        any |= mark;
    }
    return any != 0;
}

int16_t blur3Filter(const CPict *src, vi::FilterSource kind, CPict *dst, const Blur3Weights &w,
                    const double *kernel) {
    vi::Scratch<unsigned char> near(static_cast<size_t>(src->width) * vi::channelStride(kind));
    if (!near) return VI_ERR_MEMORY;
    return vi::forEachInteriorRow(
        src, kind, dst, 1,
        [&](const unsigned char *const *rows, unsigned char *out, int32_t from, int32_t to,
            int32_t stride) {
            if (blur3Row(rows[0], rows[1], rows[2], w, out, near.get(), from, to, stride)) {
                exactWhereNear(rows, out, near.get(), from, to, stride, kernel, 3);
            }
        });
}

/*
 * The separable form in T (float for kernels up to 31 x 31, double above): weights a(0..h),
 * and v = centre x p - blurred x B with B the two-pass blur of the window (sharpening), or B.
 * eps bounds |v - exact|: the rounding of the weights and of about 2h + 8 operations on values
 * up to 510 in T, plus that of the n x n double products of the exact sum, with a factor of two
 * to spare.
 */
template <class T>
struct SeparableKernel {
    T a[vi::kMaxKernelSize / 2 + 1];
    int32_t h;
    bool sharpen;
    T centre, blurred, eps;
};

template <class T>
SeparableKernel<T> separate(int32_t n, double sigma, bool sharpen) {
    SeparableKernel<T> sk{};
    sk.h = n / 2;
    double e[vi::kMaxKernelSize / 2 + 1];
    double sum = 0;
    for (int32_t i = 0; i <= sk.h; ++i) {
        e[i] = std::exp(-static_cast<double>(i) * i / (2 * sigma * sigma));
        sum += i == 0 ? e[i] : 2 * e[i];
    }
    for (int32_t i = 0; i <= sk.h; ++i) sk.a[i] = static_cast<T>(e[i] / sum);
    const double square = sum * sum;
    sk.sharpen = sharpen;
    sk.centre = static_cast<T>((2 * square + 1) / (square + 1));
    sk.blurred = static_cast<T>(square / (square + 1));
    const double unit = sizeof(T) == sizeof(float) ? 0x1p-24 : 0x1p-53;
    sk.eps = static_cast<T>((2 * sk.h + 16) * 512 * unit + static_cast<double>(n) * n * 0x1p-42);
    return sk;
}

// vertical[i] = a0 x row h + the sum over d of a(d) x (row h - d + row h + d), for i < bytes.
// The passes are split into functions with restricted pointers so that the compiler knows the
// stores touch nothing it reads, and turns each loop into vector instructions.
template <class T>
VI_VECTOR_CLONES void verticalPass(const unsigned char *const *rows, const T *a, int32_t h,
                                   T *__restrict vertical, int32_t bytes) {
    const unsigned char *__restrict mid = rows[h];
    const unsigned char *__restrict up1 = rows[h - 1];
    const unsigned char *__restrict down1 = rows[h + 1];
    const T a0 = a[0], a1 = a[1];
    for (int32_t i = 0; i < bytes; ++i) {
        vertical[i] = a0 * static_cast<T>(mid[i]) + a1 * static_cast<T>(up1[i] + down1[i]);
    }
    int32_t d = 2;
    for (; d + 1 <= h; d += 2) {  // two distances a pass
        const unsigned char *__restrict up = rows[h - d];
        const unsigned char *__restrict down = rows[h + d];
        const unsigned char *__restrict up2 = rows[h - d - 1];
        const unsigned char *__restrict down2 = rows[h + d + 1];
        const T w = a[d], w2 = a[d + 1];
        for (int32_t i = 0; i < bytes; ++i) {
            vertical[i] +=
                w * static_cast<T>(up[i] + down[i]) + w2 * static_cast<T>(up2[i] + down2[i]);
        }
    }
    if (d == h) {
        const unsigned char *__restrict up = rows[h - d];
        const unsigned char *__restrict down = rows[h + d];
        const T w = a[d];
        for (int32_t i = 0; i < bytes; ++i) vertical[i] += w * static_cast<T>(up[i] + down[i]);
    }
}

// The same along the row, neighbours d x stride bytes apart, for from <= i < to.
template <class T>
VI_VECTOR_CLONES void horizontalPass(const T *__restrict vertical, const T *a, int32_t h,
                                     T *__restrict blur, int32_t from, int32_t to, int32_t stride) {
    const T a0 = a[0], a1 = a[1];
    for (int32_t i = from; i < to; ++i) {
        blur[i] = a0 * vertical[i] + a1 * (vertical[i - stride] + vertical[i + stride]);
    }
    int32_t d = 2;
    for (; d + 1 <= h; d += 2) {  // two distances a pass
        const int32_t o = d * stride, o2 = o + stride;
        const T w = a[d], w2 = a[d + 1];
        for (int32_t i = from; i < to; ++i) {
            blur[i] += w * (vertical[i - o] + vertical[i + o]) +
                       w2 * (vertical[i - o2] + vertical[i + o2]);
        }
    }
    if (d == h) {
        const int32_t o = d * stride;
        const T w = a[d];
        for (int32_t i = from; i < to; ++i) blur[i] += w * (vertical[i - o] + vertical[i + o]);
    }
}

// The byte of the fast value v, with whether v lies within eps of a rounding edge: the byte
// is (int)(v + 0.5) held to 0..255, so the edges are where v + 0.5 is an integer from 1 to 255.
// Written without branches (integer clamps, comparisons combined with & and |) so that the
// loop below becomes vector code.
template <bool Sharpen, class T>
inline int fastLevel(const SeparableKernel<T> &sk, unsigned char p, T blur, int &near) {
    const T v = Sharpen ? sk.centre * static_cast<T>(p) - sk.blurred * blur : blur;
    const T t = v + static_cast<T>(0.5);
    const int q = static_cast<int>(t);
    const T f = t - static_cast<T>(q);
    near = (t > 1 - sk.eps) & (t < 255 + sk.eps) & ((f < sk.eps) | (f > 1 - sk.eps));
    const int low = q < 0 ? 0 : q;
    return low > 255 ? 255 : low;
}

// Writes the bytes of from .. to - 1, and marks in near those within eps of a rounding edge.
template <bool Sharpen, class T>
VI_VECTOR_CLONES void roundRow(const SeparableKernel<T> &sk, const unsigned char *__restrict mid,
                               const T *__restrict blur, unsigned char *__restrict out,
                               unsigned char *__restrict near, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) {
        int edge;
        out[i] = static_cast<unsigned char>(fastLevel<Sharpen>(sk, mid[i], blur[i], edge));
        near[i] = static_cast<unsigned char>(edge);
    }
}

template <class T>
void separableRow(const unsigned char *const *rows, unsigned char *out, int32_t from, int32_t to,
                  int32_t stride, const SeparableKernel<T> &sk, T *vertical, T *blur,
                  unsigned char *near, const double *kernel, int32_t n) {
    verticalPass(rows, sk.a, sk.h, vertical, to + sk.h * stride);
    horizontalPass(vertical, sk.a, sk.h, blur, from, to, stride);
    if (sk.sharpen) {
        roundRow<true>(sk, rows[sk.h], blur, out, near, from, to);
    } else {
        roundRow<false>(sk, rows[sk.h], blur, out, near, from, to);
    }
    exactWhereNear(rows, out, near, from, to, stride, kernel, n);
}

template <class T>
int16_t separableFilter(const CPict *src, vi::FilterSource kind, CPict *dst, int32_t n,
                        double sigma, bool sharpen, const double *kernel) {
    const SeparableKernel<T> sk = separate<T>(n, sigma, sharpen);
    const size_t bytes = static_cast<size_t>(src->width) * vi::channelStride(kind);
    vi::Scratch<T> vertical(bytes), blur(bytes);
    vi::Scratch<unsigned char> near(bytes);
    if (!vertical || !blur || !near) return VI_ERR_MEMORY;
    return vi::forEachInteriorRow(src, kind, dst, n / 2,
                                  [&](const unsigned char *const *rows, unsigned char *out,
                                      int32_t from, int32_t to, int32_t stride) {
                                      separableRow(rows, out, from, to, stride, sk, vertical.get(),
                                                   blur.get(), near.get(), kernel, n);
                                  });
}

/*
 * The common body of the two filters.
 *   1. The source must pass CheckCPictParameter; a sigma outside 1e-150 .. 1e150 (at or below
 *      0 included) is -132, as is a kernel above 255 x 255 that would fit the image.
 *   2. The common start (startFilter); depths other than 8 and 24 stay copied, and so do
 *      images narrower or lower than the kernel.
 *   3. The kernel (-111 when missing), then the convolution: separable with the exact check
 *      when the kernel could be normalised, the plain window sum otherwise.
 */
int16_t gaussianFilter(const CPict *src, CPict *dst, double radius, double sigma, bool sharpen) {
    int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (!vi::isUsableSigma(sigma)) return VI_ERR_PARAM;
    const int32_t n =
        sharpen ? vi::calcSharpenKernelSize(radius, sigma) : calcGaussianKernelSize(radius, sigma);
    const bool fits = src->width >= n && src->height >= n;
    if (fits && n > vi::kMaxKernelSize) return VI_ERR_PARAM;
    vi::FilterSource kind;
    status = vi::startFilter(src, dst, &kind, n / 2);
    if (status != VI_OK || kind == vi::FilterSource::Other || !fits) return status;

    vi::Scratch<double> kernel(static_cast<size_t>(n) * static_cast<size_t>(n));
    if (!kernel) return VI_ERR_MEMORY;
    const bool normalised = sharpen ? vi::fillSharpenKernel(kernel.get(), n, sigma)
                                    : vi::fillGaussianKernel(kernel.get(), n, sigma);
    if (!normalised) {
        return vi::forEachInteriorRow(
            src, kind, dst, n / 2,
            [&](const unsigned char *const *rows, unsigned char *out, int32_t from, int32_t to,
                int32_t stride) { exactRow(rows, out, from, to, stride, kernel.get(), n); });
    }
    Blur3Weights blur3;
    if (n == 3 && !sharpen && blur3Weights(kernel.get(), blur3)) {
        return blur3Filter(src, kind, dst, blur3, kernel.get());
    }
    if (n <= 31) return separableFilter<float>(src, kind, dst, n, sigma, sharpen, kernel.get());
    return separableFilter<double>(src, kind, dst, n, sigma, sharpen, kernel.get());
}

}  // namespace

/*
 * VISharpenFilter
 *   in:  src, depth 8 or more
 *   out: dst: 8-bit grey for a grey source, 24 bits for palette and 24-bit sources
 *   in:  radius: a positive radius gives the kernel side 2 x ceil(radius) + 1; else the side
 *        grows with the sigma (3 for 0.5, 7 for 1, 11 for 2, 15 for 3)
 *   in:  sigma of the Gaussian
 *   Return: 1; the status of CheckCPictParameter; -132 no target, a depth under 8, a sigma at
 *           or below 0 (or beyond 1e150), or a kernel above 255 x 255; -111
 * Notes:
 *   1. The kernel is the Gaussian with its centre replaced by -2 x the sum of all its entries,
 *      normalised to sum 1: a positive centre with negative weights around it.
 *   2. Depths other than 8 and 24 are copied; so is an image narrower or lower than the kernel.
 */
int16_t VISharpenFilter(const CPict *src, CPict *dst, double radius, double sigma) {
    return gaussianFilter(src, dst, radius, sigma, true);
}

/*
 * VIBlurFilter
 *   As VISharpenFilter with the normalised Gaussian kernel (its side from
 *   calcGaussianKernelSize).
 */
int16_t VIBlurFilter(const CPict *src, CPict *dst, double radius, double sigma) {
    return gaussianFilter(src, dst, radius, sigma, false);
}
