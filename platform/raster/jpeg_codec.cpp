/*
 * jpeg_codec.cpp: JPEG bytes of an image and images of JPEG bytes (libjpeg).
 *
 *   Errors            JpegErrors, jumpOnError, noteWarning
 *   Encoding          encodeJpeg, compressRows
 *   Decoding          decodeJpeg, readJpegHeader, readJpegRows, inkToRgb
 *
 * The encoder hands libjpeg RGBA rows (JCS_EXT_RGBA; the alpha byte is skipped), premultiplied
 * first when the image has transparency, so JPEG shows the image over black. The decoder asks
 * libjpeg for RGBA rows directly, except for CMYK and YCCK files, whose ink values it turns
 * into RGB itself (Adobe files store them inverted).
 */
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// After <cstdio>: libjpeg's header uses size_t and FILE without including their headers.
#include <jerror.h>
#include <jpeglib.h>

#include "codecs.h"
#include "pixel_math.h"

namespace platform::raster {
namespace {

struct JpegErrors {
    jpeg_error_mgr manager;  // first: libjpeg hands back its address
    std::jmp_buf jump;
    bool dataEnded;  // the data ended before the image did
};

JpegErrors *errorsOf(j_common_ptr info) {
    return reinterpret_cast<JpegErrors *>(info->err);
}

[[noreturn]] void jumpOnError(j_common_ptr info) {
    std::longjmp(errorsOf(info)->jump, 1);
}

// Messages are never printed; the one that says the data ended early is noted.
void noteWarning(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) errorsOf(info)->dataEnded = true;
}

jpeg_error_mgr *initErrors(JpegErrors &errors) {
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jumpOnError;
    errors.manager.emit_message = noteWarning;
    errors.dataEnded = false;
    return &errors.manager;
}

// Compresses every row into libjpeg's memory destination (inside a setjmp scope); false on a
// libjpeg error. row is a working row of width * 4 bytes for premultiplied rows, or null.
bool compressRows(jpeg_compress_struct &info, JpegErrors &errors, const Image &image, int quality,
                  unsigned char **buffer, unsigned long *size, uint8_t *row) {
    if (setjmp(errors.jump) != 0) return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t rowBytes = size_t(image.width()) * 4;
    while (info.next_scanline < info.image_height) {
        const uint8_t *pixels = image.pixels().data() + size_t(info.next_scanline) * rowBytes;
        if (row != nullptr) {
            std::memcpy(row, pixels, rowBytes);
            premultiplyPixels(row, size_t(image.width()));
            pixels = row;
        }
        JSAMPROW rows[1] = {const_cast<JSAMPLE *>(pixels)};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

// Reads the header and starts decompression (inside a setjmp scope); false on a libjpeg error.
bool readJpegHeader(jpeg_decompress_struct &info, JpegErrors &errors,
                    std::span<const uint8_t> bytes) {
    if (setjmp(errors.jump) != 0) return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    const bool ink = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = ink ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    return true;
}

// The RGB of one CMYK sample; Adobe files store the inks inverted (255 is no ink).
void inkToRgb(const uint8_t *cmyk, uint8_t *rgba, bool inverted) {
    const unsigned black = inverted ? cmyk[3] : 255u - cmyk[3];
    for (int c = 0; c < 3; ++c) {
        const unsigned paper = inverted ? cmyk[c] : 255u - cmyk[c];
        rgba[c] = uint8_t((paper * black + 127) / 255);
    }
    rgba[3] = 255;
}

// Reads every row into the image (inside a setjmp scope); false on a libjpeg error. ink is a
// working row of width * 4 bytes for CMYK output, or null.
bool readJpegRows(jpeg_decompress_struct &info, JpegErrors &errors, Image &image, uint8_t *ink) {
    if (setjmp(errors.jump) != 0) return false;
    const size_t rowBytes = size_t(image.width()) * 4;
    while (info.output_scanline < info.output_height) {
        uint8_t *target = image.pixels().data() + size_t(info.output_scanline) * rowBytes;
        JSAMPROW rows[1] = {ink != nullptr ? ink : target};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) return false;
        if (ink != nullptr) {
            for (int x = 0; x < image.width(); ++x) {
                inkToRgb(ink + size_t(x) * 4, target + size_t(x) * 4, info.saw_Adobe_marker);
            }
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> encodeJpeg(const Image &image, int quality) {
    if (image.empty()) return std::nullopt;
    std::vector<uint8_t> row;
    if (!image.isOpaque()) row.resize(size_t(image.width()) * 4);
    jpeg_compress_struct info{};
    JpegErrors errors;
    info.err = initErrors(errors);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    const bool done = compressRows(info, errors, image, std::clamp(quality, 1, 100), &buffer, &size,
                                   row.empty() ? nullptr : row.data());
    jpeg_destroy_compress(&info);
    std::optional<std::vector<uint8_t>> bytes;
    if (done && buffer != nullptr) bytes.emplace(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

std::optional<Image> decodeJpeg(std::span<const uint8_t> bytes) {
    jpeg_decompress_struct info{};
    JpegErrors errors;
    info.err = initErrors(errors);
    std::optional<Image> image;
    if (readJpegHeader(info, errors, bytes) && info.output_width <= JDIMENSION(Image::kMaxSide) &&
        info.output_height <= JDIMENSION(Image::kMaxSide)) {
        try {
            image.emplace(int(info.output_width), int(info.output_height));
            std::vector<uint8_t> ink;
            if (info.out_color_space == JCS_CMYK) ink.resize(size_t(info.output_width) * 4);
            if (!readJpegRows(info, errors, *image, ink.empty() ? nullptr : ink.data()) ||
                errors.dataEnded) {
                image.reset();
            }
        } catch (const std::bad_alloc &) {
            image.reset();
        }
    }
    jpeg_destroy_decompress(&info);
    return image;
}

}  // namespace platform::raster
