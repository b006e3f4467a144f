/*
 * narrow_sjis.cpp: the half-width forms of full-width Shift_JIS characters for the card
 * writers, and their hiragana readings in katakana.
 *
 *   narrowSjisChar, narrowSjisText, hiraganaToKatakanaUtf8
 */
#include <cstring>

#include "card_writers.h"
#include "sjis_text.h"

namespace ocrfront {

namespace {

/* The symbols of the symbol flag, by code. ￣ ± × ÷ ¢ £ § are not here: they stay full width. */
struct Symbol {
    uint16_t code;
    char ascii;
};
// Several codes share one ASCII character, so narrowing can't be undone: 0x815C, 0x815D and 0x817C
// all give '-', and 0x8144 and 0x8145 both give '.'. The search is linear, so the entries may
// stand in any order.
constexpr Symbol kSymbols[] = {
    {0x8143, ','}, {0x8144, '.'}, {0x8145, '.'}, {0x8146, ':'}, {0x8147, ';'}, {0x8148, '?'},
    {0x8149, '!'}, {0x814F, '^'}, {0x8151, '_'}, {0x815C, '-'}, {0x815D, '-'}, {0x815E, '/'},
    {0x8160, '~'}, {0x8162, '|'}, {0x8164, '#'}, {0x8165, '\''}, {0x8166, '\''}, {0x8167, '"'},
    {0x8168, '"'}, {0x8169, '('}, {0x816A, ')'}, {0x816D, '['}, {0x816E, ']'}, {0x816F, '{'},
    {0x8170, '}'}, {0x8171, '<'}, {0x8172, '>'}, {0x817B, '+'}, {0x817C, '-'}, {0x8181, '='},
    {0x8183, '<'}, {0x8184, '>'}, {0x818F, '\\'}, {0x8190, '$'}, {0x8193, '%'}, {0x8195, '&'},
    {0x8196, '*'}, {0x8197, '@'},
};

// Kept apart from kSymbols because these have their own flag. No code is in both tables, so the
// order in which they are searched doesn't affect the result.
constexpr Symbol kBrackets[] = {
    {0x816B, '['}, {0x8179, '['}, {0x816C, ']'}, {0x817A, ']'}, {0x8173, '<'}, {0x8174, '>'},
};

// The result is an int so that -1 for a code not in the table can't be mistaken for a character.
template <size_t N>
int lookUp(const Symbol (&table)[N], uint16_t code) {
    for (const Symbol &s : table) {
        if (s.code == code) return static_cast<unsigned char>(s.ascii);
    }
    return -1;
}

/* The narrowed byte of code under flags, -1 when it stays. */
int narrowed(uint16_t code, int flags) {
    // Both letter ranges and the digits run in ASCII order, so the offset from the first code is
    // enough: 0x8263 is 3 past 0x8260 and gives 'D'.
    if ((flags & kNarrowLatin) != 0) {
        if (code >= 0x8260 && code <= 0x8279) return 'A' + (code - 0x8260);
        if (code >= 0x8281 && code <= 0x829A) return 'a' + (code - 0x8281);
    }
    if ((flags & kNarrowDigits) != 0 && code >= 0x824F && code <= 0x8258) {
        return '0' + (code - 0x824F);
    }
    if ((flags & kNarrowSymbols) != 0) {
        const int b = lookUp(kSymbols, code);
        if (b >= 0) return b;
    }
    if ((flags & kNarrowBrackets) != 0) {
        const int b = lookUp(kBrackets, code);
        if (b >= 0) return b;
    }
    if ((flags & kNarrowSpace) != 0 && code == 0x8140) return ' ';
    return -1;
}

}  // namespace

// A code that stays is returned unchanged with width 2, so the width, not the value, tells a
// caller whether one byte or two must be written. The width pointer may be null.
uint16_t narrowSjisChar(uint16_t code, int flags, int *width) {
    const int b = narrowed(code, flags);
    if (width != nullptr) *width = b < 0 ? 2 : 1;
    return b < 0 ? code : static_cast<uint16_t>(b);
}

// With a null destination nothing is written, the size is ignored and the full narrowed length is
// returned, without the terminator.
size_t narrowSjisText(const char *source, char *destination, size_t destinationSize) {
    if (source == nullptr) {
        if (destination != nullptr && destinationSize > 0) destination[0] = '\0';
        return 0;
    }
    size_t length = 0;
    const char *s = source;
    while (*s != '\0') {
        const size_t n = charBytes(s);
        char bytes[2] = {s[0], n == 2 ? s[1] : '\0'};
        size_t out = n;
        if (n == 2) {
            int width = 2;
            const uint16_t c = narrowSjisChar(codeAt(s), kNarrowAll, &width);
            if (width == 1) {
                bytes[0] = static_cast<char>(c);
                out = 1;
            }
        }
        if (destination != nullptr) {
            // The extra 1 keeps room for the terminator. A character that doesn't fit whole ends
            // the copy, so a two-byte character is never split and the length returned is that of
            // the shortened text.
            if (length + out + 1 > destinationSize) break;
            std::memcpy(destination + length, bytes, out);
        }
        length += out;
        s += n;
    }
    if (destination != nullptr && destinationSize > 0) destination[length] = '\0';
    return length;
}

void hiraganaToKatakanaUtf8(char *text) {
    if (text == nullptr) return;
    auto *t = reinterpret_cast<unsigned char *>(text);
    while (*t != 0) {
        /* A three-byte character E3 81 81..E3 82 93 is U+3041..U+3093. */
        if (t[0] == 0xE3 && t[1] != 0 && t[2] != 0) {
            const unsigned cp = ((t[0] & 0x0Fu) << 12) | ((t[1] & 0x3Fu) << 6) | (t[2] & 0x3Fu);
            // Adding 0x60 gives U+30A1..U+30F3, still three bytes with lead E3, so the text is
            // changed in place at the same length: E3 81 82 (U+3042) becomes E3 82 A2 (U+30A2).
            if (cp >= 0x3041 && cp <= 0x3093) {
                const unsigned k = cp + 0x60;
                t[1] = static_cast<unsigned char>(0x80 | ((k >> 6) & 0x3F));
                t[2] = static_cast<unsigned char>(0x80 | (k & 0x3F));
            }
        }
        /* Step over the character by its lead byte; never past the terminator. */
        size_t n = t[0] < 0x80 ? 1 : t[0] >= 0xF0 ? 4 : t[0] >= 0xE0 ? 3 : t[0] >= 0xC0 ? 2 : 1;
        // If the text ends in a cut-off character such as E3 81, n is 3 but the loop stops after
        // two bytes, leaving t on the terminator for the outer test.
        while (n > 0 && *t != 0) {
            ++t;
            --n;
        }
    }
}

}  // namespace ocrfront
