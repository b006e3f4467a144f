// The best path through a line's cut graph: decided records copied, every run of undecided
// records replaced by its cheapest path, and the chain freed whole when memory runs out.
#include <gtest/gtest.h>

#include "engine_state.h"
#include "linerecg_double.h"
#include "pool_stats.h"
#include "classifiers/classifiers_stage.h"

#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#include "segmentation/segmentation_stage.h"
#endif

namespace {

using linerecg::addAlternative;
using linerecg::addRead;
using linerecg::codesOf;

// A horizontal line of expected 40 x 40 characters whose statistics give base values.
struct PathLine {
    RECG *list = nullptr;
    LINE_FLD *lines = nullptr;
    LINE_FLD *line = nullptr;
    fmode mode{};
    PathLine() {
        fmodeInit(&mode);
        mode.letterDir = 0;
        line = enginetest::addLine(&lines, 0, 0, 399, 49);
        line->lineWord[LINE_CHAR_W] = 40;
        line->lineWord[LINE_CHAR_H] = 40;
        line->lineWord[LINE_RELIABLE_DIST] = 1100;
        lineRecgState.letterDir = 0;
        setLineStatsFromLine(line);
    }
    // Boxes 20 wide side by side, reading the codes 0x88A0, 0x88A1, ... at the distances.
    std::vector<RECG *> boxes(const std::vector<int16_t> &dists, int16_t pass = -1) {
        std::vector<RECG *> out;
        for (int16_t d : dists) {
            const int left = 22 * (countRecg(list));
            out.push_back(addRead(&list, {left, 0, left + 19, 39},
                                  {{static_cast<uint16_t>(0x88A0 + countRecg(list))}, {d}}, pass));
        }
        line->Rp = list;
        return out;
    }
    int build() { return buildBestPathChain(&mode, line, list, &line->Rrp); }
};

TEST(BestPath, DecidedRecordsAreCopiedAsTheyAre) {
    linerecg::Scope scope;
    PathLine l;
    const auto r = l.boxes({500, 600, 700}, SEG_PASS_ISOLATED);
    r[1]->PASS = SEG_PASS_FRESH;
    ASSERT_EQ(l.build(), 1);
    EXPECT_EQ(codesOf(l.line->Rrp), codesOf(l.list));
    ASSERT_EQ(countRecg(l.line->Rrp), 3);
    const RECG *copy = l.line->Rrp->Np;
    EXPECT_NE(copy, r[0]);
    EXPECT_EQ(copy->box[2], r[0]->box[2]);
    EXPECT_EQ(copy->PASS, SEG_PASS_ISOLATED);
    EXPECT_EQ(l.line->Rrp->Bp->Np, l.line->Rrp);
}

TEST(BestPath, ARunOfOneBoxYieldsThatBox) {
    linerecg::Scope scope;
    PathLine l;
    l.boxes({500}, SEG_PASS_ISOLATED);
    const auto run = l.boxes({1500});
    l.boxes({500}, SEG_PASS_ISOLATED);
    ASSERT_EQ(l.build(), 1);
    EXPECT_EQ(codesOf(l.line->Rrp), codesOf(l.list));
    EXPECT_EQ(l.line->Rrp->Np->Np->dist[0], 1500);
    EXPECT_EQ(l.line->Rrp->Np->Np->Dp, nullptr);
}

TEST(BestPath, AMergeIsTakenOnlyWhenStrictlyCheaper) {
    // Three boxes at 500 cost 3 x 500 x 1.2; an alternative over them at d costs d x 1.0 x 3.
    const std::pair<int16_t, size_t> rows[] = {{600, 3}, {599, 1}, {700, 3}};
    for (const auto &[dist, records] : rows) {
        SCOPED_TRACE(dist);
        linerecg::Scope scope;
        PathLine l;
        const auto r = l.boxes({500, 500, 500});
        addAlternative(r[0], r[2], {{0x9000}, {dist}});
        ASSERT_EQ(l.build(), 1);
        EXPECT_EQ(codesOf(l.line->Rrp).size(), records);
    }
}

TEST(BestPath, ThePathJumpsOverTheBoxesAnAlternativeCovers) {
    linerecg::Scope scope;
    PathLine l;
    l.boxes({500}, SEG_PASS_ISOLATED);
    const auto r = l.boxes({900, 900, 500, 900, 900});
    l.boxes({500}, SEG_PASS_ISOLATED);
    addAlternative(r[0], r[1], {{0x9000}, {400}});
    addAlternative(r[0], r[2], {{0x9001}, {1000}});
    addAlternative(r[3], r[4], {{0x9002}, {300}});
    ASSERT_EQ(l.build(), 1);
    EXPECT_EQ(codesOf(l.line->Rrp),
              (std::vector<uint16_t>{0x88A0, 0x9000, 0x88A3, 0x9002, 0x88A6}));
}

TEST(BestPath, AReliableBoxBlocksPoorAlternatives) {
    struct Row {
        std::vector<int16_t> dists;
        int16_t alternative;
        size_t records;
    };
    const Row rows[] = {
        {{800, 3000}, 1850, 2},   // the first box reads below 900
        {{3000, 800}, 1850, 2},   // a covered box reads below 900
        {{1000, 3000}, 1850, 1},  // cheaper, and nothing blocks it
        {{800, 3000}, 1800, 1},   // 1800 is not poor
    };
    for (const auto &row : rows) {
        linerecg::Scope scope;
        PathLine l;
        const auto r = l.boxes(row.dists);
        addAlternative(r[0], r[1], {{0x9000}, {row.alternative}});
        ASSERT_EQ(l.build(), 1);
        EXPECT_EQ(codesOf(l.line->Rrp).size(), row.records)
            << row.dists[0] << " " << row.dists[1] << " " << row.alternative;
    }
}

// A merged record (PASS 60) owning a ring of two pieces, after the records of the list.
RECG *addMerged(PathLine &l, uint16_t code) {
    const auto pieces = l.boxes({700, 700});
    RECG *owner = addRead(&l.list, {pieces[0]->box[0], 0, pieces[1]->box[2], 39}, {{code}, {400}},
                          SEG_PASS_MERGED);
    for (RECG *p : pieces) {  // out of the list, into the ring
        p->Bp->Np = p->Np;
        p->Np->Bp = p->Bp;
    }
    owner->Dp = pieces[0];
    pieces[0]->Bp = owner;
    pieces[0]->Np = pieces[1];
    pieces[1]->Bp = pieces[0];
    pieces[1]->Np = owner;
    return owner;
}

TEST(BestPath, CopiesOfMergedRecordsShareTheirRing) {
    linerecg::Scope scope;
    PathLine l;
    const auto a = l.boxes({500, 600});
    addAlternative(a[0], a[1], {{0x9000}, {2000}});
    RECG *merged = addMerged(l, 0x9100);
    ASSERT_EQ(l.build(), 1);
    ASSERT_EQ(countRecg(l.line->Rrp), 3);
    for (const RECG *r = l.line->Rrp->Np; r != l.line->Rrp; r = r->Np) {
        EXPECT_EQ(r->Dp, r->PASS == SEG_PASS_MERGED ? merged->Dp : nullptr) << r->code[0];
    }
    EXPECT_EQ(l.line->Rrp->Bp->code[0], 0x9100);
    EXPECT_NE(l.line->Rrp->Bp->Dp, nullptr);
    clearLineAltLinks(l.line);
}

#ifdef VQ_FAULT_INJECTION
TEST(BestPath, ARefusedCopyFreesThePartialChain) {
    linerecg::Scope scope;
    PathLine l;
    RECG *merged = addMerged(l, 0x9100);
    l.boxes({500, 600, 700}, SEG_PASS_ISOLATED);
    // Take the pool's free records down to two: the result head and one copy.
    std::vector<RECG *> held;
    while (enginetest::freeNodes(eng::EnginePool::Recg) > 2) held.push_back(allocRecg());
    const int before = enginetest::freeNodes(eng::EnginePool::Recg);
    vktalloc9FailAfter(1);  // the node array, then nothing
    const int status = l.build();
    const long refused = vktalloc9FailedCount();
    vktalloc9FailAfter(-1);
    EXPECT_EQ(status, -110);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(l.line->Rrp, nullptr);
    EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Recg), before);
    // The working list's ring is intact.
    ASSERT_NE(merged->Dp, nullptr);
    EXPECT_EQ(merged->Dp->Np->Np, merged);
    EXPECT_EQ(merged->Dp->dist[0], 700);
    for (RECG *r : held) freeRecg(r);
}

TEST(BestPath, ARefusedNodeArrayGivesNoChain) {
    linerecg::Scope scope;
    PathLine l;
    l.boxes({500, 600});
    const int before = enginetest::freeNodes(eng::EnginePool::Recg);
    vktalloc9FailAfter(0);
    const int status = l.build();
    vktalloc9FailAfter(-1);
    EXPECT_EQ(status, -110);
    EXPECT_EQ(l.line->Rrp, nullptr);
    EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Recg), before);
    EXPECT_EQ(lineRecgState.pathNodes, nullptr);
}
#endif

}  // namespace
