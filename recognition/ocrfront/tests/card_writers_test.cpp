// The card writers over described cards: the ContactXML document and the numbered item list
// against golden files (readings from the writer-made "ruby.dic" of the front end's tests),
// the documents parsed back, escaping, line ends, the narrowing and kana helpers, output
// paths, and the dumps as captured from the standard streams.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "card_text.h"
#include "card_writers.h"
#include "code_conversion.h"
#include "described_cards.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "scripted_build.h"
#include "sjis_text.h"
#include "vktimgio.h"
#include "wq_ruby.h"

namespace {

using ocrtest::CardLine;
using ocrtest::sjis;

// A file that cannot be opened reads as the empty text, so a missing golden shows up as a mismatch
// in expectGolden and not as an error of its own.
std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a writer puts into a file.
template <typename Write>
std::string written(Write write) {
    // std::tmpfile opens for binary update, so CR LF and lone line feeds come back exactly as
    // written, and the file disappears when it is closed.
    FILE *f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    // EXPECT_NE records the failure but does not leave the function, and the ASSERT forms cannot
    // be used where a value is returned, so the null case returns by hand.
    if (f == nullptr) return {};
    write(f);
    std::fflush(f);
    std::string out;
    // An update stream needs a reposition between writing and reading; the rewind does that and
    // goes back to the first byte.
    std::rewind(f);
    // c is an int so that a 0xFF byte stays distinct from EOF.
    for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
    std::fclose(f);
    return out;
}

// The golden file's bytes equal text; VQ_WRITE_GOLDENS=1 rewrites the file instead.
void expectGolden(const std::string &name, const std::string &text) {
    const std::string path = std::string(OCRFRONT_GOLDENS) + "/" + name;
    const char *rewrite = std::getenv("VQ_WRITE_GOLDENS");
    // Just the value "1" rewrites. In that mode nothing is compared, so a run with it set says
    // nothing about whether the output was right.
    if (rewrite != nullptr && std::string(rewrite) == "1") {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    EXPECT_EQ(text, readFile(path)) << "golden " << path;
}

// The element names of a document in order, and its texts by element.
struct Parsed : platform::xml::Handler {
    std::vector<std::string> elements;
    std::vector<std::pair<std::string, std::string>> texts;
    // The stack of elements not yet closed. Its last entry is the element that a run of characters
    // belongs to.
    std::vector<std::string> open;
    bool ok = false;
    void didStartElement(std::string_view name,
                         const std::vector<platform::xml::Attribute> &) override {
        elements.emplace_back(name);
        open.emplace_back(name);
    }
    void didEndElement(std::string_view) override { open.pop_back(); }
    void foundCharacters(std::string_view text) override {
        // A line feed on its own is the layout between elements and is left out. Texts outside any
        // element are dropped too, which keeps open.back() off an empty stack.
        if (!open.empty() && text != "\n") texts.emplace_back(open.back(), std::string(text));
    }
    void parseErrorOccurred(const platform::xml::Error &e) override {
        ADD_FAILURE() << e.message << " at line " << e.line;
    }
    // Joins every text of the element in document order, without a separator. A text reported in
    // several pieces reads as one, and repeated elements run together, which is why the phone and
    // postcode checks expect one long string.
    std::string textOf(const std::string &element) const {
        std::string t;
        for (const auto &[e, s] : texts) {
            if (e == element) t += s;
        }
        return t;
    }
};

// The handler copies names and texts into its own strings, so the result may outlive the document.
// Callers assert ok before they compare elements, since a failed parse leaves a partial list.
Parsed parsed(const std::string &document) {
    Parsed p;
    p.ok = platform::xml::parse(reinterpret_cast<const uint8_t *>(document.data()),
                                document.size(), p);
    return p;
}

// A Japanese card with both address blocks, every numbered item and some marked words.
std::vector<CardLine> fullCard() {
    // The order of the lines fixes the boxes: line k, counted from 0, has its top at 10 + 40 * k.
    // The box checks rely on 山田 and 太郎 being the first two. Capital address letters with step 0
    // form block A, lower case letters with step 2 block B; the digits mark words such as ＴＥＬ that
    // stand beside a number.
    return {
        {"山田", 'A'},
        {"太郎", 'B'},
        {"株式会社見本", 'C'},
        {"営業部", 'E'},
        {"部長", 'D'},
        {"本社", 'M'},
        {"１２３－４５６７", 'O'},
        {"東京都", 'Q'},
        {"千代田区", 'R'},
        {"丸の内１－１", 'S'},
        {"見本ビル５Ｆ", 'T'},
        {"ＴＥＬ", '1'},
        {"０３－１２３４－５６７８", 'U'},
        {"ＦＡＸ", '2'},
        {"０３－１２３４－５６７９", 'V'},
        {"携帯", '4'},
        {"０９０－１１１１－２２２２", 'W', 1},
        {"ｙａｍａｄａ＠ｅｘａｍｐｌｅ．ｊｐ", 'X', 1},
        {"ｈｔｔｐ：／／ｗｗｗ．ｅｘａｍｐｌｅ．ｊｐ", 'Z', 1},
        {"大阪支店", 'm', 2},
        {"５３０－０００１", 'o', 2},
        {"大阪府", 'q', 2},
        {"大阪市北区", 'r', 2},
        {"梅田１－１", 's', 2},
        {"０６－１１１１－２２２２", 'u', 2},
        {"０６－１１１１－３３３３", 'v', 2},
    };
}

class CardWriters : public ocrtest::FrontTest {
protected:
    // The base class must be set up before start() is called. A failed assertion here makes
    // GoogleTest skip the test body, so no test runs without the library and the table.
    void SetUp() override {
        FrontTest::SetUp();
        ASSERT_EQ(start(), 0);  // the readings library and the "codeconv" table
    }
    // Builds a fresh card on each call, so one list of lines can be written repeatedly with
    // different flags. The card is a local that lives until the writer has finished with its
    // fields. The skew of 1.5 is the value that the ImageSkew check reads back.
    std::string xml(const std::vector<CardLine> &lines, int recognitionData) {
        vqtest::DescribedCard card(ocrtest::cardOf(lines));
        EXPECT_TRUE(card.ok()) << card.error();
        return written([&](FILE *f) {
            EXPECT_EQ(ocrfront::writeCardContactXml(1.5, f, card.fields(), recognitionData, 90, 0),
                      1);
        });
    }
    // writeEmpty asks for the lines of items that have no text, boxFlag for four coordinates after
    // the text. The two are independent, and the tests below combine them.
    std::string itemList(const std::vector<CardLine> &lines, int writeEmpty, int boxFlag) {
        vqtest::DescribedCard card(ocrtest::cardOf(lines));
        EXPECT_TRUE(card.ok()) << card.error();
        return written([&](FILE *f) {
            EXPECT_EQ(ocrfront::writeItemList(f, card.fields(), writeEmpty, boxFlag), 1);
        });
    }
};

TEST_F(CardWriters, ContactXmlDocuments) {
    const std::string with = xml(fullCard(), 1);
    const std::string without = xml(fullCard(), 0);
    expectGolden("full_card_recognition.xml", with);
    expectGolden("full_card.xml", without);

    // The elements that follow ContactXMLItem, kept apart from the head because the document
    // without recognition data reuses them with AddressPlace filtered out.
    const std::vector<std::string> order{
        "PersonName", "PersonNameItem", "FullName", "FirstName", "LastName",
        "Address", "AddressItem", "AddressPlace", "AddressCode", "AddressCode", "AddressLine",
        "AddressLine", "AddressLine", "AddressLine", "AddressLine", "AddressItem", "AddressPlace",
        "AddressCode", "AddressCode", "AddressLine", "AddressLine", "AddressLine", "AddressLine",
        "Occupation", "OccupationItem", "OrganizationName", "Department", "JobTitle", "Phone",
        "PhoneItem", "PhoneItem", "PhoneItem", "PhoneItem", "PhoneItem", "Email", "EmailItem",
        "Web", "WebItem"};
    std::vector<std::string> head{"ContactXML", "OcrInfo", "ImageSkew", "ImageRotate",
                                  "LetterDir", "ContactXMLItem"};
    std::vector<std::string> expected = head;
    expected.insert(expected.end(), order.begin(), order.end());
    const Parsed p = parsed(with);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.elements, expected);
    // The skew is written with six decimals, so 1.5 becomes 1.500000.
    EXPECT_EQ(p.textOf("ImageSkew"), "1.500000");

    // Without recognition data: no OcrInfo, no AddressPlace, no box attributes.
    expected = {"ContactXML", "ContactXMLItem"};
    for (const std::string &e : order) {
        if (e != "AddressPlace") expected.push_back(e);
    }
    const Parsed q = parsed(without);
    ASSERT_TRUE(q.ok);
    EXPECT_EQ(q.elements, expected);
    EXPECT_NE(without.find(std::string("<ContactXML xmlns=\"") + ocrfront::kContactXmlNamespace +
                           "\" version=\"1.1\">\n"),
              std::string::npos);
    // l is the left side of a box. The leading space makes the search match a whole attribute name
    // and not the end of a longer one.
    EXPECT_EQ(without.find(" l=\""), std::string::npos);

    // The postcode and the numbers narrowed; readings in katakana.
    EXPECT_EQ(q.textOf("AddressCode"), "JP123-4567JP530-0001");
    // Five numbers run together: the mobile number 090-1111-2222, then telephone and fax of block
    // A (03-1234-5678, 03-1234-5679), then those of block B (06-1111-2222, 06-1111-3333). A change
    // in the order of the PhoneItem elements breaks this check even when each number is right.
    EXPECT_EQ(q.textOf("PhoneItem"),
              "090-1111-222203-1234-567803-1234-567906-1111-222206-1111-3333");
    EXPECT_EQ(q.textOf("EmailItem"), "yamada@example.jp");
    EXPECT_EQ(q.textOf("WebItem"), "http://www.example.jp");
    EXPECT_NE(without.find("<FullName pronunciation=\"ヤマダタロウ\">山田太郎</FullName>"),
              std::string::npos);
    EXPECT_NE(without.find("pronunciation=\"カブシキガイシャミホン\">株式会社見本<"),
              std::string::npos);
    // Every line ends with a line feed alone.
    EXPECT_EQ(with.find('\r'), std::string::npos);
    EXPECT_EQ(with.back(), '\n');
}

TEST_F(CardWriters, ContactXmlBoxesAndBlocks) {
    // The full name's box covers both names when the first name's reading was found, and the
    // last name's alone when it was not.
    std::vector<CardLine> card = fullCard();
    // Last name: line 1 (top 10), characters 10..49; first name: line 2 (top 50).
    EXPECT_NE(xml(card, 1).find("<FullName pronunciation=\"ヤマダタロウ\" l=\"10\" t=\"10\" "
                                "r=\"49\" b=\"79\">山田太郎</FullName>"),
              std::string::npos);
    // Without readings (the readings library stopped) the last name's box alone.
    TerminateRuby();
    // The stop affects everything after it in this test, so the check that needs readings has to
    // come first. The item list below runs without readings as well.
    const std::string unread = xml(card, 1);
    // 山田 alone ends at right 10 + 20 + 19 = 49 and bottom 10 + 29 = 39. With the reading found,
    // the bottom was 79, because 太郎 starts at top 50.
    EXPECT_NE(unread.find("<FullName l=\"10\" t=\"10\" r=\"49\" b=\"39\">山田太郎</FullName>"),
              std::string::npos);
    EXPECT_EQ(unread.find("pronunciation"), std::string::npos);
    // Even with the write-empty flag set, a reading line is left out when there is no reading.
    EXPECT_EQ(itemList(card, 1, 0).find("かな"), std::string::npos);

    // A card without any block B part writes one AddressItem.
    std::vector<CardLine> blockA;
    // Step 2 marks the block B lines of fullCard. The mobile, mail and URL lines have step 1 and
    // stay.
    for (const CardLine &l : card) {
        if (l.step != 2) blockA.push_back(l);
    }
    for (const int rd : {0, 1}) {
        const std::string doc = xml(blockA, rd);
        size_t items = 0;
        // The search text starts with "<", so the closing tag "</AddressItem" is not counted.
        // Moving on by one character is enough to get past the last match.
        for (size_t at = doc.find("<AddressItem"); at != std::string::npos;
             at = doc.find("<AddressItem", at + 1)) {
            ++items;
        }
        EXPECT_EQ(items, 1u) << doc;
        EXPECT_EQ(doc.find("addressId=\"b\""), std::string::npos);
    }

    // An empty card: the frame of the document alone, still well-formed.
    const Parsed empty = parsed(xml({}, 0));
    ASSERT_TRUE(empty.ok);
    // The group elements are written even when nothing is in them, while AddressItem, PhoneItem,
    // EmailItem, WebItem and the name elements appear with their content alone.
    EXPECT_EQ(empty.elements,
              (std::vector<std::string>{"ContactXML", "ContactXMLItem", "PersonName",
                                        "PersonNameItem", "Address", "Occupation",
                                        "OccupationItem", "Phone", "Email", "Web"}));
}

TEST_F(CardWriters, ContactXmlEscapesMarkupInTexts) {
    // AT&T<1> in single-byte codes, and a URL holding ＆ and ＜ (narrowed to & and <).
    const std::vector<CardLine> card{
        {"0x4100 0x5400 0x2600 0x5400 0x3C00 0x3100 0x3E00", 'C', 0, true},
        {"ｈｔｔｐ：／／ａ．ｊｐ／？ｘ＝１＆ｙ＜２", 'Z', 1},
        {"\"Ｑ\"", 'D'},
    };
    // Both forms of the document are tried, since the elements carry box attributes in one of them
    // and none in the other.
    for (const int rd : {0, 1}) {
        const std::string doc = xml(card, rd);
        const Parsed p = parsed(doc);
        ASSERT_TRUE(p.ok) << doc;
        // The parser turns the entities back into characters, so this shows that the text survives
        // the round trip. The search in the raw document further down shows that the markup was
        // really escaped, > included.
        EXPECT_EQ(p.textOf("OrganizationName"), "AT&T<1>");
        EXPECT_EQ(p.textOf("WebItem"), "http://a.jp/?x=1&y<2");
        EXPECT_EQ(p.textOf("JobTitle"), "\"Ｑ\"");
        EXPECT_NE(doc.find("AT&amp;T&lt;1&gt;"), std::string::npos);
    }
}

TEST_F(CardWriters, ItemLists) {
    const std::string plain = itemList(fullCard(), 0, 0);
    const std::string all = itemList(fullCard(), 1, 0);
    const std::string boxes = itemList(fullCard(), 0, 1);
    expectGolden("full_card_items.txt", plain);
    expectGolden("full_card_items_boxes.txt", boxes);
    expectGolden("partial_card_items_all.txt", itemList({{"山田", 'A'}, {"株式会社見本", 'C'}}, 1, 0));

    // Line ends: without box the company line and the 9xx lines end with a line feed alone.
    for (const std::string *list : {&plain, &boxes}) {
        // getline splits at the line feed and removes it, so a line that ended with CR LF still
        // has the CR as its last character.
        std::istringstream in(*list);
        for (std::string line; std::getline(in, line);) {
            const std::string number = line.substr(0, 3);
            // The company line depends on the box flag: 010 ends with a line feed alone in plain
            // and with CR LF in boxes. The 9xx lines end with a line feed alone in both lists.
            const bool lineFeedOnly = number[0] == '9' || (number == "010" && list == &plain);
            EXPECT_EQ(!line.empty() && line.back() == '\r', !lineFeedOnly) << line;
        }
    }
    EXPECT_NE(plain.find("111,郵便番号Ａ,123-4567\r\n"), std::string::npos);
    // The item list gives readings in hiragana, whereas the XML document gives the same names in
    // katakana.
    EXPECT_NE(plain.find("003,姓かな,やまだ\r\n004,名かな,たろう\r\n"), std::string::npos);
    EXPECT_NE(plain.find("010,社名,株式会社見本\n011,社名よみ,かぶしきがいしゃみほん\r\n"),
              std::string::npos);
    EXPECT_NE(plain.find("901,電話付属語,ＴＥＬ\n"), std::string::npos);
    // The reading lines carry the name's box; 030 with its box ends with CR LF.
    EXPECT_NE(boxes.find("003,姓かな,やまだ,10,10,49,39\r\n"), std::string::npos);
    EXPECT_NE(boxes.find("030,e-mail,yamada@example.jp,"), std::string::npos);

    // The write-empty flag: every numbered line; readings only where one exists.
    std::vector<std::string> numbers;
    std::istringstream in(all);
    for (std::string line; std::getline(in, line);) numbers.push_back(line.substr(0, 3));
    EXPECT_EQ(numbers.size(), 38u);
    const std::string empty = itemList({}, 1, 0);
    EXPECT_EQ(empty.find("003,"), std::string::npos);
    EXPECT_EQ(empty.find("011,"), std::string::npos);
    // The lines are matched as one run, which proves that nothing stands between 002 and 010 where
    // the name readings would be, nor between 010 and 012.
    EXPECT_NE(empty.find("001,姓,\r\n002,名,\r\n010,社名,\n012,役職,\r\n"), std::string::npos);
    EXPECT_NE(empty.find("913,携帯付属語,\n"), std::string::npos);
    const std::string emptyBoxes = itemList({}, 1, 1);
    EXPECT_NE(emptyBoxes.find("010,社名,,0,0,0,0\r\n"), std::string::npos);
    // The 9xx lines carry no coordinates even with the box flag, unlike the empty company line,
    // which gets four zeros.
    EXPECT_NE(emptyBoxes.find("911,空白,\n"), std::string::npos);
    // Without the write-empty flag an empty card gives no output at all, not even a heading or a
    // line end.
    EXPECT_EQ(itemList({}, 0, 0), "");
    // A comma in a text stays; the box is still the last four fields.
    EXPECT_NE(itemList({{"Ａ，Ｂ", 'D'}}, 0, 1).find("012,役職,Ａ，Ｂ,10,10,69,39\r\n"),
              std::string::npos);
}

TEST_F(CardWriters, LongItemsStayWithinTheirCollections) {
    std::string longName;
    // 山 takes two bytes in Shift_JIS, so the name is 1200 bytes long, more than an item's
    // collection holds.
    for (int i = 0; i < 600; ++i) longName += "山";
    const std::vector<CardLine> card{{longName, 'A'}, {longName, 'C'}, {longName, 'X', 1}};
    std::string expected;
    // The expected cut is at 512 characters, that is 1024 bytes, and falls between two characters.
    // The mail line goes through the same writers, but its text is not compared.
    for (int i = 0; i < 512; ++i) expected += "山";
    const Parsed p = parsed(xml(card, 1));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.textOf("LastName"), expected);
    EXPECT_EQ(p.textOf("OrganizationName"), expected);
    // The coordinates must directly follow the 512th character, which shows that the item list
    // cuts at the same place. Right and bottom are left open.
    EXPECT_NE(itemList(card, 1, 1).find("001,姓," + expected + ",10,10,"), std::string::npos);
}

