// White gaps between text columns and the separators they give.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "common_boxes.h"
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

// Lines of one character each for the finder (it reads only their rectangles).
void boxLines(Region &r, std::initializer_list<BoxRow> rows) {
    ASSERT_TRUE(enginetest::addBoxes(&r.ctx.compList, rows));
}

TEST(WhiteGapFinding, OneColumnKeepsMarginsStrictlyBetweenBAndThirtyB) {
    // Pitch 25: b = 30, 30 b = 900; Latin mode b = 60. Page 1200 wide: a right margin of w
    // pixels ends the line at 1199 - w.
    struct Case {
        const char *what;
        int left, right;
        bool latin;
        std::vector<BoxRow> gaps;
    };
    const std::vector<Case> cases = {
        {"both margins", 100, 599, false, {{600, 100, 1197, 119}, {3, 100, 99, 119}}},
        {"left margin b", 31, 599, false, {{600, 100, 1197, 119}}},
        {"left margin b + 1", 32, 599, false, {{600, 100, 1197, 119}, {3, 100, 31, 119}}},
        {"right margin 30 b", 100, 299, false, {{3, 100, 99, 119}}},
        {"right margin 30 b - 1", 100, 300, false, {{301, 100, 1197, 119}, {3, 100, 99, 119}}},
        {"Latin: left margin 2 b", 61, 599, true, {{600, 100, 1197, 119}}},
        {"Latin: left margin 2 b + 1", 62, 599, true, {{600, 100, 1197, 119}, {3, 100, 61, 119}}},
    };
    for (const Case &c : cases) {
        Region r(1200, 400, 250);
        r.ctx.charW = r.ctx.charH = 20;
        r.ctx.gapX = r.ctx.gapY = 5;
        r.ctx.fmode.modeSpareA = c.latin ? 1 : 2;
        boxLines(r, {{c.left, 100, c.right, 119}});
        ASSERT_EQ(findWhiteColumnGapsH(&r.ctx), 1) << c.what;
        EXPECT_EQ(enginetest::boxesOf(r.ctx.gapList), c.gaps) << c.what;
    }
}

TEST(WhiteGapFinding, ALineStandingInTheGapClosesItUnlessNarrow) {
    // charW 40 (70 %: 28), pitch 50: b = 60. A narrow page leaves no margin gap. Line A and the
    // taller line B make the gap (200 .. 279, 100 .. 159); C stands in it on B's rows only, D
    // beside C keeps C's own left gap too narrow.
    struct Case {
        const char *what;
        BoxRow c;
        std::vector<BoxRow> gaps;
    };
    const std::vector<Case> cases = {
        {"a line 28 + 1 wide closes the gap", {225, 140, 253, 150}, {}},
        {"a hyphen does not", {230, 140, 240, 150}, {{200, 100, 279, 159}}},
    };
    for (const Case &c : cases) {
        Region r(420, 300, 250);
        r.ctx.charW = 40;
        r.ctx.charH = 20;
        r.ctx.gapX = 10;
        r.ctx.gapY = 5;
        boxLines(r, {{20, 100, 199, 119}, {280, 100, 399, 159}, c.c, {20, 140, 180, 159}});
        ASSERT_EQ(findWhiteColumnGapsH(&r.ctx), 1) << c.what;
        EXPECT_EQ(enginetest::boxesOf(r.ctx.gapList), c.gaps) << c.what;
        if (c.gaps.empty()) {
            EXPECT_EQ(r.ctx.gapList, nullptr) << c.what;
        }
    }
}

TEST(WhiteGapFinding, VerticalWritingMeasuresAlongYFromTheRightmostColumn) {
    // charW = charH = 20, gaps 5: q = 25, b = 20. A page 1200 high: the column's top margin
    // (3 .. 99) and bottom margin (601 .. 1197) are gaps; a column narrower than charW reaches
    // from its right - charW. The gap below comes first, as in horizontal writing the right.
    struct Case {
        const char *what;
        BoxRow column;
        std::vector<BoxRow> gaps;
    };
    const std::vector<Case> cases = {
        {"a column 20 wide", {100, 100, 119, 600}, {{100, 601, 119, 1197}, {100, 3, 119, 99}}},
        {"a column 10 wide", {105, 100, 114, 600}, {{94, 601, 114, 1197}, {94, 3, 114, 99}}},
    };
    for (const Case &c : cases) {
        Region r(400, 1200, 250);
        r.ctx.charW = r.ctx.charH = 20;
        r.ctx.gapX = r.ctx.gapY = 5;
        boxLines(r, {c.column});
        ASSERT_EQ(findWhiteColumnGapsV(&r.ctx), 1) << c.what;
        EXPECT_EQ(enginetest::boxesOf(r.ctx.gapList), c.gaps) << c.what;
    }
}

