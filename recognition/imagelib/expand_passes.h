/*
 * expand_passes.h: the row passes of the interpolating enlargements (expand_passes.cpp).
 *
 *   Column plan   vi::scale::ColumnPlan
 *   Mode 1        cosineAcross, cosineDown
 *   Mode 2        lagrangeAcross, lagrangeDown
 *   Mode 3        fixedDown, fixedAcross
 *
 * Rows hold channels interleaved samples per pixel (1 or 3). "Across" passes run along the
 * result columns of one row, "down" passes combine three (mode 1: two) rows element by
 * element. Each gives exactly what the kernel of its mode gives for the same samples.
 */
#ifndef VKTIMGIO_EXPAND_PASSES_H
#define VKTIMGIO_EXPAND_PASSES_H

#include <cstdint>

#include "scale_internal.h"

namespace vi::scale {

// Per result column: the offset of its first sample in a row, its fraction and the weights
// of that fraction, laid out for the passes.
struct ColumnPlan {
    int32_t count = 0;
    CBuffer<int32_t> offset;
    CBuffer<int32_t> fraction;
    CBuffer<double> weight[3];        // mode 2: the Lagrange weights
    CBuffer<int32_t> fixedWeight[3];  // mode 3: the fixed-point weights

    // Builds the plan of count columns for channels per pixel and the mode: 1 or -111.
    int16_t build(const ScaleStep *cols, int32_t columns, int channels, int mode);
};

// Mode 1 along a row: sums[j] = T[s(c + 1)][fx] + T[s(c)][255 - fx] per channel.
void cosineAcross(int channels, const uint8_t *samples, const ColumnPlan &plan, uint8_t *sums);
// Mode 1 down: out[k] = T[bottom[k]][fy] + T[top[k]][255 - fy].
void cosineDown(const uint8_t *top, const uint8_t *bottom, int32_t count, int fy, uint8_t *out);

// Mode 2 along a row: the row value of each result column, in doubles.
void lagrangeAcross(int channels, const uint8_t *samples, const ColumnPlan &plan, double *values);
// Mode 2 down: the result bytes, clamped to 0..255 and truncated.
void lagrangeDown(const double *a, const double *b, const double *c, int32_t count, int fy,
                  uint8_t *out);

// Mode 3 down the columns of three sample rows: one column value per sample.
void fixedDown(const uint8_t *s0, const uint8_t *s1, const uint8_t *s2, int32_t count, int fy,
               int32_t *columns);
// Mode 3 along the column values: the result bytes, clamped to 0..255.
void fixedAcross(int channels, const int32_t *columns, const ColumnPlan &plan, uint8_t *out);

}  // namespace vi::scale

#endif
