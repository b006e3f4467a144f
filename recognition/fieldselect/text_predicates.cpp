/*
 * text_predicates.cpp: small tests and edits of two-byte Shift_JIS text.
 *
 *   isFullWidthDigit, findCloseParen, keepFullWidthDigits, dropParenthesised
 *
 * The strings hold two bytes per character; a string ends at a NUL in either byte of a pair,
 * so nothing is read past its terminator.
 */
#include "text_predicates.h"

#include <cstdint>
#include <cstring>

namespace wqs {

namespace {

constexpr uint8_t kRow = 0x81;
constexpr uint8_t kOpen = 0x69;   // "（" 0x8169
constexpr uint8_t kClose = 0x6A;  // "）" 0x816A

bool isPair(const char *s, uint8_t lead, uint8_t trail) {
    return static_cast<uint8_t>(s[0]) == lead && static_cast<uint8_t>(s[1]) == trail;
}

}  // namespace

int isFullWidthDigit(const char *s) {
    const int code = (static_cast<uint8_t>(s[0]) << 8) | static_cast<uint8_t>(s[1]);
    return code >= 0x824F && code <= 0x8258 ? 1 : 0;
}

char *findCloseParen(char *s) {
    for (; s[0] != '\0' && s[1] != '\0'; s += 2) {
        if (isPair(s, kRow, kClose)) return s;
    }
    return nullptr;
}

void keepFullWidthDigits(const char *src, char *dst) {
    while (*src == ' ' || *src == '\t') ++src;
    for (; src[0] != '\0' && src[0] != '\n' && src[1] != '\0'; src += 2) {
        if (isFullWidthDigit(src)) {
            *dst++ = src[0];
            *dst++ = src[1];
        }
    }
    *dst = '\0';
}

void dropParenthesised(char *s) {
    char *p = s;
    while (p[0] != '\0' && p[1] != '\0') {
        if (!isPair(p, kRow, kOpen) || (p[2] != '\0' && p[3] != '\0' && isFullWidthDigit(p + 2))) {
            p += 2;
            continue;
        }
        char *close = findCloseParen(p + 2);
        if (close == nullptr) {
            *p = '\0';
            return;
        }
        std::memmove(p, close + 2, std::strlen(close + 2) + 1);
    }
}

}  // namespace wqs
