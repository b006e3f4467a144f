// The Latin candidate rules over a line's result chain, and the lattice best path with its
// Latin cut costs.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "code_vocabulary.h"
#include "engine_state.h"
#include "lattice_double.h"
#include "pool_stats.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#include "segmentation/segmentation_stage.h"
#endif

namespace {

using lattice::Box;

// Builds small synthetic lines of RECG records, runs the Latin rules or the path pricing over them
// and checks the resulting codes, boxes and cost factors. lattice::Line collects the records,
// words() sets the character width and height, and the rule tests then call asResult() before a
// rule walks the chain from its head. The path tests hang alternatives on the added records
// through Dp and price them directly. Line geometry is shared state, so it is set inside a
// lattice::Scope, one case at a time. Rows grow downward and box edges are inclusive.
constexpr float U = LATIN_LINE_UNKNOWN;

// Full-width Shift_JIS codes. The multiplication sign and the letters Ｘ and ｘ have three different
// codes, as do the dash, the period and the middle dot, so a rule changes a reading by writing
// another code into the candidate.
constexpr uint16_t kPeriod = 0x8144, kMiddleDot = 0x8145, kExclaim = 0x8149, kMinus = 0x817C,
                   kTimes = 0x817E, kRightSingle = 0x8166, kRightDouble = 0x8168,
                   kLeftSingle = 0x8165, kLeftDouble = 0x8167, kLeftSquare = 0x816D,
                   kBlank = 0x8140, kAt = 0x8197, kOne = 0x8250;
constexpr uint16_t kCapA = 0x8260, kCapC = 0x8262, kCapX = 0x8277, kSmallA = 0x8281,
                   kSmallB = 0x8282, kSmallC = 0x8283, kSmallI = 0x8289, kSmallL = 0x828C,
                   kSmallM = 0x828D, kSmallN = 0x828E, kSmallX = 0x8298, kCapI = 0x8268;

// The same mark is placed alone and behind a tall Ａ. With a neighbour the position rule turns the
// period into a middle dot; alone it stays a period. The dash rule then reaches the same minus
// from either code, since the box is 21 wide and 4 high.
TEST(LatinRules, ALoneCharacterIsLeftToTheDashRule) {
    struct Case {
        bool alone;
        uint16_t afterPunctuation;
    } cases[] = {{true, kPeriod}, {false, kMiddleDot}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.alone);
        lattice::Scope scope;
        lattice::geometry(2, 20, 10, 20, 40, 50);
        lattice::Line l;
        if (!c.alone) l.add({-40, 10, -21, 40}, {kCapA});
        RECG *r = l.add({0, 28, 20, 31}, {kPeriod});  // wide, small, in the middle: zone 1
        l.words(20, 30);
        l.asResult();
        rulePunctuationByPosition(nullptr, &l.line, l.head(), l.head()->Np);
        ruleCaseByTopLine(nullptr, &l.line, l.head(), l.head()->Np);
        // Checked between the rules, because the dash rule overwrites the code and would hide what
        // the position rule had decided.
        EXPECT_EQ(r->code[0], c.afterPunctuation);
        ruleDashAndStrokeGlyph(nullptr, &l.line, l.head(), l.head()->Np);
        EXPECT_EQ(r->code[0], kMinus);
    }
}

// A round letter has the same shape in both cases, so its top edge decides: the middle of cap line
// and x-height line is (10 + 30) / 2 = 20, and a top at 25 lies below it while 15 lies above. With
// both lines unknown there is no middle and the capital stays. A learned reading is protected up
// to 899; at 900 the position decides again.
TEST(LatinRules, RoundCapitalsTakeTheirCaseFromTheirTop) {
    struct Case {
        float cap, xHeight;
        int32_t top;
        uint16_t learnedMark;
        int16_t dist;
        uint16_t expected;
    } cases[] = {
        {10, 30, 25, 0, 800, kSmallC},  // top below the middle (20): small
        {10, 30, 15, 0, 800, kCapC},    // above it: stays
        {U, U, 25, 0, 800, kCapC},      // both lines unknown
        {10, 30, 25, 1, 899, kCapC},    // a learned reading below 900 is trusted
        {10, 30, 25, 1, 900, kSmallC},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.top + c.dist);
        lattice::Scope scope;
        lattice::geometry(2, 20, c.cap, c.xHeight, 50, 60);
        lattice::Line l;
        l.add({0, 10, 19, 50}, {kCapA});
        RECG *r = l.add({30, c.top, 49, 50}, {kCapC}, {c.dist});
        // The mark protects the reading, not the low distance alone: the first case has the better
        // distance 800 but no mark, and is still changed to ｃ.
        r->recgWordB = c.learnedMark;
        l.words(20, 40);
        l.asResult();
        // The four rules run in sequence over one chain, so the expectation also covers that a
        // later rule does not undo what an earlier one decided.
        for (auto rule : {rulePunctuationByPosition, ruleDashAndStrokeGlyph, ruleCaseByTopLine,
                          ruleCandByCode}) {
            rule(nullptr, &l.line, l.head(), l.head()->Np);
        }
        EXPECT_EQ(r->code[0], c.expected);
    }
}

