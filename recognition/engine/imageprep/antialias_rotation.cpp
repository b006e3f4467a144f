/*
 * antialias_rotation.cpp: turning an image by any angle with interpolated pixels, in place on
 * the same canvas or into a second image whose canvas holds the whole turned picture.
 *
 *   AntiAliasRotation, AntiAliasRotationOptimized, AntiAliasRotationExtend,
 *   AntiAliasRotationOptimizedExtend; eng::rotate1BitBilinear ... eng::rotate24BitBicubic
 *
 * Each destination pixel (x, y) reads the source at
 *   sx = cxSrc + u cos - v sin,  sy = cySrc + u sin + v cos,  u = x + 1 - cxDst, v = y + 1 - cyDst.
 * The products (x + 1) cos and (y + 1) sin are accumulated by additions, row by row and pixel
 * by pixel, so the truncated source positions follow those sums. Positions outside the range
 * the interpolation can read keep the background (white; the build's form may give the canvas
 * and the background otherwise, imageprep_build_form.h).
 */
#include "antialias_rotation.h"

#include "imageprep_build_form.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>

#include "bin_image.h"
#include "enomen.h"
#include "pict_helpers.h"
#include "vktalloc9.h"
#include "vktimgio_geometry.h"

namespace {

using eng::hasPalette;

constexpr double kBlackThreshold = 0.5;  // the exported operations' 1-bit threshold

// Pixel access by depth. Channels: the bytes interpolated independently per pixel.
struct Bits1 {
    static constexpr int kChannels = 1;
    static double at(const unsigned char *row, int32_t x, int) {
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
};
struct Gray8 {
    static constexpr int kChannels = 1;
    static double at(const unsigned char *row, int32_t x, int) { return row[x]; }
};
struct Rgb24 {
    static constexpr int kChannels = 3;
    static double at(const unsigned char *row, int32_t x, int ch) { return row[3 * x + ch]; }
};

// The interpolations as separable weights over kTaps columns and rows starting kBefore before
// the truncated position; the accepted source range is [kLow, size - kHigh].
struct Bilinear {
    static constexpr bool kBicubic = false;
    static constexpr int kTaps = 2, kBefore = 0, kLow = 0, kHigh = 2;
    static void weights(double f, double w[2]) {
        w[0] = 1 - f;
        w[1] = f;
    }
};

// Cubic convolution with parameter -1: k(t) = |t|^3 - 2|t|^2 + 1 below 1, -|t|^3 + 5|t|^2 -
// 8|t| + 4 from 1 to 2, taken at 1 + f, f, 1 - f and 2 - f for f in [0, 1).
struct Bicubic {
    static constexpr bool kBicubic = true;
    static constexpr int kTaps = 4, kBefore = 1, kLow = 2, kHigh = 3;
    static void weights(double f, double w[4]) {
        const double a = 1 + f, b = 1 - f, c = 2 - f;
        w[0] = ((-a + 5) * a - 8) * a + 4;
        w[1] = (f - 2) * f * f + 1;
        w[2] = (b - 2) * b * b + 1;
        w[3] = ((-c + 5) * c - 8) * c + 4;
    }
};

// Truncation for 8 and 24 bits: bilinear values lie in 0..255 already; bicubic ones are
// clamped first.
inline unsigned char storeByte(double v) {
    if (v < 0) return 0;
    if (v > 255) return 255;
    return static_cast<unsigned char>(v);
}

using eng::roundUp4;

// The enlarged canvas measured from the source's bytes per line B and height H (the padding of
// a row counted as image), with bytes per line rounded up to a multiple of 4 here.
void canvasFromBytesPerLine(CPict *dst, const CPict *src, double c, double s) {
    const double B = src->cje, H = src->height;
    switch (src->depth) {
        case 1: {
            const auto n = static_cast<int32_t>((8 * B * c + H * s + 0.5) * 0.125 + 0.5);
            dst->width = 8 * n;
            dst->cje = roundUp4(n);
            dst->height = static_cast<int32_t>(8 * B * s + H * c + 0.5);
            break;
        }
        case 8:
            dst->width = static_cast<int32_t>(B * c + H * s + 0.5 + 0.5);
            dst->cje = roundUp4(dst->width);
            dst->height = static_cast<int32_t>(H * c + B * s + 0.5);
            break;
        default: {
            const auto t = static_cast<int32_t>(((B / 3) * c + H * s + 0.5) * 3 + 0.5);
            dst->width = t / 3;
            dst->cje = roundUp4(t);
            dst->height = static_cast<int32_t>((B / 3) * s + H * c + 0.5);
            break;
        }
    }
}

template <class Px, class Interp>
uint8_t backgroundOf(const eng::ImagePrepBuildForm &form) {
    if (std::is_same<Px, Gray8>::value)
        return Interp::kBicubic ? form.bicubic8Background : form.bilinear8Background;
    return Interp::kBicubic ? form.bicubic24Background : form.bilinear24Background;
}

template <class Px, class Interp>
int32_t rotateWorker(CPict *dst, const CPict *src, int16_t enlarge, double angle,
                     double threshold) {
    const double theta = angle * std::numbers::pi / 180;
    const double c = std::cos(theta), s = std::sin(theta);

    // The destination takes the source's header and no palette.
    *dst = *src;
    dst->data = nullptr;
    dst->palette = nullptr;
    dst->palnum = 0;
    if (src->data == nullptr) return 1;

    const eng::ImagePrepBuildForm &form = eng::imagePrepBuildForm();
    const int32_t w = src->width, h = src->height;
    if (enlarge == 1 && form.canvasFromBytesPerLine) {
        canvasFromBytesPerLine(dst, src, std::fabs(c), std::fabs(s));
    } else if (enlarge == 1) {
        dst->width = static_cast<int32_t>(w * std::fabs(c) + h * std::fabs(s) + 0.5 + 0.5);
        dst->cje = CalculateCje(dst->width, src->depth);
        dst->height = static_cast<int32_t>(w * std::fabs(s) + h * std::fabs(c) + 0.5);
    } else if (form.canvasFromBytesPerLine) {
        dst->cje = roundUp4(src->cje);
    }
    const int32_t W = dst->width, H = dst->height, cjeDst = dst->cje;
    const size_t bytes =
        static_cast<size_t>(cjeDst > 0 ? cjeDst : 0) * static_cast<size_t>(H > 0 ? H : 0);
    if (bytes > 0) {
        dst->data = static_cast<unsigned char *>(ICALLOC(bytes, 1));
        if (dst->data == nullptr) return ENG_ERR_MEMORY;
        if (!std::is_same<Px, Bits1>::value)
            std::memset(dst->data, backgroundOf<Px, Interp>(form), bytes);
    }
    if (h <= 0 || bytes == 0) return 1;

    const bool oneBit = std::is_same<Px, Bits1>::value;
    const int32_t cxDst = oneBit ? 8 * (cjeDst / 2) : W / 2;
    const int32_t cxSrc = oneBit ? 8 * (src->cje / 2) : w / 2;
    const int32_t cyDst = H / 2, cySrc = h / 2;
    const int32_t columns = oneBit ? 8 * cjeDst : W;
    const double loX = Interp::kLow, hiX = w - Interp::kHigh;
    const double loY = Interp::kLow, hiY = h - Interp::kHigh;
    // sx = cxSrc + (x + 1) c - cxDst c - ((y + 1) s - cyDst s), and sy likewise.
    const double baseX = cxSrc - cxDst * c + cyDst * s;
    const double baseY = cySrc - cxDst * s - cyDst * c;

    double rowS = 0, rowC = 0;
    for (int32_t y = 0; y < H; ++y) {
        rowS += s;
        rowC += c;
        unsigned char *out = dst->data + static_cast<size_t>(y) * cjeDst;
        double colC = 0, colS = 0;
        for (int32_t x = 0; x < columns; ++x) {
            colC += c;
            colS += s;
            const double sx = baseX + colC - rowS;
            const double sy = baseY + colS + rowC;
            if (!(sx >= loX && sx <= hiX && sy >= loY && sy <= hiY)) continue;
            const int32_t ix = static_cast<int32_t>(sx), iy = static_cast<int32_t>(sy);
            double wx[Interp::kTaps], wy[Interp::kTaps];
            Interp::weights(sx - ix, wx);
            Interp::weights(sy - iy, wy);
            const int32_t x0 = ix - Interp::kBefore;
            const unsigned char *r0 =
                src->data + static_cast<size_t>(iy - Interp::kBefore) * src->cje;
            double sum[Px::kChannels] = {};
            const unsigned char *row = r0;
            for (int j = 0; j < Interp::kTaps; ++j, row += src->cje) {
                for (int i = 0; i < Interp::kTaps; ++i) {
                    const double weight = wx[i] * wy[j];
                    for (int ch = 0; ch < Px::kChannels; ++ch)
                        sum[ch] += weight * Px::at(row, x0 + i, ch);
                }
            }
            if (oneBit) {
                if (sum[0] >= threshold) out[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
            } else {
                for (int ch = 0; ch < Px::kChannels; ++ch)
                    out[Px::kChannels * x + ch] = storeByte(sum[ch]);
            }
        }
    }
    return 1;
}

using Worker = int32_t (*)(CPict *, const CPict *, int16_t, double, double);

// The worker for the image's depth and interpolation; null for a depth the rotation does not
// handle (an 8-bit image with a palette included).
Worker pickWorker(const CPict *image, bool bicubic) {
    switch (image->depth) {
        case 1:
            return bicubic ? eng::rotate1BitBicubic : eng::rotate1BitBilinear;
        case 8:
            if (hasPalette(image)) return nullptr;
            return bicubic ? eng::rotate8BitBicubic : eng::rotate8BitBilinear;
        case 24:
            return bicubic ? eng::rotate24BitBicubic : eng::rotate24BitBilinear;
        default:
            return nullptr;
    }
}

// Turns the image in place through a work image. The image takes the work image's pixels only
// when the worker succeeded, so a refused allocation leaves it as it was; its header ends as a
// copy of the work image's, without file name.
int32_t rotateInPlace(CPict *image, bool bicubic, double angle) {
    if (image == nullptr) return ENG_ERR_PARAM;
    const Worker worker = pickWorker(image, bicubic);
    if (worker == nullptr) return -1;
    CPict work;
    InitCPictInfo(&work);
    const int32_t status = worker(&work, image, 0, angle, kBlackThreshold);
    if (status == 1 && image->data != nullptr) {
        ClearCPictInfo(image);
        *image = work;
        image->filename = nullptr;
        return 1;
    }
    work.filename = nullptr;  // the image's, not the work image's
    ClearCPictInfo(&work);
    return status;
}

int32_t rotateExtend(const CPict *src, CPict *dst, bool bicubic, double angle) {
    if (src == nullptr || dst == nullptr || src == dst) return ENG_ERR_PARAM;
    const Worker worker = pickWorker(src, bicubic);
    if (worker == nullptr) return -1;
    // A buffer the destination still holds would be overwritten and lost.
    ClearCPictInfo(dst);
    return worker(dst, src, 1, angle, kBlackThreshold);
}

// The deviation of the angle from the nearest right angle; negative when the angle lies
// outside -90 .. 135 or is not a number, which always interpolates.
double rightAngleDeviation(double a) {
    if (!(a >= -90 && a < 135)) return -1;
    if (a < -45) return a + 90;
    if (a < 0) return -a;
    if (a < 45) return a;
    if (a < 90) return 90 - a;
    return a - 90;
}

}  // namespace

namespace eng {

int32_t rotate1BitBilinear(CPict *dst, const CPict *src, int16_t enlarge, double angle,
                           double threshold) {
    return rotateWorker<Bits1, Bilinear>(dst, src, enlarge, angle, threshold);
}
int32_t rotate8BitBilinear(CPict *dst, const CPict *src, int16_t enlarge, double angle, double) {
    return rotateWorker<Gray8, Bilinear>(dst, src, enlarge, angle, kBlackThreshold);
}
int32_t rotate24BitBilinear(CPict *dst, const CPict *src, int16_t enlarge, double angle, double) {
    return rotateWorker<Rgb24, Bilinear>(dst, src, enlarge, angle, kBlackThreshold);
}
int32_t rotate1BitBicubic(CPict *dst, const CPict *src, int16_t enlarge, double angle,
                          double threshold) {
    return rotateWorker<Bits1, Bicubic>(dst, src, enlarge, angle, threshold);
}
int32_t rotate8BitBicubic(CPict *dst, const CPict *src, int16_t enlarge, double angle, double) {
    return rotateWorker<Gray8, Bicubic>(dst, src, enlarge, angle, kBlackThreshold);
}
int32_t rotate24BitBicubic(CPict *dst, const CPict *src, int16_t enlarge, double angle, double) {
    return rotateWorker<Rgb24, Bicubic>(dst, src, enlarge, angle, kBlackThreshold);
}

int16_t rotationThresholdForResolution(int16_t xres) {
    if (xres <= 249) return 1;
    if (xres <= 349) return 2;
    if (xres <= 449) return 4;
    return 6;
}

}  // namespace eng

extern "C" {

ENOMEN_API int32_t AntiAliasRotation(CPict *image, int16_t mode, double angle) {
    return rotateInPlace(image, mode == 2, angle);
}

ENOMEN_API int32_t AntiAliasRotationOptimized(CPict *image, double angle) {
    if (image == nullptr) return ENG_ERR_PARAM;
    const double d = rightAngleDeviation(angle);
    if (d >= 0 && d <= eng::rotationThresholdForResolution(image->xres))
        return VISimpleRotation(image, angle);
    return rotateInPlace(image, false, angle);
}

ENOMEN_API int32_t AntiAliasRotationExtend(const CPict *src, CPict *dst, int16_t mode,
                                           double angle) {
    return rotateExtend(src, dst, mode == 2, angle);
}

ENOMEN_API int32_t AntiAliasRotationOptimizedExtend(const CPict *src, CPict *dst, double angle) {
    if (src == nullptr || dst == nullptr || src == dst) return ENG_ERR_PARAM;
    const double d = rightAngleDeviation(angle);
    if (d >= 0 && d <= eng::rotationThresholdForResolution(src->xres))
        return VIExtendRotation(src, dst, 1, angle);
    return rotateExtend(src, dst, false, angle);
}

}  // extern "C"
