// Quarter and half turns, in place and copying.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "pixels.h"
#include "synthetic_images.h"
#include "vktimgio.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using vqtest::Pict;
using vqtest::pixelAt;

enum class Turn { Clockwise, Half, CounterClockwise };

// The turn by the pixel mapping: zero padding, as the turns leave it.
Pict expectedTurn(const CPict &src, Turn turn) {
    // The expected image is built by asking, for each target pixel, which source pixel lands
    // there. A half turn keeps the canvas and mirrors both axes: for 13 by 11, target (0,0) reads
    // source (12,10).
    const int32_t w = src.width, h = src.height;
    if (turn == Turn::Half) {
        return vqtest::makePixels(w, h, src.depth, [&](int32_t x, int32_t y) {
            return pixelAt(src, w - 1 - x, h - 1 - y);
        });
    }
    // Quarter turns swap the canvas to h by w. For a 13 by 11 source, target (0,0) reads the
    // bottom left (0,10) when turning clockwise and the top right (12,0) when turning
    // counter-clockwise.
    return vqtest::makePixels(h, w, src.depth, [&](int32_t x, int32_t y) {
        return turn == Turn::Clockwise ? pixelAt(src, y, h - 1 - x) : pixelAt(src, w - 1 - y, x);
    });
}

using MakeFn = int16_t (*)(CPict *);
using CopyFn = int16_t (*)(const CPict *, CPict *);

// Ties one expected mapping to the in-place and the copying function, so both forms are held to
// the same picture.
struct TurnCase {
    Turn turn;
    MakeFn make;
    CopyFn copy;
};
const TurnCase kTurns[] = {
    {Turn::Clockwise, Make90DegreeRotatedImage, Copy90DegreeRotatedImage},
    {Turn::Half, Make180DegreeRotatedImage, Copy180DegreeRotatedImage},
    {Turn::CounterClockwise, Make270DegreeRotatedImage, Copy270DegreeRotatedImage},
};

TEST(RightAngle, EveryDepthAndSizeTurnsExactly) {
    // The sizes mix widths on and off a multiple of 8, single rows and columns, and both
    // orientations, because a quarter turn makes the height the new row length and so changes how
    // rows are packed.
    const std::pair<int32_t, int32_t> sizes[] = {{13, 11}, {1, 1},   {8, 8},   {16, 9},
                                                 {9, 16},  {7, 3},   {40, 17}, {3, 1},
                                                 {1, 5},   {64, 33}, {33, 70}};
    for (int16_t depth : vqtest::kPixelDepths) {
        for (auto [w, h] : sizes) {
            // The seed depends on size and depth only. The in-place check below passes the same
            // arguments again and relies on getting the same pixels.
            Pict src = vqtest::makeRandomPixels(w, h, depth, w * 100 + h + depth);
            // Unequal resolutions show whether a turn exchanges them. The copy is expected to keep
            // 300 and 600 in place, even for quarter turns that swap width and height.
            src->xres = 300;
            src->yres = 600;
            for (const TurnCase &t : kTurns) {
                Pict want = expectedTurn(*src, t.turn);
                Pict copy;
                ASSERT_EQ(t.copy(src.get(), copy.get()), VI_OK);
                EXPECT_TRUE(vqtest::buffersEqual(*copy, *want))
                    << "copy depth " << depth << " " << w << "x" << h << " turn "
                    << static_cast<int>(t.turn);
                EXPECT_EQ(copy->xres, 300);
                EXPECT_EQ(copy->yres, 600);
                // A fresh image is needed for each turn, since the in-place form overwrites its
                // input.
                Pict inPlace = vqtest::makeRandomPixels(w, h, depth, w * 100 + h + depth);
                ASSERT_EQ(t.make(inPlace.get()), VI_OK);
                EXPECT_TRUE(vqtest::buffersEqual(*inPlace, *want))
                    << "in place depth " << depth << " " << w << "x" << h;
            }
        }
    }
}

