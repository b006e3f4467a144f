/*
 * image.cpp: the RGBA image.
 *
 *   The image         Image, pixel, setPixel, isOpaque
 */
#include <stdexcept>

#include "platform/raster.h"

namespace platform::raster {

Image::Image(int width, int height) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
        throw std::invalid_argument("raster::Image: size out of range");
    }
    width_ = width;
    height_ = height;
    // The casts widen before multiplying: at the largest size, 32767 x 32767 x 4 = 4294705156
    // bytes would overflow int, yet still fits a 32-bit size_t.
    pixels_.assign(size_t(width) * size_t(height) * 4, 0);
}

Pixel Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("raster::Image::pixel: outside the image");
    }
    // Rows are packed without padding, so in an image 10 wide pixel (3, 2) starts at byte (2 * 10
    // + 3) * 4 = 92.
    const uint8_t *at = pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * 4;
    return {at[0], at[1], at[2], at[3]};
}

void Image::setPixel(int x, int y, Pixel value) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("raster::Image::setPixel: outside the image");
    }
    uint8_t *at = pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * 4;
    for (int i = 0; i < 4; ++i) at[i] = value[size_t(i)];
}

bool Image::isOpaque() const {
    const size_t count = pixels_.size();
    // Starts at the first alpha byte and steps a whole pixel; encodeJpeg relies on the answer to
    // skip premultiplying.
    for (size_t i = 3; i < count; i += 4) {
        if (pixels_[i] != 255) return false;
    }
    return true;
}

}  // namespace platform::raster
