// Keyword classes of undecided ranges, the word lattice and the range tests.
#include <gtest/gtest.h>

#include <memory>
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

// Categories as the rules read them: '9' departments, 'B' titles, '3' buildings, '6'
// companies, '7' company words, '8' and 'A' words of both, 'G' agencies.
class KeywordRanges : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(wqtest::startWithWords("keywords", {
                                                           {"海外営業", '9'},
                                                           {"部長", 'B'},
                                                           {"国内営業部長", 'B'},
                                                           {"青葉荘", '3'},
                                                           {"大和商事", '6'},
                                                           {"企画", '8'},
                                                           {"企画", 'A'},
                                                           {"総務", 'A'},
                                                           {"協同組合", '7'},
                                                           {"振興会", 'G'},
                                                           {"東西", '4'},
                                                           {"交通", '6'},
                                                           {"顧問役", 'B'},
                                                       }));
    }
    void TearDown() override { TerminateWQselectLibrary(); }

    int classify(const std::string &text, int start = 0, int length = -1) {
        lines_ =
            std::make_unique<RuleLines>(std::vector<std::vector<wqtest::CharSpec>>{plain(text)});
        EXPECT_TRUE(lines_->ok()) << lines_->error();
        return wqs::classifyKeywordRange(lines_->line(0), start,
                                         length < 0 ? lines_->size(0) - start : length);
    }
    std::unique_ptr<RuleLines> lines_;
};

TEST_F(KeywordRanges, Classes) {
    struct Case {
        const char *text;
        int start;
        int cls;
        int companyForm;
    };
    const Case cases[] = {
        {"株式会社", 0, wqs::kCompanyClass, 1},
        {"ＡＢＣ有限会社", 0, wqs::kCompanyClass, 1},
        {"営業部長", 0, wqs::kTitleClass, 0},
        {"１２３４５６", 0, wqs::kNumberClass, 0},
        {"青葉荘", 0, wqs::kBuildingClass, 0},           // a building word of the dictionary
        {"大和商事", 0, wqs::kCompanyClass, 0},          // a company of the dictionary
        {"ＡＢＣビル", 0, wqs::kBuildingClass, 0},       // a building word at the end
        {"ＡＢＣビルド", 0, wqs::kNoClass, 0},           // …ビルド is no building
        {"農業協同組合", 0, wqs::kCompanyClass, 0},      // a company word at the end
        {"企画", 0, wqs::kCompanyOrDepartmentClass, 0},  // company and department word
        {"総務", 0, wqs::kDepartmentClass, 0},
        {"地域振興会", 0, wqs::kAgencyClass, 0},
        {"顧問役（ＡＢ）", 0, wqs::kTitleClass, 0},  // the word before a bracket
        {"ＡＢＣ", 0, wqs::kNoClass, 0},
        // A range starting mid-line is graded on its own characters: 株式会社 and 部長 lie
        // before it.
        {"株式会社ＡＢＣ", 4, wqs::kNoClass, 0},
        {"部長ＡＢＣ", 2, wqs::kNoClass, 0},
        {"ＴＥＬ株式会社", 3, wqs::kCompanyClass, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(classify(c.text, c.start), c.cls) << c.text;
        EXPECT_EQ(wqs::context().line.companyForm, c.companyForm) << c.text;
    }
}

TEST_F(KeywordRanges, CompanyWordOfAnOrganisationRange) {
    // 協同組合 starts a range of organisation characters: its codes are taken, class 1.
    EXPECT_EQ(classify("協同組合東京支部"), wqs::kCompanyClass);
    EXPECT_EQ(classify("ＡＢＣ協同組合"), wqs::kCompanyClass);  // and at the end of one
}

TEST_F(KeywordRanges, BuildingWordFixesTheCodes) {
    // マンション read with a large ヨ is still the building word (read at 70 % or more); its
    // codes are written over the characters.
    EXPECT_EQ(classify("ＡＢＣマンシヨン"), wqs::kBuildingClass);
    EXPECT_EQ(lines_->line(0)->chars[6].cand[0].code, wqtest::code("ョ"));
}

TEST_F(KeywordRanges, TitleSuffixLength) {
    wqs::resetLineState();
    EXPECT_EQ(classify("ＡＢＣ総務"), wqs::kDepartmentClass);
    EXPECT_EQ(wqs::context().line.titleSuffixLength, 2);
}

TEST_F(KeywordRanges, TitleSplitIntoDepartmentAndTitle) {
    // 部長 (list 3) makes the range a title; covered as 海外営業 and 部長 it splits.
    EXPECT_EQ(classify("海外営業部長"), wqs::kTitleClass);
    EXPECT_EQ(wqs::splitTitleRange(lines_->line(0), 0, 0, 6, lines_->entries(0)), 1);
    EXPECT_EQ(lines_->kinds(0), "EEEEDD");
    EXPECT_EQ(wqs::context().card.departmentSeen, 1);
}

TEST_F(KeywordRanges, TitleWithoutACoveredDepartmentStaysATitle) {
    // 国内営業部長 is one title word; 国内営業 is no department of the dictionary.
    EXPECT_EQ(classify("国内営業部長"), wqs::kTitleClass);
    EXPECT_EQ(wqs::splitTitleRange(lines_->line(0), 0, 0, 6, lines_->entries(0)), 1);
    EXPECT_EQ(lines_->kinds(0), "DDDDDD");
    // After a department on the card a title is not split.
    classify("海外営業部長");
    wqs::context().card.departmentSeen = 1;
    EXPECT_EQ(wqs::splitTitleRange(lines_->line(0), 0, 0, 6, lines_->entries(0)), 1);
    EXPECT_EQ(lines_->kinds(0), "DDDDDD");
}

// A short title range is split only where a department's last character (部 課 室 局 係)
// ends the part before its title word.
class ShortTitleSplits : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(wqtest::startWithWords("short-titles", {
                                                               {"財務部", '9'},
                                                               {"人事課", '9'},
                                                               {"財務", '9'},
                                                               {"営業", '9'},
                                                               {"参与", 'B'},
                                                               {"医師", 'B'},
                                                               {"部長", 'B'},
                                                           }));
    }
    void TearDown() override { TerminateWQselectLibrary(); }
};

