// The Korean re-cuts with a scripted Korean box reader (the four-part cut's dash codes, the
// aspect rule's fallbacks, the minus re-cut) and the region merging's Korean look-ahead.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "bit_images.h"
#include "card_regions_support.h"
#include "chn_stage.h"
#include "enomen.h"
#include "layout/layout_stage.h"
#include "line_groups_ksc.h"
#include "test_lists.h"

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
} script;

}  // namespace

extern "C" int __wrap_recognizeBoxByClassifier_KSC(CPict *, RECG *recg) {
    const Box key = {recg->box[0], recg->box[1], recg->box[2], recg->box[3]};
    const auto found = script.byBox.find(key);
    const Reading &r = found == script.byBox.end() ? script.otherwise : found->second;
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
