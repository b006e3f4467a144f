/*
 * image_savers.cpp: the images of the last run saved, and the resolution of an image file.
 *
 *   saveOCRImage, saveOCRImageBW, calcOCRImageResolution
 *
 * The format of a saved image follows the extension of its name, exactly as listed (".Png" is
 * refused).
 */
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "front_state.h"
#include "ocrfront14.h"

namespace ocrfront {

namespace {

/* The format of an extension, 0 for one not supported. */
int16_t formatOf(const char *path) {
    const char *dot = std::strrchr(path, '.');
    if (dot == nullptr) return 0;
    struct Extension {
        const char *text;
        int16_t format;
    };
    static constexpr Extension kExtensions[] = {
        {".png", VI_FORMAT_PNG},   {".PNG", VI_FORMAT_PNG},   {".jpg", VI_FORMAT_JPEG},
        {".jpeg", VI_FORMAT_JPEG}, {".JPG", VI_FORMAT_JPEG},  {".JPEG", VI_FORMAT_JPEG},
        {".tif", VI_FORMAT_TIFF},  {".tiff", VI_FORMAT_TIFF}, {".TIF", VI_FORMAT_TIFF},
        {".TIFF", VI_FORMAT_TIFF}, {".bmp", VI_FORMAT_BMP},   {".BMP", VI_FORMAT_BMP}};
    for (const Extension &e : kExtensions) {
        if (std::strcmp(dot, e.text) == 0) return e.format;
    }
    return 0;
}

/* The format settings of a saver; faxOptions the CCITT options of a 1-bit TIFF. */
void setFormat(CPict &p, int16_t format, uint16_t faxOptions) {
    p.format = format;
    if (format == VI_FORMAT_PNG) {
        p.interlace = 0;
        p.level = 6;
    } else if (format == VI_FORMAT_JPEG) {
        p.quality = 75;
        p.progressive = 0;
    } else if (format == VI_FORMAT_TIFF) {
        p.compression = p.depth == 1 ? 4 : 5;
        if (p.depth == 1) p.faxopts = faxOptions;
    }
}

/* Saves p under path: 0, or the mapped status of a failed write. */
int save(CPict &p, const char *path, int16_t format, uint16_t faxOptions) {
    setFormat(p, format, faxOptions);
    p.filename = const_cast<char *>(path);
    const int status = SaveImageFileProc(&p);
    p.filename = nullptr;
    return status == VI_OK ? OCR_OK : mapEngineStatus(status);
}

}  // namespace

}  // namespace ocrfront

using namespace ocrfront;

/*
 * saveOCRImage
 * Notes:
 *   1. A copy of the colour image is turned (the skew, then the opposite quarter turn of the
 *      run), so every call writes the same upright image.
 */
int saveOCRImage(const char *path) {
    if (path == nullptr) return OCR_ERR_PARAM;
    OCRFrontState &s = frontState();
    if (!s.everInitialised) return OCR_ERR_OTHER;
    const int16_t format = formatOf(path);
    if (format == 0) return OCR_ERR_PARAM;

    CPict copy;
    InitCPictInfo(&copy);
    int status = VICopyCPictToCPict(&s.color, &copy);
    if (status == VI_OK && s.skew != 0) {
        CPict turned;
        InitCPictInfo(&turned);
        status = VIExtendRotation(&copy, &turned, 1, s.skew);
        ClearCPictInfo(&copy);
        copy = turned;
    }
    if (status == VI_OK) {
        if (s.rotation == 180) {
            status = Make180DegreeRotatedImage(&copy);
        } else if (s.rotation == 270) {
            status = Make90DegreeRotatedImage(&copy);
        } else if (s.rotation == 90) {
            status = Make270DegreeRotatedImage(&copy);
        }
    }
    const int code = status == VI_OK ? save(copy, path, format, 2) : mapEngineStatus(status);
    ClearCPictInfo(&copy);
    return code;
}

int saveOCRImageBW(const char *path) {
    if (path == nullptr) return OCR_ERR_PARAM;
    const int16_t format = formatOf(path);
    if (format == 0) return OCR_ERR_PARAM;
    return save(frontState().working.pict[0], path, format, 1);
}

/*
 * calcOCRImageResolution
 * Notes:
 *   1. The probe uses the front end's input record, so the last run's input page is released.
 */
int calcOCRImageResolution(const char *path, int *resolution) {
    struct stat st;
    if (path == nullptr || resolution == nullptr || ::stat(path, &st) != 0) return OCR_ERR_PARAM;
    CPict &input = frontState().input;
    input.filename = nullptr;
    ClearCPictInfo(&input);
    input.filename = const_cast<char *>(path);
    const int status = LookImageInfo(&input);
    input.filename = nullptr;
    int code = OCR_OK;
    if (status <= 0) {
        code = status == 0 ? OCR_ERR_FORMAT : mapEngineStatus(status);
    } else if (input.width > OCR_MAX_IMAGE_SIDE || input.height > OCR_MAX_IMAGE_SIDE) {
        code = OCR_ERR_TOO_LARGE;
    } else if (input.xres >= 300 && input.xres <= 1200) {
        *resolution = input.xres;
    } else {
        const double fromHeight = std::floor(input.height / 2.1653543307086616 + 0.5);
        const double fromWidth = std::floor(input.width / 3.582677165354331 + 0.5);
        const double estimate = std::floor((fromHeight + fromWidth) / 2);
        if (estimate <= 0 || fromHeight <= 0 || fromWidth <= 0) {
            *resolution = 0;
            code = OCR_ERR_FORMAT;
        } else {
            *resolution = static_cast<int>(estimate);
        }
    }
    ClearCPictInfo(&input);
    return code;
}
