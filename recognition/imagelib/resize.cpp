/*
 * resize.cpp: the public enlarging, shrinking and scaling operations.
 *
 *   Enlarge         MakeExpandImageFromPict, MakeXYExpandImageFromPict
 *   1 bit to grey   MakeExpand8BitImageFrom1BitPict, MakeXYExpand8BitImageFrom1BitPict
 *   Shrink          MakeShrinkImageFromPict, MakeXYShrinkImageFromPict
 *   1-bit shrinks   MakeShrink8BitPictFrom1BitPict, MakeXYShrink8BitPictFrom1BitPict,
 *                   VIMakeAliasingShrink1BitPict
 *   Both ways       MakeXYScalingImageFromPict, MakeXYScaling8BitImageFrom1BitPict
 *
 * Each operation checks its source and factors, releases the result's pixels and palette, runs
 * the worker of the source's depth (scale_internal.h) and, on success, scales the resolutions.
 */
#include "record_helpers.h"
#include "scale_internal.h"
#include "vktimgio.h"

using vi::scale::scaledLength;
using vi::scale::scaledResolution;

namespace {

// The source passes CheckCPictParameter (its status otherwise) and the result is another
// record: 1 or a failure status.
int16_t checkRecords(const CPict *src, const CPict *dst) {
    const int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (dst == nullptr || dst == src) return VI_ERR_PARAM;
    return VI_OK;
}

// Both result sides are at least one pixel and fit in 32 bits.
bool sizeFits(const CPict *src, double fx, double fy) {
    int32_t side;
    return scaledLength(src->width, fx, side) && scaledLength(src->height, fy, side);
}

bool isFourDepth(int16_t depth) {
    return depth == 1 || depth == 4 || depth == 8 || depth == 24;
}

// 0 < f <= 1, or 0 < f < 1 when strict.
bool isShrinkFactor(double f, bool strict) {
    return f > 0 && (strict ? f < 1 : f <= 1);
}

void scaleResolutions(const CPict *src, CPict *dst, double fx, double fy) {
    dst->xres = scaledResolution(src->xres, fx);
    dst->yres = scaledResolution(src->yres, fy);
    dst->res = scaledResolution(src->res, fx);
}

// Ends a resize: on success the resolutions follow the factors and the result has no palette
// unless the worker gave it one.
int16_t finishResize(const CPict *src, CPict *dst, double fx, double fy, int16_t status) {
    if (status == VI_OK) scaleResolutions(src, dst, fx, fy);
    return status;
}

int16_t expand(const CPict *src, CPict *dst, int16_t mode, int16_t threshold, double fx,
               double fy) {
    vi::releasePixels(dst);
    int16_t status;
    switch (src->depth) {
        case 1:
            status = vi::scale::expandBinaryImage(src, dst, mode, fx, fy, threshold);
            break;
        case 4:
            status = vi::scale::expand4BitImage(src, dst, mode, fx, fy);
            break;
        case 8:
            status = vi::hasPalette(src) ? vi::scale::expandPaletteImage(src, dst, mode, fx, fy)
                                         : vi::scale::expandGrayImage(src, dst, mode, fx, fy);
            break;
        case 24:
            status = vi::scale::expandColorImage(src, dst, mode, fx, fy);
            break;
        default:
            return VI_ERR_PARAM;
    }
    return finishResize(src, dst, fx, fy, status);
}

int16_t shrink(const CPict *src, CPict *dst, int16_t mode, double fx, double fy) {
    const bool average = mode == VI_SHRINK_AVERAGE;
    const bool palette = vi::hasPalette(src);
    vi::releasePixels(dst);
    int16_t status;
    using namespace vi::scale;
    switch (src->depth) {
        case 1:
            status = average ? shrinkBinaryByDensity(src, dst, fx, fy, 0.25)
                             : shrinkBinaryBySampling(src, dst, fx, fy);
            break;
        case 4:
            status = average ? shrink4BitByAverage(src, dst, fx, fy)
                             : shrink4BitBySampling(src, dst, fx, fy);
            break;
        case 8:
            if (palette) {
                status = average ? shrinkPaletteByAverage(src, dst, fx, fy)
                                 : shrinkPaletteBySampling(src, dst, fx, fy);
            } else {
                status = average ? shrinkGrayByAverage(src, dst, fx, fy)
                                 : shrinkGrayBySampling(src, dst, fx, fy);
            }
            break;
        default:
            status = average ? shrinkColorByAverage(src, dst, fx, fy)
                             : shrinkColorBySampling(src, dst, fx, fy);
            break;
    }
    return finishResize(src, dst, fx, fy, status);
}

// The checks of the 1-bit shrinks: depth first, then the factors.
int16_t checkBinaryShrink(const CPict *src, const CPict *dst, double fx, double fy, bool strict) {
    const int16_t status = checkRecords(src, dst);
    if (status != VI_OK) return status;
    if (src->depth != 1 || !isShrinkFactor(fx, strict) || !isShrinkFactor(fy, strict) ||
        !sizeFits(src, fx, fy)) {
        return VI_ERR_PARAM;
    }
    return VI_OK;
}

int16_t shrinkBinaryToGray(const CPict *src, CPict *dst, double fx, double fy, bool strict) {
    int16_t status = checkBinaryShrink(src, dst, fx, fy, strict);
    if (status != VI_OK) return status;
    vi::releasePixels(dst);
    status = vi::scale::shrinkBinaryToGray(src, dst, fx, fy);
    scaleResolutions(src, dst, fx, fy);
    return status;
}

int16_t expandBinaryToGray(const CPict *src, CPict *dst, int16_t mode, double fx, double fy) {
    vi::releasePixels(dst);
    int16_t status = vi::scale::beginResult(src, dst, 8, fx, fy);
    vi::scale::CBuffer<unsigned char *> rows;
    if (status == VI_OK) status = vi::scale::makeRowPointers(src, rows);
    if (status == VI_OK) {
        switch (mode) {
            case VI_RESIZE_NEAREST:
                status = vi::scale::expandBinaryToGrayNearest(src, rows.get(), dst, fx, fy);
                break;
            case VI_RESIZE_COSINE:
                status = vi::scale::expandBinaryToGrayCosine(src, rows.get(), dst, fx, fy);
                break;
            case VI_RESIZE_LAGRANGE:
            case VI_RESIZE_LAGRANGE_FIXED:
                status = vi::scale::expandBinaryToGrayLagrange(src, rows.get(), dst, mode, fx, fy);
                break;
            default:
                status = VI_ERR_PARAM;
                break;
        }
    }
    return finishResize(src, dst, fx, fy, vi::scale::endResult(dst, status));
}

}  // namespace

