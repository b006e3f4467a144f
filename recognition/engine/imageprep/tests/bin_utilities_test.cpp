// The small 1-bit utilities: masked intersection, line profiles, uniform bands, statistics,
// closing, run rotation and the density shrink.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "owned_images.h"
#include "test_lists.h"
#include "ruledlines/ruledlines_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

using enginetest::PoolScope;
using preptest::Owned;
using vqtest::Pict;

// Checks the small bit-image helpers on figures simple enough for the expected result to be worked
// out by hand. Each test draws its input with vqtest, calls one helper or a related pair, and
// compares the status first and then the pixels or numbers. Images that the engine allocates go
// into Owned, while the plain arrays of the line profiles are released with FREE. Rectangles are
// given as left, top, right, bottom, with the last column and row included.
class UtilityTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so this scope opens before the test's body
    // and closes after the body's locals are gone.
    PoolScope pools;
};

TEST_F(UtilityTest, IntersectKeepsTheRectangleSides) {
    Pict mask = vqtest::makeBits(64, 20);
    Pict target = vqtest::makeBits(64, 20);
    vqtest::fillBits(*target, 0, 0, 63, 19);
    vqtest::fillBits(*mask, 20, 0, 29, 19);
    const int32_t rect[4] = {10, 5, 40, 14};
    EXPECT_EQ(intersectBinRect(mask.get(), target.get(), rect), 0);
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            // Rows 5 and 14 are masked, but columns 10 and 40, the rectangle's sides, keep their
            // ink. Within the rectangle only the mask's columns 20 to 29 survive; outside it the
            // target stays black.
            const bool inside = y >= 5 && y <= 14 && x > 10 && x < 40;
            const bool expected = !inside || (x >= 20 && x <= 29);
            ASSERT_EQ(vqtest::bitAt(*target, x, y), expected) << x << "," << y;
        }
    }
    // One row more than the target is enough to be refused.
    Pict other = vqtest::makeBits(64, 21);
    EXPECT_EQ(intersectBinRect(other.get(), target.get(), rect), -1);
}

TEST_F(UtilityTest, LineProfiles) {
    RuledLinePair pair{};
    const int32_t lines[3][4] = {{0, 80, 10, 11}, {5, 30, 40, 41}, {7, 100, 90, 92}};
    for (const auto &l : lines) {
        RULED_LINE *line = appendRuledLine(&pair.horizontal);
        line->x0 = l[0];
        line->x1 = l[1];
        line->y0 = l[2];
        line->y1 = l[3];
    }
    // The profile holds two numbers a line: its length divided by 8 and the distance from its y0
    // to the next line's. The length is x1 - x0, as the third line shows: (100 - 7) >> 3 = 11,
    // where 100 >> 3 would be 12. The last line has no successor and gets 0.
    int32_t *h = getHProjection(&pair);
    ASSERT_NE(h, nullptr);
    const std::vector<int32_t> expected = {10, 30, 3, 50, 11, 0};  // (80 >> 3, 40 - 10), ...
    EXPECT_EQ(std::vector<int32_t>(h, h + 6), expected);
    FREE(h, 0);
    int32_t *v = getVProjection(&pair);  // no vertical list: an empty profile
    ASSERT_NE(v, nullptr);
    FREE(v, 0);
    freeRuledLineList(&pair.horizontal);
}

