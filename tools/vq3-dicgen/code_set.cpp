/*
 * code_set.cpp: the character codes the generated data cover.
 *
 *   Codes   codeSet
 */
#include "code_set.h"

#include <string>

#include "platform/text.h"

namespace dicgen {

namespace {

/* The one character of a UTF-8 text of exactly one character; 0 for anything else. */
char32_t onlyCharacter(const std::string &utf8) {
    const auto *s = reinterpret_cast<const unsigned char *>(utf8.data());
    const size_t n = utf8.size();
    if (n == 1 && s[0] < 0x80) return s[0];
    if (n == 2 && (s[0] & 0xE0) == 0xC0) return char32_t(s[0] & 0x1F) << 6 | (s[1] & 0x3F);
    if (n == 3 && (s[0] & 0xF0) == 0xE0) {
        return char32_t(s[0] & 0x0F) << 12 | char32_t(s[1] & 0x3F) << 6 | (s[2] & 0x3F);
    }
    if (n == 4 && (s[0] & 0xF8) == 0xF0) {
        return char32_t(s[0] & 0x07) << 18 | char32_t(s[1] & 0x3F) << 12 |
               char32_t(s[2] & 0x3F) << 6 | (s[3] & 0x3F);
    }
    return 0;
}

/* The Shift_JIS code of a JIS row (ku) and cell (ten), both 1 .. 94. */
uint16_t sjisOf(int row, int cell) {
    const int lead = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
    const int trail = row % 2 == 1 ? cell + (cell <= 63 ? 0x3F : 0x40) : cell + 0x9E;
    return static_cast<uint16_t>(lead << 8 | trail);
}

}  // namespace

std::vector<CodeEntry> codeSet() {
    std::vector<CodeEntry> codes;
    for (int row = 1; row <= 84; ++row) {
        /* Rows 9 to 15 are empty in JIS X 0208; row 13 holds the NEC specials. */
        if (row >= 9 && row <= 15 && row != 13) continue;
        for (int cell = 1; cell <= 94; ++cell) {
            const uint16_t code = sjisOf(row, cell);
            const uint8_t bytes[2] = {static_cast<uint8_t>(code >> 8),
                                      static_cast<uint8_t>(code & 0xFF)};
            const auto text = platform::text::decode(bytes, 2, platform::text::CodePage::ShiftJis);
            if (!text) continue;
            const char32_t c = onlyCharacter(*text);
            if (c < 0x80 || c == 0xFFFD) continue; /* undefined: substituted or dropped */
            codes.push_back({code, c});
        }
    }
    return codes;
}

}  // namespace dicgen
