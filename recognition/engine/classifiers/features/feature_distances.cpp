/*
 * feature_distances.cpp: the distances of the matching and the projection into the dictionary
 * space.
 *
 *   Distances    coarseDistance, fineDistance, fineDistances, fivesDistance, fivesDistances,
 *                dotBytes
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

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#endif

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
using Ints8 = int32_t __attribute__((vector_size(32)));
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Words16 = uint16_t __attribute__((vector_size(32)));
using Longs16 = uint32_t __attribute__((vector_size(64)));

/* Adds the eight squares of a group of the coarse distance to the lanes of sum. The helpers
 * pass their vectors by pointer: a vector returned by value would change the calling
 * convention between the copies. */
inline void addGroupSquares(const uint8_t *a, const uint8_t *b, Longs8 *sum) {
    // A difference taken modulo 2^16 squares to the true square (below 2^16).
    Bytes8 x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    const Words8 d = __builtin_convertvector(x, Words8) - __builtin_convertvector(y, Words8);
    *sum += __builtin_convertvector(d * d, Longs8);
}

/* The same for two groups, into sixteen lanes. */
inline void addTwoGroupSquares(const uint8_t *a, const uint8_t *b, Longs16 *sum) {
    Bytes16 x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    const Words16 d = __builtin_convertvector(x, Words16) - __builtin_convertvector(y, Words16);
    *sum += __builtin_convertvector(d * d, Longs16);
}

inline int32_t laneSum(const Longs8 &q) {
    return static_cast<int32_t>(q[0] + q[1] + q[2] + q[3] + q[4] + q[5] + q[6] + q[7]);
}

inline int32_t groupSum(const uint8_t *a, const uint8_t *b) {
    Longs8 q = {};
    addGroupSquares(a, b, &q);
    return laneSum(q);
}

FEATURE_VECTOR_CLONES int32_t coarseDistanceInVectors(const uint8_t *a, const uint8_t *b,
                                                      int32_t count, int32_t bound) {
    // Eight groups at a time, summed in lanes and checked once: the sum only grows, so when it
    // is still within the bound after the eighth group it was after each of them, and when it
    // is not, the groups are walked again to the first one after which it exceeded the bound,
    // where the plain loop stops. Integer sums do not depend on their order.
    int32_t sum = 0;
    int32_t i = 0;
    for (; i + 64 <= count; i += 64) {
        Longs16 q2 = {};
        for (int32_t g = 0; g < 64; g += 16) addTwoGroupSquares(a + i + g, b + i + g, &q2);
        const Longs8 q = __builtin_shufflevector(q2, q2, 0, 1, 2, 3, 4, 5, 6, 7) +
                         __builtin_shufflevector(q2, q2, 8, 9, 10, 11, 12, 13, 14, 15);
        if (sum + laneSum(q) <= bound) {
            sum += laneSum(q);
            continue;
        }
        for (int32_t g = 0;; g += 8) {
            sum += groupSum(a + i + g, b + i + g);
            if (sum > bound) return sum;
        }
    }
    for (; i + 8 <= count; i += 8) {
        sum += groupSum(a + i, b + i);
        if (sum > bound) return sum;
    }
    for (; i < count; ++i) {
        const int32_t d = a[i] - b[i];
        sum += d * d;
    }
    return sum;
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define COARSE_DISTANCE_MADD 1
/* The coarse distance on processors with AVX2: each 16 differences widened to 16 bits and
 * squared and added in pairs into eight 32-bit lanes by one multiply-add (a square is at most
 * 255^2, a pair below 2^31), half the work of widening every square to 32 bits. The bound is
 * checked as in coarseDistanceInVectors; integer sums do not depend on their order. */
__attribute__((target("avx2"))) int32_t coarseDistanceMadd(const uint8_t *a, const uint8_t *b,
                                                           int32_t count, int32_t bound) {
    int32_t sum = 0;
    int32_t i = 0;
    for (; i + 64 <= count; i += 64) {
        __m256i q = _mm256_setzero_si256();
        for (int32_t g = 0; g < 64; g += 16) {
            const __m256i x =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i + g)));
            const __m256i y =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i + g)));
            const __m256i d = _mm256_sub_epi16(x, y);
            q = _mm256_add_epi32(q, _mm256_madd_epi16(d, d));
        }
        __m128i h = _mm_add_epi32(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
        h = _mm_add_epi32(h, _mm_shuffle_epi32(h, 0x4E));
        h = _mm_add_epi32(h, _mm_shuffle_epi32(h, 0xB1));
        const int32_t block = _mm_cvtsi128_si32(h);
        if (sum + block <= bound) {
            sum += block;
            continue;
        }
        for (int32_t g = 0;; g += 8) {
            sum += groupSum(a + i + g, b + i + g);
            if (sum > bound) return sum;
        }
    }
    for (; i + 8 <= count; i += 8) {
        sum += groupSum(a + i, b + i);
        if (sum > bound) return sum;
    }
    for (; i < count; ++i) {
        const int32_t d = a[i] - b[i];
        sum += d * d;
    }
    return sum;
}
#endif

