// Frame lines: dense large boxes turned into their four edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout_fixture.h"
#include "layout_steps.h"
#include "pool_stats.h"
#include "test_lists.h"
#include "base/boxes_stage.h"

#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using enginetest::BoxRow;
using layouttest::Region;

// A box of the given rectangle whose ink fills percent of it.
BoxRow large(int left, int top, int right, int bottom, int percent, int16_t group = 0,
             int16_t kind = 101) {
    // The borders belong to the box, hence the + 1 on both sides. The division rounds down: 300 x
    // 120 is 36000, and 15 % of it is 5400 pixels.
    const long area = long(right - left + 1) * (bottom - top + 1);
    return {left, top, right, bottom, kind, group, static_cast<int32_t>(area * percent / 100)};
}

// The four edges of a converted box, as the sorted lists hold them.
std::vector<BoxRow> hEdges(const BoxRow &b) {
    // An edge is a box one pixel thick, of kind 1 when horizontal and 2 when vertical. Top comes
    // before bottom because the converted lists are sorted.
    return {{b.left, b.top, b.right, b.top, 1}, {b.left, b.bottom, b.right, b.bottom, 1}};
}
std::vector<BoxRow> vEdges(const BoxRow &b) {
    // Left comes before right for the same reason. Both edges run over the full height, so the
    // corners belong to the horizontal and the vertical edges alike.
    return {{b.left, b.top, b.left, b.bottom, 2}, {b.right, b.top, b.right, b.bottom, 2}};
}

// 250 dpi: the border margin is 4 pixels.
void sizes(Region &r, int charW, int charH) {
    // The size limits derive from these: a box must be at least three charH high in horizontal
    // writing, or three charW wide in vertical writing, to be converted.
    r.ctx.charW = charW;
    r.ctx.charH = charH;
}

TEST(FrameLines, ThinOutlineStaysAndDenseBoxGivesItsEdges) {
    Region r(800, 600, 250);
    // Three character heights are 60. Both boxes are well above that (300 and 120 high), so the
    // amount of ink alone decides.
    sizes(r, 20, 20);
    // A 2-pixel outline of a 500 x 300 box: 3184 pixels, about 2 %.
    const BoxRow outline{100, 100, 599, 399, 101, 0, 2 * 2 * 500 + 2 * 2 * 296};
    const BoxRow dense = large(150, 420, 449, 539, 15);  // exactly 15 %
    ASSERT_TRUE(enginetest::addBoxes(&r.ctx.largeList, {outline, dense}));
    ASSERT_EQ(convertFramesToLineBoxesH(&r.ctx), 1);
    // Only the dense box gives edges, at rows 420 and 539 and columns 150 and 449. The limit is
    // inclusive, as exactly 15 % is enough.
    EXPECT_EQ(enginetest::boxesOf(r.ctx.hFrameList), hEdges(dense));
    EXPECT_EQ(enginetest::boxesOf(r.ctx.vFrameList), vEdges(dense));
    // The large boxes stay where they were.
    EXPECT_EQ(enginetest::boxesOf(r.ctx.largeList), (std::vector<BoxRow>{outline, dense}));
}

TEST(FrameLines, JustUnderFifteenPercentStays) {
    const BoxRow dense = large(150, 420, 449, 539, 15);
    Region just(800, 600, 250);
    sizes(just, 20, 20);
    BoxRow under = dense;
    // One pixel less makes 5399 of 36000. Together with the test above this fixes the limit to the
    // pixel.
    under.pixels -= 1;  // just under 15 %
    ASSERT_TRUE(enginetest::addBoxes(&just.ctx.largeList, {under}));
    ASSERT_EQ(convertFramesToLineBoxesH(&just.ctx), 1);
    EXPECT_TRUE(enginetest::boxesOf(just.ctx.hFrameList).empty());
    EXPECT_TRUE(enginetest::boxesOf(just.ctx.vFrameList).empty());
}

