/*
 * skew_detect.cpp: finding and straightening the skew of a card image.
 *
 *   Whole image     VIAutoSkewWhole
 *   A rectangle     VIAutoSkewRegion
 *   Estimate        vi::estimateSkewAngle
 *
 * The estimate works on a 1-bit working copy made by the fixed-division binarisation and
 * combines the block method (centres of word boxes) with the contour method (points along
 * long borders); the straightening is VIExtendRotation.
 */
#include "noise_labelling.h"
#include "skew_internal.h"
#include "vktimgio.h"

namespace vi {

/*
 * estimateSkewAngle
 *   in:  image, the 1-bit working copy (its xres at least 72); order -1 tries the contour
 *        method first, anything else the block method; direction for the block method
 *   out: angle, written when found
 *   Return: kSkewFound; kSkewNone; kSkewNoMemory
 */
int estimateSkewAngle(CPict *image, int16_t order, int16_t direction, double *angle) {
    setSkewSizes(image->xres);
    double found = 0;
    int status;
    if (order == -1) {
        status = estimateSkewByContours(image, &found);
        if (status == kSkewNone) status = estimateSkewByBlocks(image, direction, &found);
    } else {
        status = estimateSkewByBlocks(image, direction, &found);
        if (status == kSkewNone) status = estimateSkewByContours(image, &found);
    }
    if (status == kSkewFound) *angle = found;
    return status;
}

}  // namespace vi

namespace {

// The 1-bit working copy of an image by the fixed-division binarisation, at 400 dpi when its
// resolution is under 72.
int16_t makeWorkingCopy(const CPict *image, CPict *work) {
    // With keep set the source is only read.
    const int16_t status = ConvertBinaryImageFromPict(const_cast<CPict *>(image), work, 0, 0, 1,
                                                      VI_BIN_FIXED_DIVISION);
    if (status != VI_OK) return status;
    if (work->xres < 72) work->xres = 400;
    return VI_OK;
}

// The status of an estimate: 1 to go on and rotate, or -111, -133, -134, -135.
int16_t judgeEstimate(int found, double angle, int16_t order) {
    if (found == vi::kSkewNoMemory) return VI_ERR_MEMORY;
    if (found != vi::kSkewFound) return VI_ERR_SKEW_NONE;
    const double t = order == -1 ? 0.2 : 0.4;
    if (angle < -20 || angle > 20) return VI_ERR_SKEW_TOO_LARGE;
    if (angle > -t && angle < t) return VI_ERR_SKEW_TOO_SMALL;
    return VI_OK;
}

}  // namespace

/*
 * VIAutoSkewWhole
 *   in:  src, any depth the binarisation by method takes
 *   out: dst, src turned by the angle found (VIExtendRotation with mode)
 *   in:  order, -1 contour method first (smallest correction 0.2 degree), else block method
 *        first (0.4 degree); direction of the writing for the block method (1 or 3 vertical,
 *        2 horizontal, 4 detect, others horizontal); mode, handed to VIExtendRotation
 *   out: angle, degrees: 0 first, then the estimate (positive for lines that descend to the
 *        right; it turns them level)
 *   Return: the rotation's status (1 done); the status of CheckCPictParameter or of the
 *           binarisation; -111; -133 no estimate; -134 beyond 20 degrees; -135 too small
 * Notes:
 *   1. The labelling pools are reset before the estimate and released after it.
 *   2. dst is not touched unless the rotation runs.
 */
int16_t VIAutoSkewWhole(const CPict *src, CPict *dst, int16_t order, int16_t direction,
                        double *angle, int16_t mode) {
    int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (angle == nullptr || dst == nullptr) return VI_ERR_PARAM;
    CPict work;
    InitCPictInfo(&work);
    status = makeWorkingCopy(src, &work);
    if (status != VI_OK) {
        ClearCPictInfo(&work);
        return status;
    }
    *angle = 0;
    resetNoisePools();
    const int found = vi::estimateSkewAngle(&work, order, direction, angle);
    ClearCPictInfo(&work);
    freeNoisePools();
    status = judgeEstimate(found, *angle, order);
    if (status != VI_OK) return status;
    return VIExtendRotation(src, dst, mode, *angle);
}

/*
 * VIAutoSkewRegion
 *   in/out: image; the rectangle is straightened in place
 *   in/out: rect, left, top, right, bottom (ordered and clamped as the cut-out does it)
 *   in:     order, direction as VIAutoSkewWhole
 *   in/out: angle, the estimate; kept when none is found
 *   Return: the paste's status (1 done); the cut-out's, binarisation's or rotation's status;
 *           -111; -133; -134; -135
 * Notes:
 *   1. The cut-out is turned in its own size (VIExtendRotation mode 0) and pasted back at the
 *      rectangle's top-left corner. The labelling pools are left as they are.
 */
int16_t VIAutoSkewRegion(CPict *image, VIRect *rect, int16_t order, int16_t direction,
                         double *angle) {
    int16_t status = CheckCPictParameter(image);
    if (status != VI_OK) return status;
    if (rect == nullptr || angle == nullptr) return VI_ERR_PARAM;
    CPict cut, work, turned;
    InitCPictInfo(&cut);
    InitCPictInfo(&work);
    InitCPictInfo(&turned);
    auto finish = [&](int16_t result) {
        ClearCPictInfo(&cut);
        ClearCPictInfo(&work);
        ClearCPictInfo(&turned);
        return result;
    };
    status = MakeSubPictImageFromPict(image, rect, &cut);
    if (status != VI_OK) return finish(status);
    status = makeWorkingCopy(&cut, &work);
    if (status != VI_OK) return finish(status);
    const int found = vi::estimateSkewAngle(&work, order, direction, angle);
    ClearCPictInfo(&work);
    status = judgeEstimate(found, *angle, order);
    if (status != VI_OK) return finish(status);
    status = VIExtendRotation(&cut, &turned, VI_CANVAS_KEEP, *angle);
    if (status != VI_OK) return finish(status);
    return finish(CreateBlendImage(image, rect, &turned, VI_BLEND_PASTE, 0));
}
