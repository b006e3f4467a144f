// The Chinese re-recognition passes: the Shift_JIS to GB conversion of the lattice re-reads and
// the classifier subset and kind set around a re-read.
#include <gtest/gtest.h>

#include <vector>

#include "chn_rerecog.h"
#include "chn_stage.h"
#include "layout/rerecog_form.h"
#include "test_lists.h"

namespace {

// Each run is pinned at both ends: 0x8260 to 0x8279 maps to 0xA3C1 to 0xA3DA, 0x19 apart on both
// sides, so a wrong offset or a run cut one short fails a row. 0x829B, one past the last small
// letter, must already give the blank 0xA1A1.
TEST(ChnSjisToGb, SymbolsDigitsAndLetters) {
    const struct {
        uint16_t sjis;
        uint16_t gb;
    } cases[] = {
        {0x8141, 0xA1A2},
        {0x8142, 0xA1A3},
        {0x8143, 0xA3AC},
        {0x8144, 0xA3AE},
        {0x8145, 0xA1A4},
        {0x8146, 0xA3BA},
        {0x8149, 0xA3A1},
        {0x817C, 0xA3AD},
        {0x8260, 0xA3C1},
        {0x8279, 0xA3DA},
        {0x8281, 0xA3E1},
        {0x829A, 0xA3FA},
        {0x824F, 0xA3B0},
        {0x8258, 0xA3B9},
        // No GB character: the voicing marks; outside the table; trail bytes of no character.
        {0x814A, 0xA1A1},
        {0x814B, 0xA1A1},
        {0x8140, 0xA1A1},
        {0x829B, 0xA1A1},
        {0x8200, 0xA1A1},
        {0x823F, 0xA1A1},
        {0x817F, 0xA1A1},
        {0xA3B1, 0xA1A1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(convertSjisSymbolToGb(c.sjis), c.gb) << std::hex << c.sjis;
    }
}

TEST(ChnSjisToGb, RecgAndFieldList) {
    enginetest::PoolScope pools;
    RECG recg{};
    recg.candCount = 4;
    // Conversion must run once per record: 0x8250 becomes 0xA3B1, but a code that is already
    // 0xA3B1 turns into the blank 0xA1A1, so a second pass would wipe the first one's result.
    // 0x4100 comes through unchanged.
    const uint16_t codes[4] = {0x8250, 0xA3B1, 0x4100, 0x8144};
    std::copy(codes, codes + 4, recg.code);
    recg.code[4] = 0x8260; /* past the count: not converted */
    convertRecgSjisToGb(&recg);
    EXPECT_EQ(std::vector<uint16_t>(recg.code, recg.code + 5),
              (std::vector<uint16_t>{0xA3B1, 0xA1A1, 0x4100, 0xA3AE, 0x8260}));
    convertRecgSjisToGb(nullptr);

    FLD *list = nullptr;
    FLD *fld = enginetest::addFld(&list, 0, 0, 99, 29);
    LINE_FLD *line = enginetest::addLine(&fld->Lp, 0, 0, 99, 29);
    // The count has to be set, since codes past it are left unconverted.
    enginetest::addRecg(&line->Rrp, 0, 0, 9, 29, 0x8260)->candCount = 1;
    enginetest::addRecg(&line->Rrp, 10, 0, 19, 29, 0x817C)->candCount = 1;
    convertFldListSjisToGb(list);
    std::vector<uint16_t> converted;
    // The records form a ring whose head, Rrp, holds no character, so the walk starts after it and
    // stops on coming back to it.
    for (RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) converted.push_back(r->code[0]);
    EXPECT_EQ(converted, (std::vector<uint16_t>{0xA3C1, 0xA3AD}));
    convertFldListSjisToGb(nullptr);
    freeFldList(&list);
}

// The form of the passes: the subset and kind set selected before a re-read and the default
// state after it, by kind set.
TEST(ChnRerecogForm, SubsetsAndKindSetsAroundAReRead) {
    const eng::RerecogForm &form = eng::rerecogForm();
    const struct {
        int32_t kindSet;
        int32_t subsetDuring;
        int32_t kindSetDuring;
        int32_t kindSetAfter;
        bool readsLines;
    } cases[] = {
        {33, 1, 33, 20, true},
        {34, 2, 34, 20, true},
        {36, 4, 99, 99, false},
        {38, 7, 99, 20, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kindSet);
        // Both values differ from the defaults 0 and 20, so a row can tell a selection left alone
        // from one reset. Set 36 leaves 99 standing throughout, while 38 changes nothing before
        // the read yet resets both after it.
        eng::selectClassifierSubset(7);
        eng::selectCharKindSet_CHN(99);
        form.beforeKindRead(c.kindSet);
        EXPECT_EQ(eng::chnState().classifierSubset, c.subsetDuring);
        EXPECT_EQ(eng::requestedCharKindSet(), c.kindSetDuring);
        form.afterKindRead(c.kindSet);
        EXPECT_EQ(eng::chnState().classifierSubset, 0);
        EXPECT_EQ(eng::requestedCharKindSet(), c.kindSetAfter);
        EXPECT_EQ(form.kindPassReadsLines(c.kindSet), c.readsLines);
    }
    // Sets 33 to 35 select the subset 32 below them, 5 selects itself, and 20 leaves the 7 in
    // place.
    const struct {
        int32_t kindSet;
        int32_t subset;
    } around[] = {{5, 5}, {33, 1}, {34, 2}, {35, 3}, {20, 7}};
    for (const auto &c : around) {
        SCOPED_TRACE(c.kindSet);
        eng::selectClassifierSubset(7);
        form.beforeAroundRead(c.kindSet);
        EXPECT_EQ(eng::chnState().classifierSubset, c.subset);
        form.afterAroundRead(c.kindSet);
        EXPECT_EQ(eng::chnState().classifierSubset, 0);
    }
    EXPECT_FALSE(form.joinsMinusPairs);
    EXPECT_EQ(form.space, 0xA1A1);
    EXPECT_EQ(form.afterLatticeRead, &convertFldListSjisToGb);
    // The requested set outlives this test, and a row such as 36 leaves it at 99.
    eng::selectCharKindSet_CHN(20);
}

}  // namespace
