// The strength search and the automatic border-line and barrel corrections: the trials, the
// shrinking rule, spans that never grow, the range rules, a warped card straightened (and
// enlarged), a card with a lens distortion straightened, a search that fails, refused memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "border_lines.h"
#include "card_photos.h"
#include "fault_runs.h"
#include "owned_images.h"
#include "synthetic_images.h"

namespace {

using preptest::bytesOf;
using vqtest::Pict;

// Records the trial strengths while it lives.
struct TrialLog {
    std::vector<double> strengths;
    // The lambda captures nothing; the object itself travels beside it as self. The seam holds a
    // single receiver, so two logs must not live at the same time: the second would take over the
    // trials.
    TrialLog() {
        eng::barrelTrialSeam = {
            [](double s, void *self) { static_cast<TrialLog *>(self)->strengths.push_back(s); },
            this};
    }
    // Clearing the seam keeps a later search from writing into a log that is gone.
    ~TrialLog() { eng::barrelTrialSeam = {nullptr, nullptr}; }
};

// One flat level has no edges, so a strength search finds nothing in it to prefer.
Pict plainGrey(int32_t W, int32_t H) {
    return vqtest::makeGray(W, H, [](int32_t, int32_t) { return uint8_t{128}; });
}

TEST(BarrelSearch, FromZeroToMinusEightTriesZeroToMinusSeven) {
    const int X[4] = {60, 330, 340, 50}, Y[4] = {50, 40, 250, 260};
    vqtest::CardPhoto shot = vqtest::composeCardPhoto(400, 300, 8, X, Y);
    // The end of the range is left out: 0 to -8 gives eight trials, the last at -7. The sign of
    // the step does not matter, because 1 and -1 must give the same list.
    const std::vector<double> want = {0, -1, -2, -3, -4, -5, -6, -7};
    for (const double step : {1.0, -1.0}) {
        TrialLog log;
        Pict out;
        double strength = 0;
        int x[4], y[4];
        VIPoint anchors[4];
        double angles[4];
        const int status = eng::searchBarrelStrength(shot.photo.get(), out.get(), &strength, 1, x,
                                                     y, 0, -8, step, 640, anchors, angles);
        EXPECT_EQ(log.strengths, want) << "step " << step;
        ASSERT_EQ(status, 1);
        EXPECT_LE(strength, 0);
        EXPECT_GE(strength, -7);
        EXPECT_EQ(out->width, 400);
        // The corners are the winning trial's anchors: top, right, bottom, left.
        EXPECT_EQ(x[0], anchors[eng::kTopSide].x);
        EXPECT_EQ(y[1], anchors[eng::kRightSide].y);
    }
}

TEST(BarrelSearch, ALongerSideOf700IsNotShrunkForSize640AndOneOf1000Is) {
    // Without trials the corners are those of the image searched, scaled back when shrunk:
    // 639 / 0.64 truncates to 998.
    struct {
        int32_t W;
        // A side of 1000 is shrunk by 0.64, so the last column 639 goes back to 998 instead of
        // 999. Had 700 been shrunk to 640, 639 * 700 / 640 would give 698; 699 shows that it was
        // searched at full size.
        int wantRight;
    } cases[] = {{700, 699}, {1000, 998}};
    for (const auto &c : cases) {
        Pict image = plainGrey(c.W, 300);
        Pict out;
        double strength = 5;
        int x[4], y[4];
        VIPoint anchors[4];
        double angles[4];
        // From 0 to 0 there is no trial, so the call returns -1 and strength keeps its 5, but the
        // corners are still filled in.
        EXPECT_EQ(eng::searchBarrelStrength(image.get(), out.get(), &strength, 1, x, y, 0, 0, 1,
                                            640, anchors, angles),
                  -1);
        EXPECT_EQ(x[1], c.wantRight) << c.W;
        EXPECT_EQ(strength, 5);
    }
}

TEST(BarrelSearch, EqualSpansNeverWinAndShortSpansGiveNoCorrection) {
    Pict image = plainGrey(300, 200);
    const std::vector<uint8_t> before = bytesOf(*image);
    TrialLog log;
    Pict out;
    double strength = 5;
    int x[4], y[4];
    VIPoint anchors[4];
    double angles[4];
    // The picture gives the same spans at each strength, and only a larger span replaces the best
    // so far. So three trials run, 0, -1 and -2, with no winner: status -1, no output, strength
    // untouched.
    EXPECT_EQ(eng::searchBarrelStrength(image.get(), out.get(), &strength, 0, x, y, 0, -3, 1, 640,
                                        anchors, angles),
              -1);
    EXPECT_EQ(log.strengths.size(), 3u);
    EXPECT_EQ(out->data, nullptr);
    EXPECT_EQ(strength, 5);
    EXPECT_EQ(bytesOf(*image), before);
    // The corners fall back to the whole picture, clockwise from the top left; 299 is the last
    // column of 300.
    const int whole[4] = {0, 299, 299, 0};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(x[k], whole[k]);
}

TEST(BarrelSearch, TheRangeRules) {
    Pict image = plainGrey(120, 80);
    Pict out;
    double strength = 5;
    int x[4], y[4];
    VIPoint anchors[4];
    double angles[4];
    TrialLog log;
    // A range that runs upward holds no trial and gives -1, as an empty search does. A step of 0
    // is refused with 0 instead, and neither reaches a trial.
    EXPECT_EQ(eng::searchBarrelStrength(image.get(), out.get(), &strength, 1, x, y, -3, 0, 1, 640,
                                        anchors, angles),
              -1);
    EXPECT_EQ(eng::searchBarrelStrength(image.get(), out.get(), &strength, 1, x, y, 0, -3, 0, 640,
                                        anchors, angles),
              0);
    EXPECT_TRUE(log.strengths.empty());
    EXPECT_EQ(AutoBarrelDistortionCorrectionFull(image.get(), out.get(), &strength, 0, 0, -2, 0),
              0);
    EXPECT_EQ(eng::searchBarrelStrengthOnly(image.get(), out.get(), &strength, 0, x, y, 0, -2, 0,
                                            640, anchors, angles),
              0);
    double estimate = 7;
    // On a step of 0 the estimate is set to 0, so the 7 does not survive; a caller has to look at
    // the status to tell this from a true 0.
    EXPECT_EQ(eng::estimateBarrelStrength(image.get(), &estimate, 0, 0, -2, 0), 0);
    EXPECT_EQ(estimate, 0);
}

TEST(BarrelSearch, TheVariantsOnACardPhoto) {
    const int X[4] = {60, 330, 340, 50}, Y[4] = {50, 40, 250, 260};
    vqtest::CardPhoto shot = vqtest::composeCardPhoto(400, 300, 24, X, Y);
    const std::vector<uint8_t> before = bytesOf(*shot.photo);
    Pict out;
    double strength = 0;
    int x[4], y[4];
    VIPoint anchors[4];
    double angles[4];
    EXPECT_EQ(
        AutoBarrelDistortionCorrectionFull(shot.photo.get(), out.get(), &strength, 1, 0, -3, 1), 1);
    EXPECT_EQ(out->width, 400);
    // out holds the corrected photo from the call before. The strength-only search must end with
    // it empty, so a caller can't keep a picture there.
    EXPECT_EQ(eng::searchBarrelStrengthOnly(shot.photo.get(), out.get(), &strength, 1, x, y, 0, -3,
                                            1, 640, anchors, angles),
              1);
    EXPECT_EQ(out->data, nullptr);
    {
        TrialLog log;
        ASSERT_EQ(eng::searchBarrelStrengthUntilFilledDefault(shot.photo.get(), out.get(),
                                                              &strength, 1, x, y, anchors, angles),
                  1);
        // The card fills the frame at no strength: the first trial stops, a copy.
        EXPECT_EQ(log.strengths, std::vector<double>{0});
        // The only trial ran at 0, yet the strength reads 99: after this early stop it isn't the
        // strength of a trial.
        EXPECT_EQ(strength, 99);
        EXPECT_EQ(bytesOf(*out), before);
    }
    {
        TrialLog log;
        double estimate = 5;
        EXPECT_EQ(eng::estimateBarrelStrength(shot.photo.get(), &estimate, 1, 0, -2.5, -1), 1);
        EXPECT_EQ(log.strengths, (std::vector<double>{0, -1}));  // 2.5 trials truncated to 2
        EXPECT_LE(estimate, 0);
        EXPECT_GE(estimate, -1);
    }
    EXPECT_EQ(bytesOf(*shot.photo), before);
}

TEST(EdgeHoughCorrection, AWarpedCardComesOutLevelAndUpright) {
    const int32_t W = 1000, H = 700;
    // The top edge rises by 34 rows to the right and the bottom edge falls by 34, so no single
    // rotation could level both; the correction has to change the perspective.
    const int X[4] = {150, 830, 862, 118}, Y[4] = {122, 88, 604, 570};
    for (const int16_t depth : {int16_t{8}, int16_t{24}}) {
        vqtest::CardPhoto shot = vqtest::composeCardPhoto(W, H, depth, X, Y);
        Pict out;
        ASSERT_EQ(AutoDistortionCorrectionByEdgeHough(shot.photo.get(), out.get(), 0), 1);
        ASSERT_EQ(out->width, W);
        const vqtest::CardBorders b = vqtest::measureCardBorders(*out);
        ASSERT_TRUE(b.found) << depth;
        EXPECT_LE(std::fabs(b.top), 1) << depth;
        EXPECT_LE(std::fabs(b.bottom), 1) << depth;
        EXPECT_LE(std::fabs(b.left), 1) << depth;
        EXPECT_LE(std::fabs(b.right), 1) << depth;
    }
    Pict bits = vqtest::makeImage(100, 80, 1);
    Pict out;
    EXPECT_EQ(AutoDistortionCorrectionByEdgeHough(bits.get(), out.get(), 0), 0);
}

TEST(EdgeHoughCorrection, EnlargeLeavesTheCutOutCardInTheSourceAndTheEnlargedOneInTheOutput) {
    const int32_t W = 1000, H = 700;
    const int X[4] = {150, 830, 862, 118}, Y[4] = {122, 88, 604, 570};
    vqtest::CardPhoto shot = vqtest::composeCardPhoto(W, H, 24, X, Y);
    int x[4], y[4];
    // The corners have to be searched first, because the correction below replaces the photo with
    // its cut-out.
    ASSERT_EQ(searchTransformCoordinatesByEdgeHough(shot.photo.get(), x, y), 1);
    const int left = std::min(x[0], x[3]), right = std::max(x[1], x[2]);
    const int top = std::min(y[0], y[1]), bottom = std::max(y[2], y[3]);
    Pict out;
    ASSERT_EQ(AutoDistortionCorrectionByEdgeHough(shot.photo.get(), out.get(), 1), 1);
    EXPECT_EQ(shot.photo->width, right - left + 1);
    EXPECT_EQ(shot.photo->height, bottom - top + 1);
    // The factor leaves out the + 1. With the drawn corners, right - left = 744, the factor is
    // 1.344 and 745 columns become 1001, slightly more than W, which the tolerance of 2 allows.
    const double factor = static_cast<double>(W) / (right - left);
    EXPECT_NEAR(out->width, (right - left + 1) * factor, 2);
    EXPECT_NEAR(out->height, (bottom - top + 1) * factor, 2);
}

TEST(EdgeHoughCorrection, ABarrelDistortedCardIsStraightenedWithPreprocessing) {
    const int32_t W = 1000, H = 700;
    const int X[4] = {140, 850, 870, 120}, Y[4] = {110, 95, 610, 590};
    vqtest::CardPhoto shot = vqtest::composeCardPhoto(W, H, 24, X, Y, -5);
    Pict out;
    ASSERT_EQ(AutoDistortionCorrectionByEdgeHough_withPreprocessing(shot.photo.get(), out.get(), 0),
              1);
    const vqtest::CardBorders b = vqtest::measureCardBorders(*out);
    ASSERT_TRUE(b.found);
    EXPECT_LE(std::fabs(b.top), 1);
    EXPECT_LE(std::fabs(b.bottom), 1);
    EXPECT_LE(std::fabs(b.left), 1);
    EXPECT_LE(std::fabs(b.right), 1);
}

TEST(EdgeHoughCorrection, AFailedStrengthSearchLeavesTheSourceAsItWas) {
    Pict image = plainGrey(300, 200);
    const std::vector<uint8_t> before = bytesOf(*image);
    Pict out;
    // The flat picture has no winning strength, as the search on its own shows by -1. Here that is
    // no failure: the call still returns 1 and gives an output of the full width.
    EXPECT_EQ(AutoDistortionCorrectionByEdgeHough_withPreprocessing(image.get(), out.get(), 0), 1);
    EXPECT_EQ(bytesOf(*image), before);
    EXPECT_EQ(out->width, 300);
}

TEST(EdgeHoughCorrection, TheFullPipelineAndTheMarker) {
    const int X[4] = {60, 330, 340, 50}, Y[4] = {50, 40, 250, 260};
    vqtest::CardPhoto shot = vqtest::composeCardPhoto(400, 300, 24, X, Y);
    for (const int16_t barrel : {int16_t{0}, int16_t{1}}) {
        Pict out;
        EXPECT_EQ(eng::autoCorrectByBorderLinesFull(shot.photo.get(), out.get(), 0, barrel), 1)
            << barrel;
        EXPECT_GE(out->width, 400);
    }
    Pict grey = plainGrey(300, 200);
    // The centre is column 2, row 100. With half-size 3 the marker would start at column -1, which
    // is clipped to 0. Row 96 is four above the centre and stays grey. Drawing in colour turns the
    // 8-bit picture into 24 bits.
    ASSERT_EQ(eng::drawPointMarker(grey.get(), 2, 100, 10, 20, 30), 1);
    ASSERT_EQ(grey->depth, 24);
    const unsigned char *p = grey.row(100);
    EXPECT_EQ(p[0], 10);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 30);
    EXPECT_EQ(p[5 * 3 + 2], 30);   // half-size 3: columns 0 .. 5
    EXPECT_EQ(p[6 * 3 + 2], 128);  // beyond it
    EXPECT_EQ(grey.row(96)[0], 128);
    Pict odd = vqtest::makeImage(20, 20, 8);
    // Only the field is changed; the buffer was made for 8 bits per pixel, so the call must refuse
    // before it touches any.
    odd->depth = 16;
    EXPECT_EQ(eng::drawPointMarker(odd.get(), 5, 5, 0, 0, 0), 0);
    EXPECT_EQ(odd->depth, 16);
}

