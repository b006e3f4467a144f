// The name-reading library: dictionary characters against recognised positions (look-alikes,
// pieces of split characters), the walk down the reading tree, and names split into last and
// first name with their readings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/dictionary_writers.h"
#include "datafiles/postal_writers.h"
#include "nmrd_fixture.h"
#include "nmrd_internal.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;

using nmrdtest::plainText;
using nmrdtest::positions;
using nmrdtest::sj;
using nmrdtest::sjBytes;
using nmrdtest::utf8;

// Each test that needs a dictionary writes a small word tree into a folder under HOME, opens it,
// passes recognised positions to the library and compares the names and readings that come back.
// dictionary() has to run before process(), which expects success. The open dictionary is state of
// the library, not of the fixture, so the destructor closes it and deletes the folder to keep one
// test's words out of the next.
class NameReadings : public testing::Test {
protected:
    NameReadings() : folder_(fs::path(std::getenv("HOME")) / "nmrd") {
        fs::create_directories(folder_);
    }
    ~NameReadings() override {
        NMRDruby_close();
        fs::remove_all(folder_);
    }

    // Closes whatever is open, replaces the file and opens it again, so a test may call this
    // repeatedly to swap word lists. A failed ASSERT leaves only this helper; the test itself runs
    // on.
    void dictionary(const std::vector<datafiles::WordListEntry> &entries) {
        NMRDruby_close();
        const auto bytes = datafiles::writeWordListTree(entries, nullptr);
        ASSERT_TRUE(bytes.has_value());
        ASSERT_TRUE(datafiles::writeDataFile((folder_ / "NMRDruby_b.dic").string(), *bytes));
        ASSERT_EQ(NMRDruby_init(folder_.c_str()), NMRD_OK);
    }

    NameRubyResult process(const std::vector<uint8_t> &text, int step = 1) {
        NameRubyResult r;
        // The record starts as 0x5A bytes, not zeros, so a count or terminator left unwritten
        // shows up as a wrong value.
        std::memset(&r, 0x5A, sizeof r);
        const int count = static_cast<int>(text.size() / 2 / step);
        EXPECT_EQ(NMRDProcessNameForString(text.data(), count, step, 0, &r), NMRD_OK);
        return r;
    }

    static std::vector<std::string> readings(const NameRubyResult &r, bool firstName) {
        std::vector<std::string> out;
        const int n = firstName ? r.first_ruby_num : r.last_ruby_num;
        for (int i = 0; i < n; ++i)
            out.push_back(utf8(firstName ? r.first_ruby[i] : r.last_ruby[i]));
        return out;
    }

    fs::path folder_;
};

