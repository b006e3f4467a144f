// The result items over scripted cards: items absent, the extension cut, readings from the
// card and from the writer-made dictionaries, full names and spacers, postcode correction,
// every clean-up, the address revision, kanji numerals, the width options, the bounded copy,
// the boxes, Latin cards, and the Chinese and Korean path through "codeconv" planes 1 and 2.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "card_text.h"
#include "front_state.h"
#include "ocrfront14.h"
#include "scripted_build.h"

namespace {

using ocrtest::CardLine;
using ocrtest::script;

// The members stand in the order in which getOCRResultBox takes them, so a braced list such as
// {10, 10, 49, 39} reads left, top, right, bottom. Both ends count as inside: 10 to 49 is 40
// pixels.
struct Box {
    int left, top, right, bottom;
    bool operator==(const Box &) const = default;
};

// Starts the front end once for each test and leaves a saved card in card. Tests then call run,
// which may be repeated, and read items and boxes from the last run.
class ResultItems : public ocrtest::FrontTest {
protected:
    // The base goes first, because start() passes initOCR the data folder that the base makes. A
    // failed ASSERT here keeps the test body from running.
    void SetUp() override {
        FrontTest::SetUp();
        ASSERT_EQ(start(), 0);
        card = cardFile("card.png");
    }
    // A run over the card of the lines with the options set by options (after the language).
    void run(const std::vector<CardLine> &lines, int language = 1,
             const std::function<void()> &options = {}) {
        // The lines, not the PNG, decide what is recognised: the scripted recognition stage builds
        // its fields from this text during doOCR.
        script().card = ocrtest::cardOf(lines);
        // A failed ASSERT leaves only run, not the test that called it, so later expectations
        // still execute and may fail as a consequence.
        ASSERT_EQ(setOCRlang(language), 0);
        if (options) options();
        ASSERT_EQ(doOCR(card.c_str()), 0);
    }
    // The edges start at -1, so a call that fills nothing cannot pass for the all-zero box of an
    // item without a place on the card.
    Box box(int number) {
        Box b{-1, -1, -1, -1};
        EXPECT_EQ(getOCRResultBox(number, &b.left, &b.top, &b.right, &b.bottom), 0);
        return b;
    }
    std::string card;
};

// Every option back to its default.
void defaults() {
    // The resolution is not among these options; a test that changes it has to set it back itself.
    setOCRSpacer(0);
    setOCRRubyMode(0);
    setOCRKanjiToNumber(0);
    setOCRNumberToHankaku(0);
    setOCRAlphaNumericToHankaku(0);
    setOCRAddressRevision(0);
    setZipCorrection(0);
    setUseRcgRuby(1);
    setOCRDeleteMultiByteChar(0);
    setOCRDeleteCompanyFormRuby(0);
}

TEST_F(ResultItems, ItemsOfAJapaneseCard) {
    // The limit under test fits a count of two bytes for a full-width character, not the three of
    // UTF-8. The prefecture, city and street hold 3 + 4 + 3 + 20 = 30 such characters, 60 bytes,
    // and the ASCII "1" makes 61.
    const std::string address61 = "丸の内" + [] {
        std::string s;
        for (int i = 0; i < 20; ++i) s += "１";
        return s;
    }() + "1";
    // One row is one run and one item read from it. An empty options function leaves the defaults
    // in force.
    struct Case {
        const char *what;
        std::vector<CardLine> lines;
        std::function<void()> options;
        int item;
        std::string expected;
    };
    // The recognised reading ヨシダ differs from the dictionary's やまだ, so the result shows which
    // source was used. There is no 'b' line, so the first name's reading can only come from the
    // dictionary.
    const std::vector<CardLine> name{{"山田", 'A'}, {"太郎", 'B'}, {"ヨシダ", 'a'}};
    // These three words are linked in the data folder's words.dic and lead to postcode 100-0005.
    // The recognised postcode below is 123-4567, which makes a corrected result easy to tell from
    // a kept one.
    const std::vector<CardLine> address{{"東京都", 'Q'}, {"千代田区", 'R'}, {"丸の内１－１", 'S'}};
    std::vector<CardLine> recognisedPostcode = address;
    recognisedPostcode.push_back({"１２３－４５６７", 'O'});
    const std::vector<CardLine> longAddress{{"東京都", 'Q'}, {"千代田区", 'R'}, {address61, 'S'}};
    std::vector<CardLine> shortAddress = longAddress;
    // Removes one byte, which is the whole of the trailing ASCII digit. With a full-width digit
    // last, this would cut a UTF-8 character apart.
    shortAddress[2].text.pop_back();  // 60 bytes
    // One recognised line feeds two items: 107 takes the part before 内線 and 109 the part after it.
    const std::vector<CardLine> telephone{{"ＴＥＬ．０３－１２３４－５６７８内線１２３", 'U'}};
    // Wraps a setter and its value for a later call. The capture is by copy because both
    // parameters are gone by the time the row is run.
    const auto on = [](int (*set)(int), int value = 1) { return [=] { set(value); }; };
    // Clean-ups differ by item: the mobile loses its label and the bracketed note, the fax keeps
    // the brackets around its area code, and the URL loses the wide space but keeps ＵＲＬ. The third
    // value of a line picks the block, so an 's' line with 2 is read as item 205 and with 3 as
    // 305.
    const Case cases[] = {
        {"no mobile", name, {}, 9, ""},
        {"telephone before the extension",
         {{"０３－１２３４－５６７８内線１２３", 'U'}},
         {},
         107,
         "０３－１２３４－５６７８"},
        {"extension", {{"０３－１２３４－５６７８内線１２３", 'U'}}, {}, 109, "１２３"},
        {"no extension", {{"０３－１２３４－５６７８", 'U'}}, {}, 109, ""},
        {"recognised reading", name, {}, 3, "よしだ"},
        {"recognised reading in katakana", name, on(setOCRRubyMode), 3, "ヨシダ"},
        {"dictionary reading", name, on(setUseRcgRuby, 0), 3, "やまだ"},
        {"first name's reading from the dictionary", name, {}, 4, "たろう"},
        {"full name", name, {}, 1001, "山田太郎"},
        {"full name, full-width space", name, on(setOCRSpacer, 1), 1001, "山田　太郎"},
        {"full name, space", name, on(setOCRSpacer, 2), 1001, "山田 太郎"},
        {"full-name reading", name, on(setOCRSpacer, 1), 1002, "よしだ　たろう"},
        {"company reading", {{"株式会社見本", 'C'}}, {}, 6, "かぶしきがいしゃみほん"},
        {"company reading without its form",
         {{"株式会社見本", 'C'}},
         on(setOCRDeleteCompanyFormRuby),
         6,
         "みほん"},
        {"postcode kept", recognisedPostcode, {}, 102, "１２３－４５６７"},
        {"postcode empty", address, {}, 102, ""},
        {"postcode always corrected", recognisedPostcode, on(setZipCorrection), 102,
         "１００－０００５"},
        {"postcode corrected when empty, filled", recognisedPostcode, on(setZipCorrection, 2), 102,
         "１２３－４５６７"},
        {"postcode corrected when empty, empty", address, on(setZipCorrection, 2), 102,
         "１００－０００５"},
        {"address of 61 bytes", longAddress, on(setZipCorrection, 2), 102, ""},
        {"address of 60 bytes", shortAddress, on(setZipCorrection, 2), 102, "１００－０００５"},
        {"mobile clean-up",
         {{"ＴＥＬ０９０－１２３４－５６７８（携帯）", 'W', 1}},
         on(setOCRDeleteMultiByteChar),
         9,
         "０９０－１２３４－５６７８"},
        {"second mobile", {{"０９０", 'W', 1}, {"０８０", 'W', 2}}, {}, 21, "０８０"},
        {"mail clean-up",
         {{"メール：ｔａｒｏ＿ｙ＠ｅｘ．ｊｐ", 'X', 1}},
         on(setOCRDeleteMultiByteChar),
         10,
         "ｔａｒｏ＿ｙ＠ｅｘ．ｊｐ"},
        {"URL clean-up",
         {{"ＵＲＬ　ｗｗｗ．ｅｘ．ｊｐ", 'Z', 1}},
         on(setOCRDeleteMultiByteChar),
         11,
         "ＵＲＬｗｗｗ．ｅｘ．ｊｐ"},
        {"telephone clean-up", telephone, on(setOCRDeleteMultiByteChar), 107,
         "０３－１２３４－５６７８"},
        {"extension clean-up", telephone, on(setOCRDeleteMultiByteChar), 109, "１２３"},
        {"fax clean-up",
         {{"ＦＡＸ（０３）１２３４－５６７９", 'V'}},
         on(setOCRDeleteMultiByteChar),
         108,
         "（０３）１２３４－５６７９"},
        {"postcode clean-up",
         {{"〒１００－０００５", 'O'}},
         on(setOCRDeleteMultiByteChar),
         102,
         "１００－０００５"},
        {"prefecture as recognised",
         {{"東京都千代田区", 'Q'}, {"丸の内１－１", 'S'}},
         {},
         103,
         "東京都千代田区"},
        {"prefecture revised",
         {{"東京都千代田区", 'Q'}, {"丸の内１－１", 'S'}},
         on(setOCRAddressRevision),
         103,
         "東京都"},
        {"city revised",
         {{"東京都千代田区", 'Q'}, {"丸の内１－１", 'S'}},
         on(setOCRAddressRevision),
         104,
         "千代田区"},
        {"street revised",
         {{"東京都千代田区", 'Q'}, {"丸の内１－１", 'S'}},
         on(setOCRAddressRevision),
         105,
         "丸の内１－１"},
        {"address not split",
         {{"大阪", 'Q'}, {"梅田", 'S'}},
         on(setOCRAddressRevision),
         103,
         "大阪"},
        {"kanji numerals",
         {{"丸の内二丁目十三", 'S'}},
         on(setOCRKanjiToNumber),
         105,
         "丸の内２丁目１３"},
        {"kanji numerals off", {{"丸の内二丁目十三", 'S'}}, {}, 105, "丸の内二丁目十三"},
        {"alphanumerics to ASCII",
         {{"ＡＢＣ商事", 'C'}},
         on(setOCRAlphaNumericToHankaku),
         5,
         "ABC商事"},
        {"digits to ASCII", {{"ＡＢ０３", 'C'}}, on(setOCRNumberToHankaku), 5, "ＡＢ03"},
        {"second address block", {{"梅田", 's', 2}, {"丸の内", 'S'}}, {}, 205, "梅田"},
        {"third address block", {{"梅田", 's', 3}, {"丸の内", 'S'}}, {}, 305, "梅田"},
        {"office and building", {{"本社", 'M'}, {"丸ビル", 'T'}}, {}, 106, "丸ビル"},
    };
    for (const Case &c : cases) {
        // Names the row in every failure below, including those raised inside run and item.
        SCOPED_TRACE(c.what);
        // The defaults come first in each row, so an option set by an earlier row cannot change
        // this one. The guard is needed because calling an empty std::function throws.
        std::function<void()> options = [&] {
            defaults();
            if (c.options) c.options();
        };
        run(c.lines, 1, options);
        EXPECT_EQ(item(c.item), c.expected);
    }
}

// The length is both the answer to a query with a null buffer and the size limit for a copy.
TEST_F(ResultItems, BoundedCopy) {
    run({{"山田", 'A'}});
    int length = 0;
    ASSERT_EQ(getOCRResult(1, nullptr, &length), 0);
    // Two characters of three UTF-8 bytes each, with no terminator counted.
    ASSERT_EQ(length, 6);
    char buffer[10];
    // The filler makes bytes that the copy leaves alone visible.
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(getOCRResult(1, buffer, &length), 0);
    EXPECT_EQ(std::string(buffer, 6), "山田");
    EXPECT_EQ(buffer[6], 'x');  // no terminator when the text fills the length
    length = 9;
    ASSERT_EQ(getOCRResult(1, buffer, &length), 0);
    // A length beyond the text is filled up with zeros: 6 bytes of text and 3 of padding.
    EXPECT_EQ(std::string(buffer, 9), std::string("山田") + std::string(3, '\0'));
    length = 3;
    ASSERT_EQ(getOCRResult(1, buffer, &length), 0);
    // A shorter length cuts the text by bytes; 3 happens to hold exactly one character here.
    EXPECT_EQ(std::string(buffer, 3), "山");
    EXPECT_EQ(getOCRResult(2000, nullptr, &length), -1);
    EXPECT_EQ(getOCRResult(1, buffer, nullptr), -1);
}

TEST_F(ResultItems, Boxes) {
    run({{"山田", 'A'}, {"太郎", 'B'}, {"やまだ", 'a'}, {"株式会社", 'C'}, {"０３内線１", 'U'}});
    EXPECT_EQ(box(1), (Box{10, 10, 49, 39}));
    // The full name's box encloses both lines: the top of the first, 10, and the bottom of the
    // second, 79.
    EXPECT_EQ(box(1001), (Box{10, 10, 49, 79}));
    EXPECT_EQ(box(1002), (Box{10, 90, 69, 119}));  // a alone: no b
    // A reading taken from the dictionary has no place on the card. The call still succeeds and
    // gives zeros, as it does for the extension and for an absent item.
    EXPECT_EQ(box(6), (Box{0, 0, 0, 0}));
    EXPECT_EQ(box(109), (Box{0, 0, 0, 0}));
    EXPECT_EQ(box(9), (Box{0, 0, 0, 0}));
    // The box is that of the whole recognised line, although the item's text stops before 内線.
    EXPECT_EQ(box(107), (Box{10, 170, 109, 199}));
    // A 300-dpi grey page is read doubled: the boxes come back in the pixels of the page loaded.
    run({{"山田", 'A'}, {"太郎", 'B'}, {"０３内線１", 'U'}}, 1, [] { setOCRResolution(300); });
    // Each edge is halved and rounded down: 49 becomes 24 and 39 becomes 19.
    EXPECT_EQ(box(1), (Box{5, 5, 24, 19}));
    EXPECT_EQ(box(1001), (Box{5, 5, 24, 39}));
    EXPECT_EQ(box(107), (Box{5, 45, 54, 59}));
    setOCRResolution(600);
    // A telephone that its clean-up empties has no box.
    run({{"内線１", 'U'}}, 1, [] { setOCRDeleteMultiByteChar(1); });
    EXPECT_EQ(box(107), (Box{0, 0, 0, 0}));
    int l, t, r, b;
    // An unknown item number is an error, unlike a known item that is absent, which returns 0.
    EXPECT_EQ(getOCRResultBox(99, &l, &t, &r, &b), -1);
}

// In language 2 full-width letters come out as ASCII, and the reading items repeat recognised text
// instead of consulting the dictionary.
TEST_F(ResultItems, LatinCard) {
    run({{"Smith", 'A'}, {"Ｊｏｈｎ", 'B'}, {"内線１", 'U'}}, 2);
    EXPECT_EQ(item(1), "Smith");
    EXPECT_EQ(item(2), "John");
    EXPECT_EQ(item(3), "Smith");
    EXPECT_EQ(item(1001), "John");
    EXPECT_EQ(item(1002), "John");
    EXPECT_EQ(item(109), "");
    // Between languages 1 and 2 the option at the call chooses the treatment.
    setOCRlang(1);
    // No second doOCR has run, so the recognised text is still held in full width and the
    // conversion happens when an item is read.
    EXPECT_EQ(item(2), "Ｊｏｈｎ");
}

TEST_F(ResultItems, ChineseAndKoreanCards) {
    // 张 三, a company, a telephone 电话：０３－１ (GB codes).
    const std::vector<CardLine> chinese{
        {"0xD5C5", 'A', 0, true},
        {"0xC8FD", 'B', 0, true},
        {"0xB9AB 0xCBBE", 'C', 0, true},
        {"0xB5E7 0xBBB0 0xA3BA 0xA3B0 0xA3B3 0xA3AD 0xA3B1", 'U', 0, true},
        {"0xA3C1", 'D', 0, true}};
    // The texts are hexadecimal codes, marked by the last value of each line, and reach UTF-8
    // through the codeconv file of the data folder.
    run(chinese, 3);
    EXPECT_EQ(item(1), "张");
    EXPECT_EQ(item(2), "三");
    // The reading items repeat the names and the company on these cards; no kana reading is looked
    // up.
    EXPECT_EQ(item(3), item(1));
    EXPECT_EQ(item(4), item(2));
    EXPECT_EQ(item(6), "公司");
    EXPECT_EQ(item(1001), "张三");
    EXPECT_EQ(item(1002), item(1001));
    EXPECT_EQ(item(7), "Ａ");
    EXPECT_EQ(item(109), "");
    EXPECT_EQ(item(107), "电话：０３－１");
    setOCRAlphaNumericToHankaku(1);
    // The option takes effect on the card already recognised, without another run.
    EXPECT_EQ(item(7), "A");
    setOCRAlphaNumericToHankaku(0);
    setOCRDeleteMultiByteChar(1);
    EXPECT_EQ(item(107), "０３－１");
    // Item 6 has text here, copied from the company, yet still no box.
    EXPECT_EQ(box(6), (Box{0, 0, 0, 0}));
    EXPECT_EQ(box(1), (Box{10, 10, 29, 39}));

    // 김 (0xB1E8) and 철 (0xC3B6) with the ideographic space between.
    run({{"0xB1E8", 'A', 0, true}, {"0xC3B6", 'B', 0, true}}, 4, [] { setOCRSpacer(1); });
    // Spacer 1 gives the same wide space, U+3000, as on a Japanese card.
    EXPECT_EQ(item(1001), "김\u3000철");
    EXPECT_EQ(item(1002), item(1001));
}

}  // namespace
