/*
 * antialias_rotation.h: the interpolating rotation workers behind AntiAliasRotation and its
 * three siblings (enomen_imageprep.h).
 *
 * Each worker gives dst the header of src (no palette), a new zero-filled buffer of src's size
 * (enlarge 0) or of the canvas that holds the whole turn (enlarge 1), filled with white, and
 * the turned pixels (canvas and background as the build's form gives them,
 * imageprep_build_form.h). 1-bit workers set a pixel black where the interpolated value reaches
 * threshold; the others ignore it. Return: 1 (also for a source without pixels, which leaves
 * dst without); -111 no memory, dst then without pixels. dst must hold no buffer.
 */
#ifndef ENOMEN_ANTIALIAS_ROTATION_H
#define ENOMEN_ANTIALIAS_ROTATION_H

#include <stdint.h>

#include "vktimgio.h"

namespace eng {

int32_t rotate1BitBilinear(CPict *dst, const CPict *src, int16_t enlarge, double angle,
                           double threshold);
int32_t rotate8BitBilinear(CPict *dst, const CPict *src, int16_t enlarge, double angle,
                           double threshold);
int32_t rotate24BitBilinear(CPict *dst, const CPict *src, int16_t enlarge, double angle,
                            double threshold);
int32_t rotate1BitBicubic(CPict *dst, const CPict *src, int16_t enlarge, double angle,
                          double threshold);
int32_t rotate8BitBicubic(CPict *dst, const CPict *src, int16_t enlarge, double angle,
                          double threshold);
int32_t rotate24BitBicubic(CPict *dst, const CPict *src, int16_t enlarge, double angle,
                           double threshold);

// The largest deviation from a right angle, in degrees, that the Optimized rotations leave to
// the image library's plain rotation: 1 up to 249 dpi, 2 up to 349, 4 up to 449, else 6.
int16_t rotationThresholdForResolution(int16_t xres);

}  // namespace eng

#endif
