// The size passes of every Chinese card in GB codes: the two collectors of the size fit with
// the kana each writing direction leaves out, and the letter case and small kana by size.
#include <gtest/gtest.h>

#include "chn_line_fixture.h"
#include "chn_line_passes.h"
#include "line_rules.h"
#include "segmentation/line_code_set.h"

namespace chn_size_test {

using chntest::ChnLine;

constexpr uint16_t kHan = 0xB0A1;  // 啊

// Several codes appear once per direction, because the answer flips: ば gives 0 points horizontally
// and 1 vertically, while く gives 1 and then 0. Each row gets a fresh line with a single box, so
// the count can only be 0 or 1.
TEST(ChnSizeFit, WhichReadingsEnterTheFit) {
    const struct {
        const char *name;
        int16_t dir;
        uint16_t code;
        int32_t points;
    } cases[] = {
        {"a hanzi", 0, kHan, 1},
        {"は", 0, 0xA4CF, 1},
        {"ば", 0, 0xA4D0, 0},
        {"っ", 0, 0xA4C3, 0},
        {"ヶ", 0, 0xA5F6, 0},
        {"ラ", 0, 0xA5E9, 1},
        {"０", 0, 0xA3B0, 1},
        {"９", 0, 0xA3B9, 1},
        {"Ａ", 0, 0xA3C1, 1},
        {"Ｃ, alike in both cases", 0, 0xA3C3, 0},
        {"＃", 0, 0xA3A3, 0},
        {"a hanzi, vertical", 1, kHan, 1},
        {"ば, vertical", 1, 0xA4D0, 1},
        {"く, vertical", 1, 0xA4AF, 0},
        {"く, horizontal", 0, 0xA4AF, 1},
        {"０, vertical", 1, 0xA3B0, 0},
        {"９, vertical", 1, 0xA3B9, 0},
        {"Ａ, vertical", 1, 0xA3C1, 0},
        {"ｋ, vertical", 1, 0xA3EB, 0},
    };
    for (const auto &c : cases) {
        ChnLine l(c.dir);
        l.add({10, 5, 49, 44}, {c.code});
        EXPECT_EQ(collectSizeFitPoints2_CHN(l.list, l.list->Np), c.points) << c.name;
        float x = -1, y = -1;
        // x and y are single floats, so the count passed here must not exceed 1. The expected
        // count is passed, not the returned one, and -1 stays in both when no point is due.
        collectSizeFitPoints_CHN(l.list, l.list->Np, &x, &y, c.points);
        if (c.points == 1) {
            // The point is the box centre with the half dropped: (10 + 49) / 2 gives 29 and (5 +
            // 44) / 2 gives 24.
            EXPECT_EQ(x, 29.0f) << c.name;
            EXPECT_EQ(y, 24.0f) << c.name;
        }
    }
}

// All four boxes carry a hanzi that the table above lets into the fit, so the code cannot be what
// keeps a box out. The first three each break one condition, and the last, one below the distance
// limit, is the single point counted.
TEST(ChnSizeFit, BoxesReadPoorlyOrOfTheWrongSizeStayOut) {
    ChnLine l;
    l.add({0, 5, 39, 44}, {kHan}, {960});      // distance not below 960
    l.add({50, 5, 89, 44}, {kHan}, {500}, 5);  // PASS 5
    l.add({100, 5, 109, 14}, {kHan}, {500});   // 10 x 10
    l.add({120, 5, 159, 44}, {kHan}, {959});
    EXPECT_EQ(collectSizeFitPoints2_CHN(l.list, l.list->Np), 1);
}

TEST(ChnSizeFit, TheBuildsMeasureReadsGbCodes) {
    // measureLineCharSizes of this build: three は give a fit, three ば none (in Shift_JIS
    // terms both codes would be kanji and fit).
    for (uint16_t kana : {0xA4CF, 0xA4D0}) {
        ChnLine l;
        for (int i = 0; i < 3; ++i) l.add({i * 45, 5, i * 45 + 39, 44}, {kana});
        // The fit results are read from the shared lineRecgState, so a failed measure must end the
        // test before they are compared.
        ASSERT_EQ(measureLineCharSizes(l.list, l.list->Np), 1);
        EXPECT_EQ(lineRecgState.fitCount, kana == 0xA4CF ? 3 : -1) << kana;
        // Both kana are counted as Japanese, so the -1 for ば comes from the fit leaving it out,
        // not from the boxes going unread.
        EXPECT_EQ(lineRecgState.japaneseCount, 3) << kana;
    }
}

// Most rows are the ends of a range, where an offset slip would show. From 0x8340 to 0x8396 is
// 0x56 steps but only 0x55 in GB, since Shift_JIS skips the trail byte 0x7F. The last two rows
// have no counterpart and must give kNoLineCode.
TEST(ChnSizeFit, TheCodesOfTheBaseCharacters) {
    const struct {
        uint16_t shiftJis, gb;
    } cases[] = {
        {0x824F, 0xA3B0}, {0x8258, 0xA3B9},           {0x8260, 0xA3C1},           {0x829A, 0xA3FA},
        {0x827A, 0xA3DB}, {0x8280, 0xA3E0},           {0x829F, 0xA4A1},           {0x82F1, 0xA4F3},
        {0x8340, 0xA5A1}, {0x8396, 0xA5F6},           {0x839F, 0xA6A1},           {0x815B, 0xA960},
        {0x8DCB, 0xB2C5}, {0x889F, eng::kNoLineCode}, {0x0041, eng::kNoLineCode},
    };
    for (const auto &c : cases) EXPECT_EQ(eng::gbOfShiftJis(c.shiftJis), c.gb) << c.shiftJis;
}

// A row whose first equals its code expects the pass to leave the reading alone.
struct CaseRow {
    const char *name;
    std::array<int, 4> box;  // between tall neighbours at 0..39 and 100..139
    uint16_t code, neighbour;
    uint16_t first;
};

// The neighbours are 40 high. A box from 20 to 44 is 25 high and turns Ｏ (0xA3CF) into ｏ (0xA3EF),
// while one from 5 to 44 matches them and turns ｏ back. Codes of another kind change too: ０
// becomes ｏ, and 才 becomes ォ.
TEST(ChnCaseBySize, LettersAndKanaBySizeInGbCodes) {
    const CaseRow cases[] = {
        {"a short Ｏ beside capitals", {50, 20, 75, 44}, 0xA3CF, 0xA3C1, 0xA3EF},
        {"a tall ｏ beside capitals", {50, 5, 75, 44}, 0xA3EF, 0xA3C1, 0xA3CF},
        {"a short Ｐ beside capitals", {50, 20, 75, 44}, 0xA3D0, 0xA3C2, 0xA3F0},
        {"a short ０ beside capitals", {50, 20, 75, 44}, 0xA3B0, 0xA3C1, 0xA3EF},
        {"a tall Ａ stays", {50, 5, 75, 44}, 0xA3C1, 0xA3C2, 0xA3C1},
        {"a small low つ between kana", {50, 25, 69, 44}, 0xA4C4, 0xA4A2, 0xA4C3},
        {"a full-size つ between kana", {50, 5, 89, 44}, 0xA4C4, 0xA4A2, 0xA4C4},
        {"a small low 才 between kana", {50, 25, 69, 44}, 0xB2C5, 0xA4A2, 0xA5A9},
        {"a full-size ゃ between kana", {50, 5, 89, 44}, 0xA4E3, 0xA4A2, 0xA4E4},
    };
    for (const auto &c : cases) {
        ChnLine l;
        l.add({0, 5, 39, 44}, {c.neighbour});
        RECG *r = l.add(c.box, {c.code});
        l.add({100, 5, 139, 44}, {c.neighbour});
        // Both neighbours must be in the line by now, as the size is judged against them; the
        // result is written into r itself.
        correctLatinCaseBySize(l.line, l.list, r);
        EXPECT_EQ(r->code[0], c.first) << c.name;
    }
}

TEST(ChnCaseBySize, TheBaseRulesOfThisBuildReadGbCodes) {
    // The base name reaches the GB codes in this build: a Shift_JIS つ is no kana to it.
    for (uint16_t tsu : {0xA4C4, 0x82C2}) {
        ChnLine l;
        l.add({0, 5, 39, 44}, {0xA4A2});
        RECG *r = l.add({50, 25, 69, 44}, {tsu});
        l.add({100, 5, 139, 44}, {0xA4A2});
        EXPECT_EQ(eng::fixSmallKana(l.line, l.list, r), tsu == 0xA4C4 ? 1 : 0) << tsu;
        // The size check says small for both codes, so the 0 from fixSmallKana for 0x82C2 is due
        // to the code and not to the box.
        EXPECT_EQ(isSmallFormBySize_CHN(l.line, l.list, r), 1) << tsu;
    }
}

}  // namespace chn_size_test