TEST_F(UtilityTest, UniformBands) {
    Pict page = vqtest::makeBits(200, 60);
    // An 85 % black band: rows 0..16 of 20 black.
    vqtest::fillBits(*page, 0, 0, 99, 16);
    // An evenly inked band: every column has the same ink, every fourth row.
    for (int32_t y = 30; y < 50; y += 4) vqtest::fillBits(*page, 0, y, 99, y);
    // A band with one dense column.
    vqtest::fillBits(*page, 150, 30, 152, 49);
    struct Case {
        int32_t rect[4];
        int expectStatus;
        int32_t expectFlag;
    };
    // The status tells whether the rectangle could be judged, the flag what the verdict was; the
    // dense column gives 1 and 0. There, three of 90 columns carry all the ink. In the even band
    // each column has 5 black rows of 20.
    const Case cases[] = {
        {{0, 0, 99, 19}, 1, 1},      // solid enough
        {{0, 30, 99, 49}, 1, 1},     // even columns
        {{110, 30, 199, 49}, 1, 0},  // one dense column
        {{0, 0, 200, 19}, 0, 0},     // right beyond the image
        {{0, 10, 50, 5}, 0, 0},      // bottom above top
    };
    for (const Case &c : cases) {
        // A value that the function does not return shows that the flag is written even when the
        // rectangle is refused.
        int32_t flag = -5;
        EXPECT_EQ(isUniformBandH(&flag, c.rect, page.get()), c.expectStatus);
        EXPECT_EQ(flag, c.expectFlag) << c.rect[0] << "," << c.rect[1];
    }
    // Turned: rows evenly inked across a band of columns.
    Pict tall = vqtest::makeBits(60, 200);
    // Columns 30, 34, 38, 42 and 46 are black, so each of the rows 0 to 99 has 5 black pixels
    // among the band's 20.
    for (int32_t x = 30; x < 50; x += 4) vqtest::fillBits(*tall, x, 0, x, 99);
    int32_t flag = 0;
    const int32_t band[4] = {30, 0, 49, 99};
    EXPECT_EQ(isUniformBandV(&flag, band, tall.get()), 1);
    EXPECT_EQ(flag, 1);
}

TEST_F(UtilityTest, ChainsAndStatistics) {
    const uint8_t codes[] = {0, 0, 6, 9, 7, 2, 4};
    int32_t dx = 0, dy = 0;
    // The end index is exclusive: 0 to 5 takes five codes. The sums fit 0 as a step right, 2 up, 4
    // left, 6 down and 7 down and right, with y growing downwards.
    sumChainDisplacement(codes, 0, 5, &dx, &dy);  // 0, 0, 6, (9 skipped), 7
    EXPECT_EQ(dx, 3);
    EXPECT_EQ(dy, 2);
    // The results are overwritten, not added to: dx goes from 3 to -1.
    sumChainDisplacement(codes, 5, 7, &dx, &dy);
    EXPECT_EQ(dx, -1);
    EXPECT_EQ(dy, -1);

    const double values[] = {1, 2, 3, 4, 100};
    // mean 22, sample deviation 43.6: only 100 lies outside.
    EXPECT_DOUBLE_EQ(meanWithinOneDeviation(values, 5), 2.5);
    double variance = 0;
    EXPECT_EQ(countWithinOneDeviation(values, 5, &variance), 4);
    // The squared distances from 22 add up to 7610, and 7610 / 4 = 1902.5, so the divisor is n -
    // 1. The variance is that of all five values, although the count leaves out 100.
    EXPECT_NEAR(variance, 1902.5, 1e-9);
    // A single value would make the divisor n - 1 zero; it must come back as its own mean and be
    // counted.
    EXPECT_DOUBLE_EQ(meanWithinOneDeviation(values, 1), 1);
    EXPECT_EQ(countWithinOneDeviation(values + 4, 1, &variance), 1);
}

TEST_F(UtilityTest, CloseJoinsAGap) {
    Pict page = vqtest::makeBits(64, 20);
    vqtest::fillBits(*page, 5, 8, 20, 11);
    vqtest::fillBits(*page, 23, 8, 40, 11);  // two pixels apart
    Owned closed;
    const int32_t rect[4] = {0, 0, 63, 19};
    ASSERT_EQ(closeBinRect(page.get(), &closed.p, rect), 0);
    for (int32_t x = 5; x <= 40; ++x) {
        for (int32_t y = 8; y <= 11; ++y) EXPECT_TRUE(vqtest::bitAt(closed.p, x, y)) << x;
    }
    // The closing must not leave the bars thicker or longer than they were: row 7 lies just above
    // them and column 42 past their right end.
    EXPECT_FALSE(vqtest::bitAt(closed.p, 22, 7));
    EXPECT_FALSE(vqtest::bitAt(closed.p, 42, 9));

    Owned grey;
    CPict eight = *page;
    eight.depth = 8;
    EXPECT_EQ(closeBinRect(&eight, &grey.p, rect), -1);

    // Erosion counts pixels outside the image as white.
    Pict full = vqtest::makeBits(16, 4);
    vqtest::fillBits(*full, 0, 0, 15, 3);
    Pict eroded = vqtest::makeBits(16, 4);
    // The rectangle still measures 64 x 20 and reaches past this 16 x 4 image. Losing one pixel on
    // each side leaves 14 columns by 2 rows.
    erodeBinRect(full.get(), eroded.get(), rect);
    EXPECT_EQ(vqtest::countBits(*eroded), 14 * 2);
}

