// The enhancement entries: modes, stage plans, cells, depths, progress and cancelling, and the
// camera photos evened out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "camera_photos.h"
#include "fault_runs.h"
#include "lit_pages.h"
#include "photofix.h"
#include "photofix_state.h"
#include "progress_recorder.h"
#include "synthetic_images.h"

namespace {

using vqtest::Pict;
using Cells = std::array<uint16_t, 4>;

// Lines of printed strokes (about 14 % ink) on paper lit more weakly to the right.
Pict textPhoto(int32_t w, int32_t h) {
    const int paper[3] = {235, 230, 222};
    return vqtest::colourImage(w, h, [&](int32_t x, int32_t y, int c) {
        const int32_t line = y % 24, cell = x % 14;
        const bool ink = line < 16 && (cell < 2 || (cell < 10 && (line == 7 || line == 8)));
        const double lit = paper[c] * (1.0 - 0.2 * x / w);
        return static_cast<uint8_t>(ink ? lit * 0.25 : lit);
    });
}

// The four cells go in as separate pointers into the caller's array, so whatever the entry writes
// back shows up in cells. The status is returned unchecked, and without a callback argument the
// call runs with a null one.
int16_t enhance(const Pict &src, Pict &dst, int16_t mode, Cells &cells,
                CancelCallback callback = nullptr) {
    return CameraImageEnhancementForOCRWithCB(src.get(), dst.get(), callback, mode, &cells[0],
                                              &cells[1], &cells[2], &cells[3]);
}

// The callback is held in state that outlives a call, so one left behind would reach the next
// test. Checking it in the teardown covers the success, refusal and cancel paths of the tests
// without repeating it in their bodies.
class Pipeline : public testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(cap::photofixState().callback, nullptr) << "cleared after the call";
    }
};

TEST_F(Pipeline, ModeZeroCopiesAnyDepthAndModeOneRefusesLowDepths) {
    for (int16_t depth : {1, 4}) {
        SCOPED_TRACE(depth);
        Pict src = vqtest::makeImage(37, 21, depth);
        // Below 8 bits a byte holds several pixels, so the rows are filled by stored bytes up to
        // cje instead of by x.
        for (int32_t y = 0; y < 21; ++y)
            for (int32_t i = 0; i < src->cje; ++i) src.row(y)[i] = static_cast<uint8_t>(y * 7 + i);
        Pict dst;
        // The nines are values mode 0 has no reason to produce, so a write to a cell would be
        // seen.
        Cells cells{9, 9, 9, 9};
        EXPECT_EQ(enhance(src, dst, 0, cells, vqtest::ProgressRecorder::callback()), 1);
        EXPECT_TRUE(vqtest::samePixels(src, dst));
        EXPECT_EQ(cells, (Cells{9, 9, 9, 9}));
        Pict refused;
        EXPECT_EQ(enhance(src, refused, 1, cells), -132);
        EXPECT_EQ(refused->data, nullptr);
        EXPECT_EQ(cells, (Cells{9, 9, 9, 9}));
        // The teardown sees the state only after the last call, so the depth 1 round needs its own
        // check here.
        EXPECT_EQ(cap::photofixState().callback, nullptr);
    }
}

TEST_F(Pipeline, UnknownModesRunModeOne) {
    const Pict src = textPhoto(160, 120);
    Pict one;
    Cells c1{};
    ASSERT_EQ(enhance(src, one, 1, c1), 1);
    EXPECT_EQ(c1, (Cells{5, 0, 0, 0}));
    // Without this the comparisons below would also hold if every mode merely copied the photo.
    EXPECT_FALSE(vqtest::samePixels(src, one)) << "mode 1 changes the photo";
    for (int16_t mode : {7, -1}) {
        Pict other;
        // Starting from ones shows that the cells are overwritten and not just left as they came
        // in.
        Cells c{1, 1, 1, 1};
        ASSERT_EQ(enhance(src, other, mode, c), 1);
        EXPECT_TRUE(vqtest::samePixels(one, other)) << mode;
        EXPECT_EQ(c, (Cells{5, 0, 0, 0}));
    }
}

