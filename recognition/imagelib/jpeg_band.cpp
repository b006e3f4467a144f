/*
 * jpeg_band.cpp: band-wise reading of JPEG files (row 4 of the band-handler table).
 *
 *   vi::jpegBandOpen, vi::jpegBandSkip, vi::jpegBandRead, vi::jpegBandClose
 *
 * The decompressor stays open between calls; lines are decoded straight into the band lines.
 * In modes 1 and 2 colour files are decoded to grey; grey output sets the context's
 * zero-is-black and grey-palette flags (level 0 is black).
 */
#include <algorithm>
#include <csetjmp>
#include <new>
#include <vector>

#include "band_io.h"
#include "jpeg_source.h"
#include "record_helpers.h"

namespace {

struct JpegBand {
    vi::JpegSource src;
    std::vector<unsigned char> scratch;  // a CMYK line, or a line to drop while skipping
    bool cmyk = false;
    bool gray = false;
};

// Inside a setjmp scope: header, output colour space, start of decompression.
int16_t startBand(JpegBand *band, CPict *pict, int16_t mode) {
    if (setjmp(band->src.errors.jump) != 0) return VI_ERR_CODEC;
    int16_t status = vi::readJpegHeader(band->src, pict);
    if (status != VI_OK) return status;
    jpeg_decompress_struct &cinfo = band->src.cinfo;
    band->cmyk = cinfo.out_color_space == JCS_CMYK;
    if (mode == 1 || mode == 2) {
        if (!band->cmyk) cinfo.out_color_space = JCS_GRAYSCALE;
        pict->depth = 8;
        pict->cje = CalculateCje(pict->width, 8);
    }
    band->gray = pict->depth == 8;
    if (!vi::jpegSizeFitsFile(band->src.file, pict)) return VI_ERR_READ;
    jpeg_start_decompress(&cinfo);
    return band->src.errors.dataEnded ? VI_ERR_READ : VI_OK;
}

// Inside a setjmp scope: decodes one line into out (converting CMYK lines).
int16_t decodeLine(JpegBand *band, unsigned char *out, int32_t width) {
    if (setjmp(band->src.errors.jump) != 0) return VI_ERR_CODEC;
    jpeg_decompress_struct &cinfo = band->src.cinfo;
    JSAMPROW target = band->cmyk ? band->scratch.data() : out;
    if (jpeg_read_scanlines(&cinfo, &target, 1) != 1 || band->src.errors.dataEnded) {
        return VI_ERR_READ;
    }
    if (band->cmyk) {
        vi::convertCmykLine(band->scratch.data(), out, width, cinfo.saw_Adobe_marker != 0,
                            band->gray);
    }
    return VI_OK;
}

}  // namespace

namespace vi {

/*
 * jpegBandOpen
 *   Opens the record's file, fills its header fields (8-bit grey in modes 1 and 2) and starts
 *   decompression. 1; -132 no record or name; -121 not opened; -120 codec error; -131 unknown
 *   colour space; -123 data ending early; -111.
 */
int16_t jpegBandOpen(CPict *pict, BandFileContext *ctx) {
    if (pict == nullptr || pict->filename == nullptr || pict->filename[0] == '\0') {
        return VI_ERR_PARAM;
    }
    auto *band = new (std::nothrow) JpegBand;
    if (band == nullptr) return VI_ERR_MEMORY;
    if (openJpegSource(pict, band->src) != VI_OK) {
        delete band;
        return VI_ERR_OPEN;
    }
    ctx->state = band;
    int16_t status = startBand(band, pict, ctx->mode);
    if (status == VI_OK) {
        try {
            band->scratch.resize(static_cast<size_t>(band->src.cinfo.output_width) *
                                 static_cast<size_t>(band->src.cinfo.output_components));
        } catch (const std::bad_alloc &) {
            status = VI_ERR_MEMORY;
        }
    }
    if (status != VI_OK) {
        jpegBandClose(ctx);
        return status;
    }
    if (band->gray) {
        ctx->zeroIsBlack = 1;
        ctx->grayPalette = 1;
    }
    ctx->linesPassed = 0;
    return VI_OK;
}

int16_t jpegBandSkip(BandFileContext *ctx, BandReader *reader, int32_t n) {
    auto *band = static_cast<JpegBand *>(ctx->state);
    if (reader->remaining < n) return VI_NOTHING;
    std::vector<unsigned char> line(static_cast<size_t>(reader->srcCje));
    for (int32_t i = 0; i < n; ++i) {
        if (decodeLine(band, line.data(), static_cast<int32_t>(band->src.cinfo.output_width)) !=
            VI_OK) {
            return VI_NOTHING;
        }
    }
    notePassedLines(ctx, reader, n);
    return VI_OK;
}

int16_t jpegBandRead(BandFileContext *ctx, BandReader *reader, int32_t most) {
    auto *band = static_cast<JpegBand *>(ctx->state);
    const int32_t n = std::min(reader->remaining, most);
    const int32_t width = static_cast<int32_t>(band->src.cinfo.output_width);
    for (int32_t i = 0; i < n; ++i) {
        unsigned char *line = reader->bandBuffer + static_cast<size_t>(i) * reader->srcCje;
        reader->bandLines[i] = line;
        if (decodeLine(band, line, width) != VI_OK) return VI_ERR_READ;
    }
    noteReadLines(ctx, reader, n);
    return VI_OK;
}

void jpegBandClose(BandFileContext *ctx) {
    auto *band = static_cast<JpegBand *>(ctx->state);
    if (band == nullptr) return;
    closeJpegSource(band->src);
    delete band;
    ctx->state = nullptr;
}

}  // namespace vi
