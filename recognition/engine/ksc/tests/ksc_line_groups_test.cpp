// The Korean re-cuts with a scripted Korean box reader (the four-part cut's dash codes, the
// aspect rule's fallbacks, the minus re-cut), the region merging's Korean look-ahead, and the
// small groups split off line heads.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bit_images.h"
#include "card_regions_support.h"
#include "chn_stage.h"
#include "enomen.h"
#include "fault_runs.h"
#include "ksc_layout.h"
#include "layout/layout_stage.h"
#include "layout/layout_steps.h"
#include "line_groups_ksc.h"
#include "test_lists.h"
#include "base/boxes_stage.h"
#include "common_boxes.h"

namespace {

using Box = std::array<int32_t, 4>;

struct Reading {
    std::vector<uint16_t> codes;
    std::vector<int16_t> dists;
};

// The readings of the Korean box reader by the box it is handed (after trimming).
struct Script {
    std::map<Box, Reading> byBox;
    Reading otherwise{{0xB0A1}, {2500}};
    // When set, the reading of every box (byBox not consulted).
    std::function<Reading(const Box &)> byShape;
    int calls = 0;
} script;

}  // namespace

extern "C" int __wrap_recognizeBoxByClassifier_KSC(CPict *, RECG *recg) {
    const Box key = {recg->box[0], recg->box[1], recg->box[2], recg->box[3]};
    ++script.calls;
    const auto found = script.byBox.find(key);
    const Reading shaped = script.byShape ? script.byShape(key) : Reading{};
    const Reading &r = script.byShape                ? shaped
                       : found == script.byBox.end() ? script.otherwise
                                                     : found->second;
    recg->candCount = static_cast<int16_t>(r.codes.size());
    for (size_t i = 0; i < r.codes.size(); ++i) {
        recg->code[i] = r.codes[i];
        recg->dist[i] = r.dists[i];
        recg->candFlag[i] = 0;
    }
    return ENG_OK;
}