// The incoming cells differ from the expected ones in the level, both switches and the fourth
// value, so the test proves that a fixed mode replaces the caller's settings with 5, 0, 0, 0 on
// success.
TEST_F(Pipeline, FixedModesWriteBackLevelFive) {
    const Pict src = textPhoto(120, 90);
    for (int16_t mode : {2, 3, 4}) {
        Pict dst;
        Cells c{3, 1, 1, 77};
        ASSERT_EQ(enhance(src, dst, mode, c), 1) << mode;
        EXPECT_EQ(c, (Cells{5, 0, 0, 0})) << mode;
    }
}

TEST_F(Pipeline, ModeSixRefusesCellsOutOfRange) {
    const Pict src = textPhoto(64, 48);
    // Every row breaks one rule and keeps the rest valid: levels 1, 2 and 6 are refused while 0,
    // 3, 4 and 5 are accepted in the plans test, the two switches must be 0 or 1, and 256 is the
    // first fourth value that is too large.
    const Cells bad[] = {{1, 0, 0, 100}, {2, 0, 0, 100}, {6, 0, 0, 100},
                         {5, 2, 0, 100}, {5, 0, 2, 100}, {5, 0, 0, 256}};
    for (Cells c : bad) {
        const Cells before = c;
        Pict dst;
        EXPECT_EQ(enhance(src, dst, 6, c), -132);
        EXPECT_EQ(c, before);
        EXPECT_EQ(dst->data, nullptr);
    }
}

TEST_F(Pipeline, ModeSixPlans) {
    const Pict src = textPhoto(160, 120);
    // The cells are taken by value and returned as the call left them, so an expectation shows the
    // requested plan next to the plan written back.
    auto run = [&](Cells c, Pict &dst) {
        EXPECT_EQ(enhance(src, dst, 6, c), 1);
        return c;
    };
    Pict five, zero, smoothOnly, smoothAndRestore, restoreOnly;
    EXPECT_EQ(run({5, 0, 0, 120}, five), (Cells{5, 0, 0, 120}));
    EXPECT_EQ(run({0, 0, 0, 120}, zero), (Cells{5, 0, 0, 120}));
    EXPECT_TRUE(vqtest::samePixels(five, zero)) << "0 runs the level-5 plan";

    // Smoothing and restoration exclude each other in the pixels but not in the cells: with both
    // switches on, the picture equals the one with smoothing alone, yet the restore cell still
    // comes back as 1.
    EXPECT_EQ(run({5, 1, 0, 120}, smoothOnly), (Cells{5, 1, 0, 120}));
    EXPECT_EQ(run({5, 1, 1, 120}, smoothAndRestore), (Cells{5, 1, 1, 120}));
    EXPECT_TRUE(vqtest::samePixels(smoothOnly, smoothAndRestore)) << "smoothing wins";
    EXPECT_FALSE(vqtest::samePixels(five, smoothOnly));
    EXPECT_EQ(run({5, 0, 1, 120}, restoreOnly), (Cells{5, 0, 1, 120}));

    Pict four, fourRestore, three;
    // At level 4 a requested restoration is dropped and its cell is reset to 0, unlike the case
    // above where the ignored switch keeps its value. Code that reads the cells afterwards must
    // not assume one rule for both.
    EXPECT_EQ(run({4, 0, 0, 120}, four), (Cells{4, 0, 0, 120}));
    EXPECT_EQ(run({4, 0, 1, 120}, fourRestore), (Cells{4, 0, 0, 120}));
    EXPECT_TRUE(vqtest::samePixels(four, fourRestore)) << "no restoration at level 4";
    EXPECT_EQ(run({3, 1, 1, 120}, three), (Cells{3, 1, 1, 120}));

    // The short entry reads its own cells as 0: the level-5 plan.
    Pict shortForm;
    ASSERT_EQ(CameraImageEnhancementWithCB(src.get(), shortForm.get(), nullptr, 6), 1);
    Pict fiveDark;
    EXPECT_EQ(run({5, 0, 0, 0}, fiveDark), (Cells{5, 0, 0, 0}));
    EXPECT_TRUE(vqtest::samePixels(shortForm, fiveDark));
}