// The sign stands between ａ and ｂ and shares their bottom row, 50. Its top then picks the case: 25
// is below the middle 20 and gives ｘ, 12 is above it and gives Ｘ.
TEST(LatinRules, TimesBetweenLettersIsAnX) {
    struct Case {
        int32_t top;
        uint16_t expected;
    } cases[] = {{25, kSmallX}, {12, kCapX}};
    for (const Case &c : cases) {
        lattice::Scope scope;
        lattice::geometry(2, 20, 10, 30, 50, 60);  // mid 11, middle of the top lines 20
        lattice::Line l;
        l.add({0, 30, 15, 50}, {kSmallA});
        RECG *x = l.add({18, c.top, 33, 50}, {kTimes});
        l.add({36, 10, 51, 50}, {kSmallB});
        l.words(16, 40);
        l.asResult();
        ruleCandByCode(nullptr, &l.line, l.head(), l.head()->Np);
        EXPECT_EQ(x->code[0], c.expected) << c.top;
    }
}

// A '!' 6 wide and 30 high at rows 10 .. 39, blank over the rows given.
struct Exclamation {
    vqtest::Pict page = lattice::page(64, 48);
    lattice::Line l;
    RECG *r;
    Exclamation(int32_t blankFrom, int32_t blankTo) {
        lattice::ink(page, 30, 10, 35, 39);
        // Eight bytes are the 64 columns of this page at one bit per pixel, so whole rows go
        // blank. A wider page would need a larger count here. The range includes both ends: 32 to
        // 34 clears three rows.
        for (int32_t y = blankFrom; y <= blankTo; ++y) std::memset(page.row(y), 0, 8);
        // The ｌ at 950 is the runner-up that the rule can promote when the gap does not look like
        // that of an exclamation mark.
        r = l.add({30, 10, 35, 39}, {kExclaim, kSmallL}, {900, 950});
        l.words(20, 30);
        l.asResult();
    }
    // The page is passed here, unlike in the other rule tests, because the blank run is found in
    // the ink and not in the box.
    void run() { ruleCandByCode(page.get(), &l.line, l.head(), l.head()->Np); }
};

TEST(LatinRules, AnExclamationMarkByItsBlankRun) {
    {
        lattice::Scope scope;
        // The box covers rows 10 to 39, so its lower third starts at row 30 and the gap at 32 to
        // 34 falls inside it.
        Exclamation e(32, 34);  // a dot's gap in the lower third
        e.run();
        EXPECT_EQ(e.r->code[0], kExclaim);
    }
    {
        // A gap high in the box: its stroke candidate first, then the rules of l, whose dot
        // test makes it an i.
        lattice::Scope scope;
        Exclamation e(15, 17);
        e.run();
        EXPECT_EQ(e.r->code[0], kSmallI);
        // The exclamation mark moves to second place instead of being dropped, so it remains
        // available as a candidate.
        EXPECT_EQ(e.r->code[1], kExclaim);
    }
    {
        // The active set refuses every stroke: it stays '!' and the walk ends.
        lattice::Scope scope;
        // One byte for each possible 16-bit code, 1 meaning allowed. Clearing ｌ, Ｉ and １ leaves
        // the rule no stroke to put in the place of the '!'.
        std::vector<uint8_t> allowed(65536, 1);
        allowed[kSmallL] = allowed[kCapI] = allowed[kOne] = 0;
        const eng::CharKindState saved = eng::charKinds;
        eng::charKinds.active = allowed.data();
        eng::charKinds.activeNumber = 7;
        Exclamation e(15, 17);
        e.run();
        // Put back before the block ends, because active points into the local vector and would
        // dangle in shared state once that is destroyed.
        eng::charKinds = saved;
        EXPECT_EQ(e.r->code[0], kExclaim);
    }
}

