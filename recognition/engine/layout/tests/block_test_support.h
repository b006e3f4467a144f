// Helpers of the block steps' tests: group trees of lines of characters written as rows, a
// context over a blank page with the measures a test sets, and the scripted region classifier
// (region_double.cpp) linked in place of the real one.
#ifndef ENOMEN_BLOCK_TEST_SUPPORT_H
#define ENOMEN_BLOCK_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "block_steps.h"
#include "common_boxes.h"
#include "layout_fixture.h"
#include "test_lists.h"

namespace regiondouble {

// The class the classifier answers for a rectangle (default: 100, text), its first score
// (default 0), the status it returns (default 1) and the rectangles it was asked about.
struct Script {
    std::function<uint16_t(const std::array<int32_t, 4> &)> answer;
    double score1 = 0;
    int result = 1;
    std::vector<std::array<int32_t, 4>> asked;
};
Script &script();
void reset();

}  // namespace regiondouble

namespace blocktest {

using enginetest::BoxRow;
using enginetest::TreeRow;

// A line over the rectangle whose n characters split its width evenly (full height), with
// the line's kind.
inline TreeRow line(int l, int t, int r, int b, int16_t kind = 1, int n = 2) {
    TreeRow row{{l, t, r, b, kind}, {}};
    const int w = (r - l + 1) / n;
    for (int i = 0; i < n; ++i) {
        row.members.push_back({{l + i * w, t, i + 1 == n ? r : l + (i + 1) * w - 2, b}, {}});
    }
    return row;
}
// A column: its n characters split its height.
inline TreeRow column(int l, int t, int r, int b, int16_t kind = 1, int n = 2) {
    TreeRow row{{l, t, r, b, kind}, {}};
    const int h = (b - t + 1) / n;
    for (int i = 0; i < n; ++i) {
        row.members.push_back({{l, t + i * h, r, i + 1 == n ? b : t + (i + 1) * h - 2}, {}});
    }
    return row;
}
// A block of the lines (its rectangle their union).
inline TreeRow block(std::vector<TreeRow> lines, int16_t kind = 1) {
    TreeRow b = enginetest::groupOf(std::move(lines));
    b.box.kind = kind;
    return b;
}

// A region over a blank 800 x 600 page at 250 dpi, measures set as a body text of 20-pixel
// characters with 5-pixel gaps and 30-pixel line spacing; the classifier's script reset.
class BlockRegion : public layouttest::Region {
public:
    BlockRegion() : Region(800, 600, 250) {
        regiondouble::reset();
        ctx.charW = ctx.charH = 20;
        ctx.gapX = ctx.gapY = 5;
        ctx.lineH = ctx.columnW = 20;
        ctx.lineSpace = ctx.columnSpace = 30;
        ctx.fmode.formStyle = 0;
    }
    bool trees(const std::vector<TreeRow> &rows) { return enginetest::addTrees(&ctx.compList, rows); }
    std::string tree() const { return enginetest::dumpBoxTree(ctx.compList); }
    int blocks() const { return countBoxList(ctx.compList); }
    // The lines of every block, in order, as rows.
    std::vector<BoxRow> lines() const {
        std::vector<BoxRow> out;
        if (ctx.compList == nullptr) return out;
        for (const COMP_BOX *b = ctx.compList->next; b != ctx.compList; b = b->next) {
            for (const BoxRow &l : enginetest::boxesOf(b->memberList)) out.push_back(l);
        }
        return out;
    }
};

// Runs the step on one block whose lines are out of order and whose rectangle is stale; the
// block must come back with its lines sorted by top and its rectangle their union.
inline void expectLoneBlockSortedAndRefreshed(const char *name,
                                              const std::function<int(LayoutContext *)> &run) {
    std::string want;
    {
        BlockRegion sorted;
        ASSERT_TRUE(sorted.trees({block({line(10, 0, 99, 19), line(10, 40, 99, 59)})}));
        want = sorted.tree();
    }
    BlockRegion region;
    ASSERT_TRUE(region.trees({block({line(10, 40, 99, 59), line(10, 0, 99, 19)})}));
    // Two column separators around the block, for the steps that need them.
    region.ctx.colSeps[0] = SEPARATOR_ITEM{5, 0, 5, 599, 10, 2};
    region.ctx.colSeps[1] = SEPARATOR_ITEM{300, 0, 300, 599, 10, 2};
    region.ctx.colSepCount = 2;
    region.ctx.compList->next->box[2] = 400;
    EXPECT_EQ(run(&region.ctx), 1) << name;
    EXPECT_EQ(region.tree(), want) << name;
}

}  // namespace blocktest

#endif
