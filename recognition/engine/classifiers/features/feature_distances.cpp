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

// The projection is compiled three times on x86-64 with GCC, for the base instruction set, AVX2
// and x86-64-v4, the loader picking the best copy the processor runs; every copy multiplies and
// adds separately in the same order (no contraction), so all give the same sums.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define FEATURE_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define FEATURE_VECTOR_CLONES
#endif

namespace eng {

namespace {

using Bytes8 = uint8_t __attribute__((vector_size(8)));
using Words8 = uint16_t __attribute__((vector_size(16)));
using Longs8 = uint32_t __attribute__((vector_size(32)));
using Floats8 = float __attribute__((vector_size(32)));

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

namespace {

// The loops of projectRows. The copies are chosen by a resolver local to the library that holds
// them: a cloned function with external linkage would be an IFUNC symbol that a program linking
// the feature code statically could define in place of the engine's, which the loader refuses.
FEATURE_VECTOR_CLONES void projectRowsInVectors(const float *const *rows, const float *interleaved,
                                                int32_t stride, int32_t count, const float *input,
                                                int32_t length, float *out) {
    // Thirty-two rows at a time from the interleaved copy, in four vectors of eight sums: lane
    // l of a vector adds its row's products in the order of j, as the plain loop does, so the
    // results are bit for bit the same, while one vector multiply and add serve eight rows and
    // the four independent sums keep the adders busy. The base copy does each vector as two
    // halves, the AVX2 and AVX-512 copies at once.
    int32_t k = 0;
    for (; k + 32 <= count; k += 32) {
        const float *g0 = interleaved + static_cast<int64_t>(k) * stride;
        const float *g1 = g0 + static_cast<int64_t>(8) * stride;
        const float *g2 = g1 + static_cast<int64_t>(8) * stride;
        const float *g3 = g2 + static_cast<int64_t>(8) * stride;
        Floats8 s0 = {}, s1 = {}, s2 = {}, s3 = {};
        for (int32_t j = 0; j < length; ++j) {
            const float x = input[j];
            const Floats8 v = {x, x, x, x, x, x, x, x};
            Floats8 r0, r1, r2, r3;
            std::memcpy(&r0, g0 + 8 * j, sizeof r0);
            std::memcpy(&r1, g1 + 8 * j, sizeof r1);
            std::memcpy(&r2, g2 + 8 * j, sizeof r2);
            std::memcpy(&r3, g3 + 8 * j, sizeof r3);
            s0 += r0 * v;
            s1 += r1 * v;
            s2 += r2 * v;
            s3 += r3 * v;
        }
        std::memcpy(out + k, &s0, sizeof s0);
        std::memcpy(out + k + 8, &s1, sizeof s1);
        std::memcpy(out + k + 16, &s2, sizeof s2);
        std::memcpy(out + k + 24, &s3, sizeof s3);
    }
    for (; k + 8 <= count; k += 8) {
        const float *group = interleaved + static_cast<int64_t>(k) * stride;
        Floats8 s0 = {};
        for (int32_t j = 0; j < length; ++j) {
            const float x = input[j];
            Floats8 r0;
            std::memcpy(&r0, group + 8 * j, sizeof r0);
            s0 += r0 * Floats8{x, x, x, x, x, x, x, x};
        }
        std::memcpy(out + k, &s0, sizeof s0);
    }
    for (; k < count; ++k) {
        const float *row = rows[k];
        float sum = 0;
        for (int32_t j = 0; j < length; ++j) sum += row[j] * input[j];
        out[k] = sum;
    }
}

}  // namespace

void projectRows(const float *const *rows, const float *interleaved, int32_t stride, int32_t count,
                 const float *input, int32_t length, float *out) {
    projectRowsInVectors(rows, interleaved, stride, count, input, length, out);
}

}  // namespace eng
