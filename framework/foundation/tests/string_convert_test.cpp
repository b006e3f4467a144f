// ZQString: the conversion maps, kana and width conversions, index letters.
#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "vq/zq_string.h"

namespace {

using vq::ZQString;
using Convert = std::optional<std::string> (*)(ZQString::Text);

// Checks ZQString's conversion maps as data, then the conversions and index letters seen through
// the public functions. The maps belong to one shared instance and are keyed by UTF-16 strings,
// while the conversions take and return UTF-8. Keys are strings rather than single characters
// because a voiced half-width kana takes two units. The index functions form a chain: the column
// letter found for a text has a row head, which groups it further.
TEST(ZQStringMaps, HaveTheirSizes) {
    const ZQString &maps = ZQString::instance();
    EXPECT_EQ(maps.seionConvertMap().size(), 26u);
    // One entry more than the katakana map: the two are not inverses. ヴ becomes the two characters
    // う゛, and these go back as ウ゛, not as ヴ.
    EXPECT_EQ(maps.hiraganaConvertMap().size(), 82u);
    EXPECT_EQ(maps.katakanaConvertMap().size(), 81u);
    // The 33 entries by which this map exceeds the half-width one equal the number of codes below
    // the space plus 0x7F.
    EXPECT_EQ(maps.fullWidthConvertMap().size(), 217u);
    EXPECT_EQ(maps.halfWidthConvertMap().size(), 184u);
    // Compares addresses: repeated calls must return the same object, not an equal copy.
    EXPECT_EQ(&ZQString::instance(), &maps);
}

TEST(ZQStringMaps, HalfWidthKatakanaFollowTheCompatibilityMapping) {
    // Each half-width katakana but the two marks becomes its NFKC form; the marks become the
    // spacing marks, not the combining ones NFKC gives.
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this shared normalizer, so it is not deleted here.
    const icu::Normalizer2 *nfkc = icu::Normalizer2::getNFKCInstance(status);
    ASSERT_TRUE(U_SUCCESS(status));
    const ZQString::ConvertMap &full = ZQString::instance().fullWidthConvertMap();
    // Stops at 0xFF9D, just before the two sound marks, which are checked by hand after the loop.
    for (char16_t c = 0xFF61; c <= 0xFF9D; ++c) {
        icu::UnicodeString normal = nfkc->normalize(icu::UnicodeString(c), status);
        // The length is passed because ICU's buffer need not end with a NUL.
        std::u16string expected(normal.getBuffer(), static_cast<size_t>(normal.length()));
        auto found = full.find(std::u16string(1, c));
        // A fatal check, since the next line would otherwise dereference the end iterator.
        ASSERT_NE(found, full.end()) << std::hex << int(c);
        EXPECT_EQ(found->second, expected) << std::hex << int(c);
    }
    EXPECT_EQ(full.at(u"ﾞ"), u"゛");
    EXPECT_EQ(full.at(u"ﾟ"), u"゜");
}

TEST(ZQStringMaps, HalfWidthIsTheInverseWithoutControls) {
    const ZQString &maps = ZQString::instance();
    // Keys are full width and values half width. The value of ガ is the two-unit ｶﾞ, which must
    // itself be a key of the full-width map, or at() throws and the test fails.
    for (const auto &[full, half] : maps.halfWidthConvertMap()) {
        EXPECT_EQ(maps.fullWidthConvertMap().at(half), full);
    }
    for (char16_t c : std::u16string_view(u"\t\x7F")) {
        EXPECT_EQ(maps.fullWidthConvertMap().at(std::u16string(1, c)), u"\u3000");
    }
    // Several full-width map keys lead to U+3000, so the way back has to pick one: the space, not
    // a control character.
    EXPECT_EQ(maps.halfWidthConvertMap().at(u"\u3000"), u" ");
}

TEST(ZQStringMaps, SeionAndKanaMapsLeaveOutTheirExceptions) {
    const ZQString &maps = ZQString::instance();
    // A character absent from a map passes through the conversion unchanged.
    for (std::u16string absent : {u"ヰ", u"ヱ", u"ー", u"・", u"ヵ", u"ヶ"}) {
        EXPECT_EQ(maps.hiraganaConvertMap().count(absent), 0u);
    }
    for (std::u16string absent : {u"ゐ", u"ゑ", u"ゔ"}) {
        EXPECT_EQ(maps.katakanaConvertMap().count(absent), 0u);
    }
    // The voiceless map covers katakana only, so voiced hiragana stay voiced: "がヴパ" becomes "がウハ".
    EXPECT_EQ(maps.seionConvertMap().count(u"が"), 0u);
    EXPECT_EQ(maps.seionConvertMap().at(u"ヴ"), u"ウ");
    EXPECT_EQ(maps.seionConvertMap().at(u"ポ"), u"ホ");
}

// The name is there for failure messages, since a function pointer does not tell which conversion
// ran.
struct ConversionCase {
    Convert convert;
    const char *name;
    std::string text;
    std::string expected;
};

// Going to full width, a pair must be matched before its single characters: ｶﾞ gives the one
// character ガ. Where no such pair exists, each part converts alone, so ｱﾞ gives ア゛ and ｶﾟ gives
// カ゜.
TEST(ZQStringConvert, KanaAndWidth) {
    const ConversionCase cases[] = {
        {ZQString::convertToHiragana, "hiragana", "ヴァイオリン", "う゛ぁいおりん"},
        {ZQString::convertToKatakana, "katakana", "う゛ぁいおりん", "ウ゛ァイオリン"},
        {ZQString::convertToHiragana, "hiragana", "ヮヲンカ", "ゎをんか"},
        {ZQString::convertToHiragana, "hiragana", "ヰヱヵヶー・", "ヰヱヵヶー・"},
        {ZQString::convertToKatakana, "katakana", "ゐゑゔー漢A", "ゐゑゔー漢A"},
        {ZQString::convertToSeion, "seion", "ガッコウ", "カッコウ"},
        {ZQString::convertToSeion, "seion", "がヴパ", "がウハ"},
        {ZQString::convertToFullWidth, "full", "ｶﾞｯｺｳ ABC", "ガッコウ\u3000ＡＢＣ"},
        {ZQString::convertToFullWidth, "full", "ﾊﾟﾝ", "パン"},
        {ZQString::convertToFullWidth, "full", "ﾞ", "゛"},
        {ZQString::convertToFullWidth, "full", "\t", "\u3000"},
        {ZQString::convertToFullWidth, "full", "ｱﾞｶﾟｳﾞ", "ア゛カ゜ヴ"},
        {ZQString::convertToFullWidth, "full", "\"'\\~", "”‘￥～"},
        {ZQString::convertToFullWidth, "full", "｢ｯ｣ｰ", "「ッ」ー"},
        {ZQString::convertToHalfWidth, "half", "ガッコウ\u3000ＡＢＣ", "ｶﾞｯｺｳ ABC"},
        {ZQString::convertToHalfWidth, "half", "ヰヴパー漢", "ヰｳﾞﾊﾟｰ漢"},
        {ZQString::convertToHalfWidth, "half", "”‘￥", "\"'\\"},
        // Characters outside the Basic Multilingual Plane pass whole.
        {ZQString::convertToFullWidth, "full", "😀ｶﾞ", "😀ガ"},
        {ZQString::convertToHiragana, "hiragana", "𠮷カ", "𠮷か"},
        {ZQString::convertToHalfWidth, "half", "", ""},
    };
    for (const ConversionCase &c : cases) {
        EXPECT_EQ(c.convert(c.text), c.expected) << c.name << " " << c.text;
    }
}

TEST(ZQStringConvert, NullGivesNothing) {
    for (Convert convert :
         {ZQString::convertToKatakana, ZQString::convertToHiragana, ZQString::convertToSeion,
          ZQString::convertToHalfWidth, ZQString::convertToFullWidth}) {
        EXPECT_EQ(convert(std::nullopt), std::nullopt);
    }
}

TEST(ZQStringConvert, IllFormedUtf8BecomesTheReplacementCharacter) {
    EXPECT_EQ(ZQString::convertToKatakana("あ\xFFい"), "ア\uFFFDイ");
    // The replacement character has no Shift_JIS code, so a bad byte makes the whole text fail.
    EXPECT_FALSE(ZQString::isShiftJISText("\xFF"));
}

TEST(ZQStringConvert, ThreadsShareTheMaps) {
    std::vector<std::thread> threads;
    // One slot per thread, sized before the threads start, so the counts need neither a lock nor
    // an atomic.
    std::vector<int> wrong(4, 0);
    for (size_t t = 0; t < wrong.size(); ++t) {
        // The index is captured by value because the loop variable changes while the thread runs.
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 200; ++i) {
                if (ZQString::convertToFullWidth("ｶﾞｯｺｳ") != "ガッコウ") ++wrong[t];
            }
        });
    }
    // The counts may be read only after the joins.
    for (std::thread &thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

struct IndexCase {
    std::optional<std::string> text;
    std::string column;
    std::string row;
};

// The column is the first character as plain hiragana: voicing is removed and small kana become
// large, so "ぎんこう" gives き and "っ" gives つ. The row is the head of that letter's row, here か and
// た. Latin letters become half-width capitals in both, and what fits neither falls under 他.
TEST(ZQStringIndex, ColumnAndRowHeads) {
    const IndexCase cases[] = {
        {"やまだ", "や", "や"},     {"ゃ", "や", "や"},
        {"ヴィ", "う", "あ"},       {"ぎんこう", "き", "か"},
        {"ん", "ん", "わ"},         {"ヲ", "を", "わ"},
        {"っ", "つ", "た"},         {"ぽ", "ほ", "は"},
        {"ぬ", "ぬ", "な"},         {"ゎ", "わ", "わ"},
        {"ｙａｍａｄａ", "Y", "Y"}, {"smith", "S", "S"},
        {"Ｚ", "Z", "Z"},           {"123", "他", "他"},
        {"ｶ", "他", "他"},  // half-width kana are not in the hiragana map
        {"ー", "他", "他"},         {"漢字", "他", "他"},
        {"😀", "他", "他"},          {"", "他", "他"},
        {std::nullopt, "他", "他"},
    };
    for (const IndexCase &c : cases) {
        EXPECT_EQ(ZQString::convertToConsonant(c.text), c.column) << c.text.value_or("(null)");
        EXPECT_EQ(ZQString::convertToConsonant2(c.text), c.row) << c.text.value_or("(null)");
    }
}

// Expects a letter already reduced to a column letter: が is not turned into か but comes back as it
// is, like other unknown letters. 他, empty and null share the ？ heading.
TEST(ZQStringIndex, KanaIndexOfIndexLetters) {
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"ほ", "は"}, {"あ", "あ"}, {"お", "あ"}, {"よ", "や"},         {"を", "わ"},
        {"ん", "わ"}, {"る", "ら"}, {"他", "？"}, {"Q", "Q"},           {"ア", "ア"},
        {"が", "が"}, {"😀", "😀"},   {"", "？"},   {std::nullopt, "？"},
    };
    for (const auto &[letter, head] : cases) {
        EXPECT_EQ(ZQString::convertToKanaIndex(letter), head) << letter.value_or("(null)");
    }
}

}  // namespace