// Each row gives a code, the groups that may be narrowed, and the expected result with its width
// in bytes. A code outside the chosen groups comes back unchanged with width 2: 0x8260 (Ａ) becomes
// A under kNarrowLatin but stays 0x8260 under kNarrowDigits. The bracket 0x816B likewise needs
// kNarrowBrackets and not kNarrowSymbols.
TEST(CardWriterHelpers, NarrowSjisChar) {
    struct Case {
        uint16_t code;
        int flags;
        uint16_t expected;
        int width;
    } const cases[] = {
        {0x8260, ocrfront::kNarrowLatin, 'A', 1},      {0x829A, ocrfront::kNarrowLatin, 'z', 1},
        {0x8260, ocrfront::kNarrowDigits, 0x8260, 2},  {0x824F, ocrfront::kNarrowDigits, '0', 1},
        {0x8258, ocrfront::kNarrowAll, '9', 1},        {0x8143, ocrfront::kNarrowSymbols, ',', 1},
        {0x817C, ocrfront::kNarrowSymbols, '-', 1},    {0x8195, ocrfront::kNarrowSymbols, '&', 1},
        {0x818F, ocrfront::kNarrowSymbols, '\\', 1},   {0x8183, ocrfront::kNarrowSymbols, '<', 1},
        {0x816B, ocrfront::kNarrowSymbols, 0x816B, 2}, {0x816B, ocrfront::kNarrowBrackets, '[', 1},
        {0x817A, ocrfront::kNarrowBrackets, ']', 1},   {0x8173, ocrfront::kNarrowBrackets, '<', 1},
        {0x8140, ocrfront::kNarrowBrackets, 0x8140, 2}, {0x8140, ocrfront::kNarrowSpace, ' ', 1},
        {0x88A4, ocrfront::kNarrowAll, 0x88A4, 2},
        // ￣ ± × ÷ ¢ £ § stay full width.
        {0x8150, ocrfront::kNarrowAll, 0x8150, 2},     {0x817D, ocrfront::kNarrowAll, 0x817D, 2},
        {0x817E, ocrfront::kNarrowAll, 0x817E, 2},     {0x8180, ocrfront::kNarrowAll, 0x8180, 2},
        {0x8191, ocrfront::kNarrowAll, 0x8191, 2},     {0x8192, ocrfront::kNarrowAll, 0x8192, 2},
        {0x8198, ocrfront::kNarrowAll, 0x8198, 2},
    };
    for (const Case &c : cases) {
        // Starts at 0, which no row expects, so a call that failed to set the width would be
        // noticed.
        int width = 0;
        EXPECT_EQ(ocrfront::narrowSjisChar(c.code, c.flags, &width), c.expected)
            << std::hex << c.code << " flags " << c.flags;
        EXPECT_EQ(width, c.width) << std::hex << c.code;
    }
}

