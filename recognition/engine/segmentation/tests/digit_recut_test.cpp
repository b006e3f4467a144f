// Re-cutting boxes of touching digits: the candidate fixes, the three- and four-way cuts at
// ink gaps, the halves, and the line passes, on small inked pages with scripted readings.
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
using linecut::kKanji;
using linecut::kOne;
using linecut::makeLine;
using linecut::state;

constexpr uint16_t kCapI = 0x8268, kZero = 0x824F, kCapO = 0x826E, kMark = 0x878A;

std::vector<uint16_t> candsOf(const RECG *r) {
    return std::vector<uint16_t>(r->code, r->code + std::max<int>(r->candCount, 0));
}

TEST(DigitCands, PreferAndDropByAspect) {
    enginetest::PoolScope pools;
    RECG r{};
    r.box[2] = 9;
    r.box[3] = 19;
    r.code[0] = kCapI;
    r.code[1] = kOne;
    r.candCount = 2;
    EXPECT_EQ(isDigitLikeRecg(&r), 1);
    EXPECT_EQ(preferDigitCand(&r), 1);
    EXPECT_EQ(candsOf(&r), (std::vector<uint16_t>{kOne, kCapI}));

    RECG plain{};
    plain.code[0] = kKanji;
    plain.code[1] = kCapO;
    plain.candCount = 2;
    EXPECT_EQ(isDigitLikeRecg(&plain), 0);
    EXPECT_EQ(preferDigitCand(&plain), 0);
    EXPECT_EQ(candsOf(&plain), (std::vector<uint16_t>{kKanji, kCapO}));

    // Three times as wide as tall: '1' and 'I' go, the bar shapes stay; flags stay in place.
    struct Case {
        Box box;
        std::vector<uint16_t> in, out;
    };
    const Case cases[] = {
        {{0, 0, 29, 9}, {kOne, kCapI}, {}},
        {{0, 0, 29, 9}, {0x88EA, 0x815B}, {0x88EA, 0x815B}},
        {{0, 0, 29, 9}, {kOne, 0x8257, kCapI}, {0x8257}},
        {{0, 0, 3, 9}, {0x815B, kOne}, {kOne}},
    };
    for (const Case &c : cases) {
        RECG w{};
        std::copy(c.box.begin(), c.box.end(), w.box);
        for (size_t i = 0; i < c.in.size(); ++i) {
            w.code[i] = c.in[i];
            w.candFlag[i] = static_cast<uint8_t>(i + 1);
        }
        w.candCount = static_cast<int16_t>(c.in.size());
        dropCandsByAspect(&w);
        EXPECT_EQ(candsOf(&w), c.out);
        for (size_t i = 0; i < c.in.size(); ++i) EXPECT_EQ(w.candFlag[i], i + 1);
    }
}

// A line of one record over box, read as given, on a page with the ink rectangles.
struct OneBox {
    linecut::Scope scope;
    linecut::InkPage page{64, 32};
    LINE_FLD *lines = nullptr;
    LINE_FLD *line = nullptr;
    OneBox(Box box, uint16_t code, int16_t dist, std::initializer_list<Box> ink) {
        for (const Box &b : ink) page.fill(b);
        RECG *list = nullptr;
        addRead(&list, box, {{code}, {dist}});
        line = makeLine(&lines, list, {20, 20, 1, 2, 22, 1100});
    }
    ~OneBox() { freeLineFldList(&lines); }
    RECG *first() const { return line->Rp->Np; }
};

TEST(DigitRecut, HalvesOfAnInfinitySign) {
    struct Case {
        uint16_t right;
        std::vector<uint16_t> expected;
    };
    for (const Case &c : {Case{kZero, {kZero, kZero}}, Case{kCapO, {0x8187}}}) {
        OneBox t({0, 0, 39, 19}, 0x8187, 900, {{0, 0, 39, 19}});
        state().readings[{0, 0, 19, 19}] = {{kZero}, {600}};
        state().readings[{20, 0, 39, 19}] = {{c.right}, {600}};
        EXPECT_EQ(resplitWideSymbolsInHalves(t.line, &t.page.pict), 1);
        EXPECT_EQ(codes(t.line->Rp), c.expected);
        if (c.expected.size() == 2) {
            for (const RECG *r = t.line->Rp->Np; r != t.line->Rp; r = r->Np) {
                EXPECT_EQ(r->PASS, 10);
                EXPECT_EQ(kindByte(r), '7');
            }
        }
    }
}

