// Bracketed text read again, with a scripted stand-in in place of the field recognition
// (linked with --wrap=recogFldList): the stretches looked at, the decision to keep the new
// characters and the statuses handed on.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "enomen.h"
#include "segmentation/field_recog_stage.h"
#include "page_composer.h"
#include "table_steps.h"
#include "test_lists.h"
#include "layout/layout_stage.h"

#ifdef VQ_FAULT_INJECTION
#include "fault_runs.h"
#include "pool_stats.h"
#endif

namespace {

using enginetest::addFld;
using enginetest::addLine;
using enginetest::addRecg;

constexpr uint16_t kOpen = 0x8169;   // full-width left parenthesis
constexpr uint16_t kClose = 0x816A;  // full-width right parenthesis
constexpr uint16_t kBar = 0x8162;    // full-width vertical line
constexpr uint16_t kKanji = 0x8E52;
constexpr uint16_t kOther = 0x8E7B;

// What the stand-in does: each call is counted; a status above 0 gives every field's lines
// the scripted characters (code, distance).
struct Script {
    // The initial -1 marks a mode that no call has written yet, and status 1 makes the scripted
    // reading succeed unless a test says otherwise.
    int calls = 0;
    int listMode = -1;
    int status = 1;
    std::vector<std::pair<uint16_t, int16_t>> chars;
};
// One shared instance links the tests to the C function below, which takes no argument that could
// carry the script. It outlives each test, so the fixture has to reset it.
Script &script() {
    static Script s;
    return s;
}

}  // namespace

// The linker sends calls of recogFldList here by this exact name, so the function needs C linkage
// and must stand outside the unnamed namespace.
extern "C" int __wrap_recogFldList(FLD *list, CPict *, CellStruct *, int listMode, void *) {
    Script &s = script();
    ++s.calls;
    s.listMode = listMode;
    // A failing status is returned before the lists are touched, as a recognition that produced
    // nothing.
    if (s.status <= 0 || list == nullptr) return s.status;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            // The old result goes first, so an empty script leaves each line without characters
            // while the status is still 1.
            freeRecgList(&l->Rrp);
            int x = 100;
            for (const auto &[code, dist] : s.chars) {
                RECG *r = addRecg(&l->Rrp, x, 50, x + 20, 80, code);
                r->candCount = 1;
                r->dist[0] = dist;
                x += 25;
            }
        }
    }
    return s.status;
}

namespace {

// A page with ink where the bracketed letters stand, and a field whose one line reads the
// characters given.
class Brackets : public testing::Test {
protected:
    // The six letters are 30 wide at a step of 40 from x 60, so the ink ends at 289, within the
    // line box 60 to 290. read() places its characters at the same step, which puts each over ink
    // that a nested reading can find.
    Brackets() {
        script() = Script{};
        vqtest::PageComposer c(800, 200, 300);
        c.row("8E08H8", 60, 50, 30, 30, 40, 4);
        page = c.render();
        field = addFld(&fields, 50, 40, 400, 90);
        CLInitFMode(&field->mode);
        field->mode.areaType = 100;
        line = addLine(&field->Lp, 60, 50, 290, 80);
    }
    // The destructor body runs before the members are destroyed, and pools, declared first, goes
    // last, so the fields are given back while the pools are still there.
    ~Brackets() override { freeFldList(&fields); }
    // Characters are appended to the line, so a test that reads twice has to free the list in
    // between.
    void read(std::vector<std::pair<uint16_t, int16_t>> chars) {
        int x = 60;
        for (const auto &[code, dist] : chars) {
            RECG *r = addRecg(&line->Rrp, x, 50, x + 30, 80, code);
            r->candCount = 1;
            r->dist[0] = dist;
            x += 40;
        }
    }
    std::vector<uint16_t> codes() const {
        std::vector<uint16_t> out;
        for (const RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) out.push_back(r->code[0]);
        return out;
    }
    int run() { return recognizeFieldsAndCells(fields, page.get(), nullptr); }

