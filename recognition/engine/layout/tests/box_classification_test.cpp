// Sorting components into characters, small and large boxes and pictures (250 dpi: u = 10,
// smallBoxSize 4, large boxes over 200, hairlines against 500 % and 40 % of the character).
#include <gtest/gtest.h>

#include <vector>

#include "common_boxes.h"
#include "fault_runs.h"
#include "layout_fixture.h"
#include "page_composer.h"
#include "layout/layout_stage.h"

namespace {

using enginetest::boxesOf;
using enginetest::BoxRow;
using layouttest::Region;

// A 600 x 400 page at 250 dpi with 30 x 30 characters.
class Classify : public testing::Test {
protected:
    // Both character sizes are set before every test because the limits scale with them: at 30, a
    // hairline must be longer than 150 (500 %) and thinner than 12 (40 %).
    Classify() : region(600, 400, 250) { region.ctx.charW = region.ctx.charH = 30; }
    // A box with the given share of its area black.
    BoxRow box(int l, int t, int r, int b, double density, int16_t kind = -1) {
        // Edges are inclusive, hence the + 1 on both sides. The cast drops the fraction of the
        // black count: the 594 x 394 frame at density 0.05 gives 11701.8, stored as 11701, the
        // number the table test expects.
        return {l, t, r, b, kind, 0, static_cast<int32_t>((r - l + 1) * (b - t + 1) * density)};
    }
    Region region;
};

// With no components, all three variants still report 1, which is success and not a count, and
// they leave the large list unallocated rather than making an empty one.
TEST_F(Classify, AnEmptyListChangesNothing) {
    EXPECT_EQ(classifyBoxes(&region.ctx), 1);
    EXPECT_EQ(classifyBoxesVertical(&region.ctx), 1);
    EXPECT_EQ(classifyBoxesTableMode(&region.ctx), 1);
    EXPECT_EQ(region.ctx.largeList, nullptr);
}

// The solid box is 251 x 261, so all 65511 of its pixels are black; it moves to the large list
// with kind 101 and group 552. The boxes at 50 and 100 lie inside it and are dropped from the
// components, while the one starting at x 300, past the right edge 260, stays as it was.
TEST_F(Classify, ASolidBoxBecomesAPictureRegionWithoutItsInnerComponents) {
    region.boxes({box(10, 10, 260, 270, 1.0), box(50, 50, 70, 70, 0.5),
                  box(100, 100, 130, 130, 0.5), box(300, 10, 330, 40, 0.5)});
    ASSERT_EQ(classifyBoxes(&region.ctx), 1);
    EXPECT_EQ(boxesOf(region.ctx.largeList),
              (std::vector<BoxRow>{{10, 10, 260, 270, 101, 552, 251 * 261}}));
    EXPECT_EQ(boxesOf(region.ctx.compList), (std::vector<BoxRow>{box(300, 10, 330, 40, 0.5)}));
}

// The box is 50 x 250, so its height passes the limit of 200 but its width doesn't. The first call
// must leave it in the component list, since the second call sorts that same list again and
// differs only in the transaction value.
TEST_F(Classify, TemplateTransactionKeepsATallNarrowBoxOutOfTheLargeList) {
    region.boxes({box(10, 10, 59, 259, 0.5)});
    region.ctx.fmode.transaction = 2;
    ASSERT_EQ(classifyBoxes(&region.ctx), 1);
    EXPECT_EQ(region.ctx.largeList, nullptr);
    EXPECT_EQ(countBoxList(region.ctx.compList), 1);
    region.ctx.fmode.transaction = 0;
    ASSERT_EQ(classifyBoxes(&region.ctx), 1);
    EXPECT_EQ(countBoxList(region.ctx.largeList), 1);
    EXPECT_EQ(countBoxList(region.ctx.compList), 0);
}

// Each box sits just to one side of one limit. The 160 x 6 lines are about 27 : 1, below the 30 :
// 1 limit, so it is the hairline rule that removes them, while 150 x 3 is 50 : 1 and falls to the
// elongation rule. Blots, hairlines and the page frame are dropped outright: they appear in none
// of the three lists checked below.
TEST_F(Classify, SmallBoxesHairlinesBlotsAndThePageFrame) {
    region.boxes({
        box(10, 10, 13, 13, 1.0),       // 4 x 4: small
        box(20, 10, 24, 13, 1.0),       // 5 x 4: a character still
        box(30, 50, 189, 55, 1.0),      // 160 x 6: a hairline (160 > 150, 6 < 12)
        box(30, 70, 179, 75, 1.0),      // 150 x 6 stays
        box(30, 90, 179, 92, 1.0),      // 150 x 3: over 30 : 1, too elongated
        box(400, 10, 405, 169, 1.0),    // 6 x 160: a vertical hairline
        box(300, 200, 409, 309, 0.95),  // 110 x 110 solid: a blot over 100 squared
        box(450, 200, 539, 289, 0.95),  // 90 x 90 solid: under it
        box(2, 2, 595, 395, 0.1),       // the page frame
    });
    ASSERT_EQ(classifyBoxes(&region.ctx), 1);
    EXPECT_EQ(boxesOf(region.ctx.smallList), (std::vector<BoxRow>{{10, 10, 13, 13, -1, 0, 16}}));
    EXPECT_EQ(boxesOf(region.ctx.compList),
              (std::vector<BoxRow>{box(20, 10, 24, 13, 1.0), box(30, 70, 179, 75, 1.0),
                                   box(450, 200, 539, 289, 0.95)}));
    EXPECT_EQ(region.ctx.largeList, nullptr);
}

// The first box is only 31 x 31 and counts as large through its kind 101 alone. The second is 210
// x 110, wide enough for the limit of 200, but transaction 2 holds it back until the value is set
// to 0.
TEST_F(Classify, LargeKindsAndWideBoxesGoToTheLargeList) {
    region.boxes({box(10, 10, 40, 40, 0.5, 101), box(100, 100, 309, 209, 0.3)});
    region.ctx.fmode.transaction = 2;  // no picture tests
    ASSERT_EQ(classifyBoxes(&region.ctx), 1);
    const std::vector<BoxRow> large = boxesOf(region.ctx.largeList);
    ASSERT_EQ(large.size(), 1u) << "a wide box is not large in transaction 2";
    EXPECT_EQ(large[0].group, 553);
    region.ctx.fmode.transaction = 0;
    ASSERT_EQ(classifyBoxes(&region.ctx), 1);
    // The list is not freed between the calls, so the 2 covers the kind 101 box from the first
    // call and the wide box added by the second.
    EXPECT_EQ(countBoxList(region.ctx.largeList), 2);
}

// The 40 x 121 box is large because 121 passes Hc = 100. The frame of 594 x 394, which the normal
// mode drops, is kept here as a large box, and it is expected first although it is given fourth.
TEST_F(Classify, TableModeHasItsOwnLimits) {
    // Hc = min(400, 100), Wc = min(600, 200); no page frame.
    region.boxes({box(10, 10, 49, 130, 0.5), box(60, 10, 63, 13, 1.0), box(70, 10, 99, 39, 0.5),
                  box(2, 2, 595, 395, 0.05), box(100, 100, 169, 169, 0.95)});
    ASSERT_EQ(classifyBoxesTableMode(&region.ctx), 1);
    EXPECT_EQ(boxesOf(region.ctx.largeList),
              (std::vector<BoxRow>{{2, 2, 595, 395, 101, 553, 11701},
                                   {10, 10, 49, 130, 101, 553, 2420}}));
    EXPECT_EQ(countBoxList(region.ctx.smallList), 1);
    EXPECT_EQ(boxesOf(region.ctx.compList), (std::vector<BoxRow>{box(70, 10, 99, 39, 0.5)}))
        << "the 70 x 70 blot goes (over 65 squared)";
}

// The boxes are given with right edges 39, 129, 53 and 249. The components must come out as 249,
// 129, 39, and the 4 x 4 box with right edge 53 goes to the small list.
TEST_F(Classify, TheVerticalTwinSortsByRightDescending) {
    region.boxes({box(10, 10, 39, 39, 0.5), box(100, 10, 129, 39, 0.5), box(50, 10, 53, 13, 1.0),
                  box(200, 10, 249, 259, 0.5)});
    region.ctx.fmode.transaction = 2;
    ASSERT_EQ(classifyBoxesVertical(&region.ctx), 1);
    EXPECT_EQ(boxesOf(region.ctx.compList),
              (std::vector<BoxRow>{box(200, 10, 249, 259, 0.5), box(100, 10, 129, 39, 0.5),
                                   box(10, 10, 39, 39, 0.5)}))
        << "in transaction 2 a box up to vLargeBoxWidth wide is never large";
    EXPECT_EQ(countBoxList(region.ctx.smallList), 1);
}

TEST(ClassifyPages, ALogoIsAPictureRegionAndTakesItsInsideAlong) {
    vqtest::PageComposer c(700, 400, 250);
    c.logo(20, 20, 300, 260);
    c.block(150, 140, 30, 30, vqtest::kTextLayer);  // a hole with a character inside
    c.row("8E08H", 400, 40, 30, 30, 40, 4);
    vqtest::Pict page = c.render();
    // Clearing 140 to 189 by 130 to 179 after rendering leaves 10 white pixels on every side of
    // the 30 x 30 block drawn next. Without that margin the block would touch the logo's ink and
    // not be a component of its own.
    vqtest::fillBits(*page, 140, 130, 189, 179, false);
    vqtest::fillBits(*page, 150, 140, 179, 169);
    Region region(std::move(page));
    ASSERT_EQ(region.label(), 1);
    sortBoxListByTop(region.ctx.compList);
    // This test doesn't use the fixture, so the character size has to be set by hand, after
    // labelling and before classifying; 30 is the size the row was drawn with.
    region.ctx.charW = region.ctx.charH = 30;
    ASSERT_EQ(classifyBoxes(&region.ctx), 1);
    const std::vector<BoxRow> large = boxesOf(region.ctx.largeList);
    ASSERT_EQ(large.size(), 1u);
    EXPECT_EQ(large[0].group, 552);
    // Five components are the five characters of the row; a sixth would be the block in the hole.
    EXPECT_EQ(countBoxList(region.ctx.compList), 5) << "the character inside the logo went";
}

#ifdef VQ_FAULT_INJECTION
// Every run needs a page of its own, because Region takes the bitmap by move; the composed page is
// therefore copied inside the callback and a refused copy counts as a failed run too.
TEST(ClassifyPages, RefusedMemoryIsReported) {
    vqtest::PageComposer c(700, 400, 250);
    c.logo(20, 20, 300, 260);
    c.row("8E08H", 400, 40, 30, 30, 40, 4);
    c.outline(380, 200, 250, 150, 3);
    const vqtest::Pict page = c.render();
    int refusals = 0;
    const int status = vqtest::runUntilNoRefusal(
        200, 1,
        [&] {
            vqtest::Pict copy;
            if (VICopyCPictToCPict(page.get(), copy.get()) != VI_OK) return int16_t{0};
            Region region(std::move(copy));
            if (region.label() != 1) return int16_t{0};
            sortBoxListByTop(region.ctx.compList);
            region.ctx.charW = region.ctx.charH = 30;
            return static_cast<int16_t>(classifyBoxes(&region.ctx));
        },
        [&](int16_t s, long n) {
            // A failed copy or labelling is turned into 0 by the callback, so -111 can come from
            // classifyBoxes alone. The final check on refusals proves that at least one refusal
            // reached it.
            if (s == -111) ++refusals;
            EXPECT_TRUE(s == -111 || s == 0) << n;
        });
    EXPECT_EQ(status, 1);
    EXPECT_GT(refusals, 0);
}
#endif

}  // namespace
