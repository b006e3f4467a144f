/*
 * auto_expand.cpp: an image whose characters are too small for recognition enlarged to the
 * character resolution it expects.
 *
 *   Export       AutoExpand
 *   Factor       eng::expandFactorOfDpi, eng::autoExpandFactor, eng::autoExpandFactorMeasured
 *   Variants     eng::AutoExpandMeasured, eng::autoExpandInPlace
 */
#include <algorithm>

#include "distortion.h"
#include "virtual_dpi.h"
#include "imageprep/imageprep_stage.h"

namespace eng {

namespace {

constexpr int16_t kEnoughDpi = 250;      // from this character resolution nothing is enlarged
constexpr double kTargetDpi = 320;       // the resolution an enlargement aims at
constexpr double kLargestFactor = 4;     // an enlargement is never larger
constexpr double kSmallestFactor = 1.2;  // up to this factor the image is copied

// The images the measure works on: grey (not made for a 1-bit source) and the 1-bit page of
// the characters in black. 1; -1 a depth not taken; a conversion's or copy's status.
int makeMeasuredImages(const CPict *source, CPict *grey, CPict *bin) {
    int status = 1;
    switch (source->depth) {
        case 24:
            status = Convert24BitColorImageTo8BitGrayscaleImage(source, grey);
            break;
        case 8:
            status = source->palette != nullptr && source->palnum > 0
                         ? Convert8BitColorImageTo8BitGrayscaleImage(source, grey)
                         : VICopyCPictToCPict(source, grey);
            break;
        case 1:
            return VICopyCPictToCPict(source, bin);
        default:
            return -1;
    }
    if (status != 1) return status;
    return MakeBinDataFromGrayscaleData(grey, bin, 0, 0);
}

// The record takes made's pixels and fields, keeping its file name; made is left empty.
void replaceRecord(CPict *record, CPict *made) {
    char *filename = record->filename;
    ClearCPictInfo(record);
    *record = *made;
    record->filename = filename;
    InitCPictInfo(made);
}

}  // namespace

double expandFactorOfDpi(int16_t dpi) {
    if (dpi >= kEnoughDpi) return 1;
    if (dpi <= 0) return kLargestFactor;
    return std::min(kLargestFactor, kTargetDpi / dpi);
}

/*
 * autoExpandFactorMeasured
 * Notes:
 *   1. The 1-bit page keeps its characters black: the measure counts character components,
 *      and a page of white characters on black would be measured as one large component with
 *      the letters' counters as specks.
 */
int autoExpandFactorMeasured(CPict *source, double *factor, DpiMeasure measure) {
    if (source == nullptr || factor == nullptr) return -1;
    CPict grey, bin;
    InitCPictInfo(&grey);
    InitCPictInfo(&bin);
    int status = makeMeasuredImages(source, &grey, &bin);
    if (status == 1) {
        int16_t dpi = 0;
        status = measure(&dpi, &bin);
        if (status == 1) *factor = expandFactorOfDpi(dpi);
    }
    ClearCPictInfo(&grey);
    ClearCPictInfo(&bin);
    return status;
}

int autoExpandFactor(CPict *source, double *factor) {
    return autoExpandFactorMeasured(source, factor, getVirtualDpiWithDefaults);
}

int AutoExpandMeasured(CPict *source, CPict *output, double *factor, DpiMeasure measure) {
    if (output == nullptr) return -1;
    double f = 1;
    const int status = autoExpandFactorMeasured(source, &f, measure);
    if (status != 1) return status;
    if (factor != nullptr) *factor = f;
    ClearCPictInfo(output);
    if (f > kSmallestFactor && f <= kLargestFactor) {
        return MakeXYScalingImageFromPict(source, output, 0, 3, 0, f, f);
    }
    return VICopyCPictToCPict(source, output);
}

/*
 * autoExpandInPlace
 * Notes:
 *   1. scaleImageToVirtualDpi with the smooth enlargement, in mode 2 for colour, 3 for palette,
 *      1 for grey and 0 for 1-bit images; a grey image is replaced by the scaled grey image, a
 *      1-bit image by the scaled 1-bit page. The 1-bit page keeps its characters black (see
 *      autoExpandFactorMeasured), and so the grey image is handed on as it is.
 */
int autoExpandInPlace(CPict *image, double *factor) {
    if (image == nullptr || factor == nullptr) return ENG_ERR_PARAM;
    const bool palette = image->palette != nullptr && image->palnum > 0;
    int32_t mode = 0;
    switch (image->depth) {
        case 24:
            mode = VDPI_COLOR;
            break;
        case 8:
            mode = palette ? VDPI_PALETTE : VDPI_GRAY;
            break;
        case 1:
            mode = VDPI_BITS;
            break;
        default:
            return ENG_ERR_PARAM;
    }
    CPict grey, bin;
    InitCPictInfo(&grey);
    InitCPictInfo(&bin);
    int status = makeMeasuredImages(image, &grey, &bin);
    double f = 1;
    if (status == 1) {
        status = scaleImageToVirtualDpi(&bin, &grey, image, mode, 1, &f);
    }
    if (status == 1) {
        if (mode == VDPI_GRAY) replaceRecord(image, &grey);
        if (mode == VDPI_BITS) replaceRecord(image, &bin);
        *factor = f;
    }
    ClearCPictInfo(&grey);
    ClearCPictInfo(&bin);
    return status;
}

}  // namespace eng

int AutoExpand(CPict *source, CPict *output, double *factor) {
    return eng::AutoExpandMeasured(source, output, factor, getVirtualDpiWithDefaults);
}
