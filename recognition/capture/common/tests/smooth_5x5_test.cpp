// The 5 x 5 integer Gaussian smoothing, direct and through row sums.
#include <gtest/gtest.h>

#include <vector>

#include "fault_runs.h"
#include "smooth_5x5.h"
#include "synthetic_images.h"

namespace {

using vqtest::Pict;

// A record of random bytes (padding included) of the size and depth.
Pict randomImage(int32_t width, int32_t height, int16_t depth, uint64_t seed) {
    // The row stride cje can exceed the pixel bytes of a row, so the fill runs over cje times
    // height bytes. The fixed seed gives the same image in every run, so a failure can be
    // repeated.
    Pict pict = vqtest::makeImage(width, height, depth);
    vqtest::Random random(seed);
    for (long i = 0; i < static_cast<long>(pict->cje) * height; ++i) pict->data[i] = random.byte();
    return pict;
}

// The smoothed byte k of row y of an image of pixels step bytes wide, by the weights.
int reference(const CPict &src, int32_t y, int32_t k, int step) {
    // Valid only for pixels at least two away from every edge, because the 5 x 5 window is read
    // without clamping; expectSmoothed keeps that rule. Moving by dx * step bytes stays in the
    // same colour channel: with step 3, byte 7 (x 2, channel 1) reads bytes 1, 4, 7, 10 and 13.
    int sum = 0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int w = capture_common::kGauss5x5Weights[dy + 2][dx + 2];
            sum += w * src.data[(y + dy) * src.cje + k + dx * step];
        }
    }
    // Integer division drops the remainder: a sum of 31958 gives 200, although the quotient is
    // just below 201.
    return sum / 159;
}

// Every byte of the smoothed image against the reference, the two-pixel border against src.
void expectSmoothed(const CPict &src, const CPict &dst) {
    const int step = src.depth / 8;
    // The loops index dst by the sizes of src, so a mismatch has to stop here. ASSERT leaves only
    // this helper, not the calling test.
    ASSERT_EQ(dst.width, src.width);
    ASSERT_EQ(dst.height, src.height);
    ASSERT_EQ(dst.depth, src.depth);
    for (int32_t y = 0; y < src.height; ++y) {
        for (int32_t k = 0; k < src.width * step; ++k) {
            const int32_t x = k / step;
            // At 5 x 5 only x 2, y 2 is not border; at width 4 every x is below 2 or at least 2,
            // so the whole image must be a copy.
            const bool border = y < 2 || y >= src.height - 2 || x < 2 || x >= src.width - 2;
            const int want = border ? src.data[y * src.cje + k] : reference(src, y, k, step);
            ASSERT_EQ(dst.data[y * dst.cje + k], want) << "x " << x << " y " << y << " k " << k;
        }
    }
}

TEST(Smooth5x5, WeightsSumTo159) {
    int sum = 0;
    for (const auto &row : capture_common::kGauss5x5Weights)
        for (int w : row) sum += w;
    // The reference divides by a literal 159, so the table, this constant and that literal have to
    // change together.
    EXPECT_EQ(sum, capture_common::kGauss5x5Sum);
}

TEST(Smooth5x5, BothFormsEqualTheIntegerFormulaOnRandomImages) {
    struct Case {
        int32_t width, height;
        int16_t depth;
    };
    // Odd widths leave row padding; 5 x 5 has one smoothed pixel; 4 wide has none.
    for (const Case &c : {Case{37, 23, 8}, Case{64, 40, 8}, Case{5, 5, 8}, Case{4, 9, 8},
                          Case{29, 17, 24}, Case{6, 5, 24}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.depth);
        // Adding the width gives each case its own seed, from 103 for width 4 to 163 for width 64.
        Pict src = randomImage(c.width, c.height, c.depth, 99u + c.width);
        Pict rows;
        ASSERT_EQ(capture_common::smoothGaussian5x5RowSums(src.get(), rows.get()), 1);
        expectSmoothed(*src, *rows);
        // The direct form rejects 24-bit images, so colour cases end after the row-sum check.
        if (c.depth != 8) continue;
        Pict direct;
        ASSERT_EQ(capture_common::smoothGaussian5x5(src.get(), direct.get()), 1);
        expectSmoothed(*src, *direct);
    }
}

TEST(Smooth5x5, FlatImageStaysFlatBelowTheTruncation) {
    // 200 x 159 / 159 is exactly 200; a flat image keeps its level everywhere.
    Pict src = vqtest::makeGray(12, 12, [](int32_t, int32_t) { return 200; });
    Pict dst;
    ASSERT_EQ(capture_common::smoothGaussian5x5RowSums(src.get(), dst.get()), 1);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 12; ++x) EXPECT_EQ(dst->data[y * dst->cje + x], 200);
}

TEST(Smooth5x5, BadImagesAndDepths) {
    Pict bits = vqtest::makeImage(16, 16, 1);
    Pict colour = vqtest::makeImage(16, 16, 24);
    Pict dst;
    // Both sides are 16, well above the window, so the depth is the only reason for refusal here.
    EXPECT_EQ(capture_common::smoothGaussian5x5(bits.get(), dst.get()), -132);
    EXPECT_EQ(capture_common::smoothGaussian5x5RowSums(bits.get(), dst.get()), -132);
    EXPECT_EQ(capture_common::smoothGaussian5x5(colour.get(), dst.get()), -132)
        << "the direct form is for 8-bit images";
    EXPECT_EQ(capture_common::smoothGaussian5x5RowSums(nullptr, dst.get()), -132);
    EXPECT_EQ(capture_common::smoothGaussian5x5RowSums(colour.get(), nullptr), -132);
    // One dst went through all the rejected calls, so this shows that none of them left pixels in
    // it.
    EXPECT_EQ(dst->data, nullptr);
}

#ifdef VQ_FAULT_INJECTION
TEST(Smooth5x5, RefusedAllocationsGiveNoMemory) {
    Pict grey = randomImage(20, 20, 8, 5);
    Pict colour = randomImage(20, 20, 24, 6);
    auto check = [](int16_t status, long n) { EXPECT_EQ(status, -111) << n; };
    for (auto smooth :
         {capture_common::smoothGaussian5x5, capture_common::smoothGaussian5x5RowSums}) {
        // Each run gets a fresh dst, so nothing carries over from a refused run to the next. The
        // final status, from the run without refusals, must be 1.
        EXPECT_EQ(vqtest::runUntilNoRefusal(
                      4, 1,
                      [&] {
                          Pict dst;
                          return smooth(grey.get(), dst.get());
                      },
                      check),
                  1);
    }
    EXPECT_EQ(vqtest::runUntilNoRefusal(
                  4, 1,
                  [&] {
                      Pict dst;
                      return capture_common::smoothGaussian5x5RowSums(colour.get(), dst.get());
                  },
                  check),
              1);
}
#endif

}  // namespace
