/*
 * zq_image_geometry.cpp: card images turned and resized.
 *
 *   Turning           ZQImage::rotateImage (by an angle)
 *   Resizing          ZQImage::resizeImage (to fit, to a size)
 */
#include <cmath>
#include <numbers>

#include "vq/zq_image.h"

namespace vq {

using platform::raster::Affine;

ZQImage::ImageHold ZQImage::rotateImage(const ImageHold &image, int64_t rotate) {
    // The caller gets the same shared image back here, not a copy.
    if (!image || rotate == 0 || image->empty()) return image;
    const double W = image->width(), H = image->height();
    // A quarter turn swaps the canvas sides: 300 x 200 becomes 200 x 300. A slanting angle keeps
    // the original canvas, so corners turned beyond it are cut off.
    const bool swapped = rotate == 90 || rotate == 270;
    const int width = swapped ? image->height() : image->width();
    const int height = swapped ? image->width() : image->height();
    // In C++ the remainder keeps the sign, so 360 is added before the second one: -180 becomes 180
    // and -6 becomes 354. The tables below rely on turn / 90 being 0 to 3.
    const int64_t turn = (rotate % 360 + 360) % 360;
    Affine turning;
    if (turn % 90 == 0) {
        // Exact values, so that the pixels move whole.
        const double cosine[] = {1, 0, -1, 0}, sine[] = {0, 1, 0, -1};
        turning = Affine::rotation(cosine[turn / 90], sine[turn / 90]);
    } else {
        turning = Affine::rotation(double(turn));
    }
    // The order matters: the image's centre moves to the origin, the turn happens about it, and
    // the result moves to the canvas's centre.
    Affine transform = Affine::translation(-W / 2, -H / 2)
                           .then(turning)
                           .then(Affine::translation(width / 2.0, height / 2.0));
    if (turn % 90 == 0) {
        // A picture and a canvas of odd difference would meet at half pixels: keep to whole
        // ones.
        transform.x0 = std::floor(transform.x0);
        transform.y0 = std::floor(transform.y0);
    }
    return std::make_shared<const Image>(platform::raster::transformImage(
        *image, width, height, transform, platform::raster::Sampling::Bilinear));
}

ZQImage::ImageHold ZQImage::resizeImage(const ImageHold &image, int64_t maxWidth,
                                        int64_t maxHeight) {
    if (!image) return image;
    const int64_t W = image->width(), H = image->height();
    // This overload only shrinks; an image that already fits comes back as the same object.
    if (W <= maxWidth && H <= maxHeight) return image;
    // The smaller ratio makes both sides fit: 1000 x 500 into 400 x 240 takes 0.4, not 0.48, and
    // gives 400 x 200. A very thin image can truncate to a side of 0, for which the call below
    // returns null: 2000 x 1 would become 400 x 0.
    const double k = std::min(double(maxWidth) / double(W), double(maxHeight) / double(H));
    return resizeImage(image, Size{std::trunc(double(W) * k), std::trunc(double(H) * k)});
}

ZQImage::ImageHold ZQImage::resizeImage(const ImageHold &image, Size size) {
    if (!image) return image;
    const double width = std::trunc(size.width), height = std::trunc(size.height);
    if (width == image->width() && height == image->height()) return image;
    // Written as a negated "all hold" so that NaN, which fails every comparison, is refused too.
    // It must come before the conversions to int.
    if (!(width > 0 && height > 0 && width <= Image::kMaxSide && height <= Image::kMaxSide)) {
        return nullptr;
    }
    return std::make_shared<const Image>(platform::raster::scaleImage(
        *image, int(width), int(height), platform::raster::Sampling::HighQuality));
}

}  // namespace vq
