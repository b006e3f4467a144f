/*
 * vktimgio_binarize.h: grey to black and white (included from vktimgio.h).
 *
 *   Otsu level                  thds2
 *   One threshold               VIMakeBinDataByThreshold, VIMakeBinDataForWhole,
 *                               CLMakeBinDataFromGrayscaleData
 *   Any depth, by method code   ConvertBinaryImageFromPict
 *   Block-adaptive              MakeBinDataFromGrayscaleData
 *   Fixed division              VIDevideFixedGrayImage2
 *   Reversed regions            CLAutoReverseBW
 *   Two-pass card binarisation  CLMakeBinDataFromGrayscaleData2
 *   Speck removal               VINoiseReduction, VIAutoNoiseReduction
 *
 * A pixel becomes black (a set bit) when its grey value is at or below the threshold. Results
 * are 1-bit records whose rows are CalculateCje(width, 1) bytes.
 */
#ifndef VKTIMGIO_BINARIZE_H
#define VKTIMGIO_BINARIZE_H

#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Binarisation method codes of ConvertBinaryImageFromPict and of the loader. */
enum {
    VI_BIN_FIXED_DIVISION = 2, /* VIDevideFixedGrayImage2 */
    VI_BIN_BLOCK_ADAPTIVE = 4, /* block-adaptive binarisation */
    VI_BIN_WHOLE = 5,          /* VIMakeBinDataForWhole */
    VI_BIN_THRESHOLD = 6,      /* VIMakeBinDataByThreshold */
    VI_BIN_CARD = 7            /* CLMakeBinDataFromGrayscaleData */
};

/*
 * thds2: the discriminant-analysis (Otsu) level of a normalised histogram of count levels.
 * Class 0 holds levels 0..level. separability (out) is the best between-class variance over the
 * total variance, 0 when that is 0. With count <= 0 the level and separability are 0.
 */
VKTIMGIO_API int thds2(const double *histogram, int count, double *separability);

VKTIMGIO_API int16_t VIMakeBinDataByThreshold(const CPict *src, CPict *dst, int16_t threshold,
                                              int16_t mode);
VKTIMGIO_API int16_t VIMakeBinDataForWhole(const CPict *src, CPict *dst, int16_t offset,
                                           int16_t mode);
VKTIMGIO_API int16_t CLMakeBinDataFromGrayscaleData(const CPict *src, CPict *dst, int16_t offset);

VKTIMGIO_API int16_t ConvertBinaryImageFromPict(CPict *src, CPict *dst, int16_t threshold,
                                                int16_t value, int16_t keep, int16_t method);

/*
 * MakeBinDataFromGrayscaleData: block-adaptive binarisation. Blocks of about 0.8 x 0.6 inch
 * (from the resolutions; 320 x 240 pixels when unknown) each get an Otsu threshold, pulled
 * towards a page-wide correction and smoothed over the 3 x 3 blocks around them. Fewer than
 * 3 x 3 blocks: VIMakeBinDataForWhole(offset, mode).
 *   in:  src, 8-bit grey without palette; offset raises every threshold (more black); mode 1
 *        lowers the thresholds by 8 and removes specks afterwards
 *   out: dst, 1 bit (a new buffer, or its own when large enough)
 *   Return: 1; -132 another depth or a palette; -111; the status of CheckCPictParameter; or
 *           the progress callback's answer when it stops the work (dst's buffer released)
 */
VKTIMGIO_API int16_t MakeBinDataFromGrayscaleData(const CPict *src, CPict *dst, int16_t offset,
                                                  int16_t mode);

/*
 * VIDevideFixedGrayImage2: fixed-division binarisation. Square blocks of 40/300 inch are pooled
 * by brightness and contrast into groups with one threshold each; the thresholds are
 * interpolated between block centres into a threshold surface, and a pixel is black when it
 * is below the surface minus offset.
 *   in/out: src, 8-bit grey without palette; a nominal resolution of 9 or less is set to 400
 *   out:    dst, 1 bit (a new buffer, or its own when large enough)
 *   Return: 1; -132 another depth or a palette; -111 (dst cleared); the status of
 *           CheckCPictParameter
 */
VKTIMGIO_API int16_t VIDevideFixedGrayImage2(CPict *src, CPict *dst, int16_t offset);

/*
 * CLAutoReverseBW: a new 1-bit image in which every region of src is dark on light: white text
 * on a black band comes out black on white, black text stays.
 *   in:  src, 1 bit
 *   out: dst, initialised here, receives the new image
 *   Return: 1 (dst untouched when no region is found at all); 0 nothing done (no component on
 *           one side, for instance no black pixel); -111; -132 src not 1-bit; or the status of
 *           CreateNewImageToCPictInfo
 */
VKTIMGIO_API int16_t CLAutoReverseBW(const CPict *src, CPict *dst);

/*
 * CLMakeBinDataFromGrayscaleData2: two-pass card binarisation. The card threshold + 10 +
 * threshold first; a page with much black is binarised again by local contrast on a grey
 * image whose reversed regions were turned dark on light, then those regions are reversed
 * back, so the result keeps the polarity of the input.
 *   in:  src, 24-bit, or 8-bit with or without palette; threshold, added to the first pass
 *   out: dst, a new 1-bit image with src's size and resolutions
 *   Return: 1; -132 another depth; -111; or the status of a step
 */
VKTIMGIO_API int16_t CLMakeBinDataFromGrayscaleData2(const CPict *src, CPict *dst,
                                                     int16_t threshold);
/*
 * VINoiseReduction: paints white every 8-connected black component of a 1-bit image whose width
 * plus height is at most size x xres x 4 / 10000 pixels (its whole bounding box), inside rect
 * (x from, y from, x to, y to; null: the whole image). More than 5000 components of one of the
 * three smallest size classes (up to 4, 9, 14) take that whole class with them.
 *   Return: 1; -132 not a 1-bit image; -111 out of memory
 */
VKTIMGIO_API int16_t VINoiseReduction(CPict *pict, const VIRect *rect, int32_t size);
/* VINoiseReduction over the whole image with size 32 (5 pixels at 400 dpi). */
VKTIMGIO_API int16_t VIAutoNoiseReduction(CPict *pict);

#ifdef __cplusplus
}
#endif

#endif