#ifdef VQ_FAULT_INJECTION
TEST(EdgeHoughCorrection, RefusedMemoryGivesAFailureAndLeaksNothing) {
    const int X[4] = {40, 280, 285, 35}, Y[4] = {30, 25, 210, 215};
    vqtest::CardPhoto shot = vqtest::composeCardPhoto(320, 240, 24, X, Y);
    Pict source;
    Pict out;
    const auto straighten = vqtest::runUntilNoRefusal(
        20, 3,
        [&] {
            // With enlarge set, a run replaces the source by the cut-out, so each attempt empties
            // both pictures and starts from a new copy of the photo.
            ClearCPictInfo(source.get());
            ClearCPictInfo(out.get());
            VICopyCPictToCPict(shot.photo.get(), source.get());
            return static_cast<int16_t>(
                AutoDistortionCorrectionByEdgeHough(source.get(), out.get(), 1));
        },
        [&](int16_t s, long n) {
            // A refusal may cost only a step that the correction can do without, so 1 is accepted
            // too; 0 is not.
            EXPECT_TRUE(s == 1 || s < 0) << "refused from " << n << ": " << s;
        });
    EXPECT_EQ(straighten, 1);
    // The check for this form accepts 0 as the failure, where the plain form has to give a
    // negative status.
    const auto preprocessed = vqtest::runUntilNoRefusal(
        20, 5,
        [&] {
            ClearCPictInfo(source.get());
            ClearCPictInfo(out.get());
            VICopyCPictToCPict(shot.photo.get(), source.get());
            return static_cast<int16_t>(
                AutoDistortionCorrectionByEdgeHough_withPreprocessing(source.get(), out.get(), 1));
        },
        [&](int16_t s, long n) { EXPECT_TRUE(s == 1 || s == 0) << "refused from " << n; });
    EXPECT_EQ(preprocessed, 1);
    double strength = 0;
    const auto barrel = vqtest::runUntilNoRefusal(
        20, 3,
        [&] {
            // The barrel correction leaves the photo alone, so only the output has to be emptied
            // between attempts.
            ClearCPictInfo(out.get());
            return static_cast<int16_t>(AutoBarrelDistortionCorrectionFull(
                shot.photo.get(), out.get(), &strength, 1, 0, -3, 1));
        },
        [&](int16_t s, long n) {
            EXPECT_TRUE(s == 1 || s < 0) << "refused from " << n << ": " << s;
        });
    EXPECT_EQ(barrel, 1);
}
#endif

}  // namespace
