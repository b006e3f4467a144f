/*
 * char_codes.h: the Shift_JIS codes several selection rules name, and the small code tests they
 * share.
 *
 *   Symbols      kBlank, kComma, kFullComma, kPeriod, kMiddleDot, kColon, kUnderscore,
 *                kLongVowel, kHyphen, kSlash, kQuote, kOpenParen, kCloseParen, kMinus,
 *                kAmpersand, kPostMark
 *   Letters      kZero, kOne, kCapitalI, kCapitalW, kLetterH, kLetterO, kSmallL, kSmallW
 *   Kana, kanji  kBi, kRu, kKanjiOne, kConcurrentKen, kKabu, kKai, kSha, kBu
 *   Tests        codeAt, isKatakana, inList
 *
 * Codes are 16-bit, lead byte high.
 */
#ifndef WQS_CHAR_CODES_H
#define WQS_CHAR_CODES_H

#include <cstddef>
#include <cstdint>

namespace wqs {

constexpr uint16_t kBlank = 0x8140;          // 　
constexpr uint16_t kComma = 0x8141;          // 、
constexpr uint16_t kFullComma = 0x8143;      // ，
constexpr uint16_t kPeriod = 0x8144;         // ．
constexpr uint16_t kMiddleDot = 0x8145;      // ・
constexpr uint16_t kColon = 0x8146;          // ：
constexpr uint16_t kUnderscore = 0x8151;     // ＿
constexpr uint16_t kLongVowel = 0x815B;      // ー
constexpr uint16_t kHyphen = 0x815D;         // ‐
constexpr uint16_t kSlash = 0x815E;          // ／
constexpr uint16_t kQuote = 0x8166;          // ’
constexpr uint16_t kOpenParen = 0x8169;      // （
constexpr uint16_t kCloseParen = 0x816A;     // ）
constexpr uint16_t kMinus = 0x817C;          // －
constexpr uint16_t kAmpersand = 0x8195;      // ＆
constexpr uint16_t kPostMark = 0x81A7;       // 〒
constexpr uint16_t kZero = 0x824F;           // ０
constexpr uint16_t kOne = 0x8250;            // １
constexpr uint16_t kLetterH = 0x8267;        // Ｈ
constexpr uint16_t kCapitalI = 0x8268;       // Ｉ
constexpr uint16_t kLetterO = 0x826E;        // Ｏ
constexpr uint16_t kCapitalW = 0x8276;       // Ｗ
constexpr uint16_t kSmallL = 0x828C;         // ｌ
constexpr uint16_t kSmallW = 0x8297;         // ｗ
constexpr uint16_t kBi = 0x8372;             // ビ
constexpr uint16_t kRu = 0x838B;             // ル
constexpr uint16_t kKanjiOne = 0x88EA;       // 一
constexpr uint16_t kKai = 0x89EF;            // 会
constexpr uint16_t kKabu = 0x8A94;           // 株
constexpr uint16_t kConcurrentKen = 0x8C93;  // 兼 (one post held beside another)
constexpr uint16_t kSha = 0x8ED0;            // 社
constexpr uint16_t kBu = 0x9594;             // 部

/* The code of the two bytes at s, lead byte first. */
inline uint16_t codeAt(const char *s) {
    return static_cast<uint16_t>(static_cast<uint8_t>(s[0]) << 8 | static_cast<uint8_t>(s[1]));
}

/* Katakana ァ-ヶ (0x8340-0x8396). */
inline bool isKatakana(uint16_t code) {
    return code >= 0x8340 && code <= 0x8396;
}

/* Whether the code is one of the list's. */
template <size_t N>
bool inList(const uint16_t (&list)[N], uint16_t code) {
    for (uint16_t c : list) {
        if (c == code) return true;
    }
    return false;
}

}  // namespace wqs

#endif
