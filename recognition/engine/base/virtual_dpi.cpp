/*
 * virtual_dpi.cpp: enlarging a card whose characters are small for its image.
 *
 *   scaleImageToVirtualDpi, convertToGrayByDepth
 *
 * The card's character resolution is measured on its 1-bit image; under 250 the images are
 * enlarged by 320 / resolution (at most 4), so that later stages see characters of a usable
 * size. The factor is handed back so that the caller can scale coordinates back.
 */
#include "virtual_dpi.h"

#include "enomen.h"
#include "imageprep/imageprep_stage.h"

namespace {

constexpr int16_t kEnoughDpi = 250;
constexpr double kTargetDpi = 320.0;
constexpr double kLargestFactor = 4.0;
constexpr double kSmallestFactor = 1.2;  // factors up to this scale nothing
constexpr int16_t kBlacknessThreshold = 144;
constexpr int16_t kBinarizeMethod = 1;

// Replaces the caller's record by made, keeping the caller's file name; made is left empty.
void replaceRecord(CPict *target, CPict *made) {
    char *filename = target->filename;
    ClearCPictInfo(target);
    *target = *made;
    target->filename = filename;
    InitCPictInfo(made);
}

// Scales src by factor on both axes into a fresh record (shrink mode 0, no threshold).
int16_t scaleBoth(const CPict *src, CPict *made, int16_t interpolation, double factor) {
    return MakeXYScalingImageFromPict(src, made, 0, interpolation, 0, factor, factor);
}

// Mode 1: the grey image scaled and binarised; both replaced only when both succeeded.
int32_t scaleGray(CPict *bin, CPict *grey, int16_t interpolation, double factor) {
    CPict scaled, made;
    InitCPictInfo(&scaled);
    InitCPictInfo(&made);
    int32_t status = scaleBoth(grey, &scaled, interpolation, factor);
    if (status == VI_OK) status = binarizeGrayAuto(&scaled, &made, kBinarizeMethod);
    if (status != VI_OK) {
        ClearCPictInfo(&scaled);
        ClearCPictInfo(&made);
        return status;
    }
    replaceRecord(grey, &scaled);
    replaceRecord(bin, &made);
    return VI_OK;
}

// Modes 2 to 4: the colour image scaled, new grey and 1-bit images from it, the colour image
// reduced to 8-bit palette. Each step's record replaces the caller's as soon as it is made.
int32_t scaleColor(CPict *bin, CPict *grey, CPict *color, int16_t interpolation, double factor) {
    CPict made;
    InitCPictInfo(&made);
    int32_t status = scaleBoth(color, &made, interpolation, factor);
    if (status == VI_OK) {
        replaceRecord(color, &made);
        status = convertToGrayByDepth(color, &made);
    }
    if (status == VI_OK) {
        replaceRecord(grey, &made);
        status = binarizeGrayAuto(grey, &made, kBinarizeMethod);
    }
    if (status == VI_OK) {
        replaceRecord(bin, &made);
        status = Convert24BitColorImageTo8BitColorImage(color, &made);
    }
    if (status == VI_OK) replaceRecord(color, &made);
    ClearCPictInfo(&made);
    return status;
}

}  // namespace

/*
 * scaleImageToVirtualDpi
 *   in/out: bin, the card's 1-bit image (measured; replaced in modes 0 to 4); grey (replaced
 *           in modes 1 to 4); color (replaced in modes 2 to 4)
 *   in:     mode 0 1 bit, 1 grey, 2 to 4 colour (VDPI_...), any other value scales nothing;
 *           smooth: nonzero for the 3 x 3 fixed-point Lagrange enlargement, 0 for the 2 x 2
 *           cosine one
 *   out:    factor, the enlargement used (1.0 for a resolution of 250 or more)
 *   Return: 1; 0 when no character resolution can be measured; -111 no memory; the status of
 *           the failing scaling, conversion or binarisation (the factor then not written)
 * Notes:
 *   1. The factor is 320 / resolution, at most 4.0; up to 1.2 nothing is scaled.
 *   2. Replaced records are released and take the new record's fields; their file names stay.
 *   3. Modes 0 and 1 replace nothing when a step fails; in modes 2 to 4 the images replaced
 *      before the failing step stay replaced.
 */
int32_t scaleImageToVirtualDpi(CPict *bin, CPict *grey, CPict *color, int32_t mode, int16_t smooth,
                               double *factor) {
    if (bin == nullptr || factor == nullptr) return ENG_ERR_PARAM;
    int16_t dpi = -1;
    const int measured = getVirtualDpi(&dpi, bin);
    if (measured != ENG_OK) return measured;
    double f = 1.0;
    if (dpi < kEnoughDpi) {
        f = dpi > 0 ? kTargetDpi / dpi : kLargestFactor;
        if (f > kLargestFactor) f = kLargestFactor;
    }
    const bool scaled = mode >= VDPI_BITS && mode <= VDPI_COLOR_OTHER && f > kSmallestFactor;
    if (scaled) {
        const int16_t interpolation = smooth != 0 ? 3 : 1;
        int32_t status = VI_OK;
        if (mode == VDPI_BITS) {
            CPict made;
            InitCPictInfo(&made);
            status = MakeExpandImageFromPict(bin, &made, interpolation, kBlacknessThreshold, f);
            if (status == VI_OK) replaceRecord(bin, &made);
            ClearCPictInfo(&made);
        } else if (grey == nullptr || (mode != VDPI_GRAY && color == nullptr)) {
            status = ENG_ERR_PARAM;
        } else if (mode == VDPI_GRAY) {
            status = scaleGray(bin, grey, interpolation, f);
        } else {
            status = scaleColor(bin, grey, color, interpolation, f);
        }
        if (status != VI_OK) return status;
    }
    *factor = f;
    return ENG_OK;
}

/*
 * convertToGrayByDepth
 *   in:  src, a 4-bit palette, 8-bit palette or 24-bit image
 *   out: dst (initialised by the caller), the 8-bit grey image
 *   Return: the conversion's status; 0 for another depth (dst untouched)
 */
int16_t convertToGrayByDepth(const CPict *src, CPict *dst) {
    if (src == nullptr) return VI_NOTHING;
    switch (src->depth) {
        case 4:
            return Convert4BitColorImageTo8BitGrayscaleImage(src, dst);
        case 8:
            return Convert8BitColorImageTo8BitGrayscaleImage(src, dst);
        case 24:
            return Convert24BitColorImageTo8BitGrayscaleImage(src, dst);
        default:
            return VI_NOTHING;
    }
}