// Calls the matcher without a dictionary; covered is the number of positions the key character
// uses up, 0 for no match. A first candidate counts 100 and a second 200, and a split character
// gets the mean: 禾 first and 口 second give (100 + 200) / 2 = 150, two hits out of three pieces 200
// / 3 = 66.
TEST_F(NameReadings, KeyCharacterMatches) {
    struct Case {
        const char *what;
        std::vector<std::vector<std::string>> text;
        const char *key;
        int covered;
        int score;
    } cases[] = {
        {"first candidate", {{"佐", "左"}}, "佐", 1, 100},
        {"second candidate", {{"左", "佐"}}, "佐", 1, 200},
        {"look-alike", {{"一"}}, "ー", 1, 100},
        {"look-alike in second place", {{"Ｘ", "一"}}, "ー", 1, 200},
        {"split in two", {{"禾"}, {"口"}, {"田"}}, "和", 2, 100},
        {"split, second piece below", {{"禾"}, {"Ｘ", "口"}}, "和", 2, 150},
        {"three pieces", {{"ｌ"}, {"ｌ"}, {"ｌ"}}, "川", 3, 100},
        {"two of three pieces", {{"１"}, {"－"}, {"Ｘ"}, {"Ｙ"}}, "日", 3, 66},
        {"one piece too few", {{"禾"}}, "和", 0, 0},
        {"nothing alike", {{"山"}}, "川", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto bytes = positions(c.text, 2);
        const nmrd::Positions in{bytes.data(), static_cast<int>(c.text.size()), 2};
        // Starting at -1 shows that a failed match writes its score too, since 0 is expected
        // there.
        int16_t score = -1;
        EXPECT_EQ(nmrd::matchKeyChar(in, 0, sj(c.key)[0], &score), c.covered);
        EXPECT_EQ(score, c.score);
    }
}

// 太郎 is not in the dictionary, yet the space still splits the text, so the first name is filled in
// without readings.
TEST_F(NameReadings, LastNameFoundFirstNameNot) {
    dictionary({{sj("佐藤"), {sjBytes("さとう"), sjBytes("さどう")}}});
    const NameRubyResult r = process(plainText("佐藤　太郎"));
    EXPECT_EQ(utf8(r.last_name), "佐藤");
    EXPECT_EQ(utf8(r.first_name), "太郎");
    EXPECT_EQ(readings(r, false), (std::vector<std::string>{"さどう", "さとう"}));
    EXPECT_EQ(r.first_ruby_num, 0);
}

// 佐 is an entry too, but before the space it covers one of two positions, so its reading たすく is
// left out. Without a space it is kept, after the reading of the deeper match 佐藤.
TEST_F(NameReadings, BothNamesWithTheirOwnLengths) {
    dictionary({{sj("佐藤"), {sjBytes("さとう")}},
                {sj("佐"), {sjBytes("たすく")}},
                {sj("太郎"), {sjBytes("たろう")}}});
    const NameRubyResult r = process(plainText("佐藤　太郎"));
    EXPECT_EQ(readings(r, false), std::vector<std::string>{"さとう"});
    EXPECT_EQ(readings(r, true), std::vector<std::string>{"たろう"});
    // Without the space the deepest match is the last name and the rest the first name.
    const NameRubyResult joined = process(plainText("佐藤太郎"));
    EXPECT_EQ(utf8(joined.last_name), "佐藤");
    EXPECT_EQ(readings(joined, false), (std::vector<std::string>{"さとう", "たすく"}));
    EXPECT_EQ(utf8(joined.first_name), "太郎");
    EXPECT_EQ(readings(joined, true), std::vector<std::string>{"たろう"});
}

// No entry fits at 山 or 田, so the last name runs on until 太郎 matches at index 2. For 山田 alone
// nothing matches and the whole text becomes the last name.
TEST_F(NameReadings, UnknownLastNameRunsUntilTheFirstNameIsFound) {
    dictionary({{sj("太郎"), {sjBytes("たろう")}}});
    const NameRubyResult r = process(plainText("山田太郎"));
    EXPECT_EQ(utf8(r.last_name), "山田");
    EXPECT_EQ(r.last_ruby_num, 0);
    EXPECT_EQ(utf8(r.first_name), "太郎");
    EXPECT_EQ(readings(r, true), std::vector<std::string>{"たろう"});
    const NameRubyResult none = process(plainText("山田"));
    EXPECT_EQ(utf8(none.last_name), "山田");
    EXPECT_EQ(utf8(none.first_name), "");
}

TEST_F(NameReadings, LookAlikeOfALongVowel) {
    dictionary({{sj("ヨーコ"), {sjBytes("ようこ")}}});
    const NameRubyResult r = process(plainText("ヨ一コ"));
    EXPECT_EQ(readings(r, false), std::vector<std::string>{"ようこ"});
    const auto text = plainText("ヨ一コ");
    const nmrd::Positions in{text.data(), 3, 1};
    nmrd::RubyCand *list = nullptr;
    // Walks the tree directly to see what the readings do not show. All three positions score 100,
    // the look-alike included, so the mean stays 100; the list is the caller's to free.
    ASSERT_EQ(nmrd::walkRubyTrie(in, 0, nmrd::state().rubyDic, &list), NMRD_OK);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->matched, 3);
    EXPECT_EQ(list->meanScore, 100);
    nmrd::freeRubyCands(&list);
}

// 一 fits both entries with the same score, and only the reading of the entry listed first comes
// back. A direct hit has no priority over a look-alike.
TEST_F(NameReadings, OfADirectAndALookAlikeEntryTheEarlierWins) {
    dictionary({{sj("一"), {sjBytes("いち")}}, {sj("ー"), {sjBytes("のばす")}}});
    EXPECT_EQ(readings(process(plainText("一")), false), std::vector<std::string>{"いち"});
    dictionary({{sj("ー"), {sjBytes("のばす")}}, {sj("一"), {sjBytes("いち")}}});
    EXPECT_EQ(readings(process(plainText("一")), false), std::vector<std::string>{"のばす"});
}