TEST(RightAngle, QuarterTurnsBothWaysRestoreTheImage) {
    for (int16_t depth : vqtest::kPixelDepths) {
        Pict img = vqtest::makeRandomPixels(13, 11, depth, 5);
        vqtest::setPalette(*img, {{1, 2, 3}});
        Pict original;
        // The reference must be taken before the first turn, because every later call works on img
        // itself.
        ASSERT_EQ(VICopyCPictToCPict(img.get(), original.get()), VI_OK);
        ASSERT_EQ(VIMakeRotatedImage(img.get(), 90), VI_OK);
        EXPECT_EQ(img->width, 11);
        // 90 followed by 270 makes a full circle, so pixels, size and the single palette entry
        // have to come back.
        ASSERT_EQ(VIMakeRotatedImage(img.get(), 270), VI_OK);
        EXPECT_TRUE(vqtest::buffersEqual(*img, *original)) << depth;
        EXPECT_EQ(img->palnum, 1);
        ASSERT_EQ(VIMakeRotatedImage(img.get(), 180), VI_OK);
        ASSERT_EQ(VIMakeRotatedImage(img.get(), 180), VI_OK);
        EXPECT_TRUE(vqtest::buffersEqual(*img, *original)) << depth;
        // An angle that is not a right angle is refused and 0 is accepted. The comparison after
        // both calls shows that neither touched the pixels.
        EXPECT_EQ(VIMakeRotatedImage(img.get(), 45), VI_ERR_PARAM);
        EXPECT_EQ(VIMakeRotatedImage(img.get(), 0), VI_OK);
        EXPECT_TRUE(vqtest::buffersEqual(*img, *original)) << depth;
    }
}

TEST(RightAngle, TheViAnglesCountCounterClockwise) {
    Pict src = vqtest::makeRandomPixels(6, 4, 8, 9);
    Pict viTurn, named;
    // On a 6 by 4 source the angle 90 must match the 270 function, because the angle and the
    // function names count in opposite directions.
    ASSERT_EQ(VICopyRotatedImage(src.get(), viTurn.get(), 90), VI_OK);
    ASSERT_EQ(Copy270DegreeRotatedImage(src.get(), named.get()), VI_OK);
    EXPECT_TRUE(vqtest::buffersEqual(*viTurn, *named));
    // The top row becomes the left column read upward.
    EXPECT_EQ(pixelAt(*viTurn, 0, 3), pixelAt(*src, 2, 0));

    Pict untouched = vqtest::makeImage(2, 2, 8);
    const unsigned char *before = untouched->data;
    // Angle 0 in the copying form succeeds without copying: the target keeps its own buffer and
    // its width of 2. A caller that wants a duplicate has to make it separately.
    EXPECT_EQ(VICopyRotatedImage(src.get(), untouched.get(), 0), VI_OK);
    EXPECT_EQ(untouched->data, before);
    EXPECT_EQ(untouched->width, 2);
    // Negative angles are not folded into the range: -90 is an error, not another way to write
    // 270.
    EXPECT_EQ(VICopyRotatedImage(src.get(), untouched.get(), -90), VI_ERR_PARAM);
}

TEST(RightAngle, CopiesTakeTheHeaderButTheFileName) {
    Pict src = vqtest::makeRandomPixels(5, 3, 8, 1);
    vqtest::setPalette(*src, {{7, 8, 9}, {1, 1, 1}});
    std::string name = "source.png";
    // The record only borrows the characters of the local string.
    src->filename = name.data();
    src->format = VI_FORMAT_PNG;
    src->quality = 33;
    Pict out;
    ASSERT_EQ(Copy90DegreeRotatedImage(src.get(), out.get()), VI_OK);
    EXPECT_EQ(out->filename, nullptr);
    EXPECT_EQ(out->format, VI_FORMAT_PNG);
    EXPECT_EQ(out->quality, 33);
    EXPECT_EQ(out->width, 3);
    // Three 8-bit pixels take a padded row of 4 bytes. The row length is worked out for the new
    // width and not taken over from the source.
    EXPECT_EQ(out->cje, 4);
    ASSERT_EQ(out->palnum, 2);
    // The colours must be duplicated, since two records sharing one palette would both refer to
    // the same memory.
    EXPECT_NE(out->palette, src->palette);
    // The string is destroyed before src, so the borrowed pointer is taken out while it is still
    // valid.
    src->filename = nullptr;
}

