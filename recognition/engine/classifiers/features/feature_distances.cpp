/*
 * feature_distances.cpp: the distances of the matching and the projection into the dictionary
 * space.
 *
 *   Distances    coarseDistance, fineDistance, dotBytes
 *   Projection   makePowerTables, projectFeature, projectRows
 *
 * Both distances add squared differences in groups of 8 and stop after a group once the sum
 * exceeds the bound (the worst distance still kept), so a result above the bound is only
 * known to be above it; the last count mod 8 terms are added unchecked.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "char_features.h"

namespace eng {

namespace {

using Bytes8 = uint8_t __attribute__((vector_size(8)));
using Words8 = uint16_t __attribute__((vector_size(16)));
using Longs8 = uint32_t __attribute__((vector_size(32)));

}  // namespace

int32_t coarseDistance(const uint8_t *a, const uint8_t *b, int32_t count, int32_t bound) {
    int32_t sum = 0;
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        // A group's eight squares at once: a difference taken modulo 2^16 squares to the true
        // square (below 2^16), and integer sums do not depend on their order.
        Bytes8 x, y;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        const Words8 d = __builtin_convertvector(x, Words8) - __builtin_convertvector(y, Words8);
        const Longs8 q = __builtin_convertvector(d * d, Longs8);
        sum += static_cast<int32_t>(q[0] + q[1] + q[2] + q[3] + q[4] + q[5] + q[6] + q[7]);
        if (sum > bound) return sum;
    }
    for (; i < count; ++i) {
        const int32_t d = a[i] - b[i];
        sum += d * d;
    }
    return sum;
}

float fineDistance(const float *a, const float *b, int32_t count, float bound) {
    float sum = 0;
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        for (int32_t k = 0; k < 8; ++k) {
            const float d = a[i + k] - b[i + k];
            sum += d * d;
        }
        if (sum > bound) return sum;
    }
    for (; i < count; ++i) {
        const float d = a[i] - b[i];
        sum += d * d;
    }
    return sum;
}

int32_t dotBytes(int32_t count, const uint8_t *a, const uint8_t *b) {
    int32_t sum = 0;
    int32_t i = 0;
    for (; i < count % 5; ++i) sum += a[i] * b[i];
    for (; i + 5 <= count; i += 5) {
        sum += a[i] * b[i] + a[i + 1] * b[i + 1] + a[i + 2] * b[i + 2] + a[i + 3] * b[i + 3] +
               a[i + 4] * b[i + 4];
    }
    return sum;
}

void makePowerTables(float h0, float h1, float *t0, float *t1) {
    const double e0 = static_cast<double>(0.9f);
    const double e1 = static_cast<double>(0.7f);
    for (int32_t b = 0; b < 256; ++b) {
        t0[b] = static_cast<float>(std::pow(static_cast<double>(b), e0)) / h0;
        t1[b] = static_cast<float>(std::pow(static_cast<double>(b), e1)) / h1;
    }
}

void projectFeature(const uint8_t *dirFeature, const float *t0, const float *t1, float *const *rows,
                    int32_t dims, int32_t start, int32_t perRow, float *input, float *out) {
    for (int32_t i = 0; i < 392; ++i) input[i] = t0[dirFeature[i]];
    for (int32_t i = 0; i < 64; ++i) input[392 + i] = t1[dirFeature[392 + i]];
    const int32_t length =
        start < kPowerBufferSize ? std::min(perRow, kPowerBufferSize - start) : 0;
    projectRows(rows, dims, input + start, length, out);
}

void projectRows(const float *const *rows, int32_t count, const float *input, int32_t length,
                 float *out) {
    // Eight rows at a time: each sum still adds its products in order, so the results are the
    // plain loop's, while the eight independent sums keep the adders busy.
    int32_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const float *r0 = rows[k], *r1 = rows[k + 1], *r2 = rows[k + 2], *r3 = rows[k + 3];
        const float *r4 = rows[k + 4], *r5 = rows[k + 5], *r6 = rows[k + 6], *r7 = rows[k + 7];
        float s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0, s6 = 0, s7 = 0;
        for (int32_t j = 0; j < length; ++j) {
            const float v = input[j];
            s0 += r0[j] * v;
            s1 += r1[j] * v;
            s2 += r2[j] * v;
            s3 += r3[j] * v;
            s4 += r4[j] * v;
            s5 += r5[j] * v;
            s6 += r6[j] * v;
            s7 += r7[j] * v;
        }
        out[k] = s0;
        out[k + 1] = s1;
        out[k + 2] = s2;
        out[k + 3] = s3;
        out[k + 4] = s4;
        out[k + 5] = s5;
        out[k + 6] = s6;
        out[k + 7] = s7;
    }
    for (; k < count; ++k) {
        const float *row = rows[k];
        float sum = 0;
        for (int32_t j = 0; j < length; ++j) sum += row[j] * input[j];
        out[k] = sum;
    }
}

}  // namespace eng
