/*
 * jpeg_source.h: an open JPEG file with its decompressor, shared by the whole-image reader
 * (jpeg_read.cpp) and the band row (jpeg_band.cpp).
 */
#ifndef VKTIMGIO_JPEG_SOURCE_H
#define VKTIMGIO_JPEG_SOURCE_H

#include <cstdint>
#include <cstdio>

#include "jpeg_errors.h"
#include "vktimgio.h"

namespace vi {

// One open file with its decompressor; lives outside the functions that call setjmp.
struct JpegSource {
    FILE *file = nullptr;
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
};

// Opens the record's file into src: 1, or -121 for no name or a file that cannot be read.
int16_t openJpegSource(const CPict *pict, JpegSource &src);
// Destroys the decompressor and closes the file.
void closeJpegSource(JpegSource &src);
// Reads the header (call inside a setjmp scope) and fills the record's header fields; sets
// the output colour space (grey, RGB, or CMYK for CMYK and YCCK files).
int16_t readJpegHeader(JpegSource &src, CPict *pict);
// The decoded pixels a header claims are plausible for the file's size.
bool jpegSizeFitsFile(FILE *file, const CPict *pict);
// Turns a decoded CMYK line into R, G, B pixels, or into grey levels when gray is set.
void convertCmykLine(const JSAMPLE *cmyk, unsigned char *row, int32_t width, bool adobe, bool gray);

}  // namespace vi

#endif