TEST(WhiteGapFinding, VerticalWritingTakesNoPageEdgeTwentyThousandPixelsAway) {
    // charH 1000: b = 800, 30 b = 24000. Below the column the page edge lies 19999 pixels
    // away on a page 22000 high and is the gap; 20099 on one 22100 high: no gap at all.
    for (const int height : {22000, 22100}) {
        Region r(64, height, 250);
        r.ctx.charW = 20;
        r.ctx.charH = 1000;
        boxLines(r, {{10, 100, 40, 2000}});
        ASSERT_EQ(findWhiteColumnGapsV(&r.ctx), 1);
        const std::vector<BoxRow> want = height == 22000
                                             ? std::vector<BoxRow>{{10, 2001, 40, height - 3}}
                                             : std::vector<BoxRow>{};
        EXPECT_EQ(enginetest::boxesOf(r.ctx.gapList), want) << height;
    }
}

// A context with pitch 25 both ways (charW = charH = 20) and the gap pieces given.
void gapContext(Region &r, std::initializer_list<BoxRow> pieces) {
    r.ctx.charW = r.ctx.charH = 20;
    r.ctx.gapX = r.ctx.gapY = 5;
    ASSERT_TRUE(enginetest::addBoxes(&r.ctx.gapList, pieces));
}

TEST(WhiteGapFiltering, PiecesOfSuccessiveLinesChainWithinTheJoinDistance) {
    // q = 25: pieces chain when the next starts at most 1.2 q = 30 below the chain; a chain
    // must reach 3.3 q = 82 high.
    {
        Region near(800, 600, 250);
        gapContext(near, {{100, 100, 150, 119}, {100, 149, 150, 168}, {100, 198, 150, 217}});
        ASSERT_EQ(filterWhiteColumnGapsH(&near.ctx), 1);
        EXPECT_EQ(enginetest::boxesOf(near.ctx.gapList),
                  (std::vector<BoxRow>{{100, 100, 150, 217}}));
    }
    // 1.3 q apart: three pieces 20 high each, none long enough alone.
    Region far(800, 600, 250);
    gapContext(far, {{100, 100, 150, 119}, {100, 152, 150, 171}, {100, 204, 150, 223}});
    ASSERT_EQ(filterWhiteColumnGapsH(&far.ctx), 1);
    EXPECT_EQ(far.ctx.gapList, nullptr);
}

TEST(WhiteGapFiltering, AGapSevenPitchesWideGoesOutsideTableModeOnly) {
    // p = 25: 7 p = 175.
    for (const bool table : {false, true}) {
        for (const int right : {274, 275}) {
            Region r(800, 600, 250);
            gapContext(r, {{100, 100, right, 200}});
            r.ctx.fmode.formStyle = table ? 255 : 2;
            ASSERT_EQ(filterWhiteColumnGapsH(&r.ctx), 1);
            const bool kept = table || right == 274;
            EXPECT_EQ(countBoxList(r.ctx.gapList), kept ? 1 : 0) << table << " " << right;
        }
    }
}

TEST(WhiteGapFiltering, NoRowPitchDropsEveryGapAndSetsTheFallbackSizes) {
    for (const bool v : {false, true}) {
        Region r(800, 600, 250);
        gapContext(r, {{100, 100, 150, 200}});
        (v ? r.ctx.charW : r.ctx.charH) = 0;
        (v ? r.ctx.gapX : r.ctx.gapY) = 0;
        ASSERT_EQ(initBoxList(&r.ctx.smallList), 1);
        ASSERT_EQ(v ? filterWhiteColumnGapsV(&r.ctx) : filterWhiteColumnGapsH(&r.ctx), 1);
        EXPECT_EQ(v ? r.ctx.charW : r.ctx.charH, 48) << v;
        EXPECT_EQ(v ? r.ctx.gapX : r.ctx.gapY, 36) << v;
        if (!v) {
            EXPECT_EQ(r.ctx.gapList, nullptr);
        }
    }
}

