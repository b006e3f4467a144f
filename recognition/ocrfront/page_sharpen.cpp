/*
 * page_sharpen.cpp: the blur of a grey page measured, a blurred page sharpened.
 *
 *   measurePageBlur, sharpenPage, doubledPageMaskSigma
 */
#include "page_sharpen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "vktimgio_filters.h"

namespace ocrfront {

namespace {

constexpr int kEdgeSlope = 12;     // levels a pixel, central difference
constexpr int kEdgeContrast = 60;  // levels between the paper and the ink of an edge
constexpr int kEdgeReach = 4;      // pixels each way that hold an edge's contrast
constexpr size_t kLeastEdges = 200;
/* The unsharp mask's amount. At a page's own resolution a 300-dpi card measures about 0.8 when
 * sharp and 0.95 to 1.35 out of focus; one mask (kMaskSigma) serves that range (a wider one, or
 * a stronger one, read fewer fields of noisy pages, where it also steepens the noise). */
constexpr double kMaskAmount = 2.5;

/*
 * The blur estimate of every steep edge along a line of n pixels, step apart: a local maximum
 * of the central difference, its contrast the range of the pixels within kEdgeReach.
 */
void edgesOfLine(const unsigned char *p, int32_t n, ptrdiff_t step, std::vector<float> &out) {
    auto at = [&](int32_t i) { return static_cast<int>(p[static_cast<ptrdiff_t>(i) * step]); };
    for (int32_t i = kEdgeReach + 1; i + kEdgeReach + 1 < n; ++i) {
        const int d2 = at(i + 1) - at(i - 1);  // twice the central difference
        const int a = std::abs(d2);
        if (a < 2 * kEdgeSlope) continue;
        const int before = std::abs(at(i) - at(i - 2)), after = std::abs(at(i + 2) - at(i));
        if (a < before || a <= after) continue;
        int lo = 255, hi = 0;
        for (int32_t k = i - kEdgeReach; k <= i + kEdgeReach; ++k) {
            lo = std::min(lo, at(k));
            hi = std::max(hi, at(k));
        }
        if (hi - lo < kEdgeContrast) continue;
        out.push_back(static_cast<float>((hi - lo) * 2.0 / (2.5066282746310002 * a)));
    }
}

}  // namespace

double measurePageBlur(const CPict *image) {
    if (image == nullptr || image->data == nullptr || image->depth != 8 ||
        image->palette != nullptr || image->width <= 2 * kEdgeReach + 2 ||
        image->height <= 2 * kEdgeReach + 2) {
        return 0;
    }
    std::vector<float> blur;
    const ptrdiff_t stride = image->cje;
    for (int32_t y = 1; y < image->height; y += 2) {
        edgesOfLine(image->data + y * stride, image->width, 1, blur);
    }
    for (int32_t x = 1; x < image->width; x += 2) {
        edgesOfLine(image->data + x, image->height, stride, blur);
    }
    if (blur.size() < kLeastEdges) return 0;
    auto middle = blur.begin() + static_cast<ptrdiff_t>(blur.size() / 2);
    std::nth_element(blur.begin(), middle, blur.end());
    return *middle;
}

int16_t sharpenPage(CPict *image, double sigma) {
    if (image == nullptr || image->data == nullptr || image->depth != 8 ||
        image->palette != nullptr || !(sigma > 0)) {
        return VI_ERR_PARAM;
    }
    CPict smooth;
    InitCPictInfo(&smooth);
    const int16_t status = VIBlurFilter(image, &smooth, 0, sigma);
    if (status != VI_OK || smooth.data == nullptr || smooth.cje != image->cje ||
        smooth.height != image->height) {
        ClearCPictInfo(&smooth);
        return status != VI_OK ? status : static_cast<int16_t>(VI_ERR_PARAM);
    }
    for (int32_t y = 0; y < image->height; ++y) {
        unsigned char *row = image->data + static_cast<size_t>(y) * image->cje;
        const unsigned char *s = smooth.data + static_cast<size_t>(y) * smooth.cje;
        for (int32_t x = 0; x < image->width; ++x) {
            const double v = row[x] + kMaskAmount * (row[x] - s[x]);
            row[x] = static_cast<unsigned char>(std::clamp(v + 0.5, 0.0, 255.0));
        }
    }
    ClearCPictInfo(&smooth);
    return VI_OK;
}

double doubledPageMaskSigma(double blur) {
    if (!(blur >= kLeastSharpenedDoubledBlur)) return 0;
    if (blur <= kDoubledBlurSaturates) return blur;
    if (blur >= kDoubledBlurSaturates + kSaturationRamp) return kWidestDoubledMask;
    const double t = (blur - kDoubledBlurSaturates) / kSaturationRamp;
    return kDoubledBlurSaturates + (kWidestDoubledMask - kDoubledBlurSaturates) * t;
}

}  // namespace ocrfront
