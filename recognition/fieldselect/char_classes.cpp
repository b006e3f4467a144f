/*
 * char_classes.cpp: character classes and digit classes of Shift_JIS codes.
 *
 *   isFullDigit, isFullDigitCode, isHiragana, isKatakanaLike, isKanjiLike, isLatinLetterOrAnd,
 *   isUpperLetterOrAnd, isLowerLetterOrAnd, isConsonantLetter, isVowelLetter, isSymbolBytes,
 *   isSymbolCode, isDecorationSymbol, isKeywordSeparator, digitClassOfCode, digitClassOfChar,
 *   digitClassOfCandidates
 */
#include <algorithm>
#include <iterator>

#include "char_codes.h"
#include "char_tests.h"

namespace wqs {

namespace {

constexpr uint16_t kNakaguro = 0x8145;  // ・

// The digit table: class 1 first, then class 2.
constexpr uint16_t kDigitTable[24] = {
    0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256, /* ０ １ ２ ３ ４ ５ ６ ７ */
    0x8257, 0x8258,                                                 /* ８ ９ */
    0x815A, 0x88EA, 0x93F1, 0x8E4F, 0x8E6C, 0x8CDC, 0x985A, 0x8EB5, /* 〇 一 二 三 四 五 六 七 */
    0x94AA, 0x8BE3, 0x8F5C, 0x9553, 0x90E7, 0x826E,                 /* 八 九 十 百 千 Ｏ */
};

constexpr uint16_t kDecorationSymbols[38] = {
    0x815E, 0x815F, 0x8160, 0x8169, 0x816A, 0x816B, 0x816C, 0x816D, /* ／ ＼ ～ （ ） 〔 〕 ［ */
    0x816E, 0x816F, 0x8170, 0x8171, 0x8172, 0x8173, 0x8174, 0x8175, /* ］ ｛ ｝ 〈 〉 《 》 「 */
    0x8176, 0x8177, 0x8178, 0x8179, 0x817A, 0x817B, 0x8196, 0x8198, /* 」 『 』 【 】 ＋ ＊ § */
    0x8199, 0x819A, 0x819B, 0x819C, 0x819D, 0x819E, 0x819F, 0x81A0, /* ☆ ★ ○ ● ◎ ◇ ◆ □ */
    0x81A1, 0x81A2, 0x81A3, 0x81A4, 0x81A5, 0x81A6,                 /* ■ △ ▲ ▽ ▼ ※ */
};

// 、 。 ， ． ・ ： ； ／ ー － 一
constexpr uint16_t kKeywordSeparators[11] = {0x8141, 0x8142, 0x8143, 0x8144, 0x8145, 0x8146,
                                             0x8147, 0x815E, 0x815B, 0x817C, 0x88EA};

// Small consonant letters: ｋ ｓ ｔ ｎ ｈ ｍ ｙ ｒ ｗ ｇ ｚ ｄ ｂ ｐ ｃ ｌ ｆ ｊ.
constexpr uint16_t kConsonants[18] = {0x828B, 0x8293, 0x8294, 0x828E, 0x8288, 0x828D,
                                      0x8299, 0x8292, 0x8297, 0x8287, 0x829A, 0x8284,
                                      0x8282, 0x8290, 0x8283, 0x828C, 0x8286, 0x828A};
// ａ ｅ ｉ ｏ ｕ
constexpr uint16_t kVowels[5] = {0x8281, 0x8285, 0x8289, 0x828F, 0x8295};

constexpr uint16_t kCapitalToSmall = 0x21;  // Ａ 0x8260 to ａ 0x8281

bool isUpper(uint16_t c) {
    return c >= 0x8260 && c <= 0x8279;
}
bool isLower(uint16_t c) {
    return c >= 0x8281 && c <= 0x829A;
}

template <size_t N>
bool inTable(const uint16_t (&table)[N], uint16_t code) {
    return std::find(std::begin(table), std::end(table), code) != std::end(table);
}

// The small letter of a full-width letter (capitals moved down), else the code.
uint16_t smallLetter(uint16_t c) {
    return isUpper(c) ? static_cast<uint16_t>(c + kCapitalToSmall) : c;
}

// Whether s is "＆" and the character after it passes the test.
template <class Test>
bool ampersandThen(const char *s, Test test) {
    return codeAt(s) == kAmpersand && s[2] != '\0' && test(codeAt(s + 2));
}

}  // namespace

int isFullDigit(const char *s) {
    return isFullDigitCode(codeAt(s));
}

int isFullDigitCode(uint16_t code) {
    return code >= 0x824F && code <= 0x8258 ? 1 : 0;
}

int isHiragana(const char *s) {
    const uint16_t c = codeAt(s);
    return c >= 0x829F && c <= 0x82F1 ? 1 : 0;
}

int isKatakanaLike(const char *s) {
    const uint16_t c = codeAt(s);
    if (isKatakana(c) || c == kLongVowel) return 1;
    if ((c == kNakaguro || c == kAmpersand) && s[2] != '\0' && isKatakana(codeAt(s + 2))) return 1;
    return 0;
}

int isKanjiLike(const char *s) {
    const uint16_t c = codeAt(s);
    return c >= 0x889F || (c >= 0x8153 && c <= 0x8159) ? 1 : 0;
}

int isLatinLetterOrAnd(const char *s) {
    const auto letter = [](uint16_t c) { return isUpper(c) || isLower(c); };
    return letter(codeAt(s)) || ampersandThen(s, letter) ? 1 : 0;
}

int isUpperLetterOrAnd(const char *s) {
    return isUpper(codeAt(s)) || ampersandThen(s, isUpper) ? 1 : 0;
}

int isLowerLetterOrAnd(const char *s) {
    return isLower(codeAt(s)) || ampersandThen(s, isLower) ? 1 : 0;
}

int isConsonantLetter(const char *s) {
    return inTable(kConsonants, smallLetter(codeAt(s))) ? 1 : 0;
}

int isVowelLetter(const char *s) {
    return inTable(kVowels, smallLetter(codeAt(s))) ? 1 : 0;
}

int isSymbolBytes(const char *s) {
    const uint8_t lead = static_cast<uint8_t>(s[0]);
    const uint8_t trail = static_cast<uint8_t>(s[1]);
    return lead == 0x81 && ((trail >= 0x41 && trail <= 0x51) || trail > 0x5D) ? 1 : 0;
}

int isSymbolCode(uint16_t code) {
    return (code >= 0x8141 && code <= 0x8151) || (code >= 0x815E && code <= 0x81FF) ? 1 : 0;
}

int isDecorationSymbol(uint16_t code) {
    return inTable(kDecorationSymbols, code) ? 1 : 0;
}

int isKeywordSeparator(const char *s) {
    return inTable(kKeywordSeparators, codeAt(s)) ? 1 : 0;
}

int digitClassOfCode(uint16_t code) {
    for (int i = 0; i < 24; ++i) {
        if (kDigitTable[i] == code) return i < 10 ? 1 : 2;
    }
    return 0;
}

int digitClassOfChar(const SEL_CHAR *c) {
    return digitClassOfCode(c->cand[0].code);
}

int digitClassOfCandidates(const SEL_CHAR *c) {
    const int n = nearCandidates(c);
    for (int i = 0; i < 24; ++i) {
        for (int k = 0; k < n; ++k) {
            if (c->cand[k].code == kDigitTable[i]) return i < 10 ? 1 : 2;
        }
    }
    return 0;
}

}  // namespace wqs
