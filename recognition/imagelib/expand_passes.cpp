/*
 * expand_passes.cpp: the row passes of the interpolating enlargements.
 *
 *   Column plan   vi::scale::ColumnPlan::build
 *   Taps          vi::scale::gatherTaps
 *   Mode 1        vi::scale::cosineAcross, cosineDown
 *   Mode 2        vi::scale::lagrangeAcross, lagrangeDown
 *   Mode 3        vi::scale::fixedDown, fixedAcross
 *
 * Only gatherTaps reads samples at scattered places; every other pass is element-wise
 * arithmetic over contiguous arrays without branches, so the compiler runs it on many elements
 * at once (on processors with AVX2 a second build of each pass is chosen at load time). The
 * arithmetic gives exactly the values of the kernels:
 *   - Mode 1 multiplies by a 16-bit weight and keeps the high half where the kernel looks up its
 *     product table: the multiplier of each fraction reproduces all 256 entries of the table's
 *     column (KernelTables::cosineWeight, proven entry by entry in the tests).
 *   - Mode 2 computes in doubles as the kernel does, without fused or reordered operations
 *     (-ffp-contract=off). Where the kernel keeps a sample because its window's samples are
 *     equal, the pass selects it by a mask over the bits of the two doubles: a comparison of
 *     doubles in a loop keeps the compiler from vectorising it. The values compared are never
 *     negative zero or NaN, so equal bits and equal values are the same test.
 *   - Mode 3 holds the column values in 16 bits: they lie between -32 and 286 (proven for every
 *     fraction in the tests).
 */
#include "expand_passes.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "vector_clones.h"

