// The dictionary line recogniser's passes in GB codes: the kanji and kana distances of a field
// and a line, the test of a line that reads too little as kanji and kana, and the comparison
// of a Latin run's readings.
#include <gtest/gtest.h>

#include "chn_line_fixture.h"
#include "chn_line_passes.h"
#include "segmentation/line_code_set.h"

namespace chn_dictionary_test {

using chntest::ChnLine;

constexpr uint16_t kHan = 0xB0A1;  // 啊
constexpr uint16_t kHa = 0xA4CF;   // は
constexpr uint16_t kA = 0xA3C1;    // Ａ

// A field of one line whose working list reads the codes at the distances.
struct DistField : ChnLine {
    FLD *flds = nullptr;
    FLD *fld = nullptr;
    DistField(std::initializer_list<uint16_t> codes, std::initializer_list<int16_t> dists) {
        fld = enginetest::addFld(&flds, 0, 0, 399, 49);
        LINE_FLD *l = enginetest::addLine(&fld->Lp, 0, 0, 399, 49);
        int x = 0;
        auto d = dists.begin();
        for (uint16_t c : codes) {
            RECG *r = enginetest::addRecg(&l->Rp, x, 5, x + 39, 44, c);
            r->dist[0] = *d++;
            r->candCount = 1;
            x += 45;
        }
        line = l;
    }
};

TEST(ChnDictionaryPasses, FieldMeanOfFullSizeCharactersAndKana) {
    const struct {
        const char *name;
        std::initializer_list<uint16_t> codes;
        std::initializer_list<int16_t> dists;
        int16_t mean, count;
    } cases[] = {
        // Ａ lies in row 3: no full-size character (in Shift_JIS terms it would be a kanji).
        {"a hanzi, a letter and a kana", {kHan, kA, kHa}, {500, 900, 700}, 600, 2},
        {"a distance above 1950 is left out", {kHan, kHa, kHan}, {500, 1951, 700}, 600, 2},
        {"two averaging above 1500 count as none", {kHan, kHa}, {1400, 1700}, 0, 0},
        {"three averaging above 1500 count", {kHan, kHa, kHan}, {1400, 1700, 1700}, 1600, 3},
        {"a middle dot is a symbol", {0xA1A4, kHan}, {300, 900}, 900, 1},
    };
    for (const auto &c : cases) {
        DistField f(c.codes, c.dists);
        int16_t mean = -1, count = -1;
        ASSERT_EQ(getFldKanjiMeanDistance_CHN(f.fld, &mean, &count), 1);
        EXPECT_EQ(mean, c.mean) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
        freeFldList(&f.flds);
    }
}

TEST(ChnDictionaryPasses, LineStatsFoldIntoTheRunningMean) {
    DistField f({kHan, kHa, kA}, {400, 600, 100});
    int16_t mean = 1000, count = 2;
    ASSERT_EQ(getLineKanjiStats_CHN(f.line, &mean, &count), 1);
    EXPECT_EQ(mean, 750);  // (400 + 600 + 2 x 1000) / 4
    EXPECT_EQ(count, 4);
    freeFldList(&f.flds);
}

TEST(ChnDictionaryPasses, LinesReadingTooLittleAsFullSizeCharacters) {
    const struct {
        const char *name;
        int16_t hanziDist;
        int hanziWidth;
        int suspect;
    } cases[] = {
        {"one hanzi read poorly among nine letters", 1600, 40, 1},
        {"one hanzi read well among nine letters", 500, 40, 0},
        {"one narrow hanzi read doubtfully", 1000, 10, 1},
        {"one wide hanzi read doubtfully", 1000, 70, 0},
    };
    for (const auto &c : cases) {
        ChnLine l;
        for (int i = 0; i < 9; ++i) l.add({i * 45, 5, i * 45 + 39, 44}, {kA}, {300});
        l.add({410, 5, 410 + c.hanziWidth - 1, 44}, {kHan}, {c.hanziDist});
        l.line->Rrp = l.list;
        l.line->Rp = nullptr;
        EXPECT_EQ(isLineMostlyNonKanji_CHN(l.line), c.suspect) << c.name;
    }
}

// A run's old reading (the chain's records) and a new reading (a list of its own).
TEST(ChnDictionaryPasses, RunReadingsKeepNoLetterPairsAndCompareGbSymbols) {
    const struct {
        const char *name;
        uint16_t fresh, old;
        int16_t freshDist, oldDist;
        int kept;        // what the comparison returns
        uint16_t first;  // the new record's first code afterwards
    } cases[] = {
        {"ｅ read anew over ｏ: no pair rule", 0xA3E5, 0xA3EF, 500, 1500, 1, 0xA3E5},
        {"ｔ read anew over ｌ: no pair rule", 0xA3F4, 0xA3EC, 500, 1500, 1, 0xA3F4},
        {"two GB symbols: the old one promoted", 0xA3A3, 0xA3C0, 500, 500, 1, 0xA3C0},
        {"a symbol over a letter compares by distances", 0xA3A3, kA, 500, 1500, 1, 0xA3A3},
    };
    for (const auto &c : cases) {
        ChnLine l;
        RECG *old = l.add({100, 5, 139, 44}, {c.old}, {c.oldDist});
        RECG *fresh = chntest::emptyChain();
        RECG *n = enginetest::addRecg(&fresh, 100, 5, 139, 44, c.fresh);
        n->dist[0] = c.freshDist;
        n->candCount = 1;
        EXPECT_EQ(scoreAlnumRunCut_CHN(l.line, fresh, old, old), c.kept) << c.name;
        EXPECT_EQ(n->code[0], c.first) << c.name;
        freeRecgList(&fresh);
    }
}

TEST(ChnDictionaryPasses, TheBaseSetKeepsItsLetterPairs) {
    // The same body in the base's codes: ｅ read anew over ｏ takes the old reading.
    ChnLine l;
    RECG *old = l.add({100, 5, 139, 44}, {0x828F}, {1500});
    RECG *fresh = chntest::emptyChain();
    RECG *n = enginetest::addRecg(&fresh, 100, 5, 139, 44, 0x8285);
    n->dist[0] = 500;
    n->candCount = 1;
    EXPECT_EQ(eng::compareRunReadingsIn(eng::kShiftJisLineCodes, l.line, fresh, old, old), 1);
    EXPECT_EQ(n->code[0], 0x828F);
    freeRecgList(&fresh);
}

TEST(ChnDictionaryPasses, AngleBracketsPairByTheBracketRow) {
    const struct {
        const char *name;
        uint16_t code;
        uint16_t topMark;
        int16_t dist;
        uint16_t first;
    } cases[] = {
        {"＜ becomes 〈", 0xA3BC, 0, 500, 0xA1B4},
        {"＞ becomes 〉", 0xA3BE, 0, 500, 0xA1B5},
        {"〈 stays", 0xA1B4, 0, 500, 0xA1B4},
        {"a learned reading within 669 stays", 0xA3BC, 1, 669, 0xA3BC},
        {"a learned reading above 669 becomes 〈", 0xA3BC, 1, 670, 0xA1B4},
        {"Shift_JIS ＜ is no GB code", 0x8183, 0, 500, 0x8183},
    };
    for (const auto &c : cases) {
        ChnLine l;
        l.add({0, 5, 39, 44}, {kHan});
        RECG *r = l.add({50, 5, 69, 44}, {c.code}, {c.dist});
        r->recgWordB = c.topMark;
        l.line->Rrp = l.list;
        l.line->Rp = nullptr;
        ASSERT_EQ(fixBracketPairs_CHN(nullptr, l.line, l.list, l.list->Np), 1);
        EXPECT_EQ(r->code[0], c.first) << c.name;
    }
}

}  // namespace chn_dictionary_test
