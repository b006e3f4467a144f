// The clean-up passes over the component list (250 dpi: mergeMinOverlap 2, mergeMaxSize 70;
// 30 x 30 characters).
#include <gtest/gtest.h>

#include <vector>

#include "common_boxes.h"
#include "layout_fixture.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using enginetest::boxesOf;
using enginetest::BoxRow;
using layouttest::Region;

class Cleanup : public testing::Test {
protected:
    // With characters of 30, three character sizes are a span of 90, the limit the first test
    // works against.
    Cleanup() : region(800, 600, 250) { region.ctx.charW = region.ctx.charH = 30; }
    Region region;
};

// The value returned is the number of boxes left: 4 go in and only the dot in the 10 x 80 stem
// goes. The vertical twin then runs on the remaining 3, after a sort by right edge, and also takes
// the dot inside the large box, leaving 2.
TEST_F(Cleanup, AnIDotGoesInsideItsStemButNotInsideABoxOfThreeCharacters) {
    region.boxes({{100, 100, 109, 179},    // the stem's box, under 3 character sizes
                  {102, 102, 106, 106},    // its dot
                  {200, 100, 290, 190},    // a box of 3 character sizes (span 90)
                  {240, 140, 244, 144}});  // a dot inside it
    EXPECT_EQ(deleteBoxesInsideBoxes(&region.ctx), 3);
    EXPECT_EQ(
        boxesOf(region.ctx.compList),
        (std::vector<BoxRow>{{100, 100, 109, 179}, {200, 100, 290, 190}, {240, 140, 244, 144}}));
    ASSERT_EQ(quickSortBoxListByRightDesc(region.ctx.compList), 1);
    EXPECT_EQ(deleteBoxesInsideBoxesV(&region.ctx), 2) << "the vertical twin: inside any box";
}

// The frame is 120 x 120, so n is 5 and more than 5 boxes inside remove it. Both rounds end at 7:
// six boxes and the speck without the frame, or five boxes and the speck with it. A wrong decision
// would give 8 or 6.
TEST_F(Cleanup, AFrameAroundSixCharactersGoesAroundFiveItStays) {
    for (const int inside : {6, 5}) {
        freeBoxList(&region.ctx.compList);
        region.boxes({{100, 100, 219, 219}});  // 4 x 4 characters: n = max(5, 1)
        for (int i = 0; i < inside; ++i) {
            // The boxes are 20 x 20 in rows of three, 35 apart, so none overlap: i = 4 lands at
            // 145, 145 to 164, 164.
            region.boxes(
                {{110 + (i % 3) * 35, 110 + (i / 3) * 35, 129 + (i % 3) * 35, 129 + (i / 3) * 35}});
        }
        // The speck is 4 x 4, below 30 / 5 = 6. If it counted, the round with five boxes would
        // reach six and lose its frame.
        region.boxes({{110, 190, 113, 193}});  // under a fifth of a character: not counted
        const int left = deleteLargeEnclosingBoxes(&region.ctx);
        EXPECT_EQ(left, inside == 6 ? inside + 1 : inside + 2);
    }
    // A character width of zero ends the pass with 0, although the list still holds boxes from the
    // last round.
    region.ctx.charW = 0;
    EXPECT_EQ(deleteLargeEnclosingBoxes(&region.ctx), 0);
}

// Edges are inclusive, so a left edge of 9 against a right edge of 10 shares columns 9 and 10,
// which meets the minimum of 2, while a left edge of 10 shares one column only.
TEST_F(Cleanup, PiecesMergeFromTheLeastOverlap) {
    struct Case {
        int left;  // of the second piece; the first spans 0 .. 10
        int boxes;
    } cases[] = {{9, 1}, {10, 2}};  // 2 columns shared merge, 1 does not
    for (const Case &c : cases) {
        COMP_BOX *list = enginetest::makeBoxList({{0, 0, 10, 20}, {c.left, 5, 20, 25, -1, 1}});
        EXPECT_EQ(mergeOverlappingBoxes(list, 0, LayoutParams[LP_mergeMinOverlap],
                                        LayoutParams[LP_mergeMaxSize]),
                  c.boxes);
        // The first box has group 0 and the second group 1; the merged box must keep the one that
        // is set.
        if (c.boxes == 1) {
            EXPECT_EQ(boxesOf(list), (std::vector<BoxRow>{{0, 0, 20, 25, -1, 1}}))
                << "union, group 1 carried";
        }
        freeBoxList(&list);
    }
}

// The first pair shares 11 columns and 11 rows, yet the union would run from 0 to 80. In the
// second list the boxes to be merged are separated by one at x 100, so comparing neighbours alone
// would miss them.
TEST_F(Cleanup, MergesStopAtTheGreatestExtentAndLookBack) {
    COMP_BOX *list = enginetest::makeBoxList({{0, 0, 40, 20}, {30, 10, 80, 30}});
    EXPECT_EQ(mergeOverlappingBoxes(list, 0, 2, 70), 2) << "81 wide would pass 70";
    freeBoxList(&list);
    // An earlier box is merged only within the look-back distance above.
    list = enginetest::makeBoxList({{0, 0, 20, 10}, {100, 0, 110, 5}, {5, 8, 25, 30}});
    EXPECT_EQ(mergeOverlappingComponents(list, 0, 2, 70), 2);
    EXPECT_EQ(boxesOf(list), (std::vector<BoxRow>{{0, 0, 25, 30}, {100, 0, 110, 5}}));
    freeBoxList(&list);
}

