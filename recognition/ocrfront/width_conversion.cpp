/*
 * width_conversion.cpp: full-width and half-width forms and the two kana styles.
 *
 *   Width          halfWidthToFullWidth, fullWidthToHalfWidthLatin, fullWidthToHalfWidth,
 *                  fullWidthDigitsToAscii
 *   Kana           hiraganaToKatakana, katakanaToHiragana
 *
 * Digits and letters follow one rule ("0" 0x824F, "A" 0x8260, "a" 0x8281, in order); the 33
 * other printable ASCII characters have a row each: their full-width form, the form read back
 * as that character in Latin texts, and the one read back in other texts.
 */
#include "sjis_text.h"
#include "text_cleanup.h"

namespace ocrfront {

namespace {

struct WidthRow {
    char ascii;
    uint16_t full;  /* halfWidthToFullWidth */
    uint16_t latin; /* fullWidthToHalfWidthLatin */
    uint16_t plain; /* fullWidthToHalfWidth; 0: not converted */
};

constexpr WidthRow kWidthRows[] = {
    {' ', 0x8140, 0x8140, 0},        // "　"
    {'!', 0x8149, 0x8149, 0x8149},   // ！
    {'"', 0x818D, 0x8168, 0x8168},   // ″, ”
    {'#', 0x8194, 0x8194, 0x8194},   // ＃
    {'$', 0x8190, 0x8190, 0x8190},   // ＄
    {'%', 0x8193, 0x8193, 0x8193},   // ％
    {'&', 0x8195, 0x8195, 0x8195},   // ＆
    {'\'', 0x818C, 0x8166, 0x8166},  // ′, ’
    {'(', 0x8169, 0x8169, 0x8169},   // （
    {')', 0x816A, 0x816A, 0x816A},   // ）
    {'*', 0x8196, 0x8196, 0x8196},   // ＊
    {'+', 0x817B, 0x817B, 0x817B},   // ＋
    {',', 0x8143, 0x8143, 0x8141},   // ，, 、
    {'-', 0x817C, 0x817C, 0x817C},   // －
    {'.', 0x8144, 0x8144, 0x8144},   // ．
    {'/', 0x815E, 0x815E, 0x815E},   // ／
    {':', 0x8146, 0x8146, 0x8146},   // ：
    {';', 0x8147, 0x8147, 0x8147},   // ；
    {'<', 0x8183, 0x8183, 0x8183},   // ＜
    {'=', 0x8181, 0x8181, 0x8181},   // ＝
    {'>', 0x8184, 0x8184, 0x8184},   // ＞
    {'?', 0x8148, 0x8148, 0x8148},   // ？
    {'@', 0x8197, 0x8197, 0x8197},   // ＠
    {'[', 0x816D, 0x816D, 0x816D},   // ［
    {'\\', 0x815F, 0x818F, 0x818F},  // ＼, ￥
    {']', 0x816E, 0x816E, 0x816E},   // ］
    {'^', 0x814F, 0x814F, 0x814F},   // ＾
    {'_', 0x8151, 0x8151, 0x8151},   // ＿
    {'`', 0x8165, 0x814D, 0x814D},   // ‘, ｀
    {'{', 0x816F, 0x816F, 0x816F},   // ｛
    {'|', 0x8162, 0x8162, 0x8162},   // ｜
    {'}', 0x8170, 0x8170, 0x8170},   // ｝
    {'~', 0x8160, 0x8160, 0x8160},   // ～
};
static_assert(sizeof kWidthRows / sizeof kWidthRows[0] == 33);

constexpr uint16_t kDigitZero = 0x824F, kCapitalA = 0x8260, kSmallA = 0x8281;

// The full-width form of a printable ASCII byte.
uint16_t fullWidthOf(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint16_t>(kDigitZero + (c - '0'));
    if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>(kCapitalA + (c - 'A'));
    if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(kSmallA + (c - 'a'));
    for (const WidthRow &row : kWidthRows) {
        if (row.ascii == c) return row.full;
    }
    return 0;
}

// The ASCII byte of a full-width code (Latin texts or others), 0 when it has none.
char asciiOf(uint16_t code, bool latin) {
    if (code >= kDigitZero && code < kDigitZero + 10)
        return static_cast<char>('0' + (code - kDigitZero));
    if (code >= kCapitalA && code < kCapitalA + 26)
        return static_cast<char>('A' + (code - kCapitalA));
    if (code >= kSmallA && code < kSmallA + 26) return static_cast<char>('a' + (code - kSmallA));
    for (const WidthRow &row : kWidthRows) {
        if ((latin ? row.latin : row.plain) == code) return row.ascii;
    }
    return 0;
}

// Two-byte characters through convert (0: copied), single bytes copied.
template <class Convert>
size_t toHalfWidth(const char *source, char *destination, size_t destinationSize, Convert convert) {
    TextOut out(destination, destinationSize);
    for (const char *s = source; *s != '\0';) {
        const size_t n = charBytes(s);
        const char ascii = n == 2 ? convert(codeAt(s)) : '\0';
        if (!(ascii != '\0' ? out.putByte(ascii) : out.put(s, n))) break;
        s += n;
    }
    return out.length();
}

// Kana of one style to the other in place: codes in [from, from + count) move by shift.
void shiftKana(char *text, uint16_t first, uint16_t last, int shift) {
    for (char *t = text; *t != '\0';) {
        const size_t n = charBytes(t);
        if (n == 2) {
            const uint16_t code = codeAt(t);
            if (code >= first && code <= last) {
                const uint16_t moved = static_cast<uint16_t>(code + shift);
                t[0] = static_cast<char>(moved >> 8);
                t[1] = static_cast<char>(moved & 0xFF);
            }
        }
        t += n;
    }
}

}  // namespace

/*
 * halfWidthToFullWidth
 * Notes:
 *   1. A byte of 0x80 or above that does not start a two-byte character (a half-width kana)
 *      is copied alone; it never takes the byte after it, nor the terminator.
 */
size_t halfWidthToFullWidth(const char *source, char *destination, size_t destinationSize) {
    TextOut out(destination, destinationSize);
    for (const char *s = source; *s != '\0';) {
        const auto b = static_cast<uint8_t>(*s);
        bool fits = true;
        size_t n = 1;
        if (b >= 0x20 && b <= 0x7E) {
            fits = out.putCode(fullWidthOf(*s));
        } else if (b >= 0x80) {
            n = charBytes(s);
            fits = out.put(s, n);
        }
        if (!fits) break;
        s += n;
    }
    return out.length();
}

size_t fullWidthToHalfWidthLatin(const char *source, char *destination, size_t destinationSize) {
    return toHalfWidth(source, destination, destinationSize,
                       [](uint16_t code) { return asciiOf(code, true); });
}

size_t fullWidthToHalfWidth(const char *source, char *destination, size_t destinationSize) {
    return toHalfWidth(source, destination, destinationSize,
                       [](uint16_t code) { return asciiOf(code, false); });
}

size_t fullWidthDigitsToAscii(const char *source, char *destination, size_t destinationSize) {
    return toHalfWidth(source, destination, destinationSize, [](uint16_t code) {
        return code >= kDigitZero && code < kDigitZero + 10
                   ? static_cast<char>('0' + (code - kDigitZero))
                   : '\0';
    });
}

void hiraganaToKatakana(char *text) {
    shiftKana(text, 0x829F, 0x82DD, 0x8340 - 0x829F);
    // The two ranges do not meet: a code moved by the first is no longer in the second.
    shiftKana(text, 0x82DE, 0x82F1, 0x8380 - 0x82DE);
}

void katakanaToHiragana(char *text) {
    shiftKana(text, 0x8340, 0x837E, 0x829F - 0x8340);
    shiftKana(text, 0x8380, 0x8393, 0x82DE - 0x8380);
}

}  // namespace ocrfront
