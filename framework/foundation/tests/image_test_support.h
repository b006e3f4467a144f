// Images of the card-image tests: plain, patterned and card-like ones.
#ifndef VQ_IMAGE_TEST_SUPPORT_H
#define VQ_IMAGE_TEST_SUPPORT_H

#include <functional>
#include <memory>

#include "vq/zq_image.h"

namespace vqtest {

using platform::raster::Image;
using platform::raster::Pixel;
using ImageHold = vq::ZQImage::ImageHold;

// An image whose pixel (x, y) is paint(x, y).
inline ImageHold paintedImage(int width, int height, const std::function<Pixel(int, int)> &paint) {
    auto image = std::make_shared<Image>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image->setPixel(x, y, paint(x, y));
    }
    return image;
}

inline ImageHold plainImage(int width, int height, Pixel pixel) {
    return paintedImage(width, height, [pixel](int, int) { return pixel; });
}

// A light pattern that tells every pixel's place (all brightness well above 12).
inline Pixel cardPixel(int x, int y) {
    return {uint8_t(120 + x % 131), uint8_t(120 + y % 127), uint8_t(200 + (x + y) % 53), 255};
}

// A patterned card of the rectangle's size on a black (opaque) background.
inline ImageHold cardOnBlack(int width, int height, int left, int top, int cardWidth,
                             int cardHeight) {
    return paintedImage(width, height, [=](int x, int y) {
        const bool card = x >= left && x < left + cardWidth && y >= top && y < top + cardHeight;
        return card ? cardPixel(x, y) : Pixel{0, 0, 0, 255};
    });
}

// The part of an image from (left, top), width x height.
inline Image cutOut(const Image &image, int left, int top, int width, int height) {
    Image part(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) part.setPixel(x, y, image.pixel(left + x, top + y));
    }
    return part;
}

}  // namespace vqtest

#endif
