// The thresholded unsharp mask and the Gaussian smoothing. Both keep the image's border.
#include <algorithm>
#include <cmath>

#include "photofix.h"
#include "photofix_stages.h"
#include "photofix_state.h"
#include "stage_images.h"
#include "vktalloc9.h"
#include "vktimgio_convert.h"
#include "vktimgio_filters.h"

namespace cap {

namespace {

uint8_t clampByte(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// One byte of the smoothing as the double-precision window sum, +0.5 and truncated.
uint8_t windowSum(const CPict *in, const double *kernel, int32_t n, int32_t y, int32_t k) {
    const int channels = in->depth / 8;
    const int32_t half = n / 2;
    double sum = 0.0;
    const double *w = kernel;
    for (int32_t dy = -half; dy <= half; ++dy) {
        const unsigned char *row = in->data + static_cast<long>(y + dy) * in->cje + k;
        for (int32_t dx = -half; dx <= half; ++dx) sum += *w++ * row[dx * channels];
    }
    return clampByte(static_cast<int>(sum + 0.5));
}

// Convolves the pixels at least n / 2 from every side with the n x n kernel (weights summing
// to 1), each byte the double window sum +0.5, truncated. The sums run in fixed point (weights
// scaled by 2^22, whole rows at a time); the fixed-point sum is off from the double one by less
// than 255 x n x n / 2 units, so only a byte whose fixed-point fraction lies that close to a
// whole level is summed again in doubles. Return: 1, -111.
int16_t convolveExactly(const CPict *in, CPict *dst, const double *kernel, int32_t n) {
    constexpr int kShift = 22;
    constexpr int32_t kOne = 1 << kShift;
    const int channels = in->depth / 8;
    const int32_t half = n / 2;
    const int32_t taps = n * n;
    WorkBuffer<int32_t> weights(static_cast<unsigned long>(taps));
    const int32_t first = half * channels;
    const int32_t last = (in->width - half) * channels;  // one past the last byte
    WorkBuffer<int32_t> sums(static_cast<unsigned long>(std::max(last - first, 1)));
    if (!weights.data || !sums.data) return PF_NO_MEMORY;
    for (int32_t i = 0; i < taps; ++i)
        weights.data[i] = static_cast<int32_t>(std::lround(kernel[i] * kOne));
    const int32_t margin = 255 * taps / 2 + 2;
    int32_t *acc = sums.data;
    const int32_t count = last - first;
    for (int32_t y = half; y < in->height - half; ++y) {
        std::fill(acc, acc + count, kOne / 2);
        int32_t tap = 0;
        for (int32_t dy = -half; dy <= half; ++dy) {
            const unsigned char *row = in->data + static_cast<long>(y + dy) * in->cje + first;
            for (int32_t dx = -half; dx <= half; ++dx, ++tap) {
                const int32_t w = weights.data[tap];
                const unsigned char *p = row + dx * channels;
                for (int32_t k = 0; k < count; ++k) acc[k] += w * p[k];
            }
        }
        unsigned char *out = dst->data + static_cast<long>(y) * dst->cje + first;
        for (int32_t k = 0; k < count; ++k) {
            const int32_t fraction = acc[k] & (kOne - 1);
            if (fraction < margin || fraction >= kOne - margin)
                out[k] = windowSum(in, kernel, n, y, first + k);
            else
                out[k] = clampByte(acc[k] >> kShift);
        }
    }
    return PF_OK;
}

}  // namespace

int16_t sharpenWeights(double radius, double sigma, int *outer, int *centre) {
    if (!(sigma > 0.0) || calcGaussianKernelSize(radius, sigma) != 3) return PF_BAD_PARAMETER;
    double weights[3];
    double sum = 0.0;
    for (int i = -1; i <= 1; ++i) {
        weights[i + 1] = std::exp(-(i * i) / (2.0 * sigma * sigma));
        sum += weights[i + 1];
    }
    if (std::fabs(sum) > 1e-12)
        for (double &w : weights) w /= sum;
    *outer = static_cast<int>(weights[0] * 1024);
    *centre = static_cast<int>(weights[1] * 1024);
    return PF_OK;
}

int16_t sharpenThresholded(const CPict *src, CPict *dst, double radius, double sigma,
                           double threshold) {
    int16_t status = checkStageSource(src, dst);
    if (status != PF_OK) return status;
    // The passes step three bytes a pixel: only colour images.
    if (src->depth != 24) return PF_BAD_PARAMETER;
    int k0 = 0;
    int k1 = 0;
    status = sharpenWeights(radius, sigma, &k0, &k1);
    if (status != PF_OK) return status;
    status = copyStageImage(src, dst);
    if (status != PF_OK) return status;
    const int32_t width = src->width;
    const int32_t height = src->height;
    if (width < 3 || height < 3) return PF_OK;

    // Differences smaller than the threshold are grain, not edges: they are left alone.
    WorkBuffer<int> difference(511);
    if (!difference.data) return PF_NO_MEMORY;
    const int least = static_cast<int>(std::fabs(threshold) + 1);
    for (int v = -255; v <= 255; ++v) difference.data[v + 255] = std::abs(v) >= least ? v : 0;
    const int32_t bytes = 3 * width;
    WorkBuffer<int> vertical(static_cast<unsigned long>(bytes));
    if (!vertical.data) return PF_NO_MEMORY;
    int *V = vertical.data;

    for (int32_t y = 1; y < height - 1; ++y) {
        const unsigned char *above = src->data + static_cast<long>(y - 1) * src->cje;
        const unsigned char *here = above + src->cje;
        const unsigned char *below = here + src->cje;
        for (int32_t k = 0; k < bytes; ++k) V[k] = (k0 * (above[k] + below[k]) + k1 * here[k]) >> 2;
        unsigned char *out = dst->data + static_cast<long>(y) * dst->cje;
        for (int32_t k = 3; k < bytes - 3; ++k) {
            const int blurred = (k0 * (V[k - 3] + V[k + 3]) + k1 * V[k]) >> 18;
            const int p = here[k];
            out[k] = clampByte(p + difference.data[p - blurred + 255]);
        }
        if (progressCancels(kPhaseSharpen, (height / 3) * 2 + y / 3, height, width, out))
            return PF_CANCELLED;
    }
    return PF_OK;
}

int16_t smoothGaussian(const CPict *src, CPict *dst, double radius, double sigma) {
    int16_t status = checkStageSource(src, dst);
    if (status != PF_OK) return status;
    // A palette image is filtered in colour, border included.
    CPict expanded;
    InitCPictInfo(&expanded);
    const CPict *in = src;
    if (src->depth == 8 && src->palette) {
        status = Convert8BitImageTo24BitImage(src, &expanded);
        if (status != PF_OK) {
            ClearCPictInfo(&expanded);
            return status;
        }
        in = &expanded;
    }
    status = copyStageImage(in, dst);
    int32_t n = 0;
    double *kernel = nullptr;
    if (status == PF_OK) status = makeGaussianKernel(&n, &kernel, radius, sigma);
    if (status == PF_OK && in->width >= n && in->height >= n)
        status = convolveExactly(in, dst, kernel, n);
    VIFreeMemory(kernel);
    ClearCPictInfo(&expanded);
    return status;
}

}  // namespace cap