TEST_F(ShortTitleSplits, SplitAtADepartmentsLastCharacter) {
    struct Case {
        const char *text;
        const char *kinds;
    } cases[] = {
        {"財務部参与", "EEEDD"}, {"人事課医師", "EEEDD"},
        {"財務参与", "DDDD"},  // 務 ends no department
        {"営業部長", "DDDD"},  // 部長 is not cut after 部
        {"参与", "DD"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        wqs::resetLineState();
        wqs::context().card.departmentSeen = 0;
        RuleLines lines({plain(c.text)});
        ASSERT_TRUE(lines.ok()) << lines.error();
        const int n = lines.size(0);
        EXPECT_EQ(wqs::classifyKeywordRange(lines.line(0), 0, n), wqs::kTitleClass);
        EXPECT_EQ(wqs::splitTitleRange(lines.line(0), 0, 0, n, lines.entries(0)), 1);
        EXPECT_EQ(lines.kinds(0), c.kinds);
    }
}

// A department the words do not cover is split from its title word where a department's last
// character ends it; kinds nullptr: no split (the caller keeps the whole range a title).
TEST_F(ShortTitleSplits, UncoveredDepartmentEndsAtItsLastCharacter) {
    struct Case {
        const char *text;
        const char *kinds;
    } cases[] = {
        {"ホゲ企画部医師", "EEEEEDD"},
        {"ホゲ企画室参与", "EEEEEDD"},
        {"ヌマ技術課参与", "EEEEEDD"},
        {"ホゲ企画医師", nullptr},  // 画 ends no department
        {"ホゲ営業部部長", nullptr},  // 部 before 部長: a title word is cut
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        wqs::resetLineState();
        wqs::context().card.departmentSeen = 0;
        RuleLines lines({plain(c.text)});
        ASSERT_TRUE(lines.ok()) << lines.error();
        const int n = lines.size(0);
        EXPECT_EQ(wqs::classifyKeywordRange(lines.line(0), 0, n), wqs::kTitleClass);
        const int r = wqs::splitTitleRange(lines.line(0), 0, 0, n, lines.entries(0));
        if (c.kinds != nullptr) {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(lines.kinds(0), c.kinds);
            EXPECT_EQ(wqs::context().card.departmentSeen, 1);
        } else {
            EXPECT_NE(r, 1);
            EXPECT_EQ(lines.kinds(0).find('E'), std::string::npos);
            EXPECT_EQ(wqs::context().card.departmentSeen, 0);
        }
    }
}

// A gap printed before the title word (a space the engine did not read) splits off a
// department the words cover whole, whatever the range's length; without the gap, or with
// the gap elsewhere, the short range stays one title. kinds nullptr: no department.
TEST_F(ShortTitleSplits, GapBeforeTheTitleWordSplitsACoveredDepartment) {
    struct Case {
        const char *text;
        int gapAt;  // the character a gap stands before, -1 none
        const char *kinds;
    } cases[] = {
        {"営業参与", 2, "EEDD"},
        {"営業部長", 2, "EEDD"},      // 営業　部長
        {"財務医師", 2, "EEDD"},
        {"営業参与", -1, nullptr},    // set close: one title
        {"営業部長", -1, "DDDD"},
        {"営業部長", 3, "DDDD"},      // the gap is not before the title word
        {"ホゲ参与", 2, nullptr},     // ホゲ is no department word
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " gap " + std::to_string(c.gapAt));
        wqs::resetLineState();
        wqs::context().card.departmentSeen = 0;
        RuleLines lines({plain(c.text)});
        ASSERT_TRUE(lines.ok()) << lines.error();
        const int n = lines.size(0);
        std::vector<uint8_t> gaps(static_cast<size_t>(n), 0);
        if (c.gapAt >= 0) gaps[static_cast<size_t>(c.gapAt)] = 1;
        wqs::context().line.gapBefore = gaps.data();
        wqs::context().line.gapCount = n;
        EXPECT_EQ(wqs::classifyKeywordRange(lines.line(0), 0, n), wqs::kTitleClass);
        const int r = wqs::splitTitleRange(lines.line(0), 0, 0, n, lines.entries(0));
        wqs::context().line.gapBefore = nullptr;
        wqs::context().line.gapCount = 0;
        if (c.kinds != nullptr) {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(lines.kinds(0), c.kinds);
            EXPECT_EQ(wqs::context().card.departmentSeen, std::string(c.kinds)[0] == 'E');
        } else {
            EXPECT_EQ(lines.kinds(0).find('E'), std::string::npos);
            EXPECT_EQ(wqs::context().card.departmentSeen, 0);
        }
    }
}

