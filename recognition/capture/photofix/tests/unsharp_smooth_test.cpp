// The thresholded unsharp mask and the Gaussian smoothing, against direct evaluations of their
// formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "camera_photos.h"
#include "fault_runs.h"
#include "photofix_stages.h"
#include "photofix_state.h"
#include "progress_recorder.h"
#include "synthetic_images.h"

namespace {

using vqtest::Pict;

// Several tests install a callback in the shared cap::photofixState(), so the state is reset on
// both sides of each test and no callback reaches the next one.
class FilterTest : public ::testing::Test {
protected:
    void SetUp() override { cap::resetPhotofixState(); }
    void TearDown() override { cap::resetPhotofixState(); }
};

using vqtest::colourImage;
using vqtest::directSharpen;
using vqtest::directSmooth;
using vqtest::samePixels;

Pict grain(int32_t width, int32_t height, int level, int spread, uint64_t seed) {
    return vqtest::filmGrain(width, height, level, spread, seed);
}

// The parameters are fixed here because directSharpen takes none: a test that compares the two
// relies on both using the same 1.0, 2.0 and 2.0.
int16_t sharpen(const Pict &src, Pict &dst) {
    return cap::sharpenThresholded(src.get(), dst.get(), 1.0, 2.0, 2.0);
}

TEST_F(FilterTest, SharpenWeights) {
    int outer = 0;
    int centre = 0;
    ASSERT_EQ(cap::sharpenWeights(1.0, 2.0, &outer, &centre), 1);
    // A Gaussian with sigma 2 weighs the neighbours by exp(-1/8) = 0.8825, which gives shares of
    // 0.3192, 0.3617 and 0.3192. Times 1024 and cut to integers they are 326 and 370. The three
    // taps then add up to 1022, not 1024, which is why a blur comes out slightly low.
    EXPECT_EQ(outer, 326);
    EXPECT_EQ(centre, 370);
    EXPECT_EQ(cap::sharpenWeights(2.0, 2.0, &outer, &centre), -132);  // 5 taps
    EXPECT_EQ(cap::sharpenWeights(1.0, 0.0, &outer, &centre), -132);
}

TEST_F(FilterTest, FlatImagesAndFineGrainPassUnchanged) {
    // The blur error grows with the level, so a flat image is tried at each of the 256 levels to
    // show that the error alone never passes the threshold.
    for (int level = 0; level < 256; ++level) {
        SCOPED_TRACE(level);
        Pict flat = colourImage(6, 5, [&](int32_t, int32_t, int) { return uint8_t(level); });
        Pict dst;
        ASSERT_EQ(sharpen(flat, dst), 1);
        EXPECT_TRUE(samePixels(flat, dst));
        // A grain of spread 1 has no room above level 255, so the noisy half of the test stops at
        // 254.
        if (level == 255) continue;
        Pict noisy = grain(12, 10, level, 1, 1000 + level);
        Pict out;
        ASSERT_EQ(sharpen(noisy, out), 1);
        EXPECT_TRUE(samePixels(noisy, out));
    }
}

TEST_F(FilterTest, GrainOfThreeLevels) {
    // The blur comes out about a level low, so a pixel two above dark neighbours differs by 3
    // once the level is high enough: at 30 nothing moves, at 200 some pixels do.
    Pict dark = grain(40, 30, 30, 2, 7);
    Pict darkOut;
    ASSERT_EQ(sharpen(dark, darkOut), 1);
    EXPECT_TRUE(samePixels(dark, darkOut));

    Pict bright = grain(40, 30, 200, 2, 8);
    Pict brightOut;
    ASSERT_EQ(sharpen(bright, brightOut), 1);
    EXPECT_TRUE(samePixels(directSharpen(bright), brightOut));
    // Without this check a filter that copies its source could pass, as long as the direct
    // evaluation also left the image alone.
    EXPECT_FALSE(samePixels(bright, brightOut));
}

TEST_F(FilterTest, StepEdgeGainsOvershootOnBothSides) {
    // Columns 0 to 4 hold 80 and columns 5 to 9 hold 180, so 3 * 4 and 3 * 5 below are the first
    // bytes of the two pixels that meet at the edge.
    Pict step = vqtest::stepEdge(10, 5, 5, 80, 180);
    Pict dst;
    ASSERT_EQ(sharpen(step, dst), 1);
    EXPECT_TRUE(samePixels(directSharpen(step), dst));
    // Rows 1 to 3 are the inner rows of the five; the filter needs a neighbour on each side, so
    // rows 0 and 4 are checked separately.
    for (int32_t y = 1; y < 4; ++y) {
        EXPECT_LT(dst.row(y)[3 * 4], 80);
        EXPECT_GT(dst.row(y)[3 * 5], 180);
        EXPECT_EQ(dst.row(y)[3 * 2], 80);  // away from the edge
    }
    // The border rows keep their values.
    EXPECT_EQ(dst.row(0)[3 * 4], 80);
    EXPECT_EQ(dst.row(4)[3 * 5], 180);
}

TEST_F(FilterTest, SharpenMatchesTheFormulasOnRandomImages) {
    vqtest::Random random(42);
    Pict src = colourImage(23, 17, [&](int32_t, int32_t, int) { return random.byte(); });
    Pict dst;
    ASSERT_EQ(sharpen(src, dst), 1);
    EXPECT_TRUE(samePixels(directSharpen(src), dst));
}

TEST_F(FilterTest, SharpenReportsItsRowsAndCancels) {
    Pict src = grain(4, 7, 100, 50, 3);
    {
        Pict dst;
        vqtest::ProgressRecorder recorder;
        cap::photofixState().callback = vqtest::ProgressRecorder::callback();
        ASSERT_EQ(sharpen(src, dst), 1);
        // (7 / 3) x 2 + y / 3 for rows 1..5.
        EXPECT_EQ(recorder.positions(), (std::vector<int>{4, 4, 5, 5, 5}));
        for (size_t i = 0; i < recorder.calls().size(); ++i) {
            EXPECT_EQ(recorder.calls()[i].phase, 5);
            EXPECT_EQ(recorder.calls()[i].height, 7);
            EXPECT_EQ(recorder.calls()[i].width, 4);
            // Call i belongs to row i + 1, since row 0 is border, and the pointer handed over is
            // that row inside the destination's own pixels.
            EXPECT_EQ(recorder.calls()[i].row, dst->data + (i + 1) * dst->cje);
        }
    }
    // A height of 7 gives five inner rows and so five places to cancel. An answer of 1 at call n
    // must end the run with -141 and without a further call, so exactly n calls are recorded.
    for (size_t n = 1; n <= 5; ++n) {
        Pict dst;
        vqtest::ProgressRecorder recorder;
        recorder.answerAt(n, 1);
        cap::photofixState().callback = vqtest::ProgressRecorder::callback();
        EXPECT_EQ(sharpen(src, dst), -141);
        EXPECT_EQ(recorder.calls().size(), n);
    }
}

TEST_F(FilterTest, SmoothingMatchesTheKernelAndKeepsTheBorder) {
    // Both forms are run with the same seeds because a grey source must stay 8-bit, while a colour
    // source has three interleaved channels to smooth separately.
    for (uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        vqtest::Random random(seed);
        Pict colour = colourImage(19, 13, [&](int32_t, int32_t, int) { return random.byte(); });
        Pict dst;
        ASSERT_EQ(cap::smoothGaussian(colour.get(), dst.get(), 1.0, 1.0), 1);
        EXPECT_TRUE(samePixels(directSmooth(colour, 1.0), dst));

        Pict grey = vqtest::makeGray(17, 11, [&](int32_t, int32_t) { return random.byte(); });
        Pict greyOut;
        ASSERT_EQ(cap::smoothGaussian(grey.get(), greyOut.get(), 1.0, 1.0), 1);
        EXPECT_EQ(greyOut->depth, 8);
        EXPECT_TRUE(samePixels(directSmooth(grey, 1.0), greyOut));
    }
}

TEST_F(FilterTest, SmoothingIsExactOnLargerImages) {
    // Enough bytes that some window sums lie within a hair of a half level, where the fixed-point
    // sums are checked again in doubles; film grain and a camera photo besides noise.
    vqtest::Random random(11);
    const Pict noise = colourImage(301, 203, [&](int32_t, int32_t, int) { return random.byte(); });
    const Pict paper =
        vqtest::makePaperPhoto(240, 180, {228, 218, 200}, vqtest::Lighting{}, true, 0.4, 4).image;
    const Pict greyGrain = vqtest::filmGrain(257, 131, 120, 9, 5, vqtest::PhotoForm::Grey);
    for (const Pict *src : {&noise, &paper, &greyGrain}) {
        // The third argument stays at 1.0, so the three sigmas change the weights but not the size
        // of the window.
        for (double sigma : {1.0, 0.7, 1.6}) {
            SCOPED_TRACE(sigma);
            Pict dst;
            ASSERT_EQ(cap::smoothGaussian(src->get(), dst.get(), 1.0, sigma), 1);
            EXPECT_TRUE(samePixels(directSmooth(*src, sigma), dst));
        }
    }
}

TEST_F(FilterTest, SmoothingExpandsAPaletteSource) {
    // The indices run 0, 1, 2 along each row and column, so neighbouring pixels have different
    // palette colours and smoothing the indices instead of the colours would give a different
    // image.
    Pict src = vqtest::makeGray(6, 5, [](int32_t x, int32_t y) { return uint8_t((x + y) % 3); });
    vqtest::setPalette(*src, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
    Pict dst;
    ASSERT_EQ(cap::smoothGaussian(src.get(), dst.get(), 1.0, 1.0), 1);
    EXPECT_EQ(dst->depth, 24);
    EXPECT_EQ(dst->palette, nullptr);
    // The border comes from the palette; the inside is the smoothing of the colour image.
    Pict colour = colourImage(
        6, 5, [](int32_t x, int32_t y, int c) { return uint8_t((x + y) % 3 == c ? 255 : 0); });
    EXPECT_TRUE(samePixels(directSmooth(colour, 1.0), dst));
}

TEST_F(FilterTest, TinyImagesComeBackUnchanged) {
    // In a 2 x 2 image each pixel lies on the border, so there is no inner pixel to filter and the
    // result must equal the source.
    Pict src =
        colourImage(2, 2, [](int32_t x, int32_t y, int c) { return uint8_t(x * 90 + y * 40 + c); });
    Pict sharpened;
    ASSERT_EQ(sharpen(src, sharpened), 1);
    EXPECT_TRUE(samePixels(src, sharpened));
    Pict smoothed;
    ASSERT_EQ(cap::smoothGaussian(src.get(), smoothed.get(), 1.0, 1.0), 1);
    EXPECT_TRUE(samePixels(src, smoothed));
}

TEST_F(FilterTest, BadArguments) {
    Pict colour = grain(8, 8, 10, 5, 1);
    Pict grey = vqtest::makeGrayRamp(8, 8);
    Pict bits = vqtest::makeImage(16, 4, 1);
    // One destination serves the refused calls below, so the last check shows that none of them
    // left pixels in it.
    Pict dst;
    EXPECT_EQ(cap::sharpenThresholded(colour.get(), dst.get(), 2.0, 2.0, 2.0), -132);
    EXPECT_EQ(cap::sharpenThresholded(grey.get(), dst.get(), 1.0, 2.0, 2.0), -132);
    EXPECT_EQ(cap::sharpenThresholded(colour.get(), nullptr, 1.0, 2.0, 2.0), -132);
    EXPECT_EQ(cap::smoothGaussian(bits.get(), dst.get(), 1.0, 1.0), -132);
    EXPECT_EQ(cap::smoothGaussian(nullptr, dst.get(), 1.0, 1.0), -132);
    EXPECT_EQ(dst->data, nullptr);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(FilterTest, RefusedAllocationsGiveNoMemory) {
    Pict colour = grain(8, 6, 10, 50, 2);
    Pict palette = vqtest::makeGray(6, 5, [](int32_t x, int32_t) { return uint8_t(x % 2); });
    vqtest::setPalette(*palette, {{10, 20, 30}, {200, 100, 0}});
    // A run that meets a refused allocation must end with -111; the final run, which meets none,
    // must give the 1 expected from runUntilNoRefusal.
    auto check = [](int16_t status, long n) { EXPECT_EQ(status, -111) << n; };
    EXPECT_EQ(vqtest::runUntilNoRefusal(
                  10, 1,
                  [&] {
                      Pict dst;
                      return cap::sharpenThresholded(colour.get(), dst.get(), 1.0, 2.0, 2.0);
                  },
                  check),
              1);
    // The palette image is run as well because it is expanded to 24 bits on the way, a path the
    // colour image does not take.
    for (const Pict *src : {&colour, &palette}) {
        EXPECT_EQ(vqtest::runUntilNoRefusal(
                      10, 1,
                      [&] {
                          Pict dst;
                          return cap::smoothGaussian(src->get(), dst.get(), 1.0, 1.0);
                      },
                      check),
                  1);
    }
}
#endif

}  // namespace