TEST_F(Pipeline, BrightPhotosSkipTheLevelStage) {
    const Pict src = textPhoto(80, 60);
    // These two values sit on either side of the limit: a fourth cell of 180 still runs the stage
    // that reports as phase 3, while 181 skips it.
    for (uint16_t p4 : {180, 181}) {
        vqtest::ProgressRecorder recorder;
        Pict dst;
        Cells c{5, 0, 0, p4};
        ASSERT_EQ(enhance(src, dst, 6, c, recorder.callback()), 1);
        const bool tone = std::any_of(recorder.calls().begin(), recorder.calls().end(),
                                      [](const vqtest::ProgressCall &call) { return call.phase == 3; });
        EXPECT_EQ(tone, p4 == 180) << p4;
        // With 181 the missing phase 3 would also be explained by a callback that was never
        // called, so some other stage must have reported.
        EXPECT_FALSE(recorder.calls().empty());
    }
}

TEST_F(Pipeline, ResultKeepsTheSourceDepth) {
    const Pict colour = textPhoto(90, 70);
    const Pict grey = vqtest::inForm(colour, vqtest::PhotoForm::Grey);
    const Pict palette = vqtest::inForm(colour, vqtest::PhotoForm::Palette);
    struct Case {
        const Pict *src;
        int16_t depth;
        bool palette;
    };
    // Grey and palette photos are both 8 bits deep, so the depth alone cannot tell them apart; the
    // palette flag separates the two expectations.
    for (const Case &c : {Case{&grey, 8, false}, Case{&palette, 8, true}, Case{&colour, 24, false}}) {
        for (int16_t mode : {1, 3, 5}) {
            SCOPED_TRACE(testing::Message() << c.depth << (c.palette ? " palette" : "") << " mode " << mode);
            Pict dst;
            Cells cells{};
            ASSERT_EQ(enhance(*c.src, dst, mode, cells), 1);
            EXPECT_EQ(dst->depth, c.depth);
            EXPECT_EQ(dst->width, 90);
            EXPECT_EQ(dst->height, 70);
            EXPECT_EQ(dst->palette != nullptr, c.palette);
            if (c.palette) {
                // The result needs a palette of its own, since a shared pointer would tie it to
                // the lifetime of the source.
                EXPECT_NE(dst->palette, (*c.src)->palette);
                EXPECT_GT(dst->palnum, 0);
            }
        }
    }
}

TEST_F(Pipeline, ReusedDestinationIsReleased) {
    const Pict src = textPhoto(64, 48);
    Pict dst;
    Cells c{};
    // The destination enters the second call still holding the mode 3 picture, and the cells still
    // hold what that call wrote back.
    ASSERT_EQ(enhance(src, dst, 3, c), 1);
    ASSERT_EQ(enhance(src, dst, 1, c), 1) << "the first result is released, not leaked";
    EXPECT_EQ(dst->width, 64);
}

TEST_F(Pipeline, CancelAtTheFirstReportLeavesEverythingAlone) {
    const Pict src = textPhoto(80, 60);
    for (int16_t mode : {1, 2, 3, 4}) {
        SCOPED_TRACE(mode);
        vqtest::ProgressRecorder recorder;
        // The first report is answered with 1, which asks the run to stop. A single recorded call
        // then shows that no stage went on reporting after the request.
        recorder.answerAt(1, 1);
        Pict dst;
        // These cells differ from the 5, 0, 0, 0 that the modes write back on success, so an early
        // write before the cancel would be noticed.
        Cells c{4, 1, 1, 33};
        EXPECT_EQ(enhance(src, dst, mode, c, recorder.callback()), -141);
        EXPECT_EQ(recorder.calls().size(), 1u);
        EXPECT_EQ(dst->data, nullptr);
        EXPECT_EQ(c, (Cells{4, 1, 1, 33}));
        EXPECT_EQ(cap::photofixState().callback, nullptr);
    }
}