TEST_F(KeywordRanges, RangeTests) {
    RuleLines lines(
        {plain("海外営業部長"), plain("大和商事"), plain("地域振興会"), plain("ＡＢＣ部長")});
    ASSERT_TRUE(lines.ok());
    // Covered with words of the test's categories: written with its kind.
    EXPECT_EQ(wqs::testTitleRange(lines.line(0), 0, 0, 6, lines.entries(0)), 1);
    EXPECT_EQ(lines.kinds(0), "DDDDDD");
    EXPECT_EQ(wqs::testCompanyRange(lines.line(1), 0, 4, lines.entries(1)), 1);
    EXPECT_EQ(lines.kinds(1), "CCCC");
    // 地域 is no word: a gap in the lattice.
    EXPECT_EQ(wqs::testAgencyRange(lines.line(2), 0, 5, lines.entries(2)), -1);
    EXPECT_EQ(lines.kinds(2), "     ");
    EXPECT_EQ(wqs::testAgencyRange(lines.line(2), 2, 3, lines.entries(2)), 1);
    EXPECT_EQ(lines.kinds(2), "  666");
    // The narrow title categories do not hold 海外営業.
    lines.reset(0);
    EXPECT_EQ(wqs::testTitleRange(lines.line(0), 0, 1, 6, lines.entries(0)), -1);
    EXPECT_EQ(lines.kinds(0), "      ");
    EXPECT_EQ(wqs::testTitleRange(lines.line(3), 0, 1, 5, lines.entries(3)), -1);
}