TEST(DigitRecut, ThreeWayCutRules) {
    struct Case {
        const char *what;
        std::vector<Box> ink;
        std::vector<std::pair<Box, int16_t>> pieces;
        int result;
        size_t records;
    };
    const Case cases[] = {
        // The middle digit more than a tenth taller than the outer ones: 1, unchanged.
        {"heights disagree", {{0, 0, 9, 19}, {13, 0, 22, 22}, {26, 0, 35, 19}}, {}, 1, 1},
        // No empty column: both cuts forced at a third; two pieces worse than 1100 refuse.
        {"forced, two at 1150",
         {{0, 0, 35, 19}},
         {{{0, 0, 12, 19}, 1150}, {{14, 0, 23, 19}, 1150}, {{25, 0, 35, 19}, 900}},
         0,
         1},
        {"forced, one at 1150",
         {{0, 0, 35, 19}},
         {{{0, 0, 12, 19}, 1150}, {{14, 0, 23, 19}, 900}, {{25, 0, 35, 19}, 900}},
         1,
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OneBox t({0, 0, 35, 22}, kMark, 1800, {});
        for (const Box &b : c.ink) t.page.fill(b);
        t.line->Rp->Np->box[3] = c.ink.size() == 1 ? 19 : 22;
        state().fallback = {{0x8251}, {900}};
        for (const auto &[box, dist] : c.pieces) state().readings[box] = {{0x8252}, {dist}};
        RECG *r = t.first();
        EXPECT_EQ(trySplitRecgInThree(&r, &t.page.pict), c.result);
        EXPECT_EQ(boxes(t.line->Rp).size(), c.records);
        if (c.records == 3) {
            EXPECT_EQ(r, t.line->Rp->Bp);  // the pointer on the last new record
            EXPECT_EQ(linecut::passes(t.line->Rp), (std::vector<int>{10, 10, 10}));
        }
        // The four-way cut hands a narrow unbroken inside to the three-way cut.
        if (c.result == 1 && c.records == 1) {
            RECG *again = t.first();
            EXPECT_EQ(trySplitRecgInFour(&again, &t.page.pict), 1);
            EXPECT_EQ(boxes(t.line->Rp).size(), 1U);
        }
    }
}

// A box whose right third holds no ink: its right piece trims to nothing. The passes leave it
// and go on; the line is cut.
TEST(DigitRecut, AnInklessPieceLeavesTheRecordAndTheLineIsCut) {
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        OneBox t({0, 0, 35, 19}, kMark, 1800, {{0, 0, 9, 19}, {14, 0, 23, 19}});
        RECG *r = t.first();
        if (pass == 0) {
            EXPECT_EQ(trySplitRecgInThree(&r, &t.page.pict), -150);
            EXPECT_EQ(resplitWideSymbolsInThree(t.line, &t.page.pict), 1);
            EXPECT_EQ(resplitWideSymbolsInFour(t.line, &t.page.pict), 1);
            EXPECT_EQ(codes(t.line->Rp), (std::vector<uint16_t>{kMark}));
        } else {
            state().readings[{0, 0, 35, 19}] = {{kMark}, {1800}};
            fmode mode{};
            mode.charKind = pass == 1 ? 0 : 1;
            EXPECT_EQ(cutLineIntoChars(t.line, &mode, &t.page.pict), 1);
        }
    }
}

#ifdef VQ_FAULT_INJECTION
TEST(DigitRecut, RefusedRecordsLeaveTheLineAsItWas) {
    OneBox t({0, 0, 35, 19}, kMark, 1800, {{0, 0, 35, 19}});
    state().fallback = {{0x8251}, {900}};
    const int free = enginetest::freeNodes(eng::EnginePool::Recg);
    vqtest::runUntilNoRefusal(
        50, 1,
        [&] {
            RECG *r = t.first();
            return static_cast<int16_t>(trySplitRecgInThree(&r, &t.page.pict));
        },
        [&](int16_t status, long at) {
            EXPECT_EQ(status, -111) << at;
            EXPECT_EQ(codes(t.line->Rp), (std::vector<uint16_t>{kMark})) << at;
            EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Recg), free) << at;
        });
    EXPECT_EQ(boxes(t.line->Rp).size(), 3U);
}
#endif

}  // namespace
