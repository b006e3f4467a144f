/*
 * card_geometry.h: the geometry of a card's four corners in libwarpcrop_smart.
 *
 *   Corner check      checkCardQuadrilateral
 *   Rectangles        QuadRect, calcQuadBoundingRect
 *   Inverse mapping   invertPerspectiveTransform
 *   Proportions       estimateCardCamera, estimateCardAspect, estimateCardAspectByAngles,
 * aspectFromStretch
 *
 * Corners are given top left, top right, bottom right, bottom left. Differences of corners are
 * taken in 64 bits, so corners anywhere in the 32-bit range are judged without wrapping.
 */
#ifndef WARPCROP_CARD_GEOMETRY_H
#define WARPCROP_CARD_GEOMETRY_H

#include <cstdint>

namespace cap {

/* Degrees in one radian, for the angles the corner checks measure. */
inline constexpr double kDegreesPerRadian = 57.29577951308232;

/*
 * checkCardQuadrilateral: whether four corners make a card seen at a plausible angle.
 *   Return: 1; else the first failed test: -1 top-right not right of top-left, -2 bottom-left
 *           not below top-left, -3 angle at corner 0, -4 bottom-right not below top-right, -5
 *           angle at corner 1, -6 bottom-right not right of bottom-left, -7 angle at corner 2,
 *           -8 angle at corner 3
 * Notes:
 *   1. The angle at a corner is |atan s1 - atan s2| in degrees of the slopes dy / dx of its two
 *      edges; with one edge vertical it is |atan s - 90| of the other, with both vertical 90. It
 *      must lie in [minAngle, 180 - minAngle].
 */
short checkCardQuadrilateral(const int32_t x[4], const int32_t y[4], double minAngle);

/* The angle the corner check measures between two edges given by their differences. */
double cornerAngleDegrees(int64_t dx1, int64_t dy1, int64_t dx2, int64_t dy2);

/* A rectangle in pixels, all sides inclusive, in 64 bits. */
struct QuadRect {
    int64_t left, top, right, bottom;
    int64_t width() const { return right - left + 1; }
    int64_t height() const { return bottom - top + 1; }
};

/* left = min(x0, x3), top = min(y0, y1), right = max(x1, x2), bottom = max(y2, y3). */
QuadRect calcQuadBoundingRect(const int32_t x[4], const int32_t y[4]);

/*
 * invertPerspectiveTransform: each source point (X[k], Y[k]) taken back into the output plane
 * of the coefficients c (see engine_common::applyPerspectiveTransform) through the adjugate of
 * [[c0, c1, c2], [c3, c4, c5], [c6, c7, 1]], rounded to the nearest integer.
 *   Return: true; false when a point does not map to a finite position within 64 bits (at or
 *           beyond the horizon)
 * Notes:
 *   1. The warps take the card's corners back: each lands on an integer corner of the target
 *      rectangle up to rounding error, which truncation would turn into a lost row or column
 *      whenever the error falls below the integer.
 */
bool invertPerspectiveTransform(const double c[8], const int32_t X[4], const int32_t Y[4],
                                int64_t outX[4], int64_t outY[4]);

/*
 * estimateCardAspect: the stretch of the corners' bounding rectangle (W x H) that restores the
 * card's proportions, from the corners seen by a camera whose principal point is the centre of
 * a width x height image.
 *   out: a, the width stretch; b, the height stretch (1 where none)
 *   Return: 1
 * Notes:
 *   1. The quadrilateral is taken as the perspective image of a rectangle: the vanishing
 *      factors k2, k3 give the focal length and the ratio R of the rectangle's sides; a
 *      parallelogram (k exactly 1), an undefined result or a stretch beyond five-fold falls
 *      back to estimateCardAspectByAngles.
 *   2. A factor within 0.01 of 1 is nudged in the third component of its vector, so nearly
 *      parallel edges still give a finite focal length.
 */
int estimateCardAspect(const int32_t x[4], const int32_t y[4], double *a, double *b, int64_t W,
                       int64_t H, int32_t width, int32_t height);

/*
 * estimateCardCamera: the focal length and the card's width-over-height ratio R of the main
 * estimate (note 1 above). Return: false for a parallelogram (k2 or k3 exactly 1), three
 * collinear corners or a result that is not a finite number.
 */
bool estimateCardCamera(const int32_t x[4], const int32_t y[4], int32_t width, int32_t height,
                        double *focal, double *ratio);

/*
 * estimateCardAspectByAngles: the stretch from the edges' angles: top and bottom more than 20
 * degrees apart stretch the width by 1 + angle / 50, left and right likewise the height; when
 * neither applies, the ratio of the edge lengths against that of the bounding box decides.
 *   Return: 1 (a, b as estimateCardAspect; 1 and 1 when the lengths give no number)
 */
int estimateCardAspectByAngles(const int32_t x[4], const int32_t y[4], double *a, double *b);

/* The card's width over height from the box ratio r and the stretches: r a when a is not 1,
 * else r / b when b is not 1, else r. */
inline double aspectFromStretch(double r, double a, double b) {
    if (a != 1) return r * a;
    if (b != 1) return r / b;
    return r;
}

}  // namespace cap

#endif
