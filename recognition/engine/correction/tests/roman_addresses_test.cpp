// Romanised Japanese addresses: the municipality of "tesq_cities_jp.dic" confirmed by its
// prefecture, a postal code or the country word; the street line, the town part and the town
// names of "tesq_towns_jp.dic"; the small card tests of the address steps.
#include <array>
#include <string>
#include <vector>

#include "correction/line_correction_stage.h"
#include "postal_fixture.h"

namespace {

using correctiontest::card;
using correctiontest::recgAt;
using correctiontest::text;
using postaltest::DicFolder;
using postaltest::lineKinds;
using postaltest::linesCard;
using postaltest::plainWithFarSecond;
using postaltest::sj;

// The replacement codes of the characters from first to last (inclusive) as UTF-8.
std::string written(const FLD *list, int first, int last) {
    std::string out;
    for (int i = first; i <= last; ++i) out += correctiontest::utf8(recgAt(list, i)->outCode);
    return out;
}

// The payload of a municipality of prefecture p (0-based in the postal regions' order).
std::array<uint8_t, 8> prefecture(int p) {
    std::array<uint8_t, 8> set{};
    set[0] = 0x80;
    set[7 - p / 8] |= static_cast<uint8_t>(1u << (7 - p % 8));
    return set;
}

constexpr int kGunma = 9;
constexpr int kIbaraki = 11;
constexpr int kTokyo = 15;
constexpr int kShizuoka = 17;
constexpr int kAichi = 18;

// One line of words 40 dots apart (characters 20 x 30, gaps of 4), at top y.
std::string wordsLine(const std::vector<std::string> &words, int y) {
    std::string out = "line 0 " + std::to_string(y) + " 3999 " + std::to_string(y + 29) + "\n";
    int x = 0;
    for (const std::string &word : words) {
        for (const std::string &c : plainWithFarSecond(word)) {
            const bool flat = c.rfind("－", 0) == 0;
            out += "char " + std::to_string(x) + " " + std::to_string(flat ? y + 13 : y) + " " +
                   std::to_string(x + 19) + " " + std::to_string(flat ? y + 16 : y + 29) + " " + c +
                   " kind=7\n";
            x += 24;
        }
        x += 36;
    }
    return out;
}
std::string horizontalWordsCard(const std::vector<std::vector<std::string>> &lines) {
    std::string out = "card 4000 2000\nfield 0 0 3999 1999 dir=h\n";
    int y = 0;
    for (const auto &words : lines) {
        out += wordsLine(words, y);
        y += 40;
    }
    return out;
}

class RomanAddresses : public correctiontest::CorrectionTest {
protected:
    RomanAddresses() {
        image_.pict[0].width = 4000;
        image_.pict[0].height = 2000;
        folder_.write("tesq_cities_jp.dic",
                      datafiles::writeWordTree({{sj("Ｃｈｉｙｏｄａ"), prefecture(kTokyo)},
                                                {sj("Ｍｉｎａｔｏ"), prefecture(kTokyo)},
                                                {sj("Ｉｔ"), prefecture(kTokyo)}},
                                               nullptr));
        folder_.write("tesq_towns_jp.dic",
                      datafiles::writeWordTree({{sj("Ｏｔｅｍａｃｈｉ"), {0, 0, 0, 0, 0, 0, 0, 1}}},
                                               nullptr));
    }

    int run(FLD *list) {
        auto dic = folder_.open("tesq_cities_jp.dic");
        city_ = nullptr;
        return correctRomanJapaneseAddress(list, dic.file, &number_, &image_, &city_);
    }

