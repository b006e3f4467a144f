// The gold classifier's glyph on the grid and its features: placing and shrinking, the
// thickening of thin glyphs, the mesh, the angle codes and the glyphs without contours.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "feature_grid.h"
#include "gold/gold_classifier.h"

namespace {

constexpr int32_t N = eng::kGoldGridSide;

using goldtest::Grid;

// Packed rows (most significant bit first) of a w x h image.
struct Packed {
    int32_t bytesPerRow, rows;
    std::vector<uint8_t> bytes;
    Packed(int32_t w, int32_t h)
        : bytesPerRow((w + 7) / 8), rows(h), bytes(static_cast<size_t>((w + 7) / 8) * h, 0) {}
    void set(int32_t x, int32_t y) {
        bytes[static_cast<size_t>(y) * bytesPerRow + x / 8] |= static_cast<uint8_t>(0x80 >> x % 8);
    }
};

TEST(GoldGrid, GlyphsUpTo92PixelsAreCopiedUnchanged) {
    Packed glyph(40, 40);
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 40; ++x) glyph.set(x, y);
    }
    Grid grid;
    grid.at(50, 50) = 1;  // cleared first
    ASSERT_EQ(eng::unpackBitsToGrid(glyph.bytes.data(), grid.cells.data(), glyph.bytesPerRow, 40,
                                    92.0f / 40),
              0);
    const eng::GoldInkBox box = eng::findGridInkBounds(grid.cells.data());
    EXPECT_EQ(box.top, 1);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.bottom, 40);
    EXPECT_EQ(box.right, 40);
    EXPECT_EQ(grid.inkCount(), 40 * 40);
}

TEST(GoldGrid, LargeGlyphsShrinkKeepingEveryInkPixel) {
    // 184 rows of 64 pixels: the factor is 0.5, and one pixel at (column 5, row 3) falls on
    // grid pixel (column 3, row 2) by the 2 x 2 rule (a plain sample of (4, 2) would miss it).
    Packed glyph(64, 184);
    glyph.set(5, 3);
    Grid grid;
    ASSERT_EQ(
        eng::unpackBitsToGrid(glyph.bytes.data(), grid.cells.data(), glyph.bytesPerRow, 184, 0.5f),
        0);
    EXPECT_EQ(grid.inkCount(), 1);
    EXPECT_EQ(grid.at(3, 2), 1);
    // Full ink: 92 rows of int(64 x 0.5 + 0.5) = 32 columns from row and column 1.
    for (auto &b : glyph.bytes) b = 0xFF;
    ASSERT_EQ(
        eng::unpackBitsToGrid(glyph.bytes.data(), grid.cells.data(), glyph.bytesPerRow, 184, 0.5f),
        0);
    const eng::GoldInkBox box = eng::findGridInkBounds(grid.cells.data());
    EXPECT_EQ(box.bottom, 92);
    EXPECT_EQ(box.right, 32);
    EXPECT_EQ(grid.inkCount(), 92 * 32);
}

TEST(GoldGrid, ThinGlyphsAreThickenedWhereTheGridAllows) {
    struct Case {
        int32_t column;
        int16_t left, right;
    };
    // At column 1 the left pass is not allowed: two columns; further right three.
    for (const Case c : {Case{1, 1, 2}, Case{10, 9, 11}, Case{94, 93, 94}}) {
        SCOPED_TRACE(c.column);
        Grid grid;
        grid.fill(c.column, 10, c.column, 40);
        eng::GoldInkBox box = eng::findGridInkBounds(grid.cells.data());
        eng::widenThinGridInk(grid.cells.data(), &box, 2 - (box.right - box.left));
        EXPECT_EQ(box.left, c.left);
        EXPECT_EQ(box.right, c.right);
        EXPECT_EQ(grid.inkCount(), 31 * (c.right - c.left + 1));
    }
    // One row at grid row 1 grows downward only.
    Grid row;
    row.fill(10, 1, 50, 1);
    eng::GoldInkBox box = eng::findGridInkBounds(row.cells.data());
    eng::heightenThinGridInk(row.cells.data(), &box, 2);
    EXPECT_EQ(box.top, 1);
    EXPECT_EQ(box.bottom, 2);
    EXPECT_EQ(row.at(30, 2), 1);
    EXPECT_EQ(row.at(30, 0), 0);
    EXPECT_EQ(row.inkCount(), 2 * 41);
}

