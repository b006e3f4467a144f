// Building names covered with dictionary and number words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary_fixtures.h"
#include "line_fixtures.h"
#include "line_rules.h"
#include "select_context.h"
#include "wqselect9.h"

namespace {

using wqtest::plain;
using wqtest::RuleLines;

class BuildingNames : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(wqtest::startWithWords("buildings", {
                                                            {"ＡＢＣ", '2'},
                                                            {"ビル", '3'},
                                                            {"青葉", '2'},
                                                            {"荘", '3'},
                                                            {"号", '7'},
                                                            {"館", 'E'},
                                                            {"Ｎ", '2'},
                                                        }));
    }
    void TearDown() override { TerminateWQselectLibrary(); }
};

TEST_F(BuildingNames, CoveredNameInsideMarks) {
    // The brackets next to the name belong to it; the marks outside stay '9'.
    RuleLines lines({plain("※「ＡＢＣビル」※")});
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(wqs::classifyBuildingRange(lines.line(0), 0, 9, lines.entries(0)), 1);
    EXPECT_EQ(lines.kinds(0), "9TTTTTTT9");
    EXPECT_EQ(lines.codes(0, 0, 9), "※「ＡＢＣビル」※");
}

TEST_F(BuildingNames, NameNotCovered) {
    // ＸＹＺ is no word: the name is marked all the same, with the first codes, and the marks
    // around it stay '9'.
    RuleLines lines({plain("「ＸＹＺビル」")});
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(wqs::classifyBuildingRange(lines.line(0), 0, 7, lines.entries(0)), -1);
    EXPECT_EQ(lines.kinds(0), "9TTTTT9");
}

TEST_F(BuildingNames, PiruIsReadBiru) {
    RuleLines lines({plain("ＡＢＣピル")});
    ASSERT_TRUE(lines.ok());
    wqs::setCategoryList("23456789ABDEF");
    EXPECT_EQ(wqs::coverRangeWithWords(lines.line(0), 0, 'T', 5, lines.entries(0)), 1);
    EXPECT_EQ(lines.codes(0, 0, 5), "ＡＢＣビル");
    EXPECT_EQ(lines.kinds(0), "TTTTT");
    EXPECT_EQ(lines.entries(0)[4].fixed, 1);
}

TEST_F(BuildingNames, ALaterReadingCovers) {
    // 青葉荘 with 葉 read 菓: the reading with the second candidate covers the name.
    RuleLines lines({{"青", "菓:100 葉:110", "荘"}});
    ASSERT_TRUE(lines.ok());
    wqs::setCategoryList("23");
    EXPECT_EQ(wqs::coverRangeWithWords(lines.line(0), 0, 'T', 3, lines.entries(0)), 1);
    EXPECT_EQ(lines.codes(0, 0, 3), "青葉荘");
}

TEST_F(BuildingNames, NumbersAndOneCharacterWords) {
    struct Case {
        const char *text;
        int result;
    };
    const Case cases[] = {
        {"青葉１２荘", 1},  // digits make one number word
        {"青葉三十荘", 1},  // a numeral and its multiplier
        {"青葉三荘", -1},   // a kanji word of one character keeps the next from another
        {"荘館", -1},      {"Ｎ荘", 1},  // a letter does not
        {"号青葉", 1},                   // '7' may stand first
        {"青葉号", -1},                  // but not last
        {"青葉館", 1},                   // 'E' may stand last
        {"館青葉", -1},                  // but not first
    };
    for (const Case &c : cases) {
        RuleLines lines({plain(c.text)});
        ASSERT_TRUE(lines.ok());
        wqs::setCategoryList("23456789ABDEF");
        EXPECT_EQ(wqs::coverRangeWithWords(lines.line(0), 0, 'T', lines.size(0), lines.entries(0)),
                  c.result)
            << c.text;
    }
}

TEST_F(BuildingNames, BracketedTelephoneNumber) {
    RuleLines lines({plain("（０３）１２３４５")});
    ASSERT_TRUE(lines.ok());
    wqs::classifyBuildingRange(lines.line(0), 0, 9, lines.entries(0));
    EXPECT_EQ(lines.kinds(0), "UUUUUUUUU");
}

TEST_F(BuildingNames, RangeLimits) {
    RuleLines lines({plain("ビ")});
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(wqs::classifyBuildingRange(lines.line(0), 0, 1, lines.entries(0)), 0);
    EXPECT_EQ(wqs::classifyBuildingRange(lines.line(0), 0, 201, lines.entries(0)), 0);
    EXPECT_EQ(wqs::coverRangeWithWords(lines.line(0), 0, 'T', 201, lines.entries(0)), 0);
    EXPECT_EQ(lines.kinds(0), " ");
}

TEST(NumberWords, Lengths) {
    struct Case {
        const char *text;
        int result;
        int len;
    };
    const Case cases[] = {
        {"三千五百万円", 1, 10},
        {"１２３４", 1, 8},
        {"二十一", 1, 6},
        {"Ⅲ号", 1, 2},
        {"千", 0, 0},  // a multiplier does not start a number
        {"円", 0, 0},
        {"", 0, 0},
    };
    for (const Case &c : cases) {
        const std::string reading = wqtest::sjisText(c.text);
        wqs::WORD_MATCH word{};
        EXPECT_EQ(wqs::matchNumberWord(reading.c_str(), &word), c.result) << c.text;
        if (c.result == 1) {
            EXPECT_EQ(word.len, c.len) << c.text;
            EXPECT_EQ(word.category, 'F');
        }
    }
}

}  // namespace