TEST(FrameLines, WhatPreventsTheConversion) {
    // The box is 200 x 100 at (100, 100); charW 18 (a third: 6), charH 20.
    const BoxRow box = large(100, 100, 299, 199, 40);
    // The box field is given per case because size, kind and group also decide. Each expected
    // result is all four edges or none.
    struct Case {
        const char *what;
        BoxRow box;
        std::vector<BoxRow> lines;
        bool converted;
    };
    // The margin widens the box to 96 on the left and 303 on the right. A line counts when it lies
    // partly inside and partly outside this widened box: 95 to 200 does, 96 to 200 does not, and
    // 60 to 96 only touches it. Lines under 6 pixels wide are ignored, so 300 to 305 prevents the
    // conversion and 301 to 305 does not. For height, rows 100 to 158 are 59 and too few, 100 to
    // 159 are 60 and enough. Group 552 is exempt from the line check.
    const std::vector<Case> cases = {
        {"no line", box, {}, true},
        {"lower than three character heights", large(100, 100, 299, 158, 40), {}, false},
        {"three character heights", large(100, 100, 299, 159, 40), {}, true},
        {"kind 100", large(100, 100, 299, 199, 40, 0, 100), {}, false},
        {"line across the left border", box, {{80, 140, 140, 160}}, false},
        {"line across the bottom border", box, {{150, 190, 200, 230}}, false},
        {"line across the border of a picture region",
         large(100, 100, 299, 199, 40, 552),
         {{80, 140, 140, 160}},
         true},
        {"line inside the box", box, {{120, 140, 200, 160}}, true},
        {"line inside the margin", box, {{96, 140, 200, 160}}, true},
        {"line one pixel past the margin", box, {{95, 140, 200, 160}}, false},
        {"line touching the widened box only", box, {{60, 140, 96, 160}}, true},
        {"line narrower than a third of charW", box, {{290, 140, 294, 160}}, true},
        {"line a third of charW wide", box, {{290, 140, 295, 160}}, true},
        {"line a third of charW wide across the border", box, {{300, 140, 305, 160}}, false},
        {"narrow line across the border", box, {{301, 140, 305, 160}}, true},
        {"line far away", box, {{400, 140, 500, 160}}, true},
    };
    for (const Case &c : cases) {
        Region r(800, 600, 250);
        sizes(r, 18, 20);
        ASSERT_TRUE(enginetest::addBoxes(&r.ctx.largeList, {c.box}));
        // The text lines go into compList, which the conversion only reads here to find what
        // crosses a border. The large box itself is in a list of its own.
        for (const BoxRow &l : c.lines) ASSERT_NE(enginetest::addBox(&r.ctx.compList, l), nullptr);
        ASSERT_EQ(convertFramesToLineBoxesH(&r.ctx), 1) << c.what;
        EXPECT_EQ(enginetest::boxesOf(r.ctx.hFrameList),
                  c.converted ? hEdges(c.box) : std::vector<BoxRow>{})
            << c.what;
        // Both lists are checked in each case, so a box converted by halves would be noticed.
        EXPECT_EQ(enginetest::boxesOf(r.ctx.vFrameList),
                  c.converted ? vEdges(c.box) : std::vector<BoxRow>{})
            << c.what;
    }
}

TEST(FrameLines, VerticalWritingMeasuresAcross) {
    // charW 20, charH 30: the box needs 60 of width (V) or 90 of height (H); V counts the
    // lines at least 10 high, H those at least 6 wide.
    const BoxRow box = large(100, 100, 169, 179, 50);  // 70 x 80
    // h and v are the results expected from the horizontal and the vertical conversion of the same
    // input.
    struct Case {
        const char *what;
        BoxRow box;
        std::vector<BoxRow> lines;
        bool h, v;
    };
    const std::vector<Case> cases = {
        {"size", box, {}, false, true},
        {"narrower than three character widths", large(100, 100, 158, 299, 50), {}, true, false},
        {"low line across the border",
         large(100, 100, 169, 199, 50),
         {{90, 150, 130, 158}},
         false,
         true},
        {"high narrow line across the border",
         large(100, 100, 169, 199, 50),
         {{170, 120, 174, 160}},
         true,
         false},
    };
    for (const Case &c : cases) {
        // charW and charH differ (20 and 30), so a conversion using the wrong one of the two would
        // give the other column's answer.
        for (bool v : {false, true}) {
            Region r(800, 600, 250);
            sizes(r, 20, 30);
            ASSERT_TRUE(enginetest::addBoxes(&r.ctx.largeList, {c.box}));
            for (const BoxRow &l : c.lines) {
                ASSERT_NE(enginetest::addBox(&r.ctx.compList, l), nullptr);
            }
            ASSERT_EQ(v ? convertFramesToLineBoxesV(&r.ctx) : convertFramesToLineBoxesH(&r.ctx), 1);
            const bool converted = v ? c.v : c.h;
            EXPECT_EQ(enginetest::boxesOf(r.ctx.hFrameList),
                      converted ? hEdges(c.box) : std::vector<BoxRow>{})
                << c.what << (v ? " V" : " H");
            EXPECT_EQ(enginetest::boxesOf(r.ctx.vFrameList),
                      converted ? vEdges(c.box) : std::vector<BoxRow>{})
                << c.what << (v ? " V" : " H");
        }
    }
}