namespace vi::scale {

namespace {

// (a x b) / 65536 truncated: one vector instruction on 16-bit elements.
inline uint16_t mulHigh(uint16_t a, uint16_t b) {
    return static_cast<uint16_t>((static_cast<uint32_t>(a) * b) >> 16);
}

// keep ? kept : other, chosen by bits.
inline double selectBits(bool keep, double kept, double other) {
    const int64_t mask = -static_cast<int64_t>(keep);
    return std::bit_cast<double>((std::bit_cast<int64_t>(kept) & mask) |
                                 (std::bit_cast<int64_t>(other) & ~mask));
}

inline uint8_t clampToByte(int32_t v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// The quadratic step of mode 3 in 16.16 fixed point, shifted back arithmetically: the first
// sample when all three are equal.
inline int32_t fixedStep(int32_t a, int32_t b, int32_t c, int32_t w0, int32_t w1, int32_t w2) {
    const int32_t sum = (a * w0 + b * w1 + c * w2) >> 16;
    return ((a == b) & (b == c)) ? a : sum;
}

}  // namespace

int16_t ColumnPlan::build(const ScaleStep *cols, int32_t columns, int channelCount, int mode) {
    channels = channelCount;
    count = columns * channels;
    const auto n = static_cast<size_t>(count);
    if (!offset.allocate(n) || !integral.allocate(static_cast<size_t>(columns))) {
        return VI_ERR_MEMORY;
    }
    if (mode == 1 && (!nearWeight.allocate(n) || !farWeight.allocate(n))) return VI_ERR_MEMORY;
    for (int k = 0; k < 3; ++k) {
        if ((mode == 2 && !weight[k].allocate(n)) || (mode == 3 && !fixedWeight[k].allocate(n))) {
            return VI_ERR_MEMORY;
        }
    }
    const KernelTables &t = kernelTables();
    integralCount = 0;
    for (int32_t j = 0; j < columns; ++j) {
        const int32_t f = cols[j].fraction;
        if (f == 0) integral[integralCount++] = j;
        for (int ch = 0; ch < channels; ++ch) {
            const int32_t e = j * channels + ch;
            offset[e] = cols[j].index * channels + ch;
            if (mode == 1) {
                nearWeight[e] = t.cosineWeight[255 - f];
                farWeight[e] = t.cosineWeight[f];
            }
            for (int k = 0; k < 3; ++k) {
                if (mode == 2) weight[k][e] = t.lagrange[f][k];
                if (mode == 3) fixedWeight[k][e] = t.lagrangeFixed[f][k];
            }
        }
    }
    // Blocks of 16 whose taps lie within 16 bytes of the block's first (0 blocks otherwise).
    shuffleBlocks = 0;
    const int32_t blocks = channels == 1 ? count / 16 : 0;
    bool fits = blocks > 0 && shuffle.allocate(static_cast<size_t>(blocks) * 16);
    for (int32_t b = 0; b < blocks && fits; ++b) {
        for (int32_t k = 0; k < 16 && fits; ++k) {
            const int32_t step = offset[16 * b + k] - offset[16 * b];
            fits = step >= 0 && step <= 13;
            shuffle[16 * b + k] = static_cast<uint8_t>(step);
        }
    }
    if (fits) shuffleBlocks = blocks;
    return VI_OK;
}

namespace {

#ifdef VI_BYTE_SHUFFLE
using Bytes16 = uint8_t __attribute__((vector_size(16)));

// The taps of the shuffle blocks: one load of 16 bytes and one shuffle per block and tap.
inline int32_t gatherBlocks(const uint8_t *samples, const ColumnPlan &plan, int taps,
                            uint8_t *const planes[3]) {
    const int32_t *offset = plan.offset.get();
    const uint8_t *steps = plan.shuffle.get();
    for (int32_t b = 0; b < plan.shuffleBlocks; ++b) {
        Bytes16 window, at;
        std::memcpy(&window, samples + offset[16 * b], 16);
        std::memcpy(&at, steps + 16 * b, 16);
        for (int t = 0; t < taps; ++t) {
            const Bytes16 tap = __builtin_shuffle(window, at);
            std::memcpy(planes[t] + 16 * b, &tap, 16);
            at += 1;
        }
    }
    return 16 * plan.shuffleBlocks;
}
#else
inline int32_t gatherBlocks(const uint8_t *, const ColumnPlan &, int, uint8_t *const[3]) {
    return 0;
}
#endif

}  // namespace

VI_VECTOR_CLONES
void gatherTaps(const uint8_t *samples, const ColumnPlan &plan, int taps, uint8_t *const planes[3],
                uint64_t *words) {
    const int32_t n = plan.count;
    const int32_t *offset = plan.offset.get();
    const int32_t first = gatherBlocks(samples, plan, taps, planes);
    // One load of eight bytes holds all taps of an element (they lie at most 2 x 3 bytes on).
    for (int32_t e = first; e < n; ++e) std::memcpy(&words[e], samples + offset[e], 8);
    const int shift = 8 * plan.channels;
    uint8_t *__restrict p0 = planes[0];
    uint8_t *__restrict p1 = planes[1];
    if (taps == 2) {
        for (int32_t e = first; e < n; ++e) {
            p0[e] = static_cast<uint8_t>(words[e]);
            p1[e] = static_cast<uint8_t>(words[e] >> shift);
        }
        return;
    }
    uint8_t *__restrict p2 = planes[2];
    for (int32_t e = first; e < n; ++e) {
        p0[e] = static_cast<uint8_t>(words[e]);
        p1[e] = static_cast<uint8_t>(words[e] >> shift);
        p2[e] = static_cast<uint8_t>(words[e] >> (2 * shift));
    }
}

VI_VECTOR_CLONES
void cosineAcross(const uint8_t *__restrict nearTap, const uint8_t *__restrict farTap,
                  const ColumnPlan &plan, uint8_t *__restrict sums) {
    const uint16_t *__restrict nearW = plan.nearWeight.get();
    const uint16_t *__restrict farW = plan.farWeight.get();
    const int32_t n = plan.count;
    for (int32_t e = 0; e < n; ++e) {
        sums[e] = static_cast<uint8_t>(mulHigh(farTap[e], farW[e]) + mulHigh(nearTap[e], nearW[e]));
    }
}

VI_VECTOR_CLONES
void cosineDown(const uint8_t *__restrict top, const uint8_t *__restrict bottom, int32_t count,
                int fy, uint8_t *__restrict out) {
    const uint16_t nearW = kernelTables().cosineWeight[255 - fy];
    const uint16_t farW = kernelTables().cosineWeight[fy];
    for (int32_t k = 0; k < count; ++k) {
        out[k] = static_cast<uint8_t>(mulHigh(bottom[k], farW) + mulHigh(top[k], nearW));
    }
}

VI_VECTOR_CLONES
void lagrangeAcross(const uint8_t *__restrict t0, const uint8_t *__restrict t1,
                    const uint8_t *__restrict t2, const ColumnPlan &plan,
                    double *__restrict values) {
    const double *__restrict w0 = plan.weight[0].get();
    const double *__restrict w1 = plan.weight[1].get();
    const double *__restrict w2 = plan.weight[2].get();
    const int32_t n = plan.count;
    for (int32_t e = 0; e < n; ++e) {
        const int32_t ia = t0[e], ib = t1[e], ic = t2[e];
        const double a = ia, b = ib, c = ic;
        const double sum = a * w0[e] + b * w1[e] + c * w2[e];
        values[e] = selectBits((ia == ib) & (ib == ic), a, sum);
    }
}

VI_VECTOR_CLONES
void lagrangeDown(const double *__restrict a, const double *__restrict b,
                  const double *__restrict c, int32_t count, int fy, uint8_t *__restrict out) {
    const double w0 = kernelTables().lagrange[fy][0];
    const double w1 = kernelTables().lagrange[fy][1];
    const double w2 = kernelTables().lagrange[fy][2];
    for (int32_t k = 0; k < count; ++k) {
        const double sum = a[k] * w0 + b[k] * w1 + c[k] * w2;
        const int64_t ia = std::bit_cast<int64_t>(a[k]);
        const int64_t ib = std::bit_cast<int64_t>(b[k]);
        const int64_t ic = std::bit_cast<int64_t>(c[k]);
        const double v = selectBits((ia == ib) & (ib == ic), a[k], sum);
        // Truncated towards zero, then held to 0..255: the values stay far inside 32 bits.
        out[k] = clampToByte(static_cast<int32_t>(v));
    }
}

VI_VECTOR_CLONES
void fixedDown(const uint8_t *__restrict s0, const uint8_t *__restrict s1,
               const uint8_t *__restrict s2, int32_t count, int fy, int16_t *__restrict columns) {
    const int32_t w0 = kernelTables().lagrangeFixed[fy][0];
    const int32_t w1 = kernelTables().lagrangeFixed[fy][1];
    const int32_t w2 = kernelTables().lagrangeFixed[fy][2];
    for (int32_t k = 0; k < count; ++k) {
        columns[k] = static_cast<int16_t>(fixedStep(s0[k], s1[k], s2[k], w0, w1, w2));
    }
}

VI_VECTOR_CLONES
void fixedAcross(const int16_t *__restrict c0, const int16_t *__restrict c1,
                 const int16_t *__restrict c2, const ColumnPlan &plan, uint8_t *__restrict out) {
    const int32_t *__restrict w0 = plan.fixedWeight[0].get();
    const int32_t *__restrict w1 = plan.fixedWeight[1].get();
    const int32_t *__restrict w2 = plan.fixedWeight[2].get();
    const int32_t n = plan.count;
    for (int32_t e = 0; e < n; ++e) {
        out[e] = clampToByte(fixedStep(c0[e], c1[e], c2[e], w0[e], w1[e], w2[e]));
    }
}

}  // namespace vi::scale
