/*
 * fuzz_card_image.cpp: bytes decoded as a card image (JPEG, PNG, TIFF) and, when they decode,
 * run through the card-image toolbox.
 *
 *   Entry point       LLVMFuzzerTestOneInput
 *
 * Whatever the bytes, decoding must not read past them or fail other than by giving no image.
 * A decoded image must survive the blank test, the deskew, a turn, RGB565 both ways and both
 * encoders, and its PNG must decode back to the same pixels. The same bytes are also read as
 * an RGB565 block of a size taken from their first bytes.
 */
#include <cstddef>
#include <cstdint>
#include <span>

#include "vq/zq_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using vq::ZQImage;
    const std::span<const uint8_t> bytes(data, size);
    if (size >= 2) {
        const ZQImage::ImageHold block =
            ZQImage::imageFromRgb565Data(bytes, data[0] % 64, data[1] % 64);
        if (block && size_t(block->width()) * size_t(block->height()) * 2 > size) __builtin_trap();
    }
    const ZQImage::ImageHold image = ZQImage::imageFromData(bytes);
    if (!image) return 0;
    // Large pictures only slow the run down: the decoders are what is fuzzed here.
    if (size_t(image->width()) * size_t(image->height()) > 1000000) return 0;
    ZQImage::isBlankImage(image);
    ZQImage::adjustSlope(image);
    ZQImage::rotateImage(image, 7);
    const ZQImage::Data block = ZQImage::rgb565DataFromImage(image, 16, 16);
    if (block.size() != 512 || !ZQImage::imageFromRgb565Data(block, 16, 16)) __builtin_trap();
    if (!image->empty() && !ZQImage::dataFromImage(image)) __builtin_trap();
    const std::optional<ZQImage::Data> png = ZQImage::pngDataFromImage(image);
    if (png) {
        const ZQImage::ImageHold back = ZQImage::imageFromData(*png);
        if (!back || *back != *image) __builtin_trap();
    }
    return 0;
}