// The gap runs from the first quote's right edge 3 to the second's left edge: 8 - 3 = 5 merges, 9
// - 3 = 6 does not. The Ａ behind them takes no part, hence the one extra record in the count.
TEST(LatinRules, TwoSingleQuotesCloseTogetherBecomeADoubleOne) {
    struct Case {
        int32_t secondLeft;
        int records;
    } cases[] = {{8, 1}, {9, 2}};  // 5 and 6 apart, 4 wide
    for (const Case &c : cases) {
        lattice::Scope scope;
        lattice::Line l;
        RECG *first = l.add({0, 0, 3, 9}, {kRightSingle});
        l.add({c.secondLeft, 2, c.secondLeft + 3, 11}, {kRightSingle});
        l.add({40, 0, 49, 30}, {kCapA});
        l.words(10, 30);
        l.asResult();
        ruleMergeMarks(nullptr, &l.line, l.head());
        ASSERT_EQ(countRecg(l.head()), c.records + 1) << c.secondLeft;
        if (c.records == 1) {
            // The merge reuses the first record, so the pointer stays valid, and widens its box to
            // the union of both: top 0 from the first quote, right and bottom edge 11 from the
            // second.
            EXPECT_EQ(first->code[0], kRightDouble);
            EXPECT_EQ((Box{first->box[0], first->box[1], first->box[2], first->box[3]}),
                      (Box{0, 0, c.secondLeft + 3, 11}));
        } else {
            EXPECT_EQ(first->code[0], kRightSingle);
        }
    }
}

// The bound is exclusive: five per cent over the bracket's 1000 is 1050, which keeps the bracket,
// and 1049 is the first distance that lets the stroke win.
TEST(LatinRules, ASquareBracketTakesAStrokeOnlyWithinFivePerCent) {
    struct Case {
        int16_t strokeDist;
        uint16_t expected;
    } cases[] = {{1050, kLeftSquare}, {1049, kSmallL}};
    for (const Case &c : cases) {
        lattice::Scope scope;
        lattice::Line l;
        // A closer Ｉ further down does not count: the first stroke candidate decides.
        RECG *r = l.add({0, 0, 5, 29}, {kLeftSquare, kSmallL, kCapI}, {1000, c.strokeDist, 1000});
        l.words(20, 30);
        l.asResult();
        ruleDashAndStrokeGlyph(nullptr, &l.line, l.head(), l.head()->Np);
        EXPECT_EQ(r->code[0], c.expected) << c.strokeDist;
    }
}

// A run's centre is the mean of its first and last index, rounded down: zeros at 1 to 3 give 2,
// zeros at 5 and 6 give 5. Runs touching either end of the array count too.
TEST(LatinRules, ZeroRunCentres) {
    struct Case {
        std::vector<int32_t> values;
        std::vector<int32_t> centres;
    } cases[] = {
        {{1, 0, 0, 0, 1, 0, 0}, {2, 5}},
        {{0, 1, 1}, {0}},
        {{1, 1}, {}},
        {{}, {}},
    };
    for (const Case &c : cases) {
        // One element more than the input, so that the output has storage even for the empty row,
        // whose own data pointer may be null.
        std::vector<int32_t> out(c.values.size() + 1);
        // Starts at -1 to show that the count is written even when there is no run. Left at -1, it
        // would make the resize below ask for an impossible size.
        int32_t count = -1;
        findZeroRunCentres(c.values.data(), static_cast<int32_t>(c.values.size()), out.data(),
                           &count);
        out.resize(static_cast<size_t>(count));
        EXPECT_EQ(out, c.centres);
    }
}

// ---- Best path and Latin cut costs ----

// An alternative (PASS -2) over first .. last, read as code at dist.
RECG *addAlternative(RECG *first, RECG *last, uint16_t code, int16_t dist) {
    RECG *alt = allocRecg();
    // Clearing the whole record makes its Dp null, which ends the chain of alternatives, and
    // leaves the unused candidates at zero.
    std::memset(alt, 0, sizeof *alt);
    alt->box[0] = first->box[0];
    alt->box[1] = std::min(first->box[1], last->box[1]);
    alt->box[2] = last->box[2];
    alt->box[3] = std::max(first->box[3], last->box[3]);
    alt->code[0] = code;
    alt->dist[0] = dist;
    alt->candCount = 1;
    alt->PASS = SEG_PASS_ALTERNATIVE;
    // Points past the covered records, so a path that takes the alternative skips them. Whatever
    // follows last must therefore be linked before this call; otherwise Np would lead to the wrong
    // place.
    alt->Np = last->Np;
    // Appending at the tail keeps alternatives already hanging on first, in the order they were
    // added.
    RECG **tail = &first->Dp;
    while (*tail != nullptr) tail = &(*tail)->Dp;
    *tail = alt;
    return alt;
}

