/*
 * blur_restoration.h: estimation and restoration of mild motion and focus blur (libPhotofix,
 * internal).
 *
 * A correlation map of the photo's centre gives a motion length and angle and a focus radius;
 * the motion and disk kernels blur the photo again and every pixel is pushed away from its
 * re-blurred value, most at edges. Statuses: 0 success, -2 bad argument, -4 out of memory,
 * -5 image not 24-bit or too small (PF_RESTORE_... in photofix.h).
 *
 *   Stage        restoreBlur
 *   Estimate     estimateBlurParameters, convertToLightness, makeCorrelationMinimumMap,
 *                analyzeCorrelationShape, blurOfCorrelationShape
 *   Kernels      makeMotionKernel, makeDiskKernel (both CALLOC, released with FREE)
 *   Filtering    filterReplicated, filterDiskRunning, reblurImage, restoreWithKernels
 *
 * Pixels are 24-bit rows (R, G, B) rowBytes apart.
 */
#ifndef PHOTOFIX_BLUR_RESTORATION_H
#define PHOTOFIX_BLUR_RESTORATION_H

#include <cstdint>

#include "vktimgio.h"

namespace cap {

// A kernel of width x height doubles, row by row, centred.
struct Kernel {
    double *cells = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

// Releases a kernel's cells (FREE) and empties it.
void releaseKernel(Kernel *kernel);

// The stage: dst becomes a copy of src (24-bit), restored when the estimate finds blur.
int16_t restoreBlur(const CPict *src, CPict *dst, double amount, double edgeWeight);

// Length (pixels), angle (degrees, 0..180) and radius (pixels) of the blur of a photo.
// Return: 0, -2 (null pixels or outputs), -5 (a side under 20), -4.
int16_t estimateBlurParameters(const unsigned char *pixels, int32_t width, int32_t height,
                               int32_t rowBytes, double *length, double *angle, double *radius);

// Lightness 0..1 of every pixel into out (width x height).
void convertToLightness(const unsigned char *pixels, int32_t width, int32_t height,
                        int32_t rowBytes, double *out);

// The n x n (n odd) map of the smallest normalised correlation of textured patches with their
// shifted windows; entry (dy, dx) belongs to the shift (dx - n/2, dy - n/2). Return: 0, -4 (the
// patch buffer not allocated).
int16_t makeCorrelationMinimumMap(const double *lightness, int32_t width, int32_t height, int32_t n,
                                  double *map);

// The blur of a correlation shape: with no preferred direction (a negative shapeAngle) length
// and angle are 0, else the angle is the shape's and the length major - minor; the radius is
// minor / 2.
void blurOfCorrelationShape(double major, double minor, double shapeAngle, double *length,
                            double *angle, double *radius);

// Major and minor axes and angle (degrees 0..180, or -360 for no preferred direction) of the
// map's entries above 0.3.
void analyzeCorrelationShape(const double *map, int32_t n, double *major, double *minor,
                             double *angle);

// The kernels, not normalised. Return: 0, -4.
int16_t makeMotionKernel(double length, double angle, Kernel *kernel);
int16_t makeDiskKernel(double radius, Kernel *kernel);

// Divides every cell by the sum of the cells.
void normaliseKernel(Kernel *kernel);

// out = in filtered with the centred kernel, edge rows and columns repeated outwards; zero
// cells are skipped. in and out must differ.
void filterReplicated(const double *in, int32_t width, int32_t height, const Kernel &kernel,
                      double *out);

// The same result for a disk kernel through its vertical difference and running sums down the
// columns (the first row filtered directly). Return: 0, -4.
int16_t filterDiskRunning(const double *in, int32_t width, int32_t height, const Kernel &disk,
                          double *out);

// Every channel filtered with the motion and then the disk kernel (both normalised), truncated
// and clamped to 0..255 into dst. Return: 0, -4.
int16_t reblurImage(const unsigned char *src, unsigned char *dst, int32_t width, int32_t height,
                    int32_t rowBytes, const Kernel &motion, const Kernel &disk);

// Restoration of src into dst with the given blur. Return: 0, -2, -4, -5.
int16_t restoreWithKernels(const unsigned char *src, unsigned char *dst, int32_t width,
                           int32_t height, int32_t rowBytes, double length, double angle,
                           double radius, double amount, double edgeWeight);

}  // namespace cap

#endif
