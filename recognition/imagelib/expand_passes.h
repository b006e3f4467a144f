/*
 * expand_passes.h: the row passes of the interpolating enlargements (expand_passes.cpp).
 *
 *   Column plan   vi::scale::ColumnPlan
 *   Taps          gatherTaps
 *   Mode 1        cosineAcross, cosineDown
 *   Mode 2        lagrangeAcross, lagrangeDown
 *   Mode 3        fixedDown, fixedAcross
 *
 * A result row holds count = width x channels elements (1 or 3 channels interleaved). Element e
 * of a result row reads the samples of its window along the row at offset[e], offset[e] +
 * channels and offset[e] + 2 x channels of a row of samples: its taps. gatherTaps copies the
 * taps of one sample row into planes, one byte per element and tap, so that every pass after it
 * runs element by element over contiguous arrays. "Across" passes combine the taps of one row
 * with each element's weights, "down" passes combine three (mode 1: two) rows with the weights
 * of the result row. Each gives exactly what the kernel of its mode gives for the same samples.
 */
#ifndef VKTIMGIO_EXPAND_PASSES_H
#define VKTIMGIO_EXPAND_PASSES_H

#include <cstdint>

#include "scale_internal.h"

namespace vi::scale {

// Per result element: where its taps lie in a row of samples and the weights of its column's
// fraction, laid out for the passes; and the result columns whose fraction is 0.
struct ColumnPlan {
    int32_t count = 0;  // elements of a result row: width x channels
    int channels = 1;
    CBuffer<int32_t> offset;    // first tap of each element
    CBuffer<int32_t> integral;  // result columns of fraction 0, ascending
    int32_t integralCount = 0;
    CBuffer<uint16_t> nearWeight;  // mode 1: multipliers of the near and far tap
    CBuffer<uint16_t> farWeight;
    CBuffer<double> weight[3];        // mode 2: the Lagrange weights
    CBuffer<int32_t> fixedWeight[3];  // mode 3: the fixed-point weights
    // One channel, enlarging by enough that the taps of 16 elements lie within 16 bytes: per
    // block of 16 elements, the positions of their first taps after the block's first; the
    // blocks are gathered by byte shuffles. shuffleBlocks is 0 where that does not hold.
    CBuffer<uint8_t> shuffle;
    int32_t shuffleBlocks = 0;

    // Builds the plan of the result columns for channels per pixel and the mode: 1 or -111.
    int16_t build(const ScaleStep *cols, int32_t columns, int channels, int mode);
};

// Bytes a row of samples needs past its last sample for gatherTaps, which reads eight bytes at
// each element's first tap, or sixteen at the first of a block.
constexpr int32_t kTapSlack = 16;

// planes[t][e] = samples[offset[e] + t x channels] for t < taps (2 or 3); words holds count
// entries of scratch.
void gatherTaps(const uint8_t *samples, const ColumnPlan &plan, int taps, uint8_t *const planes[3],
                uint64_t *words);

// Mode 1 along a row: sums[e] = T[far tap][fx] + T[near tap][255 - fx].
void cosineAcross(const uint8_t *nearTap, const uint8_t *farTap, const ColumnPlan &plan,
                  uint8_t *sums);
// Mode 1 down: out[k] = T[bottom[k]][fy] + T[top[k]][255 - fy].
void cosineDown(const uint8_t *top, const uint8_t *bottom, int32_t count, int fy, uint8_t *out);

// Mode 2 along a row: the row value of each element, in doubles.
void lagrangeAcross(const uint8_t *t0, const uint8_t *t1, const uint8_t *t2, const ColumnPlan &plan,
                    double *values);
// Mode 2 down: the result bytes, clamped to 0..255 and truncated.
void lagrangeDown(const double *a, const double *b, const double *c, int32_t count, int fy,
                  uint8_t *out);

// Mode 3 down one tap plane of three sample rows: the column value of each element there.
void fixedDown(const uint8_t *s0, const uint8_t *s1, const uint8_t *s2, int32_t count, int fy,
               int16_t *columns);
// Mode 3 along the column values of the three taps: the result bytes, clamped to 0..255.
void fixedAcross(const int16_t *c0, const int16_t *c1, const int16_t *c2, const ColumnPlan &plan,
                 uint8_t *out);

}  // namespace vi::scale

#endif