// The first two cases differ in the pass alone and must choose the same path. The join wins at 700
// against two letters at 800. At 900 it loses although 900 is less than their sum of 1600, so the
// join is priced with a markup over the plain letters.
TEST(LatticePath, RunsOfCutPiecesArePricedLikeUndecidedBoxes) {
    struct Case {
        int16_t pass;
        int16_t altDist;
        std::vector<uint16_t> result;
    } cases[] = {
        {SEG_PASS_UNDECIDED, 700, {kCapA, kSmallM, kCapA}},
        {SEG_PASS_LATTICE_PIECE, 700, {kCapA, kSmallM, kCapA}},
        {SEG_PASS_LATTICE_PIECE, 900, {kCapA, kSmallA, kSmallA, kCapA}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pass * 10000 + c.altDist);
        lattice::Scope scope;
        latinLineGeometry.smallGap = 10;
        lattice::Line l;
        l.add({-30, 0, -11, 29}, {kCapA}, {500}, SEG_PASS_ISOLATED);
        RECG *a = l.add({0, 0, 9, 29}, {kSmallA}, {800}, c.pass);
        RECG *b = l.add({14, 0, 23, 29}, {kSmallA}, {800}, c.pass);
        l.add({40, 0, 59, 29}, {kCapA}, {500}, SEG_PASS_ISOLATED);
        addAlternative(a, b, kSmallM, c.altDist);
        l.words(20, 30);
        RECG *result = nullptr;
        ASSERT_EQ(buildBestPathChainEng(nullptr, &l.line, l.head(), &result), 1);
        // The path comes back as a separate chain of copies under its own head, and the line takes
        // it as its result.
        l.line.Rrp = result;
        std::vector<uint16_t> codes;
        for (const RECG *r = result->Np; r != result; r = r->Np) {
            codes.push_back(r->code[0]);
            EXPECT_EQ(r->Dp, nullptr);
        }
        EXPECT_EQ(codes, c.result);
        // Four codes mean that the pieces were kept. The second record is then the first ａ, and
        // its copy must still carry the pass of the original.
        if (c.result.size() == 4) {
            EXPECT_EQ(result->Np->Np->PASS, c.pass);
        }
    }
}

// Costs add up along a path: the two '@' come to 4800 + 4800 = 9600, the join to 6840. It wins in
// spite of its distance of 1900, which would not happen if poor alternatives were dropped before
// pricing.
TEST(LatticePath, APoorAlternativeOverReliableBoxesIsStillPriced) {
    lattice::Scope scope;
    latinLineGeometry.smallGap = 10;
    auto page = lattice::page(32, 16);
    lattice::ink(page, 0, 0, 4, 9);  // each box half blank columns
    lattice::ink(page, 10, 0, 14, 9);
    lattice::Line l;
    RECG *a = l.add({0, 0, 9, 9}, {kAt}, {800});
    RECG *b = l.add({10, 0, 19, 9}, {kAt}, {800});
    addAlternative(a, b, kSmallM, 1900);
    l.words(10, 10);
    // Each '@' costs 800 x (1 + 10 x 5 / 10); the join 1900 x 1.2 x 1.5 x 2.
    EXPECT_FLOAT_EQ(cutCostFactorEng(page.get(), &l.line, a, a), 6.0f);
    RECG *result = nullptr;
    ASSERT_EQ(buildBestPathChainEng(page.get(), &l.line, l.head(), &result), 1);
    l.line.Rrp = result;
    ASSERT_EQ(countRecg(result), 1);
    EXPECT_EQ(result->Np->code[0], kSmallM);
}

// The bound is inclusive: at 1500 the cost becomes 400 x 1500 = 600000, which any ordinary reading
// undercuts, while at 1501 the factor is back to 1.
TEST(LatticePath, ABlankReadAt1500CostsFourHundredTimes) {
    lattice::Scope scope;
    lattice::Line l;
    RECG *r = l.add({0, 0, 9, 29}, {kBlank}, {1500});
    l.words(20, 30);
    EXPECT_FLOAT_EQ(cutCostFactorEng(nullptr, &l.line, r, r), 400.0f);
    CutPathNode nodes[3] = {};
    nodes[0].box = r;
    // The first box has no predecessor to add a cost from, so its node holds just factor times
    // distance.
    ASSERT_EQ(relaxCutNodeEng(nullptr, &l.line, r, l.head(), nodes, 0), 1);
    EXPECT_FLOAT_EQ(nodes[0].cost, 400.0f * 1500.0f);
    r->dist[0] = 1501;
    EXPECT_FLOAT_EQ(cutCostFactorEng(nullptr, &l.line, r, r), 1.0f);
}

