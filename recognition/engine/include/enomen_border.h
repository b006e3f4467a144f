/*
 * enomen_border.h: the engine's exported border-line straightening of photographed cards, its
 * bilinear warp and its barrel (lens) distortion correction (image preparation, beside
 * enomen_imageprep.h).
 *
 *   Warps               bilinearDistortionCorrection, BarrelDistortionCorrection,
 *                       BarrelDistortionCorrection_eco
 *   Border lines        searchTransformCoordinatesByEdgeHough
 *   Whole corrections   AutoDistortionCorrectionByEdgeHough,
 *                       AutoDistortionCorrectionByEdgeHough_withPreprocessing,
 *                       AutoBarrelDistortionCorrectionFull
 *
 * The internals are in the imageprep folder's border_lines.h. Corners are x[4], y[4]: 0 top
 * left, 1 top right, 2 bottom right, 3 bottom left. Images are 8-bit (grey or palette) or 24-bit
 * records.
 */
#ifndef ENOMEN_BORDER_H
#define ENOMEN_BORDER_H

#include "enomen_api.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Border-line straightening, bilinear and barrel warps (border_warps.cpp,
 * barrel_correction.cpp, border_lines.cpp, barrel_search.cpp) ---- */

/*
 * bilinearDistortionCorrection: the quadrilateral stretched onto the rectangle of its outer
 * bounds by the bilinear map of its corners.
 *   in:  source, 8 or 24 bits
 *   out: output, the size of the rectangle (clipped to the source); positions outside the
 *        source give white, or the last palette index
 *   Return: 1; -132 another depth; the cut's status
 */
ENOMEN_API int bilinearDistortionCorrection(CPict *source, CPict *output, int x[4], int y[4]);
/*
 * BarrelDistortionCorrection: the lens's radial distortion removed from the rectangle rect
 * (left, top, right, bottom); a positive strength samples further out towards the corners.
 *   in:     source, 8 or 24 bits
 *   in/out: output; with pixels it must measure the rectangle at the source's depth; empty, it
 *           becomes a copy of the source (a rectangle of the source's size) or a zero-filled
 *           image of the rectangle without a palette
 *   Return: 1; -132 another depth or an output of another size; the copy's status
 */
ENOMEN_API int BarrelDistortionCorrection(CPict *source, CPict *output, int rect[4],
                                          double strength);
ENOMEN_API int BarrelDistortionCorrection_eco(CPict *source, CPict *output, int rect[4],
                                              double strength);
/*
 * searchTransformCoordinatesByEdgeHough: the corners of a card photographed against a
 * background, from the lines of its border (the image is read only).
 *   Return: 1; -111 out of memory
 */
ENOMEN_API int searchTransformCoordinatesByEdgeHough(CPict *image, int x[4], int y[4]);
/*
 * AutoDistortionCorrectionByEdgeHough: the card straightened from its border into output
 * (an empty output first becomes a copy of the source, whose image is then straightened).
 * With enlarge 1 the card's rectangle is cut out into source and enlarged to the image width
 * into output.
 *   Return: 1; 0 a depth other than 8 or 24; the failing step's status
 */
ENOMEN_API int AutoDistortionCorrectionByEdgeHough(CPict *source, CPict *output, short enlarge);
/*
 * AutoDistortionCorrectionByEdgeHough_withPreprocessing: the barrel strength searched first
 * (0 to -7) and the source replaced by its correction when one is found, then the source
 * straightened into output as above.
 *   Return: 1 when the warp succeeded, else 0
 */
ENOMEN_API int AutoDistortionCorrectionByEdgeHough_withPreprocessing(CPict *source,
                                                                     CPict *output,
                                                                     short enlarge);
/*
 * AutoBarrelDistortionCorrectionFull: the barrel strength from .. to (step) for which the
 * card's borders come out longest, and the source corrected with it into output.
 *   out: strength (99 when every trial was a plain copy)
 *   Return: 1; 0 a step of 0; -1 no border spans half the image (output empty)
 */
ENOMEN_API int AutoBarrelDistortionCorrectionFull(CPict *source, CPict *output, double *strength,
                                                  short shrink, double from, double to,
                                                  double step);

#ifdef __cplusplus
}
#endif

#endif
