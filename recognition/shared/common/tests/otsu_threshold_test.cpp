/*
 * Checks the Otsu split at two entries: calcOtsuThreshold on hand-built level shares, and
 * calcOtsuStatsOfGray on whole images. The returned level belongs to the dark class, so shares of
 * 0.25 at 40 and 0.75 at 200 give level 40 with dark weight 0.25. Table cases pass through
 * histogram() and otsu(), which gather the level and five outputs into one Stats for comparison.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine_common.h"
#include "synthetic_images.h"

namespace {

// Cases fill this by position, so the field order must stay as it is: level, separability, means,
// weights.
struct Stats {
    int16_t level;
    double separability, darkMean, brightMean, darkWeight, brightWeight;
};

Stats otsu(const std::vector<double> &shares, int count) {
    Stats s{};
    s.level = calcOtsuThreshold(shares.data(), count, &s.separability, &s.darkMean, &s.brightMean,
                                &s.darkWeight, &s.brightWeight);
    return s;
}

// Levels index the 256 entries unchecked and must be 0 to 255; a repeated level keeps its last
// share, and nothing is normalised.
std::vector<double> histogram(std::initializer_list<std::pair<int, double>> levels) {
    std::vector<double> shares(256, 0.0);
    for (auto [level, share] : levels) shares[level] = share;
    return shares;
}

// The fallback means fit level / 2 and (level + count) / 2 in whole numbers: 77 with count 256
// gives 38 and 166, and count -3 gives -1.
TEST(CalcOtsuThreshold, SplitsAndFallbacks) {
    struct Case {
        const char *name;
        std::vector<double> shares;
        int count;
        Stats expected;
    } cases[] = {
        // No level: count 0 or below.
        {"count 0", histogram({{9, 1.0}}), 0, {0, 0, 0, 0, 0.5, 0.5}},
        {"count -3", histogram({{9, 1.0}}), -3, {0, 0, 0, -1, 0.5, 0.5}},
        // No level qualifies: all share on one level gives that level and halved means.
        {"one level", histogram({{77, 1.0}}), 256, {77, 0, 38, 166, 0.5, 0.5}},
        {"empty", histogram({}), 256, {0, 0, 0, 128, 0.5, 0.5}},
        // Two levels: the lower one, fully separable.
        {"two levels", histogram({{40, 0.25}, {200, 0.75}}), 256, {40, 1, 40, 200, 0.25, 0.75}},
        // 0.25 / 0.5 / 0.25 on 0, 1, 2: both splits score 1/3, the higher level wins.
        {"tie",
         histogram({{0, 0.25}, {1, 0.5}, {2, 0.25}}),
         256,
         {1, 2.0 / 3, 2.0 / 3, 2, 0.75, 0.25}},
    };
    for (const Case &c : cases) {
        Stats s = otsu(c.shares, c.count);
        EXPECT_EQ(s.level, c.expected.level) << c.name;
        EXPECT_DOUBLE_EQ(s.separability, c.expected.separability) << c.name;
        EXPECT_DOUBLE_EQ(s.darkMean, c.expected.darkMean) << c.name;
        EXPECT_DOUBLE_EQ(s.brightMean, c.expected.brightMean) << c.name;
        EXPECT_DOUBLE_EQ(s.darkWeight, c.expected.darkWeight) << c.name;
        EXPECT_DOUBLE_EQ(s.brightWeight, c.expected.brightWeight) << c.name;
    }
}

TEST(CalcOtsuThreshold, NullOutputsAreSkipped) {
    std::vector<double> shares = histogram({{10, 0.5}, {90, 0.5}});
    EXPECT_EQ(calcOtsuThreshold(shares.data(), 256, nullptr, nullptr, nullptr, nullptr, nullptr),
              10);
}

TEST(CalcOtsuStatsOfGray, RefusedImagesLeave128) {
    vqtest::Pict colour = vqtest::makeImage(4, 4, 24);
    vqtest::Pict empty;
    vqtest::Pict noRows = vqtest::makeImage(4, 4, 8);
    noRows->height = 0;
    const CPict *refused[] = {nullptr, empty.get(), colour.get(), noRows.get()};
    for (const CPict *image : refused) {
        // Starts away from 128, so the check proves that a refused call still writes the level.
        int16_t level = 7;
        double sep, m1, m2, w1, w2;
        EXPECT_EQ(calcOtsuStatsOfGray(&level, image, &sep, &m1, &m2, &w1, &w2), VI_ERR_PARAM);
        EXPECT_EQ(level, 128);
    }
}

TEST(CalcOtsuStatsOfGray, TwoToneImage) {
    // A quarter of the pixels at 30, the rest at 220; the padding bytes are not counted.
    vqtest::Pict grey =
        vqtest::makeGray(10, 8, [](int32_t x, int32_t) { return x < 5 && x % 2 == 0 ? 30 : 220; });
    int16_t level = 0;
    double sep, m1, m2, w1, w2;
    // ASSERT stops the test on failure, before the uninitialised doubles are read.
    ASSERT_EQ(calcOtsuStatsOfGray(&level, grey.get(), &sep, &m1, &m2, &w1, &w2), VI_OK);
    EXPECT_EQ(level, 30);
    EXPECT_DOUBLE_EQ(m1, 30);
    EXPECT_DOUBLE_EQ(m2, 220);
    // Columns 0, 2 and 4 of 10 are dark in every row: 24 of 80 pixels.
    EXPECT_DOUBLE_EQ(w1, 0.3);
    EXPECT_DOUBLE_EQ(sep, 1);
}

}  // namespace
