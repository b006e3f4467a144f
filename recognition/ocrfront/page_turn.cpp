/*
 * page_turn.cpp: the grey or colour page turned by bilinear sampling.
 *
 *   turnPageSmoothly, turnsSmoothly
 */
#include "page_turn.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace ocrfront {

namespace {

/* The largest grey level of the first and last rows and of the first and last pixel of every
 * other row; 255 when that is 0 (a black border turns onto white). */
unsigned borderGray(const CPict *image) {
    const int32_t w = image->width, h = image->height;
    unsigned best = 0;
    for (int32_t y : {0, h - 1}) {
        const unsigned char *row = image->data + static_cast<size_t>(y) * image->cje;
        best = std::max<unsigned>(best, *std::max_element(row, row + w));
    }
    for (int32_t y = 1; y < h - 1; ++y) {
        const unsigned char *row = image->data + static_cast<size_t>(y) * image->cje;
        best = std::max<unsigned>({best, row[0], row[w - 1]});
    }
    return best == 0 ? 255 : best;
}

/* Writes the page turned by angle degrees from source, its copy before the turn: destination
 * (x, y) takes the source point the counter-clockwise turn brought there, source = centre +
 * R(-a) (dest - centre) in screen axes (y downward), interpolated bilinearly; neighbours off
 * the page count as background. */
template <int32_t Channels>
void turnRows(CPict *image, const unsigned char *source, double angle, unsigned background) {
    const int32_t w = image->width, h = image->height, stride = image->cje;
    const double a = angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    for (int32_t y = 0; y < h; ++y) {
        unsigned char *out = image->data + static_cast<size_t>(y) * stride;
        const double dy = y - cy;
        double sx = cx - c * cx - s * dy;
        double sy = cy + s * -cx + c * dy;
        for (int32_t x = 0; x < w; ++x, sx += c, sy += s) {
            unsigned char *pixel = out + static_cast<size_t>(x) * Channels;
            if (sx >= 0 && sy >= 0 && sx < w - 1 && sy < h - 1) {
                // Inside: the floor is the truncation and all four neighbours lie on the page,
                // so they are read without the border test (the same sums as below).
                const auto x0 = static_cast<int32_t>(sx);
                const auto y0 = static_cast<int32_t>(sy);
                const double fx = sx - x0, fy = sy - y0;
                const unsigned char *p =
                    source + static_cast<size_t>(y0) * stride + static_cast<size_t>(x0) * Channels;
                for (int32_t k = 0; k < Channels; ++k) {
                    const double v =
                        (1 - fy) * ((1 - fx) * p[k] + fx * p[k + Channels]) +
                        fy * ((1 - fx) * p[k + stride] + fx * p[k + stride + Channels]);
                    pixel[k] = static_cast<unsigned char>(std::clamp(v + 0.5, 0.0, 255.0));
                }
                continue;
            }
            const auto x0 = static_cast<int32_t>(std::floor(sx));
            const auto y0 = static_cast<int32_t>(std::floor(sy));
            if (x0 < -1 || y0 < -1 || x0 >= w || y0 >= h) {
                std::memset(pixel, static_cast<int>(background), static_cast<size_t>(Channels));
                continue;
            }
            const double fx = sx - x0, fy = sy - y0;
            for (int32_t k = 0; k < Channels; ++k) {
                auto at = [&](int32_t px, int32_t py) -> double {
                    if (px < 0 || py < 0 || px >= w || py >= h) return background;
                    return source[static_cast<size_t>(py) * stride +
                                  static_cast<size_t>(px) * Channels + k];
                };
                const double v = (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x0 + 1, y0)) +
                                 fy * ((1 - fx) * at(x0, y0 + 1) + fx * at(x0 + 1, y0 + 1));
                pixel[k] = static_cast<unsigned char>(std::clamp(v + 0.5, 0.0, 255.0));
            }
        }
    }
}

}  // namespace

bool turnsSmoothly(const CPict *image) {
    if (image == nullptr) return false;
    if (image->depth == 24) return true;
    if (image->depth != 8) return false;
    if (image->palette == nullptr) return true;
    if (image->palnum <= 0 || image->palnum > 256) return false;
    for (int32_t i = 0; i < image->palnum; ++i) {
        const PaletteEntry &e = image->palette[i];
        if (e.red != i || e.green != i || e.blue != i) return false;
    }
    return true;
}

int16_t turnPageSmoothly(CPict *image, double angle) {
    if (image == nullptr || image->data == nullptr || image->width <= 0 || image->height <= 0 ||
        !std::isfinite(angle)) {
        return VI_ERR_PARAM;
    }
    const int32_t channels = image->depth == 8 ? 1 : image->depth == 24 ? 3 : 0;
    if (channels == 0 || !turnsSmoothly(image)) return VI_ERR_PARAM;
    if (-0.101 < angle && angle < 0.101) return VI_OK;

    const int32_t h = image->height, stride = image->cje;
    std::vector<unsigned char> source;
    try {
        source.assign(image->data, image->data + static_cast<size_t>(stride) * h);
    } catch (const std::bad_alloc &) {
        return VI_ERR_MEMORY;
    }
    const unsigned background = channels == 1 ? borderGray(image) : 255;
    if (channels == 1) {
        turnRows<1>(image, source.data(), angle, background);
    } else {
        turnRows<3>(image, source.data(), angle, background);
    }
    return VI_OK;
}

}  // namespace ocrfront
