/*
 * jpeg_write.cpp: JPEG writer (libjpeg).
 *
 *   vi::jpegWrite
 *
 * Grey input for 1-bit records (black 0, white 255), 4-bit records without a palette (each
 * nibble n as n x 16), 8-bit records without a palette or with an all-grey one; R, G, B input
 * for 4-bit palette images, 8-bit colour palette images and 24-bit records. Density in dots per
 * inch, quality from the record, baseline tables, optionally progressive.
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "format_codecs.h"
#include "jpeg_errors.h"
#include "progress.h"
#include "record_helpers.h"

namespace {

// How rows reach libjpeg.
enum class RowSource { Record, Bits, GrayNibbles, PaletteNibbles, PaletteGray, PaletteColor };

struct RowPlan {
    RowSource source;
    int components;
    J_COLOR_SPACE space;
    size_t lineBytes;  // working line, 0 when the record's rows are handed over as they are
};

// The row plan of a record's depth and palette; false for a depth the writer does not know.
bool planRows(const CPict *pict, RowPlan &plan) {
    const size_t cje = static_cast<size_t>(pict->cje);
    const bool palette = vi::hasPalette(pict);
    switch (pict->depth) {
        case 1:
            plan = {RowSource::Bits, 1, JCS_GRAYSCALE, 8 * cje};
            return true;
        case 4:
            plan = palette ? RowPlan{RowSource::PaletteNibbles, 3, JCS_RGB, 6 * cje}
                           : RowPlan{RowSource::GrayNibbles, 1, JCS_GRAYSCALE, 2 * cje};
            return true;
        case 8:
            if (!palette) {
                plan = {RowSource::Record, 1, JCS_GRAYSCALE, 0};
            } else if (isGrayPalette(pict) == 1) {
                plan = {RowSource::PaletteGray, 1, JCS_GRAYSCALE, cje};
            } else {
                plan = {RowSource::PaletteColor, 3, JCS_RGB, 3 * cje};
            }
            return true;
        case 24:
            plan = {RowSource::Record, 3, JCS_RGB, 0};
            return true;
        default:
            return false;
    }
}

// Everything the writer holds while libjpeg runs; lives in jpegWrite's frame.
struct JpegTarget {
    FILE *file = nullptr;
    jpeg_compress_struct cinfo{};
    vi::JpegErrors errors{};
    RowPlan plan{};
    unsigned char *line = nullptr;
    vi::PaletteColors colors{};  // palette colours, black past the palette's end
};

// The samples of row y as libjpeg takes them.
JSAMPROW rowSamples(const CPict *pict, JpegTarget &target, int32_t y) {
    const unsigned char *row = pict->data + static_cast<size_t>(y) * pict->cje;
    unsigned char *out = target.line;
    const int32_t cje = pict->cje;
    switch (target.plan.source) {
        case RowSource::Record:
            return const_cast<unsigned char *>(row);
        case RowSource::Bits:
            for (int32_t i = 0; i < cje; ++i) {
                for (int bit = 0; bit < 8; ++bit) *out++ = (row[i] & (0x80 >> bit)) ? 0 : 255;
            }
            break;
        case RowSource::GrayNibbles:
            for (int32_t i = 0; i < cje; ++i) {
                *out++ = static_cast<unsigned char>((row[i] >> 4) * 16);
                *out++ = static_cast<unsigned char>((row[i] & 0x0f) * 16);
            }
            break;
        case RowSource::PaletteNibbles:
            for (int32_t i = 0; i < cje; ++i, out += 6) {
                std::memcpy(out, target.colors[row[i] >> 4].data(), 3);
                std::memcpy(out + 3, target.colors[row[i] & 0x0f].data(), 3);
            }
            break;
        case RowSource::PaletteGray:
            for (int32_t i = 0; i < cje; ++i) out[i] = target.colors[row[i]][0];
            break;
        case RowSource::PaletteColor:
            vi::expandPaletteRow(row, cje, target.colors, out);
            break;
    }
    return target.line;
}

// Compresses every row (inside a setjmp scope). Returns 1, -120 for a libjpeg error, or the
// progress answer that stopped it (the file then ends early).
int16_t writeOpened(const CPict *pict, JpegTarget &target) {
    if (setjmp(target.errors.jump) != 0) return VI_ERR_CODEC;
    jpeg_compress_struct &cinfo = target.cinfo;
    cinfo.err = vi::initJpegErrors(target.errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, target.file);
    cinfo.image_width = static_cast<JDIMENSION>(pict->width);
    cinfo.image_height = static_cast<JDIMENSION>(pict->height);
    cinfo.input_components = target.plan.components;
    cinfo.in_color_space = target.plan.space;
    jpeg_set_defaults(&cinfo);
    cinfo.density_unit = 1;
    cinfo.X_density = static_cast<UINT16>(pict->xres);
    cinfo.Y_density = static_cast<UINT16>(pict->yres != 0 ? pict->yres : pict->xres);
    jpeg_set_quality(&cinfo, pict->quality, TRUE);
    if (pict->progressive == 1) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);

    int16_t answer = vi::progressStart(pict->height);
    if (answer != VI_OK) return answer;
    for (int32_t y = 0; y < pict->height; ++y) {
        JSAMPROW samples = rowSamples(pict, target, y);
        jpeg_write_scanlines(&cinfo, &samples, 1);
        answer = vi::progressStep(static_cast<int32_t>(cinfo.next_scanline), pict->height);
        if (answer != VI_OK) break;
    }
    vi::progressEnd(pict->height);
    if (answer != VI_OK) return answer;
    jpeg_finish_compress(&cinfo);
    return VI_OK;
}

}  // namespace

namespace vi {

/*
 * jpegWrite
 *   in:  pict, a valid record of depth 1, 4, 8 or 24 with filename, quality, progressive and
 *        resolutions
 *   Return: 1; -132 invalid record; -121 no name or file not created; -131 another depth;
 *           -111 no memory for the working line; -120 libjpeg error; -122 closing failed;
 *           a progress answer other than 1 (the file is left unfinished)
 * Notes:
 *   1. Palette indices past the palette's end are written black.
 *   2. The Y density is the X density when yres is 0.
 */
int16_t jpegWrite(const CPict *pict) {
    int16_t status = CheckCPictParameter(pict);
    if (status != VI_OK) return status;
    if (pict->filename == nullptr || pict->filename[0] == '\0') return VI_ERR_OPEN;
    JpegTarget target;
    if (!planRows(pict, target.plan)) return VI_ERR_UNSUPPORTED;
    if (target.plan.lineBytes != 0) {
        target.line = static_cast<unsigned char *>(std::calloc(target.plan.lineBytes, 1));
        if (target.line == nullptr) return VI_ERR_MEMORY;
    }
    target.colors = vi::paletteColors(pict);
    target.file = std::fopen(pict->filename, "wb");
    if (target.file == nullptr) {
        std::free(target.line);
        return VI_ERR_OPEN;
    }
    status = writeOpened(pict, target);
    jpeg_destroy_compress(&target.cinfo);
    if (std::fclose(target.file) != 0 && status == VI_OK) status = VI_ERR_WRITE;
    std::free(target.line);
    return status;
}

}  // namespace vi
