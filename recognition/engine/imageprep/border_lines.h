/*
 * border_lines.h: the internals of the bilinear and twelve-point warps, the barrel correction,
 * the border-line corner search and the automatic border-line and barrel corrections
 * (border_warps.cpp, barrel_correction.cpp, border_lines.cpp, barrel_search.cpp).
 *
 *   Warps          applyBilinearQuadTransform, applyCurvedQuadTransform,
 *                  curvedQuadDistortionCorrection
 *   Barrel         barrelCoefficient
 *   Border lines   BorderSide, findBorderLines, findBorderLinesOrder0, findBorderLinesOrder1,
 *                  searchCornersByBorderLines, searchCornersByBorderLinesMode1,
 *                  refineCornersFromBorderLines, checkQuadEdgeAngles
 *   Strength       BarrelTrialObserver, barrelTrialObserver, searchBarrelStrength,
 *                  searchBarrelStrengthOnly, searchBarrelStrengthUntilFilled,
 *                  searchBarrelStrengthUntilFilledDefault, estimateBarrelStrength
 *   Pipelines      autoCorrectByBorderLinesFull, drawPointMarker
 *
 * Corners are x[4], y[4]: 0 top left, 1 top right, 2 bottom right, 3 bottom left. Per side
 * arrays (anchors, angles) are in the order top, bottom, left, right. Top and bottom angles are
 * degrees along x (y grows with x at tan(angle)), left and right ones degrees along y.
 */
#ifndef ENOMEN_IMAGEPREP_BORDER_LINES_H
#define ENOMEN_IMAGEPREP_BORDER_LINES_H

#include <stdint.h>

#include "enomen.h"
#include "enomen_border.h"

