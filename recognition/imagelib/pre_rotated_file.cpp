/*
 * pre_rotated_file.cpp: the pre-rotated cut-out taken straight from the image file.
 *
 *   MakePreRotatedSubPictImageFromFile
 *
 * Only the box around the rotated rectangle is loaded from the file (band by band, clipped),
 * then walked as in the cut-out from a record.
 */
#include "geometry_internal.h"
#include "record_helpers.h"
#include "vktimgio.h"

/*
 * MakePreRotatedSubPictImageFromFile
 *   in:     src, a valid record giving the rotated frame's width and height, whose filename
 *           names the unrotated image file
 *   in/out: rect, in the rotated frame; ordered and clamped to src in place
 *   out:    result: its old pixels and palette released, then the rectangle's pixels taken
 *           through the rotation
 *   in:     angle, degrees, counter-clockwise on screen; strictly between -90 and 90
 *   Return: 1; the status of CheckCPictParameter; -132 no rect or result, an angle of 90
 *           degrees or more either way, or a rectangle outside the frame or whose box lies
 *           outside the file image; -120 no filename; the band loader's status (also when the
 *           file cannot be probed); 0 when the file image's depth is not 1, 8 or 24; -111
 * Notes:
 *   1. The box is loaded as clamped to the file image; where the walk leaves the image the
 *      result takes the background, as the cut-out from a record does.
 */
int16_t MakePreRotatedSubPictImageFromFile(const CPict *src, VIRect *rect, CPict *result,
                                           double angle) {
    int16_t status = vi::startPreRotatedCut(src, rect, result, angle);
    if (status != VI_OK) return status;
    if (src->filename == nullptr) return VI_ERR_CODEC;

    CPict loaded;
    InitCPictInfo(&loaded);
    loaded.filename = src->filename;
    ImageOperateSet set;
    InitImageOperateSet(&set);
    vi::PreRotatedCorners corners{};
    VIRect box{};
    if (vi::mapPreRotatedRect(src, src->width, src->height, rect, angle, &corners, &box) != VI_OK) {
        // The load fails on the same probe and gives its status.
        return LoadImageFileWithOperate(&loaded, &set);
    }
    CPict probe;
    InitCPictInfo(&probe);
    probe.filename = src->filename;
    status = LookImageInfo(&probe);
    if (status <= 0) return status == 0 ? static_cast<int16_t>(VI_ERR_UNSUPPORTED) : status;
    VIRect inside = box;
    vi::orderAndClampRect(&inside, probe.width, probe.height);
    if (vi::isEmptyRect(inside)) return VI_ERR_PARAM;
    set.left = inside.left;
    set.top = inside.top;
    set.right = inside.right;
    set.bottom = inside.bottom;
    status = LoadImageFileWithOperate(&loaded, &set);
    if (status == VI_OK) {
        const vi::BoxWindow window{&loaded, inside.left - box.left, inside.top - box.top,
                                   box.right - box.left + 1, box.bottom - box.top + 1};
        status = vi::walkRotatedRect(window, corners, result);
    }
    ClearCPictInfo(&loaded);
    return status;
}
