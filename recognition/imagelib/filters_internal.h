/*
 * filters_internal.h: the library-internal pieces of the tone curves, colour models, colour
 * adjustments and filters, shared between their sources and reached by the tests.
 *
 *   Tone tables         vi::applyTonePalette (the pixel form, applyToneTable, is exported)
 *   Colour models       vi::convertRgbToYcc, vi::convertYccToRgb, vi::hueToRgbComponent
 *   Histograms          vi::calcPaletteLumaHistogram, vi::calcRgbLumaHistogram
 *   Contrast stretch    vi::makeContrastStretchTable
 *   Colour rules        vi::modulateHlsColor, vi::correctColorContrast, vi::makeSepiaPalette
 *   Kernels             vi::kMaxKernelSize, vi::isUsableSigma, vi::calcSharpenKernelSize,
 *                       vi::makeSharpenKernel, vi::fillGaussianKernel, vi::fillSharpenKernel
 *   Edge-keeping        vi::regionMeanAndDeviation, vi::nagaoSmoothPixel
 */
#ifndef VKTIMGIO_FILTERS_INTERNAL_H
#define VKTIMGIO_FILTERS_INTERNAL_H

#include <cstdint>

#include "vktimgio.h"

namespace vi {

// Each palette entry's components become their truncated table entries (indexed by the low
// byte). count 0 means 16 entries at depth 4 and 256 at depth 8 (-131 at other depths); a
// negative count changes nothing. 1 or -131.
int16_t applyTonePalette(int16_t depth, int16_t count, PaletteEntry *palette,
                         const double table[256]);

// Luminance (grayFromRgb) and the two colour differences R - Y and B - Y.
void convertRgbToYcc(unsigned char red, unsigned char green, unsigned char blue,
                     unsigned char *luma, int16_t *redDiff, int16_t *blueDiff);
// R = Y + d, G = Y - 30d/59 - 11e/59 (integer divisions), B = Y + e, each held to 0..255.
void convertYccToRgb(unsigned char *red, unsigned char *green, unsigned char *blue,
                     unsigned char luma, int16_t redDiff, int16_t blueDiff);
// One channel (0..1) of a hue of the HLS model between m1 and m2.
double hueToRgbComponent(double hue, double m1, double m2);

// Shares of the luminance of the palette entry of each pixel of an 8-bit palette image (an
// index past the palette counts as black), or of each pixel of a 24-bit image. 1 or -132.
int16_t calcPaletteLumaHistogram(const CPict *pict, double histogram[256]);
int16_t calcRgbLumaHistogram(const CPict *pict, double histogram[256]);
// The stretch of the occupied levels of a histogram onto a band of width x 256 levels around
// 128; levels outside the band map to themselves. 1, or -132 for a null argument.
int16_t makeContrastStretchTable(const double histogram[256], int16_t table[256], double width);

// Hue turned by (hueFactor - 1) x 360 degrees, saturation and lightness scaled (held to 0..1);
// a factor of exactly 1 leaves its component as it is.
void modulateHlsColor(unsigned char *red, unsigned char *green, unsigned char *blue,
                      double hueFactor, double saturationFactor, double intensityFactor);
// Lightness pushed along (1 + sin(pi (L - 0.5))) / 2: darks darker, lights lighter.
void correctColorContrast(unsigned char *red, unsigned char *green, unsigned char *blue);
// The 256 sepia colours indexed by grey level: 0 white, 205 (75, 62, 21), 255 black.
void makeSepiaPalette(PaletteEntry palette[256]);

// The largest kernel side the Gaussian filters make.
inline constexpr int32_t kMaxKernelSize = 255;
// A sigma whose kernel weights are defined and finite (1e-150 .. 1e150; NaN is not).
inline bool isUsableSigma(double sigma) {
    return sigma >= 1e-150 && sigma <= 1e150;
}
// Kernel size of VISharpenFilter (as calcGaussianKernelSize, with the 1-D sum).
int32_t calcSharpenKernelSize(double radius, double sigma);
// The sharpening kernel of VISharpenFilter (release with VIFreeMemory); as makeGaussianKernel.
int16_t makeSharpenKernel(int32_t *size, double **kernel, double radius, double sigma);
// Fill an n x n kernel (n odd) for a sigma: the normalised Gaussian, or the sharpening kernel.
// False when the sum was too small to divide by (the entries then stay undivided).
bool fillGaussianKernel(double *kernel, int32_t size, double sigma);
bool fillSharpenKernel(double *kernel, int32_t size, double sigma);

// Mean (integer) and deviation of count values: variance Q / n - mean^2 in integers, the
// deviation its square root (0 when the variance is not positive). Returns the deviation.
double regionMeanAndDeviation(const int16_t *values, int32_t count, int16_t *mean,
                              double *deviation);
// The mean of the most uniform of the nine sub-regions of a 5 x 5 window (row order).
int16_t nagaoSmoothPixel(const int16_t window[25]);

}  // namespace vi

#endif