/*
 * MakeExpandImageFromPict
 *   in:  src; mode 0..3; threshold (1-bit sources: 1..254, otherwise 144); factor above 1
 *   out: dst
 *   Return: 1; CheckCPictParameter's status; -132 factor, size, depth, mode; -111 no memory
 * Notes:
 *   1. 1-bit sources stay 1 bit, 8-bit grey 8 bits, 24 bits 24; 4-bit and 8-bit palette
 *      sources become 24 bits (palnum 0).
 *   2. A failure after the release leaves dst without pixels and its resolutions as they were.
 */
int16_t MakeExpandImageFromPict(const CPict *src, CPict *dst, int16_t mode, int16_t threshold,
                                double factor) {
    const int16_t status = checkRecords(src, dst);
    if (status != VI_OK) return status;
    if (!(factor > 1) || !sizeFits(src, factor, factor)) return VI_ERR_PARAM;
    return expand(src, dst, mode, threshold, factor, factor);
}

/*
 * MakeXYExpandImageFromPict: as MakeExpandImageFromPict with fx >= 1 and fy >= 1; a factor of
 * exactly 1 copies that axis.
 */
int16_t MakeXYExpandImageFromPict(const CPict *src, CPict *dst, int16_t mode, int16_t threshold,
                                  double fx, double fy) {
    const int16_t status = checkRecords(src, dst);
    if (status != VI_OK) return status;
    if (!(fx >= 1) || !(fy >= 1) || !sizeFits(src, fx, fy)) return VI_ERR_PARAM;
    return expand(src, dst, mode, threshold, fx, fy);
}

