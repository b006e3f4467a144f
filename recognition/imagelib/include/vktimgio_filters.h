/*
 * vktimgio_filters.h: tone, colour and filters (included from vktimgio.h).
 *
 *   Tone curves           VIGammaCorrection, VIAutoGammaCorrection, VILinnerContrastEmphasis
 *   Colour adjustments    VIModulateHSIValue, VIAutoCorrectContrastImage,
 *                         ConvertSepiaImageFromPict
 *   Colour models         convertRgbToHls, convertHlsToRgb
 *   3 x 3 filters         VIUnSharpMaskingFilter, VIEdgeEmphasisFilter, VIAverageFiltering
 *   Gaussian filters      VISharpenFilter, VIBlurFilter, calcGaussianKernelSize,
 *                         makeGaussianKernel
 *   Edge-keeping filters  VIMedianFilter, VIEdgePreservingSmoothingFilter
 *   Line noise            VIEraseLineNoise
 *   Histogram             calcNormalizedHistogram
 *   Tone table            applyToneTable
 *
 * The filters and adjustments write into a target record the caller has initialised
 * (InitCPictInfo) or cleared: they set its size, depth, resolutions and palette and give it a
 * new pixel buffer (one it held is not released). An 8-bit palette source gives a 24-bit
 * target for the filters. The tone curves and the line-noise removal change the image in
 * place. A target that is the source itself is refused with -132.
 */
#ifndef VKTIMGIO_FILTERS_H
#define VKTIMGIO_FILTERS_H

#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Gamma curve 255 x (i / 255)^(1 / gamma), 0 < gamma <= 5; palette images change their palette.
 * Return: 1; the status of CheckCPictParameter; -132 depth 1 or gamma out of range; -131 a
 * depth without a palette other than 8 and 24. */
VKTIMGIO_API int16_t VIGammaCorrection(CPict *pict, double gamma);
/* Grey images: the square-root curve (gamma 2); colour and palette images: the darkening curve
 * 255 x (2d - sqrt d), held at 0. Return as VIGammaCorrection. */
VKTIMGIO_API int16_t VIAutoGammaCorrection(CPict *pict);
/* Stretches the occupied grey range (levels above 0.001 of the pixels) onto a band of
 * width x 256 levels around 128 (width 1: onto 0..255); colour through luminance and colour
 * differences, palette images through their palette. Return: 1, -111, -132. */
VKTIMGIO_API int16_t VILinnerContrastEmphasis(const CPict *src, CPict *dst, double width);

/* Turns the hue by (hue - 1) x 360 degrees and scales saturation and lightness (held to 0..1).
 * Return: 1, -111, -132, or the status of the grey conversion of a 1-bit or 4-bit source. */
VKTIMGIO_API int16_t VIModulateHSIValue(const CPict *src, CPict *dst, double hue, double saturation,
                                        double intensity);
/* Pushes each colour's lightness along a sine curve: darks darker, lights lighter. */
VKTIMGIO_API int16_t VIAutoCorrectContrastImage(const CPict *src, CPict *dst);
/* Sepia look-up by grey level (level 0 shows white, 255 black). */
VKTIMGIO_API int16_t ConvertSepiaImageFromPict(const CPict *src, CPict *dst);

/* Hue 0..360 degrees, saturation and lightness 0..1; grey has hue and saturation 0. */
VKTIMGIO_API void convertRgbToHls(unsigned char red, unsigned char green, unsigned char blue,
                                  double *hue, double *saturation, double *lightness);
/* Back to bytes, each rounded (+0.5, truncated) and held to 0..255. */
VKTIMGIO_API void convertHlsToRgb(unsigned char *red, unsigned char *green, unsigned char *blue,
                                  double hue, double saturation, double lightness);

/* 3 x 3 kernels (1 -2 1 / -2 5 -2 / 1 -2 1 and 0 -1 0 / -1 5 -1 / 0 -1 0), results held to
 * 0..255; border pixels keep the source value. Return: 1, -111, -132. */
VKTIMGIO_API int16_t VIUnSharpMaskingFilter(const CPict *src, CPict *dst);
VKTIMGIO_API int16_t VIEdgeEmphasisFilter(const CPict *src, CPict *dst);
/* Gaussian sharpening and blurring with an n x n kernel, n = 2 x ceil(radius) + 1 for a
 * positive radius, else grown from the sigma. Return: 1, -111, -132 (sigma <= 0 included). */
VKTIMGIO_API int16_t VISharpenFilter(const CPict *src, CPict *dst, double radius, double sigma);
VKTIMGIO_API int16_t VIBlurFilter(const CPict *src, CPict *dst, double radius, double sigma);
/* Mean of the 3 x 3 neighbourhood (sum / 9) of 8-bit and 24-bit images. Return: 1, -111,
 * -132 for other depths. */
VKTIMGIO_API int16_t VIAverageFiltering(const CPict *src, CPict *dst);
/* Kernel size of VIBlurFilter; 0 when the radius is not positive and the sigma is not either. */
VKTIMGIO_API int32_t calcGaussianKernelSize(double radius, double sigma);
/* The normalised n x n Gaussian kernel of VIBlurFilter, rows top-down; release it with
 * VIFreeMemory. Return: 1; -132 sigma <= 0 or a kernel over 1023 x 1023; -111. */
VKTIMGIO_API int16_t makeGaussianKernel(int32_t *size, double **kernel, double radius,
                                        double sigma);

/* Median of the 3 x 3 neighbourhood. Return: 1, -111, -132. */
VKTIMGIO_API int16_t VIMedianFilter(const CPict *src, CPict *dst);
/* Mean of the most uniform of nine sub-regions of the 5 x 5 neighbourhood. */
VKTIMGIO_API int16_t VIEdgePreservingSmoothingFilter(const CPict *src, CPict *dst);

/* Paints over thin vertical lines left by a speck on a line sensor, in place: dark lines in
 * grey images, light lines in palette and 24-bit images. Return: 1; -132 for a record without
 * pixels or a depth other than 8 and 24; -111. */
VKTIMGIO_API int16_t VIEraseLineNoise(CPict *pict);

/* Shares of the width x height pixels of an 8-bit image at each level. Return: 1, -132. */
VKTIMGIO_API int16_t calcNormalizedHistogram(const CPict *pict, double histogram[256]);

/* Each pixel byte of an 8-bit or 24-bit image becomes its table entry, truncated, in place (a
 * palette is not used). Return: 1; -132 a bad record or no table; -131 another depth. */
VKTIMGIO_API int16_t applyToneTable(CPict *pict, const double table[256]);

#ifdef __cplusplus
}
#endif

#endif
