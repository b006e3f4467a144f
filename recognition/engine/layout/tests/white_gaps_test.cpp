// White gaps between text columns and the separators they give.
#include <gtest/gtest.h>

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
