// The shading correction as a whole: paper made white, strokes kept dark, the grid, the variants
// and their progress, cancels and refused allocations.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "camera_photos.h"
#include "fault_runs.h"
#include "photofix_stages.h"
#include "photofix_state.h"
#include "pixel_bytes.h"
#include "progress_recorder.h"
#include "shading_blocks.h"

namespace {

using vqtest::PaperPhoto;
using vqtest::colourAt;
using vqtest::Pict;
using vqtest::ProgressRecorder;
using vqtest::samePixels;

class ShadingTest : public ::testing::Test {
protected:
    void SetUp() override { cap::resetPhotofixState(); }
    void TearDown() override { cap::resetPhotofixState(); }
    void record() { cap::photofixState().callback = ProgressRecorder::callback(); }
};

// Every pixel of the image in a box has the colour.
void expectColour(const Pict &image, const vqtest::PageBox &box, std::array<int, 3> colour) {
    for (int32_t y = box.top; y <= box.bottom; ++y)
        for (int32_t x = box.left; x <= box.right; ++x)
            ASSERT_EQ(colourAt(image, x, y), colour) << x << "," << y;
}

// Paper falling off from 230 at the left to 140 at the right, with strokes at 40 % of it.
PaperPhoto fallingPaper(int32_t width, int32_t height, uint32_t seed = 3) {
    vqtest::Lighting light;
    light.right = 140.0 / 230.0;
    return vqtest::makePaperPhoto(width, height, {230, 230, 230}, light, true, 0.4, seed);
}

TEST_F(ShadingTest, UniformPaperBecomesNearWhite) {
    const Pict paper = vqtest::uniformPaper(400, 300, {200, 180, 160});
    struct Case {
        int variant;
        std::array<int, 3> out;
    };
    for (const Case &c :
         {Case{1, {252, 249, 244}}, Case{5, {253, 251, 248}}, Case{0, {252, 249, 244}}}) {
        SCOPED_TRACE(c.variant);
        Pict dst;
        ASSERT_EQ(cap::correctShading(paper.get(), dst.get(), c.variant), 1);
        EXPECT_EQ(dst->width, 400);
        EXPECT_EQ(dst->height, 300);
        EXPECT_EQ(dst->depth, 24);
        EXPECT_NE(dst->data, paper->data);
        expectColour(dst, {0, 0, 399, 299}, c.out);
    }
}

TEST_F(ShadingTest, StripOfOneBlockRow) {
    // 400 x 6: one grid row of blocks 10 x 6, covered by the bottom margin and the corner.
    const Pict strip = vqtest::uniformPaper(400, 6, {200, 180, 160});
    Pict dst;
    ASSERT_EQ(cap::correctShading(strip.get(), dst.get(), 1), 1);
    expectColour(dst, {0, 0, 399, 5}, {252, 249, 244});
}

TEST_F(ShadingTest, FallingLightIsEvenedOut) {
    const PaperPhoto photo = fallingPaper(1200, 800);
    Pict dst;
    ASSERT_EQ(cap::correctShading(photo.image.get(), dst.get(), 1), 1);
    // Region means over an 8 x 8 grid: paper white, strokes dark, on both sides of the light.
    for (int32_t ry = 0; ry < 8; ++ry)
        for (int32_t rx = 0; rx < 8; ++rx) {
            const vqtest::PageBox box = {rx * 150, ry * 100, rx * 150 + 149, ry * 100 + 99};
            const double paper = photo.meanOf(dst, vqtest::kPaper, box);
            const double ink = photo.meanOf(dst, vqtest::kInk, box);
            SCOPED_TRACE(testing::Message() << rx << "," << ry);
            ASSERT_GE(paper, 0.0);
            EXPECT_GE(paper, 245.0);
            if (ink >= 0.0) {
                EXPECT_LT(ink, 100.0);
            }
        }
    // The photo had strokes in most regions, and the unlit paper was far from white.
    EXPECT_LT(photo.meanOf(photo.image, vqtest::kPaper, {1050, 0, 1199, 799}), 150.0);
}

TEST_F(ShadingTest, RadialFallOffAndShadowBand) {
    vqtest::Lighting light;
    light.radial = 0.3;
    light.shadowLeft = 250;
    light.shadowRight = 450;
    light.shadowSoft = 60;
    light.shadowDepth = 0.6;
    const PaperPhoto photo = vqtest::makePaperPhoto(800, 500, {235, 225, 205}, light, true, 0.4, 9);
    // The shadowed paper lies about half way down to black.
    EXPECT_LT(photo.meanOf(photo.image, vqtest::kPaper, {320, 0, 380, 499}), 140.0);
    for (int variant : {1, 5}) {
        SCOPED_TRACE(variant);
        Pict dst;
        ASSERT_EQ(cap::correctShading(photo.image.get(), dst.get(), variant), 1);
        // Deep shadow is lifted a little less than full light, by design of the lift (a
        // quarter less the background's luminance share); the print keeps its contrast.
        for (int32_t ry = 0; ry < 5; ++ry)
            for (int32_t rx = 0; rx < 8; ++rx) {
                const vqtest::PageBox box = {rx * 100, ry * 100, rx * 100 + 99, ry * 100 + 99};
                SCOPED_TRACE(testing::Message() << rx << "," << ry);
                const double paper = photo.meanOf(dst, vqtest::kPaper, box);
                EXPECT_GE(paper, 225.0);
                const double ink = photo.meanOf(dst, vqtest::kInk, box);
                if (ink >= 0.0) {
                    EXPECT_GE(paper - ink, 100.0);
                }
            }
    }
}

TEST_F(ShadingTest, NarrowPhotosPassUnchanged) {
    // Under 120 pixels the blocks are 2 x 2 at most and none can be measured.
    const PaperPhoto narrow = fallingPaper(119, 90);
    Pict same;
    ASSERT_EQ(cap::correctShading(narrow.image.get(), same.get(), 1), 1);
    EXPECT_TRUE(samePixels(narrow.image, same));

    const PaperPhoto wide = fallingPaper(120, 90);
    Pict corrected;
    ASSERT_EQ(cap::correctShading(wide.image.get(), corrected.get(), 1), 1);
    EXPECT_FALSE(samePixels(wide.image, corrected));
    EXPECT_GE(wide.meanOf(corrected, vqtest::kPaper, {0, 0, 119, 89}), 245.0);
}

TEST_F(ShadingTest, GridOfTheBlocks) {
    struct Case {
        int32_t width, height;
        cap::ShadingGrid grid;
    };
    for (const Case &c : {Case{400, 300, {10, 10, 30, 40}}, Case{405, 300, {10, 10, 30, 41}},
                          Case{200, 12000, {5, 60, 200, 40}}, Case{119, 90, {2, 2, 45, 60}},
                          Case{39, 7, {1, 1, 7, 39}}, Case{399, 1, {9, 9, 1, 45}}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const cap::ShadingGrid g = cap::planShadingGrid(c.width, c.height);
        EXPECT_EQ(g.blockWidth, c.grid.blockWidth);
        EXPECT_EQ(g.blockHeight, c.grid.blockHeight);
        EXPECT_EQ(g.rows, c.grid.rows);
        EXPECT_EQ(g.columns, c.grid.columns);
    }
}

TEST_F(ShadingTest, TallPhotoIsMeasuredInTwoHundredRows) {
    const Pict tall = vqtest::uniformPaper(200, 12000, {200, 180, 160});
    Pict dst;
    ProgressRecorder recorder;
    record();
    ASSERT_EQ(cap::correctShading(tall.get(), dst.get(), 1), 1);
    const std::vector<int> positions = recorder.positions();
    ASSERT_EQ(positions.size(), 200u + 199u + 12000u);
    const std::vector<int> measuring(positions.begin(), positions.begin() + 200);
    std::vector<int> expected;
    for (int r = 0; r < 200; ++r) expected.push_back(12000 / 3 + 60 * r / 9);
    EXPECT_EQ(measuring, expected);
    // Then 199 rows of tiles.
    EXPECT_EQ(positions[200], 4 * 12000 / 9);
    EXPECT_EQ(positions[200 + 198], 4 * 12000 / 9 + 60 * 198 / 9);
    EXPECT_EQ(positions[200 + 199], 5 * 12000 / 9);
    expectColour(dst, {0, 11900, 199, 11999}, {252, 249, 244});
}

TEST_F(ShadingTest, RightMarginRepeatsTheLastColumn) {
    // Stripes of blocks 10 wide, each its own paper colour; the last column's is (200, 180, 160).
    // 400 is 40 whole blocks: the margin (x 390..399) repeats the last column's colour, so
    // those pixels come out as uniform paper of that colour does.
    const std::array<uint8_t, 3> last = {200, 180, 160};
    const Pict stripes = vqtest::colourImage(400, 300, [&](int32_t x, int32_t, int c) {
        return x >= 390 ? last[c] : static_cast<uint8_t>(150 + (x / 10) % 5 * 20 + c * 3);
    });
    Pict dst;
    ASSERT_EQ(cap::correctShading(stripes.get(), dst.get(), 1), 1);
    expectColour(dst, {390, 0, 399, 299}, {252, 249, 244});
    // Left of it the background blends the two columns' colours.
    EXPECT_NE(colourAt(dst, 385, 10), (std::array<int, 3>{252, 249, 244}));
}

TEST_F(ShadingTest, ToneCurveAloneInVariantFour) {
    vqtest::Random random(17);
    const Pict src =
        vqtest::colourImage(37, 23, [&](int32_t, int32_t, int) { return random.byte(); });
    std::array<uint8_t, 256> table{};
    cap::makeShadingToneTable(table.data(), 4);
    Pict dst;
    ProgressRecorder recorder;
    record();
    ASSERT_EQ(cap::correctShading(src.get(), dst.get(), 4), 1);
    const Pict expected = vqtest::colourImage(
        37, 23, [&](int32_t x, int32_t y, int c) { return table[src.row(y)[3 * x + c]]; });
    EXPECT_TRUE(samePixels(expected, dst));
    std::vector<int> positions;
    for (int y = 0; y < 23; ++y) positions.push_back(5 * 23 / 9 + y / 9);
    EXPECT_EQ(recorder.positions(), positions);
}

TEST_F(ShadingTest, EdgeDarkeningBlackensStrongEdges) {
    // Paper with a patch of black and white stripes two pixels wide: every horizontal Sobel
    // response inside it is 4 x 255, an edge strength of 170.
    const Pict src = vqtest::colourImage(240, 160, [](int32_t x, int32_t y, int) {
        const bool patch = x >= 100 && x < 140 && y >= 60 && y < 100;
        if (!patch) return uint8_t(215);
        return static_cast<uint8_t>(x % 4 >= 2 ? 0 : 255);
    });
    Pict strength;
    Pict means;
    ASSERT_EQ(cap::makeEdgeStrengthImage(src.get(), strength.get()), 1);
    ASSERT_EQ(cap::meanFilter3x3(strength.get(), means.get()), 1);
    Pict dst;
    ASSERT_EQ(cap::correctShading(src.get(), dst.get(), 2), 1);
    long strong = 0;
    for (int32_t y = 0; y < 160; ++y)
        for (int32_t x = 0; x < 240; ++x) {
            if (means.row(y)[x] >= 128) {
                ++strong;
                ASSERT_EQ(colourAt(dst, x, y), (std::array<int, 3>{0, 0, 0})) << x << "," << y;
            }
        }
    EXPECT_GT(strong, 1000);
    // Plain paper away from the patch is lifted to white.
    EXPECT_GT(colourAt(dst, 20, 20)[0], 240);
}

// The positions a run of a variant reports on a photo of w x h with the grid g.
std::vector<int> expectedPositions(int variant, int32_t h, const cap::ShadingGrid &g) {
    std::vector<int> p;
    if (variant == 4) {
        for (int y = 0; y < h; ++y) p.push_back(5 * h / 9 + y / 9);
        return p;
    }
    const bool edges = variant == 2;
    const bool fifteenths = variant == 2 || variant == 5;
    for (int r = 0; r < g.rows; ++r) {
        const int y = r * g.blockHeight;
        p.push_back(edges ? h / 3 + y / 15 : h / 3 + y / 9);
    }
    for (int r = 0; r + 1 < g.rows; ++r) {
        const int y = r * g.blockHeight;
        p.push_back(fifteenths ? 6 * h / 15 + y / 15 : 4 * h / 9 + y / 9);
    }
    if (edges) {
        for (int y = 1; y < h - 1; ++y) p.push_back(7 * h / 15 + y / 15);
        for (int y = 1; y < h - 1; ++y) p.push_back(8 * h / 15 + y / 15);
    }
    for (int y = 0; y < h; ++y) p.push_back(edges ? 9 * h / 15 + y / 15 : 5 * h / 9 + y / 9);
    return p;
}

TEST_F(ShadingTest, ProgressOfEveryVariant) {
    const PaperPhoto photo = fallingPaper(160, 90);
    const cap::ShadingGrid grid = cap::planShadingGrid(160, 90);
    for (int variant : {1, 2, 4, 5, 9}) {
        SCOPED_TRACE(variant);
        Pict dst;
        ProgressRecorder recorder;
        record();
        ASSERT_EQ(cap::correctShading(photo.image.get(), dst.get(), variant), 1);
        EXPECT_EQ(recorder.positions(), expectedPositions(variant, 90, grid));
        for (const vqtest::ProgressCall &call : recorder.calls()) {
            ASSERT_EQ(call.phase, 4);
            ASSERT_EQ(call.height, 90);
            ASSERT_EQ(call.width, 160);
        }
    }
}

TEST_F(ShadingTest, CancelInEveryStep) {
    const PaperPhoto photo = fallingPaper(160, 90);
    const cap::ShadingGrid grid = cap::planShadingGrid(160, 90);
    const size_t rows = static_cast<size_t>(grid.rows);
    struct Case {
        int variant;
        size_t at;
    };
    // Measuring, interpolating, then (variant 2) edge strength and mean, then correcting.
    const std::vector<Case> cases = {
        {1, 1},
        {1, rows},
        {1, rows + 1},
        {1, 2 * rows - 1},
        {1, 2 * rows},
        {1, 2 * rows + 89},
        {2, 3},
        {2, rows + 2},
        {2, 2 * rows + 5},
        {2, 2 * rows + 88 + 5},
        {2, 2 * rows + 2 * 88 + 5},
        {4, 1},
        {4, 90},
        {5, rows + 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.variant << " at " << c.at);
        Pict dst;
        ProgressRecorder recorder;
        recorder.answerAt(c.at, 1);
        record();
        EXPECT_EQ(cap::correctShading(photo.image.get(), dst.get(), c.variant), -141);
        EXPECT_EQ(recorder.calls().size(), c.at);
    }
    // Only the low 16 bits of the answer count.
    Pict dst;
    ProgressRecorder recorder;
    recorder.answerAt(1, 0x10000);
    record();
    EXPECT_EQ(cap::correctShading(photo.image.get(), dst.get(), 1), 1);
}

TEST_F(ShadingTest, BadArguments) {
    const Pict colour = vqtest::uniformPaper(200, 100, {200, 180, 160});
    const Pict grey = vqtest::uniformPaper(200, 100, {200, 180, 160}, vqtest::PhotoForm::Grey);
    const Pict bits = vqtest::makeImage(200, 100, 1);
    Pict dst;
    EXPECT_EQ(cap::correctShading(nullptr, dst.get(), 1), -132);
    EXPECT_EQ(cap::correctShading(colour.get(), nullptr, 1), -132);
    EXPECT_EQ(cap::correctShading(bits.get(), dst.get(), 1), -132);
    // Every step reads three bytes a pixel: an 8-bit photo is refused, not overrun.
    EXPECT_EQ(cap::correctShading(grey.get(), dst.get(), 4), -132);
    Pict empty;
    EXPECT_EQ(cap::correctShading(empty.get(), dst.get(), 1), -132);
    EXPECT_EQ(dst->data, nullptr);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(ShadingTest, RefusedAllocationsGiveNoMemory) {
    const PaperPhoto photo = fallingPaper(160, 90);
    for (int variant : {1, 2, 4, 5}) {
        SCOPED_TRACE(variant);
        EXPECT_EQ(vqtest::runUntilNoRefusal(
                      60, 1,
                      [&] {
                          Pict dst;
                          return cap::correctShading(photo.image.get(), dst.get(), variant);
                      },
                      [](int16_t status, long n) { EXPECT_EQ(status, -111) << n; }),
                  1);
    }
}
#endif

}  // namespace
