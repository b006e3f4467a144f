// Whole blocks merged: within ruled cells, adjacent, minor, nested and forced merges; ruled-line
// boxes inside blocks removed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "block_test_support.h"
#include "common_boxes.h"

namespace {

using blocktest::block;
using blocktest::BlockRegion;
using blocktest::column;
using blocktest::line;
using enginetest::BoxRow;
using enginetest::TreeRow;

using Step = std::function<int(LayoutContext *)>;

int blocksAfter(const std::vector<TreeRow> &blocks, const Step &run,
                const std::function<void(LayoutContext *)> &set = {}) {
    BlockRegion region;
    EXPECT_TRUE(region.trees(blocks));
    if (set) set(&region.ctx);
    EXPECT_EQ(run(&region.ctx), 1);
    return region.blocks();
}

TEST(BlockMerges, ALoneBlockIsSortedAndRefreshed) {
    const std::vector<std::pair<const char *, Step>> steps = {
        {"mergeBlocksWithinRuledCellsH", mergeBlocksWithinRuledCellsH},
        {"mergeAdjacentBlocksH", mergeAdjacentBlocksH},
        {"mergeMinorBlocksH", mergeMinorBlocksH},
        {"mergeNestedBlocksH", mergeNestedBlocksH},
        {"forceConnectBlocksH", forceConnectBlocksH},
    };
    for (const auto &[name, run] : steps) blocktest::expectLoneBlockSortedAndRefreshed(name, run);
}

// 1000 pixels is the reach at every resolution.
TEST(BlockMerges, RuledCellsReachAThousandPixels) {
    for (const int16_t dpi : {250, 600}) {
        for (const auto &[left, want] : {std::pair{1099, 1}, {1100, 2}}) {
            const int got = blocksAfter(
                {block({line(0, 0, 99, 19)}), block({line(left, 0, left + 50, 19)})},
                mergeBlocksWithinRuledCellsH, [dpi](LayoutContext *c) { c->pict->res = dpi; });
            EXPECT_EQ(got, want) << dpi << " " << left;
        }
    }
    EXPECT_EQ(blocksAfter({block({line(0, 0, 99, 19)}), block({line(200, 0, 299, 19)})},
                          mergeBlocksWithinRuledCellsH,
                          [](LayoutContext *c) {
                              enginetest::addBox(&c->vRuleList, {150, -10, 150, 40});
                          }),
              2);
    EXPECT_EQ(blocksAfter({block({column(200, 0, 219, 99)}), block({column(100, 0, 119, 99)})},
                          mergeBlocksWithinRuledCellsV,
                          [](LayoutContext *c) {
                              enginetest::addBox(&c->hRuleList, {50, 50, 300, 50});
                          }),
              2);
}

TEST(BlockMerges, AdjacentBlocksWithinOneCharacterAcross) {
    for (const auto &[top, want] : {std::pair{39, 1}, {40, 2}}) {
        EXPECT_EQ(blocksAfter({block({line(0, 0, 199, 19)}), block({line(0, top, 199, top + 19)})},
                              mergeAdjacentBlocksH),
                  want)
            << top;
    }
    for (const auto &[right, want] : {std::pair{80, 1}, {79, 2}}) {
        EXPECT_EQ(blocksAfter(
                      {block({column(100, 0, 119, 99)}), block({column(right - 19, 0, right, 99)})},
                      mergeAdjacentBlocksV),
                  want)
            << right;
    }
    // A white-gap separator across the writing parts them.
    EXPECT_EQ(blocksAfter({block({line(0, 0, 199, 19)}), block({line(0, 30, 199, 49)})},
                          mergeAdjacentBlocksH,
                          [](LayoutContext *c) {
                              enginetest::addBox(&c->vSepList, {100, -5, 100, 60});
                          }),
              2);
}

// A block of fewer lines inside the band of a bigger one merges; one of as many lines never.
TEST(BlockMerges, MinorBlocksHaveFewerLines) {
    const TreeRow big = block({line(0, 0, 199, 19), line(0, 30, 199, 49)});
    // Reaching out of the big block, so that the closing nested merge leaves them.
    EXPECT_EQ(blocksAfter({big, block({line(150, 22, 260, 28)})}, mergeMinorBlocksH), 1);
    EXPECT_EQ(blocksAfter({big, block({line(150, 2, 260, 8), line(150, 22, 260, 28)})},
                          mergeMinorBlocksH),
              2);
    EXPECT_EQ(blocksAfter({big, block({line(120, 40, 190, 54)})}, mergeMinorBlocksH), 1)
        << "54 <= 49 + 20 / 5";
    EXPECT_EQ(blocksAfter({big, block({line(120, 40, 190, 55)})}, mergeMinorBlocksH), 2);
    EXPECT_EQ(blocksAfter({big, block({line(210, 22, 260, 28)})}, mergeMinorBlocksH), 2)
        << "beside, not over";
}

// Overlapping blocks merge when their union is at most 110 % of the larger area.
TEST(BlockMerges, NestedBlocksWithinATenthMore) {
    // Two equal areas of 2000: unions of 2200 and 2300.
    EXPECT_EQ(
        blocksAfter({block({line(0, 0, 99, 19)}), block({line(0, 2, 99, 21)})}, mergeNestedBlocksH),
        1);
    EXPECT_EQ(
        blocksAfter({block({line(0, 0, 99, 19)}), block({line(0, 3, 99, 22)})}, mergeNestedBlocksH),
        2);
    // A small block inside a large one, and one reaching out of it.
    EXPECT_EQ(blocksAfter({block({line(0, 0, 199, 99)}), block({line(50, 50, 80, 70)})},
                          mergeNestedBlocksH),
              1);
    EXPECT_EQ(blocksAfter({block({line(0, 0, 199, 99)}), block({line(180, 50, 240, 70)})},
                          mergeNestedBlocksH),
              2);
    EXPECT_EQ(blocksAfter({block({line(0, 0, 199, 99)}), block({line(200, 50, 240, 70)})},
                          mergeNestedBlocksH),
              2)
        << "touching: union 241 x 100 > 1.1 x 20000";
}

TEST(BlockMerges, ForcedMergesStopOnlyAtRuledLines) {
    const std::vector<TreeRow> blocks = {block({line(0, 0, 99, 19)}),
                                         block({line(400, 300, 499, 319)}),
                                         block({line(600, 500, 699, 519)})};
    EXPECT_EQ(blocksAfter(blocks, forceConnectBlocksH), 1);
    EXPECT_EQ(blocksAfter(blocks, forceConnectBlocksH,
                          [](LayoutContext *c) {
                              enginetest::addBox(&c->vRuleList, {300, -10, 300, 600});
                          }),
              2);
    EXPECT_EQ(blocksAfter(blocks, forceConnectBlocksV,
                          [](LayoutContext *c) {
                              enginetest::addBox(&c->hRuleList, {-10, 200, 800, 200});
                          }),
              2);
}

// Overlapping blocks (touching counts) merge unless a ruled line, a separator across the
// writing or a frame edge crosses their union.
TEST(BlockMerges, OverlappingBlocksUnlessAnObstacleCrossesTheUnion) {
    using Add = std::function<void(LayoutContext *)>;
    const auto add = [](COMP_BOX *LayoutContext::*list, BoxRow box) -> Add {
        return [list, box](LayoutContext *c) { enginetest::addBox(&(c->*list), box); };
    };
    const TreeRow a = block({line(0, 0, 99, 19), line(0, 30, 99, 49)});
    struct Case {
        const char *what;
        Step run;
        TreeRow b;
        Add set;
        int want;
    };
    const std::vector<Case> cases = {
        {"H overlapping", mergeOverlappingBlocksH, block({line(60, 40, 199, 59)}), {}, 1},
        {"H touching", mergeOverlappingBlocksH, block({line(99, 49, 199, 69)}), {}, 1},
        {"H a pixel apart", mergeOverlappingBlocksH, block({line(100, 40, 199, 59)}), {}, 2},
        {"H apart along the writing, close across", mergeOverlappingBlocksH,
         block({line(0, 55, 99, 74)}), {}, 2},
        {"H vertical ruled line", mergeOverlappingBlocksH, block({line(60, 40, 199, 59)}),
         add(&LayoutContext::vRuleList, {80, -5, 80, 70}), 2},
        {"H horizontal ruled line", mergeOverlappingBlocksH, block({line(60, 40, 199, 59)}),
         add(&LayoutContext::hRuleList, {-5, 45, 220, 45}), 2},
        {"H column separator", mergeOverlappingBlocksH, block({line(60, 40, 199, 59)}),
         add(&LayoutContext::vSepList, {80, -5, 80, 70}), 2},
        {"H frame edge", mergeOverlappingBlocksH, block({line(60, 40, 199, 59)}),
         add(&LayoutContext::hFrameList, {-5, 45, 220, 45}), 2},
        {"V overlapping", mergeOverlappingBlocksV, block({column(90, 10, 109, 120)}), {}, 1},
        {"V row separator", mergeOverlappingBlocksV, block({column(90, 10, 109, 120)}),
         add(&LayoutContext::hSepList, {-5, 30, 220, 30}), 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(blocksAfter({a, c.b}, c.run, c.set), c.want) << c.what;
    }
    // The merged block holds the lines of both, sorted, and their union.
    BlockRegion region;
    ASSERT_TRUE(region.trees({block({line(60, 40, 199, 59)}), a}));
    ASSERT_EQ(mergeOverlappingBlocksH(&region.ctx), 1);
    EXPECT_EQ(enginetest::boxesOf(region.ctx.compList), (std::vector<BoxRow>{{0, 0, 199, 59, 1}}));
    EXPECT_EQ(region.lines(), (std::vector<BoxRow>{
                                  {0, 0, 99, 19, 1}, {0, 30, 99, 49, 1}, {60, 40, 199, 59, 1}}));
}

// With 20-pixel characters a block within 28 pixels outside another's rectangle is close.
TEST(BlockMerges, CloseGroupBoxesMergeIntoTheGrownRectangle) {
    const TreeRow a = block({line(0, 0, 99, 19)});
    for (const auto &[right, want] : {std::pair{127, 1}, {128, 2}}) {
        EXPECT_EQ(blocksAfter({a, block({line(100, -28, right, 47)})}, mergeCloseGroupBoxes), want)
            << right;
    }
    for (const auto &[top, want] : {std::pair{-28, 1}, {-29, 2}}) {
        EXPECT_EQ(blocksAfter({a, block({line(10, top, 50, -10)})}, mergeCloseGroupBoxes), want)
            << top;
    }
    // Lines and columns alike: the direction is not read.
    EXPECT_EQ(blocksAfter({block({column(0, 25, 19, 45)}), a}, mergeCloseGroupBoxes), 1);

    // C is passed over while A is small; once B has grown A the search starts again from the
    // first box and C goes in too. The members move in the order of the merges, unsorted.
    BlockRegion region;
    ASSERT_TRUE(region.trees({a, block({line(130, 0, 155, 19)}), block({line(110, 0, 127, 19)})}));
    ASSERT_EQ(mergeCloseGroupBoxes(&region.ctx), 1);
    EXPECT_EQ(enginetest::boxesOf(region.ctx.compList), (std::vector<BoxRow>{{0, 0, 155, 19, 1}}));
    EXPECT_EQ(region.lines(), (std::vector<BoxRow>{
                                  {0, 0, 99, 19, 1}, {110, 0, 127, 19, 1}, {130, 0, 155, 19, 1}}));
}

// Ruled-line boxes strictly inside a block go; one touching its edge stays.
TEST(BlockMerges, RuledLinesInsideBlocksAreDeleted) {
    BlockRegion region;
    ASSERT_TRUE(region.trees({block({line(0, 0, 199, 19), line(0, 30, 199, 49)})}));
    ASSERT_TRUE(enginetest::addBoxes(&region.ctx.hRuleList, {{10, 25, 150, 25}, {0, 26, 150, 26}}));
    ASSERT_TRUE(
        enginetest::addBoxes(&region.ctx.vRuleList, {{100, 5, 100, 40}, {110, 0, 110, 40}}));
    EXPECT_EQ(deleteLinesInsideBoxesH(&region.ctx), 1);
    EXPECT_EQ(enginetest::boxesOf(region.ctx.hRuleList), (std::vector<BoxRow>{{0, 26, 150, 26}}));
    EXPECT_EQ(enginetest::boxesOf(region.ctx.vRuleList), (std::vector<BoxRow>{{110, 0, 110, 40}}));
}

}  // namespace
