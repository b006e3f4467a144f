// Preparing a Latin line for the lattice path: merged boxes, the recognition cache, the line's
// sizes and the isolated letters.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "engine_state.h"
#include "lattice_double.h"
#include "pool_stats.h"
#include "segmentation/segmentation_stage.h"

namespace {

using lattice::Box;

// The scope is declared before the line here and in the tests below, so the line's records are
// released before the pools go. The dot is 5 rows high against the stem's 21, and the union runs
// from the dot's top, 12, to the stem's bottom, 40. The third box shares no column with them and
// stays separate, which leaves two records.
TEST(LatticePrep, TheDotAndStemOfAnIMergeIntoOneBox) {
    lattice::Scope scope;
    lattice::Line l;
    l.add({10, 20, 14, 40});  // stem
    l.add({10, 12, 14, 16});  // dot above it, under half its height
    l.add({30, 20, 44, 40});
    l.words(15, 29);
    ASSERT_EQ(mergeOverlappingLineBoxes(&l.line), 1);
    ASSERT_EQ(countRecg(l.head()), 2);
    const RECG *i = l.head()->Np;
    EXPECT_EQ((Box{i->box[0], i->box[1], i->box[2], i->box[3]}), (Box{10, 12, 14, 40}));
    // The merge leaves one plain box, not a group with parts hanging from it.
    EXPECT_EQ(i->Dp, nullptr);
}

// Unlike the dot and stem, these boxes stay available as parts beneath a group record, so the
// choice between whole and parts remains open. Exactly half of the narrower width is already
// enough.
TEST(LatticePrep, SideBySideBoxesOverlappingByHalfBecomeAGroup) {
    struct Case {
        int32_t secondLeft;
        int groups;
    } cases[] = {{20, 1}, {21, 0}};  // overlap 10 of the narrower 20, then 9
    for (const Case &c : cases) {
        SCOPED_TRACE(c.secondLeft);
        lattice::Scope scope;
        lattice::Line l;
        RECG *a = l.add({0, 10, 29, 40});
        RECG *b = l.add({c.secondLeft, 12, c.secondLeft + 19, 40});
        l.words(20, 31);
        ASSERT_EQ(mergeOverlappingLineBoxes(&l.line), 1);
        if (c.groups == 0) {
            EXPECT_EQ(countRecg(l.head()), 2);
            continue;
        }
        ASSERT_EQ(countRecg(l.head()), 1);
        RECG *g = l.head()->Np;
        EXPECT_EQ(g->PASS, SEG_PASS_MERGED);
        EXPECT_EQ((Box{g->box[0], g->box[1], g->box[2], g->box[3]}), (Box{0, 10, 39, 40}));
        // The group takes the parts' place in the line. Dp leads to the first part, Np from part
        // to part, and the last part's Np back to the group, so a walk over the parts must stop at
        // the group and not at the line's head.
        EXPECT_EQ(g->Dp, a);
        EXPECT_EQ(a->Np, b);
        EXPECT_EQ(b->Np, g);
        EXPECT_EQ(a->PASS, SEG_PASS_UNDECIDED);
        EXPECT_EQ(b->PASS, SEG_PASS_UNDECIDED);
    }
}

// The second request has the same four edges as the first, so it must be answered from the kept
// list without another call. A null page will do, because the double reads its answer from the
// script.
TEST(LatticePrep, ARectangleIsClassifiedOncePerLine) {
    lattice::Scope scope;
    lattice::Line l;
    RECG *a = l.add({0, 0, 9, 19});
    l.words(10, 20);
    lattice::state().readings[{0, 0, 9, 19}] = {{0x8281, 0x8282}, {700, 900}};
    // The twin is a copy outside the line, taken before the reading. Its codes are cleared and its
    // second distance is still 0x7FFF, so 0x8281 and 900 can only have come from the cache.
    RECG twin = *a;
    std::memset(twin.code, 0, sizeof twin.code);
    twin.PASS = SEG_PASS_LATTICE_PIECE;
    ASSERT_EQ(recogBoxWithCache(nullptr, a, nullptr, nullptr, &latticeKeptRecgList, nullptr), 1);
    ASSERT_EQ(recogBoxWithCache(nullptr, &twin, nullptr, nullptr, &latticeKeptRecgList, nullptr),
              1);
    EXPECT_EQ(lattice::state().calls.size(), 1u);
    EXPECT_EQ(twin.code[0], 0x8281);
    EXPECT_EQ(twin.dist[1], 900);
    EXPECT_EQ(twin.PASS, SEG_PASS_LATTICE_PIECE);  // the cached result leaves the PASS alone
    EXPECT_EQ(countRecg(latticeKeptRecgList), 1);
}

// The right edge 5 lies left of the left edge 10, so there is nothing to read: the record gets the
// blank code and the classifier is not called.
TEST(LatticePrep, AnInvertedBoxGetsTheBlankCandidates) {
    lattice::Scope scope;
    RECG r{};
    r.box[0] = 10;
    r.box[2] = 5;
    r.box[3] = 9;
    ASSERT_EQ(recogBoxWithCache(nullptr, &r, nullptr, nullptr, &latticeKeptRecgList, nullptr), 1);
    EXPECT_EQ(r.code[0], 0x8140);
    EXPECT_TRUE(lattice::state().calls.empty());
}

// The left box ends at column 19 and the right one starts at 14, so the left letter's columns 14
// and 15 show up inside the right box. Given the left neighbour, the reader must work on a copy
// without that letter; the ink counted by the double shows which pixels it was handed.
TEST(LatticePrep, NeighboursReachingInLeaveTheirComponentsOut) {
    lattice::Scope scope;
    auto page = lattice::page(64, 24);
    lattice::ink(page, 2, 2, 15, 20);   // the left box's letter, reaching column 15
    lattice::ink(page, 18, 2, 33, 20);  // the right box's letter
    lattice::Line l;
    RECG *left = l.add({0, 0, 19, 22});
    RECG *right = l.add({14, 0, 35, 22});
    l.words(20, 23);
    ASSERT_EQ(recogBoxWithCache(page.get(), right, left, nullptr, &latticeKeptRecgList, nullptr),
              1);
    ASSERT_EQ(lattice::state().inkSeen.size(), 1u);
    EXPECT_EQ(lattice::state().inkSeen[0], 16 * 19);  // only its own letter
    // Without a neighbour reaching in, the box is read on the page with all it holds.
    freeRecgList(&latticeKeptRecgList);
    ASSERT_EQ(recogBoxWithCache(page.get(), right, nullptr, nullptr, &latticeKeptRecgList, nullptr),
              1);
    // The letter's 16 columns plus the neighbour's 2, each 19 rows high.
    EXPECT_EQ(lattice::state().inkSeen[1], 18 * 19);
    // A box whose clean copy is empty is left as it was.
    lattice::Line l2;
    // Columns 14 and 15 hold only the left letter's ink, so nothing remains once it is taken out.
    // A call to the double would have written 0x8260 with 500 over these values.
    RECG *inner = l2.add({14, 0, 15, 22}, {0x8290}, {1234});
    freeRecgList(&latticeKeptRecgList);
    ASSERT_EQ(recogBoxWithCache(page.get(), inner, left, nullptr, &latticeKeptRecgList, nullptr),
              1);
    EXPECT_EQ(inner->code[0], 0x8290);
    EXPECT_EQ(inner->dist[0], 1234);
}

// The first block covers a line with a single box and so no gap to measure; the second measures a
// line of several letters.
TEST(LatticePrep, LineSizes) {
    lattice::Scope scope;
    {
        lattice::Line l;
        l.add({0, 0, 9, 29});
        l.words(0, 0);
        ASSERT_EQ(initLineSegStats(&l.line, nullptr, nullptr), 1);
        const int16_t *w = l.line.lineWord;
        // The box is 10 wide and 30 high, yet the character width comes out as 30. The gap is half
        // of that, 15, and the pitch is their sum, 45.
        EXPECT_EQ(w[LINE_CHAR_W], 30);
        EXPECT_EQ(w[LINE_CHAR_H], 30);
        EXPECT_EQ(w[LINE_GAP_W], 15);
        EXPECT_EQ(w[LINE_PITCH], 45);
        EXPECT_EQ(w[LINE_SIZE_FLAG], 0);
        EXPECT_EQ(w[LINE_RELIABLE_DIST], 950);
    }
    {
        // Letters 20 wide and 30 high, 10 apart; an unreadable box counts for the heights only.
        lattice::Line l;
        l.add({0, 0, 19, 29});
        l.add({30, 0, 49, 29});
        l.add({60, 0, 79, 29}, {0x8260}, {2500});
        l.add({90, 0, 109, 29});
        l.words(0, 0);
        ASSERT_EQ(initLineSegStats(&l.line, nullptr, nullptr), 1);
        const int16_t *w = l.line.lineWord;
        EXPECT_EQ(w[LINE_CHAR_W], 20);
        EXPECT_EQ(w[LINE_CHAR_H], 30);
        // 30 - 19 = 11, one more than the 10 blank columns; the pitch is then 20 + 11 = 31.
        EXPECT_EQ(w[LINE_GAP_W], 11);  // left edge minus the previous right edge
        EXPECT_EQ(w[LINE_PITCH], 31);
        EXPECT_EQ(w[LINE_SIZE_FLAG], 1);
    }
}

// The limit is exclusive: a distance of 899 fixes the letter, 900 leaves it undecided. The
// neighbours, at 1500, stay undecided in both cases.
TEST(LatticePrep, AReliableLetterStandingApartIsFixed) {
    struct Case {
        int16_t dist;
        int pass;
    } cases[] = {{899, SEG_PASS_ISOLATED}, {900, SEG_PASS_UNDECIDED}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dist);
        lattice::Scope scope;
        // Only the gaps are given, with the letters' spacing lying between the small gap 4 and the
        // large gap 20; the four height lines stay unknown.
        lattice::geometry(4, 20, LATIN_LINE_UNKNOWN, LATIN_LINE_UNKNOWN, LATIN_LINE_UNKNOWN,
                          LATIN_LINE_UNKNOWN);
        lattice::Line l;
        l.add({0, 0, 19, 29}, {0x8261}, {1500});
        l.add({30, 0, 49, 29}, {0x8261}, {c.dist});  // Ｂ, 10 from both neighbours
        l.add({60, 0, 79, 29}, {0x8261}, {1500});
        l.words(20, 30);
        ASSERT_EQ(markIsolatedLatinBoxes(&l.line), 1);
        EXPECT_EQ(l.passes(), (std::vector<int>{-1, c.pass, -1}));
    }
}

