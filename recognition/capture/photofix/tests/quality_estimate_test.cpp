// The quality estimate: its window, spectrum measures, ring and sector table, score and
// decision, and the measures of blurred, noisy and screened photos.
#include <gtest/gtest.h>

#include <cmath>

#include "camera_photos.h"
#include "photofix.h"
#include "quality_estimate.h"
#include "synthetic_images.h"

namespace {

using vqtest::Pict;

// An evenly lit card photo with text lines, in colour.
Pict evenTextPhoto(int32_t w, int32_t h, uint32_t seed = 3) {
    // The image is a member of a temporary result, so it is moved out before that temporary goes
    // away.
    return std::move(
        vqtest::makePaperPhoto(w, h, {235, 232, 226}, vqtest::Lighting{}, true, 0.2, seed).image);
}

// The division truncates, so a mean of 200.9 counts as 200. The estimate must cut off in the same
// way, because the test compares the two for equality.
int meanGrey(const Pict &grey) {
    uint64_t sum = 0;
    for (int32_t y = 0; y < grey->height; ++y)
        for (int32_t x = 0; x < grey->width; ++x) sum += grey.row(y)[x];
    return static_cast<int>(sum / (static_cast<uint64_t>(grey->width) * grey->height));
}

TEST(QualityEstimate, SmallPhotoGivesStretchOnlyAndItsMeanGrey) {
    const Pict grey = vqtest::inForm(evenTextPhoto(200, 300), vqtest::PhotoForm::Grey);
    // The start values cannot be mistaken for results: the estimate has to write 3, 0, 0 and a
    // mean that is not negative.
    uint16_t p1 = 9, p2 = 9, p3 = 9;
    int16_t p4 = -1;
    EXPECT_EQ(estimate_image_quality(grey.get(), &p1, &p2, &p3, &p4), 1);
    EXPECT_EQ(p1, 3);
    EXPECT_EQ(p2, 0);
    EXPECT_EQ(p3, 0);
    EXPECT_EQ(p4, meanGrey(grey));
    EXPECT_GT(p4, 100);
    // Nothing measurable at all: still 1.
    EXPECT_EQ(estimate_image_quality(nullptr, &p1, &p2, &p3, &p4), 1);
    EXPECT_EQ(p1, 3);
    EXPECT_EQ(p4, 0);
}

// The window corners are inclusive, so a side of 512 runs from 0 to 511. At 300 x 400 a window of
// 256 is centred instead: 150 - 128 = 22 to 277 across and 200 - 128 = 72 to 327 down.
TEST(QualityEstimate, WindowOfEachPhotoSize) {
    cap::QualityMeasures whole;
    VIRect window{};
    ASSERT_EQ(cap::measureImageQuality(evenTextPhoto(512, 512).get(), &window, &whole), 1);
    EXPECT_EQ(window.left, 0);
    EXPECT_EQ(window.top, 0);
    EXPECT_EQ(window.right, 511);
    EXPECT_EQ(window.bottom, 511);
    EXPECT_GT(whole.peakiness, 0) << "the ring and sector analysis ran";
    EXPECT_GT(whole.meanLevel, 0);
    EXPECT_GT(whole.contourTurnIndex, 0);

    cap::QualityMeasures centre;
    ASSERT_EQ(cap::measureImageQuality(evenTextPhoto(300, 400).get(), &window, &centre), 1);
    EXPECT_EQ(window.left, 300 / 2 - 128);
    EXPECT_EQ(window.top, 400 / 2 - 128);
    EXPECT_EQ(window.right, 300 / 2 + 127);
    EXPECT_EQ(window.bottom, 400 / 2 + 127);
    EXPECT_EQ(centre.peakiness, 0) << "no ring analysis on a 256 spectrum";
    EXPECT_EQ(centre.peakSum, 0);
    EXPECT_GT(centre.meanLevel, 0);
}

TEST(QualityEstimate, SpectrumWindowFailures) {
    Pict spectrum;
    VIRect window;
    // The two failures have separate codes: at 255 x 200 the photo is too small for a window of
    // 256, while the 600 x 300 photo has the room but a single grey level throughout.
    const Pict small = vqtest::uniformWindow(255, 200);
    EXPECT_EQ(cap::measureSpectrumWindow(small.get(), &window, spectrum.get()), -53);
    const Pict blank = vqtest::makeGray(600, 300, [](int32_t, int32_t) { return 220; });
    EXPECT_EQ(cap::measureSpectrumWindow(blank.get(), &window, spectrum.get()), -54);
}

TEST(QualityEstimate, RingHalfOfTheTableIsExactAndSectorsFollowTheAngle) {
    // The table covers the upper half of a 512 spectrum, with the centre at column 255 of row 255.
    // An entry packs two numbers into a byte, the ring in the high four bits and the sector in the
    // low four.
    const auto &table = cap::ringSectorTable();
    int offBySector = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 512; ++x) {
            const double dx = x - 255, dy = 255 - y, r = std::sqrt(dx * dx + dy * dy);
            // Rings are 16 wide and numbered from the outside in: a radius below 16 gives 15, a
            // radius of 239 gives 15 - 14 = 1, and 240 or more gives 0.
            const int ring = r >= 240 ? 0 : 15 - static_cast<int>(std::floor(r / 16));
            ASSERT_EQ(table[y][x] >> 4, ring) << x << "," << y;
            // The angle is measured from the vertical axis, and the absolute dx folds left onto
            // right, so 0 to 90 degrees fall into 16 sectors of 5.625. Exactly 90 would give 16
            // and is held at 15.
            const double degrees = std::atan2(std::fabs(dx), dy) * 180 / M_PI;
            const int sector = std::min(15, static_cast<int>(degrees / 5.625));
            const int got = table[y][x] & 15;
            // Sectors may differ by one from the computed angle, but the total is limited below to
            // fewer than 1310 of the 131072 entries; rings have no such tolerance.
            ASSERT_LE(std::abs(got - sector), 1) << x << "," << y;
            offBySector += got != sector;
        }
    }
    EXPECT_EQ(table[255][255] & 15, 0) << "the vertical axis";
    EXPECT_EQ(table[255][0] & 15, 15) << "the horizontal axis";
    EXPECT_EQ(table[0][255] >> 4, 0) << "beyond 240";
    EXPECT_LT(offBySector, 256 * 512 / 100);
}