TEST(RightAngle, RefusedDepthsAndRecords) {
    Pict odd = vqtest::makeImage(4, 4, 8);
    // Only the depth field changes, and the buffer remains that of an 8-bit image. The call must
    // therefore refuse before it works on any pixels.
    odd->depth = 16;
    const unsigned char *before = odd->data;
    EXPECT_EQ(Make90DegreeRotatedImage(odd.get()), VI_ERR_PARAM);
    EXPECT_EQ(odd->data, before);
    EXPECT_EQ(odd->width, 4);
    Pict out;
    // A refused copy leaves its target as a cleared record, while a refused in-place turn keeps
    // the image as it was.
    EXPECT_EQ(Copy180DegreeRotatedImage(odd.get(), out.get()), VI_ERR_PARAM);
    EXPECT_EQ(out->data, nullptr);
    EXPECT_EQ(out->depth, 0);  // cleared
    Pict empty;
    EXPECT_EQ(Make270DegreeRotatedImage(empty.get()), VI_ERR_PARAM);
    EXPECT_EQ(Copy90DegreeRotatedImage(empty.get(), out.get()), VI_ERR_PARAM);
}

// ---- progress ----

struct RotationCall {
    int32_t phase, current, total;
};
std::vector<RotationCall> g_calls;
// The default -1 matches no count, so no step is stopped.
int g_stopAtStep = -1;  // the step call (1-based) that answers 0

int record(int32_t phase, int32_t current, int32_t total) {
    // The call is stored before the steps are counted, so the count includes the current call and
    // the first step is number 1.
    g_calls.push_back({phase, current, total});
    if (phase != VI_PROGRESS_STEP) return 1;
    int steps = 0;
    for (const RotationCall &c : g_calls) steps += c.phase == VI_PROGRESS_STEP;
    // Start and end calls have already been answered with 1. Only the step whose number equals
    // g_stopAtStep gets 0.
    return steps == g_stopAtStep ? 0 : 1;
}

class RightAngleProgress : public testing::Test {
protected:
    // The log and the stop count are globals, so each test has to start from a known state before
    // the callback is installed.
    void SetUp() override {
        g_calls.clear();
        g_stopAtStep = -1;
        VISetProgressCallback(record, nullptr);
    }
    // The callback is library-wide state and would otherwise go on recording the turns of later
    // tests.
    void TearDown() override { VIResetProgressCallback(); }
    static std::vector<int32_t> steps() {
        std::vector<int32_t> out;
        for (const RotationCall &c : g_calls) {
            if (c.phase == VI_PROGRESS_STEP) out.push_back(c.current);
        }
        return out;
    }
};