// The callback type has no parameter for a caller's own data, so the count has to live outside the
// function and be reset before use.
int g_answers = 0;
int alwaysCancel(int, int, int, int, unsigned char *) {
    ++g_answers;
    return 1;
}

TEST_F(Pipeline, ModeFiveCancelInsideTheEstimateOnlyDropsTheSoftness) {
    // A photo with a 256 text window, so the estimate stretches (and reports) inside itself.
    const Pict src = textPhoto(320, 280);
    vqtest::ProgressRecorder recorder;
    // Only the first report is answered with a cancel, and it comes from inside the estimate. The
    // call must still return 1 and go on to report from later stages, which the count above 2
    // confirms.
    recorder.answerAt(1, 1);
    Pict dst;
    Cells c{};
    EXPECT_EQ(enhance(src, dst, 5, c, recorder.callback()), 1);
    ASSERT_GT(recorder.calls().size(), 2u);
    EXPECT_EQ(recorder.calls()[0].phase, 3) << "the estimate's stretch";
    uint16_t a, b, d;
    int16_t mean;
    // The direct estimate runs without a callback, so it is not cancelled. Equal means show that
    // the cancelled stretch did not disturb the brightness that mode 5 puts in the fourth cell.
    estimate_image_quality(src.get(), &a, &b, &d, &mean);
    EXPECT_EQ(c[3], static_cast<uint16_t>(mean));

    // A callback that keeps cancelling: the estimate goes on, the first stage stops.
    g_answers = 0;
    Pict stopped;
    Cells s{7, 7, 7, 7};
    EXPECT_EQ(enhance(src, stopped, 5, s, &alwaysCancel), -141);
    EXPECT_EQ(g_answers, 2) << "one report in the estimate, one in the first stage";
    EXPECT_EQ(stopped->data, nullptr);
    EXPECT_EQ(s, (Cells{7, 7, 7, 7}));
}

TEST_F(Pipeline, TooSmallToRestore) {
    // The same cells with the restore switch on succeed at 160 x 120 in the plans test; at 30 x 30
    // the restoration gives -5, and the entry hands that code on with the cells and the
    // destination untouched.
    const Pict src = textPhoto(30, 30);
    Pict dst;
    Cells c{5, 0, 1, 100};
    EXPECT_EQ(enhance(src, dst, 6, c), -5);
    EXPECT_EQ(c, (Cells{5, 0, 1, 100}));
    EXPECT_EQ(dst->data, nullptr);
}

TEST_F(Pipeline, NullCellsAndBadImagesAreRefused) {
    const Pict src = textPhoto(40, 30);
    Pict dst;
    uint16_t a = 0;
    // Three cell pointers are valid and the third is null, which is enough for a refusal even
    // though mode 1 takes no settings from the cells.
    EXPECT_EQ(CameraImageEnhancementForOCRWithCB(src.get(), dst.get(), nullptr, 1, &a, &a, nullptr,
                                                 &a),
              -132);
    Pict empty;
    Cells c{};
    // The status of the record check is passed on as it is. The line after makes sure that this is
    // a failure, as two equal successes would prove nothing.
    EXPECT_EQ(enhance(empty, dst, 1, c), CheckCPictParameter(empty.get()));
    EXPECT_NE(CheckCPictParameter(empty.get()), 1);
}

// Paper means of an 8 x 8 grid of the photo (the shadow band included) and ink means against
// paper means in the same cells.
struct GridSpread {
    // Difference between the brightest and the darkest paper mean of the grid cells; evenly lit
    // paper gives a value near 0.
    double paperSpread;
    // Smallest paper mean minus ink mean over the cells with more than 20 ink pixels; it stays at
    // its start value of 1e9 if no cell has that many.
    double leastInkGap;
};

