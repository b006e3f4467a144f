// The pieces of the shading correction: tone curve, block measurement, fill and tiles.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "fault_runs.h"
#include "photofix_state.h"
#include "progress_recorder.h"
#include "shading_blocks.h"
#include "synthetic_images.h"

namespace {

using vqtest::Pict;

// Checks each step of the shading correction on images small enough to work out the result by
// hand. The tone curve, block measurement, neighbour fill and bilinear tile are called directly on
// tables, blocks and pixels. The edge, mean filter and background steps also report progress
// through the callback held in the shared photofix state, so their tests run under a fixture that
// resets it. Those steps return 1 on success, -141 when a progress answer cancels them and -111
// when an allocation is refused.
TEST(ShadingToneTable, CurvesOfTheThreeExponents) {
    struct Case {
        int variant;
        int at128;
        int at64;
    };
    // Variant 5 shares 2's exponent and any unknown variant uses 1's.
    for (const Case &c : {Case{1, 128, 37}, Case{2, 165, 71}, Case{5, 165, 71}, Case{4, 96, 19},
                          Case{7, 128, 37}}) {
        SCOPED_TRACE(c.variant);
        std::array<uint8_t, 256> table{};
        cap::makeShadingToneTable(table.data(), c.variant);
        EXPECT_EQ(table[128], c.at128);
        EXPECT_EQ(table[64], c.at64);
        // Both ends are fixed for every exponent: full white stays 255, and levels 0 and 1 both
        // end at 0.
        EXPECT_EQ(table[255], 255);
        EXPECT_EQ(table[1], 0);
        EXPECT_EQ(table[0], 0);
        // The curve may flatten but must not turn back, or a lighter pixel could come out darker
        // than its neighbour. The loop starts at 1 because each entry is compared with the one
        // before.
        for (int i = 1; i < 256; ++i) EXPECT_GE(table[i], table[i - 1]) << i;
    }
}

// The bounds are inclusive, so (0, 0, 3, 3) covers 4 x 4 pixels. Starting as unknown lets a test
// tell a block that was measured from one that was left alone.
cap::ShadingBlock blockAt(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    cap::ShadingBlock b;
    b.left = left;
    b.top = top;
    b.right = right;
    b.bottom = bottom;
    b.state = cap::kBlockUnknown;
    return b;
}

TEST(ShadingBlocks, BlockOfEqualPixelsYieldsItsColour) {
    Pict image = vqtest::makeImage(8, 8, 24);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            // Red is the first byte of a pixel and blue the third. Three different values would
            // show up a swapped channel.
            image.row(y)[3 * x] = 200;
            image.row(y)[3 * x + 1] = 180;
            image.row(y)[3 * x + 2] = 160;
        }
    // Columns and rows 2 to 4 make 3 x 3 pixels, which is the count of 9 passed below. The block
    // lies inside the image, so its offset matters as well.
    cap::ShadingBlock b = blockAt(2, 2, 4, 4);
    cap::estimateBlockBackground(image.get(), &b, 9);
    EXPECT_EQ(b.state, cap::kBlockMeasured);
    EXPECT_EQ((std::array<int, 3>{b.red, b.green, b.blue}), (std::array<int, 3>{200, 180, 160}));
}

TEST(ShadingBlocks, BrightestQuarterGivesTheBackground) {
    // A 4 x 4 block: 12 ink pixels at 40, two paper pixels at (230, 230, 230) and two at
    // (240, 240, 250). The quarter (4 pixels) is gathered from the top level down.
    Pict image = vqtest::makeImage(4, 4, 24);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c) image.row(y)[3 * x + c] = 40;
    auto set = [&](int32_t x, int32_t y, int r, int g, int b) {
        image.row(y)[3 * x] = r;
        image.row(y)[3 * x + 1] = g;
        image.row(y)[3 * x + 2] = b;
    };
    set(0, 0, 230, 230, 230);
    set(1, 0, 230, 230, 230);
    set(2, 3, 240, 240, 250);
    set(3, 3, 240, 240, 250);
    cap::ShadingBlock b = blockAt(0, 0, 3, 3);
    cap::estimateBlockBackground(image.get(), &b, 16);
    EXPECT_EQ(b.state, cap::kBlockMeasured);
    // All four paper pixels are averaged per channel: (230 + 230 + 240 + 240) / 4 = 235 for red
    // and green, and (230 + 230 + 250 + 250) / 4 = 240 for blue. A mean over the whole block would
    // be pulled down to about 89 in red by the ink.
    EXPECT_EQ((std::array<int, 3>{b.red, b.green, b.blue}), (std::array<int, 3>{235, 235, 240}));

    // Too thin or too small to measure.
    cap::ShadingBlock column = blockAt(1, 0, 1, 3);
    cap::estimateBlockBackground(image.get(), &column, 4);
    // A block that cannot be measured keeps its unknown state, the same state from which the fill
    // test below starts its empty blocks.
    EXPECT_EQ(column.state, cap::kBlockUnknown);
    cap::ShadingBlock tiny = blockAt(0, 0, 1, 1);
    cap::estimateBlockBackground(image.get(), &tiny, 4);  // a quarter of 4 is 1 pixel
    EXPECT_EQ(tiny.state, cap::kBlockUnknown);
}