/*
 * MakeExpand8BitImageFrom1BitPict
 *   in:  src, 1 bit; mode 0..3; factor above 1
 *   out: dst, 8-bit grey (black 0, white 255), no palette
 *   Return: 1; CheckCPictParameter's status; -132 factor, depth, size, mode (after the
 *           release); -111 no memory
 */
int16_t MakeExpand8BitImageFrom1BitPict(const CPict *src, CPict *dst, int16_t mode, double factor) {
    const int16_t status = checkRecords(src, dst);
    if (status != VI_OK) return status;
    if (!(factor > 1) || src->depth != 1 || !sizeFits(src, factor, factor)) return VI_ERR_PARAM;
    return expandBinaryToGray(src, dst, mode, factor, factor);
}

/* MakeXYExpand8BitImageFrom1BitPict: as above with fx >= 1 and fy >= 1. */
int16_t MakeXYExpand8BitImageFrom1BitPict(const CPict *src, CPict *dst, int16_t mode, double fx,
                                          double fy) {
    const int16_t status = checkRecords(src, dst);
    if (status != VI_OK) return status;
    if (!(fx >= 1) || !(fy >= 1) || src->depth != 1 || !sizeFits(src, fx, fy)) {
        return VI_ERR_PARAM;
    }
    return expandBinaryToGray(src, dst, mode, fx, fy);
}

/*
 * MakeShrinkImageFromPict
 *   in:  src, depth 1, 4, 8 or 24; mode (1 averages, others sample); 0 < factor < 1
 *   out: dst
 *   Return: 1; CheckCPictParameter's status; -132 factor, depth (dst untouched), a result of
 *           no pixels; -111 no memory
 * Notes:
 *   1. A 1-bit source with factor 0.5 in mode 0 is halved by ORing 2 x 2 pixels.
 */
int16_t MakeShrinkImageFromPict(const CPict *src, CPict *dst, int16_t mode, double factor) {
    const int16_t status = checkRecords(src, dst);
    if (status != VI_OK) return status;
    if (!isShrinkFactor(factor, true) || !isFourDepth(src->depth)) return VI_ERR_PARAM;
    if (src->depth == 1 && factor == 0.5 && mode == VI_SHRINK_SAMPLE) {
        vi::releasePixels(dst);
        return finishResize(src, dst, 0.5, 0.5, vi::scale::halveBinaryByOr(src, dst));
    }
    if (!sizeFits(src, factor, factor)) return VI_ERR_PARAM;
    return shrink(src, dst, mode, factor, factor);
}

/* MakeXYShrinkImageFromPict: as MakeShrinkImageFromPict with 0 < fx <= 1, 0 < fy <= 1 and
 * never the halving; 1 and 1 sample every pixel, except that the last two columns repeat
 * column W - 3 (4 bits: the last repeats W - 2). */
int16_t MakeXYShrinkImageFromPict(const CPict *src, CPict *dst, int16_t mode, double fx,
                                  double fy) {
    const int16_t status = checkRecords(src, dst);
    if (status != VI_OK) return status;
    if (!isShrinkFactor(fx, false) || !isShrinkFactor(fy, false) || !isFourDepth(src->depth) ||
        !sizeFits(src, fx, fy)) {
        return VI_ERR_PARAM;
    }
    return shrink(src, dst, mode, fx, fy);
}

/* MakeShrink8BitPictFrom1BitPict: 1 bit to grey, 0 < factor < 1 (vktimgio_scale.h). */
int16_t MakeShrink8BitPictFrom1BitPict(const CPict *src, CPict *dst, double factor) {
    return shrinkBinaryToGray(src, dst, factor, factor, true);
}

/* MakeXYShrink8BitPictFrom1BitPict: 1 bit to grey, 0 < fx, fy <= 1. */
int16_t MakeXYShrink8BitPictFrom1BitPict(const CPict *src, CPict *dst, double fx, double fy) {
    return shrinkBinaryToGray(src, dst, fx, fy, false);
}