GridSpread gridOf(const vqtest::CameraPhoto &photo, const Pict &image) {
    // One byte per pixel at depth 8 and three at depth 24, so a colour photo is measured by the
    // first channel alone.
    const int32_t step = image->depth / 8;
    double lo = 1e9, hi = -1e9, gap = 1e9;
    for (int gy = 0; gy < 8; ++gy) {
        for (int gx = 0; gx < 8; ++gx) {
            double sum[3] = {}, n[3] = {};
            // Multiplying before dividing makes neighbouring cells meet without gaps when the size
            // is no multiple of 8: a width of 900 gives columns 0 to 111, then 112 to 224.
            for (int32_t y = gy * photo.height / 8; y < (gy + 1) * photo.height / 8; ++y)
                for (int32_t x = gx * photo.width / 8; x < (gx + 1) * photo.width / 8; ++x) {
                    // The pixel classes belong to the photo, not to the image passed in, so source
                    // and result are measured at the same places. This needs an image of the
                    // photo's own size.
                    const uint8_t k = photo.kind[static_cast<size_t>(y) * photo.width + x];
                    sum[k] += image.row(y)[step * x];
                    n[k] += 1;
                }
            // A cell without paper has no mean to divide for and no reference for its ink, so it
            // is left out of both measures.
            if (n[vqtest::kPaper] == 0) continue;
            const double paper = sum[vqtest::kPaper] / n[vqtest::kPaper];
            lo = std::min(lo, paper);
            hi = std::max(hi, paper);
            if (n[vqtest::kInk] > 20) gap = std::min(gap, paper - sum[vqtest::kInk] / n[vqtest::kInk]);
        }
    }
    return {hi - lo, gap};
}

TEST_F(Pipeline, ModeOneEvensOutTheLightOfCameraPhotos) {
    const vqtest::CameraPhoto photo = vqtest::makeCameraPhoto(900, 560, 300, 11);
    for (const Pict *src : {&photo.grey, &photo.color}) {
        SCOPED_TRACE((*src)->depth);
        Pict dst;
        Cells c{};
        ASSERT_EQ(enhance(*src, dst, 1, c), 1);
        const GridSpread before = gridOf(photo, *src), after = gridOf(photo, dst);
        // The bound is relative to the source: a spread of 60 levels before must come down below
        // 20. The ink gap has a fixed bound instead, so flattening the light by washing out the
        // print would fail.
        EXPECT_LT(after.paperSpread, before.paperSpread / 3)
            << before.paperSpread << " -> " << after.paperSpread;
        EXPECT_GE(after.leastInkGap, 100);
    }
}

#ifdef VQ_FAULT_INJECTION
TEST_F(Pipeline, EveryRefusedAllocationFailsCleanly) {
    const Pict colour = textPhoto(64, 48);
    const Pict palette = vqtest::inForm(colour, vqtest::PhotoForm::Palette);
    struct Case {
        const Pict *src;
        int16_t mode;
        Cells cells;
    };
    const Case cases[] = {{&colour, 1, {}},          {&palette, 2, {}},
                          {&colour, 3, {}},          {&palette, 4, {}},
                          {&colour, 5, {}},          {&colour, 6, {5, 1, 0, 100}},
                          {&colour, 6, {5, 0, 1, 100}}, {&palette, 6, {4, 1, 0, 200}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        auto check = [&](int16_t status, long n) {
            // Either of two failure codes is accepted, as the refused allocation may fall in
            // different stages; any other status, including a wrong success, is reported with its
            // number.
            EXPECT_TRUE(status == -111 || status == -4) << status << " at " << n;
        };
        EXPECT_EQ(vqtest::runUntilNoRefusal(
                      60, 7,
                      [&] {
                          Pict dst;
                          // The body runs again for one refusal after another, so it starts from a
                          // fresh copy and c.cells stays available as the expected value after a
                          // failure.
                          Cells cells = c.cells;
                          const int16_t status = enhance(*c.src, dst, c.mode, cells);
                          if (status != 1) {
                              EXPECT_EQ(cells, c.cells);
                              EXPECT_EQ(cap::photofixState().callback, nullptr);
                          }
                          return status;
                      },
                      check),
                  1);
    }
}
#endif

}  // namespace
