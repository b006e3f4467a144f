// The text clean-up and width conversions of the front end, one table of cases, and their
// bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/text.h"
#include "sjis_text.h"
#include "text_cleanup.h"

namespace {

using ocrtest::sjis;
using platform::text::CodePage;

// An undecodable result becomes "?", which no expected text in the table equals, so broken bytes
// show up as an ordinary mismatch in the failure message.
std::string utf8(const std::string &sjisText) {
    const auto text = platform::text::decode(reinterpret_cast<const uint8_t *>(sjisText.data()),
                                             sjisText.size(), CodePage::ShiftJis);
    return text ? *text : "?";
}

using Operation = size_t (*)(const char *, char *, size_t);

// A two-buffer operation on a UTF-8 text, the result as UTF-8; the returned length must be
// the result's.
std::function<std::string(const std::string &)> twoBuffers(Operation op) {
    // The buffer holds twice kTextBytes because halfWidthToFullWidth turns one byte into two.
    // Comparing the returned length with strlen also proves that the terminator stands right
    // behind the last byte written.
    return [op](const std::string &text) {
        char out[ocrfront::kTextBytes * 2];
        const size_t n = op(sjis(text).c_str(), out, sizeof out);
        EXPECT_EQ(n, std::strlen(out));
        return utf8(out);
    };
}

// The operation changes a private copy, so the case's text stays intact for the failure message.
// The copy keeps its size afterwards, which suits the kana conversions: they replace two bytes
// with two bytes.
std::function<std::string(const std::string &)> inPlace(void (*op)(char *)) {
    return [op](const std::string &text) {
        std::string s = sjis(text);
        op(s.data());
        return utf8(s);
    };
}

// These operations write to their source, so each run hands them its own std::string. The string's
// size() still has the old length after the trim, hence the comparison through c_str(), which ends
// at the new terminator.
std::function<std::string(const std::string &)> trimming(size_t (*op)(char *, char *, size_t)) {
    return [op](const std::string &text) {
        std::string source = sjis(text);
        char out[ocrfront::kTextBytes];
        const size_t n = op(source.data(), out, sizeof out);
        EXPECT_EQ(n, std::strlen(out));
        EXPECT_STREQ(source.c_str(), out);  // the source is trimmed too
        return utf8(out);
    };
}

// Text and result are UTF-8; the wrappers in run convert on the way in and out. The operation name
// serves the failure message alone.
struct Case {
    const char *operation;
    std::function<std::string(const std::string &)> run;
    std::string text;
    std::string result;
};

TEST(TextCleanup, EveryOperation) {
    const auto toHalf = twoBuffers(ocrfront::fullWidthToHalfWidth);
    const auto toHalfLatin = twoBuffers(ocrfront::fullWidthToHalfWidthLatin);
    const auto toFull = twoBuffers(ocrfront::halfWidthToFullWidth);
    const auto digits = twoBuffers(ocrfront::fullWidthDigitsToAscii);
    // A single byte inside a run is written before the run's number: in "一2三" the run is still
    // open at the 2, so the result is "2１３". Repeated units add up, so "十十十" is 10 + 10 + 10.
    const auto numerals = twoBuffers(ocrfront::kanjiNumeralsToDigits);
    // Brackets go one per deleted character: "((株有))x" loses both opening brackets, one for each
    // kanji, but just the closing one directly behind 有, leaving ")x".
    const auto deleteWide = twoBuffers(ocrfront::deleteMultiByteChars);
    const auto mail = twoBuffers(ocrfront::cleanMailAddress);
    const auto company = twoBuffers(ocrfront::removeCompanyFormReading);
    // The two trims part at an opening bracket: "(03)12" would keep it here, while trimToDigits
    // starts at the 0 and gives "03)12".
    const auto phone = trimming(ocrfront::trimPhoneNumber);
    const auto toDigits = trimming(ocrfront::trimToDigits);
    const auto katakana = inPlace(ocrfront::hiraganaToKatakana);
    const auto hiragana = inPlace(ocrfront::katakanaToHiragana);
    const Case cases[] = {
        {"fullWidthToHalfWidth", toHalf, "Ｔｅｌ：０３、", "Tel:03,"},
        {"fullWidthToHalfWidth", toHalf, "，　”’￥｀～", "，　\"'\\`~"},
        {"fullWidthToHalfWidthLatin", toHalfLatin, "　～", " ~"},
        {"fullWidthToHalfWidthLatin", toHalfLatin, "、，”’￥｀Ａｚ９", "、,\"'\\`Az9"},
        {"halfWidthToFullWidth", toFull, "\ta-1\r", "ａ－１"},
        {"halfWidthToFullWidth", toFull, " \"',\\`~", "　″′，＼‘～"},
        {"halfWidthToFullWidth", toFull, "ｱあ", "ｱあ"},  // a half-width kana stays one byte
        {"fullWidthDigitsToAscii", digits, "０３－１２ａ", "03－12ａ"},
        {"deleteMultiByteChars", deleteWide, "03(代)1234", "031234"},
        {"deleteMultiByteChars", deleteWide, "ABC株DEF", "ABCDEF"},
        {"deleteMultiByteChars", deleteWide, "((株有))x", ")x"},
        {"deleteMultiByteChars", deleteWide, "a代)(b", "a(b"},
        {"trimPhoneNumber", phone, "TEL(03)1234-5678 ", "(03)1234-5678"},
        {"trimPhoneNumber", phone, "電話：03-1234 内線", "03-1234"},
        {"trimPhoneNumber", phone, "TEL", ""},
        {"trimToDigits", toDigits, "内線123番", "123"},
        {"trimToDigits", toDigits, "(03)12", "03)12"},
        {"trimToDigits", toDigits, "", ""},
        {"cleanMailAddress", mail, "a b~_c@ex_am~ple.co.jp", "ab_c@example.co.jp"},
        {"cleanMailAddress", mail, "あaい@bう.jpえ", "a@b.jp"},
        {"cleanMailAddress", mail, "x.-_!#$%&'*+/=?^`{|}@y!#z", "x.-_!#$%&'*+/=?^`{|}@yz"},
        {"cleanMailAddress", mail, "a@b@c", "a@b@c"},
        {"removeCompanyFormReading", company, "かぶしきかいしゃさんぷる", "さんぷる"},
        {"removeCompanyFormReading", company, "さんぷるかぶしきがいしゃ", "さんぷる"},
        {"removeCompanyFormReading", company, "さんぷる（かぶ）", "さんぷる"},
        {"removeCompanyFormReading", company, "さんぷる", "さんぷる"},
        {"removeCompanyFormReading", company, "(ゆう)さんぷる", "さんぷる"},
        {"removeCompanyFormReading", company, "［ざい］さんぷる", "さんぷる"},
        {"removeCompanyFormReading", company, "さんぷる[し]", "さんぷる"},
        {"removeCompanyFormReading", company, "さんぷる(かぶ）",
         "さんぷる(かぶ）"},  // mixed widths
        {"removeCompanyFormReading", company, "どくりつぎょうせいほうじんさんぷる", "さんぷる"},
        {"kanjiNumeralsToDigits", numerals, "三丁目4番", "３丁目4番"},
        {"kanjiNumeralsToDigits", numerals, "二十三", "２３"},
        {"kanjiNumeralsToDigits", numerals, "千九百五", "１９０５"},
        {"kanjiNumeralsToDigits", numerals, "一○一", "１０１"},
        {"kanjiNumeralsToDigits", numerals, "○", ""},
        {"kanjiNumeralsToDigits", numerals, "十十十", "３０"},
        {"kanjiNumeralsToDigits", numerals, "二千二十号", "２０２０号"},
        {"kanjiNumeralsToDigits", numerals, "一2三", "2１３"},  // single bytes do not end a run
        {"hiraganaToKatakana", katakana, "ぁあをんアa", "ァアヲンアa"},
        {"katakanaToHiragana", hiragana, "ァアヲンヴヵヶあa", "ぁあをんヴヵヶあa"},
    };
    for (const Case &c : cases) EXPECT_EQ(c.run(c.text), c.result) << c.operation << ": " << c.text;
}

// Each "十あ" grows from 4 bytes to 6, so 256 of them need 1536 bytes where 1024 fit. 170 pairs take
// 1020 bytes and the next "１０" fills the last 4, so the cut falls on a character boundary.
TEST(TextCleanup, KanjiNumeralsLengthenATextUpToItsDestination) {
    std::string source, expected;
    for (int i = 0; i < 256; ++i) {
        source += "十あ";
        expected += "１０あ";
    }
    const std::string sjisSource = sjis(source);
    ASSERT_EQ(sjisSource.size(), 1024u);
    char out[ocrfront::kTextBytes];
    const size_t n = ocrfront::kanjiNumeralsToDigits(sjisSource.c_str(), out, sizeof out);
    EXPECT_EQ(n, 1024u);
    EXPECT_EQ(sjis(expected).substr(0, n), std::string(out));
    // A run of 十 alone is one number.
    std::string tens;
    // 512 numerals are 1024 bytes, a full text buffer, and their sum is 512 x 10 = 5120.
    for (int i = 0; i < 512; ++i) tens += "十";
    EXPECT_EQ(twoBuffers(ocrfront::kanjiNumeralsToDigits)(tens), "５１２０");
    // The digits that fit are written, each whole.
    char small[4];
    // Four bytes leave room for three and the terminator. "１０" would need four, so its first digit
    // is written and the second is left out whole.
    EXPECT_EQ(ocrfront::kanjiNumeralsToDigits(sjis("十あ").c_str(), small, sizeof small), 2u);
    EXPECT_EQ(utf8(small), "１");
    // A very long run keeps its exact value.
    // 一 x 40 then 千: 39 ones as digits and 1000 from the last 一 with 千.
    std::string ones, expectedOnes;
    for (int i = 0; i < 40; ++i) ones += "一";
    // The 39 ones form a 39-digit number, too long for a 64-bit integer. Adding 1000 raises the
    // fourth digit from the right, index 39 - 4 = 35, from 1 to 2.
    for (int i = 0; i < 39; ++i) expectedOnes += i == 35 ? "２" : "１";
    EXPECT_EQ(twoBuffers(ocrfront::kanjiNumeralsToDigits)(ones + "千"), expectedOnes);
}

TEST(TextCleanup, EveryOperationStopsAtItsDestinationSize) {
    const std::string ascii(1024, 'a');
    char out[ocrfront::kTextBytes];
    EXPECT_EQ(ocrfront::halfWidthToFullWidth(ascii.c_str(), out, sizeof out), 1024u);
    // 512 full-width letters fill the 1024 bytes; each takes three bytes in UTF-8.
    EXPECT_EQ(utf8(out).size(), 512u * 3);
    const std::string wide = sjis("ａあＢ");
    for (Operation op : {ocrfront::fullWidthToHalfWidth, ocrfront::fullWidthToHalfWidthLatin,
                         ocrfront::fullWidthDigitsToAscii, ocrfront::halfWidthToFullWidth,
                         ocrfront::kanjiNumeralsToDigits, ocrfront::deleteMultiByteChars,
                         ocrfront::cleanMailAddress, ocrfront::removeCompanyFormReading}) {
        char small[4];
        std::memset(small, 'x', sizeof small);
        // The size passed is one less than the array, so small[3] is a guard byte that must keep
        // its 'x'. The length is only bounded because it varies: fullWidthToHalfWidth writes "a"
        // and stops before あ, which gives 1, while fullWidthDigitsToAscii copies ａ and gives 2.
        const size_t n = op(wide.c_str(), small, 3);
        EXPECT_LE(n, 2u);
        EXPECT_EQ(small[n], '\0');
        EXPECT_EQ(small[3], 'x');
        // With size 0 there is no room even for the terminator, and the result must still be 0.
        EXPECT_EQ(op(wide.c_str(), small, 0), 0u);
        EXPECT_EQ(small[3], 'x');
    }
    char two[3];
    EXPECT_EQ(ocrfront::halfWidthToFullWidth("ab", two, sizeof two), 2u);
    EXPECT_EQ(utf8(two), "ａ");
    std::string number = "(03)1234";
    char tiny[4];
    // The number already starts with "(" and ends in a digit, so nothing is trimmed and the
    // destination size alone cuts it to three bytes.
    EXPECT_EQ(ocrfront::trimPhoneNumber(number.data(), tiny, sizeof tiny), 3u);
    EXPECT_STREQ(tiny, "(03");
}

}  // namespace
