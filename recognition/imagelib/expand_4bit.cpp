/*
 * expand_4bit.cpp: the enlargement of 4-bit palette images into 24 bits.
 *
 *   vi::scale::expand4BitImage
 *
 * Positions are computed per pixel in double precision. Instead of the edge rule of the other
 * workers, the window stays inside the image: its first row and column are held at most two
 * (mode 1) or three (modes 2 and 3) before the end, so the last row and column are read only
 * as neighbours. A source too small for the window (under 2 pixels for mode 1, under 3 for
 * modes 2 and 3, on either axis) is enlarged by nearest neighbour.
 */
#include <algorithm>
#include <cmath>

#include "record_helpers.h"
#include "scale_internal.h"

namespace vi::scale {

namespace {

class FourBitExpander {
public:
    FourBitExpander(const CPict *src, CPict *result) : src_(src), result_(result) {
        const int count = std::min<int>(src->palnum, 16);
        for (int i = 0; i < count; ++i) {
            colors_[i][0] = static_cast<uint8_t>(src->palette[i].red);
            colors_[i][1] = static_cast<uint8_t>(src->palette[i].green);
            colors_[i][2] = static_cast<uint8_t>(src->palette[i].blue);
        }
    }

    void run(int16_t mode, double fx, double fy) {
        const int span = mode == 0 ? 1 : (mode == 1 ? 2 : 3);
        if (src_->width < span || src_->height < span) mode = 0;
        for (int32_t i = 0; i < result_->height; ++i) {
            unsigned char *out = rowAt(result_, i);
            for (int32_t j = 0; j < result_->width; ++j, out += 3) {
                if (mode == 0) {
                    nearest(i / fy + 0.5, j / fx + 0.5, out);
                } else {
                    window(mode, std::min<double>(src_->height - span, i / fy),
                           std::min<double>(src_->width - span, j / fx), out);
                }
            }
        }
    }

private:
    const uint8_t *colorAt(int32_t r, int32_t c) const {
        const unsigned char byte = rowAt(src_, r)[c >> 1];
        return colors_[(c & 1) != 0 ? byte & 0x0f : byte >> 4];
    }

    void nearest(double y, double x, unsigned char *out) const {
        const auto r = static_cast<int32_t>(std::min<double>(y, src_->height - 1));
        const auto c = static_cast<int32_t>(std::min<double>(x, src_->width - 1));
        std::copy_n(colorAt(r, c), 3, out);
    }

    // The window of mode 1 (2 x 2) or modes 2 and 3 (3 x 3) at the clamped position (y, x).
    void window(int16_t mode, double y, double x, unsigned char *out) const {
        const auto r = static_cast<int32_t>(y);
        const auto c = static_cast<int32_t>(x);
        if (y - r == 0 && x - c == 0) {
            std::copy_n(colorAt(r, c), 3, out);
            return;
        }
        const auto fx = static_cast<int>(256 * (x - c));
        const auto fy = static_cast<int>(256 * (y - r));
        const int size = mode == 1 ? 2 : 3;
        const uint8_t *cells[9];
        for (int dy = 0; dy < size; ++dy) {
            for (int dx = 0; dx < size; ++dx) cells[dy * size + dx] = colorAt(r + dy, c + dx);
        }
        for (int ch = 0; ch < 3; ++ch) {
            int p[9];
            for (int k = 0; k < size * size; ++k) p[k] = cells[k][ch];
            int v;
            if (mode == 1) {
                v = cosineKernel(fx, fy, p[0], p[1], p[2], p[3]);
            } else {
                v = mode == 2 ? lagrangeKernel(fx, fy, p) : lagrangeKernelFixed(fx, fy, p);
            }
            out[ch] = static_cast<unsigned char>(v);
        }
    }

    const CPict *src_;
    CPict *result_;
    uint8_t colors_[16][3] = {};  // nibbles past the palette are black
};

}  // namespace

/*
 * expand4BitImage
 *   in:  src, 4 bits with a palette; mode 0..3; factors fx, fy
 *   out: result, 24 bits
 *   Return: 1; -132 no palette (nothing allocated), an unknown mode or a size that does not
 *           fit; -111 no memory
 */
int16_t expand4BitImage(const CPict *src, CPict *result, int16_t mode, double fx, double fy) {
    if (!hasPalette(src)) return VI_ERR_PARAM;
    int16_t status = beginResult(src, result, 24, fx, fy);
    if (status == VI_OK && (mode < 0 || mode > 3)) status = VI_ERR_PARAM;
    if (status == VI_OK) FourBitExpander(src, result).run(mode, fx, fy);
    return endResult(result, status);
}

}  // namespace vi::scale