namespace eng {

/* ---- Bilinear and twelve-point warps (border_warps.cpp) ---- */

/* The point at (a, b) of the unit square of a quadrilateral: its corners weighted
 * (1 - a)(1 - b), a(1 - b), ab, (1 - a)b. */
void applyBilinearQuadTransform(const int x[4], const int y[4], double *X, double *Y, double a,
                                double b);
/* The point at (a, b) of a twelve-point region (corners, then two points a third and two
 * thirds along each edge, each edge clockwise), by the cubic serendipity shape functions. */
void applyCurvedQuadTransform(const int x[12], const int y[12], double *X, double *Y, double a,
                              double b);
/*
 * curvedQuadDistortionCorrection: the twelve-point region stretched over the whole frame.
 *   in:  source, 8 or 24 bits
 *   out: output, a copy of the source, then every pixel resampled
 *   Return: 1; -132 another depth; the copy's status
 */
int curvedQuadDistortionCorrection(CPict *source, CPict *output, int x[12], int y[12]);

/* ---- Barrel correction (barrel_correction.cpp) ---- */

/* The working coefficient of a strength for a rectangle whose longer side is M pixels:
 * (3000 / M) whole x k x 1e-8 up to 3000 pixels, k x 1e-8 x 3000 / M beyond. */
double barrelCoefficient(double strength, int32_t M);

/* ---- Border-line corner search (border_lines.cpp) ---- */

enum BorderSide { kTopSide = 0, kBottomSide = 1, kLeftSide = 2, kRightSide = 3 };

/*
 * findBorderLines: the four borders of a card on a background, from the first strong edge met
 * scanning inwards in every sampled column or row of each side.
 *   in:     image, 8 or 24 bits; order 0 scans the left side downwards and the right side
 *           upwards, order 1 the other way round
 *   in/out: angles (top, bottom, left, right), anchors (the same order); a side without a fit
 *           keeps its values (a non-zero vertical angle then becomes 90 minus it)
 *   Return: 1; the sum of the codes of the sides without a fit (top -1, bottom -10, left
 *           -100, right -1000); -111; the edge image's status
 */
int findBorderLines(CPict *image, double angles[4], VIPoint anchors[4], int16_t order);
/* findBorderLines alone in order 0 and order 1. Return: 1 */
int findBorderLinesOrder0(CPict *image, double angles[4], VIPoint anchors[4]);
int findBorderLinesOrder1(CPict *image, double angles[4], VIPoint anchors[4]);

/*
 * searchCornersByBorderLines: the corners from the border lines. Mode 0 takes the rectangle
 * of the anchors' outer bounds, mode 1 the top and bottom anchors. When that rectangle comes
 * within 1 % of the image's border (or past 98 %) the search runs again on a turned copy and
 * the corners and angles are turned back; the anchors are those of the first round.
 *   Return: 1 (also when the refinement rejects the corners); -111 when the turned copy
 *           cannot be made, or an edge image cannot
 */
int searchCornersByBorderLines(CPict *image, int x[4], int y[4], VIPoint anchors[4],
                               double angles[4], int16_t mode);
/* searchCornersByBorderLines in mode 1. */
int searchCornersByBorderLinesMode1(CPict *image, int x[4], int y[4], VIPoint anchors[4],
                                    double angles[4]);

/*
 * refineCornersFromBorderLines: corners 0 and 2 at the rectangle's top left and bottom
 * right, corners 3 and 1 at the crossings of the lines, each tested against its edges' angles
 * and walked 2 pixels at a time towards agreement (walks stop 2 pixels from the border; a
 * horizontal walk that reaches it restores the coordinate).
 *   Return: 1 accepted; 0 an edge leaves -45 .. 45 degrees (corners written either way)
 */
int refineCornersFromBorderLines(const double angles[4], const int rect[4], int x[4], int y[4],
                                 const VIPoint anchors[4], int32_t W, int32_t H);
/* 1 when the angles of the four edges of the quadrilateral lie in [lo, hi] degrees. */
int checkQuadEdgeAngles(const int x[4], const int y[4], double lo, double hi);

/* ---- Strength search (barrel_search.cpp) ---- */

/* Called with each trial strength of the searches before it is applied (tests). */
typedef void (*BarrelTrialObserver)(double strength, void *context);
struct BarrelTrialSeam {
    BarrelTrialObserver observer;
    void *context;
};
extern BarrelTrialSeam barrelTrialSeam;

/*
 * searchBarrelStrength: the strength from .. to (step subtracted, from > to) whose correction
 * lengthens the spans between the border anchors most, tried on the image shrunk to size
 * when shrink is set and that factor is below 0.8; the source is corrected with it.
 *   out: output, the corrected source (empty on -1); strength; x, y, the anchors as corners;
 *        anchors, angles of the winning trial
 *   Return: 1; 0 a step of 0; -1 no span reached half the image (or from <= to); a failing
 *           copy's or correction's status
 */
int searchBarrelStrength(CPict *source, CPict *output, double *strength, int16_t shrink, int x[4],
                         int y[4], double from, double to, double step, double size,
                         VIPoint anchors[4], double angles[4]);
/* The trials alone: no scaling back and no final correction (output empty); the trials stop
 * at the first failing copy or correction. 1; 0 a step of 0; -1 as above. */
int searchBarrelStrengthOnly(CPict *source, CPict *output, double *strength, int16_t shrink,
                             int x[4], int y[4], double from, double to, double step, double size,
                             VIPoint anchors[4], double angles[4]);
/*
 * searchBarrelStrengthUntilFilled: the trials stop at the first strength whose corners (mode
 * 1) lie outside the margins on every side (the card fills the frame); output is the source
 * corrected with that strength (a copy, strength 99, when it is from).
 *   Return: 1; 0 a step of 0; a failing step's status
 */
int searchBarrelStrengthUntilFilled(CPict *source, CPict *output, double *strength, int16_t shrink,
                                    int x[4], int y[4], double from, double to, double step,
                                    double xMargin, double yMargin, double size, VIPoint anchors[4],
                                    double angles[4]);
/* The same from 0 to -5 in steps of 1, margins 1/6 and 0.25, size 640. */
int searchBarrelStrengthUntilFilledDefault(CPict *source, CPict *output, double *strength,
                                           int16_t shrink, int x[4], int y[4], VIPoint anchors[4],
                                           double angles[4]);
/*
 * estimateBarrelStrength: the mean of the strengths at which each span grew most beyond the
 * displacement the barrel model predicts for its two reference anchors.
 *   Return: 1; 0 a step of 0; -1 no span reached half the image or a trial failed (strength 0)
 */
int estimateBarrelStrength(CPict *image, double *strength, int16_t shrink, double from, double to,
                           double step);

/*
 * autoCorrectByBorderLinesFull: the source (barrel-corrected first when barrel is 1) enlarged
 * when its characters are small, straightened into output and, with enlarge 1, its card cut
 * out and enlarged to the width.
 *   Return: 1; 0 another depth or a failing warp; a failing step's status
 */
int autoCorrectByBorderLinesFull(CPict *source, CPict *output, int16_t enlarge, int16_t barrel);
/* A square of half-size max(width, height) / 100 of the three bytes round (x, y), the image
 * made 24-bit first. 1; 0 another depth; a conversion's status. */
int drawPointMarker(CPict *image, int32_t x, int32_t y, uint8_t b0, uint8_t b1, uint8_t b2);

}  // namespace eng

#endif