namespace {

constexpr uint16_t kOne = 0xA3B1, kTwo = 0xA3B2, kThree = 0xA3B3, kFour = 0xA3B4;
constexpr uint16_t kHangul = 0xB0A1;
constexpr uint16_t kMinus = 0x817C;
constexpr int32_t kTop = 20, kBottom = 59;

class KscRecut : public testing::Test {
protected:
    void SetUp() override {
        script = Script{};
        eng::chnState().classifierMode = 300;  // the Korean classifier reads the pieces
    }
    void TearDown() override {
        eng::chnState().classifierMode = 0;
        freeRecgList(&list_);
    }
    RECG *add(int32_t left, int32_t right, uint16_t code, int32_t top = kTop,
              int32_t bottom = kBottom) {
        RECG *r = enginetest::addRecg(&list_, left, top, right, bottom, code);
        r->dist[0] = 500;
        r->candCount = 1;
        return r;
    }
    int count() const {
        int n = 0;
        for (const RECG *r = list_->Np; r != list_; r = r->Np) ++n;
        return n;
    }
    enginetest::PoolScope pools_;
    vqtest::Pict page_ = vqtest::makeBits(400, 100, 400);
    RECG *list_ = nullptr;
};

// Four blocks 10 wide with gaps of 3 from x0: the four-part cut's pieces.
Box block(int32_t x0, int k) {
    return {x0 + 13 * k, kTop, x0 + 13 * k + 9, kBottom};
}

// The fourth piece reading 0x817C first fails even with a digit among its candidates; with
// one more failed piece the cut is not made.
TEST_F(KscRecut, FourthPieceReadingADashFirstFails) {
    struct Row {
        uint16_t second;               // the second piece's reading
        std::vector<uint16_t> fourth;  // the fourth piece's
        bool cut;
    };
    const Row rows[] = {
        {kTwo, {kFour, kOne}, true},       {kTwo, {kMinus, kFour}, true},
        {kHangul, {kFour, kOne}, true},    {kHangul, {kMinus, kFour}, false},
        {kHangul, {0x88EA, kFour}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.second << " " << row.fourth[0]);
        freeRecgList(&list_);
        for (int k = 0; k < 4; ++k) {
            const Box b = block(100, k);
            vqtest::fillBits(*page_.get(), b[0], b[1], b[2], b[3]);
        }
        RECG *r = add(100, 148, 0xB1B1);
        script.byBox[block(100, 0)] = {{kOne}, {500}};
        script.byBox[block(100, 1)] = {{row.second}, {500}};
        script.byBox[block(100, 2)] = {{kThree}, {500}};
        script.byBox[block(100, 3)] = {row.fourth, {500, 600}};
        EXPECT_EQ(eng::splitRecgInFour_KSC(&r, page_.get()), row.cut ? 1 : 0);
        EXPECT_EQ(count(), row.cut ? 4 : 1);
    }
}

// A piece the engine's aspect rule leaves without candidates reads the minus (wide) or the
// one (narrow), at its first distance; one that keeps a candidate, or had none, is left so.
TEST(KscRecutAspect, APieceLeftWithoutCandidatesReadsADashOrAOne) {
    struct Row {
        Box box;
        std::vector<uint16_t> codes;
        std::vector<uint16_t> left;
        int16_t firstDist;
    };
    const Row rows[] = {
        {{0, 0, 59, 19}, {0x8250, 0x8268}, {kMinus}, 700},  // wide: loses the narrow shapes
        {{0, 0, 59, 19}, {0x8250, kThree}, {kThree}, 800},
        {{0, 0, 7, 39}, {0x88EA, kMinus}, {0x8250}, 700},  // narrow: loses the wide shapes
        {{0, 0, 7, 39}, {0x88EA, kFour}, {kFour}, 800},
        {{0, 0, 59, 19}, {}, {}, 0},
        {{0, 0, 29, 29}, {0x8250}, {0x8250}, 700},  // square: nothing dropped
    };
    for (const Row &row : rows) {
        RECG r{};
        std::copy(row.box.begin(), row.box.end(), r.box);
        for (size_t i = 0; i < row.codes.size(); ++i) {
            r.code[i] = row.codes[i];
            r.dist[i] = static_cast<int16_t>(700 + 100 * i);
        }
        r.candCount = static_cast<int16_t>(row.codes.size());
        eng::kscRecutReading().dropByAspect(&r);
        EXPECT_EQ(std::vector<uint16_t>(r.code, r.code + r.candCount), row.left);
        if (!row.left.empty()) {
            EXPECT_EQ(r.dist[0], row.firstDist);
        }
    }
}

// A digit touching a dash, split off its successor at two thirds of their union.
class KscMinusRecut : public KscRecut {
protected:
    // "4" as a block 20 x 40 and a flat dash 10 x 4 after it, in two RECGs.
    RECG *pair() {
        vqtest::fillBits(*page_.get(), 100, kTop, 119, kBottom);
        vqtest::fillBits(*page_.get(), 121, 38, 130, 41);
        RECG *first = add(100, 115, kFour);
        add(116, 130, kHangul);
        return first;
    }
    // The pieces' boxes after trimming: [100, 120] cut after column 120, then [121, 130].
    static constexpr Box kDigitPiece = {100, kTop, 119, kBottom};
    static constexpr Box kDashPiece = {121, 38, 130, 41};
};

TEST_F(KscMinusRecut, TheSecondNewRecordReadsTheMinusFirst) {
    RECG *r = pair();
    script.byBox[kDigitPiece] = {{kFour}, {500}};
    script.byBox[kDashPiece] = {{kHangul, 0xA1AA}, {700, 800}};
    ASSERT_EQ(eng::resegmentPairWithMinus_KSC(&r, page_.get()), 1);
    ASSERT_EQ(count(), 2);
    const RECG *second = list_->Np->Np;
    EXPECT_EQ(list_->Np->code[0], kFour);
    EXPECT_EQ(second->code[0], kMinus);
    EXPECT_EQ(second->outCode, kMinus);
}

TEST_F(KscMinusRecut, ABadReadingLeavesThePairAndAMisfitIsRefused) {
    struct Row {
        Reading digit;
        int status;
    };
    const Row rows[] = {
        {{{kFour}, {1800}}, 1},   // read too badly: 1, unchanged
        {{{kHangul}, {500}}, 0},  // not a digit: 0
    };
    for (const Row &row : rows) {
        freeRecgList(&list_);
        RECG *r = pair();
        script.byBox[kDigitPiece] = row.digit;
        script.byBox[kDashPiece] = {{kHangul}, {700}};
        EXPECT_EQ(eng::resegmentPairWithMinus_KSC(&r, page_.get()), row.status);
        ASSERT_EQ(count(), 2);
        EXPECT_EQ(list_->Np->box[2], 115);
        EXPECT_EQ(list_->Np->Np->code[0], kHangul);
    }
}

// ---- Region merging ----

using layouttest::boxRow;
using layouttest::Regions;

struct MergeScope {
    MergeScope() { resetCardLayoutState(); }
    ~MergeScope() { resetCardLayoutState(); }
    enginetest::PoolScope pools;
};

TEST(KscRegionMerging, ASingleRegionsMeanIsItsOwnTypicalArea) {
    MergeScope scope;
    Regions regions({{{0, 0, 0, 0}, REGION_HORIZONTAL, boxRow(3, 100, 100, 30, 20, 40)}});
    EXPECT_EQ(eng::robustMeanRegionBoxArea_KSC(regions.head), 30 * 20);
}

// The current region: five boxes 30 x 30 at rows 100..129 (its middle band: centres 109 to
// 120); the candidate after it 41 pixels away; then a region 100 tall that no region merges
// with. When the look-ahead passes the candidate over for it, the candidate stays apart.
TEST(KscRegionMerging, TheLookAheadTakesOnlyOneBoxCandidatesInTheBand) {
    struct Row {
        std::string name;
        std::vector<enginetest::BoxRow> candidate;
        int32_t followingLeft, followingTop;
        int32_t regions;
    };
    const std::vector<Row> rows = {
        {"in the band", {{330, 100, 359, 129}}, 370, 50, 3},
        {"centre on top + t / 10", {{330, 100, 359, 129}}, 370, 45, 3},
        {"centre on bottom - t / 10", {{330, 100, 359, 129}}, 370, 56, 3},
        {"centre above the band", {{330, 100, 359, 129}}, 370, 44, 2},
        {"centre below the band", {{330, 100, 359, 129}}, 370, 57, 2},
        {"no nearer than the current region", {{330, 100, 359, 129}}, 400, 50, 2},
        // Two boxes: merged on its own tests, whatever follows.
        {"two boxes", {{330, 100, 344, 129}, {347, 100, 359, 129}}, 370, 50, 2},
        // Outside the band (centre 126) but nearer to the candidate's centre (124) than the
        // current region's (114): no look-ahead here.
        {"outside, nearer", {{330, 110, 359, 139}}, 370, 62, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MergeScope scope;
        vqtest::Pict page = vqtest::makeBits(1000, 600, 300);
        Regions regions({{{0, 0, 0, 0}, REGION_HORIZONTAL, boxRow(5, 100, 100, 30, 30, 40)},
                         {{0, 0, 0, 0}, REGION_HORIZONTAL, row.candidate},
                         {{0, 0, 0, 0},
                          REGION_HORIZONTAL,
                          {{row.followingLeft, row.followingTop, row.followingLeft + 29,
                            row.followingTop + 129}}}});
        EXPECT_EQ(eng::mergeRegionsPass_KSC(regions.head, page.get()), row.regions);
    }
}

}  // namespace

// ---- Small groups split off line heads ----

namespace {

using enginetest::BoxRow;
using enginetest::TreeRow;

// A field of one block of one line whose characters are the given boxes, drawn solid on a
// 300-dpi page, in a cleared Korean context (on the heap, released at the end).
class LineGroupCard {
public:
    LineGroupCard(const std::vector<BoxRow> &chars, int32_t width, int32_t height)
        : page_(vqtest::makeBits(width, height, 300)), chars_(chars) {
        for (const BoxRow &c : chars) {
            vqtest::fillBits(*page_.get(), c.left, c.top, c.right, c.bottom);
        }
        scaleLayoutParams(0, 300);
        scaleVLayoutParams(0, 300);
    }
    ~LineGroupCard() { release(); }
    LineGroupCard(const LineGroupCard &) = delete;
    LineGroupCard &operator=(const LineGroupCard &) = delete;