// The boxes share columns 20 to 29, half of the second one's 20, so they form a group. Resolving
// it drops the parts whatever the distance; the distance only decides whether the remaining box is
// fixed (899) or stays undecided (900).
TEST(LatticePrep, GroupsLeftAreResolvedByTheirReading) {
    for (int16_t dist : {899, 900}) {
        lattice::Scope scope;
        lattice::Line l;
        l.add({0, 10, 29, 40}, {0x828D}, {dist});
        l.add({20, 12, 39, 40}, {0x828D}, {dist});
        l.words(20, 31);
        ASSERT_EQ(mergeOverlappingLineBoxes(&l.line), 1);
        RECG *g = l.head()->Np;
        // No classifier runs in this test, so the group's own distance is set by hand.
        g->dist[0] = dist;
        resolveGroupRecgs(&l.line);
        EXPECT_EQ(g->Dp, nullptr);
        EXPECT_EQ(g->PASS, dist < 900 ? SEG_PASS_ISOLATED : SEG_PASS_UNDECIDED);
    }
}

TEST(LatticePrep, TheCacheLivesForOneLineAndTheEngineStop) {
    lattice::Scope scope;
    auto page = lattice::page(128, 40);
    // Taking and returning one record makes the pool allocate its block now; otherwise the free
    // count taken next would not be comparable with the one at the end.
    freeRecg(allocRecg());  // the pool's first block
    const int before = enginetest::freeNodes(eng::EnginePool::Recg);
    {
        lattice::Line l;
        for (int32_t x : {4, 34, 64}) {
            lattice::ink(page, x, 4, x + 19, 33);
            l.add({x, 4, x + 19, 33});
        }
        l.words(20, 30);
        ASSERT_EQ(recogLineByLattice(&l.line, nullptr, page.get()), 1);
        EXPECT_EQ(latticeKeptRecgList, nullptr);
        // Every rectangle was read once: the three boxes and their joins.
        std::set<Box> distinct(lattice::state().calls.begin(), lattice::state().calls.end());
        // A set drops duplicates, so equal sizes mean that no rectangle was read twice.
        EXPECT_EQ(distinct.size(), lattice::state().calls.size());
    }
    EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Recg), before);
    // A filled cache is forgotten when the engine stops.
    RECG box{};
    box.box[2] = box.box[3] = 9;
    ASSERT_EQ(recogBoxWithCache(page.get(), &box, nullptr, nullptr, &latticeKeptRecgList, nullptr),
              1);
    ASSERT_NE(latticeKeptRecgList, nullptr);
    EXPECT_EQ(TerminateRecgLibrary(), 1);
    // The scope's destructor still frees the list through this pointer, so it must not be left
    // pointing at records of the stopped engine.
    EXPECT_EQ(latticeKeptRecgList, nullptr);
}

// The double returns -110 without writing a reading. The status must come through unchanged, and
// the cache must be emptied on this early way out as well.
TEST(LatticePrep, AFailingClassifierStopsTheLineWithItsStatus) {
    lattice::Scope scope;
    auto page = lattice::page(64, 40);
    lattice::ink(page, 4, 4, 23, 33);
    lattice::Line l;
    l.add({4, 4, 23, 33});
    l.words(20, 30);
    lattice::state().status = -110;
    EXPECT_EQ(recogLineByLattice(&l.line, nullptr, page.get()), -110);
    EXPECT_EQ(latticeKeptRecgList, nullptr);
}

}  // namespace
