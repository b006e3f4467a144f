// Line clean-up, the text area and the large-box clean-up, with the region classifier
// scripted: which lines and blocks go, which stay, and what the classifier is asked.
#include <gtest/gtest.h>

#include "block_test_support.h"
#include "common_boxes.h"

namespace {

using blocktest::block;
using blocktest::BlockRegion;
using blocktest::line;
using enginetest::BoxRow;
using enginetest::TreeRow;

// A line over the rectangle with n tiny members (3 x 3, spans under smallBoxSize 4).
TreeRow speckled(int l, int t, int r, int b, int n) {
    TreeRow row{{l, t, r, b, 1}, {}};
    // Boxes 3 wide at steps of 4 leave one blank column between neighbours. They are not clipped
    // to r: nine from 0 end at 34, even in a line that ends at 29.
    for (int i = 0; i < n; ++i) row.members.push_back({{l + 4 * i, t, l + 4 * i + 2, t + 2}, {}});
    return row;
}

void classAll(uint16_t cls) {
    // cls is captured by value because the classifier runs after classAll has returned.
    regiondouble::script().answer = [cls](const std::array<int32_t, 4> &) { return cls; };
}

TEST(LineFilters, NoiseIsCountedPerPitchBelowTwiceTheCharacterHeight) {
    struct Case {
        const char *what;
        TreeRow line;
        int pitchGap;  // gapX; with charW 20 the pitch is gapX + 20
        size_t kept;
    };
    // The limit is 6 tiny members per whole pitch: a line ending at 59 holds two pitches of 25, so
    // 12 stay and 13 go. A pitch of -20 + 20 = 0 cannot divide, and the limit is then a plain 6.
    // Height is bottom minus top: 39 is under 2 x 20 and gets checked, 40 is not and keeps its
    // nine members.
    const Case cases[] = {
        {"one pitch, 7 tiny", speckled(0, 0, 29, 9, 7), 5, 0},
        {"one pitch, 6 tiny", speckled(0, 0, 29, 9, 6), 5, 1},
        {"two pitches, 12 tiny", speckled(0, 0, 59, 9, 12), 5, 1},
        {"two pitches, 13 tiny", speckled(0, 0, 59, 9, 13), 5, 0},
        {"exactly 2 x charH", speckled(0, 0, 29, 40, 9), 5, 1},
        {"just under 2 x charH", speckled(0, 0, 29, 39, 9), 5, 0},
        {"no pitch: 6 allowed", speckled(0, 0, 59, 9, 6), -20, 1},
        {"no pitch: 7 too many", speckled(0, 0, 59, 9, 7), -20, 0},
        {"low and short", line(0, 0, 6, 2), 5, 0},
        {"low but long", line(0, 0, 7, 2), 5, 1},
    };
    for (const Case &c : cases) {
        // The filter deletes from the tree, so each case builds a new region.
        BlockRegion region;
        region.ctx.gapX = c.pitchGap;
        ASSERT_TRUE(region.trees({block({c.line})}));
        ASSERT_EQ(deleteNoisyLinesH(&region.ctx), 1);
        EXPECT_EQ(region.lines().size(), c.kept) << c.what;
    }
}

// At 250 dpi the thin-picture limit is 3 pixels and the speck limit 7.
TEST(LineFilters, TheThinAndSpeckLimitsAt250Dpi) {
    for (const auto &[width, kept] : {std::pair{2, size_t{0}}, {3, size_t{1}}}) {
        BlockRegion region;
        // With the answer fixed at the picture class, the width alone decides: 2 goes, 3 stays.
        classAll(101);
        ASSERT_TRUE(region.trees({block({line(0, 0, width - 1, 40, 1, 1)})}));
        ASSERT_EQ(deleteThinPictureLinesH(&region.ctx), 1);
        EXPECT_EQ(region.lines().size(), kept) << width;
    }
    // Bottom 6 covers seven pixel rows and still goes; bottom 7, with eight rows, stays.
    for (const auto &[bottom, kept] : {std::pair{6, size_t{0}}, {7, size_t{1}}}) {
        BlockRegion region;
        ASSERT_TRUE(region.trees({block({line(0, 0, 40, bottom, 1, 2)})}));
        ASSERT_EQ(deleteSpeckLinesH(&region.ctx), 1);
        EXPECT_EQ(region.lines().size(), kept) << bottom;
    }
}

TEST(LineFilters, VerticalFiltersLookOnlyInTallBlocks) {
    // A block lower than 1.3 x charH (26) is not looked at.
    BlockRegion region;
    // The first block is 6 rows high and is passed over; the second has 100 rows and is examined.
    ASSERT_TRUE(region.trees({block({line(0, 0, 40, 5, 1, 2)}), block({blocktest::column(100, 0, 105, 99)})}));
    ASSERT_EQ(deleteSpeckLinesV(&region.ctx), 1);
    EXPECT_EQ(region.lines().size(), 1u) << "the column's members are 6 wide: it goes";
    EXPECT_EQ(region.lines()[0].left, 0);
}

TEST(TextArea, WithoutTextLikeBlocksTheRegion) {
    BlockRegion region;
    // 100 to 104 is 5 wide, under 20 / 2 = 10, so no block sets a bound and the area falls back to
    // the whole 800 by 600 region.
    ASSERT_TRUE(region.trees({block({line(100, 100, 104, 140)})}));  // narrower than charW / 2
    ASSERT_EQ(computeTextAreaH(&region.ctx), 1);
    EXPECT_EQ(std::vector<int>(region.ctx.textArea, region.ctx.textArea + 4),
              (std::vector<int>{0, 0, 799, 599}));
}

TEST(TextArea, TheBoundOfTheTextLikeBlocks) {
    BlockRegion region;
    // The first two blocks set the area: left 100 and bottom 119 come from one, top 50 and right
    // 350 from the other. The third is 4 wide, so it adds nothing to the bound, and lying outside
    // the area it is the one block put to the classifier.
    ASSERT_TRUE(region.trees({block({line(100, 100, 199, 119)}), block({line(300, 50, 350, 69)}),
                              block({line(500, 500, 503, 540)})}));
    ASSERT_EQ(computeTextAreaH(&region.ctx), 1);
    EXPECT_EQ(std::vector<int>(region.ctx.textArea, region.ctx.textArea + 4),
              (std::vector<int>{100, 50, 350, 119}));
    EXPECT_EQ(regiondouble::script().asked.size(), 1u) << "the outlying sliver is classified";
    EXPECT_EQ(region.blocks(), 3) << "as text it stays";
}

TEST(TextArea, TableModeTakesEveryBlockAndRuledLine) {
    {
        BlockRegion region;  // one region (and its pools) at a time
        region.ctx.fmode.formStyle = 255;
        ASSERT_TRUE(region.trees({block({line(100, 100, 104, 140)})}));
        enginetest::addBox(&region.ctx.hRuleList, {50, 300, 400, 300});
        // The ends of this rule are reversed, with top 200 below bottom 90. The expected top of 90
        // shows that the bound takes the smaller end whichever field holds it.
        enginetest::addBox(&region.ctx.vRuleList, {420, 200, 420, 90});
        ASSERT_EQ(computeTextAreaH(&region.ctx), 1);
        EXPECT_EQ(std::vector<int>(region.ctx.textArea, region.ctx.textArea + 4),
                  (std::vector<int>{50, 90, 420, 300}));
        // In this mode the area is found without asking the classifier.
        EXPECT_TRUE(regiondouble::script().asked.empty());
    }

    BlockRegion empty;
    empty.ctx.fmode.formStyle = 255;
    ASSERT_EQ(computeTextAreaV(&empty.ctx), 1);
    EXPECT_EQ(std::vector<int>(empty.ctx.textArea, empty.ctx.textArea + 4),
              (std::vector<int>{0, 0, 799, 599}));
}

TEST(TextArea, LatinModeOnlySetsTheAreaInHorizontalWriting) {
    for (const bool vertical : {false, true}) {
        BlockRegion region;
        // Class 104 makes the small block outside the text area removable. Vertical writing drops
        // it, while horizontal writing with modeSpareA set leaves both blocks.
        classAll(104);
        region.ctx.fmode.modeSpareA = 1;
        ASSERT_TRUE(region.trees({block({line(100, 100, 199, 119)}), block({line(700, 500, 703, 503, 1, 1)})}));
        ASSERT_EQ(vertical ? computeTextAreaV(&region.ctx) : computeTextAreaH(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), vertical ? 1 : 2) << vertical;
    }
}

TEST(TextArea, AClassifierOutOfMemoryIsReturned) {
    BlockRegion region;
    regiondouble::script().result = -111;
    // The second block is needed: it lies outside the area of the first, which is what leads to a
    // classifier call. Its error code comes back in place of the usual 1.
    ASSERT_TRUE(region.trees({block({line(100, 100, 199, 119)}), block({line(700, 500, 703, 503, 1, 1)})}));
    EXPECT_EQ(computeTextAreaH(&region.ctx), -111);
}

// ---- Large boxes ----

TEST(LineCleanupLargeBoxes, PictureAndSliverBlocksNearALargeBoxGo) {
    BlockRegion region;
    // a = lineH / 2 = 10: blocks within the box widened by 10.
    regiondouble::script().answer = [](const std::array<int32_t, 4> &r) -> uint16_t {
        return r[0] == 120 ? 101 : 100;
    };
    ASSERT_TRUE(region.trees({block({line(100, 100, 105, 150)}), block({line(120, 100, 180, 150)}),
                              block({line(200, 100, 260, 150)}), block({line(400, 100, 460, 150)})}));
    // Widened by 10 the box spans 95 to 275 across and 85 to 170 down. The sliver starting at 100
    // is inside only because of the widening; the block at 400 stays outside.
    enginetest::addBox(&region.ctx.largeList, {105, 95, 265, 160});
    ASSERT_EQ(deletePictureBoxesInLargeBoxesH(&region.ctx), 1);
    std::vector<int> lefts;
    for (const BoxRow &l : region.lines()) lefts.push_back(l.left);
    EXPECT_EQ(lefts, (std::vector<int>{200, 400})) << "the sliver and the picture go";
}

TEST(LineCleanupLargeBoxes, ClearingPictureRegions) {
    struct Case {
        const char *what;
        uint16_t boxClass;
        BoxRow box;
        std::vector<int> kept;  // lefts of the blocks left
        int rules;
    };
    // At 250 dpi the 2.4 dpi limit is 600 pixels. A box 300 wide is under it and loses both blocks
    // inside; at 700 only the block classed as a picture goes, though the one at 400 now lies
    // inside too. The rules go in both cases. Group 552 keeps everything even with class 101.
    const Case cases[] = {
        {"class 103 keeps all", 103, {0, 0, 300, 300, 101, 553}, {10, 100, 400}, 2},
        {"class 101 under 2.4 dpi, sparse", 101, {0, 0, 300, 300, 101, 553}, {400}, 0},
        {"class 101 large: pictures only", 101, {0, 0, 700, 300, 101, 553}, {100, 400}, 0},
        {"a picture region is left", 101, {0, 0, 300, 300, 101, 552}, {10, 100, 400}, 2},
    };
    for (const Case &c : cases) {
        BlockRegion region;
        regiondouble::script().answer = [&c](const std::array<int32_t, 4> &r) -> uint16_t {
            // The box is recognised by its left and right edges. Its left is 0 and the blocks
            // start at 10, 100 and 400, so the two kinds of question cannot be confused.
            if (r[0] == c.box.left && r[2] == c.box.right) return c.boxClass;
            return r[0] == 10 ? 101 : 100;  // the block at 10 looks like a picture
        };
        ASSERT_TRUE(region.trees({block({line(10, 10, 50, 30)}), block({line(100, 100, 150, 120)}),
                                  block({line(400, 10, 450, 30)})}));
        enginetest::addBox(&region.ctx.largeList, c.box);
        enginetest::addBox(&region.ctx.hRuleList, {20, 200, 250, 200});
        enginetest::addBox(&region.ctx.vRuleList, {250, 20, 250, 250});
        ASSERT_EQ(clearPictureRegions(&region.ctx), 1) << c.what;
        std::vector<int> lefts;
        for (const BoxRow &l : region.lines()) lefts.push_back(l.left);
        EXPECT_EQ(lefts, c.kept) << c.what;
        // Both rules lie inside the box, so the sum is 2 when they are kept and 0 when they are
        // cleared.
        EXPECT_EQ(countBoxList(region.ctx.hRuleList) + countBoxList(region.ctx.vRuleList), c.rules)
            << c.what;
    }
}

TEST(LineCleanupLargeBoxes, SmallBlocksInsideAFrameGoUnlessItIsAPictureRegion) {
    for (const int16_t group : {553, 552}) {
        BlockRegion region;
        // The first block is 16 rows high and goes under group 553; the second, 41 rows high and
        // 241 wide, stays. With 552 neither is removed.
        ASSERT_TRUE(region.trees({block({line(10, 10, 50, 25)}), block({line(10, 40, 250, 80)})}));
        enginetest::addBox(&region.ctx.largeList, {0, 0, 300, 300, 101, group});
        ASSERT_EQ(deleteSmallBoxesInLargeBoxesH(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), group == 552 ? 2 : 1) << group;
    }
}

}  // namespace
