/*
 * color_matrix.cpp: every pixel of an image through a colour matrix.
 *
 *   Entry             colorMatrix
 */
#include <algorithm>

#include "platform/raster.h"

namespace platform::raster {

Image colorMatrix(const Image &image, const ColorMatrix &matrix) {
    Image result = image;
    uint8_t *pixel = result.pixels().data();
    const size_t count = result.pixels().size() / 4;
    for (size_t i = 0; i < count; ++i, pixel += 4) {
        float in[4];
        for (int c = 0; c < 4; ++c) in[c] = pixel[c] / 255.0f;
        for (int row = 0; row < 4; ++row) {
            const std::array<float, 5> &weights = matrix[size_t(row)];
            float value = weights[4];
            for (int c = 0; c < 4; ++c) value += weights[size_t(c)] * in[c];
            // A NaN weight gives 0 rather than an undefined conversion.
            value = value > 0 ? std::min(value, 1.0f) : 0.0f;
            pixel[row] = uint8_t(value * 255.0f + 0.5f);
        }
    }
    return result;
}

}  // namespace platform::raster
