// The region classifier: its features on hand-made regions and its two nets against outputs
// computed by hand. Built twice, once against each library's copy of the shared source.
#include <gtest/gtest.h>

#include <cmath>

#include "bit_images.h"
#include "common_boxes.h"
#include "region_classifier.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

using engine_common::RegionFeatures;
using engine_common::RowRun;
using engine_common::RunFeatureSums;
using vqtest::Pict;

namespace {

RegionFeatures features(const CPict &image, std::vector<int32_t> rect) {
    RegionFeatures f{};
    EXPECT_EQ(engine_common::computeRegionFeatures(&image, rect.data(), f), 1);
    return f;
}

void expectFeatures(const RegionFeatures &f, std::initializer_list<double> expected) {
    int k = 0;
    for (double e : expected) {
        EXPECT_NEAR(f.f[k], e, 1e-9 * std::max(1.0, std::fabs(e))) << "F" << k + 1;
        ++k;
    }
}

TEST(RegionFeatures, RowRunsAddPitchesSpansAndLastRuns) {
    RunFeatureSums s;
    // Runs 0-2 and 4-6: L 3, S 4 - 2 + 1 = 3, P 6; the last run adds 3^2.
    const RowRun a[] = {{0, 2}, {4, 6}};
    engine_common::accumulateRowRuns(a, 2, s);
    EXPECT_EQ(s.runs, 2);
    EXPECT_EQ(s.black, 6);
    EXPECT_DOUBLE_EQ(s.squares, 36 + 9);
    EXPECT_DOUBLE_EQ(s.inverses, 1.0 / 36 + 1.0 / 9);
    // A span of 198 between runs of one size class (4 and 3) is counted; between runs of
    // classes 1-4 and 5-8 it is not; a pitch over 50 and a last run over 50 add nothing; a run
    // of length 0 (cut at the right bound) adds nothing.
    RunFeatureSums t;
    const RowRun b[] = {{0, 3}, {200, 202}, {400, 404}, {600, 680}};
    engine_common::accumulateRowRuns(b, 4, t);
    const RowRun c[] = {{7, 6}};
    engine_common::accumulateRowRuns(c, 1, t);
    EXPECT_EQ(t.runs, 5);
    EXPECT_EQ(t.black, 4 + 3 + 5 + 81);
    EXPECT_EQ(t.squares, 0);
    EXPECT_EQ(t.spans[0][198 - 160], 1);
    int counted = 0;
    for (const auto &h : t.spans) {
        for (int32_t v : h) counted += v;
    }
    EXPECT_EQ(counted, 1);
}

// An all-white rectangle has every feature 0; the nets on that input give class 103.
TEST(RegionClassifier, WhiteRegion) {
    Pict image = vqtest::makeBits(120, 90);
    const RegionFeatures f = features(*image, {5, 5, 100, 80});
    expectFeatures(f, {0, 0, 0, 0, 0, 0, 0});
    uint16_t cls = 0;
    double s1 = -1, s2 = -1;
    const int32_t rect[4] = {5, 5, 100, 80};
    ASSERT_EQ(classifyRegionType(&cls, image.get(), rect, &s1, &s2), 1);
    EXPECT_NEAR(s1, 0.4531412356879379, 1e-12);
    EXPECT_NEAR(s2, 0.9408589828260647, 1e-12);
    EXPECT_EQ(cls, REGION_TEXT_B);
}

// Over 75 % black in the shrunk rectangle: a picture, score 1 reported as 1.0.
TEST(RegionClassifier, MostlyBlackIsAPicture) {
    Pict image = vqtest::makeBits(120, 90);
    vqtest::fillBits(*image, 10, 10, 109, 79);
    vqtest::fillBits(*image, 50, 40, 52, 42, false);
    uint16_t cls = 0;
    double s1 = -1, s2 = -1;
    const int32_t rect[4] = {10, 10, 109, 79};
    ASSERT_EQ(classifyRegionType(&cls, image.get(), rect, &s1, &s2), 1);
    EXPECT_TRUE(cls == REGION_PICTURE || cls == REGION_PICTURE_B) << cls;
    EXPECT_EQ(s1, 1.0);
    EXPECT_EQ(cls, s2 < 0.5 ? REGION_PICTURE : REGION_PICTURE_B);
    const RegionFeatures f = features(*image, {10, 10, 109, 79});
    EXPECT_GT(f.f[3], 75);
}

// A one-pixel column at the right bound of the scan counts no pixel; one a column to the left
// counts one a row.
TEST(RegionFeatures, RunAtTheRightBoundIsOneShort) {
    // Rectangle 0..39: a twentieth of 39 is 1, so rows and columns 1..38 are scanned.
    Pict edge = vqtest::makeBits(64, 40);
    vqtest::fillBits(*edge, 38, 0, 38, 39);
    expectFeatures(features(*edge, {0, 0, 39, 39}), {0, 0, 0, 0});
    Pict inner = vqtest::makeBits(64, 40);
    vqtest::fillBits(*inner, 37, 0, 37, 39);
    expectFeatures(features(*inner, {0, 0, 39, 39}), {1000, 0.1, 0, 100.0 * 38 / (38 * 38)});
}

// Two bars 2 pixels wide, 200 apart, over every scanned row: a span histogram counter of 218
// takes part in F3; both components have area 480.
TEST(RegionFeatures, BarsGiveTheSpanFeature) {
    Pict image = vqtest::makeBits(300, 240);
    vqtest::fillBits(*image, 20, 0, 21, 239);
    vqtest::fillBits(*image, 220, 0, 221, 239);
    // Scan: columns 14..285, rows 11..228 (218 rows).
    const RegionFeatures f = features(*image, {0, 0, 299, 239});
    expectFeatures(f, {1000.0 * (218 * 0.25) / 436, 218 * 4.0 / 436 / 10, 4.0,
                       100.0 * 872 / (272.0 * 218), 480, 0, 0});
    // 160 rows or fewer keep the counter out of F3.
    Pict shortBars = vqtest::makeBits(300, 170);
    vqtest::fillBits(*shortBars, 20, 0, 21, 169);
    vqtest::fillBits(*shortBars, 220, 0, 221, 169);
    EXPECT_EQ(features(*shortBars, {0, 0, 299, 169}).f[2], 0);  // rows 8..161
}

// Component areas 9, 9, 16 and 100 (sizes of at least 6; a 2 x 2 speck is left out): mean
// 33.5, deviation sqrt(5929 / 3), three of four strictly inside mean -+ deviation. A single
// component has deviation 0 and none inside.
TEST(RegionFeatures, ComponentAreas) {
    Pict image = vqtest::makeBits(100, 60);
    vqtest::fillBits(*image, 2, 2, 4, 4);
    vqtest::fillBits(*image, 10, 2, 12, 4);
    vqtest::fillBits(*image, 20, 2, 23, 5);
    vqtest::fillBits(*image, 40, 20, 49, 29);
    vqtest::fillBits(*image, 70, 40, 71, 41);
    const RegionFeatures f = features(*image, {0, 0, 99, 59});
    EXPECT_DOUBLE_EQ(f.f[4], 33.5);
    EXPECT_NEAR(f.f[5], std::sqrt(5929.0 / 3), 1e-9);
    EXPECT_DOUBLE_EQ(f.f[6], 75);

    Pict one = vqtest::makeBits(100, 60);
    vqtest::fillBits(*one, 40, 20, 49, 29);
    const RegionFeatures g = features(*one, {0, 0, 99, 59});
    expectFeatures(g, {g.f[0], g.f[1], g.f[2], g.f[3], 100, 0, 0});
}

// The two nets against outputs computed by hand (in double precision) for three inputs; the
// decision follows the two scores.
TEST(RegionNets, HandComputedOutputs) {
    const struct {
        double f[7];
        double score1, score2;
        uint16_t cls;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0}, 0.4531412356879379, 0.9408589828260647, REGION_TEXT_B},
        {{20, 30, 5, 40, 500, 800, 60}, 0.4493739839296721, 0.4502271028505241, REGION_TEXT},
        {{200, 1, 70, 90, 500000, 2e6, 100},
         0.4539501143058975,
         0.45030836797152707,
         REGION_PICTURE},
        {{3.5, 12, 0, 14, 900, 1200, 70}, 0.4443884557735322, 0.5084522445042002, REGION_TEXT_B},
    };
    for (const auto &c : cases) {
        RegionFeatures f{};
        std::copy(c.f, c.f + 7, f.f);
        EXPECT_NEAR(engine_common::evalRegionNet1(f), c.score1, 1e-12);
        EXPECT_NEAR(engine_common::evalRegionNet2(f), c.score2, 1e-12);
        EXPECT_EQ(engine_common::decideRegionClass(f), c.cls);
        EXPECT_EQ(f.score1, c.f[3] > 75 ? 1.0 : engine_common::evalRegionNet1(f));
    }
}