TEST(FrameLines, EdgesOfSeveralBoxesAreSortedByCentre) {
    Region r(800, 600, 250);
    sizes(r, 20, 20);
    // The lower box is added first, so the expected order cannot come from the order of insertion.
    const BoxRow lower = large(300, 300, 499, 449, 30);
    const BoxRow upper = large(50, 50, 399, 199, 30);
    ASSERT_TRUE(enginetest::addBoxes(&r.ctx.largeList, {lower, upper}));
    ASSERT_EQ(convertFramesToLineBoxesV(&r.ctx), 1);
    EXPECT_EQ(enginetest::boxesOf(r.ctx.hFrameList),
              (std::vector<BoxRow>{{50, 50, 399, 50, 1},
                                   {50, 199, 399, 199, 1},
                                   {300, 300, 499, 300, 1},
                                   {300, 449, 499, 449, 1}}));
    // The columns of the two boxes interleave: 300, from the lower box, falls between 50 and 399
    // of the upper. The lists are thus sorted as a whole and not box by box.
    EXPECT_EQ(enginetest::boxesOf(r.ctx.vFrameList),
              (std::vector<BoxRow>{{50, 50, 50, 199, 2},
                                   {300, 300, 300, 449, 2},
                                   {399, 50, 399, 199, 2},
                                   {499, 300, 499, 449, 2}}));
}

TEST(FrameLines, ListsAreSortedOnlyWhenThereAreLargeBoxes) {
    const std::vector<BoxRow> hUnsorted = {{0, 90, 50, 90, 1}, {0, 10, 50, 10, 1}};
    const std::vector<BoxRow> vUnsorted = {{90, 0, 90, 50, 2}, {10, 0, 10, 50, 2}};
    const std::vector<BoxRow> hSorted = {hUnsorted[1], hUnsorted[0]};
    const std::vector<BoxRow> vSorted = {vUnsorted[1], vUnsorted[0]};
    for (bool v : {false, true}) {
        for (bool withLarge : {false, true}) {
            Region r(800, 600, 250);
            sizes(r, 20, 20);
            // The list has a head in both variants, so what is compared is an empty list against
            // one with a box, not a null pointer against a list.
            ASSERT_EQ(initBoxList(&r.ctx.largeList), 1);
            // A sparse box: nothing is converted.
            if (withLarge) {
                // At 2 % the box stays far below the 15 % limit. No edge is added, and a change in
                // order can only come from the sort.
                ASSERT_TRUE(enginetest::addBoxes(&r.ctx.largeList, {large(200, 200, 399, 399, 2)}));
            }
            for (const BoxRow &b : hUnsorted)
                ASSERT_NE(enginetest::addBox(&r.ctx.hFrameList, b), nullptr);
            for (const BoxRow &b : vUnsorted)
                ASSERT_NE(enginetest::addBox(&r.ctx.vFrameList, b), nullptr);
            ASSERT_EQ(v ? convertFramesToLineBoxesV(&r.ctx) : convertFramesToLineBoxesH(&r.ctx), 1);
            // Edges that were in the lists before are sorted too once there is a large box.
            // Without one the conversion leaves the lists as they are, so a later step cannot
            // count on sorted lists in that case.
            EXPECT_EQ(enginetest::boxesOf(r.ctx.hFrameList), withLarge ? hSorted : hUnsorted);
            EXPECT_EQ(enginetest::boxesOf(r.ctx.vFrameList), withLarge ? vSorted : vUnsorted);
        }
    }
}

