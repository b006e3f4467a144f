/*
 * expand_passes.cpp: the row passes of the interpolating enlargements.
 *
 *   Column plan   vi::scale::ColumnPlan::build
 *   Mode 1        vi::scale::cosineAcross, cosineDown
 *   Mode 2        vi::scale::lagrangeAcross, lagrangeDown
 *   Mode 3        vi::scale::fixedDown, fixedAcross
 *
 * The loops are plain element-wise arithmetic without branches, so the compiler runs them on
 * several pixels at once; on processors with AVX2 a second build of each pass is chosen at load
 * time. Both builds compute the same values: integer arithmetic, and doubles without fused or
 * reordered operations (-ffp-contract=off).
 */
#include "expand_passes.h"

#include <algorithm>

namespace vi::scale {

#define VQ_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))

namespace {

inline uint8_t clampToByte(int32_t v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

template <int C>
inline __attribute__((always_inline)) void cosineAcrossOf(const uint8_t *__restrict s,
                                                          const ColumnPlan &plan,
                                                          uint8_t *__restrict sums) {
    const uint8_t *u = &kernelTables().cosineByFraction[0][0];
    const int32_t *offset = plan.offset.get();
    const int32_t *fraction = plan.fraction.get();
    for (int32_t j = 0; j < plan.count; ++j) {
        const uint8_t *near = u + ((255 - fraction[j]) << 8);
        const uint8_t *far = u + (fraction[j] << 8);
        const uint8_t *p = s + offset[j];
        for (int ch = 0; ch < C; ++ch) {
            sums[j * C + ch] = static_cast<uint8_t>(far[p[C + ch]] + near[p[ch]]);
        }
    }
}

template <int C>
inline __attribute__((always_inline)) void lagrangeAcrossOf(const uint8_t *__restrict s,
                                                            const ColumnPlan &plan,
                                                            double *__restrict values) {
    const int32_t *offset = plan.offset.get();
    const double *w0 = plan.weight[0].get();
    const double *w1 = plan.weight[1].get();
    const double *w2 = plan.weight[2].get();
    for (int32_t j = 0; j < plan.count; ++j) {
        const uint8_t *p = s + offset[j];
        for (int ch = 0; ch < C; ++ch) {
            const double a = p[ch], b = p[C + ch], c = p[2 * C + ch];
            const double sum = a * w0[j] + b * w1[j] + c * w2[j];
            values[j * C + ch] = ((a == b) & (b == c)) ? a : sum;
        }
    }
}

template <int C>
inline __attribute__((always_inline)) void fixedAcrossOf(const int32_t *__restrict col,
                                                         const ColumnPlan &plan,
                                                         uint8_t *__restrict out) {
    const int32_t *offset = plan.offset.get();
    const int32_t *w0 = plan.fixedWeight[0].get();
    const int32_t *w1 = plan.fixedWeight[1].get();
    const int32_t *w2 = plan.fixedWeight[2].get();
    for (int32_t j = 0; j < plan.count; ++j) {
        const int32_t *p = col + offset[j];
        for (int ch = 0; ch < C; ++ch) {
            const int32_t a = p[ch], b = p[C + ch], c = p[2 * C + ch];
            const int32_t sum = (a * w0[j] + b * w1[j] + c * w2[j]) >> 16;
            out[j * C + ch] = clampToByte(((a == b) & (b == c)) ? a : sum);
        }
    }
}

}  // namespace

int16_t ColumnPlan::build(const ScaleStep *cols, int32_t columns, int channels, int mode) {
    count = columns;
    const auto n = static_cast<size_t>(columns);
    if (!offset.allocate(n) || !fraction.allocate(n)) return VI_ERR_MEMORY;
    for (int k = 0; k < 3; ++k) {
        if ((mode == 2 && !weight[k].allocate(n)) || (mode == 3 && !fixedWeight[k].allocate(n))) {
            return VI_ERR_MEMORY;
        }
    }
    const KernelTables &t = kernelTables();
    for (int32_t j = 0; j < columns; ++j) {
        offset[j] = cols[j].index * channels;
        fraction[j] = cols[j].fraction;
        for (int k = 0; k < 3; ++k) {
            if (mode == 2) weight[k][j] = t.lagrange[fraction[j]][k];
            if (mode == 3) fixedWeight[k][j] = t.lagrangeFixed[fraction[j]][k];
        }
    }
    return VI_OK;
}

VQ_VECTOR_CLONES
void cosineAcross(int channels, const uint8_t *samples, const ColumnPlan &plan, uint8_t *sums) {
    if (channels == 3) {
        cosineAcrossOf<3>(samples, plan, sums);
    } else {
        cosineAcrossOf<1>(samples, plan, sums);
    }
}

VQ_VECTOR_CLONES
void cosineDown(const uint8_t *__restrict top, const uint8_t *__restrict bottom, int32_t count,
                int fy, uint8_t *__restrict out) {
    const auto &u = kernelTables().cosineByFraction;
    const uint8_t *near = u[255 - fy];
    const uint8_t *far = u[fy];
    for (int32_t k = 0; k < count; ++k) {
        out[k] = static_cast<uint8_t>(far[bottom[k]] + near[top[k]]);
    }
}

VQ_VECTOR_CLONES
void lagrangeAcross(int channels, const uint8_t *samples, const ColumnPlan &plan, double *values) {
    if (channels == 3) {
        lagrangeAcrossOf<3>(samples, plan, values);
    } else {
        lagrangeAcrossOf<1>(samples, plan, values);
    }
}

VQ_VECTOR_CLONES
void lagrangeDown(const double *__restrict a, const double *__restrict b,
                  const double *__restrict c, int32_t count, int fy, uint8_t *__restrict out) {
    const double w0 = kernelTables().lagrange[fy][0];
    const double w1 = kernelTables().lagrange[fy][1];
    const double w2 = kernelTables().lagrange[fy][2];
    for (int32_t k = 0; k < count; ++k) {
        const double sum = a[k] * w0 + b[k] * w1 + c[k] * w2;
        const double v = ((a[k] == b[k]) & (b[k] == c[k])) ? a[k] : sum;
        // Above 255 and below 0 are clamped; in between the value is truncated.
        const double held = std::min(std::max(v, -1.0), 256.0);
        out[k] = clampToByte(static_cast<int32_t>(held));
    }
}

VQ_VECTOR_CLONES
void fixedDown(const uint8_t *__restrict s0, const uint8_t *__restrict s1,
               const uint8_t *__restrict s2, int32_t count, int fy, int32_t *__restrict columns) {
    const int32_t w0 = kernelTables().lagrangeFixed[fy][0];
    const int32_t w1 = kernelTables().lagrangeFixed[fy][1];
    const int32_t w2 = kernelTables().lagrangeFixed[fy][2];
    for (int32_t k = 0; k < count; ++k) {
        const int32_t a = s0[k], b = s1[k], c = s2[k];
        const int32_t sum = (a * w0 + b * w1 + c * w2) >> 16;
        columns[k] = ((a == b) & (b == c)) ? a : sum;
    }
}

VQ_VECTOR_CLONES
void fixedAcross(int channels, const int32_t *columns, const ColumnPlan &plan, uint8_t *out) {
    if (channels == 3) {
        fixedAcrossOf<3>(columns, plan, out);
    } else {
        fixedAcrossOf<1>(columns, plan, out);
    }
}

}  // namespace vi::scale