TEST(QualityEstimate, ScoreIsTheWeightedSumInItsOrder) {
    cap::QualityMeasures m;
    m.peakLevel = 201.5;
    m.meanLevel = 37.25;
    m.brightShare = 0.0123;
    m.peakRadius = 0.61;
    m.brightRadius = 0.83;
    m.peakiness = 14.5;
    m.peakSum = 412;
    m.contourTurnIndex = 1.37;
    m.edgeSoftness = 1.12;
    // The comparison is for equal doubles, so the grouping matters: adding the same terms in
    // another order can change the last bit, and the score is later compared with 2.4 at that
    // precision.
    const double expected = ((0.128127 * 201.5 - 0.662425 * 37.25) + 449.127829 * 0.0123) +
                            5.9209 * 0.61 - 1.179559 * 0.83 - 0.254475 * 14.5 - 0.001488 * 412 +
                            5.470161 * 1.37 + 0.713574 * 1.12;
    EXPECT_EQ(cap::qualityScore(m), expected);
}

TEST(QualityEstimate, DecisionOverHandMadeMeasures) {
    // A softness whose score is exactly 2.4, found among the doubles next to the quotient.
    double exact = 2.4 / 0.713574;
    cap::QualityMeasures probe;
    // The quotient is rounded, so multiplying it back need not give 2.4. The search moves one
    // double at a time towards the target, and the assertion after it stops the test if 64 steps
    // were not enough.
    for (int i = 0; i < 64; ++i) {
        probe.edgeSoftness = exact;
        const double s = cap::qualityScore(probe);
        if (s == 2.4) break;
        exact = std::nextafter(exact, s < 2.4 ? 10.0 : 0.0);
    }
    probe.edgeSoftness = exact;
    ASSERT_EQ(cap::qualityScore(probe), 2.4);
    // Several neighbouring softness values can round to the same score, so one step down may still
    // score 2.4. The loop goes on until the score really falls below it.
    double below = std::nextafter(exact, 0.0);
    for (probe.edgeSoftness = below; cap::qualityScore(probe) >= 2.4;
         probe.edgeSoftness = below) {
        below = std::nextafter(below, 0.0);
    }

    struct Case {
        const char *name;
        double softness, peakiness, turnIndex, peakLevel;
        uint16_t level, smooth, restore;
    };
    // A score of 2.4 or more gives level 5. Softness 1.31 with peakiness 1 scores about 0.68 and
    // stays at level 4; a peak level of 30 adds 3.84 and lifts it to 5, which then allows the
    // restoration. Softness and peakiness both at 0 give level 3 even though a peak level of 100
    // scores 12.8.
    const Case cases[] = {
        {"score exactly 2.4", exact, 0, 0, 0, 5, 0, 1},
        {"score just below 2.4", below, 0, 0, 0, 4, 0, 0},
        {"soft above 1.3 with level 5 restores", 1.31, 1, 0, 30, 5, 0, 1},
        {"soft 1.3 does not restore", 1.3, 1, 0, 30, 5, 0, 0},
        {"soft above 1.3 with level 4 does not", 1.31, 1, 0, 0, 4, 0, 0},
        {"turn index 1.61 smooths", 1.0, 0, 1.61, 0, 5, 1, 0},
        {"turn index 1.6 does not", 1.0, 0, 1.6, 0, 5, 0, 0},
        {"no softness and no peakiness", 0, 0, 0, 100, 3, 0, 0},
        {"no softness, some peakiness", 0, 0.5, 0, 100, 5, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The measures not set here keep their defaults, which must add nothing to the score for
        // the cases at 2.4 to hold.
        cap::QualityMeasures m;
        m.edgeSoftness = c.softness;
        m.peakiness = c.peakiness;
        m.contourTurnIndex = c.turnIndex;
        m.peakLevel = c.peakLevel;
        m.meanGrey = 177;
        const cap::QualityProposal p = cap::decideQuality(m);
        EXPECT_EQ(p.level, c.level);
        EXPECT_EQ(p.smooth, c.smooth);
        EXPECT_EQ(p.restore, c.restore);
        EXPECT_EQ(p.brightness, 177);
    }
}

TEST(QualityEstimate, BlurAndMotionMakeEdgesSofter) {
    const Pict sharp = evenTextPhoto(600, 400);
    const Pict blurred = vqtest::blurWithDisk(sharp, 2.0);
    const Pict smeared = vqtest::smearHorizontally(sharp, 7);
    cap::QualityMeasures a, b, c;
    // The window may be null when the caller does not need its position.
    ASSERT_EQ(cap::measureImageQuality(sharp.get(), nullptr, &a), 1);
    ASSERT_EQ(cap::measureImageQuality(blurred.get(), nullptr, &b), 1);
    ASSERT_EQ(cap::measureImageQuality(smeared.get(), nullptr, &c), 1);
    // A softness of 0 stands for no measured edges in the decision, so the sharp photo must first
    // give a real value for the comparisons to mean anything.
    EXPECT_GT(a.edgeSoftness, 0);
    EXPECT_GT(b.edgeSoftness, a.edgeSoftness);
    EXPECT_GT(c.edgeSoftness, a.edgeSoftness) << "a motion smear softens edges too";
}

TEST(QualityEstimate, NoiseMakesOutlinesJagged) {
    // Printed edges as a camera sees them, a little soft, so noise moves the outlines.
    const Pict clean = vqtest::blurWithDisk(evenTextPhoto(300, 400), 1.5);
    const Pict noisy = vqtest::addGaussianNoise(clean, 6.0, 17);
    cap::QualityMeasures a, b;
    ASSERT_EQ(cap::measureImageQuality(clean.get(), nullptr, &a), 1);
    ASSERT_EQ(cap::measureImageQuality(noisy.get(), nullptr, &b), 1);
    // The clean photo must already have measurable outlines; otherwise any jaggedness in the noisy
    // one would pass.
    EXPECT_GT(a.contourTurnIndex, 0);
    EXPECT_GT(b.contourTurnIndex, a.contourTurnIndex);
}

TEST(QualityEstimate, ScreenPatternShowsSpectrumPeaks) {
    const Pict plain = evenTextPhoto(1600, 1200);
    const Pict screened = vqtest::addScreenDots(plain, 6, 60);
    cap::QualityMeasures a, b;
    VIRect wa{}, wb{};
    ASSERT_EQ(cap::measureImageQuality(plain.get(), &wa, &a), 1);
    ASSERT_EQ(cap::measureImageQuality(screened.get(), &wb, &b), 1);
    // The corners are inclusive, so a difference of 511 means 512 columns. The size matters
    // because the peak measures stay 0 on a 256 window.
    EXPECT_EQ(wb.right - wb.left, 511) << "a 512 text window";
    EXPECT_GT(b.peakSum, 0);
    EXPECT_GT(b.peakSum, a.peakSum);
}

}  // namespace
