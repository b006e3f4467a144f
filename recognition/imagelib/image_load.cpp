/*
 * image_load.cpp: probing and loading image files.
 *
 *   Probe          LookImageInfo
 *   Load           LoadImageFileProc
 *   Card load      CLLoadImageFileProc
 */
#include <cstdio>

#include "binarize_internal.h"
#include "format_codecs.h"
#include "record_helpers.h"
#include "vktimgio.h"

namespace {

bool hasFileName(const CPict *pict) {
    return pict != nullptr && pict->filename != nullptr && pict->filename[0] != '\0';
}

bool isReadable(const char *path) {
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

// Load modes that end in a 1-bit image.
bool isBinarizingMode(int16_t mode) {
    return mode == 2 || mode == 4 || mode == 5 || mode == 6 || mode == 7;
}

}  // namespace

/*
 * LookImageInfo
 *   in/out: pict with filename (and page for TIFF); receives the header fields of the file
 *   Return: the format code found (1 Sun raster, 2 TIFF, 3 BMP, 4 JPEG, 7 PNG); 0 when no
 *           format matches; -132 no record or no file name; -121 file not readable
 * Notes:
 *   1. The probes run in the order BMP, TIFF, JPEG, PNG, Sun raster, each on the file from
 *      its start; header fields a failed probe filled stay in the record.
 */
int16_t LookImageInfo(CPict *pict) {
    if (!hasFileName(pict)) return VI_ERR_PARAM;
    if (!isReadable(pict->filename)) return VI_ERR_OPEN;
    for (int16_t format : vi::kProbeOrder) {
        const vi::FormatCodec *codec = vi::findFormatCodec(format);
        if (codec == nullptr || codec->probe == nullptr) continue;
        if (codec->probe(pict) == VI_OK && pict->format == format) return format;
    }
    return VI_NOTHING;
}

/*
 * LoadImageFileProc
 *   in/out: pict with filename (and page for TIFF); receives the image
 *   in:     mode: 0 as stored; 1 8-bit grey; 2, 4, 5, 6, 7 one bit by the binarisation of
 *           that method code with the parameter as threshold or offset; other values are
 *           handed to the reader
 *   Return: 1; -132 no record or no file name; -121 file not readable; -131 unknown format;
 *           or the failing probe's, reader's or binarisation's status, with the record cleared
 *           (filename kept)
 * Notes:
 *   1. For binarising modes the reader delivers grey (a 1-bit file is read in the mode
 *      itself and returned as it is).
 *   2. Mode 1 widens a 1-bit file to grey: black 0, white 255.
 */
int16_t LoadImageFileProc(CPict *pict, int16_t mode, int16_t parameter) {
    if (!hasFileName(pict)) return VI_ERR_PARAM;
    if (!isReadable(pict->filename)) {
        ClearCPictInfo(pict);
        return VI_ERR_OPEN;
    }
    int16_t found = LookImageInfo(pict);
    const vi::FormatCodec *codec = found > 0 ? vi::findFormatCodec(found) : nullptr;
    if (found <= 0 || codec == nullptr || codec->read == nullptr) {
        ClearCPictInfo(pict);
        return found < 0 ? found : static_cast<int16_t>(VI_ERR_UNSUPPORTED);
    }
    const bool binarizing = isBinarizingMode(mode);
    const int16_t readerMode = binarizing && pict->depth != 1 ? 1 : mode;
    int16_t status = codec->read(pict, readerMode);
    if (status != VI_OK) {
        ClearCPictInfo(pict);
        return status;
    }
    CPict made;
    InitCPictInfo(&made);
    if (binarizing && pict->depth == 8) {
        // The binarisation of the mode's method code, with the parameter as threshold or offset.
        status = vi::binarizeGrayByMethod(pict, &made, mode, parameter, 0);
        status = vi::adoptPixels(pict, &made, status, 1);
    } else if (mode == 1 && pict->depth == 1) {
        status = vi::adoptPixels(pict, &made, MakeGrayScaleDataFromBinData(pict, &made), 8);
    }
    if (status != VI_OK) return status;
    clearRowPadding(pict);
    return VI_OK;
}

/*
 * CLLoadImageFileProc
 *   As LoadImageFileProc, except mode 2: the image is loaded as grey (or in mode 2 when the
 *   record's depth reads 1 on entry) and binarised by CLMakeBinDataFromGrayscaleData2 with the
 *   parameter; the result's pixels, cje, size and resolutions replace the grey ones.
 */
int16_t CLLoadImageFileProc(CPict *pict, int16_t mode, int16_t parameter) {
    if (mode != 2) {
        int16_t status = LoadImageFileProc(pict, mode, parameter);
        clearRowPadding(pict);
        return status;
    }
    const int16_t loadMode = pict != nullptr && pict->depth == 1 ? 2 : 1;
    int16_t status = LoadImageFileProc(pict, loadMode, parameter);
    if (status == VI_OK && pict->depth == 8) {
        CPict bin;
        InitCPictInfo(&bin);
        status =
            vi::adoptPixels(pict, &bin, CLMakeBinDataFromGrayscaleData2(pict, &bin, parameter), 1);
        if (status != VI_OK) return status;
        pict->width = bin.width;
        pict->xres = bin.xres;
        pict->yres = bin.yres;
        pict->res = bin.res;
    }
    clearRowPadding(pict);
    return status;
}
