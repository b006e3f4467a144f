// Whether a character can stand for a code: getCandCodeDistance, isCodeOrLookAlike,
// findCandCode (language limits, splits), matchRecgToCodeTable, indexOfSeparatorCode and the
// look-alike table.
#include "correction_kit.h"
#include "engine_state.h"
#include "lookalike_tables.h"
#include "correction/correction_stage.h"

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::recgAt;

using CandSearch = CorrectionTest;

using correctiontest::kOneLineHeader;

std::unique_ptr<vqtest::DescribedCard> line(const std::string &chars) {
    return card(std::string(kOneLineHeader) + chars);
}

TEST_F(CandSearch, CandCodeDistance) {
    struct Case {
        const char *chars;
        uint16_t code;
        int16_t dist;
    };
    const Case cases[] = {
        {"Ａ:0 Ｂ:10", 0x8260, 100},     // distance 0 reads as 100
        {"Ａ:400 Ｂ:800", 0x8261, 800},  // twice the first is still plausible
        {"Ａ:400 Ｂ:801", 0x8261, 0},    // beyond twice the first
        {"山:400 川:900", 0x90EC, 900},  // a kanji: only beyond 950 too
        {"山:400 川:951", 0x90EC, 0},
        {"Ａ:1000 Ｂ:1800", 0x8261, 1800},  // from the second on: at most 1800
        {"Ａ:1000 Ｂ:1801", 0x8261, 0},
        {"Ａ:100 Ｂ:150", 0x8262, 0},  // absent
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chars);
        auto built = line(std::string("char 0 0 9 29 ") + c.chars + "\n");
        EXPECT_EQ(getCandCodeDistance(recgAt(built->fields(), 0), c.code), c.dist);
    }
    auto empty = line("char 0 0 9 29\n");
    EXPECT_EQ(getCandCodeDistance(recgAt(empty->fields(), 0), 0), 0);
}

TEST_F(CandSearch, LookAlikeWithColonWidthRules) {
    struct Case {
        const char *chars;
        uint16_t code;
        int expected;
    };
    const Case cases[] = {
        {"char 0 0 9 29 ニ:100", 0x8146 /* ： */, 1},  // narrow: 10 < 30 / 2
        {"char 0 0 14 29 ニ:100", 0x8146, 0},          // 15 is not below 15
        {"char 0 0 9 29 二:100", 0x8147 /* ； */, 1},  {"char 0 0 29 29 二:100", 0x8147, 0},
        {"char 0 0 29 29 ：:100", 0x8146, 1},           // the code itself
        {"char 0 0 29 29 ニ:100", 0x93F1 /* 二 */, 1},  // 二's look-alike ニ
        {"char 0 0 29 29 ：:100", 0x93F1, 0},           // ： is no look-alike of 二
        {"char 0 0 29 29 ｏ:100", 0x824F /* ０ */, 1}, {"char 0 0 29 29 Ａ:100", 0x824F, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chars);
        auto built = line(std::string(c.chars) + "\n");
        EXPECT_EQ(isCodeOrLookAlike(recgAt(built->fields(), 0), c.code), c.expected);
    }
    auto empty = line("char 0 0 9 29\n");
    EXPECT_EQ(isCodeOrLookAlikeChecked(recgAt(empty->fields(), 0), 0), 0);
}

TEST_F(CandSearch, FindCandCodeLanguageLimits) {
    // A lone １: the halved list examines nothing unless the Japanese limit sets one.
    auto kanjiNext = line("char 0 0 9 29 １:300\nchar 10 0 29 29 山:200\n");
    RECG *one = recgAt(kanjiNext->fields(), 0);
    int16_t dist = -1;
    currentLanguage = 2;
    EXPECT_EQ(findCandCode(one, 0x8250, &dist), 0);
    EXPECT_EQ(dist, 0);
    EXPECT_EQ(one->candCount, 1);
    currentLanguage = 1;
    EXPECT_EQ(findCandCode(one, 0x8250, &dist), 1);
    EXPECT_EQ(dist, 300);
    EXPECT_EQ(one->candCount, 1);

    // Language 1 limits the other codes to one candidate: Ｂ second is not seen.
    auto second = line("char 0 0 9 29 Ａ:300 Ｂ:400\n");
    RECG *r = recgAt(second->fields(), 0);
    EXPECT_EQ(findCandCode(r, 0x8261, &dist), 0);
    EXPECT_EQ(r->candCount, 2);
    currentLanguage = 0;
    EXPECT_EQ(findCandCode(r, 0x8261, &dist), 1);
    EXPECT_EQ(dist, 400);

    // A count of 0 raised to 1 for the search is 0 again afterwards.
    auto none = line("char 0 0 9 29\n");
    RECG *blank = recgAt(none->fields(), 0);
    blank->code[0] = 0x8260;
    blank->dist[0] = 500;
    currentLanguage = 1;
    EXPECT_EQ(findCandCode(blank, 0x8260, &dist), 1);
    EXPECT_EQ(dist, 500);
    EXPECT_EQ(blank->candCount, 0);
}