TEST(GoldGrid, FullyInkedCellsHaveMesh42) {
    Grid grid;
    grid.fill(20, 20, 79, 79);
    uint8_t features[eng::kGoldFeatureBytes];
    ASSERT_EQ(eng::extractGoldFeatures(grid.cells.data(), features), 0);
    // The square spans more than the normalised area's middle: its middle cells are full.
    EXPECT_EQ(features[3 * 8 + 3], 42);
    EXPECT_EQ(features[4 * 8 + 4], 42);
    // The corner cells reach beyond the square: less.
    EXPECT_LT(features[0], 42);
    // Every group is filled: direction values, the shape values, the crossing values.
    int32_t directions = 0, crossings = 0;
    for (int32_t i = 64; i < 192; ++i) directions += features[i];
    for (int32_t i = 262; i < 574; ++i) crossings += features[i];
    EXPECT_GT(directions, 0);
    EXPECT_GT(crossings, 0);
    EXPECT_EQ(features[192], 16);  // V0: a square
    EXPECT_EQ(features[193], 16);  // V1: equal deviations
    // V2 + V3 + V4 + V5: the shares of a square's straight sides are horizontal and vertical.
    EXPECT_EQ(features[194] + features[195], 64);
}

TEST(GoldGrid, GlyphsWithoutContoursGive203) {
    Grid dots;
    for (int32_t y : {10, 30, 50}) {
        for (int32_t x : {10, 30, 50}) dots.at(x, y) = 1;
    }
    uint8_t features[eng::kGoldFeatureBytes];
    EXPECT_EQ(eng::extractGoldFeatures(dots.cells.data(), features), GOLD_ERR_NO_CONTOUR);
    Grid empty;
    empty.at(0, 40) = 1;  // the border is cleared first
    EXPECT_EQ(eng::extractGoldFeatures(empty.cells.data(), features), GOLD_ERR_NO_BLACK);
    // One pixel is thickened to 3 x 3 and has a contour.
    Grid one;
    one.at(40, 40) = 1;
    EXPECT_EQ(eng::extractGoldFeatures(one.cells.data(), features), 0);
}

TEST(GoldGrid, AngleCodes) {
    ASSERT_EQ(eng::prepareGoldFeatureTables(), 0);
    struct Case {
        int32_t dx, dy, code;
    };
    // 3-degree units counterclockwise from +x, y pointing down on the grid.
    for (const Case c : {Case{1, 0, 0}, Case{-5, 0, 60}, Case{0, -3, 30}, Case{0, 7, 90},
                         Case{0, 0, 30}, Case{4, -4, 15}, Case{-4, -4, 45}, Case{-4, 4, 75},
                         Case{4, 4, 105}, Case{20, -1, 1}, Case{20, 1, 119}, Case{30, -30, 15}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        EXPECT_EQ(eng::goldAngleCode(c.dx, c.dy), c.code);
    }
    EXPECT_EQ(eng::goldMeshCell(63, 63), 63);
    EXPECT_EQ(eng::goldMeshCell(8, 15), 9);
}

TEST(GoldGrid, ContoursOfASquareAndItsHole) {
    Grid ring;
    ring.fill(20, 20, 60, 60);
    for (int32_t y = 30; y <= 50; ++y) {
        for (int32_t x = 30; x <= 50; ++x) ring.at(x, y) = 0;
    }
    const eng::GoldInkBox box = eng::findGridInkBounds(ring.cells.data());
    static eng::GoldContours contours;
    eng::traceGridContours(ring.cells.data(), box, 3, &contours);
    ASSERT_EQ(contours.count, 2);
    EXPECT_EQ(contours.innerCount, 1);
    EXPECT_EQ(contours.contours[0].kind, 0);
    EXPECT_EQ(contours.contours[0].length, 4 * 40);
    EXPECT_EQ(contours.contours[1].kind, 1);
    EXPECT_EQ(contours.contours[1].start, 4 * 40 + 4 * 3);
    // The outer contour starts at the top-left corner and goes down the left side.
    EXPECT_EQ(contours.points[0].x, 20);
    EXPECT_EQ(contours.points[0].y, 20);
    EXPECT_EQ(contours.points[0].step, 5);  // direction 0 (down): (0 + 5) mod 8
    // Its first 12 points follow it again.
    EXPECT_EQ(contours.points[160].x, 20);
    EXPECT_EQ(contours.points[160].y, 20);
    EXPECT_EQ(contours.points[171].y, 31);
}

}  // namespace
