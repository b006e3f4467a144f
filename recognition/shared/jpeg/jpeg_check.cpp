/*
 * jpeg_check.cpp: a full decode of JPEG bytes in memory that only says whether it went well.
 *
 *   vi::jpegBytesAreWhole
 *
 * A flipped byte in entropy-coded data shows as a libjpeg warning (corrupt data, a premature
 * end, a restart marker out of place) or error; a cut file as the premature end. The decode
 * holds one line at a time.
 */
#include "jpeg_check.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "jpeg_errors.h"

namespace {

// Decoded pixels bytes may claim: a Huffman-coded JPEG spends at least one bit on every 8 x 8
// block, so four times 512 pixels per byte, or 4 megapixels for small files, is the most.
constexpr uint64_t kPixelsPerByte = 2048;
constexpr uint64_t kPixelsAlwaysAllowed = 4u * 1024u * 1024u;

void quiet(j_common_ptr) {}

// The decode inside the setjmp scope; cinfo is set up by the caller, line receives one row.
bool decode(jpeg_decompress_struct &cinfo, vi::JpegErrors &errors, const uint8_t *bytes,
            size_t size, std::vector<JSAMPLE> &line) {
    if (setjmp(errors.jump) != 0) return false;
    jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;
    const uint64_t pixels = uint64_t{cinfo.image_width} * cinfo.image_height;
    if (pixels == 0 || (pixels > kPixelsAlwaysAllowed && pixels / kPixelsPerByte > size)) {
        return false;
    }
    jpeg_start_decompress(&cinfo);
    line.resize(size_t{cinfo.output_width} * static_cast<size_t>(cinfo.output_components));
    JSAMPROW row = line.data();
    while (cinfo.output_scanline < cinfo.output_height) {
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(&cinfo);
    return cinfo.err->num_warnings == 0 && !errors.dataEnded;
}

}  // namespace

namespace vi {

bool jpegBytesAreWhole(const uint8_t *bytes, size_t size) {
    if (bytes == nullptr || size < 4) return false;
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
    cinfo.err = initJpegErrors(errors);
    errors.manager.output_message = quiet;
    jpeg_create_decompress(&cinfo);
    std::vector<JSAMPLE> line;
    const bool whole = decode(cinfo, errors, bytes, size, line);
    jpeg_destroy_decompress(&cinfo);
    return whole;
}

}  // namespace vi
