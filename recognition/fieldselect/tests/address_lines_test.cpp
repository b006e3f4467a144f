// Address lines: suffixes, the dictionary reading of prefecture, city and town, street numbers
// and place words.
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

// Prefectures '0' (own numbers in the JIS order), cities '1' and towns '2' with their parents,
// and the postcodes of two towns.
class AddressLines : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(wqtest::startWithAddresses("addresses")); }
    void TearDown() override { TerminateWQselectLibrary(); }

    // findAddressSuffixes and, when it finds suffixes, classifyAddressLine on line 0.
    static int classify(RuleLines &lines, int *suffixes = nullptr) {
        const int s = wqs::findAddressSuffixes(lines.line(0), 0, lines.size(0), lines.entries(0));
        if (suffixes != nullptr) *suffixes = s;
        return wqs::classifyAddressLine(lines.line(0), 0, lines.size(0), lines.entries(0));
    }
};

TEST_F(AddressLines, Suffixes) {
    struct Case {
        std::vector<wqtest::CharSpec> line;
        int result, prefecture, city, town;
    };
    const Case cases[] = {
        // A designated city: 市 before 区 without a prefecture is the prefecture end.
        {plain("横浜市中区"), 1, 2, 4, -1},
        {plain("東京都港区芝公園１２３"), 1, 2, 4, 7},
        // Too few digits to say which kind prevails: no town end.
        {plain("東京都港区芝５"), 1, 2, 4, -1},
        // Seven digits after the city, no 町 or 村: a number, not an address.
        {plain("横浜市１２３４５６７"), 0, -1, 2, 2},
        {plain("横浜市１２３４５６７８"), 0, -1, 2, -1},
        {plain("本郷町"), 1, -1, -1, 2},
        {plain("山田太郎"), 0, -1, -1, -1},
    };
    for (const Case &c : cases) {
        RuleLines lines({c.line});
        ASSERT_TRUE(lines.ok());
        const std::string what = std::to_string(&c - cases);
        EXPECT_EQ(wqs::findAddressSuffixes(lines.line(0), 0, lines.size(0), lines.entries(0)),
                  c.result)
            << what;
        const wqs::LineState &ls = wqs::context().line;
        if (c.result == 1) {
            EXPECT_EQ(ls.prefectureEnd, c.prefecture) << what;
            EXPECT_EQ(ls.cityEnd, c.city) << what;
            EXPECT_EQ(ls.townEnd, c.town) << what;
        }
    }
}

TEST_F(AddressLines, PrefectureReadAsLookAlike) {
    // 東京部 with 都 second becomes 東京都.
    RuleLines lines({{"東", "京", "部:100 都:110", "港", "区", "芝"}});
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(wqs::findAddressSuffixes(lines.line(0), 0, 6, lines.entries(0)), 1);
    EXPECT_EQ(lines.line(0)->chars[2].cand[0].code, wqtest::code("都"));
    EXPECT_EQ(lines.line(0)->chars[2].cand[1].code, wqtest::code("部"));
}

TEST_F(AddressLines, PlaceNameAlone) {
    RuleLines lines({plain("東京都")});
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(classify(lines), 2);
}

TEST_F(AddressLines, PrefectureCityTownAndStreet) {
    RuleLines lines({plain("東京都港区芝１２３"), plain("東京都港区芝１２３　山田ビル")});
    ASSERT_TRUE(lines.ok());
    int suffixes = 0;
    EXPECT_EQ(classify(lines, &suffixes), 1);
    EXPECT_EQ(suffixes, 1);
    EXPECT_EQ(lines.kinds(0), "QQQRRRSSS");
    // The town's postcodes are stored for the postal-code rule.
    ASSERT_EQ(wqs::context().line.postcodeCount, 1);
    EXPECT_EQ(wqtest::utf8(wqs::context().line.postcodes[0]), "１０５００１１");
    EXPECT_EQ(wqs::context().line.streetStart, 6);
    EXPECT_EQ(wqs::context().line.streetEnd, 8);
}