/*
 * VIMakeAliasingShrink1BitPict
 *   in:  src, 1 bit; 0 < fx, fy <= 1; ratio: a block is black with at least
 *        max(1, trunc(ratio x block pixels + 0.5)) black pixels
 *   out: dst, 1 bit
 *   Return: 1; -132 depth, factors; -111 no memory. The resolutions are scaled either way.
 */
int16_t VIMakeAliasingShrink1BitPict(const CPict *src, CPict *dst, double fx, double fy,
                                     double ratio) {
    int16_t status = checkBinaryShrink(src, dst, fx, fy, false);
    if (status != VI_OK) return status;
    vi::releasePixels(dst);
    status = vi::scale::shrinkBinaryByDensity(src, dst, fx, fy, ratio);
    scaleResolutions(src, dst, fx, fy);
    return status;
}

/*
 * MakeXYScalingImageFromPict
 *   in:  src; shrinkMode; expandMode and threshold of the enlargement; fx, fy >= 0, not both 1
 *   out: dst
 *   Return: 1; CheckCPictParameter's status; -132 a negative factor or 1 and 1; the status of
 *           the shrink or enlargement
 * Notes:
 *   1. With one factor above 1 and the other below, the source is enlarged along the first
 *      axis into a temporary record, which is then shrunk along the other into dst.
 */
int16_t MakeXYScalingImageFromPict(const CPict *src, CPict *dst, int16_t shrinkMode,
                                   int16_t expandMode, int16_t threshold, double fx, double fy) {
    const int16_t status = checkRecords(src, dst);
    if (status != VI_OK) return status;
    if (!(fx >= 0) || !(fy >= 0) || (fx == 1 && fy == 1)) return VI_ERR_PARAM;
    if (fx <= 1 && fy <= 1) return MakeXYShrinkImageFromPict(src, dst, shrinkMode, fx, fy);
    if (fx >= 1 && fy >= 1) {
        return MakeXYExpandImageFromPict(src, dst, expandMode, threshold, fx, fy);
    }
    vi::releasePixels(dst);
    CPict wide;
    InitCPictInfo(&wide);
    const bool widen = fx > 1;
    int16_t result = MakeXYExpandImageFromPict(src, &wide, expandMode, threshold, widen ? fx : 1,
                                               widen ? 1 : fy);
    if (result == VI_OK) {
        result = MakeXYShrinkImageFromPict(&wide, dst, shrinkMode, widen ? 1 : fx, widen ? fy : 1);
    }
    ClearCPictInfo(&wide);
    return result;
}

/*
 * MakeXYScaling8BitImageFrom1BitPict
 *   in:  src, 1 bit; expandMode; fx, fy >= 0, not both 1
 *   out: dst, 8-bit grey
 *   Return: 1; -132 a negative factor, 1 and 1, not 1 bit; the status of the shrink or the
 *           enlargement
 * Notes:
 *   1. With one factor above 1 and the other below, the source is enlarged into grey along the
 *      first axis, and that grey image is averaged down along the other.
 */
int16_t MakeXYScaling8BitImageFrom1BitPict(const CPict *src, CPict *dst, int16_t expandMode,
                                           double fx, double fy) {
    if (!(fx >= 0) || !(fy >= 0) || (fx == 1 && fy == 1)) return VI_ERR_PARAM;
    const int16_t status = checkRecords(src, dst);
    if (status != VI_OK) return status;
    if (src->depth != 1) return VI_ERR_PARAM;
    if (fx <= 1 && fy <= 1) return MakeXYShrink8BitPictFrom1BitPict(src, dst, fx, fy);
    if (fx >= 1 && fy >= 1) return MakeXYExpand8BitImageFrom1BitPict(src, dst, expandMode, fx, fy);
    vi::releasePixels(dst);
    CPict wide;
    InitCPictInfo(&wide);
    const bool widen = fx > 1;
    int16_t result =
        MakeXYExpand8BitImageFrom1BitPict(src, &wide, expandMode, widen ? fx : 1, widen ? 1 : fy);
    if (result == VI_OK) {
        result = MakeXYShrinkImageFromPict(&wide, dst, VI_SHRINK_AVERAGE, widen ? 1 : fx,
                                           widen ? fy : 1);
    }
    ClearCPictInfo(&wide);
    return result;
}
