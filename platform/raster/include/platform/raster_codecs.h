/*
 * platform/raster_codecs.h: images as file bytes and files (included by platform/raster.h).
 *
 *   In memory         encodeJpeg (libjpeg), encodePng (libpng), decodeImage (JPEG, PNG, TIFF)
 *   Files             writePng, readPng
 *
 * Encoders take the image's straight RGBA pixels; JPEG, which has no alpha, stores the image
 * over black (each colour multiplied by its alpha). Decoders give 8-bit RGBA whatever the file
 * holds (grey, palette, 16-bit, CMYK, with or without alpha) and refuse, with nothing, bytes that
 * are not a complete image of a known format or whose size exceeds Image::kMaxSide.
 */
#ifndef PLATFORM_RASTER_CODECS_H
#define PLATFORM_RASTER_CODECS_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/export.h"

namespace platform::raster {

class Image;

/*
 * encodeJpeg: JFIF bytes of the image at libjpeg's quality scale (1 to 100; values outside are
 * clamped), baseline, with libjpeg's default chroma subsampling; nothing for an empty image or
 * a failure of the encoder.
 */
VQ_PLATFORM_API std::optional<std::vector<uint8_t>> encodeJpeg(const Image &image, int quality);

/* encodePng: the bytes of an 8-bit RGBA PNG file of the image, no other chunks; nothing for an
 * empty image or a failure of the encoder. */
VQ_PLATFORM_API std::optional<std::vector<uint8_t>> encodePng(const Image &image);

/*
 * decodeImage: the image of JPEG, PNG or TIFF file bytes (told by their signature; TIFF: the
 * first page); nothing for other bytes, a damaged or cut-short file, or one too large.
 *   (1) A JPEG that ends early is refused rather than completed with made-up rows.
 */
VQ_PLATFORM_API std::optional<Image> decodeImage(std::span<const uint8_t> bytes);

/*
 * writePng: writes the image as an 8-bit RGBA PNG file; false when the file cannot be written
 * or the image is empty.
 */
VQ_PLATFORM_API bool writePng(const Image &image, const std::string &path);

/* readPng: the image of a PNG file; nothing when it cannot be read or is no PNG file. */
VQ_PLATFORM_API std::optional<Image> readPng(const std::string &path);

}  // namespace platform::raster

#endif