    // A fresh context with the line; false when a node could not be had.
    bool prepare(int32_t charW, int32_t charH) {
        release();
        ctx_.reset(new LayoutContext_KSC);
        eng::clearLayoutContext_KSC(ctx_.get());
        LayoutContext_KSC &c = *ctx_;
        c.pict = page_.get();
        CLInitFMode(&c.fmode);
        c.fmodeIn = c.fmode;
        c.charW = charW;
        c.charH = charH;
        c.gapX = 10;
        c.gapY = 20;
        c.lineH = charH;
        c.lineSpace = 30;
        std::vector<TreeRow> members;
        for (const BoxRow &b : chars_) members.push_back({b, {}});
        TreeRow line = enginetest::groupOf(members);
        line.box.kind = 1;
        return enginetest::addTrees(&c.compList, {enginetest::groupOf({line})});
    }
    void release() {
        if (ctx_) eng::freeLayoutContextLists_KSC(ctx_.get());
        ctx_.reset();
    }
    LayoutContext_KSC *ctx() { return ctx_.get(); }
    // The block's lines, each by its member count.
    std::vector<int> lineSizes() const {
        std::vector<int> out;
        const COMP_BOX *lines = ctx_->compList->next->memberList;
        for (const COMP_BOX *l = lines->next; l != lines; l = l->next) {
            out.push_back(countBoxList(l->memberList));
        }
        return out;
    }
    const COMP_BOX *lastLine() const { return ctx_->compList->next->memberList->prev; }

private:
    vqtest::Pict page_;
    std::vector<BoxRow> chars_;
    std::unique_ptr<LayoutContext_KSC> ctx_;
};

// A horizontal line: two columns of two small characters (18 x 24) stacked at its head, then
// six characters of the line's height (40 x 60).
std::vector<BoxRow> twoRowLabelThenText() {
    std::vector<BoxRow> out;
    for (int x : {20, 46}) {
        out.push_back({x, 100, x + 17, 123});
        out.push_back({x, 136, x + 17, 159});
    }
    for (int i = 0; i < 6; ++i) out.push_back({82 + 50 * i, 100, 121 + 50 * i, 159});
    return out;
}

// The same line mirrored: the six characters, then the label at its tail.
std::vector<BoxRow> textThenTwoRowLabel() {
    std::vector<BoxRow> out;
    for (int i = 0; i < 6; ++i) out.push_back({20 + 50 * i, 100, 59 + 50 * i, 159});
    for (int x : {320, 346}) {
        out.push_back({x, 100, x + 17, 123});
        out.push_back({x, 136, x + 17, 159});
    }
    return out;
}

// A vertical line 60 wide: two columns of three small characters (20 x 20) side by side at
// its head, then six characters of the column's width (60 x 40).
std::vector<BoxRow> twoColumnLabelThenText() {
    std::vector<BoxRow> out;
    for (int y : {10, 34, 58}) {
        out.push_back({10, y, 29, y + 19});
        out.push_back({40, y, 59, y + 19});
    }
    for (int i = 0; i < 6; ++i) out.push_back({0, 90 + 50 * i, 59, 129 + 50 * i});
    return out;
}

// Readings by width: a box wider than 40 (the label's union) reads at `whole`, a narrower
// one at `apart`.
void readUnionAt(int16_t whole, int16_t apart) {
    script = Script{};
    script.byShape = [whole, apart](const Box &b) {
        return Reading{{0xB0A1}, {b[2] - b[0] > 40 ? whole : apart}};
    };
}

}  // namespace

class KscLineGroups : public testing::Test {
protected:
    void SetUp() override { eng::chnState().classifierMode = 300; }
    void TearDown() override {
        eng::chnState().classifierMode = 0;
        script = Script{};
    }
    enginetest::PoolScope pools_;
};

// The Korean splits and the engine's names in this build (through the layout form) alike: the
// label leaves the line as two lines of two, a two-pixel separator box between it and what
// remains, only when the Korean reader reads the label better apart.
TEST_F(KscLineGroups, ATwoRowLabelIsSplitOffOnlyWhenItReadsBetterApart) {
    struct Case {
        const char *what;
        int (*split)(LayoutContext *);
        bool head;
        int16_t whole, apart;
        bool split_off;
    } cases[] = {
        {"Korean head, apart better", eng::splitLineHeadGroupH_KSC, true, 900, 300, true},
        {"Korean head, union better", eng::splitLineHeadGroupH_KSC, true, 300, 900, false},
        {"engine's head, apart better", splitLeadingSmallCharsH, true, 900, 300, true},
        {"engine's head, union better", splitLeadingSmallCharsH, true, 300, 900, false},
        {"Korean tail, apart better", eng::splitLineTailGroupH_KSC, false, 900, 300, true},
        {"Korean tail, union better", eng::splitLineTailGroupH_KSC, false, 300, 900, false},
    };
    LineGroupCard headCard(twoRowLabelThenText(), 900, 300);
    LineGroupCard tailCard(textThenTwoRowLabel(), 900, 300);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        readUnionAt(k.whole, k.apart);
        LineGroupCard &card = k.head ? headCard : tailCard;
        ASSERT_TRUE(card.prepare(40, 60));
        ASSERT_EQ(k.split(card.ctx()), 1);
        EXPECT_GT(script.calls, 0);  // read by the Korean reader
        if (!k.split_off) {
            EXPECT_EQ(card.lineSizes(), std::vector<int>({10}));
            EXPECT_EQ(countBoxList(card.ctx()->vSepList), 0);
            continue;
        }
        EXPECT_EQ(card.lineSizes(),
                  k.head ? std::vector<int>({2, 2, 6}) : std::vector<int>({6, 2, 2}));
        ASSERT_EQ(countBoxList(card.ctx()->vSepList), 1);
        const COMP_BOX *sep = card.ctx()->vSepList->next;
        EXPECT_EQ(sep->kind, 2);
        EXPECT_EQ(std::vector<int32_t>(sep->box, sep->box + 4),
                  k.head ? std::vector<int32_t>({80, 100, 81, 159})
                         : std::vector<int32_t>({310, 100, 311, 159}));
        if (k.head) {
            EXPECT_EQ(card.lastLine()->box[0], 82);
        }
    }
}

