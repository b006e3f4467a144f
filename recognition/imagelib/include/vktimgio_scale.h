/*
 * vktimgio_scale.h: enlarging, shrinking and scaling (included from vktimgio.h).
 *
 *   Enlarge           MakeExpandImageFromPict, MakeXYExpandImageFromPict
 *   1 bit to grey     MakeExpand8BitImageFrom1BitPict, MakeXYExpand8BitImageFrom1BitPict,
 *                     MakeShrink8BitPictFrom1BitPict, MakeXYShrink8BitPictFrom1BitPict,
 *                     MakeXYScaling8BitImageFrom1BitPict
 *   Shrink            MakeShrinkImageFromPict, MakeXYShrinkImageFromPict,
 *                     VIMakeAliasingShrink1BitPict
 *   Both ways         MakeXYScalingImageFromPict
 *
 * A result is trunc(width x fx + 0.5) by trunc(height x fy + 0.5) pixels, and its resolutions
 * are scaled the same way (xres by fx, yres by fy, res by fx). Every operation first releases
 * the result's old pixels and palette; its file name, format and file options stay. The source
 * is never changed and must be another record than the result.
 *
 * Enlargement modes: VI_RESIZE_NEAREST, VI_RESIZE_COSINE (2 x 2 raised-cosine weights),
 * VI_RESIZE_LAGRANGE (3 x 3 quadratic Lagrange in doubles) and VI_RESIZE_LAGRANGE_FIXED (the
 * same in 16.16 fixed point). Samples beyond the right and bottom edges count as 0 (black for
 * grey and colour, white for 1-bit results). 1-bit results are black where the interpolated
 * blackness exceeds the threshold (1..254; any other value means 144). Palette sources enlarge
 * into 24 bits.
 *
 * Shrink modes: VI_SHRINK_AVERAGE combines blocks of about 1 / f pixels (colour averages, or
 * for 1-bit images black when a quarter of the block is black); any other mode samples one
 * pixel per block.
 */
#ifndef VKTIMGIO_SCALE_H
#define VKTIMGIO_SCALE_H

#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Enlargement modes. */
enum {
    VI_RESIZE_NEAREST = 0,
    VI_RESIZE_COSINE = 1,
    VI_RESIZE_LAGRANGE = 2,
    VI_RESIZE_LAGRANGE_FIXED = 3
};

/* Shrink modes. */
enum { VI_SHRINK_SAMPLE = 0, VI_SHRINK_AVERAGE = 1 };

/*
 * MakeExpandImageFromPict
 *   in:  src, depth 1, 4, 8 or 24; mode 0..3; threshold (1-bit sources); factor above 1
 *   out: dst, enlarged by factor on both axes
 *   Return: 1; the status of CheckCPictParameter; -132 factor not above 1, a result too large,
 *           src == dst, or (after dst's pixels were released) another depth, a mode outside
 *           0..3 or a palette-less 4-bit source; -111 no memory
 */
VKTIMGIO_API int16_t MakeExpandImageFromPict(const CPict *src, CPict *dst, int16_t mode,
                                             int16_t threshold, double factor);
/* As MakeExpandImageFromPict with a factor per axis, each at least 1 (1 and 1 copies). */
VKTIMGIO_API int16_t MakeXYExpandImageFromPict(const CPict *src, CPict *dst, int16_t mode,
                                               int16_t threshold, double fx, double fy);

/*
 * MakeExpand8BitImageFrom1BitPict
 *   in:  src, 1 bit; mode 0..3; factor above 1
 *   out: dst, 8-bit grey: black 0, white 255 interpolated
 *   Return: 1; -132 not 1 bit, factor, mode; -111 no memory
 */
VKTIMGIO_API int16_t MakeExpand8BitImageFrom1BitPict(const CPict *src, CPict *dst, int16_t mode,
                                                     double factor);
/* As above with a factor per axis, each at least 1. */
VKTIMGIO_API int16_t MakeXYExpand8BitImageFrom1BitPict(const CPict *src, CPict *dst, int16_t mode,
                                                       double fx, double fy);

/*
 * MakeShrinkImageFromPict
 *   in:  src, depth 1, 4, 8 or 24; shrink mode; factor, 0 < factor < 1
 *   out: dst. Average mode: 4-bit and 8-bit palette sources give 24 bits, 1-bit sources 1 bit
 *        by black density (a quarter of the block); sampling keeps the depth and the palette
 *        (a palette-less 4-bit source gets the 16-level grey ramp). A 1-bit source halved
 *        (factor 0.5) in mode 0 ORs 2 x 2 pixels: (W + 1) / 2 by (H + 1) / 2.
 *   Return: 1; the status of CheckCPictParameter; -132 factor, another depth, a result of no
 *           pixels, src == dst; -111 no memory
 */
VKTIMGIO_API int16_t MakeShrinkImageFromPict(const CPict *src, CPict *dst, int16_t mode,
                                             double factor);
/* As MakeShrinkImageFromPict with a factor per axis, 0 < f <= 1 each; no 2 x 2 halving. */
VKTIMGIO_API int16_t MakeXYShrinkImageFromPict(const CPict *src, CPict *dst, int16_t mode,
                                               double fx, double fy);

/*
 * MakeShrink8BitPictFrom1BitPict, MakeXYShrink8BitPictFrom1BitPict
 *   in:  src, 1 bit; factors 0 < f < 1 (XY form: 0 < f <= 1)
 *   out: dst, 8-bit grey, each pixel 255 x (white pixels of its block) / (pixels of the block)
 *   Return: 1; -132 not 1 bit or a factor; -111 no memory. The resolutions are scaled even
 *           when the shrink fails.
 */
VKTIMGIO_API int16_t MakeShrink8BitPictFrom1BitPict(const CPict *src, CPict *dst, double factor);
VKTIMGIO_API int16_t MakeXYShrink8BitPictFrom1BitPict(const CPict *src, CPict *dst, double fx,
                                                      double fy);

/*
 * VIMakeAliasingShrink1BitPict
 *   in:  src, 1 bit; 0 < fx <= 1, 0 < fy <= 1; ratio, the share of black that makes a block
 *        black (at least one pixel: 0.125, 0.125 and 0.01 make any black pixel of an 8 x 8
 *        block count)
 *   out: dst, 1 bit
 *   Return: as MakeShrink8BitPictFrom1BitPict
 */
VKTIMGIO_API int16_t VIMakeAliasingShrink1BitPict(const CPict *src, CPict *dst, double fx,
                                                  double fy, double ratio);

/*
 * MakeXYScalingImageFromPict
 *   in:  src; shrinkMode, expandMode, threshold as above; fx >= 0, fy >= 0, not both 1
 *   out: dst. Both factors at most 1 shrink, both at least 1 enlarge; otherwise the axis above
 *        1 is enlarged first into a temporary image, which is then shrunk along the other.
 *   Return: 1; -132 a negative factor or both 1; or the status of the enlargement or shrink
 */
VKTIMGIO_API int16_t MakeXYScalingImageFromPict(const CPict *src, CPict *dst, int16_t shrinkMode,
                                                int16_t expandMode, int16_t threshold, double fx,
                                                double fy);
/* The 1-bit to grey counterpart: 1-bit source, grey result; a mixed pair of factors enlarges
 * into grey first and then averages the grey image down along the other axis. */
VKTIMGIO_API int16_t MakeXYScaling8BitImageFrom1BitPict(const CPict *src, CPict *dst,
                                                        int16_t expandMode, double fx, double fy);

#ifdef __cplusplus
}
#endif

#endif
