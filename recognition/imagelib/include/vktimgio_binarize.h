/*
 * vktimgio_binarize.h: grey to black and white (included from vktimgio.h).
 *
 *   Otsu level                  thds2
 *   One threshold               VIMakeBinDataByThreshold, VIMakeBinDataForWhole,
 *                               CLMakeBinDataFromGrayscaleData
 *   Any depth, by method code   ConvertBinaryImageFromPict
 *   Other binarisations         VIDevideFixedGrayImage2, CLMakeBinDataFromGrayscaleData2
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

VKTIMGIO_API int16_t VIDevideFixedGrayImage2(const CPict *src, CPict *dst, int16_t offset);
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
