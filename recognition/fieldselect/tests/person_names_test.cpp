// Personal names split into last and first name, in kanji and in Latin letters.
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

// '4' last names, '5' first names, 'G' and 'H' the parts of Latin names, 'B' titles.
class PersonNames : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(wqtest::startWithWords("names", {
                                                        {"山田", '4'},
                                                        {"太郎", '5'},
                                                        {"佐藤", '4'},
                                                        {"部長", 'B'},
                                                        {"ＴＡＲＯ", 'H'},
                                                        {"ＹＡＭＡＤＡ", 'G'},
                                                        {"ＬＥＥ", 'G'},
                                                        {"ＫＩＭ", 'H'},
                                                    }));
    }
    void TearDown() override { TerminateWQselectLibrary(); }
};

TEST_F(PersonNames, KanjiNames) {
    struct Case {
        std::vector<wqtest::CharSpec> line;
        int kanjiOnly;
        int result;
        const char *kinds;
        const char *codes;
    };
    const Case cases[] = {
        {plain("山田太郎"), 0, 2, "AABB", "山田太郎"},
        // 太 misread 大: the reading with the second candidate splits.
        {{"山", "田", "大:100 太:120", "郎"}, 0, 2, "AABB", "山田太郎"},
        // A last name without a first name in the dictionary: split by shape.
        {plain("山田花子"), 0, 1, "AABB", "山田花子"},
        // With only kanji wanted, the last name is taken as it is.
        {plain("佐藤花子"), 1, 0, "AABB", "佐藤花子"},
        // Only kanji wanted: a first name after two kanji.
        {plain("東西太郎"), 1, 0, "AABB", "東西太郎"},
        {plain("ヤマ太郎"), 1, 0, "    ", "　　　　"},
        // No last name.
        {plain("東西太郎"), 0, 0, "    ", "　　　　"},
        // Katakana after the last name: no shape split.
        {plain("山田ハナ"), 0, 0, "    ", "　　　　"},
    };
    for (const Case &c : cases) {
        RuleLines lines({c.line});
        ASSERT_TRUE(lines.ok());
        EXPECT_EQ(wqs::splitKanjiName(lines.line(0), 0, c.kanjiOnly, 4, lines.entries(0)), c.result)
            << c.codes;
        EXPECT_EQ(lines.kinds(0), c.kinds) << c.codes;
        EXPECT_EQ(lines.codes(0, 0, 4), c.codes);
    }
}

TEST_F(PersonNames, FirstNameLongVowelIsKanjiOne) {
    // A first name read with "ー" for 一 is written 一.
    RuleLines lines({{"山", "田", "太", "ー:100 一:110"}});
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(wqs::splitKanjiName(lines.line(0), 0, 0, 4, lines.entries(0)), 1);
    EXPECT_EQ(lines.codes(0, 0, 4), "山田太一");
}

TEST_F(PersonNames, TitleBeforeTheName) {
    RuleLines lines({plain("部長山田太郎"), plain("山田太郎"), plain("株式会社山田")});
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(wqs::classifyNameOrTitle(lines.line(0), 0, 0, 6, lines.entries(0)), 2);
    EXPECT_EQ(lines.kinds(0), "DDAABB");
    EXPECT_EQ(wqs::classifyNameOrTitle(lines.line(1), 0, 0, 4, lines.entries(1)), 2);
    EXPECT_EQ(lines.kinds(1), "AABB");
    // A company form is no name.
    EXPECT_EQ(wqs::classifyNameOrTitle(lines.line(2), 0, 0, 6, lines.entries(2)), 0);
    EXPECT_EQ(lines.kinds(2), "      ");
}

// A range of no keyword class read as a department, a gap and its title (販売　相談役) is
// decided as such: the tries of a title before a name that follow do not undo the split.
TEST(PersonNamesGaps, DepartmentAndTitleApartAreDecided) {
    ASSERT_TRUE(wqtest::startWithWords("names-gaps", {{"販売", '9'}, {"相談役", 'B'}}));
    struct Case {
        int gapAt;  // the character a gap stands before, -1 none
        int result;
        const char *kinds;
    } cases[] = {
        {2, 2, "EEDDD"},
        {-1, 0, "     "},  // set close: no department split
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gapAt);
        wqs::resetLineState();
        wqs::context().card.departmentSeen = 0;
        RuleLines lines({plain("販売相談役")});
        ASSERT_TRUE(lines.ok());
        std::vector<uint8_t> gaps(5, 0);
        if (c.gapAt >= 0) gaps[static_cast<size_t>(c.gapAt)] = 1;
        wqs::context().line.gapBefore = gaps.data();
        wqs::context().line.gapCount = 5;
        EXPECT_EQ(wqs::classifyNameOrTitle(lines.line(0), 0, 0, 5, lines.entries(0)), c.result);
        wqs::context().line.gapBefore = nullptr;
        wqs::context().line.gapCount = 0;
        EXPECT_EQ(lines.kinds(0), c.kinds);
    }
    TerminateWQselectLibrary();
}