    DicFolder folder_;
    ImageInfo image_{};
    int16_t number_ = 1;
    RECG *city_ = nullptr;
};

TEST_F(RomanAddresses, WardWithItsSuffixAndItsPrefecture) {
    auto built = card(linesCard({plainWithFarSecond("Ｍｉｎａｔｏ‐ｋｕ，Ｔｏｋｙｏ")}));
    FLD *list = built->fields();
    EXPECT_EQ(run(list), 1);
    // The comma between the ward and its prefecture is dropped, not the ward's.
    EXPECT_EQ(lineKinds(list), "RRRRRRRRR8QQQQQ");
    EXPECT_EQ(city_, recgAt(list, 0));
    EXPECT_EQ(stepByte(recgAt(list, 10)), 1);
    // No street line: the address ended early, its number stays.
    EXPECT_EQ(number_, 1);
}

// A Latin address on one line that ends in its postal code: the municipality, the prefecture
// and the postal code each get their kind; the separators between the municipality and the
// prefecture are dropped, so the municipality ends with its own letters.
TEST_F(RomanAddresses, OneLineAddressEndingInItsPostalCode) {
    struct Case {
        std::vector<std::string> words;
        const char *kinds;
    };
    const Case cases[] = {
        {{"Ｍｉｎａｔｏ－ｋｕ，", "Ｔｏｋｙｏ", "１０５－００１１，", "Ｊａｐａｎ"},
         "RRRRRRRRR8QQQQQOOOOOOOO7IIIII"},
        {{"Ｍｉｎａｔｏ－ｋｕ", "Ｔｏｋｙｏ", "１０５－００１１"}, "RRRRRRRRRQQQQQOOOOOOOO"},
        {{"Ｃｈｉｙｏｄａ－ｋｕ，", "Ｔｏｋｙｏ", "１００－０００５"}, "RRRRRRRRRR8QQQQQOOOOOOOO"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.kinds);
        auto built = card(horizontalWordsCard({k.words}));
        FLD *list = built->fields();
        EXPECT_EQ(run(list), 1);
        EXPECT_EQ(lineKinds(list), k.kinds);
    }
    // A zero read as the letter O and a one read as l inside the code are its digits.
    auto misread =
        card(horizontalWordsCard({{"Ｍｉｎａｔｏ－ｋｕ", "Ｔｏｋｙｏ", "１０５－Ｏｌ１１"}}));
    FLD *list = misread->fields();
    EXPECT_EQ(run(list), 1);
    EXPECT_EQ(lineKinds(list), "RRRRRRRRRQQQQQOOOOOOOO");
    EXPECT_EQ(text(list), "Ｍｉｎａｔｏ－ｋｕＴｏｋｙｏ１０５－０１１１");
    // Small print: zeros and ones of the first group read as letters, the dash as a period, a
    // comma or a middle dot. A shape that is no code (no digit in a group, a fifth digit)
    // stays as read.
    struct Misread {
        const char *code;
        const char *kinds;
        const char *text;
    };
    const Misread shapes[] = {
        {"１５ｏ－ｏｏ４２", "RRRRRRRRRQQQQQOOOOOOOO", "１５０－００４２"},
        {"２ＯＩ－ＯＯＯ４", "RRRRRRRRRQQQQQOOOOOOOO", "２０１－０００４"},
        {"１８９，ＯＯ２２", "RRRRRRRRRQQQQQOOOOOOOO", "１８９－００２２"},
        {"１８９．ＯＯ２２", "RRRRRRRRRQQQQQOOOOOOOO", "１８９－００２２"},
        {"１８９・ｏｏ２２", "RRRRRRRRRQQQQQOOOOOOOO", "１８９－００２２"},
        {"ＯＯＯ－１２３４", "RRRRRRRRRQQQQQ77777777", "ＯＯＯ－１２３４"},
        {"１５ｏ－ｏｏ４２５", "RRRRRRRRRQQQQQ777777777", "１５ｏ－ｏｏ４２５"},
    };
    for (const Misread &k : shapes) {
        SCOPED_TRACE(k.code);
        auto built = card(horizontalWordsCard({{"Ｍｉｎａｔｏ－ｋｕ", "Ｔｏｋｙｏ", k.code}}));
        FLD *l = built->fields();
        EXPECT_EQ(run(l), 1);
        EXPECT_EQ(lineKinds(l), k.kinds);
        EXPECT_EQ(text(l), std::string("Ｍｉｎａｔｏ－ｋｕＴｏｋｙｏ") + k.text);
    }
}

// A municipality printed with its romanised suffix, the dash read as the hyphen, the minus or
// (small print) a period or a middle dot, before its prefecture on the line below: the suffix
// belongs to the municipality, the prefecture gets 'Q', and a prefecture that is also a
// municipality's name is not taken for one.
TEST_F(RomanAddresses, MunicipalitySuffixBeforeThePrefecture) {
    folder_.write("tesq_cities_jp.dic",
                  datafiles::writeWordTree({{sj("Ａｎｊｏ"), prefecture(kAichi)},
                                            {sj("Ｍｉｎａｔｏ"), prefecture(kTokyo)},
                                            {sj("Ｆｕｊｉｎｏｍｉｙａ"), prefecture(kShizuoka)},
                                            {sj("Ｓｈｉｚｕｏｋａ"), prefecture(kShizuoka)}},
                                           nullptr));
    struct Case {
        std::vector<std::vector<std::string>> lines;
        const char *kinds;
        const char *municipality; /* as written over its characters */
    };
    const Case cases[] = {
        {{{"Ｍｉｎａｔｏ－ｋｕ，", "Ｔｏｋｙｏ"}}, "RRRRRRRRR8QQQQQ", "Ｍｉｎａｔｏ－ｋｕ"},
        {{{"Ｍｉｎａｔｏ‐ｋｕ，", "Ｔｏｋｙｏ"}}, "RRRRRRRRR8QQQQQ", "Ｍｉｎａｔｏ‐ｋｕ"},
        {{{"Ａｎｊｏ－ｓｈｉ，"}, {"Ａｉｃｈｉ", "４４６－００３５，", "Ｊａｐａｎ"}},
         "RRRRRRRRR|QQQQQOOOOOOOO7IIIII",
         "Ａｎｊｏ－ｓｈｉ"},
        {{{"Ｆｕｊｉｎｏｍｉｙａ－ｓｈｉ，"},
          {"Ｓｈｉｚｕｏｋａ", "４１８－００１９，", "Ｊａｐａｎ"}},
         "RRRRRRRRRRRRRRR|QQQQQQQQOOOOOOOO7IIIII",
         "Ｆｕｊｉｎｏｍｉｙａ－ｓｈｉ"},
        // Small print: the dash read as a period or a middle dot, the i of shi as a capital I
        // or an l.
        {{{"Ｍｉｎａｔｏ．ｋｕ，", "Ｔｏｋｙｏ"}}, "RRRRRRRRR8QQQQQ", "Ｍｉｎａｔｏ－ｋｕ"},
        {{{"Ｍｉｎａｔｏ・ｋｕ，", "Ｔｏｋｙｏ"}}, "RRRRRRRRR8QQQQQ", "Ｍｉｎａｔｏ－ｋｕ"},
        {{{"Ａｎｊｏ・ｓｈｉ，"}, {"Ａｉｃｈｉ", "４４６－００３５，", "Ｊａｐａｎ"}},
         "RRRRRRRRR|QQQQQOOOOOOOO7IIIII",
         "Ａｎｊｏ－ｓｈｉ"},
        {{{"Ａｎｊｏ．ｓｈＩ，"}, {"Ａｉｃｈｉ", "４４６－００３５，", "Ｊａｐａｎ"}},
         "RRRRRRRRR|QQQQQOOOOOOOO7IIIII",
         "Ａｎｊｏ－ｓｈｉ"},
        {{{"Ａｎｊｏ－ｓｈｌ，"}, {"Ａｉｃｈｉ", "４４６－００３５，", "Ｊａｐａｎ"}},
         "RRRRRRRRR|QQQQQOOOOOOOO7IIIII",
         "Ａｎｊｏ－ｓｈｉ"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.kinds);
        auto built = card(horizontalWordsCard(k.lines));
        FLD *list = built->fields();
        EXPECT_EQ(run(list), 1);
        EXPECT_EQ(lineKinds(list), k.kinds);
        EXPECT_EQ(city_, recgAt(list, 0));
        const int n = static_cast<int>(plainWithFarSecond(k.municipality).size());
        EXPECT_EQ(written(list, 0, n - 1), k.municipality);
    }
    // A suffix other than the ward's or the city's stays out of the word: no prefecture behind.
    for (const char *word :
         {"Ａｎｊｏ－ｘｙｚ，", "Ａｎｊｏ．ｘｙｚ，", "Ａｎｊｏ．ｓｈｅ，", "Ａｎｊｏ・ｘｙｚ，"}) {
        SCOPED_TRACE(word);
        auto other = card(horizontalWordsCard({{word}, {"Ａｉｃｈｉ", "Ｊａｐａｎ"}}));
        EXPECT_EQ(run(other->fields()), 0);
    }
}

// A name that municipalities of several prefectures share is taken only before one of those
// prefectures; Ibaraki keeps its printed spelling as Ibaragi does.
TEST_F(RomanAddresses, SharedNamesAndThePrintedSpellingOfIbaraki) {
    std::array<uint8_t, 8> gunmaOrTokyo = prefecture(kGunma);
    gunmaOrTokyo[0] = 0x40;
    gunmaOrTokyo[7 - kTokyo / 8] |= static_cast<uint8_t>(1u << (7 - kTokyo % 8));
    folder_.write(
        "tesq_cities_jp.dic",
        datafiles::writeWordTree(
            {{sj("Ｏｔａ"), gunmaOrTokyo}, {sj("Ｋａｓａｍａ"), prefecture(kIbaraki)}}, nullptr));
    struct Case {
        std::vector<std::vector<std::string>> lines;
        int result;
        const char *kinds;
    };
    const Case cases[] = {
        {{{"Ｏｔａ－ｓｈｉ，"}, {"Ｇｕｎｍａ", "３７９－２３０６，", "Ｊａｐａｎ"}},
         1,
         "RRRRRRRR|QQQQQOOOOOOOO7IIIII"},
        {{{"Ｏｔａ－ｋｕ，", "Ｔｏｋｙｏ"}}, 1, "RRRRRR8QQQQQ"},
        // Not one of its prefectures, or none at all: the postal code and the country word do
        // not tell which municipality it is.
        {{{"Ｏｔａ－ｓｈｉ，"}, {"Ａｉｃｈｉ", "３７９－２３０６，", "Ｊａｐａｎ"}},
         0,
         "77777777|7777777777777777777"},
        {{{"Ｏｔａ", "１００－０００１", "Ｊａｐａｎ"}}, 0, "7777777777777777"},
        {{{"Ｋａｓａｍａ－ｓｈｉ，"}, {"Ｉｂａｒａｋｉ", "Ｊａｐａｎ"}},
         1,
         "RRRRRRRRRRR|QQQQQQQIIIII"},
        {{{"Ｋａｓａｍａ－ｓｈｉ，"}, {"Ｉｂａｒａｇｉ", "Ｊａｐａｎ"}},
         1,
         "RRRRRRRRRRR|QQQQQQQIIIII"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.kinds);
        auto built = card(horizontalWordsCard(k.lines));
        FLD *list = built->fields();
        EXPECT_EQ(run(list), k.result);
        EXPECT_EQ(lineKinds(list), k.kinds);
    }
    // Each spelling of Ibaraki is written as printed.
    for (const std::string spelling : {"Ｉｂａｒａｋｉ", "Ｉｂａｒａｇｉ"}) {
        auto built =
            card(horizontalWordsCard({{"Ｋａｓａｍａ－ｓｈｉ，"}, {spelling, "Ｊａｐａｎ"}}));
        FLD *list = built->fields();
        EXPECT_EQ(run(list), 1);
        EXPECT_EQ(written(list, 11, 17), spelling);
    }
}

TEST_F(RomanAddresses, MisreadTokyoIsWrittenTokyo) {
    auto built = card(linesCard({plainWithFarSecond("Ｃｈｉｙｏｄａ，Ｔｂｋｙｏ")}));
    FLD *list = built->fields();
    EXPECT_EQ(run(list), 1);
    EXPECT_EQ(lineKinds(list), "RRRRRRR8QQQQQ");  // the comma before the prefecture dropped
    EXPECT_EQ(written(list, 8, 12), "Ｔｏｋｙｏ");
}

// A sans-serif capital I starting the municipality read as a bar: the bar stands for the I,
// and the municipality is written with it.
TEST_F(RomanAddresses, CapitalIReadAsABar) {
    folder_.write("tesq_cities_jp.dic",
                  datafiles::writeWordTree({{sj("Ｉｋｅｄａ"), prefecture(kTokyo)}}, nullptr));
    auto built =
        card(horizontalWordsCard({{"｜ｋｅｄａ－ｋｕ，", "Ｔｏｋｙｏ", "１７４－００７４"}}));
    FLD *list = built->fields();
    EXPECT_EQ(run(list), 1);
    EXPECT_EQ(lineKinds(list), "RRRRRRRR8QQQQQOOOOOOOO");
    EXPECT_EQ(written(list, 0, 4), "Ｉｋｅｄａ");
    // The bar is no other letter: a word that does not match past it stays unread.
    auto other =
        card(horizontalWordsCard({{"｜ｘｙｚａ－ｋｕ，", "Ｔｏｋｙｏ", "１７４－００７４"}}));
    EXPECT_EQ(run(other->fields()), 0);
}

TEST_F(RomanAddresses, ShortOrLabelledWordsAreNoMunicipality) {
    // A word of two codes.
    auto shortWord = card(linesCard({plainWithFarSecond("Ｉｔ，Ｔｏｋｙｏ")}));
    EXPECT_EQ(run(shortWord->fields()), 0);
    EXPECT_EQ(lineKinds(shortWord->fields()), "77777777");
    // A line holding a mail address.
    auto mail = card(linesCard({plainWithFarSecond("Ｃｈｉｙｏｄａ，Ｔｏｋｙｏ＠ｘ")}));
    EXPECT_EQ(run(mail->fields()), 0);
    EXPECT_EQ(lineKinds(mail->fields()), std::string(15, '7'));
    // A word that goes on on the next line.
    auto split =
        card(linesCard({plainWithFarSecond("Ｃｈｉｙ"), plainWithFarSecond("ｏｄａ，Ｔｏｋｙｏ")}));
    EXPECT_EQ(run(split->fields()), 0);
}

TEST_F(RomanAddresses, PostalCodeOfThreeAndFourDigits) {
    auto built = card(horizontalWordsCard({{"Ｃｈｉｙｏｄａ", "１００－０００１"}}));
    FLD *list = built->fields();
    EXPECT_EQ(run(list), 1);
    EXPECT_EQ(lineKinds(list), "RRRRRRROOOOOOOO");
    EXPECT_EQ(stepByte(recgAt(list, 7)), 1);
    // Seven digits without the hyphen are no postal code here.
    auto seven = card(horizontalWordsCard({{"Ｃｈｉｙｏｄａ", "１０００００１"}}));
    EXPECT_EQ(run(seven->fields()), 0);
    EXPECT_EQ(lineKinds(seven->fields()), "77777777777777");
}

TEST_F(RomanAddresses, OtherPrefectureIsNotWrittenButThePostalCodeCounts) {
    auto built = card(horizontalWordsCard({{"Ｃｈｉｙｏｄａ", "Ｏｓａｋａ", "１００－０００１"}}));
    FLD *list = built->fields();
    EXPECT_EQ(run(list), 1);
    EXPECT_EQ(lineKinds(list), "RRRRRRR77777OOOOOOOO");
}

TEST_F(RomanAddresses, CountryWordAloneConfirmsTheMunicipality) {
    auto japan = card(horizontalWordsCard({{"Ｃｈｉｙｏｄａ", "Ｊａｐａｎ"}}));
    EXPECT_EQ(run(japan->fields()), 1);
    EXPECT_EQ(lineKinds(japan->fields()), "RRRRRRRIIIII");
    auto japanese = card(horizontalWordsCard({{"Ｃｈｉｙｏｄａ", "Ｊａｐａｎｅｓｅ"}}));
    EXPECT_EQ(run(japanese->fields()), 0);
    EXPECT_EQ(lineKinds(japanese->fields()), std::string(15, '7'));
}

TEST_F(RomanAddresses, ChomeBringsItsBlockNumberIntoTheTownPart) {
    // One digit before the dash: the town part starts at it.
    auto one =
        card(horizontalWordsCard({{"１", "３－Ｃｈｏｍｅ"}, {"Ｃｈｉｙｏｄａ", "Ｔｏｋｙｏ"}}));
    FLD *list = one->fields();
    EXPECT_EQ(run(list), 1);
    EXPECT_EQ(lineKinds(list), "SRRRRRRR|RRRRRRRQQQQQ");
    EXPECT_EQ(number_, 2);
    EXPECT_EQ(stepByte(recgAt(list, 0)), 1);
    // Two digits set close: from the first of them.
    auto two = card(horizontalWordsCard({{"１２－Ｃｈｏｍｅ"}, {"Ｃｈｉｙｏｄａ", "Ｔｏｋｙｏ"}}));
    EXPECT_EQ(run(two->fields()), 1);
    EXPECT_EQ(lineKinds(two->fields()), "RRRRRRRR|RRRRRRRQQQQQ");
}

TEST_F(RomanAddresses, OneLikeLetterInTheBlockNumberBecomesADigit) {
    auto built = card(
        horizontalWordsCard({{"１－ｌ０", "Ｏｔｅｍａｃｈｉ"}, {"Ｃｈｉｙｏｄａ", "Ｔｏｋｙｏ"}}));
    FLD *list = built->fields();
    EXPECT_EQ(run(list), 1);
    EXPECT_EQ(lineKinds(list), "SSSSRRRRRRRR|RRRRRRRQQQQQ");
    EXPECT_EQ(text(list).substr(0, 12), "１－１０");
}

TEST_F(RomanAddresses, MisreadDigitsStayWithTheBlockNumber) {
    // The last zero of the number, read as a letter or followed by a space read in the word
    // gap, is a digit of the street; the town starts after the gap, at a Latin letter.
    struct Case {
        std::vector<std::string> street;
        const char *kinds;
        const char *text;
    } cases[] = {
        {{"１－ｌ０", "Ｏｔｅｍａｃｈｉ"}, "SSSSRRRRRRRR", "１－１０Ｏｔｅｍａｃｈｉ"},
        {{"１－ｌ０", "　", "Ｏｔｅｍａｃｈｉ"}, "SSSSSRRRRRRRR", "１－１０　Ｏｔｅｍａｃｈｉ"},
        {{"２－１－２Ｏ", "Ｏｔｅｍａｃｈｉ"}, "SSSSSSRRRRRRRR", "２－１－２０Ｏｔｅｍａｃｈｉ"},
        {{"２－１－２Ｏ", "　", "Ｏｔｅｍａｃｈｉ"},
         "SSSSSSSRRRRRRRR",
         "２－１－２０　Ｏｔｅｍａｃｈｉ"},
        {{"１－２", "Ｏｔｅｍａｃｈｉ"}, "SSSRRRRRRRR", "１－２Ｏｔｅｍａｃｈｉ"},
        {{"５－１ｌ－ｌｌ", "Ｏｔｅｍａｃｈｉ"},
         "SSSSSSSRRRRRRRR",
         "５－１１－１１Ｏｔｅｍａｃｈｉ"},
        // Small print: a one read as a letter right after the number's dash, and a dash set
        // apart from the digits wider than they stand.
        {{"４－ｌｏ－９", "Ｏｔｅｍａｃｈｉ"}, "SSSSSSRRRRRRRR", "４－１０－９Ｏｔｅｍａｃｈｉ"},
        {{"４－ｌｏ", "－９", "Ｏｔｅｍａｃｈｉ"},
         "SSSSSSRRRRRRRR",
         "４－１０－９Ｏｔｅｍａｃｈｉ"},
        {{"４－ｌ", "Ｏｔｅｍａｃｈｉ"}, "SSSRRRRRRRR", "４－１Ｏｔｅｍａｃｈｉ"},
        {{"４－ｌ", "Ｏ", "　", "Ｏｔｅｍａｃｈｉ"}, "SSSSSRRRRRRRR", "４－１０　Ｏｔｅｍａｃｈｉ"},
        // The town's name set as close to the number as its digits: the capital before a
        // small letter starts it, the one read as a letter before it is the number's.
        {{"５－１１－１ｌＯｔｅｍａｃｈｉ"}, "SSSSSSSRRRRRRRR", "５－１１－１１Ｏｔｅｍａｃｈｉ"},
        // The town's capital I read as a bar after the number: the town starts at the bar.
        {{"８－２－１０", "｜ｗａｄｏ"}, "SSSSSSRRRRR", "８－２－１０｜ｗａｄｏ"},
        {{"８－２－１０｜ｗａｄｏ"}, "SSSSSSRRRRR", "８－２－１０｜ｗａｄｏ"},
        // A digit read as a Cyrillic letter starts no town name.
        {{"б－８－５Ｏｔｅｍａｃｈｉ"}, "SSSSSRRRRRRRR", "б－８－５Ｏｔｅｍａｃｈｉ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto built = card(horizontalWordsCard({c.street, {"Ｃｈｉｙｏｄａ", "Ｔｏｋｙｏ"}}));
        FLD *list = built->fields();
        EXPECT_EQ(run(list), 1);
        EXPECT_EQ(lineKinds(list), std::string(c.kinds) + "|RRRRRRRQQQQQ");
        EXPECT_EQ(text(list).substr(0, std::string(c.text).size()), c.text);
    }
}

TEST_F(RomanAddresses, LoneLetterBeforeTheGapWithADigitCandidateIsTheDigit) {
    // ５－１９－１６ with the 6 read ｄ (６ its second candidate); without the candidate the ｄ
    // starts the town.
    for (const bool candidate : {true, false}) {
        SCOPED_TRACE(candidate);
        auto built = card(horizontalWordsCard(
            {{"５－１９－１ｄ", "Ｏｔｅｍａｃｈｉ"}, {"Ｃｈｉｙｏｄａ", "Ｔｏｋｙｏ"}}));
        FLD *list = built->fields();
        if (candidate) recgAt(list, 6)->code[1] = 0x8255;  // ６
        EXPECT_EQ(run(list), 1);
        EXPECT_EQ(lineKinds(list),
                  candidate ? "SSSSSSSRRRRRRRR|RRRRRRRQQQQQ" : "SSSSSSRRRRRRRRR|RRRRRRRQQQQQ");
    }
}

TEST_F(RomanAddresses, StreetWithoutDigitsEndsTheAddress) {
    auto built =
        card(horizontalWordsCard({{"Ａｂｃ"}, {"Ｘｙｚ"}, {"Ｃｈｉｙｏｄａ", "Ｔｏｋｙｏ"}}));
    FLD *list = built->fields();
    EXPECT_EQ(run(list), 1);
    EXPECT_EQ(lineKinds(list), "777|SSS|RRRRRRRQQQQQ");
    EXPECT_EQ(number_, 1);
}

TEST_F(RomanAddresses, BuildingWordOnTheStreetLine) {
    auto built = card(horizontalWordsCard(
        {{"５", "Ｍａｒｕ", "Ｂｌｄｇ．", "１－２"}, {"Ｃｈｉｙｏｄａ", "Ｔｏｋｙｏ"}}));
    FLD *list = built->fields();
    EXPECT_EQ(run(list), 1);
    EXPECT_EQ(lineKinds(list), "TTTTTTTTTTSSS|RRRRRRRQQQQQ");
}

TEST_F(RomanAddresses, TownNameBeforeTheMunicipality) {
    auto built = card(horizontalWordsCard({{"Ｏｔｅｍａｃｈｉ", "Ｃｈｉｙｏｄａ"}}));
    FLD *list = built->fields();
    for (int i = 0; RECG *r = recgAt(list, i); ++i) {
        setKindByte(r, 'R');
        setStepByte(r, 3);
    }
    auto towns = folder_.open("tesq_towns_jp.dic");
    EXPECT_EQ(correctRomanTownNames(list, towns.file, &image_, recgAt(list, 8)), 1);
    EXPECT_EQ(written(list, 0, 7), "Ｏｔｅｍａｃｈｉ");
    EXPECT_EQ(stepByte(recgAt(list, 0)), 3);
    EXPECT_EQ(correctRomanTownNames(list, towns.file, &image_, nullptr), 0);
}

TEST_F(RomanAddresses, CardTests) {
    // Mail domains.
    auto jp = card(linesCard({plainWithFarSecond("ａ＠ｂ．ｃｏ．ｊｐ")}));
    for (int i = 0; RECG *r = recgAt(jp->fields(), i); ++i) setKindByte(r, 'X');
    EXPECT_EQ(mailDomainsNotJapanese(jp->fields()), 0);
    auto com = card(linesCard({plainWithFarSecond("ａ＠ｂ．ｃｏｍ")}));
    for (int i = 0; RECG *r = recgAt(com->fields(), i); ++i) setKindByte(r, 'X');
    EXPECT_EQ(mailDomainsNotJapanese(com->fields()), 1);
    auto none = card(linesCard({plainWithFarSecond("ａｂ")}));
    EXPECT_EQ(mailDomainsNotJapanese(none->fields()), 1);

    // A country code 81 on a telephone number, not inside an unclosed bracket.
    auto phone = card(
        linesCard({plainWithFarSecond("＋８１－３－１２３４"), plainWithFarSecond("（８１－３")}));
    for (int i = 0; RECG *r = recgAt(phone->fields(), i); ++i) setKindByte(r, 'U');
    EXPECT_EQ(phoneHasJapanCountryCode(phone->fields()), 1);
    auto bracketed = card(linesCard({plainWithFarSecond("（８１－３")}));
    for (int i = 1; RECG *r = recgAt(bracketed->fields(), i); ++i) setKindByte(r, 'v');
    EXPECT_EQ(phoneHasJapanCountryCode(bracketed->fields()), 0);
    auto closed = card(linesCard({plainWithFarSecond("（８１）３")}));
    for (int i = 1; RECG *r = recgAt(closed->fields(), i); ++i) setKindByte(r, 'U');
    EXPECT_EQ(phoneHasJapanCountryCode(closed->fields()), 1);

    // Address kinds in either block.
    auto address = card(linesCard({plainWithFarSecond("ａｂ")}));
    EXPECT_EQ(hasAddressKindChars(address->fields()), 0);
    setKindByte(recgAt(address->fields(), 1), 'r');
    EXPECT_EQ(hasAddressKindChars(address->fields()), 1);
}

TEST_F(RomanAddresses, ResetClearsTheMarksAndSpaces) {
    auto built = card(
        "card 1000 100\nfield 0 0 999 99\nline 0 0 999 29\n"
        "char 0 0 19 29 Ａ:300 Ｂ:200 kind=R step=2 repl=Ａ rdist=300\n"
        "char 24 0 43 29 0x8140:100 kind=R\nchar 48 0 67 29 Ｃ:100 kind=G\n"
        "char 72 0 91 29 Ｄ:100 kind=8\n");
    FLD *list = built->fields();
    EXPECT_EQ(resetAddressMarks(list), 1);
    EXPECT_EQ(lineKinds(list), "7G8");
    EXPECT_EQ(text(list), "ＢＣＤ");
    EXPECT_EQ(stepByte(recgAt(list, 0)), 0);
    EXPECT_EQ(recgAt(list, 0)->outCode, 0);
}

TEST_F(RomanAddresses, CountryWordAlone) {
    auto built = card(horizontalWordsCard({{"Ｔｏｋｙｏ", "Ｊａｐａｎ"}}));
    EXPECT_EQ(markJapanCountryWord(built->fields()), 1);
    EXPECT_EQ(lineKinds(built->fields()), "77777IIIII");
    auto none = card(horizontalWordsCard({{"Ｔｏｋｙｏ"}}));
    EXPECT_EQ(markJapanCountryWord(none->fields()), 0);
}

TEST_F(RomanAddresses, ContactLabelsAndTheKuSuffix) {
    auto built = card(linesCard({plainWithFarSecond("ＴＥＬ１２３")}));
    FLD *list = built->fields();
    LINE_FLD *line = list->Np->Lp->Np;
    EXPECT_EQ(lineHasContactLabel(line, recgAt(list, 3)), 1);
    EXPECT_EQ(lineHasContactLabel(line, recgAt(list, 0)), 0);
    auto small = card(linesCard({plainWithFarSecond("ｔｅｌ１")}));
    EXPECT_EQ(lineHasContactLabel(small->fields()->Np->Lp->Np, recgAt(small->fields(), 3)), 1);
    auto ku = card(linesCard({plainWithFarSecond("Ａ‐ｋｕ")}));
    EXPECT_EQ(hasKuSuffixAt(recgAt(ku->fields(), 0), ku->fields()->Np->Lp->Np->Rrp, 1), 3);
    EXPECT_EQ(hasKuSuffixAt(recgAt(ku->fields(), 0), ku->fields()->Np->Lp->Np->Rrp, 0), 0);
}

// The older step from the prefecture name back to the municipality of a word tree.
TEST_F(RomanAddresses, OlderStepFromThePrefectureBackToTheMunicipality) {
    folder_.write("wards.dic", datafiles::writeWordTree(
                                   {{sj("Ｍｉｎａｔｏ"), {0, 0, 0, 0, 0, 0, 0, 1}}}, nullptr));
    auto dic = folder_.open("wards.dic");
    auto built = card(linesCard(
        {plainWithFarSecond("１－２　Ｍｉｎａｔｏ，Ｔｏｋｙｏ　１０５－００１４　Ｊａｐａｎ")}));
    FLD *list = built->fields();
    int16_t number = 2;
    EXPECT_EQ(correctRomanAddressFromPrefecture(list, dic.file, &number), 1);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(lineKinds(list), "SSSSRRRRRRRQQQQQQOOOOOOOO7IIIII");
    EXPECT_EQ(stepByte(recgAt(list, 4)), 2);
    // Without the municipality before it the prefecture is no address.
    auto alone = card(linesCard({plainWithFarSecond("Ｓｈｉｂａ，Ｔｏｋｙｏ")}));
    EXPECT_EQ(correctRomanAddressFromPrefecture(alone->fields(), dic.file, &number), 0);
    EXPECT_EQ(lineKinds(alone->fields()), "77777777777");
    EXPECT_EQ(number, 3);
}

}  // namespace
