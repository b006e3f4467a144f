// The half-width table and toHankakuKana, and the kana-name fallback, checked against the
// framework's Japanese-text layer (ZQString) rather than against a second table.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dictionary_fixtures.h"
#include "ruby_internal.h"
#include "vq/zq_string.h"

namespace {

using vq::ZQString;

// Puts the high byte first, the order in which a two-byte Shift-JIS character stands in a string:
// 0x82A0 gives the bytes 82 A0, あ.
std::string sjisOf(uint16_t code) {
    return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// The result comes back as UTF-8, so a length taken from it counts three bytes for a half-width
// kana that is one byte in Shift-JIS. Tests of the byte limits call toHankakuKana directly
// instead.
std::string halfWidth(const std::string &utf8Reading) {
    char out[wqruby::kReadingBytes];
    wqruby::toHankakuKana(wqtest::sjisText(utf8Reading).c_str(), out, sizeof out);
    return wqtest::utf8(out);
}

// The strict comparison of neighbouring codes also rules out duplicate rows. That is what lets the
// totals at the end prove completeness: 0x829F to 0x82F1 spans 83 codes, so 83 distinct rows leave
// no hiragana out. The 62 are 10 digits and two alphabets of 26.
TEST(HalfWidthTable, RowsAscendAndTheirKindsAreComplete) {
    int kana = 0, latin = 0, other = 0;
    for (int i = 0; i < wqruby::kHalfWidthRows; ++i) {
        const wqruby::HalfWidthRow &row = wqruby::kHalfWidthTable[i];
        if (i > 0) {
            EXPECT_LT(wqruby::kHalfWidthTable[i - 1].code, row.code) << i;
        }
        if (row.code >= 0x829F && row.code <= 0x82F1) {
            ++kana;
        } else if (row.code >= 0x824F && row.code <= 0x829A) {
            ++latin;
            // Full-width digits and letters become their ASCII counterparts.
            const std::string full = wqtest::utf8(sjisOf(row.code).c_str());
            ASSERT_EQ(full.size(), 3u);
            // Decodes the three UTF-8 bytes by hand. The masks also remove the sign extension of a
            // signed char. Ａ is U+FF21, and 0xFF21 - 0xFF00 + 0x20 is 0x41, ASCII A.
            const char32_t unit =
                ((full[0] & 0x0F) << 12) | ((full[1] & 0x3F) << 6) | (full[2] & 0x3F);
            EXPECT_EQ(row.half[0], unit - 0xFF00 + 0x20) << std::hex << row.code;
            EXPECT_EQ(row.half[1], 0);
        } else {
            ++other;
        }
    }
    EXPECT_EQ(kana, 83);
    EXPECT_EQ(latin, 62);
    EXPECT_EQ(other, 33);
}

TEST(HalfWidthTable, KanaRowsAreTheFrameworksHalfWidthKatakana) {
    // Half-width katakana has no small ワ and no ヰ or ヱ, so these three are checked against fixed
    // readings and skip the framework comparison.
    const std::set<std::string> irregular{"ゎ", "ゐ", "ゑ"};
    const std::map<std::string, std::string> irregularRows{{"ゎ", "ﾜ"}, {"ゐ", "ｲ"}, {"ゑ", "ｴ"}};
    for (uint16_t code = 0x829F; code <= 0x82F1; ++code) {
        const std::string kana = wqtest::utf8(sjisOf(code).c_str());
        const std::string half = halfWidth(kana);
        if (irregular.count(kana) != 0) {
            EXPECT_EQ(half, irregularRows.at(kana));
            continue;
        }
        // The expected value takes two framework steps, for example が to ガ to ｶﾞ, while the table
        // goes from hiragana to half width in one.
        const auto katakana = ZQString::convertToKatakana(kana);
        ASSERT_TRUE(katakana);
        const auto expected = ZQString::convertToHalfWidth(*katakana);
        ASSERT_TRUE(expected);
        EXPECT_EQ(half, *expected) << kana;
    }
}

TEST(HalfWidthTable, KatakanaAreReadAsTheirHiragana) {
    for (uint16_t code = 0x8340; code <= 0x8393; ++code) {
        // 0x7F is not a valid second byte in Shift-JIS, so the katakana row has a hole here,
        // between ミ (0x837E) and ム (0x8380).
        if (code == 0x837F) continue;
        const std::string katakana = wqtest::utf8(sjisOf(code).c_str());
        const auto hiragana = ZQString::convertToHiragana(katakana);
        ASSERT_TRUE(hiragana);
        EXPECT_EQ(halfWidth(katakana), halfWidth(*hiragana)) << katakana;
    }
}

TEST(HalfWidthConversion, MarksPunctuationAndDroppedCharacters) {
    // ￥ is expected as byte 0x5C, the backslash in ASCII and the yen sign in JIS single-byte text.
    EXPECT_EQ(halfWidth("、，．・：；？！＾ー／～｜’”（）［］｛｝＋－＝＜＞￥＄％＃＆＊＠"),
              ",,.･:;?!^ｰ/~|'\"()[]{}+-=<>\\$%#&*@");
    EXPECT_EQ(halfWidth("Ａｚ０９"), "Az09");
    EXPECT_EQ(halfWidth("か゛ヴぱ"), "ｶﾞｳﾞﾊﾟ");
    // The full stop, the brackets, the kanji and the lone ゜ leave nothing in the output, whereas
    // the lone ゛ in the line above is kept as a half-width mark.
    EXPECT_EQ(halfWidth("がっこう。「校」゜"), "ｶﾞｯｺｳ");
    EXPECT_EQ(halfWidth("abc ｱ"), "abc ｱ");  // single bytes are copied
    // It stops once 64 bytes are written: a voiced kana may end at byte 65.
    std::string reading;
    for (int i = 0; i < 40; ++i) reading += "が";
    EXPECT_EQ(halfWidth(reading).size(), 32u * 2 * 3);  // 32 pairs, 3 UTF-8 bytes a half kana
    std::string odd = "a";
    for (int i = 0; i < 40; ++i) odd += "が";
    char out[wqruby::kReadingBytes];
    wqruby::toHankakuKana(wqtest::sjisText(odd).c_str(), out, sizeof out);
    // The single byte shifts the pairs to odd offsets: after a and 31 pairs 63 bytes are written,
    // still below 64, so one more pair is added and ends at 65.
    EXPECT_EQ(std::strlen(out), 65u);
    // A small destination holds whole characters only.
    wqruby::toHankakuKana(wqtest::sjisText("がが").c_str(), out, 4);
    // The first が takes two of the four bytes. A second would fill all four and leave no room for
    // the terminator, so it is left out whole rather than cut after ｶ.
    EXPECT_EQ(std::strlen(out), 2u);
}

TEST(KanaNameFallback, KatakanaBecomeTheFrameworksHiragana) {
    // The framework's map leaves ヰ and ヱ as they are; a name reads them as ゐ and ゑ.
    const std::map<std::string, std::string> ownRows{{"ヰ", "ゐ"}, {"ヱ", "ゑ"}};
    for (uint16_t code = 0x8340; code <= 0x8393; ++code) {
        if (code == 0x837F) continue;
        const std::string katakana = wqtest::utf8(sjisOf(code).c_str());
        char out[8];
        ASSERT_EQ(wqruby::kanaNameToHiragana(sjisOf(code).c_str(), out), 1) << katakana;
        const auto own = ownRows.find(katakana);
        EXPECT_EQ(wqtest::utf8(out), own != ownRows.end()
                                         ? own->second
                                         : ZQString::convertToHiragana(katakana).value())
            << katakana;
    }
    char out[32];
    // ヴ has no hiragana in Shift-JIS and stays katakana, while ィ is converted and the closing 子 is
    // read こ.
    EXPECT_EQ(wqruby::kanaNameToHiragana(wqtest::sjisText("ヴィ子").c_str(), out), 1);
    EXPECT_EQ(wqtest::utf8(out), "ヴぃこ");
    // Refused names return 0: a kanji with no kana before it, a kanji in front, an ending without
    // a reading here (山), and kanji followed by kana.
    for (const char *name : {"子", "山子", "さ山", "子美さ"}) {
        EXPECT_EQ(wqruby::kanaNameToHiragana(wqtest::sjisText(name).c_str(), out), 0) << name;
    }
    const char *kanji[] = {"子", "美", "雄", "代", "夫", "江", "枝"};
    const char *kana[] = {"こ", "み", "お", "よ", "お", "え", "え"};
    // Ending kanji may share a reading, as 雄 and 夫 do with お, and 江 and 枝 with え.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(
            wqruby::kanaNameToHiragana(wqtest::sjisText(std::string("ア") + kanji[i]).c_str(), out),
            1);
        EXPECT_EQ(wqtest::utf8(out), std::string("あ") + kana[i]);
    }
}

