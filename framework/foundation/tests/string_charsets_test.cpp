// ZQString: character sets, their tests, filters and replacers.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "vq/zq_string.h"

namespace {

using vq::ZQString;

// Checks ZQString's character and text predicates, then the filters and replacers that work on the
// same character sets. Most tests walk a table whose rows fill a struct by position, so a new
// field or a changed order has to be made in the struct and in its rows alike. Texts are optional
// because a null text and an empty one can give different results. On failure the loops print the
// input, which is how a failing row is found.
struct CharCase {
    char16_t c;
    bool ascii, accept, shiftJis, kana;
};

// The four sets overlap without nesting neatly. A tab is in the Shift_JIS set but not the ASCII
// one, and the minus U+2212 is in the kana list but not in the Shift_JIS set, so no flag can be
// derived from another. The predicates take one UTF-16 unit, hence the lone 0xD83D as a case.
TEST(ZQStringCharsets, CharacterTests) {
    const CharCase cases[] = {
        {u'A', true, false, true, false},
        {u'~', true, false, true, false},
        {u'\t', false, false, true, false},  // a one-byte code
        {0x7F, false, false, true, false},
        {u'ｶ', false, false, true, false},
        {u'ｱ', false, false, true, false},
        {u'あ', false, true, true, false},
        {u'漢', false, true, true, false},
        {u'①', false, true, true, false},     // row 13, 0x8740
        {u'Ⅰ', false, true, true, true},      // 0x8754
        {u'ⅰ', false, false, false, false},   // 0xFA40: above the accepted ranges
        {u'髙', false, false, false, false},  // 0xFBFC: IBM extension
        {u'ア', false, true, true, true},
        {u'ヴ', false, true, true, true},
        {u'㈱', false, true, true, true},
        {u'ー', false, true, true, true},
        {u'\u3000', false, true, true, true},
        {u'\u2212', false, false, false, true},  // the minus of the kana list: no code in 932
        {u'\u301C', false, false, false, true},  // the wave dash of the kana list
        {u'한', false, false, false, false},
        {0xD83D, false, false, false, false},  // half a pair
    };
    for (const CharCase &c : cases) {
        // The cast prints the code as a number, in hex, so a failure on ｱ shows ff71.
        EXPECT_EQ(ZQString::isAsciiChar(c.c), c.ascii) << std::hex << int(c.c);
        EXPECT_EQ(ZQString::isAcceptChar(c.c), c.accept) << std::hex << int(c.c);
        EXPECT_EQ(ZQString::isShiftJISChar(c.c), c.shiftJis) << std::hex << int(c.c);
        EXPECT_EQ(ZQString::isAcceptCharKana(c.c), c.kana) << std::hex << int(c.c);
    }
}

TEST(ZQStringCharsets, NoAsciiOrHalfWidthCharacterIsAccepted) {
    for (char16_t c = 0; c < 0x80; ++c) EXPECT_FALSE(ZQString::isAcceptChar(c)) << int(c);
    // 0xFF61 to 0xFF9F are the 63 half-width forms: punctuation, katakana and the two sound marks.
    // They must fail the accepted set yet pass the Shift_JIS set.
    for (char16_t c = 0xFF61; c <= 0xFF9F; ++c) {
        EXPECT_FALSE(ZQString::isAcceptChar(c)) << int(c);
        EXPECT_TRUE(ZQString::isShiftJISChar(c)) << int(c);
    }
}

TEST(ZQStringCharsets, KanaListHoldsItsCharacters) {
    size_t members = 0;
    // The counter is wider than char16_t on purpose: a char16_t would wrap from 0xFFFF to 0 and
    // the loop would not end.
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        if (ZQString::isAcceptCharKana(static_cast<char16_t>(c))) ++members;
    }
    EXPECT_EQ(members, 196u);  // 198 with ＜ and ＞ twice
    EXPECT_FALSE(ZQString::isAcceptCharKana(u'あ'));
    EXPECT_FALSE(ZQString::isAcceptCharKana(u'A'));
    EXPECT_FALSE(ZQString::isAcceptCharKana(u'ｱ'));
    // ヰ is katakana but not in the list, so a plain range check over katakana could not replace
    // it.
    EXPECT_FALSE(ZQString::isAcceptCharKana(u'ヰ'));
    EXPECT_TRUE(ZQString::isAcceptCharKana(u'’'));
}

struct TextCase {
    std::optional<std::string> text;
    bool ascii, accept, kana, allKana;
};

// Null and empty texts pass all four predicates, as they hold no character that could fail. The
// all-kana test also takes ASCII and half-width kana: "アAｱ" passes it and fails the plain kana
// test. The tab in "ア\t" is enough to fail it again.
TEST(ZQStringCharsets, TextTests) {
    const TextCase cases[] = {
        {std::nullopt, true, true, true, true}, {"", true, true, true, true},
        {"ABC 1", true, false, false, true},    {"アAｱ", false, false, false, true},
        {"アイ㈱", false, true, true, true},    {"あい", false, true, false, false},
        {"ア\t", false, false, false, false},   {"😀", false, false, false, false},
    };
    for (const TextCase &c : cases) {
        std::string name = c.text.value_or("(null)");
        EXPECT_EQ(ZQString::isAsciiText(c.text), c.ascii) << name;
        EXPECT_EQ(ZQString::isAcceptText(c.text), c.accept) << name;
        EXPECT_EQ(ZQString::isAcceptTextKana(c.text), c.kana) << name;
        EXPECT_EQ(ZQString::isAcceptTextAllKana(c.text), c.allKana) << name;
    }
}

