/*
 * right_angle.h: the pixel work of the right-angle rotations.
 *
 *   vi::Turn, vi::turnPixels (right_angle_turns.cpp)
 */
#ifndef VKTIMGIO_RIGHT_ANGLE_H
#define VKTIMGIO_RIGHT_ANGLE_H

#include <cstdint>

#include "vktimgio.h"

namespace vi {

// Clockwise: dst (x, y) = src (y, h - 1 - x); half: dst (x, y) = src (w - 1 - x, h - 1 - y);
// counter-clockwise: dst (x, y) = src (w - 1 - y, x).
enum class Turn { Clockwise, Half, CounterClockwise };

// Sets dst's width, height and cje for the turn of src (a valid record of depth 1, 4, 8 or 24),
// allocates its zero-filled pixels and fills them, reporting rows to the progress callback.
// Return: 1; -111 no pixels; a progress answer other than 1 (dst then partly filled).
int16_t turnPixels(const CPict *src, CPict *dst, Turn turn);

}  // namespace vi

#endif