TEST_F(KeywordRanges, LatticePathFollowsTheWordRules) {
    // Both halves are department words, but a path may not start with a word of category 'A'.
    RuleLines lines({plain("総務企画")});
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(wqs::testDepartmentRange(lines.line(0), 0, 1, 4, lines.entries(0)), -1);
    EXPECT_EQ(lines.kinds(0), "    ");
}

TEST(WordLattice, CanFollowWord) {
    using W = wqs::LatticeWord;
    struct Case {
        W previous;
        bool hasPrevious;
        W next;
        bool follows;
    };
    const Case cases[] = {
        {{}, false, {0, 2, 'A', 7}, false},  // no path starts with 'A'
        {{}, false, {0, 2, '9', 7}, true},
        {{0, 2, '9', 7}, true, {2, 2, 'B', 7}, true},
        {{0, 2, '9', 5}, true, {2, 2, 'B', 7}, false},  // katakana between two such words
        {{0, 2, '4', 7}, true, {2, 2, '4', 7}, false},
        {{0, 2, '5', 7}, true, {2, 2, '4', 7}, false},
        {{0, 2, '4', 7}, true, {2, 2, '5', 7}, true},
        {{0, 2, 'A', 7}, true, {2, 2, '6', 7}, false},
        {{0, 2, 'A', 7}, true, {2, 2, '7', 7}, true},
        {{0, 3, '7', 5}, true, {3, 3, '7', 5}, false},  // two short katakana words
        {{0, 7, '7', 5}, true, {7, 3, '7', 5}, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(wqs::canFollowWord(c.hasPrevious ? &c.previous : nullptr, c.next), c.follows)
            << c.previous.category << c.next.category;
    }
}

TEST(WordLattice, PathAndEnds) {
    wqs::WordLattice &l = wqs::context().lattice;
    wqs::clearWordLattice();
    EXPECT_EQ(wqs::nextLatticeEnd(0), 0);  // an empty lattice: its size
    // 0-2 '9', 0-1 'A' (cannot start), 2-5 'B', 1-5 'B'
    const wqs::LatticeWord words[] = {
        {0, 2, '9', 7}, {0, 1, 'A', 7}, {2, 3, 'B', 7}, {1, 4, 'B', 7}};
    for (const auto &w : words) l.words[l.count++] = w;
    EXPECT_EQ(wqs::nextLatticeEnd(0), 1);
    EXPECT_EQ(wqs::nextLatticeEnd(2), 5);
    EXPECT_EQ(wqs::nextLatticeEnd(5), -1);
    EXPECT_EQ(wqs::findLatticePath(5), 1);
    EXPECT_EQ(wqs::findLatticePath(4), -1);
    wqs::sortLatticeRange(0, 2);
    EXPECT_EQ(l.words[0].length, 1);
    EXPECT_EQ(l.words[1].length, 2);
    // Only the 'A' word reaches 1: no path to 5 through it.
    l.count = 0;
    l.words[l.count++] = {0, 1, 'A', 7};
    l.words[l.count++] = {1, 4, 'B', 7};
    EXPECT_EQ(wqs::findLatticePath(5), -1);
    wqs::clearWordLattice();
}

TEST(KeywordTables, BestTableWord) {
    const uint16_t words[][4] = {
        {wqtest::code("駅"), wqtest::code("前"), wqtest::code("ビ"), wqtest::code("ル")},
        {wqtest::code("ビ"), wqtest::code("ル")},
        {wqtest::code("大"), wqtest::code("代"), wqtest::code("表")},
        {wqtest::code("（"), wqtest::code("館"), wqtest::code("）")},
        {wqtest::code("会"), wqtest::code("議"), wqtest::code("室")},
        {wqtest::code("マ"), wqtest::code("ン"), wqtest::code("シ"), wqtest::code("ョ")},
    };
    struct Case {
        const char *text;
        int acceptPartial;
        int length;
        int index;
    };
    const Case cases[] = {
        {"ビル", 0, 2, 1},      {"駅前ビハ", 0, 4, 0},  // one character missing of four
        {"駅後ビハ", 1, 0, -1},                         // two missing
        {"会議所", 0, 0, -1},                           // two of three: below 70 %
        {"会議所", 1, 3, 4},                            // taken when partial words are
        {"大代衣", 1, 0, -1},                           // 大代表 is never a partial word
        {"マンシヨ", 0, 0, -1},  // a katakana word needs more than 3 characters read
        {"（館）", 0, 1, 3},     // the brackets are counted apart
        {"ＡＢ", 1, 0, -1},
    };
    for (const Case &c : cases) {
        RuleLines lines({plain(c.text)});
        ASSERT_TRUE(lines.ok());
        int index = -2;
        EXPECT_EQ(wqs::matchBestTableWord(lines.line(0), 0, 0, c.acceptPartial, lines.size(0), 6, 4,
                                          &words[0][0], &index),
                  c.length)
            << c.text;
        EXPECT_EQ(index, c.index) << c.text;
    }
}

TEST(KeywordTables, KeywordListPromotesTheWord) {
    // 株 read second: the list word moves it to the front.
    RuleLines lines({{"林:100 株:110", "式", "会", "社"}, plain("社長ＡＢ")});
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(wqs::matchKeywordList(lines.line(0), 0, wqs::kCompanyFormList, 4), 1);
    EXPECT_EQ(lines.line(0)->chars[0].cand[0].code, wqtest::code("株"));
    // Titles are looked for only at the end of the range.
    EXPECT_EQ(wqs::matchKeywordList(lines.line(1), 0, wqs::kTitleList, 4), 0);
    EXPECT_EQ(wqs::matchKeywordList(lines.line(1), 0, wqs::kTitleList, 2), 1);
    EXPECT_EQ(wqs::matchKeywordList(lines.line(1), 0, 2, 4), 0);  // an empty list
}

TEST(KeywordTables, OrganisationCharacterSearch) {
    const uint16_t table[] = {0x8145, 0x88E3, 0x9594, 0x98F0};
    EXPECT_EQ(wqs::searchCodeTable(4, 0x9594, table), 2);
    EXPECT_EQ(wqs::searchCodeTable(4, 0x8145, table), 0);
    EXPECT_EQ(wqs::searchCodeTable(4, 0x98F0, table), 3);
    EXPECT_EQ(wqs::searchCodeTable(4, 0x9000, table), -1);
    EXPECT_EQ(wqs::searchCodeTable(0, 0x9000, table), -1);
}

TEST_F(KeywordRanges, RangeWordGrades) {
    RuleLines lines({plain("企画"), plain("総務"), plain("ＡＢ"), plain("協同組合")});
    ASSERT_TRUE(lines.ok());
    wqs::setCategoryList("78ABCG");
    EXPECT_EQ(wqs::lookupRangeWord(lines.line(0), 0, 0, 2), 5);  // '8' then 'A'
    EXPECT_EQ(wqs::lookupRangeWord(lines.line(1), 0, 0, 2), 2);
    EXPECT_EQ(wqs::lookupRangeWord(lines.line(2), 0, 0, 2), -1);  // no word at all
    EXPECT_EQ(wqs::lookupRangeWord(lines.line(2), 0, 5, 2), -2);  // no such reading
    EXPECT_EQ(wqs::lookupRangeWord(lines.line(3), 0, 0, 2), -1);  // only a longer word
    EXPECT_EQ(wqs::lookupRangeWord(lines.line(3), 0, 0, 4), 1);
}

TEST_F(KeywordRanges, ReadingsStepOnAndRestart) {
    RuleLines lines({std::vector<wqtest::CharSpec>{"企:100 全:110", "画:100 面:110"}});
    ASSERT_TRUE(lines.ok());
    char out[5];
    bool single = false;
    const std::vector<std::string> want = {"企画", "全画", "企面"};
    for (int r = 0; r < 3; ++r) {
        ASSERT_EQ(wqs::rangeReading(lines.line(0), 0, r, 2, out, &single), 1);
        EXPECT_EQ(wqtest::utf8(out), want[static_cast<size_t>(r)]);
        EXPECT_TRUE(single);
    }
    // Asked out of order, a reading is the same.
    ASSERT_EQ(wqs::rangeReading(lines.line(0), 0, 1, 2, out, nullptr), 1);
    EXPECT_EQ(wqtest::utf8(out), "全画");
    EXPECT_EQ(wqs::rangeReading(lines.line(0), 0, 3, 2, out, nullptr), 0);
}

}  // namespace
