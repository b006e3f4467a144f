// The cyclic product sum, the block gain correction, the planar fit of block colours and the
// grey and by-plane background interpolations.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "block_grid_operations.h"
#include "fault_runs.h"
#include "photofix_state.h"
#include "synthetic_images.h"

namespace {

using vqtest::Pict;

// For three by three, the wrapped diagonal products minus the wrapped anti-diagonal products are
// exactly the determinant. From four up the two differ, so the larger cases use matrices whose
// sums can be counted by hand.
TEST(CyclicProductSum, IsTheDeterminantOfThreeByThree) {
    vqtest::Random random(17);
    for (int trial = 0; trial < 50; ++trial) {
        double m[9];
        for (double &v : m) v = random.unit() * 20 - 10;
        const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                           m[2] * (m[3] * m[7] - m[4] * m[6]);
        EXPECT_NEAR(cap::cyclicProductSum(m, 3), det, 1e-9) << trial;
    }
    // Four by four: the wrapped diagonals of the identity give 1, its anti-diagonals nothing;
    // a matrix of one value has equal sums.
    double identity[16] = {};
    for (int i = 0; i < 4; ++i) identity[5 * i] = 1;
    EXPECT_EQ(cap::cyclicProductSum(identity, 4), 1.0);
    // Each of the four diagonals gives 2 * 2 * 2 * 2 = 16 in both directions, so 64 - 64 = 0.
    std::vector<double> flat(16, 2.0);
    EXPECT_EQ(cap::cyclicProductSum(flat.data(), 4), 0.0);
}

// A grid of rows x columns blocks, all measured, coloured by f(column, row, channel).
struct Grid {
    Grid(int32_t rows, int32_t columns) : cells(rows, std::vector<cap::ShadingBlock>(columns)) {
        // Taken once cells has its final size: resizing a row, or copying the Grid, would leave
        // these pointers aimed at the wrong storage.
        for (auto &row : cells) pointers.push_back(row.data());
    }
    std::vector<std::vector<cap::ShadingBlock>> cells;
    std::vector<cap::ShadingBlock *> pointers;
};

TEST(PlanarFit, RecoversIntegerCoefficients) {
    // Each row is the constant, column, row and column-times-row coefficient of one channel. On
    // this 4 x 5 grid every value stays within a byte, for instance red at column 4, row 3 is 10 +
    // 12 + 15 + 24 = 61, so the cast loses nothing and the fit can be exact.
    const int coefficients[3][4] = {{10, 3, 5, 2}, {200, -4, -2, -1}, {50, 0, 7, 3}};
    Grid grid(4, 5);
    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t c = 0; c < 5; ++c) {
            cap::ShadingBlock &b = grid.cells[r][c];
            uint8_t *channel[3] = {&b.red, &b.green, &b.blue};
            for (int k = 0; k < 3; ++k) {
                const int *q = coefficients[k];
                *channel[k] = static_cast<uint8_t>(q[0] + q[1] * c + q[2] * r + q[3] * c * r);
            }
            b.state = cap::kBlockMeasured;
        }
    }
    // Blocks that were not measured take no part, whatever their colour.
    grid.cells[1][2] = cap::ShadingBlock{};
    // The plane gives red 10 + 5 * 3 = 25 here, so a fit that counted this filled block with its
    // 255 would miss the coefficients.
    grid.cells[3][0].state = cap::kBlockFilled;
    grid.cells[3][0].red = 255;
    cap::BlockPlane planes[3];
    ASSERT_EQ(cap::fitBlockColourPlanes(grid.pointers.data(), 4, 5, planes), 3);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(planes[k].a, coefficients[k][0], 1e-9);
        EXPECT_NEAR(planes[k].b, coefficients[k][1], 1e-9);
        EXPECT_NEAR(planes[k].c, coefficients[k][2], 1e-9);
        EXPECT_NEAR(planes[k].d, coefficients[k][3], 1e-9);
    }

    // Measured blocks in one grid row cannot fix four coefficients.
    Grid line(3, 4);
    // Four samples would be enough in number, but with the row fixed at 1 the colour is (a + c) +
    // (b + d) * column, which settles only the two sums.
    for (auto &b : line.cells[1]) b.state = cap::kBlockMeasured;
    EXPECT_EQ(cap::fitBlockColourPlanes(line.pointers.data(), 3, 4, planes), 0);
    // Default blocks are not measured, so this fit has no samples at all.
    Grid empty(2, 2);
    EXPECT_EQ(cap::fitBlockColourPlanes(empty.pointers.data(), 2, 2, planes), 0);
}