/* Value i of the eight vectors, side by side. A vector need not lie on a 4-byte boundary (the
 * fine templates are used in their file's mapping), so each value is copied out. */
inline float valueAt(const float *v, int32_t i) {
    float x;
    std::memcpy(&x, v + i, sizeof x);
    return x;
}

inline void gather(const float *const *b, int32_t i, Floats8 *out) {
    *out = Floats8{valueAt(b[0], i), valueAt(b[1], i), valueAt(b[2], i), valueAt(b[3], i),
                   valueAt(b[4], i), valueAt(b[5], i), valueAt(b[6], i), valueAt(b[7], i)};
}

/* Adds (x - lane l of y)^2 to lane l of sum where open, 0 elsewhere. */
inline void addSquareOf(float x, const Floats8 &y, const Ints8 &open, Floats8 *sum) {
    const Floats8 d = x - y;
    *sum += open != 0 ? d * d : Floats8{};
}

/* The same with y value i of the eight vectors. */
inline void addSquare(float x, const float *const *b, int32_t i, const Ints8 &open, Floats8 *sum) {
    Floats8 y;
    gather(b, i, &y);
    addSquareOf(x, y, open, sum);
}

/* Values i .. i + 7 of the eight vectors, turned so that column k holds value i + k of each:
 * eight loads and shuffles in place of 64 single loads. */
