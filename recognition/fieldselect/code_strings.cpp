/*
 * code_strings.cpp: codes as bytes and the conversions between Shift_JIS, EUC-JP and kana.
 *
 *   putCodeBytes, codeFromBytes, codeFromBytesEuc, copyCode, codeDiffers, compareBytes,
 *   sjisToEucCodes, eucToSjisCodes, sjisToEucBytes, eucToSjisBytes, katakanaToHiragana,
 *   halfToFullKana, halfToFullKana2, letterCaseKey
 *
 * The JIS X 0208 conversion itself (sjisToEucCode, eucToSjisCode) is shared with the kana
 * readings library (jis_codes.h).
 */
#include <cstring>

#include "char_codes.h"
#include "char_tests.h"

namespace wqs {

namespace {

bool isSjisLead(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isEucByte(uint8_t b) {
    return b >= 0xA1 && b <= 0xFE;
}

// Converts length bytes: a pair whose first byte passes isPair goes through convert, every
// other byte is copied.
template <class IsPair, class Convert>
void convertBytes(const char *src, char *dst, int length, IsPair isPair, Convert convert) {
    int i = 0;
    while (i < length) {
        const uint8_t b = static_cast<uint8_t>(src[i]);
        if (i + 1 < length && isPair(b, static_cast<uint8_t>(src[i + 1]))) {
            putCodeBytes(convert(codeAt(src + i)), dst + i);
            i += 2;
        } else {
            dst[i] = src[i];
            ++i;
        }
    }
}

// Half-width katakana 0xA1-0xDF to full width, one byte alone (。「」、・ヲァィゥェォャュョッー
// アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜).
constexpr uint16_t kHalfKana[63] = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348,
    0x8383, 0x8385, 0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A,
    0x834C, 0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360,
    0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x836E, 0x8371, 0x8374,
    0x8377, 0x837A, 0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389,
    0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B};

// The voiced (+1) or semi-voiced (+2) form of a full-width kana, or 0 when it has none.
uint16_t joinMark(uint16_t kana, uint8_t mark) {
    const bool voiced = mark == 0xDE;
    if (kana == 0x8345 && voiced) return 0x8394;  // ウ゛ ヴ
    // カ to チ (every second code), ツ, テ, ト: the voiced form follows.
    const bool voicedRow = (kana >= 0x834A && kana <= 0x8360 && (kana - 0x834A) % 2 == 0) ||
                           kana == 0x8363 || kana == 0x8365 || kana == 0x8367;
    if (voicedRow && voiced) return static_cast<uint16_t>(kana + 1);
    if (kana >= 0x836E && kana <= 0x837A && (kana - 0x836E) % 3 == 0) {
        return static_cast<uint16_t>(kana + (voiced ? 1 : 2));  // ハ ヒ フ ヘ ホ
    }
    return 0;
}

int halfToFull(const char *in, char *out, bool join) {
    const auto *s = reinterpret_cast<const uint8_t *>(in);
    while (*s != 0) {
        if (*s >= 0xA1 && *s <= 0xDF) {
            uint16_t full = kHalfKana[*s - 0xA1];
            if (join && (s[1] == 0xDE || s[1] == 0xDF)) {
                const uint16_t joined = joinMark(full, s[1]);
                if (joined != 0) {
                    full = joined;
                    ++s;
                }
            }
            putCodeBytes(full, out);
            out += 2;
            ++s;
        } else {
            *out++ = static_cast<char>(*s++);
        }
    }
    *out = '\0';
    return 1;
}

}  // namespace

void putCodeBytes(uint16_t code, char *out) {
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code & 0xFF);
}

uint16_t codeFromBytes(int euc, const char *bytes) {
    const uint16_t code = codeAt(bytes);
    return euc == 1 ? eucToSjisCode(code) : code;
}

uint16_t codeFromBytesEuc(int flag, const char *bytes) {
    const uint16_t code = codeAt(bytes);
    return flag == 0 ? sjisToEucCode(code) : code;
}

int copyCode(int euc, char *dst, const char *src, int length) {
    if (euc == 1) {
        eucToSjisBytes(src, dst, length);
    } else {
        std::memmove(dst, src, static_cast<size_t>(length));
    }
    return 1;
}

int codeDiffers(int euc, uint16_t code, const char *bytes) {
    return codeFromBytes(euc, bytes) != code ? 1 : 0;
}

int compareBytes(int *result, const char *a, const char *b, int length) {
    *result = std::strncmp(a, b, static_cast<size_t>(length));
    return 0;
}

void sjisToEucCodes(uint16_t *codes) {
    for (; *codes != 0; ++codes) *codes = sjisToEucCode(*codes);
}

void eucToSjisCodes(uint16_t *codes) {
    for (; *codes != 0; ++codes) *codes = eucToSjisCode(*codes);
}

void sjisToEucBytes(const char *src, char *dst, int length) {
    convertBytes(
        src, dst, length, [](uint8_t lead, uint8_t) { return isSjisLead(lead); }, sjisToEucCode);
}

void eucToSjisBytes(const char *src, char *dst, int length) {
    convertBytes(
        src, dst, length, [](uint8_t hi, uint8_t lo) { return isEucByte(hi) && isEucByte(lo); },
        eucToSjisCode);
}

int katakanaToHiragana(const char *in, char *out) {
    const uint16_t hiragana = wqdic::hiraganaOfKatakana(codeAt(in));
    if (hiragana == 0) return 0;
    putCodeBytes(hiragana, out);
    return 1;
}

int halfToFullKana(const char *in, char *out) {
    return halfToFull(in, out, true);
}

int halfToFullKana2(const char *in, char *out) {
    return halfToFull(in, out, false);
}

uint16_t letterCaseKey(uint16_t code) {
    if (code >= 0x8260 && code <= 0x8279) return static_cast<uint16_t>(code + 1);
    if (code >= 0x8281 && code <= 0x829A) return static_cast<uint16_t>(code - 0x21);
    return 0;
}

}  // namespace wqs