// Tall lines side by side: line A at 100..149 (x 100..199), line height 20, so both lines must
// be at least 40 high and the gap at most A's 50. Each case is run as written (H) and with x
// and y swapped (V: column width 20, horizontal rules and separators).
struct CloseLinesCase {
    const char *name;
    std::vector<BoxRow> lines;   // compList, A first
    std::vector<BoxRow> rules;   // vertical ruled lines (H)
    std::vector<BoxRow> seps;    // vertical white-gap separators (H)
    std::vector<BoxRow> expect;  // compList afterwards
};

// Mirrors a box at the diagonal and keeps kind, group and ink. Since input and expected rows both
// pass through it, the vertical join has to be the exact mirror of the horizontal one.
BoxRow swapped(const BoxRow &b) {
    return {b.top, b.left, b.bottom, b.right, b.kind, b.group, b.pixels};
}
std::vector<BoxRow> swapped(const std::vector<BoxRow> &rows) {
    std::vector<BoxRow> out;
    for (const BoxRow &b : rows) out.push_back(swapped(b));
    return out;
}

TEST(FrameLines, TallLinesSideBySideJoinUnlessSomethingStandsBetween) {
    const BoxRow a{100, 100, 199, 149};
    const BoxRow beside{240, 105, 320, 150};  // gap 41, overlap 44
    const BoxRow joined{100, 100, 320, 150};
    // The gap is the left of the second line minus the right of A: 249 - 199 = 50 is still
    // allowed, 251 - 199 = 52 is not. Rows 105 to 143 are 39, one short of the 40 needed. Rows 140
    // to 149 are too small an overlap, and a line starting at 190 overlaps A along the writing, so
    // there is no gap. The last line is only 11 high and cannot join, but it lies in the union and
    // so keeps the others apart.
    const std::vector<CloseLinesCase> cases = {
        {"joined", {a, beside}, {}, {}, {joined}},
        {"joined from the right", {beside, a}, {}, {}, {{100, 100, 320, 150}}},
        {"gap over A's height", {a, {251, 105, 320, 150}}, {}, {}, {a, {251, 105, 320, 150}}},
        {"gap just A's height", {a, {249, 105, 320, 150}}, {}, {}, {{100, 100, 320, 150}}},
        {"second line too low", {a, {240, 105, 320, 143}}, {}, {}, {a, {240, 105, 320, 143}}},
        {"too little overlap", {a, {240, 140, 320, 189}}, {}, {}, {a, {240, 140, 320, 189}}},
        {"overlapping along", {a, {190, 105, 320, 150}}, {}, {}, {a, {190, 105, 320, 150}}},
        {"ruled line in the gap", {a, beside}, {{220, 50, 220, 300}}, {}, {a, beside}},
        {"separator in the gap", {a, beside}, {}, {{220, 90, 221, 160}}, {a, beside}},
        {"third line in the union", {a, beside, {205, 120, 230, 130}}, {}, {},
         {a, beside, {205, 120, 230, 130}}},
    };
    for (bool v : {false, true}) {
        for (const CloseLinesCase &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (v ? " (V)" : " (H)"));
            Region r(800, 600, 250);
            // lineH serves the horizontal join and columnW the vertical one. With both at 20 the
            // same limits hold for a case and its mirror.
            r.ctx.lineH = 20;
            r.ctx.columnW = 20;
            // Returns the rows as written for H and mirrored for V.
            const auto rows = [&](const std::vector<BoxRow> &x) { return v ? swapped(x) : x; };
            for (const BoxRow &l : rows(c.lines)) {
                ASSERT_NE(enginetest::addBox(&r.ctx.compList, l), nullptr);
            }
            for (const BoxRow &l : rows(c.rules)) {
                // A vertical rule becomes a horizontal one when mirrored, so in V it has to go
                // into the other list. The separators below follow the same pattern.
                ASSERT_NE(enginetest::addBox(v ? &r.ctx.hRuleList : &r.ctx.vRuleList, l), nullptr);
            }
            for (const BoxRow &l : rows(c.seps)) {
                ASSERT_NE(enginetest::addBox(v ? &r.ctx.hSepList : &r.ctx.vSepList, l), nullptr);
            }
            ASSERT_EQ(v ? joinCloseLinesV(&r.ctx) : joinCloseLinesH(&r.ctx), 1);
            // The whole list is compared, in order: a join must also remove the second line, and a
            // refused join must leave each line untouched.
            EXPECT_EQ(enginetest::boxesOf(r.ctx.compList), rows(c.expect));
        }
    }
}