TEST_F(RightAngleProgress, StartStepsAndEndByTurnAndDepth) {
    // For a 13 by 19 image the 8-bit and 24-bit cases expect 19 steps, 0 to 18. The 4-bit case
    // expects steps in twos and the 1-bit case in eights.
    struct Case {
        int16_t depth;
        std::function<int16_t(CPict *)> turn;
        int32_t startTotal, endValue;
        std::vector<int32_t> steps;
    } cases[] = {
        {1, Make90DegreeRotatedImage, 19, 19, {8, 16}},
        {4, Make270DegreeRotatedImage, 13, 13, {2, 4, 6, 8, 10, 12, 14, 16, 18}},
        {8,
         Make90DegreeRotatedImage,
         19,
         19,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {24,
         Make180DegreeRotatedImage,
         19,
         19,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
    };
    for (const Case &c : cases) {
        g_calls.clear();
        Pict img = vqtest::makeRandomPixels(13, 19, c.depth, 2);
        ASSERT_EQ(c.turn(img.get()), VI_OK);
        // The start and end calls are read with front and back, so the test stops here if the log
        // is too short.
        ASSERT_GE(g_calls.size(), 2u);
        EXPECT_EQ(g_calls.front().phase, VI_PROGRESS_START);
        EXPECT_EQ(g_calls.front().total, c.startTotal) << c.depth;
        EXPECT_EQ(g_calls.back().phase, VI_PROGRESS_END);
        EXPECT_EQ(g_calls.back().current, c.endValue) << c.depth;
        EXPECT_EQ(steps(), c.steps) << c.depth;
    }
}

TEST_F(RightAngleProgress, CancelledTurnsLeaveTheImageOrClearTheCopy) {
    for (int16_t depth : vqtest::kPixelDepths) {
        Pict img = vqtest::makeRandomPixels(13, 19, depth, 4);
        Pict original;
        ASSERT_EQ(VICopyCPictToCPict(img.get(), original.get()), VI_OK);
        for (MakeFn make :
             {Make90DegreeRotatedImage, Make180DegreeRotatedImage, Make270DegreeRotatedImage}) {
            g_calls.clear();
            // At this size the 1-bit clockwise turn makes just two step calls, 8 and 16, so 2 is
            // the highest number that still interrupts it.
            g_stopAtStep = 2;
            // The return value is the callback's own answer, here 0. The pixels have to be
            // unchanged although one step had already been let through.
            EXPECT_EQ(make(img.get()), 0) << depth;
            EXPECT_TRUE(vqtest::buffersEqual(*img, *original)) << depth;
            // The end call reports the unchanged image.
            EXPECT_EQ(g_calls.back().phase, VI_PROGRESS_END);
        }
        // The log is emptied to restart the step count. The stop at step 2 is still set from the
        // loop above.
        g_calls.clear();
        Pict out;
        EXPECT_EQ(Copy270DegreeRotatedImage(img.get(), out.get()), 0);
        EXPECT_EQ(out->data, nullptr);
        EXPECT_EQ(out->palette, nullptr);
    }
    // An answer other than 1 at the start stops before anything is done.
    g_stopAtStep = -1;
    // Phase 0 is the start call. Answering 7 shows that the turn passes on whatever value the
    // callback gave.
    VISetProgressCallback([](int32_t phase, int32_t, int32_t) { return phase == 0 ? 7 : 1; },
                          nullptr);
    Pict img = vqtest::makeRandomPixels(5, 5, 8, 1);
    EXPECT_EQ(Make90DegreeRotatedImage(img.get()), 7);
}

#ifdef VQ_FAULT_INJECTION
TEST(GeometryFaults, TurnsWithoutMemory) {
    for (int16_t depth : vqtest::kPixelDepths) {
        Pict img = vqtest::makeRandomPixels(9, 7, depth, 3);
        vqtest::setPalette(*img, {{1, 2, 3}});
        Pict original;
        ASSERT_EQ(VICopyCPictToCPict(img.get(), original.get()), VI_OK);
        vktalloc9FailAfter(0);
        EXPECT_EQ(Make90DegreeRotatedImage(img.get()), VI_ERR_MEMORY);
        // Allocation is restored before anything is checked, because the next loop pass builds new
        // images.
        vktalloc9FailAfter(-1);
        EXPECT_TRUE(vqtest::buffersEqual(*img, *original));
        // With a palette set, the copy has both pixels and colours to provide. Whichever
        // allocation fails, the target must keep neither.
        for (int failAt : {0, 1}) {
            Pict out;
            vktalloc9FailAfter(failAt);
            EXPECT_EQ(Copy180DegreeRotatedImage(img.get(), out.get()), VI_ERR_MEMORY);
            vktalloc9FailAfter(-1);
            EXPECT_EQ(out->data, nullptr);
            EXPECT_EQ(out->palette, nullptr);
        }
    }
}
#endif

}  // namespace