// The vertical head split takes the label off as two columns of three without asking the
// reader, which here prefers the union; the separator box lies two pixels above the rest.
TEST_F(KscLineGroups, TheVerticalHeadSplitNeedsNoReading) {
    for (auto split : {eng::splitLineHeadGroupV_KSC, splitLeadingSmallCharsV}) {
        readUnionAt(100, 2000);
        LineGroupCard card(twoColumnLabelThenText(), 120, 420);
        ASSERT_TRUE(card.prepare(60, 40));
        ASSERT_EQ(split(card.ctx()), 1);
        EXPECT_EQ(script.calls, 0);
        EXPECT_EQ(card.lineSizes(), std::vector<int>({3, 3, 6}));
        ASSERT_EQ(countBoxList(card.ctx()->hSepList), 1);
        const COMP_BOX *sep = card.ctx()->hSepList->next;
        EXPECT_EQ(sep->kind, 1);
        EXPECT_EQ(std::vector<int32_t>(sep->box, sep->box + 4),
                  std::vector<int32_t>({0, 88, 59, 89}));
    }
}

#ifdef VQ_FAULT_INJECTION
// Every allocation of the split (the heap work context, the run's copies, the grouping, the
// separator) refused in turn: -111, and every node back in its pool once the context is
// released.
TEST_F(KscLineGroups, RefusedAllocationsLeaveNothingBehind) {
    for (auto split : {eng::splitLineHeadGroupH_KSC, eng::splitLineHeadGroupV_KSC}) {
        const bool vertical = split == eng::splitLineHeadGroupV_KSC;
        readUnionAt(900, 300);
        LineGroupCard card(vertical ? twoColumnLabelThenText() : twoRowLabelThenText(),
                           vertical ? 120 : 900, vertical ? 420 : 300);
        auto call = [&]() -> int16_t {
            if (!card.prepare(vertical ? 60 : 40, vertical ? 40 : 60)) return -111;
            const int status = split(card.ctx());
            card.release();
            return static_cast<int16_t>(status);
        };
        ASSERT_EQ(call(), 1);
        const int before = enginetest::freeNodes(eng::EnginePool::Box);
        int refusals = 0;
        const int16_t status = vqtest::runUntilNoRefusal(400, 1, call, [&](int16_t s, long n) {
            ++refusals;
            EXPECT_EQ(s, -111) << "refusal " << n;
        });
        EXPECT_EQ(status, 1);
        EXPECT_GT(refusals, 0);
        EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Box), before);
    }
}
#endif
