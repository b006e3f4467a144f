/*
 * codecs.h: the format decoders behind decodeImage (private to the raster layer).
 *
 *   decodeJpeg (libjpeg), decodePng (libpng), decodeTiff (libtiff)
 *
 * Each takes the whole file in memory and gives 8-bit straight RGBA, or nothing for bytes it
 * cannot read completely or an image over Image::kMaxSide a side. The libraries' errors jump
 * back into the function that called setjmp, which holds no object with a destructor, and
 * their messages are never printed.
 */
#ifndef PLATFORM_RASTER_CODECS_PRIVATE_H
#define PLATFORM_RASTER_CODECS_PRIVATE_H

#include <cstdint>
#include <optional>
#include <span>

#include "platform/raster.h"

namespace platform::raster {

std::optional<Image> decodeJpeg(std::span<const uint8_t> bytes);
std::optional<Image> decodePng(std::span<const uint8_t> bytes);
std::optional<Image> decodeTiff(std::span<const uint8_t> bytes);

}  // namespace platform::raster

#endif