TEST_F(CardWriters, NarrowSjisTextAndKana) {
    const std::string text = sjis("ＴＥＬ：０３－１２　±×÷§山ｶ");
    char out[64];
    // A null destination of size 0 just measures. The 21 bytes are ten narrowed characters up to
    // and including the space, four signs of two bytes each, two bytes for 山 and one for the
    // half-width ｶ.
    EXPECT_EQ(ocrfront::narrowSjisText(text.c_str(), nullptr, 0), 21u);
    EXPECT_EQ(ocrfront::narrowSjisText(text.c_str(), out, sizeof out), 21u);
    char utf8[128] = {};
    ocrfront::sjisToUtf8(out, utf8, sizeof utf8);
    EXPECT_STREQ(utf8, "TEL:03-12 ±×÷§山ｶ");
    // A short destination never cuts a character.
    EXPECT_EQ(ocrfront::narrowSjisText(text.c_str(), out, 12), 10u);
    // Of the 12 bytes one is for the terminator. After ten characters the next one, ±, needs two
    // bytes and would make 10 + 2 + 1 = 13, so the text ends before it.
    EXPECT_STREQ(out, "TEL:03-12 ");

    // The conversion works in place on a writable array. That is possible because hiragana and
    // katakana both take three bytes in UTF-8. Katakana, kanji and ASCII in the text must pass
    // through unchanged.
    char kana[] = "やまだ ヤマダ 山田 a-ぁゔんを";
    ocrfront::hiraganaToKatakanaUtf8(kana);
    EXPECT_STREQ(kana, "ヤマダ ヤマダ 山田 a-ァゔンヲ");  // ゔ (U+3094) is past the range
}

