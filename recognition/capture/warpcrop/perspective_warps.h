/*
 * perspective_warps.h: the plane projective warps of libwarpcrop_smart.
 *
 *   Sizes     imageSizeFits
 *   Warps     perspectiveWarpCanvas, perspectiveWarpAspectCanvas, perspectiveWarpCropped
 *
 * Each warp maps an output (target) rectangle onto the card's corners in the source, solving
 * the coefficients with engine_common::solvePerspectiveCoefficients, and samples the source at
 * every output pixel: 8-bit grey bilinearly (engine_common::interpolateGray8Bilinear), 8-bit
 * palette images by the nearest pixel, 24-bit bilinearly per channel. A point outside
 * [0, width - 1) x [0, height - 1) of the source, tested on its double values, is white (the
 * last palette index in a palette image). 8-bit rows are warped over every byte, the row
 * padding included.
 */
#ifndef WARPCROP_PERSPECTIVE_WARPS_H
#define WARPCROP_PERSPECTIVE_WARPS_H

#include <cstdint>

#include "card_geometry.h"
#include "vktimgio.h"

namespace cap {

/* Whether a width x height image of the depth fits an image record: both sides from 1 to
 * INT32_MAX and bytes per line times height at most INT32_MAX. */
bool imageSizeFits(int64_t width, int64_t height, int16_t depth);

/*
 * perspectiveWarpCanvas: the card's corners x, y warped onto their bounding rectangle box, on
 * a canvas of the source's size.
 *   out: canvas, an empty record: a copy of src (header and palette) with every value warped
 *   out: mappedX, mappedY, the source corners taken back to the canvas
 *   Return: 1; -132 a depth other than 8 or 24, a bad source or corners that map to no finite
 *           point; -111 (canvas then empty)
 * Notes:
 *   1. Each output pixel's source point is evaluated directly; 24-bit channels mix with double
 *      weights and are truncated.
 */
int perspectiveWarpCanvas(const CPict *src, CPict *canvas, const int32_t x[4], const int32_t y[4],
                          const QuadRect &box, int64_t mappedX[4], int64_t mappedY[4]);

/*
 * perspectiveWarpAspectCanvas: the corners warped onto a target rectangle of the card's
 * proportions aspect (width over height), on a canvas enlarged on one side to hold it.
 *   Target: box, lengthened downward to W / aspect (when aspect < W / H) or rightward to
 *   H x aspect (truncated). Canvas: src's header, the width multiplied by aspect / r (when
 *   r <= aspect, r = W / H) or else the height by r / aspect; black, or for a palette image the
 *   source palette with every byte its last index.
 *   out: canvas, an empty record; mappedX, mappedY as perspectiveWarpCanvas
 *   Return: 1; -132 a depth other than 8 or 24, a bad source or aspect, a target or canvas too
 *           large for an image record; -111 (canvas then empty)
 * Notes:
 *   1. 24-bit pixels are warped only inside the mapped corners' rectangle (mappedX[0],
 *      mappedY[0]) to (mappedX[2], mappedY[2]), with weights in 1/256 steps; 8-bit images over
 *      the whole canvas.
 *   2. The source point is stepped along each row (numerators and denominator advanced by c0,
 *      c3 and c6 a pixel).
 */
int perspectiveWarpAspectCanvas(const CPict *src, CPict *canvas, const int32_t x[4],
                                const int32_t y[4], const QuadRect &box, double aspect,
                                int64_t mappedX[4], int64_t mappedY[4]);

/*
 * perspectiveWarpCropped: the target rectangle of perspectiveWarpAspectCanvas alone, from its
 * mapped corner (mappedX[0], mappedY[0]) to (mappedX[2], mappedY[2]).
 *   out: dst, an empty record: src's header (file name pointer, resolutions, file options), the
 *        target's size, its own copy of src's palette
 *   Return: as perspectiveWarpAspectCanvas; -132 also for an empty target
 */
int perspectiveWarpCropped(const CPict *src, CPict *dst, const int32_t x[4], const int32_t y[4],
                           const QuadRect &box, double aspect);

}  // namespace cap

#endif
