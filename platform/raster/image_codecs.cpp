/*
 * image_codecs.cpp: image file bytes told by their signature, and PNG files.
 *
 *   In memory         decodeImage
 *   Files             writePng, readPng
 */
#include <cstring>
#include <fstream>
#include <iterator>

#include "codecs.h"

namespace platform::raster {
namespace {

// The length is passed in because the TIFF signatures contain a zero byte, where strlen would
// stop. Checking the size first keeps memcmp from reading past input shorter than the signature.
bool startsWith(std::span<const uint8_t> bytes, const char *signature, size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), signature, length) == 0;
}

}  // namespace

std::optional<Image> decodeImage(std::span<const uint8_t> bytes) {
    if (startsWith(bytes, "\xFF\xD8\xFF", 3)) return decodeJpeg(bytes);
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n", 8)) return decodePng(bytes);
    // Classic and big TIFF, either byte order.
    if (startsWith(bytes, "II*\0", 4) || startsWith(bytes, "MM\0*", 4) ||
        startsWith(bytes, "II+\0", 4) || startsWith(bytes, "MM\0+", 4)) {
        return decodeTiff(bytes);
    }
    return std::nullopt;
}

bool writePng(const Image &image, const std::string &path) {
    // Encoding comes before the file is opened, since trunc empties an existing file; an empty
    // image or failed encoding leaves it untouched.
    const std::optional<std::vector<uint8_t>> bytes = encodePng(image);
    if (!bytes) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes->data()), std::streamsize(bytes->size()));
    // Closing flushes buffered bytes, so a late write error shows only after it. A failed open
    // also leaves the stream failed and ends in false here.
    out.close();
    return !out.fail();
}

std::optional<Image> readPng(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return decodePng(bytes);
}

}  // namespace platform::raster
