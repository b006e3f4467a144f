/*
 * test_jpeg.h: small JPEG files written with libjpeg directly, independent of the image
 * library's own writer, so readers can be tested against files made elsewhere.
 *
 *   writeJpeg       8-bit grey or 24-bit records, with density, JFIF and progression options
 *   writeCmykJpeg   CMYK samples, with or without the Adobe marker
 */
#ifndef VQTEST_TEST_JPEG_H
#define VQTEST_TEST_JPEG_H

#include <cstdint>
#include <string>
#include <vector>

#include "vktimgio.h"

namespace vqtest {

struct JpegOptions {
    int quality = 95;
    bool progressive = false;
    bool jfif = true;     // write the JFIF marker (false: no density at all)
    int densityUnit = 1;  // 0 none, 1 dots per inch, 2 dots per centimetre
    int xDensity = 300;
    int yDensity = 300;
};

// Writes an 8-bit grey (no palette) or 24-bit record; false on any failure.
bool writeJpeg(const std::string &path, const CPict &image, const JpegOptions &options = {});

// Writes width x height pixels of C, M, Y, K samples; adobe adds the Adobe marker (the samples
// are then stored as given, the way such files keep inverted ink).
bool writeCmykJpeg(const std::string &path, int32_t width, int32_t height,
                   const std::vector<uint8_t> &cmyk, bool adobe, int quality = 100);

}  // namespace vqtest

#endif
