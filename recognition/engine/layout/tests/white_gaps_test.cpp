// White gaps between text columns and the separators they give.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "layout_fixture.h"
#include "layout_steps.h"
#include "pool_stats.h"
#include "test_lists.h"

#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using enginetest::BoxRow;
using layouttest::Region;

// Lines of one character each for the finder (it reads only their rectangles).
void lines(Region &r, std::initializer_list<BoxRow> rows) {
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
        lines(r, {{c.left, 100, c.right, 119}});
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
        lines(r, {{20, 100, 199, 119}, {280, 100, 399, 159}, c.c, {20, 140, 180, 159}});
        ASSERT_EQ(findWhiteColumnGapsH(&r.ctx), 1) << c.what;
        EXPECT_EQ(enginetest::boxesOf(r.ctx.gapList), c.gaps) << c.what;
        if (c.gaps.empty()) EXPECT_EQ(r.ctx.gapList, nullptr) << c.what;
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
