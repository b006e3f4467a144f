/*
 * jpeg_read.cpp: JPEG probe and reader (libjpeg).
 *
 *   Header       vi::jpegProbe
 *   Whole image  vi::jpegRead
 *
 * Grey files give 8-bit records without palette, every other colour space 24 bits (R, G, B);
 * CMYK and YCCK files are decoded as CMYK and turned into R, G, B here. The resolution comes
 * from the JFIF density (unit 1 dots per inch, unit 2 dots per centimetre).
 */
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

#include "format_codecs.h"
#include "gray_level.h"
#include "jpeg_errors.h"
#include "jpeg_source.h"
#include "progress.h"
#include "record_helpers.h"

namespace {

// Decoded pixels a file may claim: a Huffman-coded JPEG spends at least one bit on every 8 x 8
// block it stores, so a file cannot describe much more than 512 pixels per byte. Four times
// that, or 4 megapixels for tiny files, is allowed before a header is taken for damaged.
constexpr int64_t kPixelsPerFileByte = 2048;
constexpr int64_t kFilePixelsAlwaysAllowed = 4 * 1024 * 1024;

bool sizeFitsFile(FILE *file, const CPict *pict) {
    struct stat info;
    if (fstat(fileno(file), &info) != 0) return false;
    const int64_t pixels = static_cast<int64_t>(pict->width) * pict->height;
    return pixels <= kFilePixelsAlwaysAllowed || pixels / kPixelsPerFileByte <= info.st_size;
}

// Resolution from the JFIF density; other units keep the record's values.
void readDensity(const jpeg_decompress_struct &cinfo, CPict *pict) {
    if (cinfo.density_unit == 1) {
        pict->xres = static_cast<int16_t>(cinfo.X_density);
        pict->yres = static_cast<int16_t>(cinfo.Y_density);
    } else if (cinfo.density_unit == 2) {
        // Truncated to 32 bits first: every density fits there, not always in 16.
        pict->xres = static_cast<int16_t>(static_cast<int32_t>(cinfo.X_density * 2.54 + 0.5));
        pict->yres = static_cast<int16_t>(static_cast<int32_t>(cinfo.Y_density * 2.54 + 0.5));
    }
    pict->res = pict->xres;
}

}  // namespace

namespace vi {

// Reads the header (inside a setjmp scope) and fills the record's header fields.
int16_t readJpegHeader(JpegSource &src, CPict *pict) {
    src.cinfo.err = vi::initJpegErrors(src.errors);
    jpeg_create_decompress(&src.cinfo);
    jpeg_stdio_src(&src.cinfo, src.file);
    jpeg_read_header(&src.cinfo, TRUE);
    switch (src.cinfo.jpeg_color_space) {
        case JCS_UNKNOWN:
            return VI_ERR_UNSUPPORTED;
        case JCS_GRAYSCALE:
            pict->depth = 8;
            src.cinfo.out_color_space = JCS_GRAYSCALE;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            pict->depth = 24;
            src.cinfo.out_color_space = JCS_CMYK;
            break;
        default:
            pict->depth = 24;
            src.cinfo.out_color_space = JCS_RGB;
            break;
    }
    src.cinfo.quantize_colors = FALSE;
    pict->width = static_cast<int32_t>(src.cinfo.image_width);
    pict->height = static_cast<int32_t>(src.cinfo.image_height);
    pict->cje = CalculateCje(pict->width, pict->depth);
    readDensity(src.cinfo, pict);
    pict->format = VI_FORMAT_JPEG;
    pict->pages = 1;
    pict->page = 1;
    pict->palnum = 0;
    pict->palette = nullptr;
    return VI_OK;
}

// One CMYK channel to its colour value: with an Adobe marker the file stores inverted ink.
static inline unsigned char fromInk(int x, int k, bool adobe) {
    return static_cast<unsigned char>(adobe ? x * k / 255 : (255 - x) * (255 - k) / 255);
}

// Turns a decoded CMYK line into R, G, B pixels, or into grey levels when gray is set.
void convertCmykLine(const JSAMPLE *cmyk, unsigned char *row, int32_t width, bool adobe,
                     bool gray) {
    for (int32_t x = 0; x < width; ++x, cmyk += 4) {
        const unsigned char r = fromInk(cmyk[0], cmyk[3], adobe);
        const unsigned char g = fromInk(cmyk[1], cmyk[3], adobe);
        const unsigned char b = fromInk(cmyk[2], cmyk[3], adobe);
        if (gray) {
            row[x] = vi::grayOf(r, g, b);
        } else {
            row[3 * x] = r;
            row[3 * x + 1] = g;
            row[3 * x + 2] = b;
        }
    }
}

// Opens the record's file into src: 1, or -121 for no name or a file that cannot be read.
int16_t openJpegSource(const CPict *pict, JpegSource &src) {
    if (pict == nullptr || pict->filename == nullptr || pict->filename[0] == '\0') {
        return VI_ERR_OPEN;
    }
    src.file = std::fopen(pict->filename, "rb");
    return src.file != nullptr ? VI_OK : VI_ERR_OPEN;
}

void closeJpegSource(JpegSource &src) {
    jpeg_destroy_decompress(&src.cinfo);
    std::fclose(src.file);
}

// The decoded pixels must be plausible for the file's size (see kPixelsPerFileByte).
bool jpegSizeFitsFile(FILE *file, const CPict *pict) {
    return sizeFitsFile(file, pict);
}

}  // namespace vi