TEST_F(CandSearch, FindCandCodeDigitNeighbours) {
    currentLanguage = 1;
    struct Case {
        const char *chars;  // the digit is the second character
        int expected;
    };
    const Case cases[] = {
        // Digits around: up to three candidates are examined.
        {"char 0 0 9 29 ０:100\nchar 10 0 19 29 Ａ:100 Ｂ:150 ３:200\nchar 20 0 29 29 ５:100\n", 1},
        // A foreign character next: one.
        {"char 0 0 9 29 ０:100\nchar 10 0 19 29 Ａ:100 Ｂ:150 ３:200\nchar 20 0 29 29 山:100\n", 0},
        // Nothing next, katakana before: one.
        {"char 0 0 9 29 ア:100\nchar 10 0 19 29 Ａ:100 Ｂ:150 ３:200\n", 0},
        // Nothing next, a digit before: three.
        {"char 0 0 9 29 ０:100\nchar 10 0 19 29 Ａ:100 Ｂ:150 ３:200\n", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chars);
        auto built = line(c.chars);
        int16_t dist = 0;
        EXPECT_EQ(findCandCode(recgAt(built->fields(), 1), 0x8252, &dist), c.expected);
    }
}

TEST_F(CandSearch, FindCandCodePunctuationAndLookAlikes) {
    auto built = line(
        "char 0 0 9 29 ・:300\nchar 10 0 19 29 Ａ:300\nchar 20 0 29 29 Ａ:300 ．:500 pass=5\n"
        "char 30 0 39 29 ｏ:300 ０:250\n");
    int16_t dist = -1;
    EXPECT_EQ(findCandCode(recgAt(built->fields(), 0), 0x8144, &dist), 1);  // ・ for ．
    EXPECT_EQ(dist, 300);
    dist = -1;
    EXPECT_EQ(findCandCode(recgAt(built->fields(), 1), 0x8144, &dist), 0);
    EXPECT_EQ(dist, -1);  // refused at once: not written
    EXPECT_EQ(findCandCode(recgAt(built->fields(), 2), 0x8144, &dist), 1);  // PASS 5
    EXPECT_EQ(dist, 500);
    // The own distance against the look-alike's: the smaller.
    EXPECT_EQ(findCandCode(recgAt(built->fields(), 3), 0x824F, &dist), 1);
    EXPECT_EQ(dist, 250);
}

TEST_F(CandSearch, FindCandCodeSplits) {
    // ル cut into ノ and レ; 川 cut into three ｌ.
    auto ru = line("char 0 0 9 29 ノ:300\nchar 10 0 19 29 レ:500\n");
    int16_t dist = 0;
    EXPECT_EQ(findCandCode(recgAt(ru->fields(), 0), 0x838B, &dist), 2);
    EXPECT_EQ(dist, 400);
    auto kawa = line(
        "char 0 0 4 29 ｌ:300 １:900\nchar 8 0 12 29 ｌ:400 １:900\n"
        "char 16 0 20 29 ｌ:501 １:900\n");
    EXPECT_EQ(findCandCode(recgAt(kawa->fields(), 0), 0x90EC, &dist), 3);
    EXPECT_EQ(dist, 400);
    // The parts must follow: a space after the first stops the three-part search.
    auto spaced = line(
        "char 0 0 4 29 ｌ:300 １:900\nchar 8 0 12 29 0x8140:400\n"
        "char 16 0 20 29 ｌ:500 １:900\n");
    dist = 7;
    EXPECT_EQ(findCandCode(recgAt(spaced->fields(), 0), 0x90EC, &dist), 0);
    EXPECT_EQ(dist, 0);
}

TEST_F(CandSearch, MatchRecgToCodeTable) {
    auto built = line("char 0 0 9 29 Ｂ:300 Ｃ:350 Ａ:400\n");
    RECG *r = recgAt(built->fields(), 0);
    int index = 0;
    int16_t dist = 0;
    const uint16_t table[] = {0x8260, 0x8262, 0x8261};
    EXPECT_EQ(matchRecgToCodeTable(r, table, 0, &index, &dist), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(dist, 0x7FFF);
    EXPECT_EQ(matchRecgToCodeTable(r, table, 3, &index, &dist), 1);  // first candidate Ｂ
    EXPECT_EQ(index, 2);
    EXPECT_EQ(dist, 300);
    EXPECT_EQ(matchRecgToCodeTable(r, table, 2, &index, &dist), 1);  // Ｃ nearer than Ａ
    EXPECT_EQ(index, 1);
    EXPECT_EQ(dist, 350);
    const uint16_t absent[] = {0x8279};
    EXPECT_EQ(matchRecgToCodeTable(r, absent, 1, &index, &dist), 0);
    EXPECT_EQ(index, -1);
}

TEST_F(CandSearch, Tables) {
    EXPECT_EQ(eng::lookAlikeRowCount(), 218u);
    const uint16_t *ro = eng::lookAlikeRow(0x838D);  // ロ
    ASSERT_NE(ro, nullptr);
    EXPECT_EQ(ro[0], 0x8CEB);                         // 誤, as the table holds it
    EXPECT_EQ(eng::lookAlikeRow(0x8262)[0], 0x8283);  // Ｃ: ｃ
    EXPECT_EQ(eng::splitRow(0x836F)[1], 0x837D);      // バ: first row, ノ + マ
    EXPECT_EQ(eng::threePartRow(0x93FA)[1], 0x817C);  // 日: １ － １
    EXPECT_EQ(indexOfSeparatorCode(0x8141), 1);
    EXPECT_EQ(indexOfSeparatorCode(0x88EA), 11);
    EXPECT_EQ(indexOfSeparatorCode(0x8140), 12);
    EXPECT_EQ(indexOfSeparatorCode(0x8260), 0);
}

}  // namespace
