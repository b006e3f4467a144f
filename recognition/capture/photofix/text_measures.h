/*
 * text_measures.h: the measuring tools of the quality estimate (libPhotofix, internal).
 *
 *   Text window      isTextWindow, textWindowCandidates, findTextWindow
 *   Outline turns    traceContour, fillEightConnected, countContourTurns
 *   Edge softness    measureEdgeSoftness
 *
 * A text window is a square of a grey photo that looks like print on paper: a clear dark and
 * light split with a modest share of dark pixels. Noise makes the outlines of dark shapes
 * jagged; blur makes the dark share of a window change a lot around its threshold.
 */
#ifndef PHOTOFIX_TEXT_MEASURES_H
#define PHOTOFIX_TEXT_MEASURES_H

#include <cstdint>

#include "vktimgio.h"

namespace cap {

// Status of measureEdgeSoftness when the stretched image holds no 256 x 256 text window.
constexpr int kNoTextWindow = -33;

// Most windows findTextWindow tries.
constexpr int kTextWindowCandidates = 40;

// 1 when the window (inclusive, inside the 8-bit grey image) passes: its Otsu dark share is
// above 0.02 and below 0.32 and its separability above 0.78; 0 when it fails or cannot be cut
// out; -132 for an image that is not 8-bit.
int isTextWindow(const CPict *grey, const VIRect &window);

// The candidate windows of w x h over a W x H image, in the order they are tried; the list
// ends early at a candidate that cannot fit (the image is smaller than the window). Returns
// the number written to out (at most kTextWindowCandidates).
int textWindowCandidates(int32_t W, int32_t H, int32_t w, int32_t h,
                         VIRect out[kTextWindowCandidates]);

// The first candidate that passes isTextWindow. Return: 1 with window filled, 0 when none
// passes, -132 for an image that is not 8-bit.
int findTextWindow(const CPict *grey, VIRect *window, int32_t windowWidth, int32_t windowHeight);

// Direction codes 0..7 of the tracer, (dx, dy) with y growing downwards: up-right, right,
// down-right, down, down-left, left, up-left, up.
extern const int kTraceDx[8];
extern const int kTraceDy[8];

// Turn in degrees for the absolute difference 0..7 of two successive direction codes.
extern const int kTurnOfDifference[8];

// The outline buffers of one trace: room for capacity points, directions and turns.
struct ContourBuffers {
    VIPoint *points = nullptr;
    uint8_t *directions = nullptr;
    int16_t *turns = nullptr;
    int32_t capacity = 0;
};

// Traces the outline of the first pixel below threshold at or after start (the rest of start's
// row, then every following row) of an 8-bit image. The first step's turn is its direction
// through the turn table, later ones the difference from the previous direction. Stops back at
// the first point, at the second point after the first step, or at maximum steps (and at the
// buffers' capacity less one). A pixel without a dark neighbour is an outline of length 1.
// Return: 1 with length (steps) and box (inclusive bounds) set; 0 when no dark pixel remains.
int traceContour(const CPict *grey, VIPoint start, int threshold, int32_t maximum,
                 ContourBuffers &buffers, int32_t *length, VIRect *box);

// Gives value to the region of the seed pixel's value connected to it through the eight
// neighbours (an 8-bit image; the seed column clamped into the image). Return: 1, -111 when the
// pending spans could not grow (the region then partly filled).
int fillEightConnected(CPict *image, int32_t x, int32_t y, uint8_t value);

// The counts of the outlines of an image's dark shapes longer than 8 steps.
struct ContourTurnCounts {
    int32_t contours = 0;
    int64_t totalLength = 0;
    int64_t straight = 0;   // 180 degrees
    int64_t turns135 = 0;   // 135 and 225
    int64_t turns90 = 0;    // 90 and 270
    int64_t turns45 = 0;    // 45 and 315
    int64_t reversals = 0;  // 0
};

// Traces every dark shape of a 1-bit or 8-bit image (threshold 128), counting the first
// length - 1 turns of each outline longer than 8 steps, and erases each traced shape.
// Return: 1; -132 another depth or no pixels; -111.
int countContourTurns(const CPict *image, ContourTurnCounts *counts);

// The turn index of the counts: turns weighted 1 (straight) to 5 (reversal) over the total
// outline length; 0 without outlines.
double contourTurnIndex(const ContourTurnCounts &counts);

// Ratio of the black shares of a 256 x 256 text window of the stretched image binarised 10
// levels above and 10 below its Otsu threshold. softness is 0 unless measured.
// Return: 1 measured; 0 no black at the lower threshold; -33 no text window; the stretch's or
// a cut-out's failure status; -132 an image that is not 8-bit.
int measureEdgeSoftness(const CPict *grey, double *softness);

}  // namespace cap

#endif