TEST(CardWriterHelpers, AddressBlocksAndSmallRoutines) {
    const std::string a = ocrtest::cardOf({{"東京都", 'Q'}, {"山田", 'A'}});
    const std::string b = ocrtest::cardOf({{"大阪府", 'q', 2}});
    // The step decides as well as the letter: q with step 1 belongs to neither block, although q
    // with step 2 is block B.
    const std::string neither = ocrtest::cardOf({{"山田", 'A'}, {"大阪府", 'q', 1}});
    vqtest::DescribedCard ca(a), cb(b), cn(neither);
    ASSERT_TRUE(ca.ok() && cb.ok() && cn.ok());
    EXPECT_EQ(ocrfront::hasAddressBlockA(ca.fields()), 1);
    EXPECT_EQ(ocrfront::hasAddressBlockB(ca.fields()), 0);
    EXPECT_EQ(ocrfront::hasAddressBlockA(cb.fields()), 0);
    EXPECT_EQ(ocrfront::hasAddressBlockB(cb.fields()), 1);
    EXPECT_EQ(ocrfront::hasAddressBlockA(cn.fields()), 0);
    EXPECT_EQ(ocrfront::hasAddressBlockB(cn.fields()), 0);

    // EUC is the JIS code with the high bit of both bytes set: 0x3021 + 0x8080 = 0xB0A1.
    EXPECT_EQ(ocrfront::jisToEuc(0x3021), 0xB0A1);
    EXPECT_EQ(ocrfront::jisToEuc(0x2422), 0xA4A2);

    // A null or empty folder keeps the folder of the name, and a given one replaces it, with one
    // slash whether or not it ends in one. The last two rows hold a dot in a folder, which must
    // not be taken for the start of an extension: a.b/card gives out/card.jpg.
    struct Case {
        const char *name;
        const char *folder;
        const char *expected;
    } const cases[] = {
        {"in/card.tif", nullptr, "in/card.jpg"},
        {"in/card.tif", "", "in/card.jpg"},
        {"in/card.tif", "out", "out/card.jpg"},
        {"in/card.tif", "out/", "out/card.jpg"},
        {"card", "out.d", "out.d/card.jpg"},
        {"a.b/card", "out", "out/card.jpg"},
    };
    for (const Case &c : cases) {
        char *result = nullptr;
        EXPECT_EQ(ocrfront::makeOutputPathInFolder(c.name, c.folder, &result, "jpg"), 1);
        ASSERT_NE(result, nullptr);
        EXPECT_STREQ(result, c.expected) << c.name << " in " << (c.folder ? c.folder : "null");
        // The path is allocated by makeOutputPathInFolder and belongs to the caller, who releases
        // it with VIFreeMemory.
        VIFreeMemory(result);
    }
    // A null name, result pointer or extension gives -132, while a null folder is allowed, as the
    // first row above shows. The refused calls must leave result untouched, which is checked after
    // them.
    char *result = nullptr;
    EXPECT_EQ(ocrfront::makeOutputPathInFolder(nullptr, "out", &result, "jpg"), -132);
    EXPECT_EQ(ocrfront::makeOutputPathInFolder("a", "out", nullptr, "jpg"), -132);
    EXPECT_EQ(ocrfront::makeOutputPathInFolder("a", "out", &result, nullptr), -132);
    EXPECT_EQ(result, nullptr);

    FILE *f = nullptr;
    // A file that cannot be opened gives -121, distinct from the -132 for a null argument, and
    // leaves the handle null.
    EXPECT_EQ(ocrfront::openFile(&f, "/nonexistent-folder/x", "rb"), -121);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(ocrfront::openFile(nullptr, "x", "rb"), -132);
    EXPECT_EQ(ocrfront::writeCardContactXml(0, nullptr, nullptr, 0, 0, 0), -132);
    EXPECT_EQ(ocrfront::writeItemList(nullptr, nullptr, 0, 0), -132);
}

