/*
 * page_turn.h: the grey or colour page straightened before it is binarised.
 *
 *   Turn     turnPageSmoothly, turnsSmoothly
 *   Limits   kLargestPageSkew
 *
 * The image library's turn of a page by a small angle shears whole columns and rows by whole
 * pixels: on a grey page that leaves a one-pixel step in every straight stroke, and a hyphen or
 * a long vowel mark, binarised after it, reads as a wave dash. The front end turns a grey or
 * colour page by sampling it bilinearly instead, so a straight stroke stays straight and its
 * edges keep their grey; the binarisation that follows is the one of an upright page.
 */
#ifndef OCRFRONT_PAGE_TURN_H
#define OCRFRONT_PAGE_TURN_H

#include "vktimgio.h"

namespace ocrfront {

/* The largest measured skew, in degrees either way, the front end straightens (the layout's own
 * skew step turns the binary page only up to 2.75 degrees and reports a larger angle without
 * turning): cards up to 6 degrees, and the half degree or so the measure may overshoot them. */
constexpr double kLargestPageSkew = 7.0;

/* Whether turnPageSmoothly takes the record: 24-bit colour, or 8-bit grey without a palette or
 * with the grey ramp as its palette (entry i grey level i, as a grey PNG loads), whose indices
 * are the grey levels themselves. */
bool turnsSmoothly(const CPict *image);

/*
 * turnPageSmoothly
 *   in/out: image, an 8-bit grey (without palette or with the grey ramp) or 24-bit colour
 *           record, turned in place on its own canvas about its centre
 *   in:     angle, degrees, counter-clockwise on screen (as VISimpleRotation)
 *   Return: 1; -132 for another depth, another palette or an angle that is not a number;
 *           -111 without memory for the working copy
 * Notes:
 *   1. -0.101 < angle < 0.101 changes nothing, as VISimpleRotation.
 *   2. Each pixel is the bilinear mean of the four source pixels around its source point;
 *      what the turn uncovers takes the brightest grey level of the border (grey) or white
 *      (colour), as the library's turns fill it.
 */
int16_t turnPageSmoothly(CPict *image, double angle);

}  // namespace ocrfront

#endif