// The twin needs its list sorted by right edge, descending, and measures the overlap in rows: 9
// and 10 are shared, just the minimum of 2. A null list gives 0.
TEST_F(Cleanup, TheVerticalMergeWorksAlongY) {
    COMP_BOX *list = enginetest::makeBoxList({{20, 0, 40, 10, -1, 1}, {10, 9, 30, 30}});
    ASSERT_EQ(quickSortBoxListByRightDesc(list), 1);
    EXPECT_EQ(mergeOverlappingBoxesV(list, 0, 2, 70), 1);
    EXPECT_EQ(boxesOf(list), (std::vector<BoxRow>{{10, 0, 40, 30, -1, 1}}));
    freeBoxList(&list);
    EXPECT_EQ(mergeOverlappingBoxesV(nullptr, 0, 2, 70), 0);
}

// The registered rectangle is stored relative to the window and is shifted by 100, 50 before it is
// compared. Sharing the single pixel 110, 60 is enough to delete a box; starting one pixel further
// on both axes keeps it. The local array hides the fixture's member, hence this->region.
TEST_F(Cleanup, RegisteredRectanglesDeleteWhatTheyTouch) {
    const int32_t region[4] = {100, 50, 700, 550};
    this->region.setWindow(region);
    enginetest::addRecg(&this->region.ctx.delp, 0, 0, 10, 10);  // 100, 50 .. 110, 60
    this->region.boxes({{110, 60, 130, 80}, {111, 61, 130, 80}});
    EXPECT_EQ(deleteBoxesInRegisteredRects(&this->region.ctx), 1);
    EXPECT_EQ(boxesOf(this->region.ctx.compList), (std::vector<BoxRow>{{111, 61, 130, 80}}));
}

// A box goes only if it lies wholly outside: 99 ends one pixel before the window and 301 starts
// one after it, while 90 to 110 straddles the edge and stays. Small boxes are swept as well, but
// the 1 returned does not add up both lists, which would be 2.
TEST_F(Cleanup, BoxesOutsideTheRegionGo) {
    const int32_t window[4] = {100, 100, 300, 300};
    region.setWindow(window);
    region.boxes({{50, 50, 99, 99}, {90, 90, 110, 110}, {301, 200, 320, 210}});
    enginetest::addBoxes(&region.ctx.smallList, {{10, 10, 12, 12}, {200, 200, 202, 202}});
    EXPECT_EQ(deleteBoxesOutsideRegion(&region.ctx), 1);
    EXPECT_EQ(boxesOf(region.ctx.compList), (std::vector<BoxRow>{{90, 90, 110, 110}}));
    EXPECT_EQ(boxesOf(region.ctx.smallList), (std::vector<BoxRow>{{200, 200, 202, 202}}));
}

// A small box must lie inside on all four sides: the one ending at row 161 passes the bottom edge
// 160 by a single pixel and survives.
TEST_F(Cleanup, SmallBoxesInsideAComponentGo) {
    region.boxes({{100, 100, 160, 160}, {300, 120, 360, 180}});
    enginetest::addBoxes(&region.ctx.smallList, {{90, 90, 92, 92},
                                                 {110, 110, 112, 112},
                                                 {150, 158, 152, 161},  // sticks out below
                                                 {310, 130, 312, 132},
                                                 {400, 130, 402, 132}});
    EXPECT_EQ(deleteCoveredSmallBoxes(&region.ctx), 2);
    EXPECT_EQ(boxesOf(region.ctx.smallList),
              (std::vector<BoxRow>{{90, 90, 92, 92}, {150, 158, 152, 161}, {400, 130, 402, 132}}));
}

TEST_F(Cleanup, SmallBoxesInsideAComponentGoInVerticalWriting) {
    region.boxes({{300, 120, 360, 180}, {100, 100, 160, 160}});  // right descending
    enginetest::addBoxes(&region.ctx.smallList, {{400, 130, 402, 132},
                                                 {358, 150, 362, 152},  // sticks out right
                                                 {350, 130, 352, 132},
                                                 {310, 170, 312, 172},
                                                 {150, 110, 152, 112},
                                                 {90, 90, 92, 92}});
    // Three small boxes go and three stay, so the 2 returned is neither of these; it matches the
    // number of components.
    EXPECT_EQ(deleteCoveredSmallBoxesV(&region.ctx), 2);
    EXPECT_EQ(boxesOf(region.ctx.smallList),
              (std::vector<BoxRow>{{400, 130, 402, 132}, {358, 150, 362, 152}, {90, 90, 92, 92}}));
}

}  // namespace