// A card with a text field (candidates and joined codes), a picture, a table and a cell.
constexpr const char *kDumpCard = R"(card 1000 400
field 10 10 500 80
line 10 10 90 40
char 10 10 29 40 山:100 出:300 kind=A
char 30 10 49 40 0x878A:200 kind=C step=1
char 50 10 69 40 0x869D:0 kind=c step=2
char 70 10 89 40 A:5 kind=X step=-1
line 10 50 40 80
char 10 50 29 80 0x8784:7 kind=L
field 600 10 900 300 area=101
field 10 100 500 300 area=102
field 20 110 200 150 area=103
line 20 110 60 150
char 20 110 39 150 一:50 kind=N
)";

TEST_F(CardWriters, Dumps) {
    vqtest::DescribedCard card(kDumpCard);
    ASSERT_TRUE(card.ok()) << card.error();
    // fields() is a head node in front of the list: the first Np is the text field, the second the
    // picture, the third the table and the fourth the cell. Adding a field to kDumpCard before the
    // cell means adding an Np here and in the next line.
    card.fields()->Np->Np->Np->Np->row = 2;  // the cell: row 2, column 3
    card.fields()->Np->Np->Np->Np->col = 3;

    // Both captures must be running before the dump, because it writes its heading to the standard
    // error stream and the rest, closing line included, to the standard output.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ocrfront::dumpFieldList(card.fields());
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(err, "********************* 認識結果 **********************\n");
    // Each character prints its first candidate, so 出 is missing. The joined codes are spelt out:
    // 0x878A as （株）, 0x869D and 0x8784 both as ＳＤＫ. The picture and the table print just a heading
    // and a box, the cell its row and column instead of a running number.
    EXPECT_EQ(out,
              "\n\n******** text[0] *******\n"
              "  *** (  10,  10)-( 500,  80)\n"
              "山（株）ＳＤＫA\n"
              "ＳＤＫ\n"
              "\n\n******** pict[1] *******\n"
              "  *** ( 600,  10)-( 900, 300)\n"
              "\n\n******** table[2] *******\n"
              "  *** (  10, 100)-( 500, 300)\n"
              "\n\n******** cell[2][3] *******\n"
              "  *** (  20, 110)-( 200, 150)\n"
              "一\n"
              "****** 認識終了 ******\n");

    EXPECT_EQ(written([&](FILE *f) { ocrfront::writeFieldText(f, card.fields()); }),
              "山（株）ＳＤＫA\nＳＤＫ\n一\n");
    // The first bracket is the number of candidates, the second the attribute code, which is the
    // kind letter plus 256 times the step: C with step 1 is 67 + 256 = 323, c with step 2 is 99 +
    // 512 = 611, and X with step -1 is 88 - 256 = -168. An empty line closes each line of the
    // card.
    EXPECT_EQ(written([&](FILE *f) { ocrfront::writeCandidates(f, card.fields()); }),
              "[2]:[65] 山(100)出(300)\n"
              "[1]:[323] （株）(200)\n"
              "[1]:[611] ＳＤＫ(0)\n"
              "[1]:[-168] A(5)\n"
              "\n"
              "[1]:[76] ＳＤＫ(7)\n"
              "\n"
              "[1]:[78] 一(50)\n"
              "\n");
    // The same candidates with the attribute taken apart into letter and step. The step must come
    // out signed, so X shows -1 and not 255.
    EXPECT_EQ(written([&](FILE *f) { ocrfront::writeCandidateKinds(f, card.fields()); }),
              "[2]:[A][vc_no0] 山(100)出(300)\n"
              "[1]:[C][vc_no1] （株）(200)\n"
              "[1]:[c][vc_no2] ＳＤＫ(0)\n"
              "[1]:[X][vc_no-1] A(5)\n"
              "\n"
              "[1]:[L][vc_no0] ＳＤＫ(7)\n"
              "\n"
              "[1]:[N][vc_no0] 一(50)\n"
              "\n");
}