TEST(WhiteGapFiltering, VerticalWritingDiffersFromTheHorizontalRules) {
    // A row gap between columns, 200 long along x and 40 high: p = q = 25, least length
    // 3.7 p = 92.
    struct Case {
        const char *what;
        BoxRow gap;
        std::vector<BoxRow> lines;  // by descending right
        int smalls;                 // small boxes standing in the gap
        bool table;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"alone", {100, 200, 300, 239}, {}, 0, false, true},
        // The crossing test leaves out charW / 4 = 5 rows at each end of the gap's height.
        {"a column reaching 3 rows in",
         {100, 200, 300, 239},
         {{150, 180, 170, 203}},
         0,
         false,
         true},
        {"a column reaching 6 rows in",
         {100, 200, 300, 239},
         {{150, 180, 170, 206}},
         0,
         false,
         false},
        {"a column narrower than charW / 2",
         {100, 200, 300, 239},
         {{150, 180, 158, 230}},
         0,
         false,
         true},
        // Small boxes: at most 100 x 250 / p / 100 + 1 = 11 in a gap 100 long.
        {"11 small boxes", {100, 200, 199, 239}, {}, 11, false, true},
        {"12 small boxes", {100, 200, 199, 239}, {}, 12, false, false},
        // Too long: bottom - top >= 7 q = 175, in every mode.
        {"174 high", {100, 200, 300, 374}, {}, 0, false, true},
        {"175 high", {100, 200, 300, 375}, {}, 0, false, false},
        {"175 high, table mode", {100, 200, 300, 375}, {}, 0, true, false},
    };
    for (const Case &c : cases) {
        Region r(800, 600, 250);
        gapContext(r, {c.gap});
        r.ctx.fmode.formStyle = c.table ? 255 : 2;
        for (const BoxRow &l : c.lines) ASSERT_NE(enginetest::addBox(&r.ctx.compList, l), nullptr);
        if (c.smalls > 0) {
            for (int k = c.smalls - 1; k >= 0; --k) {
                ASSERT_NE(
                    enginetest::addBox(&r.ctx.smallList, {105 + 8 * k, 210, 107 + 8 * k, 212}),
                    nullptr);
            }
        }
        ASSERT_EQ(filterWhiteColumnGapsV(&r.ctx), 1) << c.what;
        const std::vector<BoxRow> want =
            c.kept ? std::vector<BoxRow>{{c.gap.left, c.gap.top, c.gap.right, c.gap.bottom}}
                   : std::vector<BoxRow>{};
        EXPECT_EQ(enginetest::boxesOf(r.ctx.gapList), want) << c.what;
    }
}

TEST(WhiteGapSeparators, StandInFromEachSideByTheGapsWidthInCharacters) {
    // charW 20 (horizontal writing), charH 30 (vertical writing); each gap starts at 100.
    struct Case {
        const char *what;
        int width;
        int charSize;
        int in;  // the distance of each separator from its side of the gap
    };
    const std::vector<Case> cases = {
        {"half a character: 40 %", 10, 20, 4},   {"0.9 characters: 40 %", 18, 20, 7},
        {"2.5 characters: 29 %", 50, 20, 14},    {"3 characters: 26 %", 60, 20, 15},
        {"3.9 characters: 20 %", 78, 20, 15},    {"5 characters: 20 %", 100, 20, 20},
        {"no character size: 20 %", 100, 0, 20}, {"2.5 characters of 30: 29 %", 75, 30, 21},
    };
    for (const Case &c : cases) {
        for (bool v : {false, true}) {
            Region r(800, 600, 250);
            (v ? r.ctx.charH : r.ctx.charW) = c.charSize;
            (v ? r.ctx.charW : r.ctx.charH) = 7;  // not read
            const int hi = 100 + c.width - 1;
            COMP_BOX *gaps = v ? enginetest::makeBoxList({{200, 100, 500, hi}})
                               : enginetest::makeBoxList({{100, 200, hi, 500}});
            ASSERT_NE(gaps, nullptr);
            ASSERT_EQ(
                v ? addWhiteGapSeparatorsV(gaps, &r.ctx) : addWhiteGapSeparatorsH(gaps, &r.ctx), 1);
            const int a = 100 + c.in, b = hi - c.in;
            const std::vector<BoxRow> want =
                v ? std::vector<BoxRow>{{200, a, 500, a + 1, 1}, {200, b, 500, b + 1, 1}}
                  : std::vector<BoxRow>{{a, 200, a + 1, 500, 2}, {b, 200, b + 1, 500, 2}};
            EXPECT_EQ(enginetest::boxesOf(v ? r.ctx.hSepList : r.ctx.vSepList), want)
                << c.what << (v ? " V" : " H");
            EXPECT_EQ(v ? r.ctx.vSepList : r.ctx.hSepList, nullptr) << c.what;
            freeBoxList(&gaps);
        }
    }
}