TEST(ShadingBlocks, EmptyBlocksTakeTheBestNeighbour) {
    std::vector<std::vector<cap::ShadingBlock>> rows(3, std::vector<cap::ShadingBlock>(3));
    for (auto &row : rows)
        for (auto &b : row) b.state = cap::kBlockUnknown;
    auto colour = [](cap::ShadingBlock &b, uint8_t v, int8_t state) {
        b.red = b.green = b.blue = v;
        b.state = state;
    };
    colour(rows[0][0], 10, cap::kBlockMeasured);
    colour(rows[2][2], 90, cap::kBlockMeasured);
    // The fill takes an array of row pointers and writes through them, so the results are read
    // back from rows. The row vectors must not be resized while these pointers are in use.
    std::vector<cap::ShadingBlock *> grid = {rows[0].data(), rows[1].data(), rows[2].data()};
    cap::fillEmptyBlocks(grid.data(), 3, 3);
    // Row by row: (0,1) from its left; (0,2) from (0,1); (1,0) from above; (1,1) takes above
    // (0,1) before left (1,0), both filled; (1,2) has (2,2) measured below, which wins; so
    // does (2,1), whose filled neighbours rank below the measured one on its right.
    const int expected[3][3] = {{10, 10, 10}, {10, 10, 90}, {10, 90, 90}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(rows[r][c].red, expected[r][c]) << r << "," << c;
            // Measured and filled states are both positive, so this holds for a block that has a
            // colour from either source.
            EXPECT_GT(rows[r][c].state, 0);
        }
    // A copied colour is marked as filled even when it came from a measured block, so that it
    // ranks below real measurements for later neighbours.
    EXPECT_EQ(rows[1][2].state, cap::kBlockFilled);
}

TEST(ShadingBlocks, BilinearTileFollowsItsFormula) {
    // Across the top, the three channels rise, stay level and fall, so the slope is checked in
    // both directions and at zero.
    const uint8_t tl[3] = {0, 100, 255};
    const uint8_t tr[3] = {100, 100, 0};
    const uint8_t bl[3] = {200, 0, 255};
    const uint8_t br[3] = {40, 50, 60};
    Pict tile = vqtest::makeImage(7, 5, 24);
    cap::fillBilinearTile(tile.get(), tl, tr, bl, br);
    for (int32_t i = 0; i < 5; ++i)
        for (int32_t j = 0; j < 7; ++j)
            for (int c = 0; c < 3; ++c) {
                // a and b are the left and right edge colours at row i. The descent starts exactly
                // on the top corners, while the step across is already one seventh along at j = 0.
                const double a = tl[c] + (bl[c] - tl[c]) * double(i) / 5;
                const double b = tr[c] + (br[c] - tr[c]) * double(i) / 5;
                // Adding 0.5 before the cut to int rounds to nearest. For the first pixel's red, a
                // = 0 and b = 100, so 0.5 + 100 / 7 = 14.79 gives 14.
                EXPECT_EQ(tile.row(i)[3 * j + c], int(a + 0.5 + (b - a) * (j + 1) / 7))
                    << i << "," << j << "," << c;
            }
    // The last pixel of the first row is the top-right colour; the last row stops short of the
    // bottom corners (4/5 of the way).
    EXPECT_EQ(tile.row(0)[3 * 6], 100);
    EXPECT_EQ(tile.row(4)[3 * 6], int(100 + (40 - 100) * 0.8 + 0.5));
}

}  // namespace