    enginetest::PoolScope pools;
    vqtest::Pict page;
    FLD *fields = nullptr;
    FLD *field;
    LINE_FLD *line;
};

// The pair alone, with nothing between the brackets, is too short a line and causes no nested
// recognition.
TEST_F(Brackets, ALineOfTwoCharactersIsNotExamined) {
    read({{kOpen, 100}, {kClose, 100}});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(script().calls, 0);
}

TEST_F(Brackets, AMeanOver1300IsReadAgainAndKeptOnlyWhenBetter) {
    struct Case {
        int16_t a, b;         // the distances of the two letters between the brackets
        int16_t newDistance;  // of the characters read again
        int calls;
        bool replaced;
    };
    // Distances 1300 and 1302 have a mean of 1301, just over the limit, while two of 1300 sit on
    // it and are left alone. New characters at 1300 replace the old; at 1301 they only equal them
    // and are discarded. Three replace two, so the line may change its length.
    const Case cases[] = {{1300, 1300, 100, 0, false},
                          {1300, 1302, 1000, 1, true},
                          {1300, 1302, 1300, 1, true},
                          {1300, 1302, 1301, 1, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.b);
        freeRecgList(&line->Rrp);
        script() = Script{};
        script().chars = {
            {kOther, k.newDistance}, {kOther, k.newDistance}, {kOther, k.newDistance}};
        read({{kOpen, 100}, {kKanji, k.a}, {kKanji, k.b}, {kClose, 100}});
        ASSERT_EQ(run(), 1);
        EXPECT_EQ(script().calls, k.calls);
        if (k.calls > 0) {
            EXPECT_EQ(script().listMode, 100);
        }
        EXPECT_EQ(codes(), k.replaced
                               ? (std::vector<uint16_t>{kOpen, kOther, kOther, kOther, kClose})
                               : (std::vector<uint16_t>{kOpen, kKanji, kKanji, kClose}));
    }
}

// An opening bracket counts up to a distance of 800. Had the one at 801 been taken, the stretch
// would reach from it to the closing bracket, and the second opening bracket would be replaced
// with the rest.
TEST_F(Brackets, APoorOpeningBracketIsPassedOver) {
    script().chars = {{kOther, 100}};
    read({{kOpen, 801}, {kKanji, 2000}, {kOpen, 800}, {kKanji, 2000}, {kClose, 100}});
    ASSERT_EQ(run(), 1);
    EXPECT_EQ(codes(), (std::vector<uint16_t>{kOpen, kKanji, kOpen, kOther, kClose}));
}

// The same code serves as both ends, so the search for the closing one has to start after the
// opening one.
TEST_F(Brackets, AVerticalLineOpensAndCloses) {
    script().chars = {{kOther, 100}};
    read({{kBar, 100}, {kKanji, 2000}, {kBar, 100}});
    ASSERT_EQ(run(), 1);
    EXPECT_EQ(codes(), (std::vector<uint16_t>{kBar, kOther, kBar}));
}

// Nothing here counts towards the mean: 0x8145 is a symbol, the next four are look-alikes, and the
// last has distance 0. Without a mean there is no ground to read again, even with distances of
// 2000.
TEST_F(Brackets, SymbolsAndLookAlikesHaveNoMean) {
    read({{kOpen, 100},
          {0x8145, 2000},
          {0x88EA, 2000},
          {0x8250, 2000},
          {0x8268, 2000},
          {0x828C, 2000},
          {kKanji, 0},
          {kClose, 100}});
    ASSERT_EQ(run(), 1);
    EXPECT_EQ(script().calls, 0);
}

// The first pair has a mean of 900 and is good enough. The second, at 2000, would be read again if
// the search went on after it.
TEST_F(Brackets, OnlyTheFirstPairOfALineIsExamined) {
    script().chars = {{kOther, 100}};
    read({{kOpen, 100}, {kKanji, 900}, {kClose, 100}, {kOpen, 100}, {kKanji, 2000}, {kClose, 100}});
    ASSERT_EQ(run(), 1);
    EXPECT_EQ(script().calls, 0);
}

// The same line is read again in the other tests, so the field's setting alone accounts for the
// missing call.
TEST_F(Brackets, LatinLayoutFieldsAreSkipped) {
    field->mode.modeSpareA = 1; /* latinLayout */
    read({{kOpen, 100}, {kKanji, 2000}, {kClose, 100}});
    ASSERT_EQ(run(), 1);
    EXPECT_EQ(script().calls, 0);
}

TEST_F(Brackets, CellsOfTablesAreExaminedToo) {
    FLD *table = addFld(&fields, 0, 0, 500, 150, 255, 102);
    field = addFld(&table->subfld, 50, 40, 400, 90, 255, 103);
    CLInitFMode(&field->mode);
    field->mode.areaType = 103;
    LINE_FLD *cellLine = addLine(&field->Lp, 60, 50, 290, 80);
    // read() writes to whatever line points at, so it is moved to the cell's line. The fixture's
    // first field keeps its line without characters, and the single call counted therefore belongs
    // to the cell.
    line = cellLine;
    read({{kOpen, 100}, {kKanji, 2000}, {kClose, 100}});
    script().chars = {{kOther, 100}};
    ASSERT_EQ(run(), 1);
    EXPECT_EQ(script().calls, 1);
}

// Both failing statuses must pass through unchanged. The line is read only once because a failure
// has to leave its characters in place for the next round.
TEST_F(Brackets, ANestedRecognitionFailureReachesTheCaller) {
    read({{kOpen, 100}, {kKanji, 2000}, {kClose, 100}});
    for (int status : {-111, 0}) {
        script().status = status;
        EXPECT_EQ(run(), status);
        EXPECT_EQ(codes(), (std::vector<uint16_t>{kOpen, kKanji, kClose}));
    }
}

// Both lines hold a stretch with distance 2000, so each would be read again on its own. The empty
// result of the first ends the pass with status 1, not with an error.
TEST_F(Brackets, NoCharactersReadEndThePass) {
    LINE_FLD *second = addLine(&field->Lp, 60, 100, 290, 130);
    read({{kOpen, 100}, {kKanji, 2000}, {kClose, 100}});
    for (uint16_t code : {kOpen, kKanji, kClose}) {
        RECG *r = addRecg(&second->Rrp, 60, 100, 90, 130, code);
        r->candCount = 1;
        r->dist[0] = code == kKanji ? 2000 : 100;
    }
    script().chars = {};
    ASSERT_EQ(run(), 1);
    EXPECT_EQ(script().calls, 1) << "the second line is not looked at";
}

#ifdef VQ_FAULT_INJECTION
// The pass with every allocation refused in turn (the nested layout's, the moves of the new
// characters): -111, the line's characters as they were, and the nodes of the field, line,
// character and box pools free again as after a run through.
TEST_F(Brackets, EveryRefusalGivesMinus111AndKeepsTheLine) {
    const std::vector<std::pair<uint16_t, int16_t>> before = {
        {kOpen, 100}, {kKanji, 2000}, {kClose, 100}};
    script().chars = {{kOther, 100}};
    auto call = [&]() -> int16_t {
        freeRecgList(&line->Rrp);
        read(before);
        return static_cast<int16_t>(run());
    };
    // One complete run comes first, so that the node counts are taken in the state the last run
    // will also end in: a line with the three new characters. Equal counts then mean that no
    // refused run kept a node.
    ASSERT_EQ(call(), 1);
    ASSERT_EQ(codes(), (std::vector<uint16_t>{kOpen, kOther, kClose}));
    const eng::EnginePool kPools[] = {eng::EnginePool::Fld, eng::EnginePool::LineFld,
                                      eng::EnginePool::Recg, eng::EnginePool::Box};
    std::vector<int> nodes;
    for (eng::EnginePool p : kPools) nodes.push_back(enginetest::freeNodes(p));
    int refusals = 0;
    const int16_t status = vqtest::runUntilNoRefusal(400, 1, call, [&](int16_t s, long n) {
        ++refusals;
        EXPECT_EQ(s, -111) << "refusal " << n;
        EXPECT_EQ(codes(), (std::vector<uint16_t>{kOpen, kKanji, kClose})) << "refusal " << n;
    });
    EXPECT_EQ(status, 1);
    EXPECT_GT(refusals, 0);
    EXPECT_EQ(codes(), (std::vector<uint16_t>{kOpen, kOther, kClose}));
    std::vector<int> after;
    for (eng::EnginePool p : kPools) after.push_back(enginetest::freeNodes(p));
    EXPECT_EQ(after, nodes);
}
#endif

// Each field gets one character in Rrp, with its left edge equal to the field's number, and one in
// Rp at 9. Only the first kind is collected, in field order, but both lists of the line end up
// null. The collected list then belongs to the caller.
TEST(CollectRecgs, TheResultCharactersOfEveryLineInOrder) {
    enginetest::PoolScope pools;
    FLD *list = nullptr;
    for (int f = 0; f < 2; ++f) {
        FLD *fld = addFld(&list, 0, f * 100, 100, f * 100 + 50);
        LINE_FLD *l = addLine(&fld->Lp, 0, f * 100, 100, f * 100 + 50);
        addRecg(&l->Rrp, f, 0, f, 0);
        addRecg(&l->Rp, 9, 9, 9, 9);
    }
    RECG *out = nullptr;
    ASSERT_EQ(collectFldRecgs(list, &out), 1);
    ASSERT_EQ(countRecg(out), 2);
    EXPECT_EQ(out->Np->box[0], 0);
    EXPECT_EQ(out->Np->Np->box[0], 1);
    EXPECT_EQ(list->Np->Lp->Np->Rrp, nullptr);
    EXPECT_EQ(list->Np->Lp->Np->Rp, nullptr);
    freeRecgList(&out);
    freeFldList(&list);
}

}  // namespace