TEST(WhiteGapSeparators, JoinTheListSortedByCentre) {
    Region r(800, 600, 250);
    r.ctx.charW = r.ctx.charH = 20;
    ASSERT_NE(enginetest::addBox(&r.ctx.vSepList, {300, 0, 301, 90, 2}), nullptr);
    // Two gaps 100 wide: separators 20 in from each side.
    COMP_BOX *gaps = enginetest::makeBoxList({{400, 10, 499, 80}, {100, 10, 199, 80}});
    ASSERT_EQ(addWhiteGapSeparatorsH(gaps, &r.ctx), 1);
    EXPECT_EQ(enginetest::boxesOf(r.ctx.vSepList), (std::vector<BoxRow>{{120, 10, 121, 80, 2},
                                                                        {179, 10, 180, 80, 2},
                                                                        {300, 0, 301, 90, 2},
                                                                        {420, 10, 421, 80, 2},
                                                                        {479, 10, 480, 80, 2}}));
    freeBoxList(&gaps);

    // No gap: the list is only sorted.
    ASSERT_NE(enginetest::addBox(&r.ctx.hSepList, {0, 90, 50, 91, 1}), nullptr);
    ASSERT_NE(enginetest::addBox(&r.ctx.hSepList, {0, 10, 50, 11, 1}), nullptr);
    ASSERT_EQ(addWhiteGapSeparatorsV(nullptr, &r.ctx), 1);
    EXPECT_EQ(enginetest::boxesOf(r.ctx.hSepList),
              (std::vector<BoxRow>{{0, 10, 50, 11, 1}, {0, 90, 50, 91, 1}}));
}

#ifdef VQ_FAULT_INJECTION
TEST(WhiteGapSeparators, ARefusedSeparatorGivesMemoryFailureAndKeepsWhatWasAppended) {
    for (bool v : {false, true}) {
        enginetest::PoolScope pools;
        LayoutContext ctx;
        initLayoutContext(&ctx);
        ctx.charW = ctx.charH = 20;
        COMP_BOX *gaps = enginetest::makeBoxList({{100, 100, 199, 199}});
        ASSERT_NE(gaps, nullptr);
        // Leave two free nodes: the list's head and first separator take them, the second
        // separator needs a new pool block, which is refused.
        while (enginetest::freeNodes(eng::EnginePool::Box) > 2) {
            ASSERT_NE(appendBoxNode(&ctx.spareList), nullptr);
        }
        vktalloc9FailAfter(0);
        const int status =
            v ? addWhiteGapSeparatorsV(gaps, &ctx) : addWhiteGapSeparatorsH(gaps, &ctx);
        vktalloc9FailAfter(-1);
        EXPECT_EQ(status, -111);
        const std::vector<BoxRow> first = v ? std::vector<BoxRow>{{100, 120, 199, 121, 1}}
                                            : std::vector<BoxRow>{{120, 100, 121, 199, 2}};
        EXPECT_EQ(enginetest::boxesOf(v ? ctx.hSepList : ctx.vSepList), first);
        freeBoxList(&gaps);
        freeLayoutContext(&ctx);
        const auto box = eng::enginePoolStats(eng::EnginePool::Box);
        EXPECT_EQ(box.freeNodes, box.blocks * box.perBlock);
    }
}
#endif

}  // namespace