TEST_F(AddressLines, OazaButNotDaigaku) {
    RuleLines lines({plain("神奈川県横浜市大字本郷１２３"), plain("神奈川県横浜市大学本郷１２３")});
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(classify(lines), 1);
    // 大字 is street text and the town 本郷 is read after it.
    EXPECT_EQ(lines.kinds(0), "QQQQRRRSSRRSSS");
    EXPECT_EQ(lines.entries(0)[8].fixed, 1);

    RuleLines other({plain("神奈川県横浜市大学本郷１２３")});
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(classify(other), 1);
    // 大学 is no 大字: no town follows the city, the text up to the number is street text.
    EXPECT_EQ(other.kinds(0, 7), "QQQQRRR");
    EXPECT_NE(other.kinds(0).substr(9, 2), "RR");
}

TEST_F(AddressLines, StreetNumbers) {
    struct Case {
        std::vector<wqtest::CharSpec> line;
        int result, end;
    };
    const Case cases[] = {
        {plain("１２－３４"), 1, 4},                                 // to the line end
        {plain("１２東"), 1, 1},                                     // a group before a kanji
        {plain("１２－東"), 0, -1},                                  // a hyphen and no second group
        {plain("３丁目５番地東"), 1, 5},                             // ends at 地
        {plain("５番地の２東"), 1, 4},   {plain("１２号室"), 1, 2},  // 号 ends the number
        {plain("１２３４"), 1, 3},       {plain("東１２"), 0, -1},   // no digit at the start
    };
    for (const Case &c : cases) {
        RuleLines lines({c.line});
        ASSERT_TRUE(lines.ok());
        const std::string what = std::to_string(&c - cases);
        EXPECT_EQ(wqs::findStreetNumber(lines.line(0), lines.size(0), 0), c.result) << what;
        EXPECT_EQ(wqs::context().line.streetEnd, c.end) << what;
        EXPECT_EQ(wqs::context().line.streetStart, c.result == 1 ? 0 : -1) << what;
    }
}

TEST_F(AddressLines, StreetNumberCodes) {
    // 丁目 read as Ｔ and 月 take the codes 丁 and 目.
    RuleLines lines({{"３", "Ｔ:100 丁:110", "月:100 目:110", "５", "番", "地", "東"}});
    ASSERT_TRUE(lines.ok());
    ASSERT_EQ(wqs::findStreetNumber(lines.line(0), 7, 0), 1);
    EXPECT_EQ(wqs::context().line.streetEnd, 5);
    EXPECT_EQ(lines.line(0)->chars[1].cand[0].code, wqtest::code("丁"));
    EXPECT_EQ(lines.line(0)->chars[2].cand[0].code, wqtest::code("目"));
    wqs::markStreetNumber(lines.line(0), 0, lines.entries(0));
    EXPECT_EQ(lines.kinds(0), "SSSSSS ");
    EXPECT_EQ(lines.codes(0, 0, 6), "３丁目５番地");
    EXPECT_EQ(lines.entries(0)[0].fixed, 1);
}

TEST_F(AddressLines, PlaceWordBeforeTheAddress) {
    RuleLines lines({plain("本社東京都港区芝１２３")});
    ASSERT_TRUE(lines.ok());
    ASSERT_EQ(lines.size(0), 11);
    EXPECT_EQ(classify(lines), 1);
    EXPECT_EQ(lines.kinds(0, 2), "77");
    EXPECT_EQ(lines.entries(0)[0].fixed, 1);
    EXPECT_EQ(lines.kinds(0).substr(2), "QQQRRRSSS");
}

TEST_F(AddressLines, PrefectureNames) {
    char name[11];
    ASSERT_EQ(wqs::prefectureName(1, name), 1);
    EXPECT_EQ(wqtest::utf8(name), "北海道");
    ASSERT_EQ(wqs::prefectureName(13, name), 1);
    EXPECT_EQ(wqtest::utf8(name), "東京都");
    ASSERT_EQ(wqs::prefectureName(14, name), 1);
    EXPECT_EQ(wqtest::utf8(name), "神奈川県");
    ASSERT_EQ(wqs::prefectureName(47, name), 1);
    EXPECT_EQ(wqtest::utf8(name), "沖縄県");
    EXPECT_EQ(wqs::prefectureName(0, name), 0);
    EXPECT_EQ(wqs::prefectureName(48, name), 0);
}

}  // namespace
