/*
 * zq_image_data.cpp: card images as file bytes and pixel data, and their colour filter.
 *
 *   File bytes        ZQImage::dataFromImage, pngDataFromImage, imageFromData
 *   RGB bytes         ZQImage::getBitmapBytes
 *   RGB565            ZQImage::imageFromRgb565Data, rgb565DataFromImage
 *   Colour filter     ZQImage::imageFromImage
 */
#include <algorithm>
#include <cmath>

#include "vq/zq_image.h"
#include "zq_image_pixels.h"

namespace vq {

using image_pixels::shownOverBlack;

namespace {

// The side of getBitmapBytes's image, and the step its sides are rounded up to.
constexpr double kBitmapSide = 1600;
constexpr int64_t kBitmapStep = 40;

// Rounds up, never down: 1067 / 40 is 26.675, so 27 steps give 1080. The minimum of one step keeps
// a very thin image, whose short side rounds to 0, at 40 pixels.
int64_t roundedUpToStep(double side) {
    const int64_t steps = int64_t(std::ceil(side / double(kBitmapStep)));
    return std::max<int64_t>(1, steps) * kBitmapStep;
}

}  // namespace

std::optional<ZQImage::Data> ZQImage::dataFromImage(const ImageHold &image) {
    return dataFromImage(image, kJpegQuality);
}

std::optional<ZQImage::Data> ZQImage::dataFromImage(const ImageHold &image, double quality) {
    // NaN has to be refused first, since clamp would let it through and lround has no defined
    // result for it. Other values are clamped to 0..1 and become whole percent: 0.8 gives 80, 1.5
    // gives 100.
    if (!image || std::isnan(quality)) return std::nullopt;
    const float factor = float(std::clamp(quality, 0.0, 1.0));
    return platform::raster::encodeJpeg(*image, int(std::lround(100.0f * factor)));
}

std::optional<ZQImage::Data> ZQImage::pngDataFromImage(const ImageHold &image) {
    if (!image) return std::nullopt;
    return platform::raster::encodePng(*image);
}

ZQImage::ImageHold ZQImage::imageFromData(std::span<const uint8_t> bytes) {
    std::optional<Image> image = platform::raster::decodeImage(bytes);
    if (!image) return nullptr;
    return std::make_shared<const Image>(std::move(*image));
}

ZQImage::Data ZQImage::getBitmapBytes(const ImageHold &image, int64_t &width, int64_t &height) {
    // Cleared first, so each early return leaves both sides 0 along with the empty data; the real
    // sides are set only after the pixels are written.
    width = height = 0;
    if (!image || image->empty()) return {};
    const double W = image->width(), H = image->height();
    double targetWidth = kBitmapSide, targetHeight = kBitmapSide;
    // The longer side becomes 1600 and the other follows in proportion: 900 x 600 gives 1600 x
    // 1067, then 1600 x 1080 after rounding to the step. That rounding stretches the picture
    // slightly. A square keeps 1600 for both.
    if (W > H) {
        targetHeight = std::round(kBitmapSide / W * H);
    } else if (W < H) {
        targetWidth = std::round(W * (kBitmapSide / H));
    }
    const int64_t rows = roundedUpToStep(targetHeight), columns = roundedUpToStep(targetWidth);
    const ImageHold sized = resizeImage(image, Size{double(columns), double(rows)});
    if (!sized) return {};
    // Three bytes per pixel with no padding between rows. As columns is a multiple of 40, a row's
    // length is always a multiple of 120 bytes.
    Data bytes(size_t(columns) * size_t(rows) * 3);
    uint8_t *out = bytes.data();
    for (int64_t i = 0; i < rows; ++i) {
        // Source rows are read from last to first, so the result starts with the bottom row.
        const uint8_t *pixel = sized->pixels().data() + size_t(rows - 1 - i) * size_t(columns) * 4;
        for (int64_t x = 0; x < columns; ++x, pixel += 4, out += 3) {
            const std::array<uint8_t, 3> rgb = shownOverBlack(pixel);
            out[0] = rgb[0], out[1] = rgb[1], out[2] = rgb[2];
        }
    }
    width = columns;
    height = rows;
    return bytes;
}

ZQImage::ImageHold ZQImage::imageFromRgb565Data(std::span<const uint8_t> bytes, int64_t width,
                                                int64_t height) {
    // Checking both sides before the product keeps count in range and the conversions to int
    // lossless.
    if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide) {
        return nullptr;
    }
    const size_t count = size_t(width) * size_t(height);
    // Halving the length avoids doubling count. Too little data is refused; surplus bytes are
    // ignored.
    if (bytes.size() / 2 < count) return nullptr;
    auto image = std::make_shared<Image>(int(width), int(height));
    uint8_t *pixel = image->pixels().data();
    for (size_t i = 0; i < count; ++i, pixel += 4) {
        // Each pixel is two bytes, low byte first, matching the order rgb565DataFromImage writes.
        // The divisors are 32 and 64, so a full five-bit field becomes 31 * 255 / 32 = 247 and a
        // full six-bit field 251.
        const unsigned value = unsigned(bytes[2 * i]) | unsigned(bytes[2 * i + 1]) << 8;
        pixel[0] = uint8_t((value & 31) * 255 / 32);
        pixel[1] = uint8_t(((value >> 5) & 63) * 255 / 64);
        pixel[2] = uint8_t((value >> 11) * 255 / 32);
        pixel[3] = 255;
    }
    return image;
}

ZQImage::Data ZQImage::rgb565DataFromImage(const ImageHold &image, int64_t width, int64_t height) {
    if (!image) return {};
    // This overload scales to exactly the given size without keeping proportions. A side below 1
    // or above kMaxSide gives null, and so empty data, unless the image already has that size.
    const ImageHold sized = resizeImage(image, Size{double(width), double(height)});
    if (!sized || sized->empty()) return {};
    const size_t count = sized->pixels().size() / 4;
    Data bytes(count * 2);
    const uint8_t *pixel = sized->pixels().data();
    for (size_t i = 0; i < count; ++i, pixel += 4) {
        const std::array<uint8_t, 3> rgb = shownOverBlack(pixel);
        // Keeps the top 5, 6 and 5 bits: 200, 100, 50 become 25, 25 and 6, packed as 0xCB26 and
        // stored as 0x26, 0xCB.
        const unsigned value =
            unsigned(rgb[0] / 8) << 11 | unsigned(rgb[1] / 4 & 63) << 5 | unsigned(rgb[2] / 8 & 31);
        bytes[2 * i] = uint8_t(value);
        bytes[2 * i + 1] = uint8_t(value >> 8);
    }
    return bytes;
}

ZQImage::ImageHold ZQImage::imageFromImage(const ImageHold &image,
                                           const platform::raster::Color &fileterColor) {
    if (!image) return nullptr;
    // Only the diagonal is set, so each colour is scaled by the filter's own component without
    // mixing channels, and the 1 in the last row keeps alpha as it is.
    const platform::raster::ColorMatrix matrix{{
        {float(fileterColor.red), 0, 0, 0, 0},
        {0, float(fileterColor.green), 0, 0, 0},
        {0, 0, float(fileterColor.blue), 0, 0},
        {0, 0, 0, 1, 0},
    }};
    return std::make_shared<const Image>(platform::raster::colorMatrix(*image, matrix));
}

}  // namespace vq