// The join must be strictly narrower than the character width: 10 is below 11 and costs half, but
// against a width of 10 it pays the full price.
TEST(LatticePath, TwoOpeningQuotesJoinAtHalfCostWhenNarrow) {
    struct Case {
        int32_t charW;
        float factor;
    } cases[] = {{11, 0.5f}, {10, 1.0f}};  // the join is 10 wide
    for (const Case &c : cases) {
        lattice::Scope scope;
        lattice::Line l;
        RECG *a = l.add({0, 0, 3, 9}, {kLeftSingle}, {900});
        RECG *b = l.add({6, 0, 9, 9}, {kLeftSingle}, {900});
        RECG *q = addAlternative(a, b, kLeftDouble, 900);
        l.words(static_cast<int16_t>(c.charW), 30);
        // An alternative is priced together with the box it hangs on; a plain box is passed as
        // both arguments.
        EXPECT_FLOAT_EQ(cutCostFactorEng(nullptr, &l.line, q, a), c.factor) << c.charW;
    }
}

// The nearer top line decides. A top at 12 is 2 from the cap line and 18 from the x-height line;
// at 28 it is the other way round, and the factor becomes 1.2 x 1.1 = 1.32.
TEST(LatticePath, AStrokeNearTheXHeightLineCostsMore) {
    struct Case {
        float cap, xHeight;
        int32_t top;
        float factor;
    } cases[] = {
        {10, 30, 12, 1.0f},         // near the cap line
        {10, 30, 28, 1.2f * 1.1f},  // below the middle: the stroke's 1.2, then 10 % more
        {U, U, 28, 1.2f},           // both unknown: top against 2147483647 - top
    };
    for (const Case &c : cases) {
        lattice::Scope scope;
        lattice::geometry(2, 20, c.cap, c.xHeight, 50, 60);
        lattice::Line l;
        RECG *r = l.add({0, c.top, 5, 50}, {kOne}, {800});
        l.words(20, 40);
        EXPECT_FLOAT_EQ(cutCostFactorEng(nullptr, &l.line, r, r), c.factor) << c.top;
    }
}

// Two blank columns over a width of 10 add 0.2 to the factor. Blank columns weigh ten times as
// much in the '@' boxes above, where five of them add 5.
TEST(LatticePath, BlankColumnsRaiseAJoinsFactor) {
    lattice::Scope scope;
    latinLineGeometry.smallGap = 10;
    auto page = lattice::page(16, 16);
    lattice::ink(page, 0, 0, 3, 9);
    lattice::ink(page, 6, 0, 9, 9);  // columns 4 and 5 blank
    lattice::Line l;
    RECG *a = l.add({0, 0, 3, 9}, {kSmallN}, {900});
    RECG *b = l.add({6, 0, 9, 9}, {kSmallN}, {900});
    RECG *q = addAlternative(a, b, kSmallN, 900);
    l.words(10, 10);
    EXPECT_FLOAT_EQ(cutCostFactorEng(page.get(), &l.line, q, a), 1.2f);
}

#ifdef VQ_FAULT_INJECTION
// Two letters need three records, the head and two copies. With two free and no memory for more,
// the second copy fails halfway through the read-out.
TEST(LatticePath, ARefusedCopyInTheReadOutLeavesNoChain) {
    lattice::Scope scope;
    lattice::Line l;
    l.add({0, 0, 9, 29}, {kSmallA}, {800});
    l.add({14, 0, 23, 29}, {kSmallA}, {800});
    l.words(20, 30);
    // Take the pool's free records down to two: the result head and one copy.
    std::vector<RECG *> held;
    while (enginetest::freeNodes(eng::EnginePool::Recg) > 2) held.push_back(allocRecg());
    const int before = enginetest::freeNodes(eng::EnginePool::Recg);
    vktalloc9FailAfter(1);  // the node array, then nothing
    RECG *result = nullptr;
    const int status = buildBestPathChainEng(nullptr, &l.line, l.head(), &result);
    // The refusal is lifted before the checks, so that it cannot affect them or later tests.
    vktalloc9FailAfter(-1);
    EXPECT_EQ(status, -110);
    EXPECT_EQ(result, nullptr);
    // An unchanged count shows that the head and the first copy went back to the pool when the
    // second copy failed.
    EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Recg), before);
    for (RECG *r : held) freeRecg(r);
}
#endif

}  // namespace