TEST(CardWriterDumps, ImageRecords) {
    // Value initialisation sets every member to zero, so those not assigned below have a known
    // value.
    CPict p{};
    // The record just points to the name, so the array has to live as long as p is printed.
    char name[] = "card.img";
    p.filename = name;
    p.width = 100;
    p.cje = 13;
    p.height = 50;
    p.depth = 1;
    const std::string size = "Width x Height = 100 (13 Bytes) x 50\nImage Depth    = 1\n";
    struct In {
        int16_t format;
        const char *sentence;
    } const inputs[] = {{1, "This file is Sun Raster File Format.\n"},
                        {2, "This file is TIFF Format.\n"},
                        {3, "This file is Windows Bitmap Format.\n"},
                        {4, "This file is JPEG Format.\n"},
                        {7, ""}};
    // Format 7 has no sentence of its own: the file name and the size lines are still printed,
    // with nothing between them.
    for (const In &c : inputs) {
        p.format = c.format;
        // The capture starts anew for each row, so the comparison sees the output of one call
        // alone.
        testing::internal::CaptureStdout();
        ocrfront::printInputImageInfo(&p);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("input_filename = card.img\n") + c.sentence + size);
    }
    // Conversion 1 adds the grayscale line, 2 the black and white line and 0 none. The compression
    // is named for TIFF (format 2) alone. A progressive JPEG prints its line after the quality and
    // before the conversion.
    struct Out {
        int16_t format;
        uint16_t compression;
        int16_t progressive;
        int conversion;
        const char *lines;
    } const outputs[] = {
        {1, 0, 0, 0, "output_format = Sun Raster\n"},
        {2, 1, 0, 0, "output_format = TIFF (無圧縮)\n"},
        {2, 2, 0, 0, "output_format = TIFF (CCITT Huffman 圧縮)\n"},
        {2, 3, 0, 2, "output_format = TIFF (FaxG3 圧縮)\nOutput was converted to Black and White Image.\n"},
        {2, 4, 0, 0, "output_format = TIFF (FaxG4 圧縮)\n"},
        {2, 32773, 0, 0, "output_format = TIFF (PackBits 圧縮)\n"},
        {3, 0, 0, 1, "output_format = bmp\nOutput was convertd to grayscale.\n"},
        {4, 0, 0, 0, "output_format = jpeg\nquality       = 80\n"},
        {4, 0, 1, 1,
         "output_format = jpeg\nquality       = 80\nOutput was convertd to progressive-JPEG\n"
         "Output was convertd to grayscale.\n"},
        {5, 0, 0, 0, "output_format = bmp (DIB)\n"},
    };
    // The quality appears in the JPEG rows alone, although it is set for all of them.
    p.quality = 80;
    for (const Out &c : outputs) {
        p.format = c.format;
        p.compression = c.compression;
        p.progressive = c.progressive;
        testing::internal::CaptureStdout();
        ocrfront::printOutputImageInfo(&p, c.conversion);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("output_filename = card.img\n") + c.lines + size);
    }
}

}  // namespace