TEST(RegionClassifier, BadArguments) {
    Pict image = vqtest::makeBits(16, 16);
    const int32_t rect[4] = {0, 0, 15, 15};
    uint16_t cls = 7;
    double s1 = 0, s2 = 0;
    EXPECT_EQ(classifyRegionType(nullptr, image.get(), rect, &s1, &s2), -132);
    EXPECT_EQ(classifyRegionType(&cls, image.get(), nullptr, &s1, &s2), -132);
    Pict empty;
    EXPECT_EQ(classifyRegionType(&cls, empty.get(), rect, &s1, &s2), -132);
    EXPECT_EQ(cls, 7);
}

#ifdef VQ_FAULT_INJECTION
// Out of memory for the run buffer or inside the labelling: -111 and nothing written.
TEST(RegionClassifier, OutOfMemoryWritesNothing) {
    Pict image = vqtest::makeNoise(120, 90, 2, 0.3);
    const int32_t rect[4] = {0, 0, 119, 89};
    int failures = 0;
    for (long n = 0; n < 8; ++n) {
        uint16_t cls = 7;
        double s1 = -5, s2 = -5;
        vktalloc9FailAfter(n);
        const int status = classifyRegionType(&cls, image.get(), rect, &s1, &s2);
        vktalloc9FailAfter(-1);
        if (status == -111) {
            ++failures;
            EXPECT_EQ(cls, 7);
            EXPECT_EQ(s1, -5);
            EXPECT_EQ(s2, -5);
        } else {
            EXPECT_EQ(status, 1);
        }
    }
    EXPECT_GE(failures, 2);
}
#endif

}  // namespace
