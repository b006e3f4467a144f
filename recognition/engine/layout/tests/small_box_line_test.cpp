// The line a small box belongs to: weighted nearest corners, the window's edges, and the two
// Latin rules.
#include <gtest/gtest.h>

#include <vector>

#include "layout_fixture.h"
#include "layout_steps.h"
#include "test_lists.h"

namespace {

using enginetest::BoxRow;
using enginetest::TreeRow;
using layouttest::Region;

// Candidate lines, each the union of its members, and the index chooseLineForBox answers.
int choose(Region &region, const BoxRow &box, const std::vector<std::vector<BoxRow>> &lines) {
    COMP_BOX *list = nullptr;
    for (const auto &members : lines) {
        std::vector<TreeRow> rows;
        for (const BoxRow &m : members) rows.push_back({m, {}});
        EXPECT_TRUE(enginetest::addTrees(&list, {enginetest::groupOf(rows)}));
    }
    COMP_BOX *small = enginetest::makeBoxList({box});
    std::vector<COMP_BOX *> candidates;
    for (COMP_BOX *l = list->next; l != list; l = l->next) candidates.push_back(l);
    COMP_BOX *chosen = chooseLineForBox(&region.ctx, small->next, candidates.data(),
                                        static_cast<int32_t>(candidates.size()));
    int index = -1;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i] == chosen) index = static_cast<int>(i);
    }
    freeBoxList(&list);
    freeBoxList(&small);
    return index;
}

void measures(LayoutContext &ctx) {
    ctx.gapX = 10;
    ctx.charW = 30;  // window: 40 either side along x
    ctx.lineH = 30;  // a line is low under 18
    ctx.lineSpace = 40;
}

TEST(SmallBoxLine, InsideALowLineWeighsLeastOutsideATallOneMost) {
    // The box's centre is (100, 100). Line 0 is low and holds it (weight 10); line 1 is tall
    // and lies beside it (weight 75) with a corner at squared distance 1.
    struct Case {
        BoxRow lowMember;  // its corner nearest the centre at squared distance 5 or 8
        int want;
    };
    for (const Case c : {Case{{102, 101, 150, 105}, 0}, Case{{102, 102, 150, 105}, 1}}) {
        Region region(400, 400, 250);
        measures(region.ctx);
        EXPECT_EQ(
            choose(region, {99, 99, 101, 101},
                   {{{50, 95, 60, 105}, c.lowMember}, {{101, 100, 130, 130}, {150, 50, 200, 200}}}),
            c.want);
    }
}

TEST(SmallBoxLine, CornersOnTheWindowsEdgeDoNotCount) {
    struct Case {
        BoxRow first;  // the first candidate's only member
        int want;
    };
    // Centre (100, 100); the window is open: 60 < X < 140, 60 < Y < 140. The second line has a
    // corner well inside it.
    const std::vector<Case> cases = {
        {{140, 95, 170, 99}, 1},  // corners at X = 140 only
        {{139, 95, 170, 99}, 0},  // one pixel in
        {{95, 140, 99, 170}, 1},  // corners at Y = 140 only
        {{95, 139, 99, 170}, 0},
    };
    for (const Case &c : cases) {
        Region region(400, 400, 250);
        measures(region.ctx);
        EXPECT_EQ(choose(region, {99, 99, 101, 101}, {{c.first}, {{62, 62, 63, 63}}}), c.want)
            << c.first;
    }
    // Without any corner in the window the first candidate is answered.
    Region region(400, 400, 250);
    measures(region.ctx);
    EXPECT_EQ(choose(region, {99, 99, 101, 101}, {{{300, 300, 310, 310}}, {{0, 300, 10, 310}}}), 0);
}

TEST(SmallBoxLine, LatinDotOverANarrowLetter) {
    // A dot (100, 80)-(103, 83) over a letter 9 wide and 20 high, gap pixels below it (line 1);
    // line 0 has a corner nearer the dot; line 2 lies far away (three candidates: the rule for
    // two does not apply).
    struct Case {
        int gap;
        bool latin;
        int16_t dpi;
        int want;
    };
    const std::vector<Case> cases = {
        {0, true, 250, 0},  {1, true, 250, 1},  {5, true, 250, 1},  {6, true, 250, 0},
        {1, false, 250, 0}, {1, false, 600, 0}, {3, false, 200, 0},
    };
    for (const Case &c : cases) {
        Region region(400, 400, c.dpi);
        measures(region.ctx);
        region.ctx.fmode.modeSpareA = c.latin ? 1 : 0;
        region.ctx.fmode.charKind = 0;
        const int32_t top = 83 + c.gap;
        EXPECT_EQ(
            choose(region, {100, 80, 103, 83},
                   {{{104, 78, 120, 82}}, {{97, top, 105, top + 20}}, {{300, 300, 320, 320}}}),
            c.want)
            << c.gap << (c.latin ? " Latin " : " ") << c.dpi;
    }
}

TEST(SmallBoxLine, LatinTwoLinesBySpan) {
    // Box (100, 100)-(103, 103): the member of line 0 above it reaches over it by 24 (or 23),
    // the one of line 1 below it by 24. Equal spans give the second line.
    struct Case {
        int32_t aboveTop;
        int want;
    };
    for (const Case c : {Case{80, 1}, Case{81, 0}}) {
        Region region(400, 400, 250);
        measures(region.ctx);
        region.ctx.fmode.charKind = 1;  // ENG_KIND with latinLayout 0: Latin mode
        EXPECT_EQ(choose(region, {100, 100, 103, 103},
                         {{{95, c.aboveTop, 110, 98}}, {{95, 105, 110, 123}}}),
                  c.want)
            << c.aboveTop;
    }
}

}  // namespace