// 和 takes the positions of 禾 and 口, and 田 the third: 2 + 1 = 3. The last name keeps the recognised
// pieces, not the dictionary's spelling.
TEST_F(NameReadings, SplitCharacterOverTwoPositions) {
    dictionary({{sj("和田"), {sjBytes("わだ")}}});
    const NameRubyResult r = process(plainText("禾口田　一郎"));
    EXPECT_EQ(utf8(r.last_name), "禾口田");
    // The match covers the three positions before the space.
    EXPECT_EQ(readings(r, false), std::vector<std::string>{"わだ"});
}

TEST_F(NameReadings, AtMostTenReadings) {
    std::vector<std::string> many;
    for (int i = 1; i <= 12; ++i) many.push_back("r" + std::to_string(i));
    dictionary({{sj("林"), many}});
    const NameRubyResult r = process(plainText("林"));
    ASSERT_EQ(r.last_ruby_num, 10);
    // Pushed at the head in list order: the last listed comes first.
    EXPECT_STREQ(r.last_ruby[0], "r12");
    EXPECT_STREQ(r.last_ruby[9], "r3");
}

TEST_F(NameReadings, NamesAndReadingsAreCutToFiftyBytes) {
    std::string longName;
    for (int i = 0; i < 30; ++i) longName += "山";
    dictionary({{sj("山"), {std::string(60, 'a')}}, {sj("太"), {sjBytes("ふとし")}}});
    const NameRubyResult r = process(plainText(longName + "　太"));
    // 30 characters are 60 bytes in Shift_JIS, cut to 50, or 25 whole characters. Only the stored
    // copy is cut: the first name behind the space is still found.
    EXPECT_EQ(std::strlen(r.last_name), 50u);
    EXPECT_EQ(utf8(r.first_name), "太");
    const NameRubyResult single = process(plainText("山"));
    ASSERT_EQ(single.last_ruby_num, 1);
    EXPECT_EQ(std::strlen(single.last_ruby[0]), 50u);
}

// Makes the refused call twice, before a dictionary was opened and after one was closed.
TEST_F(NameReadings, ClosedDictionaryLeavesTheRecordAlone) {
    const auto text = plainText("佐藤　太郎");
    NameRubyResult r;
    std::memset(&r, 0x5A, sizeof r);
    const NameRubyResult before = r;
    EXPECT_EQ(NMRDProcessNameForString(text.data(), 5, 1, 0, &r), NMRD_ERR_NOT_OPEN);
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    dictionary({{sj("佐藤"), {sjBytes("さとう")}}});
    EXPECT_EQ(NMRDruby_close(), 0);
    EXPECT_EQ(NMRDProcessNameForString(text.data(), 5, 1, 0, &r), NMRD_ERR_NOT_OPEN);
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
}

TEST_F(NameReadings, OpeningTheDictionary) {
    EXPECT_EQ(NMRDruby_init(folder_.c_str()), NMRD_ERR_OPEN);
    EXPECT_EQ(NMRDruby_init(nullptr), NMRD_ERR_OPEN);
    EXPECT_EQ(NMRDruby_init(std::string(1020, 'a').c_str()), NMRD_ERR_OPEN);
    dictionary({{sj("林"), {"x"}}});
    // Opens again without closing first, and with a slash at the end of the folder name.
    EXPECT_EQ(NMRDruby_init((folder_.string() + "/").c_str()), NMRD_OK);
    EXPECT_EQ(nmrd::state().open, 1);
    // A failed start keeps what was open.
    EXPECT_EQ(NMRDruby_init((folder_ / "nowhere").c_str()), NMRD_ERR_OPEN);
    EXPECT_EQ(nmrd::state().open, 1);
}

// Writes the file without dictionary(), because a byte has to change between building the tree and
// opening it. Opening still succeeds; the bad count shows only in the walk, which finds no reading
// for 林 while the call returns NMRD_OK.
TEST_F(NameReadings, MalformedNodesEndTheWalk) {
    // The root claims three entries and holds one; then a reading list past its block.
    std::vector<uint8_t> bytes = *datafiles::writeWordListTree({{sj("林"), {"x"}}}, nullptr);
    bytes[3] = 3;
    ASSERT_TRUE(datafiles::writeDataFile((folder_ / "NMRDruby_b.dic").string(), bytes));
    ASSERT_EQ(NMRDruby_init(folder_.c_str()), NMRD_OK);
    EXPECT_EQ(process(plainText("林")).last_ruby_num, 0);
}

}  // namespace
