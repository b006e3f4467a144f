/*
 * rotate_right_angle.cpp: quarter and half turns of an image, in place or into a second record.
 *
 *   In place       Make90DegreeRotatedImage, Make180DegreeRotatedImage,
 *                  Make270DegreeRotatedImage, VIMakeRotatedImage
 *   Copying        Copy90DegreeRotatedImage, Copy180DegreeRotatedImage,
 *                  Copy270DegreeRotatedImage, VICopyRotatedImage
 *
 * The digits in the names count clockwise; the angle of the two VI operations counts
 * counter-clockwise, as every other angle of the library does. The turns are exact pixel
 * permutations: depth, palette and the resolution fields stay as they are.
 */
#include "right_angle.h"

#include "progress.h"
#include "record_helpers.h"
#include "rotation_internal.h"
#include "vktimgio.h"

namespace {

using vi::Turn;

// The progress total of a turn: the source width for the counter-clockwise turn, else its
// height.
int32_t progressTotal(const CPict *src, Turn turn) {
    return turn == Turn::CounterClockwise ? src->width : src->height;
}

int16_t makeTurned(CPict *image, Turn turn) {
    int16_t status = CheckCPictParameter(image);
    if (status != VI_OK) return status;
    CPict work;
    InitCPictInfo(&work);
    status = vi::progressStart(progressTotal(image, turn));
    if (status != VI_OK) return status;
    status = vi::isRotatableDepth(image->depth) ? vi::turnPixels(image, &work, turn)
                                                : int16_t{VI_ERR_PARAM};
    if (status == VI_OK) {
        vi::imageFree(image->data);
        image->data = work.data;
        image->width = work.width;
        image->cje = work.cje;
        image->height = work.height;
    } else {
        ClearCPictInfo(&work);
    }
    vi::progressEnd(turn == Turn::Clockwise ? image->width : image->height);
    return status;
}

int16_t copyTurned(const CPict *src, CPict *dst, Turn turn) {
    int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (dst == nullptr || dst == src) return VI_ERR_PARAM;
    status = copyCPictAttributes(src, dst);
    if (status == VI_OK) status = vi::progressStart(progressTotal(src, turn));
    if (status != VI_OK) {
        ClearCPictInfo(dst);
        return status;
    }
    status =
        vi::isRotatableDepth(src->depth) ? vi::turnPixels(src, dst, turn) : int16_t{VI_ERR_PARAM};
    if (status != VI_OK) ClearCPictInfo(dst);
    vi::progressEnd(turn == Turn::Clockwise ? src->width : src->height);
    return status;
}

}  // namespace

/*
 * Make90DegreeRotatedImage
 *   in/out: image, a valid record of depth 1, 4, 8 or 24, turned a quarter clockwise in place:
 *           new pixel (x, y) is old pixel (y, h - 1 - x); width and height exchanged, cje
 *           recomputed, every other field kept
 *   Return: 1; the status of CheckCPictParameter; -132 another depth; -111; a progress answer
 *           other than 1. On every failure the image is unchanged.
 * Notes:
 *   1. Progress: start with the height; steps from the pixel work; end with the new width (the
 *      old width after a failure).
 */
int16_t Make90DegreeRotatedImage(CPict *image) {
    return makeTurned(image, Turn::Clockwise);
}

/*
 * Make180DegreeRotatedImage
 *   in/out: image, turned a half turn in place: new pixel (x, y) is old pixel (w - 1 - x,
 *           h - 1 - y)
 *   Return: as Make90DegreeRotatedImage. Progress: start and end with the height.
 */
int16_t Make180DegreeRotatedImage(CPict *image) {
    return makeTurned(image, Turn::Half);
}

/*
 * Make270DegreeRotatedImage
 *   in/out: image, turned a quarter counter-clockwise in place: new pixel (x, y) is old pixel
 *           (w - 1 - y, x)
 *   Return: as Make90DegreeRotatedImage. Progress: start with the width; end with the new
 *           height (the old height after a failure).
 */
int16_t Make270DegreeRotatedImage(CPict *image) {
    return makeTurned(image, Turn::CounterClockwise);
}

/*
 * Copy90DegreeRotatedImage
 *   in:  src, a valid record of depth 1, 4, 8 or 24 (unchanged)
 *   out: dst, an empty record (what it held is not released): src's fields but filename, with
 *        its own palette copy, and src's pixels turned a quarter clockwise
 *   Return: 1; the status of CheckCPictParameter; -132 no dst, dst is src or another depth;
 *           -111; a progress answer other than 1. On a failure after the check dst is
 *           cleared.
 * Notes:
 *   1. Progress: start with the source height, end with the source width.
 */
int16_t Copy90DegreeRotatedImage(const CPict *src, CPict *dst) {
    return copyTurned(src, dst, Turn::Clockwise);
}

/*
 * Copy180DegreeRotatedImage
 *   As Copy90DegreeRotatedImage with a half turn; progress start and end with the height.
 */
int16_t Copy180DegreeRotatedImage(const CPict *src, CPict *dst) {
    return copyTurned(src, dst, Turn::Half);
}

/*
 * Copy270DegreeRotatedImage
 *   As Copy90DegreeRotatedImage with a quarter counter-clockwise turn; progress start with the
 *   source width, end with the source height.
 */
int16_t Copy270DegreeRotatedImage(const CPict *src, CPict *dst) {
    return copyTurned(src, dst, Turn::CounterClockwise);
}

/*
 * VIMakeRotatedImage
 *   in/out: image
 *   in:     angle, counter-clockwise: 0 nothing (1 returned), 90 Make270DegreeRotatedImage,
 *           180 Make180DegreeRotatedImage, 270 Make90DegreeRotatedImage
 *   Return: the turn's status; -132 any other angle (nothing changed)
 */
int16_t VIMakeRotatedImage(CPict *image, int16_t angle) {
    switch (angle) {
        case 0:
            return VI_OK;
        case 90:
            return Make270DegreeRotatedImage(image);
        case 180:
            return Make180DegreeRotatedImage(image);
        case 270:
            return Make90DegreeRotatedImage(image);
        default:
            return VI_ERR_PARAM;
    }
}

/*
 * VICopyRotatedImage
 *   in:  src; out: dst
 *   in:  angle, counter-clockwise: 0 returns 1 and leaves dst untouched, 90
 *        Copy270DegreeRotatedImage, 180 Copy180DegreeRotatedImage, 270 Copy90DegreeRotatedImage
 *   Return: the turn's status; -132 any other angle
 */
int16_t VICopyRotatedImage(const CPict *src, CPict *dst, int16_t angle) {
    switch (angle) {
        case 0:
            return VI_OK;
        case 90:
            return Copy270DegreeRotatedImage(src, dst);
        case 180:
            return Copy180DegreeRotatedImage(src, dst);
        case 270:
            return Copy90DegreeRotatedImage(src, dst);
        default:
            return VI_ERR_PARAM;
    }
}
