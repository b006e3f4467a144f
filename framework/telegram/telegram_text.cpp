/*
 * telegram_text.cpp: text helpers of the telegram classes.
 *
 *   Numbers in text    leadingInt32, isDecimalNumber
 *   Fields of a line   splitAt
 *   Characters         characterCount, characterAt
 */
#include "telegram_text.h"

#include <climits>

#include "platform/text.h"

namespace vq::telegramtext {

// Reads numbers, separated fields and single characters out of text without throwing on malformed
// input: each helper has a fallback value instead. The functions are independent and keep no
// state; the two character helpers both go through a UTF-16 conversion of the whole text.
int32_t leadingInt32(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\r' || text[i] == '\f' || text[i] == '\v')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping after each digit keeps value * 10 far from overflow. The cap is 2147483648, one
        // above INT32_MAX, so that a negative number can still reach INT32_MIN.
        if (value > static_cast<int64_t>(INT32_MAX) + 1)
            value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative) return static_cast<int32_t>(-value);
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

bool isDecimalNumber(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The pieces are views into the caller's characters and must not outlive them.
std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        // After a trailing separator start equals the text's size, and substr then yields the
        // empty last piece.
        start = end + 1;
    }
}

size_t characterCount(std::string_view text) {
    std::optional<std::u16string> units = platform::text::toUtf16(text);
    return units ? units->size() : 0;
}

char16_t characterAt(std::string_view text, size_t index) {
    std::optional<std::u16string> units = platform::text::toUtf16(text);
    if (!units || index >= units->size()) return 0;
    return (*units)[index];
}

}  // namespace vq::telegramtext
