/*
 * convolve_3x3.cpp: filters with fixed 3 x 3 integer kernels.
 *
 *   Sharpening         VIUnSharpMaskingFilter, VIEdgeEmphasisFilter
 *   Smoothing          VIAverageFiltering
 *
 * Each inner byte becomes the weighted sum of its 3 x 3 neighbourhood (per channel), divided
 * by the kernel's divisor and held to 0..255; the first and last rows and columns keep the
 * source value (a palette source: its colour). The sums stay far inside 16 bits.
 */
#include "filter_frame.h"
#include "vktimgio.h"

namespace {

struct Kernel3x3 {
    int w[9];  // row by row, top-left first
};

constexpr Kernel3x3 kUnsharpMask = {{1, -2, 1, -2, 5, -2, 1, -2, 1}};
constexpr Kernel3x3 kEdgeEmphasis = {{0, -1, 0, -1, 5, -1, 0, -1, 0}};
constexpr Kernel3x3 kAverage = {{1, 1, 1, 1, 1, 1, 1, 1, 1}};

// One row from its three source rows; restricted pointers let the compiler vectorise it.
template <int Divisor>
void convolveRow(const unsigned char *__restrict a, const unsigned char *__restrict b,
                 const unsigned char *__restrict c, unsigned char *__restrict out, int32_t from,
                 int32_t to, int32_t s, const Kernel3x3 &kernel) {
    const Kernel3x3 k = kernel;
    for (int32_t i = from; i < to; ++i) {
        int sum = k.w[0] * a[i - s] + k.w[1] * a[i] + k.w[2] * a[i + s] + k.w[3] * b[i - s] +
                  k.w[4] * b[i] + k.w[5] * b[i + s] + k.w[6] * c[i - s] + k.w[7] * c[i] +
                  k.w[8] * c[i + s];
        sum /= Divisor;
        out[i] = static_cast<unsigned char>(sum < 0 ? 0 : sum > 255 ? 255 : sum);
    }
}

template <int Divisor>
int16_t convolve3x3(const CPict *src, CPict *dst, const Kernel3x3 &kernel) {
    vi::FilterSource kind;
    int16_t status = vi::startFilter(src, dst, &kind, 1);
    if (status != VI_OK || kind == vi::FilterSource::Other) return status;
    return vi::forEachInteriorRow(src, kind, dst, 1,
                                  [&](const unsigned char *const *rows, unsigned char *out,
                                      int32_t from, int32_t to, int32_t stride) {
                                      convolveRow<Divisor>(rows[0], rows[1], rows[2], out, from, to,
                                                           stride, kernel);
                                  });
}

}  // namespace

/*
 * VIUnSharpMaskingFilter
 *   in:  src, depth 8 or more
 *   out: dst: 8-bit grey for a grey source, 24 bits for palette and 24-bit sources
 *   Return: 1; the status of CheckCPictParameter; -132 no target or a depth under 8; -111
 * Notes:
 *   1. Kernel 1 -2 1 / -2 5 -2 / 1 -2 1 (sum 1): flat areas stay as they are.
 *   2. Depths other than 8 and 24 are copied.
 */
int16_t VIUnSharpMaskingFilter(const CPict *src, CPict *dst) {
    return convolve3x3<1>(src, dst, kUnsharpMask);
}

/*
 * VIEdgeEmphasisFilter
 *   As VIUnSharpMaskingFilter with the kernel 0 -1 0 / -1 5 -1 / 0 -1 0.
 */
int16_t VIEdgeEmphasisFilter(const CPict *src, CPict *dst) {
    return convolve3x3<1>(src, dst, kEdgeEmphasis);
}

/*
 * VIAverageFiltering
 *   in:  src, depth 8 or 24
 *   out: dst, each inner pixel the sum of its 3 x 3 neighbourhood divided by 9 (per channel)
 *   Return: 1; the status of CheckCPictParameter; -132 another depth or no target; -111
 * Notes:
 *   1. An 8-bit palette source gives a 24-bit target; images of fewer than three rows or
 *      columns are copied.
 */
int16_t VIAverageFiltering(const CPict *src, CPict *dst) {
    int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (src->depth != 8 && src->depth != 24) return VI_ERR_PARAM;
    return convolve3x3<9>(src, dst, kAverage);
}