namespace {

// The callback lives in state that outlasts a test. Resetting it before and after keeps one test's
// callback from being called in the next.
class EdgeImageTest : public ::testing::Test {
protected:
    void SetUp() override { cap::resetPhotofixState(); }
    void TearDown() override { cap::resetPhotofixState(); }
};

TEST_F(EdgeImageTest, SobelStrengthOfAStepTakesTheStrongestChannel) {
    // Only the blue channel steps from 0 to 255 between columns 3 and 4.
    Pict src = vqtest::makeImage(8, 31, 24);
    for (int32_t y = 0; y < 31; ++y)
        for (int32_t x = 4; x < 8; ++x) src.row(y)[3 * x + 2] = 255;
    Pict edges;
    vqtest::ProgressRecorder recorder;
    cap::photofixState().callback = vqtest::ProgressRecorder::callback();
    ASSERT_EQ(cap::makeEdgeStrengthImage(src.get(), edges.get()), 1);
    EXPECT_EQ(edges->depth, 8);
    for (int32_t y = 0; y < 31; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            // The 3 x 3 kernel needs a neighbour on every side, so the outermost rows and columns
            // stay 0.
            const bool inner = y > 0 && y < 30 && x > 0 && x < 7;
            // |Sobel x| = 4 x 255 beside the step, divided by 6.
            const int expected = inner && (x == 3 || x == 4) ? 170 : 0;
            EXPECT_EQ(edges.row(y)[x], expected) << x << "," << y;
        }
    std::vector<int> positions;
    // Only inner rows report. 7 * 31 / 15 is 14 in integer arithmetic, so rows 1 to 14 report 14
    // and rows 15 to 29 report 15.
    for (int y = 1; y < 30; ++y) positions.push_back(7 * 31 / 15 + y / 15);
    EXPECT_EQ(recorder.positions(), positions);
    EXPECT_EQ(recorder.calls()[0].phase, 4);
}

TEST_F(EdgeImageTest, MeanFilterKeepsTheBorder) {
    vqtest::Random random(5);
    Pict src = vqtest::makeGray(9, 16, [&](int32_t, int32_t) { return random.byte(); });
    Pict dst;
    vqtest::ProgressRecorder recorder;
    cap::photofixState().callback = vqtest::ProgressRecorder::callback();
    ASSERT_EQ(cap::meanFilter3x3(src.get(), dst.get()), 1);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 9; ++x) {
            int expected = src.row(y)[x];
            if (y > 0 && y < 15 && x > 0 && x < 8) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) sum += src.row(y + dy)[x + dx];
                // The nine source pixels include the centre, and the division truncates: a sum of
                // 17 gives 1. Reading from src means that a filter reusing already averaged
                // neighbours would not match.
                expected = sum / 9;
            }
            EXPECT_EQ(dst.row(y)[x], expected) << x << "," << y;
        }
    std::vector<int> positions;
    for (int y = 1; y < 15; ++y) positions.push_back(8 * 16 / 15 + y / 15);
    EXPECT_EQ(recorder.positions(), positions);

    Pict again;
    vqtest::ProgressRecorder cancelling;
    // The third report, made for row 3, is answered with 1. Exactly three calls afterwards show
    // that the filter stops at once and reports nothing more.
    cancelling.answerAt(3, 1);
    cap::photofixState().callback = vqtest::ProgressRecorder::callback();
    EXPECT_EQ(cap::meanFilter3x3(src.get(), again.get()), -141);
    EXPECT_EQ(cancelling.calls().size(), 3u);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(EdgeImageTest, RefusedAllocationsGiveNoMemory) {
    Pict colour = vqtest::makeImage(6, 6, 24);
    Pict grey = vqtest::makeGrayRamp(6, 6);
    auto check = [](int16_t status, long n) { EXPECT_EQ(status, -111) << n; };
    EXPECT_EQ(vqtest::runUntilNoRefusal(
                  4, 1,
                  [&] {
                      // Each run gets a fresh destination, so nothing left by a refused run can
                      // help the next one succeed.
                      Pict dst;
                      return cap::makeEdgeStrengthImage(colour.get(), dst.get());
                  },
                  check),
              1);
    EXPECT_EQ(vqtest::runUntilNoRefusal(
                  4, 1,
                  [&] {
                      Pict dst;
                      return cap::meanFilter3x3(grey.get(), dst.get());
                  },
                  check),
              1);
}
#endif

}  // namespace

