/*
 * capture_helpers.h: engine routines that the capture libraries compile too.
 *
 *   Edge images   engine_common::makeEdgeImageLike, engine_common::makeSobelEdgeImage
 *   Seed fill     engine_common::floodFillImage, floodFillIntoImage, seedFillSpans,
 *                 seedFillSpansInto, fillSpanScan, SpanQueue, fillNeighbourOffsets
 *   Card corners  engine_common::calcCornersFromEdgeAngles
 *   Black share   engine_common::blackRatioOfBinImage
 *   Perspective   engine_common::solvePerspectiveCoefficients, applyPerspectiveTransform,
 *                 interpolateGray8Bilinear
 *   Random source engine_common::RandomState, seedRandomState, refillRandomState, drawRandom
 *
 * These sources use no engine state and no engine allocator (images come from the image
 * library), so a capture library can carry its own hidden copy of them.
 */
#ifndef ENGINE_CAPTURE_HELPERS_H
#define ENGINE_CAPTURE_HELPERS_H

#include <stdint.h>

#include "vkt_image_record.h"

#ifdef __cplusplus
namespace engine_common {

/*
 * makeEdgeImageLike: edge takes every header field of image, then becomes a zero-filled 8-bit
 * image of its size without palette (rows padded to 4 bytes).
 *   Return: 1; -111 no pixel buffer (edge then holds no buffer)
 */
int makeEdgeImageLike(const CPict *image, CPict *edge);

/*
 * makeSobelEdgeImage: the 3 x 3 Sobel gradient magnitude |Gx| + |Gy| of each inner pixel.
 *   in:  image, 8-bit grey (S / 4, over every byte of a row, padding included), 8-bit with
 *        palette or 24-bit (the largest of the three channels' S, / 6)
 *   out: edge, an empty record that becomes the 8-bit edge image (border rows and columns 0;
 *        values above 255 stored as 255)
 *   out: level, three tenths of the largest stored value, truncated
 *   Return: 1 (also when nothing is made: fewer than 3 rows, another depth, or no pixels);
 *           -111 out of memory
 * Notes:
 *   1. A palette index not below the palette count reads as black.
 */
int makeSobelEdgeImage(const CPict *image, CPict *edge, int *level);

/* ---- Seed fill (seed_fill.cpp) ---- */

/* A pending span: columns left .. right of row, pushed while filling row parent. */
struct FillSpan {
    int32_t left;
    int32_t right;
    int32_t row;
    int32_t parent;
};

/* The pending spans of one fill, first in first out; grows as needed. */
class SpanQueue {
public:
    SpanQueue() = default;
    SpanQueue(const SpanQueue &) = delete;
    SpanQueue &operator=(const SpanQueue &) = delete;
    ~SpanQueue();
    /* false when the queue could not grow (failed() then stays true) */
    bool push(const FillSpan &span);
    FillSpan pop();
    bool empty() const { return count_ == 0; }
    bool failed() const { return failed_; }

private:
    FillSpan *items_ = nullptr;
    int32_t capacity_ = 0, head_ = 0, count_ = 0;
    bool failed_ = false;
};

/*
 * floodFillImage: the region of the seed pixel's value (row neighbours, and spans overlapping
 * on adjacent rows) takes value. 8-bit images only; a seed outside the image, a seed already
 * holding value or another depth changes nothing.
 *   Return: 1; -111 no memory for the pending spans (the region then partly filled)
 */
int floodFillImage(CPict *image, int x, int y, short value);
/* The same region told in source, filled in target (same size and row length), where a pixel
 * already holding value ends a span. */
int floodFillIntoImage(const CPict *source, CPict *target, int x, int y, short value);
/* The fills on bare rows: xLast = width - 1, yLast = height - 1. */
int seedFillSpans(unsigned char *pixels, int x, int y, short value, int xLast, int yLast,
                  int bytesPerRow);
int seedFillSpansInto(const unsigned char *source, unsigned char *target, int x, int y, short value,
                      int xLast, int yLast, int bytesPerRow);
/* Pushes a span (parent parentRow) for every run of match within from .. to on row; a run
 * reaching past to ends at to. */
void fillSpanScan(SpanQueue &queue, const unsigned char *pixels, int from, int to, int row,
                  int parentRow, int match, int bytesPerRow);
/* The pixel offsets dy x bytesPerRow + dx of the eight neighbour directions, clockwise from
 * up-right: (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1). */
void fillNeighbourOffsets(int offsets[8], int bytesPerRow);

/* ---- Card corners (card_corners.cpp) ---- */

/*
 * calcCornersFromEdgeAngles: the corners of a card from its four edge lines, each given by a
 * point on it and a slope angle D in degrees: the top and bottom lines have slope tan D, the
 * left and right ones tan(90 - D) (y grows downward).
 *   out: X, Y, corners 0 top left (top and left lines), 1 top right, 2 bottom right, 3 bottom
 *        left, rounded (+ 0.5, truncated)
 *   Return: 1
 * Notes:
 *   1. Two lines of equal slope do not meet: corners 0 and 1 then take the top point, corner 2
 *      the right point and corner 3 the left point.
 */
int calcCornersFromEdgeAngles(int X[4], int Y[4], const int topPoint[2], const int bottomPoint[2],
                              const int leftPoint[2], const int rightPoint[2], double topSlope,
                              double bottomSlope, double leftSlope, double rightSlope);

/* ---- Black share (black_ratio.cpp) ---- */

/*
 * blackRatioOfBinImage: the share of set (black) bits of a 1-bit image, counted over the whole
 * bytes of each row (width / 8 bytes; a trailing part byte is not counted).
 *   out: ratio, black bits / (rows x (width / 8) x 8); 0 with no rows, no pixels or a width
 *        under 8
 *   Return: 1
 */
int blackRatioOfBinImage(const CPict *image, double *ratio);
/* ---- Perspective transform (perspective_helpers.cpp) ---- */

/*
 * solvePerspectiveCoefficients: the eight coefficients of the plane projective transform that
 * maps each output corner (u[k], v[k]) onto its source corner (X[k], Y[k]), corners in the
 * order top left, top right, bottom right, bottom left.
 *   out: c, see applyPerspectiveTransform
 *   Return: 1
 */
int solvePerspectiveCoefficients(const int u[4], const int v[4], const int X[4], const int Y[4],
                                 double c[8]);

/* The source point of output point (u, v): X = (c0 u + c1 v + c2) / (c6 u + c7 v + 1),
 * Y = (c3 u + c4 v + c5) / (c6 u + c7 v + 1). */
void applyPerspectiveTransform(const double c[8], double *X, double *Y, double u, double v);

/*
 * interpolateGray8Bilinear: the grey level at (X, Y) of an 8-bit image from the 2 x 2 pixels
 * whose top-left one p points at (pixel ((int)X, (int)Y)), truncated toward zero.
 * Notes:
 *   1. Reads the pixel right of p and the two below it: X < width - 1 and Y < height - 1.
 */
int interpolateGray8Bilinear(const CPict *image, const unsigned char *p, double X, double Y);

/* ---- Random source (random_gfsr.cpp) ---- */

/* A 521-word generalised feedback shift register (taps 521 and 32) with a fixed seed, for
 * samples that must be the same on every run over the same data. The state record belongs to
 * the caller; nothing here is process-wide. */
enum { RANDOM_STATE_WORDS = 521 };

struct RandomState {
    uint32_t word[RANDOM_STATE_WORDS];
    int32_t next; /* the word the next draw takes; RANDOM_STATE_WORDS: refill first */
};

/*
 * seedRandomState
 *   out: state, seeded from seed (the layout's samples use 121101, the line search 11)
 * Notes:
 *   1. The linear congruential generator s = s x 1485240501 + 1 (mod 2^32) runs from seed;
 *      each of words 0 .. 16 takes the top bits of 32 successive states (the word shifted
 *      right by one, the new state's top bit put into bit 31). Then word 16 = (word 16 << 23)
 *      ^ (word 0 >> 9) ^ word 15 and word k = (word k-17 << 23) ^ (word k-16 >> 9) ^ word k-1
 *      for k = 17 .. 520.
 *   2. The state is then refilled three times; the first draw refills once more.
 */
void seedRandomState(RandomState *state, uint32_t seed = 121101u);

/* All 521 words regenerated: word i ^= word i+489 for i < 32, then word i ^= word i-32. */
void refillRandomState(RandomState *state);

/* The next word: words 0, 1, ... 520 in turn, the state refilled before word 0. */
uint32_t drawRandom(RandomState *state);

}  // namespace engine_common
#endif

#endif
