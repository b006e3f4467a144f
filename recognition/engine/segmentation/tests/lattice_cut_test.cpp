// The cut lattice of wide Latin boxes and the merge alternatives with Latin widths.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "engine_state.h"
#include "lattice_double.h"
#include "segmentation/segmentation_stage.h"

namespace {

using lattice::Box;

// Two letters joined by a one-pixel bridge on the bottom row: a tall one in columns 2 .. 27
// and a short one (rows 16 .. 39) in columns 32 .. 57, in one box 0 .. 59 x 0 .. 39.
struct JoinedPair {
    vqtest::Pict page = lattice::page(64, 40);
    lattice::Line l;
    RECG *box;
    // The default of 1500 is a poor reading, which makes the box a candidate for cutting; a test
    // can pass a reliable distance instead.
    explicit JoinedPair(int16_t dist = 1500) {
        lattice::ink(page, 2, 0, 27, 39);
        lattice::ink(page, 28, 39, 31, 39);
        lattice::ink(page, 32, 16, 57, 39);
        box = l.add({0, 0, 59, 39}, {0x828D}, {dist});
        l.words(30, 40);
        // The widths go into the shared geometry, so a JoinedPair is constructed inside a
        // lattice::Scope. At 60 columns the box is twice the wide width of 30.
        LatinLineGeometry &g = latinLineGeometry;
        g.lowercaseWidth = 20;
        g.wideWidth = 30;
    }
    // Returns 1 for success, whether or not the box was cut; the number of records tells the two
    // apart.
    int cut() { return cutWideBoxesByLattice(&l.line, page.get()); }
};

// The box edges 0 and 59 are part of the list, so at least three entries mean at least one real
// cut. The bridge covers columns 28 to 31, and inner cuts may lie up to two columns outside it,
// from 26 to 33.
TEST(LatticeCut, CandidateCutsLieInTheValleyBetweenLetters) {
    lattice::Scope scope;
    JoinedPair p;
    int32_t *cuts = nullptr;
    int32_t count = 0;
    ASSERT_EQ(findCutCandidatesInRectEng(&cuts, &count, p.page.get(), p.box->box, 0), 1);
    ASSERT_GE(count, 3);
    EXPECT_EQ(cuts[0], 0);
    EXPECT_EQ(cuts[count - 1], 59);
    for (int32_t i = 1; i < count - 1; ++i) {
        EXPECT_GE(cuts[i], 26);
        EXPECT_LE(cuts[i], 33);
    }
    // The cut array is allocated by the callee and belongs to the caller.
    FREE(cuts, 0);
    // A solid block has no valley.
    auto solid = lattice::page(32, 32);
    lattice::ink(solid, 0, 0, 31, 31);
    const int32_t rect[4] = {0, 0, 31, 31};
    // Without a valley not even the box edges are listed: the call succeeds with a count of 0 and
    // a null pointer, so there is nothing to free.
    ASSERT_EQ(findCutCandidatesInRectEng(&cuts, &count, solid.get(), rect, 0), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(cuts, nullptr);
}

// Column 1 has ink in rows 0 to 1 and 4 to 6, which makes 5 pixels in 2 runs. Both arrays start at
// zero and hold one entry for each column of the rectangle.
TEST(LatticeCut, ColumnInkAndRuns) {
    auto page = lattice::page(16, 8);
    lattice::ink(page, 1, 0, 1, 1);
    lattice::ink(page, 1, 4, 1, 6);
    const int32_t rect[4] = {0, 0, 3, 7};
    int32_t ink[4] = {}, runs[4] = {};
    ASSERT_EQ(addColumnInkAndRuns(ink, runs, page.get(), rect), 1);
    EXPECT_EQ(ink[1], 5);
    EXPECT_EQ(runs[1], 2);
    EXPECT_EQ(ink[0] + ink[2] + runs[0] + runs[2], 0);
}

// The right piece starts at row 16, below the first quarter of the 40 rows, which ends at about
// row 10. That suits ａ but not the ascender of ｋ, so a good distance of 500 does not save the cut.
// In the last case the pieces' 1600 is worse than the box's own 1500.
TEST(LatticeCut, PiecesAreKeptByTheirShapeAgainstTheQuarterRows) {
    struct Case {
        uint16_t pieceCode;  // what every piece reads
        int16_t pieceDist;
        size_t records;
    } cases[] = {
        {0x8281, 500, 2},   // ａ: both pieces kept, the box is cut
        {0x828B, 500, 1},   // ｋ: the short right piece would be a tall letter below the quarter
        {0x8281, 1600, 1},  // every piece reads worse than the box: it stays whole
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pieceCode);
        lattice::Scope scope;
        JoinedPair p;
        // One reading serves all pieces whatever their rectangle, so the outcome depends on shape
        // and distance and not on where the cut falls.
        lattice::state().fallback = {{c.pieceCode}, {c.pieceDist}};
        ASSERT_EQ(p.cut(), 1);
        ASSERT_EQ(static_cast<size_t>(countRecg(p.l.head())), c.records);
        if (c.records == 2) {
            EXPECT_EQ(p.l.passes(), (std::vector<int>{SEG_PASS_LATTICE_PIECE,
                                                      SEG_PASS_LATTICE_PIECE}));
            const RECG *first = p.l.head()->Np;
            EXPECT_EQ(first->box[0], 0);
            EXPECT_EQ(first->Np->box[2], 59);
            EXPECT_EQ(first->Np->box[1], 16);  // shrunk to its ink
        } else {
            EXPECT_EQ(p.l.head()->Np->box[2], 59);
            EXPECT_EQ(p.l.head()->Np->code[0], 0x828D);
        }
    }
}

// Both conditions for leaving the box alone are set up: a distance below 950 and a square shape.
// The empty call list shows that it was skipped before any piece was classified, not rejected
// after a comparison.
TEST(LatticeCut, ANarrowReliableBoxIsNotCut) {
    lattice::Scope scope;
    JoinedPair p(900);  // below the reliable distance 950
    p.box->box[2] = 39;  // 40 wide, 40 high: aspect 1
    ASSERT_EQ(p.cut(), 1);
    EXPECT_EQ(countRecg(p.l.head()), 1);
    EXPECT_TRUE(lattice::state().calls.empty());
}

// At step 0, 800 is stored first, 600 pushes it into second place, 700 then replaces it there, and
// 900 beats neither and is refused with 0.
TEST(LatticeCut, TheTableKeepsTwoReadingsAStepAndGrows) {
    CutCandTable t{};
    ASSERT_EQ(allocCutWorkRecgs(&t), 1);
    EXPECT_EQ(t.capacity, 10);
    auto reading = [](int16_t dist, int32_t right) {
        RECG r{};
        r.code[0] = 0x8281;
        r.dist[0] = dist;
        r.box[2] = right;
        return r;
    };
    RECG a = reading(800, 1), b = reading(600, 2), c = reading(700, 3), d = reading(900, 4);
    EXPECT_EQ(storeBetterCutCand(&a, &t), 1);
    EXPECT_EQ(storeBetterCutCand(&b, &t), 1);
    EXPECT_EQ(storeBetterCutCand(&c, &t), 1);
    EXPECT_EQ(storeBetterCutCand(&d, &t), 0);
    EXPECT_EQ(t.best[0].dist[0], 600);
    EXPECT_EQ(t.second[0].dist[0], 700);
    for (int16_t step = 1; step < 12; ++step) {
        // The store writes at index step, so the table has to grow before step reaches the
        // capacity. This happens once, at step 10, and takes it from 10 to 20.
        if (step >= t.capacity) {
            ASSERT_EQ(growCutCandTable(&t), 1);
        }
        t.step = step;
        RECG r = reading(static_cast<int16_t>(100 + step), step);
        ASSERT_EQ(storeBetterCutCand(&r, &t), 1);
    }
    EXPECT_EQ(t.capacity, 20);
    EXPECT_EQ(t.best[0].dist[0], 600);
    EXPECT_EQ(t.best[11].dist[0], 111);
    // An unfilled slot holds the largest 16-bit distance, so that any real reading counts as
    // better. Slots added by growing are prepared the same way.
    EXPECT_EQ(t.second[11].dist[0], 0x7FFF);
    // Clearing resets the contents and the step but keeps the memory; freeing then releases it and
    // nulls the pointers.
    clearCutWorkRecgs(&t);
    EXPECT_EQ(t.best[0].code[0], 0);
    EXPECT_EQ(t.step, 0);
    freeCutCandTable(&t);
    EXPECT_EQ(t.best, nullptr);
}

// The boxes of a record's alternatives as {left, right}.
std::vector<std::pair<int, int>> chainOf(const RECG *r) {
    std::vector<std::pair<int, int>> out;
    for (const RECG *a = r->Dp; a != nullptr; a = a->Dp) out.emplace_back(a->box[0], a->box[2]);
    return out;
}

// The joined width is the same in both cases, so the gap decides: 10 columns exceed a small gap of
// 5 and block the join, but lie within 20 and allow it in spite of the width.
TEST(LatticeMerge, PiecesFarApartAndWideGetNoAlternativeInMode150) {
    struct Case {
        int32_t smallGap;
        bool joined;
    } cases[] = {{5, false}, {20, true}};  // gap 10; together 100 wide, above 3 W = 90
    for (const Case &c : cases) {
        SCOPED_TRACE(c.smallGap);
        lattice::Scope scope;
        latinLineGeometry.smallGap = c.smallGap;
        lattice::Line l;
        RECG *a = l.add({0, 0, 39, 39}, {0x8281}, {800}, SEG_PASS_LATTICE_PIECE);
        l.add({50, 0, 99, 39}, {0x8281}, {800}, SEG_PASS_LATTICE_PIECE);
        l.words(30, 40);
        ASSERT_EQ(buildMergeAlternativesEng(&l.line, nullptr, SEG_PASS_LATTICE_PIECE), 1);
        EXPECT_EQ(chainOf(a), c.joined ? (std::vector<std::pair<int, int>>{{0, 99}})
                                       : (std::vector<std::pair<int, int>>{}));
        // The pieces keep their own pass with or without an alternative.
        EXPECT_EQ(l.passes(), (std::vector<int>{150, 150}));
    }
}

// The first three boxes form a run that ends at the isolated one. The first gets the joins of two
// and of three boxes, shorter first, and the second gets one join with the third. A poor reading
// of 1800 does not remove the join of three.
TEST(LatticeMerge, UndecidedRunsGetTheirJoinsClassified) {
    lattice::Scope scope;
    latinLineGeometry.smallGap = 4;
    lattice::Line l;
    RECG *a = l.add({0, 0, 9, 29}, {0x8281}, {1200});
    RECG *b = l.add({12, 0, 21, 29}, {0x8281}, {1200});
    l.add({24, 0, 33, 29}, {0x8281}, {1200});
    l.add({40, 0, 49, 29}, {0x8281}, {500}, SEG_PASS_ISOLATED);
    RECG *lone = l.add({60, 0, 69, 29}, {0x8281}, {1200});
    l.words(20, 30);
    // Readings are keyed by the exact joined rectangle, the union of the member boxes, and have to
    // be in place before the builder asks for them.
    lattice::state().readings[{0, 0, 21, 29}] = {{0x828D}, {600}};
    lattice::state().readings[{0, 0, 33, 29}] = {{0x828D}, {1800}};
    ASSERT_EQ(buildMergeAlternativesEng(&l.line, nullptr, SEG_PASS_UNDECIDED), 1);
    EXPECT_EQ(chainOf(a), (std::vector<std::pair<int, int>>{{0, 21}, {0, 33}}));
    EXPECT_EQ(chainOf(b), (std::vector<std::pair<int, int>>{{12, 33}}));
    EXPECT_EQ(a->Dp->code[0], 0x828D);
    EXPECT_EQ(a->Dp->PASS, SEG_PASS_ALTERNATIVE);
    EXPECT_EQ(a->Dp->Np, l.head()->Np->Np->Np);  // the record after the join
    // With the isolated box before it and nothing after it, this one has no partner to join; it
    // gets a pass of its own instead of staying undecided.
    EXPECT_EQ(lone->PASS, SEG_PASS_LONE);
}

}  // namespace