namespace {

int16_t probeOpened(vi::JpegSource &src, CPict *pict) {
    if (setjmp(src.errors.jump) != 0) return VI_ERR_CODEC;
    return vi::readJpegHeader(src, pict);
}

// Decodes every line into the record, reporting progress after each. Returns 1, a progress
// answer other than 1, or -123 when the data ended early.
int16_t decodeLines(vi::JpegSource &src, CPict *pict, JSAMPARRAY cmykLine, bool gray) {
    jpeg_decompress_struct &cinfo = src.cinfo;
    const bool adobe = cinfo.saw_Adobe_marker != 0;
    int16_t answer = VI_OK;
    while (cinfo.output_scanline < cinfo.output_height) {
        unsigned char *row = pict->data + static_cast<size_t>(cinfo.output_scanline) * pict->cje;
        JSAMPROW target = cmykLine != nullptr ? cmykLine[0] : row;
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1 || src.errors.dataEnded) {
            answer = VI_ERR_READ;
            break;
        }
        if (cmykLine != nullptr) vi::convertCmykLine(cmykLine[0], row, pict->width, adobe, gray);
        answer = vi::progressStep(static_cast<int32_t>(cinfo.output_scanline), pict->height);
        if (answer != VI_OK) break;
    }
    vi::progressEnd(pict->height);
    if (answer == VI_OK) jpeg_finish_decompress(&cinfo);
    return answer;
}

int16_t readOpened(vi::JpegSource &src, CPict *pict, int16_t mode) {
    if (setjmp(src.errors.jump) != 0) return VI_ERR_CODEC;
    int16_t status = vi::readJpegHeader(src, pict);
    if (status != VI_OK) return status;
    jpeg_decompress_struct &cinfo = src.cinfo;
    const bool cmyk = cinfo.out_color_space == JCS_CMYK;
    if (mode == 1) {
        // libjpeg has no CMYK to grey conversion: those lines are turned into grey here.
        if (!cmyk) cinfo.out_color_space = JCS_GRAYSCALE;
        pict->depth = 8;
        pict->cje = CalculateCje(pict->width, 8);
    }
    if (!vi::jpegSizeFitsFile(src.file, pict)) return VI_ERR_READ;
    jpeg_start_decompress(&cinfo);
    if (src.errors.dataEnded) return VI_ERR_READ;
    pict->data = vi::allocatePixels(pict->cje, pict->height);
    if (pict->data == nullptr) return VI_ERR_MEMORY;
    JSAMPARRAY cmykLine = nullptr;
    if (cmyk) {
        cmykLine = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                              cinfo.output_width * 4, 1);
    }
    vi::progressStart(pict->height);  // the reader goes on whatever the answer
    return decodeLines(src, pict, cmykLine, mode == 1);
}

}  // namespace

namespace vi {

/*
 * jpegProbe
 *   in/out: pict with filename; receives width, height, depth, cje, resolutions, format 4,
 *           pages 1, page 1, no palette
 *   Return: 1; -121 no name or file not readable; -120 not a JPEG file or a damaged header;
 *           -131 unknown colour space
 */
int16_t jpegProbe(CPict *pict) {
    JpegSource src;
    int16_t status = openJpegSource(pict, src);
    if (status != VI_OK) return status;
    status = probeOpened(src, pict);
    closeJpegSource(src);
    return status;
}

/*
 * jpegRead
 *   in/out: pict with filename; receives the header fields and the pixels
 *   in:     mode, 1 for 8-bit grey, any other value as stored
 *   Return: 1; -121 file; -131 unknown colour space; -120 libjpeg error; -123 data ending
 *           early, or a header claiming far more pixels than the file can hold; -111 no
 *           memory; a progress answer other than 1
 * Notes:
 *   1. Grey from colour is libjpeg's own (its luminance); grey from CMYK uses grayFromRgb.
 *   2. On failure the record may keep a partly filled pixel buffer; the loader clears it.
 */
int16_t jpegRead(CPict *pict, int16_t mode) {
    JpegSource src;
    int16_t status = openJpegSource(pict, src);
    if (status != VI_OK) return status;
    status = readOpened(src, pict, mode);
    closeJpegSource(src);
    return status;
}

}  // namespace vi