TEST(BlockGain, TenBitFixedPointThroughTheToneTable) {
    Pict image =
        vqtest::makeRgbImage(6, 4, {0, 0, 5, 3, 100, 100, 100}, {{2, 2, 2, 2, 40, 128, 250}});
    cap::ShadingBlock block;
    block.left = 1;
    block.top = 1;
    block.right = 3;
    block.bottom = 2;
    block.red = 200;
    block.green = 128;
    block.blue = 50;
    block.state = cap::kBlockMeasured;
    std::array<uint8_t, 256> invert{};
    // An inverting table shows that the lookup comes after the gain and the clamp: 127 becomes
    // 128, 199 becomes 56 and 255 becomes 0.
    for (int i = 0; i < 256; ++i) invert[i] = static_cast<uint8_t>(255 - i);
    // Gains 261120 / 200 = 1305, / 128 = 2040, / 50 = 5222.
    // (100, 100, 100): 130500 >> 10 = 127, 204000 >> 10 = 199, 522200 >> 10 = 509 -> 255.
    // (40, 128, 250): 52200 >> 10 = 50, 261120 >> 10 = 255, over 255 -> 255.
    cap::correctBlockGain(image.get(), block, invert.data());
    struct Case {
        int32_t x, y;
        int r, g, b;
    };
    // The block's edges are inclusive: corners (1, 1) and (3, 2) change, while the neighbours just
    // left, right, below and above keep 100.
    for (const Case &c : {Case{1, 1, 128, 56, 0}, Case{3, 2, 128, 56, 0}, Case{2, 2, 205, 0, 0},
                          Case{0, 1, 100, 100, 100}, Case{4, 1, 100, 100, 100},
                          Case{1, 3, 100, 100, 100}, Case{1, 0, 100, 100, 100}}) {
        const unsigned char *p = image.row(c.y) + 3 * c.x;
        EXPECT_EQ(p[0], c.r) << c.x << "," << c.y;
        EXPECT_EQ(p[1], c.g) << c.x << "," << c.y;
        EXPECT_EQ(p[2], c.b) << c.x << "," << c.y;
    }
    // A second pass would be visible, since red 128 would go to 128 * 1305 >> 10 = 163 and through
    // the table to 92.
    block.state = cap::kBlockFilled;
    cap::correctBlockGain(image.get(), block, invert.data());
    EXPECT_EQ(image.row(1)[3], 128) << "a block that is not measured stays";
}

class BackgroundForms : public ::testing::Test {
protected:
    // Clears the shared photofix state after each test, so that nothing left in it reaches the
    // next one.
    void TearDown() override { cap::resetPhotofixState(); }
};

TEST_F(BackgroundForms, GreyAndByPlanesEqualTheColourForm) {
    // Three grid rows of four cells, blocks 5 x 4, photo 18 x 11 (margins on both sides).
    Pict blocks = vqtest::makeImage(4, 3, 24);
    vqtest::Random random(9);
    for (int32_t r = 0; r < 3; ++r)
        for (int k = 0; k < 12; ++k) blocks.row(r)[k] = random.byte();
    Pict colour = vqtest::makeImage(18, 11, 24);
    ASSERT_EQ(cap::interpolateBackground(colour.get(), blocks.get(), 5, 4, 1), 1);

    // Each channel of the colour blocks is lifted into a grey grid of its own, and its
    // interpolation must match that channel of the colour result byte for byte, with no rounding
    // tolerance.
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        Pict greyBlocks =
            vqtest::makeGray(4, 3, [&](int32_t x, int32_t y) { return blocks.row(y)[3 * x + c]; });
        Pict grey = vqtest::makeImage(18, 11, 8);
        ASSERT_EQ(cap::interpolateGreyBackground(grey.get(), greyBlocks.get(), 5, 4, 1), 1);
        for (int32_t y = 0; y < 11; ++y)
            for (int32_t x = 0; x < 18; ++x)
                ASSERT_EQ(grey.row(y)[x], colour.row(y)[3 * x + c]) << x << "," << y;
    }

    // Starts empty, unlike the images given to the other two forms: the size is passed as
    // arguments and the depth is checked afterwards.
    Pict byPlanes;
    ASSERT_EQ(cap::interpolateBackgroundByPlanes(byPlanes.get(), 18, 11, blocks.get(), 5, 4, 1), 1);
    ASSERT_EQ(byPlanes->depth, 24);
    for (int32_t y = 0; y < 11; ++y)
        for (int32_t k = 0; k < 54; ++k) ASSERT_EQ(byPlanes.row(y)[k], colour.row(y)[k]);

    // The block image's depth must suit the form: 24-bit blocks are refused for a grey background,
    // and 8-bit blocks for the by-planes form.
    Pict grey = vqtest::makeImage(18, 11, 8);
    EXPECT_EQ(cap::interpolateGreyBackground(grey.get(), blocks.get(), 5, 4, 1), -132);
    Pict none;
    Pict greyBlocks = vqtest::makeImage(4, 3, 8);
    EXPECT_EQ(cap::interpolateBackgroundByPlanes(none.get(), 18, 11, greyBlocks.get(), 5, 4, 1),
              -132);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(BackgroundForms, RefusedAllocationsGiveNoMemory) {
    Pict blocks = vqtest::makeImage(3, 3, 24);
    EXPECT_EQ(vqtest::runUntilNoRefusal(
                  16, 1,
                  [&] {
                      // Declared inside the callback so that each run begins with an empty image
                      // and a refused run hands nothing on to the next.
                      Pict background;
                      return cap::interpolateBackgroundByPlanes(background.get(), 10, 9,
                                                                blocks.get(), 4, 4, 1);
                  },
                  [](int16_t status, long n) { EXPECT_EQ(status, -111) << n; }),
              1);
}
#endif

}  // namespace
