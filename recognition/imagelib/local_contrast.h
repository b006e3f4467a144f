/*
 * local_contrast.h: marking the pixels of a grey image that are darker than their
 * surroundings, and the loading path that binarises by that rule.
 *
 *   Shared rule          vi::markDarkerThanSurroundings
 *   Mask                 vi::makeDarkDetailMask
 *   Local binarisation   vi::binarizeByLocalMeanDifference, vi::loadImageWithLocalBinarization
 */
#ifndef VKTIMGIO_LOCAL_CONTRAST_H
#define VKTIMGIO_LOCAL_CONTRAST_H

#include <cstdint>

#include "vktimgio.h"

namespace vi {

/*
 * markDarkerThanSurroundings
 *   in:     grey, an 8-bit record with positive width and height
 *   in/out: bin, a 1-bit record of the same width and height whose pixels are white
 *   in:     radius r (>= 0), diagonal offset a, margin
 *   Return: 1; -111 when the work buffers cannot be had (from the image allocator; released
 *           on every path)
 * Notes:
 *   1. M(x, y) is the mean of the (2r + 1) x (2r + 1) window around each pixel, points outside
 *      the image counting as the rounded mean of all of grey's bytes (row padding included);
 *      the sums are exact integers and the mean is taken in single precision.
 *   2. For a pixel of level v, d(dx, dy) = M(x + dx, y + dy) - v, or 255 - v when that point
 *      lies outside the image. The pixel is set black when d > margin on both sides along an
 *      axis ((r, 0) and (-r, 0), or (0, -r) and (0, r)) and on both sides along a diagonal
 *      ((-a, -a) and (a, a), or (a, -a) and (-a, a)).
 */
int16_t markDarkerThanSurroundings(const CPict *grey, CPict *bin, int32_t radius, int32_t diagonal,
                                   int margin);

/*
 * makeDarkDetailMask
 *   in:  src, 8-bit grey without palette
 *   out: dst, every header field of src with depth 1 and a new zero-filled buffer, the pixels
 *        darker by more than 10 levels than their surroundings set (window radius
 *        r = res x 18 x 4 / 1000, 1.8 mm; diagonal 0.707 r)
 *   Return: 1 (also for a source without rows); the status of CheckCPictParameter; -132 another
 *           depth, a palette, a negative resolution, no target or the source as target; -111
 */
int16_t makeDarkDetailMask(const CPict *src, CPict *dst);

/*
 * binarizeByLocalMeanDifference
 *   in:  src, 8-bit grey without palette (left as it is)
 *   out: dst: 1 bit, src's width, height, file name, resolutions and file options, a new
 *        buffer; black where a stretched and smoothed copy of src is darker by more than 35
 *        levels than its surroundings (window radius r = xres x 18 x 4 / 1000, 1.8 mm), then
 *        specks removed (VINoiseReduction over the whole image, size 90)
 *   Return: the speck removal's status (1); the status of CheckCPictParameter; -132 another
 *           depth, a palette, a negative resolution, no target or the source as target; -111
 */
int16_t binarizeByLocalMeanDifference(const CPict *src, CPict *dst);

/*
 * loadImageWithLocalBinarization
 *   in/out: pict, with its file name (and the depth of an earlier probe); receives the image
 *   in:     mode: 2 black and white by binarizeByLocalMeanDifference (a record whose depth
 *           reads 1 loads in LoadImageFileProc's mode 2, any other as grey first); any other
 *           mode is LoadImageFileProc's, mode 1 widening a 1-bit result to grey
 *   in:     parameter, handed to LoadImageFileProc
 *   Return: 1; the status of the load, the binarisation or the widening, with the record
 *           cleared (file name kept) on failure
 */
int16_t loadImageWithLocalBinarization(CPict *pict, int16_t mode, int16_t parameter);

}  // namespace vi

#endif