TEST(FrameLines, JoiningTallLinesMovesTheMembers) {
    Region r(800, 600, 250);
    r.ctx.lineH = 20;
    using enginetest::TreeRow;
    // The left line has two characters and the right one has one, so the joined line must hold
    // three.
    const TreeRow left{{100, 100, 199, 149},
                       {TreeRow{{100, 100, 149, 149}, {}}, TreeRow{{150, 100, 199, 149}, {}}}};
    const TreeRow right{{240, 105, 320, 150}, {TreeRow{{240, 105, 320, 150}, {}}}};
    ASSERT_TRUE(enginetest::addTrees(&r.ctx.compList, {left, right}));
    ASSERT_EQ(joinCloseLinesH(&r.ctx), 1);
    ASSERT_EQ(enginetest::boxesOf(r.ctx.compList), (std::vector<BoxRow>{{100, 100, 320, 150}}));
    // The members of the right line follow those of the left and keep their own boxes. Only the
    // line's box grows to the union.
    EXPECT_EQ(enginetest::boxesOf(r.ctx.compList->next->memberList),
              (std::vector<BoxRow>{
                  {100, 100, 149, 149}, {150, 100, 199, 149}, {240, 105, 320, 150}}));
}

#ifdef VQ_FAULT_INJECTION
TEST(FrameLines, ARefusedEdgeGivesMemoryFailureAndKeepsWhatWasAppended) {
    for (bool v : {false, true}) {
        // The context is made by hand, not through a region, so that it can be freed and the pool
        // counted while the pools still exist.
        enginetest::PoolScope pools;
        LayoutContext ctx;
        initLayoutContext(&ctx);
        ctx.charW = ctx.charH = 20;
        // Half of the 100 x 100 box is ink and it is over 60 in both directions, so both
        // conversions want to make its edges.
        ASSERT_TRUE(enginetest::addBoxes(&ctx.largeList, {large(0, 0, 99, 99, 50)}));
        // Leave two free nodes: the horizontal list's head and top edge take them, so the
        // vertical list's head needs a new pool block, which is refused.
        while (enginetest::freeNodes(eng::EnginePool::Box) > 2) {
            // The spare list only uses up nodes. They belong to the context and go back to the
            // pool with it.
            ASSERT_NE(appendBoxNode(&ctx.spareList), nullptr);
        }
        // From here on the next block is refused. This comes after the nodes are used up, and it
        // is switched off straight after the call so that only the conversion meets the refusal.
        vktalloc9FailAfter(0);
        const int status = v ? convertFramesToLineBoxesV(&ctx) : convertFramesToLineBoxesH(&ctx);
        vktalloc9FailAfter(-1);
        EXPECT_EQ(status, -111);
        // The top edge has been appended before the vertical list is started, and the bottom edge
        // was still to come. The failure does not undo it, so a caller must expect a partly filled
        // list along with the status -111.
        EXPECT_EQ(enginetest::boxesOf(ctx.hFrameList), (std::vector<BoxRow>{{0, 0, 99, 0, 1}}));
        EXPECT_TRUE(enginetest::boxesOf(ctx.vFrameList).empty());
        freeLayoutContext(&ctx);
        const auto box = eng::enginePoolStats(eng::EnginePool::Box);
        // Each node of each block must be free again, which shows that neither the partial edge
        // list nor the spare list lost one.
        EXPECT_EQ(box.freeNodes, box.blocks * box.perBlock);
    }
}
#endif

}  // namespace
