// The 3 x 3 median and the nine-region edge-preserving smoothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "filter_test_images.h"
#include "filters_internal.h"
#include "synthetic_images.h"
#include "vktimgio.h"

namespace {

using filtertest::randomImage;
using filtertest::samePixels;
using vqtest::makeGray;
using vqtest::makeImage;
using vqtest::Pict;

Pict filtered(int16_t (*filter)(const CPict *, CPict *), const Pict &src) {
    Pict dst;
    EXPECT_EQ(filter(src.get(), dst.get()), VI_OK);
    return dst;
}

TEST(MedianFilter, FifthOfTheNineSorted) {
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        Pict src = randomImage(37, 23, 8, seed);
        if (seed == 4) {  // few levels: many ties
            for (int32_t y = 0; y < 23; ++y) {
                for (int32_t x = 0; x < 37; ++x) src.row(y)[x] &= 0x03;
            }
        }
        Pict out = filtered(VIMedianFilter, src);
        for (int32_t y = 1; y + 1 < 23; ++y) {
            for (int32_t x = 1; x + 1 < 37; ++x) {
                std::array<uint8_t, 9> nine;
                for (int j = 0; j < 9; ++j) nine[j] = src.row(y + j / 3 - 1)[x + j % 3 - 1];
                std::sort(nine.begin(), nine.end());
                ASSERT_EQ(out.row(y)[x], nine[4]) << seed << " at " << x << "," << y;
            }
        }
    }
}

TEST(MedianFilter, RemovesSaltAndPepperKeepsEdges) {
    // A patch of 128 with isolated black and white pixels (never two in one 3 x 3 window), and
    // a straight edge between two flat areas.
    Pict noisy = makeGray(40, 30, [](int32_t x, int32_t y) {
        if (x % 4 == 1 && y % 4 == 1) return (x + y) % 8 == 2 ? 0 : 255;
        return 128;
    });
    Pict clean = filtered(VIMedianFilter, noisy);
    for (int32_t y = 1; y + 1 < 30; ++y) {
        for (int32_t x = 1; x + 1 < 40; ++x) ASSERT_EQ(clean.row(y)[x], 128) << x << "," << y;
    }
    Pict edge = makeGray(20, 20, [](int32_t x, int32_t y) { return x + y < 20 ? 30 : 220; });
    EXPECT_TRUE(samePixels(*filtered(VIMedianFilter, edge), *edge));
    Pict dot = makeGray(5, 5, [](int32_t x, int32_t y) { return x == 2 && y == 2 ? 0 : 255; });
    EXPECT_EQ(filtered(VIMedianFilter, dot).row(2)[2], 255);
}

using Window = std::array<int16_t, 25>;

Window windowOf(int16_t (*level)(int row, int column)) {
    Window w;
    for (int j = 0; j < 5; ++j) {
        for (int k = 0; k < 5; ++k) w[j * 5 + k] = level(j, k);
    }
    return w;
}

TEST(EdgePreserving, RegionMeansAndDeviations) {
    struct Case {
        std::array<int16_t, 7> values;
        int16_t mean;
        double deviation;
    } cases[] = {
        {{1, 1, 1, 1, 1, 1, 2}, 1, 0},  // mean 8 / 7 truncated; variance 10 / 7 - 1 = 0
        {{0, 0, 0, 0, 0, 0, 70}, 10, std::sqrt(600.0)},  // 4900 / 7 - 100
        {{5, 5, 5, 5, 5, 5, 5}, 5, 0},
        {{0, 10, 0, 10, 0, 10, 0}, 4, std::sqrt(26.0)},  // 300 / 7 = 42, minus 4 x 4
    };
    for (const Case &c : cases) {
        int16_t mean = -1;
        double deviation = -1;
        const double result = vi::regionMeanAndDeviation(c.values.data(), 7, &mean, &deviation);
        EXPECT_EQ(mean, c.mean);
        EXPECT_DOUBLE_EQ(deviation, c.deviation);
        EXPECT_DOUBLE_EQ(result, deviation);
    }
}

TEST(EdgePreserving, ChoosesTheMostUniformRegion) {
    // Columns 0-1 at 0, columns 2-4 at 200: region 3 (upper right) is the first with deviation
    // 0 and the centre, which holds column 1, does not beat it.
    EXPECT_EQ(vi::nagaoSmoothPixel(
                  windowOf([](int, int k) -> int16_t { return k < 2 ? 0 : 200; }).data()),
              200);
    // A chequer board of 0 and 14: regions 1 to 8 hold three or four 14s, all with variance 48
    // (the centre region's is 51), so region 1's mean is kept.
    const Window chequer = windowOf([](int j, int k) -> int16_t { return (j + k) % 2 ? 14 : 0; });
    int16_t first;
    vi::regionMeanAndDeviation(
        std::array<int16_t, 7>{chequer[0], chequer[1], chequer[5], chequer[6], chequer[7],
                               chequer[11], chequer[12]}
            .data(),
        7, &first, nullptr);
    EXPECT_EQ(vi::nagaoSmoothPixel(chequer.data()), first);
    // Only the lower-right region is flat (90): its mean wins.
    Window w =
        windowOf([](int j, int k) -> int16_t { return static_cast<int16_t>(j * 37 + k * 11); });
    for (int cell : {12, 13, 17, 18, 19, 23, 24}) w[cell] = 90;
    EXPECT_EQ(vi::nagaoSmoothPixel(w.data()), 90);
    // A flat centre beats regions that are not flat.
    Window c =
        windowOf([](int j, int k) -> int16_t { return static_cast<int16_t>((j * 5 + k) * 9); });
    for (int cell : {6, 7, 8, 11, 12, 13, 16, 17, 18}) c[cell] = 33;
    EXPECT_EQ(vi::nagaoSmoothPixel(c.data()), 33);
}

TEST(EdgePreserving, FilterAppliesTheRuleToEveryInnerPixel) {
    Pict src = randomImage(19, 14, 8, 21);
    Pict out = filtered(VIEdgePreservingSmoothingFilter, src);
    for (int32_t y = 0; y < 14; ++y) {
        for (int32_t x = 0; x < 19; ++x) {
            int expected = src.row(y)[x];
            if (x >= 2 && y >= 2 && x + 2 < 19 && y + 2 < 14) {
                Window w;
                for (int j = 0; j < 25; ++j) w[j] = src.row(y + j / 5 - 2)[x + j % 5 - 2];
                expected = vi::nagaoSmoothPixel(w.data());
            }
            ASSERT_EQ(out.row(y)[x], expected) << x << "," << y;
        }
    }
    Pict low = randomImage(30, 4, 8, 22);  // 4 rows: copied
    EXPECT_TRUE(samePixels(*filtered(VIEdgePreservingSmoothingFilter, low), *low));
}

}  // namespace