TEST_F(UtilityTest, RunRotationLeavesNoHoles) {
    Pict page = vqtest::makeBits(120, 80);
    vqtest::fillBits(*page, 30, 20, 89, 59);
    for (double degrees : {17.0, -33.0, 45.0}) {
        for (bool merged : {false, true}) {
            Owned out;
            ASSERT_EQ(merged ? rotateBinImageByRunsMerged(&out.p, page.get(), degrees)
                             : rotateBinImageByRuns(&out.p, page.get(), degrees),
                      1);
            ASSERT_NE(out.p.data, nullptr);
            // Destination pixels whose source position lies a pixel inside the block.
            const double a = degrees * 3.141592653589793 / 180;
            const double C = std::cos(a), S = std::sin(a);
            // The centres are taken at whole bytes, as cje / 2 is an integer division, and so need
            // not be at half the width. The check must use the same centres as the rotation, or
            // the block would appear shifted.
            const double scx = 8 * (page->cje / 2), scy = page->height / 2;
            const double dcx = 8 * (out.p.cje / 2), dcy = out.p.height / 2;
            int inside = 0, holes = 0;
            for (int32_t y = 0; y < out.p.height; ++y) {
                for (int32_t x = 0; x < out.p.cje * 8; ++x) {
                    // Maps each destination pixel back to the source. Without a turn and with
                    // equal sizes sx would be x + 1, so the block's columns 30 to 89 stand at 31
                    // to 90, and the limits 31.5 and 88.5 keep clear of its rough edge.
                    const double u = x + 1 - dcx, v = y + 1 - dcy;
                    const double sx = scx + u * C - v * S, sy = scy + u * S + v * C;
                    if (sx >= 31.5 && sx <= 88.5 && sy >= 21.5 && sy <= 58.5) {
                        ++inside;
                        if (!vqtest::bitAt(out.p, x, y)) ++holes;
                    }
                }
            }
            // Without this the hole count could be 0 simply because no pixel was tested. The inner
            // area is 57 x 37, about 2100.
            EXPECT_GT(inside, 1500);
            EXPECT_EQ(holes, 0) << degrees;
            EXPECT_NEAR(static_cast<double>(vqtest::countBits(out.p)), 60.0 * 40, 60.0 * 40 * 0.1);
        }
    }
    Owned none;
    // An angle of 0 succeeds without producing an image, so a caller must check data as well as
    // the status.
    ASSERT_EQ(rotateBinImageByRuns(&none.p, page.get(), 0), 1);
    EXPECT_EQ(none.p.data, nullptr);
}

TEST_F(UtilityTest, DensityShrinkOfACheckerboard) {
    Pict board = vqtest::makeBits(64, 32);
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            if ((x + y) % 2 == 0) vqtest::setBitAt(*board, x, y);
        }
    }
    board->width = 64;
    // Each 2 x 2 cell of the board has two black pixels, a density of 0.5. The lower threshold
    // therefore turns all 512 cells black and the higher one none.
    for (double threshold : {0.4, 0.6}) {
        Owned out;
        ASSERT_EQ(shrinkBinImageByDensity(&out.p, board.get(), 2, 2, threshold), 1);
        EXPECT_EQ(out.p.width, 32);
        EXPECT_EQ(out.p.height, 16);
        EXPECT_EQ(out.p.cje, 8);  // 32 / 8 + 1 = 5, rounded up to 8
        EXPECT_EQ(vqtest::countBits(out.p), threshold < 0.5 ? 32 * 16 : 0);
    }
    Owned bad;
    EXPECT_EQ(shrinkBinImageByDensity(&bad.p, board.get(), 0, 2, 0.5), -132);
}

}  // namespace