struct ScriptCase {
    std::optional<std::string> text;
    bool shiftJis, simplified, traditional, japanese, hangul;
};

// The first three flags ask whether a text fits a code page, so null and empty texts pass. The
// Japanese and Hangul flags need a character of that script: "ABC" fits Shift_JIS but is not
// Japanese. Hangul tolerates a space and Latin letters, as in "한 A", but not a Chinese character,
// as in "한国".
TEST(ZQStringCharsets, ScriptTests) {
    const ScriptCase cases[] = {
        {std::nullopt, true, true, true, false, false},
        {"", true, true, true, false, false},
        {"ABC", true, true, true, false, false},
        {"ＡＢＣ", true, true, true, false, false},  // full width becomes ASCII
        {"あ", true, true, false, true, false},      // Big5 has no kana
        {"山田太郎", true, true, true, true, false},
        {"张伟", false, true, false, false, false},
        {"臺灣", true, true, true, true, false},  // GBK holds traditional forms too
        {"한국", false, false, false, false, true},
        {"한 A", false, false, false, false, true},
        {"한国", false, false, false, false, false},
        {"名刺\xE2\x80\x94", false, true, true, false, false},  // em dash: not in 932
        {"😀", false, false, false, false, false},
    };
    for (const ScriptCase &c : cases) {
        std::string name = c.text.value_or("(null)");
        EXPECT_EQ(ZQString::isShiftJISText(c.text), c.shiftJis) << name;
        EXPECT_EQ(ZQString::isSimplifiedChineseText(c.text), c.simplified) << name;
        EXPECT_EQ(ZQString::isTraditionalChineseText(c.text), c.traditional) << name;
        EXPECT_EQ(ZQString::isJapaneseText(c.text), c.japanese) << name;
        EXPECT_EQ(ZQString::isHangleText(c.text), c.hangul) << name;
    }
}

TEST(ZQStringCharsets, Filters) {
    // One text for all filters, with characters that different sets keep or drop. The order of the
    // kept characters must survive.
    const std::string text = "Aあｱ한ア\t😀ⅰ";
    EXPECT_EQ(ZQString::convertToShiftJISText(text), "Aあｱア\t");
    EXPECT_EQ(ZQString::convertToAcceptText(text), "あア");
    EXPECT_EQ(ZQString::convertToKanaAcceptText(text), "ア");
    EXPECT_EQ(ZQString::convertToAllKanaAcceptText(text), "Aｱア");
    EXPECT_EQ(ZQString::convertToKanaAcceptCharOnly(text), "ア");
    // A text that loses all its characters gives an empty string here, not null.
    EXPECT_EQ(ZQString::convertToKanaAcceptCharOnly("abc"), "");
}

// On null the first two filters give an empty string, while the three kana filters hand the null
// on. Callers of the latter must check the optional.
TEST(ZQStringCharsets, FiltersOfNullAndEmptyTexts) {
    EXPECT_EQ(ZQString::convertToShiftJISText(std::nullopt), "");
    EXPECT_EQ(ZQString::convertToAcceptText(std::nullopt), "");
    EXPECT_EQ(ZQString::convertToKanaAcceptText(std::nullopt), std::nullopt);
    EXPECT_EQ(ZQString::convertToAllKanaAcceptText(std::nullopt), std::nullopt);
    EXPECT_EQ(ZQString::convertToKanaAcceptCharOnly(std::nullopt), std::nullopt);
    EXPECT_EQ(ZQString::convertToShiftJISText(""), "");
    EXPECT_EQ(ZQString::convertToAcceptText(""), "");
    EXPECT_EQ(ZQString::convertToKanaAcceptText(""), "");
    EXPECT_EQ(ZQString::convertToAllKanaAcceptText(""), "");
    // Unlike its neighbours, this filter turns an empty text into null, although "abc" gives an
    // empty string.
    EXPECT_EQ(ZQString::convertToKanaAcceptCharOnly(""), std::nullopt);
}

using Replace = std::optional<std::string> (*)(ZQString::Text, std::string_view);

// The function pointer lets one table cover the five replacers, as they share one signature.
struct ReplaceCase {
    Replace replace;
    std::optional<std::string> text;
    std::string replacement;
    std::optional<std::string> expected;
};

// Characters inside the set stay, and each one outside it gives way to the whole replacement. Runs
// are not merged: "アあA" with "_" becomes "ア__". The replacement may be longer than one character,
// or empty, which deletes.
TEST(ZQStringCharsets, Replacers) {
    const ReplaceCase cases[] = {
        {ZQString::replaceAsciiTextOnly, "AあB", "*x", "A*xB"},
        {ZQString::replaceAsciiTextOnly, "AあB", "", "AB"},
        {ZQString::replaceAcceptTextOnly, "Aあｱ", "＊", "＊あ＊"},
        {ZQString::replaceShiftJISTextOnly, "Aあ한", "?", "Aあ?"},
        {ZQString::replaceAcceptTextKanaOnly, "アあA", "_", "ア__"},
        {ZQString::replaceAcceptTextAllKanaOnly, "アあAｱ", "_", "ア_Aｱ"},
        // Each half of a pair is replaced: the pair is two characters here.
        {ZQString::replaceAsciiTextOnly, "a😀", "?", "a??"},
        {ZQString::replaceAsciiTextOnly, "", "?", ""},
        {ZQString::replaceShiftJISTextOnly, std::nullopt, "?", std::nullopt},
    };
    for (const ReplaceCase &c : cases) {
        EXPECT_EQ(c.replace(c.text, c.replacement), c.expected) << c.text.value_or("(null)");
    }
}

}  // namespace