inline void gatherBlock(const float *const *b, int32_t i, Floats8 (&column)[8]) {
    Floats8 r[8];
#pragma GCC unroll 8
    for (int32_t l = 0; l < 8; ++l) std::memcpy(&r[l], b[l] + i, sizeof r[l]);
    Floats8 t[8], u[8];
#pragma GCC unroll 4
    for (int32_t p = 0; p < 8; p += 2) {
        t[p] = __builtin_shufflevector(r[p], r[p + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        t[p + 1] = __builtin_shufflevector(r[p], r[p + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
#pragma GCC unroll 2
    for (int32_t q = 0; q < 8; q += 4) {
#pragma GCC unroll 2
        for (int32_t h = 0; h < 2; ++h) {
            u[q + 2 * h] =
                __builtin_shufflevector(t[q + h], t[q + h + 2], 0, 1, 8, 9, 4, 5, 12, 13);
            u[q + 2 * h + 1] =
                __builtin_shufflevector(t[q + h], t[q + h + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        }
    }
#pragma GCC unroll 4
    for (int32_t k = 0; k < 4; ++k) {
        column[k] = __builtin_shufflevector(u[k], u[k + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        column[k + 4] = __builtin_shufflevector(u[k], u[k + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

/* Whether a lane is open: the mask's four 64-bit quarters or-ed (one vector test in the
 * vector copies, where lane by lane took seven extracts a group). */
inline bool anyLane(const Ints8 &open) {
    uint64_t q[4];
    std::memcpy(q, &open, sizeof q);
    return (q[0] | q[1] | q[2] | q[3]) != 0;
}

// The lane forms of the float distances: lane l adds the squares of vector l in the order
// of the plain loop and is checked against the bound where the plain loop checks; once over
// it, the lane adds no more (adding 0 keeps a sum of squares as it is), so each lane ends on
// the plain loop's value bit for bit. The loop ends when every lane is over the bound.
/* How many values ahead of the sums the fine distance fetches each lane's template. */
constexpr int32_t kFineAhead = 96;

FEATURE_VECTOR_CLONES void fineDistancesInVectors(const float *a, const float *const *b,
                                                  int32_t count, float bound, float *out) {
    Floats8 sum = {};
    Ints8 open = ~Ints8{};
    int32_t i = 0;
    // The lanes' own pointers, held apart from out so that they stay in registers.
    const float *lane[8];
    for (int32_t l = 0; l < 8; ++l) lane[l] = b[l];
    for (; i + 8 <= count && anyLane(open); i += 8) {
        // A card's fine templates do not stay in the caches: each lane's values a few lines
        // ahead are fetched while these are summed (a hint only; nothing is read from it).
        if ((i & 15) == 0) {
#pragma GCC unroll 8
            for (int32_t l = 0; l < 8; ++l) __builtin_prefetch(lane[l] + i + kFineAhead);
        }
        Floats8 column[8];
        gatherBlock(lane, i, column);
#pragma GCC unroll 8
        for (int32_t k = 0; k < 8; ++k) addSquareOf(a[i + k], column[k], open, &sum);
        open &= ~(sum > bound);
    }
    for (; i < count && anyLane(open); ++i) addSquare(a[i], b, i, open, &sum);
    std::memcpy(out, &sum, sizeof sum);
}

FEATURE_VECTOR_CLONES void fivesDistancesInVectors(const float *p, const float *const *q, int32_t n,
                                                   float bound, float *out) {
    Floats8 sum = {};
    Ints8 open = ~Ints8{};
    const int32_t lead = n % 5;
    int32_t i = 0;
    for (; i < lead && anyLane(open); ++i) {
        addSquare(p[i], q, i, open, &sum);
        open &= ~(sum >= bound);
    }
    // Forty values (eight groups of five) at a time, each block of eight turned into columns
    // as the fine distance does; the lanes are still checked after every group of five.
    for (i = lead; i + 40 <= n && anyLane(open); i += 40) {
#pragma GCC unroll 5
        for (int32_t h = 0; h < 40; h += 8) {
            Floats8 column[8];
            gatherBlock(q, i + h, column);
#pragma GCC unroll 8
            for (int32_t k = 0; k < 8; ++k) {
                addSquareOf(p[i + h + k], column[k], open, &sum);
                if ((h + k) % 5 == 4) open &= ~(sum >= bound);
            }
        }
    }
    for (; i < n && anyLane(open); i += 5) {
        for (int32_t k = i; k < i + 5; ++k) addSquare(p[k], q, k, open, &sum);
        open &= ~(sum >= bound);
    }
    std::memcpy(out, &sum, sizeof sum);
}

/* Fills the unused lanes with the first vector, so that every lane reads valid values. */
template <typename F>
void inLanes(const float *const *b, int32_t lanes, float *out, F &&run) {
    const float *full[8];
    float sums[8];
    for (int32_t l = 0; l < 8; ++l) full[l] = b[l < lanes ? l : 0];
    run(full, sums);
    std::memcpy(out, sums, sizeof(float) * lanes);
}

}  // namespace

int32_t coarseDistance(const uint8_t *a, const uint8_t *b, int32_t count, int32_t bound) {
#ifdef COARSE_DISTANCE_MADD
    static const bool madd = __builtin_cpu_supports("avx2");
    if (madd) return coarseDistanceMadd(a, b, count, bound);
#endif
    return coarseDistanceInVectors(a, b, count, bound);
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

void fineDistances(const float *a, const float *const *b, int32_t lanes, int32_t count, float bound,
                   float *out) {
    inLanes(b, lanes, out, [&](const float *const *full, float *sums) {
        fineDistancesInVectors(a, full, count, bound, sums);
    });
}

float fivesDistance(const float *p, const float *q, int32_t n, float bound) {
    if (!(bound > 0)) return 0;
    float sum = 0;
    const int32_t lead = n % 5;
    int32_t i = 0;
    for (; i < lead; ++i) {
        const float d = p[i] - q[i];
        sum += d * d;
        if (sum >= bound) return sum;
    }
    for (; i < n; i += 5) {
        for (int32_t k = i; k < i + 5; ++k) {
            const float d = p[k] - q[k];
            sum += d * d;
        }
        if (sum >= bound) return sum;
    }
    return sum;
}

void fivesDistances(const float *p, const float *const *q, int32_t lanes, int32_t n, float bound,
                    float *out) {
    if (!(bound > 0)) {
        std::fill(out, out + lanes, 0.0f);
        return;
    }
    inLanes(q, lanes, out, [&](const float *const *full, float *sums) {
        fivesDistancesInVectors(p, full, n, bound, sums);
    });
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
