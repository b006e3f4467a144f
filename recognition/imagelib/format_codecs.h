/*
 * format_codecs.h: the readers and writers of the file formats, and the table through which
 * the probe, the loader and the saver reach them.
 *
 * Each format brings a probe (fills the header fields of the record named by its filename and
 * sets format to its own code; 1 or a failure status), a reader (the whole image in a reader
 * mode: 0 as stored, 1 grey; 1 or a failure status) and a writer (1 or a failure status). A
 * format without a reader (the DIB and the source-text dumps are only written) has null probe
 * and reader entries and is skipped.
 */
#ifndef VKTIMGIO_FORMAT_CODECS_H
#define VKTIMGIO_FORMAT_CODECS_H

#include <cstdint>

#include "vktimgio.h"

namespace vi {

using ProbeFunc = int16_t (*)(CPict *pict);
using ReadFunc = int16_t (*)(CPict *pict, int16_t mode);
using WriteFunc = int16_t (*)(const CPict *pict);

struct FormatCodec {
    int16_t format;
    ProbeFunc probe;
    ReadFunc read;
    WriteFunc write;
};

// The codec of a format code; null for a code without one.
const FormatCodec *findFormatCodec(int16_t format);

// The format codes in the order LookImageInfo tries their probes.
inline constexpr int16_t kProbeOrder[] = {VI_FORMAT_BMP, VI_FORMAT_TIFF, VI_FORMAT_JPEG,
                                          VI_FORMAT_PNG, VI_FORMAT_SUNRASTER};

// JPEG (jpeg_read.cpp, jpeg_write.cpp).
int16_t jpegProbe(CPict *pict);
int16_t jpegRead(CPict *pict, int16_t mode);
int16_t jpegWrite(const CPict *pict);

// BMP (bmp_read.cpp, bmp_write.cpp); format 5 writes records already in DIB layout.
int16_t bmpProbe(CPict *pict);
int16_t bmpRead(CPict *pict, int16_t mode);
int16_t bmpWrite(const CPict *pict);
int16_t dibWrite(const CPict *pict);

// PNG (png_read.cpp, png_write.cpp).
int16_t pngProbe(CPict *pict);
int16_t pngRead(CPict *pict, int16_t mode);
int16_t pngWrite(const CPict *pict);

// Sun raster (sun_raster.cpp).
int16_t sunProbe(CPict *pict);
int16_t sunRead(CPict *pict, int16_t mode);
int16_t sunWrite(const CPict *pict);

// TIFF (tiff_io.cpp).
int16_t tiffProbe(CPict *pict);
int16_t tiffRead(CPict *pict, int16_t mode);
int16_t tiffWrite(const CPict *pict);

// Source-text dumps (image_dumps.cpp).
int16_t bitDumpWrite(const CPict *pict);
int16_t byteDumpWrite(const CPict *pict);

}  // namespace vi

#endif
