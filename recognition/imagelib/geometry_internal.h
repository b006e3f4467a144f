/*
 * geometry_internal.h: the library-internal parts of the cut-outs, mirrors and pre-rotated
 * cut-outs.
 *
 *   Rectangles          vi::orderAndClampRect, vi::isEmptyRect
 *   Row reversal        vi::mirrorRow (mirror_flip.cpp)
 *   Pre-rotated cuts    vi::PreRotatedCorners, vi::BoxWindow, vi::mapPreRotatedRect,
 *                       vi::walkRotatedRect, vi::startPreRotatedCut (pre_rotated_cut.cpp)
 */
#ifndef VKTIMGIO_GEOMETRY_INTERNAL_H
#define VKTIMGIO_GEOMETRY_INTERNAL_H

#include <cstdint>

#include "vktimgio.h"

namespace vi {

// Orders a rectangle (left <= right, top <= bottom), then clamps each side on its own to a
// width x height image. A rectangle wholly outside the image comes out empty (isEmptyRect).
void orderAndClampRect(VIRect *rect, int32_t width, int32_t height);

inline bool isEmptyRect(const VIRect &r) {
    return r.right < r.left || r.bottom < r.top;
}

// Writes the w pixels of a row of the depth (1, 4, 8 or 24) into dst in reverse order; dst
// holds the row's used bytes, and for 1 and 4 bits its bits past the last pixel come out 0.
// Other depths write nothing.
void mirrorRow(const unsigned char *src, unsigned char *dst, int32_t w, int16_t depth);

// The corners of a rotated rectangle, relative to the box that encloses them.
struct PreRotatedCorners {
    VIPoint topLeft;
    VIPoint topRight;
    VIPoint bottomLeft;
    VIPoint bottomRight;
};

// The box a walk runs over: its size, and the record holding the part of it that lies inside
// the source image, whose pixel (0, 0) is box pixel (originX, originY). Box pixels outside that
// record are background.
struct BoxWindow {
    const CPict *pixels;
    int32_t originX;
    int32_t originY;
    int32_t width;
    int32_t height;
};

// Maps the rectangle, given in a rotated frame of width x height, into the unrotated image of
// src's file (probed for its size): corners relative to the enclosing box, and the box in the
// file image's pixels. Return: 1; 0 when the file cannot be probed (outputs untouched).
int16_t mapPreRotatedRect(const CPict *src, int32_t width, int32_t height, const VIRect *rect,
                          double angle, PreRotatedCorners *corners, VIRect *box);

// The argument checks of both pre-rotated cut-outs: src valid, rect and result given (result
// not src), the angle strictly between -90 and 90, the rectangle ordered and clamped to src and
// not empty; then result's pixels and palette are released. 1 or the failing check's status.
int16_t startPreRotatedCut(const CPict *src, VIRect *rect, CPict *result, double angle);

// Walks the rotated rectangle through the box into result (its old pixels are not released).
// Return: 1; 0 for a depth other than 1, 8 and 24 (result zero-filled at the walk's size);
// -111 no memory.
int16_t walkRotatedRect(const BoxWindow &box, const PreRotatedCorners &corners, CPict *result);

}  // namespace vi

#endif