TEST(RubyCodes, KatakanaTestsAndCodeConversions) {
    EXPECT_TRUE(wqruby::isKatakanaChar(0x8340));
    EXPECT_TRUE(wqruby::isKatakanaChar(0x8396));
    // 0x815B is the long-vowel mark ー, which lies outside the katakana row but must count as
    // katakana, as in names like ローラ.
    EXPECT_TRUE(wqruby::isKatakanaChar(0x815B));
    EXPECT_FALSE(wqruby::isKatakanaChar(0x8397));
    EXPECT_FALSE(wqruby::isKatakanaChar(0x82A0));
    // 山 0x8E52 is EUC-JP 0xBBB3; ASCII passes unchanged; the terminator is converted too.
    const uint16_t sjis[] = {0x8E52, 0x0041, 0x82A0, 0};
    // Filled with ones so that a terminator that was not written would show up as 1 instead of 0.
    uint16_t euc[4] = {1, 1, 1, 1};
    uint16_t back[4] = {1, 1, 1, 1};
    wqruby::sjisToEucCodes(sjis, euc);
    EXPECT_EQ(euc[0], 0xBBB3);
    EXPECT_EQ(euc[1], 0x0041);
    EXPECT_EQ(euc[2], 0xA4A2);
    EXPECT_EQ(euc[3], 0);
    wqruby::eucToSjisCodes(euc, back);
    // Compares four codes, so the round trip covers the terminator as well as the characters.
    EXPECT_EQ(std::vector<uint16_t>(back, back + 4), std::vector<uint16_t>(sjis, sjis + 4));
    uint8_t bytes[2];
    wqruby::putU16BE(0x8E52, bytes);
    EXPECT_EQ(bytes[0], 0x8E);
    EXPECT_EQ(bytes[1], 0x52);
}

}  // namespace