TEST_F(PersonNames, UnknownWordsBeforeTheName) {
    // ＸＹ before the name is neither title nor last name: left '7'.
    RuleLines lines({plain("ＸＹ山田太郎")});
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(wqs::classifyNameOrTitle(lines.line(0), 0, 0, 6, lines.entries(0)), 2);
    EXPECT_EQ(lines.kinds(0), "77AABB");
}

TEST_F(PersonNames, LatinNames) {
    struct Case {
        const char *text;
        int mode;
        int result;
        const char *kinds;
    };
    const Case cases[] = {
        // First name first ('H' then 'G'), in mode 2 and in mode 1.
        {"ＴＡＲＯＹＡＭＡＤＡ", 2, 2, "BBBBAAAAAA"},
        {"ＴＡＲＯＹＡＭＡＤＡ", 1, 2, "eeeedddddd"},
        // Last name first.
        {"ＹＡＭＡＤＡＴＡＲＯ", 2, 2, "AAAAAABBBB"},
        // Small letters read as capitals.
        {"Ｔａｒｏｙａｍａｄａ", 2, 2, "BBBBAAAAAA"},
        // The separator is no part of the key: the split falls after it.
        {"ＴＡＲＯ・ＹＡＭＡＤＡ", 2, 2, "BBBB8AAAAAA"},
        {"ＬＥＥ，ＫＩＭ", 2, 2, "AAA8BBB"},
        // Fewer than half Latin letters.
        {"山田太郎ＴＡ", 2, -1, "      "},
        // Latin, but no name.
        {"ＡＢＣＤＥＦ", 2, 0, "      "},
    };
    for (const Case &c : cases) {
        RuleLines lines({plain(c.text)});
        ASSERT_TRUE(lines.ok());
        EXPECT_EQ(wqs::splitLatinName(lines.line(0), 0, lines.size(0), lines.entries(0), c.mode),
                  c.result)
            << c.text;
        EXPECT_EQ(lines.kinds(0), c.kinds) << c.text;
    }
}

TEST_F(PersonNames, LatinSplitByShape) {
    // ＹＡＭＡＤＡ known, ＪＯ not: two letters left after a last name.
    RuleLines lines({plain("ＹＡＭＡＤＡＪＯ")});
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(wqs::splitLatinNameOrder(lines.line(0), 0, 0, 8, lines.entries(0), 2, 1), 1);
    EXPECT_EQ(lines.kinds(0), "AAAAAABB");
}

TEST(LatinKeys, Keys) {
    struct Case {
        std::vector<wqtest::CharSpec> line;
        const char *key;
        const char *kept;
    };
    const Case cases[] = {
        {plain("Ｔａｒｏ"), "ＴＡＲＯ", "1111"},
        {plain("ＴＡ－ＲＯ"), "ＴＡＲＯ", "11011"},
        {plain("１ｓｈｉｉ"), "ＩＳＨＩＩ", "11111"},
        {plain("ｌｅｅ"), "ＩＥＥ", "111"},                // "ｌ" at the start is "Ｉ"
        {plain("ａｌａｎ"), "ＡＬＡＮ", "1111"},           // after a vowel "Ｌ"
        {plain("ｋｌｅ"), "ＫＩＥ", "111"},                // after a consonant "Ｉ"
        {{"Ｔ", "ア:100 Ａ:110", "Ｒ"}, "ＴＡＲ", "111"},  // a capital candidate
        {plain("Ｔア"), "Ｔア", "11"},
    };
    for (const Case &c : cases) {
        RuleLines lines({c.line});
        ASSERT_TRUE(lines.ok());
        const int n = lines.size(0);
        std::string buffer;
        for (int i = 0; i < n; ++i) {
            const uint16_t code = lines.line(0)->chars[i].cand[0].code;
            buffer += static_cast<char>(code >> 8);
            buffer += static_cast<char>(code & 0xFF);
        }
        buffer.append(3, '\0');
        std::vector<uint8_t> kept(static_cast<size_t>(n), 9);
        const int length = wqs::makeLatinKey(lines.line(0), 0, buffer.data(), kept.data());
        EXPECT_EQ(wqtest::utf8(buffer.c_str()), c.key);
        EXPECT_EQ(length, static_cast<int>(wqtest::utf8(buffer.c_str()).size() / 3));
        std::string keptText;
        for (uint8_t k : kept) keptText += static_cast<char>('0' + k);
        EXPECT_EQ(keptText, c.kept) << c.key;
    }
}

}  // namespace
