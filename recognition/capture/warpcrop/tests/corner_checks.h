// The check of found card corners against the true ones, shared by the corner search tests.
#ifndef WARPCROP_TESTS_CORNER_CHECKS_H
#define WARPCROP_TESTS_CORNER_CHECKS_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace vqtest {

// Prints each found corner beside the true one and expects it within tolerance pixels.
inline void expectCornersNear(const int32_t x[4], const int32_t y[4], const double X[4],
                              const double Y[4], double tolerance) {
    for (int k = 0; k < 4; ++k) {
        const double error = std::hypot(x[k] - X[k], y[k] - Y[k]);
        std::printf("  corner %d: (%d, %d) true (%.1f, %.1f) error %.1f px\n", k, x[k], y[k], X[k],
                    Y[k], error);
        EXPECT_LE(error, tolerance) << "corner " << k;
    }
}

}  // namespace vqtest

#endif
