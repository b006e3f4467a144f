// Re-cutting digits and hyphens: the one-record and two-record rules, the width-driven cuts and
// the run over a number, on small inked pages with scripted readings; post-correction's
// services are the double of correction_double.cpp.
#include <gtest/gtest.h>

#include "engine_state.h"
#include "enomen_kinds.h"
#include "fault_runs.h"
#include "linecut_double.h"
#include "segmentation/segmentation_stage.h"

namespace {

using linecut::addRead;
using linecut::Box;
using linecut::boxes;
using linecut::codes;
using linecut::kBar;
using linecut::kOne;
using linecut::state;

// Full-width Shift_JIS codes: the minus and the period first, then the digits 2, 3 and 5. The
// digit codes run in order, so 0x8251 + 1 is the 3.
constexpr uint16_t kMinus = 0x817C, kDot = 0x8144, kTwo = 0x8251, kThree = 0x8252, kFive = 0x8254;

// One record as already read: codes and dists run in parallel, the best candidate first, so
// dists[i] belongs to codes[i].
struct Record {
    Box box;
    std::vector<uint16_t> codes;
    std::vector<int16_t> dists;
};

// A list of records on a page with the ink rectangles; the readings of pieces by box.
struct Number {
    // Declared first and so destroyed last: the destructor body frees the list while the scope and
    // the page still stand.
    linecut::Scope scope;
    linecut::InkPage page{160, 32};
    RECG *list = nullptr;
    Number(std::initializer_list<Box> ink, std::initializer_list<Record> records) {
        for (const Box &b : ink) page.fill(b);
        for (const Record &r : records) addRead(&list, r.box, {r.codes, r.dists});
        // One kanji at distance 1500: a piece whose box a test did not script reads as neither
        // digit nor dash.
        state().fallback = {{0x889F}, {1500}};
    }
    ~Number() { freeRecgList(&list); }
    // The key is the exact box, so a piece must come out trimmed to its ink to the pixel to get
    // its scripted reading. A second call for the same box replaces the first.
    void reads(Box box, std::vector<uint16_t> c, std::vector<int16_t> d) {
        state().readings[box] = {std::move(c), std::move(d)};
    }
    RECG *first() const { return list->Np; }
    // Collects outCode, the code a rule has settled on, and not the candidates in code[]. A record
    // that no rule has decided shows up as 0, which is how the tests below tell an untouched
    // record.
    std::vector<uint16_t> repl() const {
        std::vector<uint16_t> out;
        for (const RECG *r = list->Np; r != list; r = r->Np) out.push_back(r->outCode);
        return out;
    }
};

// The box 0 to 33 holds three inked pieces with empty columns at 10 to 12 and 21 to 23, so the cut
// yields 0-9, 13-20 and 24-33.
TEST(DashRecut, DigitMinusDigitFromOneBox) {
    Number n({{0, 0, 9, 19}, {13, 9, 20, 11}, {24, 0, 33, 19}},
             {{{0, 0, 33, 19}, {0x878A}, {1600}}});
    n.reads({0, 0, 9, 19}, {kOne}, {700});
    n.reads({13, 9, 20, 11}, {kBar, kMinus}, {900, 950});
    n.reads({24, 0, 33, 19}, {kTwo}, {700});
    RECG *r = n.first();
    ASSERT_EQ(trySplitDashFromRecg(&r, &n.page.pict), 1);
    EXPECT_EQ(r, n.first());
    EXPECT_EQ(n.repl(), (std::vector<uint16_t>{kOne, kMinus, kTwo}));
    // The minus is only the second candidate of the middle piece, so its own distance 950 becomes
    // the score and not the 900 of the bar ahead of it.
    EXPECT_EQ(n.first()->Np->score, 950);
    EXPECT_EQ(linecut::passes(n.list), (std::vector<int>{10, 10, 10}));
    for (const RECG *p = n.list->Np; p != n.list; p = p->Np) EXPECT_EQ(kindByte(p), '7');
}

TEST(DashRecut, HalvesOfADigitTouchingAHyphen) {
    struct Case {
        const char *what;
        std::vector<uint16_t> left, right;
        int16_t leftDist;
        int result;
        std::vector<uint16_t> repl;
    };
    // A result of 1 does not mean a cut: with the left half at 1800 the call returns 1 and the
    // single record stays, its outCode still 0. Only the number of records tells the cases apart.
    const Case cases[] = {
        {"a minus among the right half's candidates",
         {kThree},
         {kBar, kMinus},
         700,
         1,
         {kThree, kMinus}},
        {"a right half read as a period only", {kThree}, {kDot}, 700, 0, {0}},
        {"a half at 1800", {kThree}, {kBar, kMinus}, 1800, 1, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The box is 40 wide, so the halves are 0-19 and 20-39. The right one is trimmed to the
        // stroke in rows 9 to 11, which is the box scripted below.
        Number n({{0, 0, 19, 19}, {20, 9, 39, 11}}, {{{0, 0, 39, 19}, {0x8187}, {1600}}});
        n.reads({0, 0, 19, 19}, c.left, {c.leftDist});
        n.reads({20, 9, 39, 11}, c.right, {800, 850});
        RECG *r = n.first();
        EXPECT_EQ(trySplitRecgHalvesForDash(&r, &n.page.pict), c.result);
        EXPECT_EQ(n.repl(), c.repl);
        if (c.repl.size() == 2) {
            EXPECT_EQ(n.first()->Np->score, 850);
        }
    }
}

// Both records keep their boxes and only their readings change. The first offers kBar alone, yet
// becomes a minus because a digit follows it; the second, first read as a full-width E at 1300, is
// read again as 5 at 700.
TEST(DashRecut, MinusThenDigitFromTwoRecords) {
    Number n({{0, 9, 8, 11}, {12, 0, 29, 19}},
             {{{0, 9, 8, 11}, {kBar}, {900}}, {{12, 0, 29, 19}, {0x8264}, {1300}}});
    n.reads({0, 9, 8, 11}, {kBar}, {900});
    n.reads({12, 0, 29, 19}, {kFive}, {700});
    RECG *r = n.first();
    ASSERT_EQ(tryMergeRecgPairForDash(&r, &n.page.pict), 1);
    EXPECT_EQ(codes(n.list), (std::vector<uint16_t>{kMinus, kFive}));
    EXPECT_EQ(n.repl(), (std::vector<uint16_t>{kMinus, kFive}));
    EXPECT_EQ(boxes(n.list), (std::vector<Box>{{0, 9, 8, 11}, {12, 0, 29, 19}}));
}

// A run 3., 2, - whose first box, read badly, holds a 3 and a wide period.
struct DigitRun : Number {
    // The flag changes only the last record, from a minus to kBar. The first record and its two
    // scripted pieces are the same in both forms, so a different outcome comes from the minus
    // elsewhere in the run.
    DigitRun(bool withMinus)
        : Number({{0, 0, 19, 19}, {21, 9, 39, 11}, {50, 0, 69, 19}, {80, 9, 99, 11}},
                 {{{0, 0, 39, 19}, {kThree}, {1600}},
                  {{50, 0, 69, 19}, {kTwo}, {500}},
                  {{80, 9, 99, 11}, {withMinus ? kMinus : kBar}, {500}}}) {
        reads({0, 0, 19, 19}, {kThree}, {700});
        reads({21, 9, 39, 11}, {kDot}, {800});
    }
};

TEST(DashRecut, RunsOfDigitsAndDashes) {
    struct Case {
        const char *what;
        bool withMinus;
        int32_t skip;
        int cuts;
    };
    // Bit 0x01 of the skip flags turns this cut off, while 0x100 leaves it on.
    const Case cases[] = {
        {"a wide period after a digit", true, 0, 1},
        {"skip flag 0x100", true, 0x100, 1},
        {"skip flag 0x01", true, 0x01, 0},
        {"no minus in the run", false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DigitRun n(c.withMinus);
        EXPECT_EQ(fixDigitRunDashes(n.list, n.first(), &n.page.pict, 10, c.skip), c.cuts);
        EXPECT_EQ(boxes(n.list).size(), c.cuts == 1 ? 4U : 3U);
        if (c.cuts == 1) {
            // The piece 21-39 was read as a period but comes out as a minus. The two records
            // behind it were not cut and keep outCode 0.
            EXPECT_EQ(n.repl(), (std::vector<uint16_t>{kThree, kMinus, 0, 0}));
        } else {
            // The refusal comes before any recognition: not one piece was sent to be read.
            EXPECT_EQ(state().recognised.size(), 0U);
        }
    }
}

#ifdef VQ_FAULT_INJECTION
// Every allocation refused in turn: -111, the list as it was, the pool back where it was.
TEST(DashRecut, RefusedRecordsLeaveTheListAsItWas) {
    // Rule 0 cuts the box into digit, minus and digit; rule 1 cuts a digit 11 wide off the front
    // and reads the rest as one piece. Both need new records, so both can run out of them.
    for (int rule = 0; rule < 2; ++rule) {
        SCOPED_TRACE(rule);
        Number n({{0, 0, 9, 19}, {13, 9, 20, 11}, {24, 0, 33, 19}},
                 {{{0, 0, 33, 19}, {0x878A}, {1600}}});
        n.reads({0, 0, 9, 19}, {kOne}, {700});
        n.reads({13, 9, 20, 11}, {kMinus}, {900});
        n.reads({24, 0, 33, 19}, {kTwo}, {700});
        n.reads({13, 0, 33, 19}, {kMinus}, {900});  // the rest after a digit 11 wide
        const int free = enginetest::freeNodes(eng::EnginePool::Recg);
        // The pointer is taken afresh from the list on each run, since a rule may move it. Running
        // again is possible only because a refused run leaves the one record in place.
        auto run = [&] {
            RECG *r = n.first();
            return static_cast<int16_t>(rule == 0 ? trySplitDashFromRecg(&r, &n.page.pict)
                                                  : splitDigitThenDash(&r, &n.page.pict, 11));
        };
        vqtest::runUntilNoRefusal(50, 1, run, [&](int16_t status, long at) {
            EXPECT_EQ(status, -111) << at;
            EXPECT_EQ(boxes(n.list), (std::vector<Box>{{0, 0, 33, 19}})) << at;
            // An equal count shows that records taken before the refused one were given back.
            EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Recg), free) << at;
        });
    }
}
#endif

}  // namespace
