/*
 * png_codec.cpp: PNG bytes of an image and images of PNG bytes (libpng).
 *
 *   Errors            errorJump, warningIgnored
 *   Encoding          encodePng, writeRows, appendBytes
 *   Decoding          decodePng, readPngHeader, readPngRows, takeBytes
 *
 * The encoder writes 8-bit RGBA, not interlaced, with libpng's default filters and compression
 * level. The decoder expands palettes, grey and low bit depths to 8-bit RGBA (a transparent
 * colour becomes alpha, 16-bit samples are scaled to 8 bits, interlaced files are read whole),
 * applies no gamma, and reads to the end chunk so that a cut-short file is refused.
 */
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "codecs.h"

namespace platform::raster {
namespace {

[[noreturn]] void errorJump(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void warningIgnored(png_structp, png_const_charp) {}

// The bytes being read and the position reached.
struct ByteSource {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

void takeBytes(png_structp png, png_bytep into, png_size_t count) {
    ByteSource *source = static_cast<ByteSource *>(png_get_io_ptr(png));
    if (count > source->bytes.size() - source->at) png_error(png, "data ended early");
    std::memcpy(into, source->bytes.data() + source->at, count);
    source->at += count;
}

void appendBytes(png_structp png, png_bytep bytes, png_size_t count) {
    std::vector<uint8_t> *into = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(png));
    try {
        into->insert(into->end(), bytes, bytes + count);
    } catch (const std::bad_alloc &) {
        png_error(png, "out of memory");
    }
}

void flushNothing(png_structp) {}

// Writes the header and every row (inside a setjmp scope); false on a libpng error.
bool writeRows(png_structp png, png_infop info, const Image &image, png_bytepp rows,
               std::vector<uint8_t> *into) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_write_fn(png, into, appendBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// Reads the header and sets the transformations to 8-bit RGBA (inside a setjmp scope); false
// on a libpng error or a layout the transformations do not reach.
bool readPngHeader(png_structp png, png_infop info, ByteSource *source, png_uint_32 &width,
                   png_uint_32 &height) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_user_limits(png, Image::kMaxSide, Image::kMaxSide);
    png_set_read_fn(png, source, takeBytes);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    const png_byte colorType = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == size_t(width) * 4;
}

// Reads the rows and the chunks after them (inside a setjmp scope); false on a libpng error.
bool readPngRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

std::vector<png_bytep> rowPointers(uint8_t *pixels, int width, int height) {
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[size_t(y)] = pixels + size_t(y) * size_t(width) * 4;
    return rows;
}

}  // namespace

std::optional<std::vector<uint8_t>> encodePng(const Image &image) {
    if (image.empty()) return std::nullopt;
    std::vector<uint8_t> bytes;
    std::vector<png_bytep> rows =
        rowPointers(const_cast<uint8_t *>(image.pixels().data()), image.width(), image.height());
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, errorJump, warningIgnored);
    if (png == nullptr) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    const bool done = info != nullptr && writeRows(png, info, image, rows.data(), &bytes);
    png_destroy_write_struct(&png, &info);
    if (!done) return std::nullopt;
    return bytes;
}

std::optional<Image> decodePng(std::span<const uint8_t> bytes) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return std::nullopt;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, errorJump, warningIgnored);
    if (png == nullptr) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    ByteSource source{bytes};
    png_uint_32 width = 0, height = 0;
    std::optional<Image> image;
    if (info != nullptr && readPngHeader(png, info, &source, width, height)) {
        try {
            image.emplace(int(width), int(height));
            std::vector<png_bytep> rows =
                rowPointers(image->pixels().data(), image->width(), image->height());
            if (!readPngRows(png, info, rows.data())) image.reset();
        } catch (const std::bad_alloc &) {
            image.reset();
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

}  // namespace platform::raster
