/*
 * rotate_regions.cpp: rotations of rectangles of an image, for pages whose halves are skewed
 * differently.
 *
 *   One rectangle     VISimpleRotationByRegion, VIExtendRotationByRegion
 *   Two rectangles    VISimpleSkewHalf, VIExtendSkewHalf
 *
 * The rectangle is cut out, turned on its own canvas and pasted back at its top-left corner.
 */
#include "vktimgio.h"

namespace {

// Cuts the rectangle out, turns the cut-out (in place, or into a second record) and pastes the
// result back. Every temporary record is cleared on every way out.
int16_t rotateRegion(CPict *image, VIRect *rect, double angle, bool extending) {
    int16_t status = CheckCPictParameter(image);
    if (status != VI_OK) return status;
    if (rect == nullptr) return VI_ERR_PARAM;
    CPict cut, turned;
    InitCPictInfo(&cut);
    InitCPictInfo(&turned);
    status = MakeSubPictImageFromPict(image, rect, &cut);
    CPict *piece = &cut;
    if (status == VI_OK) {
        if (extending) {
            status = VIExtendRotation(&cut, &turned, 0, angle);
            piece = &turned;
        } else {
            status = VISimpleRotation(&cut, angle);
        }
    }
    if (status == VI_OK) status = CreateBlendImage(image, rect, piece, VI_BLEND_PASTE, 0);
    ClearCPictInfo(&cut);
    ClearCPictInfo(&turned);
    return status;
}

}  // namespace

/*
 * VISimpleRotationByRegion
 *   in/out: image, a valid record; rect, ordered and clamped to the image in place
 *   in:     angle, degrees, counter-clockwise on screen
 *   Return: the status of the paste, or the first failing status of the cut-out
 *           (MakeSubPictImageFromPict), the rotation (VISimpleRotation) and the paste
 *           (CreateBlendImage, paste mode, weight 0); -132 no rectangle
 */
int16_t VISimpleRotationByRegion(CPict *image, VIRect *rect, double angle) {
    return rotateRegion(image, rect, angle, false);
}

/*
 * VIExtendRotationByRegion
 *   As VISimpleRotationByRegion with VIExtendRotation in mode 0 into a second record.
 */
int16_t VIExtendRotationByRegion(CPict *image, VIRect *rect, double angle) {
    return rotateRegion(image, rect, angle, true);
}

/*
 * VISimpleSkewHalf
 *   in/out: image; first, second, rectangles (each ordered and clamped in place)
 *   in:     firstAngle, secondAngle
 *   Return: the status of the first region's rotation when it is not 1, else the second's
 */
int16_t VISimpleSkewHalf(CPict *image, VIRect *first, VIRect *second, double firstAngle,
                         double secondAngle) {
    const int16_t status = VISimpleRotationByRegion(image, first, firstAngle);
    return status != VI_OK ? status : VISimpleRotationByRegion(image, second, secondAngle);
}

/*
 * VIExtendSkewHalf
 *   As VISimpleSkewHalf with VIExtendRotationByRegion.
 */
int16_t VIExtendSkewHalf(CPict *image, VIRect *first, VIRect *second, double firstAngle,
                         double secondAngle) {
    const int16_t status = VIExtendRotationByRegion(image, first, firstAngle);
    return status != VI_OK ? status : VIExtendRotationByRegion(image, second, secondAngle);
}
