/*
 * feature_distances.cpp: the distances of the matching and the projection into the dictionary
 * space.
 *
 *   Distances    coarseDistance, fineDistance, dotBytes
 *   Projection   makePowerTables, projectFeature, interleavedRowsSize, interleaveRows,
 *                projectRows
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
using Floats4 = float __attribute__((vector_size(16)));

Floats4 loadFloats4(const float *p) {
    Floats4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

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
                    const float *interleaved, int32_t dims, int32_t start, int32_t perRow,
                    float *input, float *out) {
    for (int32_t i = 0; i < 392; ++i) input[i] = t0[dirFeature[i]];
    for (int32_t i = 0; i < 64; ++i) input[392 + i] = t1[dirFeature[392 + i]];
    const int32_t length =
        start < kPowerBufferSize ? std::min(perRow, kPowerBufferSize - start) : 0;
    projectRows(rows, interleaved, perRow, dims, input + start, length, out);
}

int64_t interleavedRowsSize(int32_t count, int32_t length) {
    return static_cast<int64_t>(count / 8) * 8 * length;
}

void interleaveRows(const float *const *rows, int32_t count, int32_t length, float *out) {
    for (int32_t k = 0; k + 8 <= count; k += 8) {
        for (int32_t j = 0; j < length; ++j) {
            for (int32_t l = 0; l < 8; ++l) *out++ = rows[k + l][j];
        }
    }
}

void projectRows(const float *const *rows, const float *interleaved, int32_t stride, int32_t count,
                 const float *input, int32_t length, float *out) {
    // Sixteen rows at a time from the interleaved copy, in four vectors of four sums: lane l
    // of a vector adds its row's products in the order of j, as the plain loop does, so the
    // results are bit for bit the same, while one vector multiply and add serve four rows and
    // the four independent sums keep the adders busy.
    int32_t k = 0;
    for (; k + 16 <= count; k += 16) {
        const float *first = interleaved + static_cast<int64_t>(k) * stride;
        const float *second = first + static_cast<int64_t>(8) * stride;
        Floats4 s0 = {}, s1 = {}, s2 = {}, s3 = {};
        for (int32_t j = 0; j < length; ++j) {
            const Floats4 v = {input[j], input[j], input[j], input[j]};
            s0 += loadFloats4(first + 8 * j) * v;
            s1 += loadFloats4(first + 8 * j + 4) * v;
            s2 += loadFloats4(second + 8 * j) * v;
            s3 += loadFloats4(second + 8 * j + 4) * v;
        }
        std::memcpy(out + k, &s0, sizeof s0);
        std::memcpy(out + k + 4, &s1, sizeof s1);
        std::memcpy(out + k + 8, &s2, sizeof s2);
        std::memcpy(out + k + 12, &s3, sizeof s3);
    }
    for (; k + 8 <= count; k += 8) {
        const float *group = interleaved + static_cast<int64_t>(k) * stride;
        Floats4 s0 = {}, s1 = {};
        for (int32_t j = 0; j < length; ++j) {
            const Floats4 v = {input[j], input[j], input[j], input[j]};
            s0 += loadFloats4(group + 8 * j) * v;
            s1 += loadFloats4(group + 8 * j + 4) * v;
        }
        std::memcpy(out + k, &s0, sizeof s0);
        std::memcpy(out + k + 4, &s1, sizeof s1);
    }
    for (; k < count; ++k) {
        const float *row = rows[k];
        float sum = 0;
        for (int32_t j = 0; j < length; ++j) sum += row[j] * input[j];
        out[k] = sum;
    }
}

}  // namespace eng
