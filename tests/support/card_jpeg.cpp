// Small JPEG files in memory (libjpeg's memory destination).
#include "card_jpeg.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace vqtest {

// Builds small grey JPEGs in memory with libjpeg and damages copies of them. The first function
// compresses a seeded pattern row by row and returns the bytes in a vector. The second takes such
// bytes by value, walks to the scan data behind the headers and inverts bytes there at a fixed
// spacing, so the headers still parse while the picture data is corrupt.
std::vector<uint8_t> cardJpeg(int width, int height, int seed) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    // With a null pointer and size 0, libjpeg allocates the output buffer itself and leaves it to
    // the caller to free.
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width));
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < width; ++x) {
            // A gradient with noise, so a large image makes a large file.
            const uint32_t noise = (static_cast<uint32_t>(x) * 73856093u ^
                                    static_cast<uint32_t>(y) * 19349663u ^
                                    static_cast<uint32_t>(seed) * 83492791u) >> 26;
            row[static_cast<size_t>(x)] =
                static_cast<JSAMPLE>((x * 7 + y * 13 + seed * 31 + static_cast<int>(noise)) & 0xFF);
        }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    // Finishing flushes the last bytes and sets buffer and size, so the copy into the vector has
    // to come after it.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

std::vector<uint8_t> flippedJpeg(std::vector<uint8_t> jpeg, size_t step) {
    // The scan starts after the start-of-scan segment (FF DA and its length).
    size_t scan = 0;
    for (size_t i = 0; i + 3 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
            // The two length bytes count themselves: a marker at 100 with length 8 gives scan =
            // 110, so step 20 inverts bytes 120, 140 and so on.
            scan = i + 2 + ((size_t{jpeg[i + 2]} << 8) | jpeg[i + 3]);
            break;
        }
    }
    // A scan of 0 means no marker was found, and the bytes go back unchanged.
    for (size_t i = scan + step / 2; scan != 0 && i + 2 < jpeg.size(); i += step) {
        jpeg[i] = static_cast<uint8_t>(~jpeg[i]);
    }
    return jpeg;
}

}  // namespace vqtest