namespace {

TEST_F(EdgeImageTest, BackgroundTilesAndMargins) {
    // Two grid rows of three cells, blocks 4 x 3, photo 11 x 5.
    const uint8_t cells[2][3][3] = {{{10, 20, 30}, {50, 60, 70}, {90, 100, 110}},
                                    {{130, 140, 150}, {170, 180, 190}, {210, 220, 230}}};
    Pict blocks = vqtest::makeImage(3, 2, 24);
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) blocks.row(r)[3 * c + k] = cells[r][c][k];
    // With 4 x 3 blocks, two tiles cover columns 0 to 7 and one tile row covers rows 0 to 2. That
    // leaves a right margin of 3 columns and a bottom margin of 2 rows.
    Pict background = vqtest::makeImage(11, 5, 24);
    vqtest::ProgressRecorder recorder;
    cap::photofixState().callback = vqtest::ProgressRecorder::callback();
    ASSERT_EQ(cap::interpolateBackground(background.get(), blocks.get(), 4, 3, 1), 1);
    // Tiles lie between neighbouring grid rows, so two grid rows give one tile row and one report,
    // at 20 / 9 = 2.
    EXPECT_EQ(recorder.positions(), (std::vector<int>{4 * 5 / 9}));

    // Rebuilds a tile with fillBilinearTile, whose formula has its own test above, and compares it
    // with the background at that place.
    auto expectTile = [&](int32_t x0, int32_t y0, int32_t w, int32_t h, const uint8_t *tl,
                          const uint8_t *tr, const uint8_t *bl, const uint8_t *br) {
        Pict tile = vqtest::makeImage(w, h, 24);
        cap::fillBilinearTile(tile.get(), tl, tr, bl, br);
        // Margin tiles stick out of the photo and only the part inside is compared: at x0 = 8 a
        // tile 4 wide counts for columns 8 to 10.
        for (int32_t y = 0; y < h && y0 + y < 5; ++y)
            for (int32_t x = 0; x < w && x0 + x < 11; ++x)
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(background.row(y0 + y)[3 * (x0 + x) + k], tile.row(y)[3 * x + k])
                        << x0 + x << "," << y0 + y;
    };
    for (int32_t c = 0; c < 2; ++c)
        expectTile(4 * c, 0, 4, 3, cells[0][c], cells[0][c + 1], cells[1][c], cells[1][c + 1]);
    // The right margin repeats the last column; the bottom margin the last row.
    expectTile(8, 0, 4, 3, cells[0][2], cells[0][2], cells[1][2], cells[1][2]);
    // The top and bottom corners are the same cells here, so the colour changes across the tile
    // but not down it.
    for (int32_t c = 0; c < 2; ++c)
        expectTile(4 * c, 3, 4, 3, cells[1][c], cells[1][c + 1], cells[1][c], cells[1][c + 1]);
    // In the corner all four tile corners are the last cell, so the area is flat; its green value
    // is 220.
    for (int32_t y = 3; y < 5; ++y)
        for (int32_t x = 8; x < 11; ++x)
            EXPECT_EQ(background.row(y)[3 * x + 1], 220) << x << "," << y;

    // Variant 5 reports at 6h/15 + y/15; a cancel there returns -141.
    Pict again = vqtest::makeImage(11, 5, 24);
    vqtest::ProgressRecorder cancelling;
    cancelling.answerAt(1, 1);
    cap::photofixState().callback = vqtest::ProgressRecorder::callback();
    EXPECT_EQ(cap::interpolateBackground(again.get(), blocks.get(), 4, 3, 5), -141);
    EXPECT_EQ(cancelling.positions(), (std::vector<int>{6 * 5 / 15}));
}

}  // namespace

#ifdef VQ_FAULT_INJECTION
namespace {

TEST_F(EdgeImageTest, RefusedTilesGiveNoMemory) {
    // Three by three cells with 4 x 4 blocks on a 10 x 9 photo give inner tiles, a right margin of
    // 2 columns and a bottom margin of 1 row, so refusals are tried on a run with every kind of
    // area.
    Pict blocks = vqtest::makeImage(3, 3, 24);
    Pict background = vqtest::makeImage(10, 9, 24);
    EXPECT_EQ(
        vqtest::runUntilNoRefusal(
            10, 1,
            [&] { return cap::interpolateBackground(background.get(), blocks.get(), 4, 4, 1); },
            [](int16_t status, long n) { EXPECT_EQ(status, -111) << n; }),
        1);
}

}  // namespace
#endif
