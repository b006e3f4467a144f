/*
 * record_values.cpp: reading record properties from dictionaries and rows, and the text forms
 * of flags and integers.
 *
 *   Dictionary values   textAt, numberAt, integerAt, truthAt
 *   Scalars             scalarInteger
 *   Parameters          orNull
 *   Numbers             cutReal
 *   Text forms          flagValue, integerValue, split, characters
 */
#include "record_values.h"

#include <cmath>
#include <limits>

namespace vq::records {
namespace {

// Comparing against six fixed characters keeps the answer independent of the locale, and any byte
// from 0x80 up is simply not a blank.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

size_t skipBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    return i;
}

// Shared by numberAt and scalarInteger, so a keyed value and a scalar read convert alike. A text
// gives nothing here, which lets integerAt and truthAt go on to try the text form.
std::optional<int64_t> numberOf(const plist::Value &value) {
    if (const int64_t *integer = value.integer()) return *integer;
    if (const bool *flag = value.boolean()) return *flag ? 1 : 0;
    if (const double *real = value.real()) return cutReal(*real);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> textAt(const plist::Dict &dictionary, std::string_view key) {
    auto found = dictionary.find(key);
    if (found == dictionary.end()) return std::nullopt;
    const std::string *text = found->second.string();
    if (text == nullptr) return std::nullopt;
    return *text;
}

std::optional<int64_t> numberAt(const plist::Dict &dictionary, std::string_view key) {
    auto found = dictionary.find(key);
    if (found == dictionary.end()) return std::nullopt;
    return numberOf(found->second);
}

int64_t scalarInteger(const std::optional<plist::Value> &value) {
    return value ? numberOf(*value).value_or(0) : 0;
}

int64_t integerAt(const plist::Dict &dictionary, std::string_view key) {
    // The optional is tested, not the number in it, so a stored 0 is returned at once and never
    // falls through to the text form.
    if (std::optional<int64_t> number = numberAt(dictionary, key)) return *number;
    if (std::optional<std::string> text = textAt(dictionary, key)) return integerValue(*text);
    return 0;
}

bool truthAt(const plist::Dict &dictionary, std::string_view key) {
    if (std::optional<int64_t> number = numberAt(dictionary, key)) return *number != 0;
    if (std::optional<std::string> text = textAt(dictionary, key)) return flagValue(*text);
    return false;
}

plist::Value orNull(const std::optional<std::string> &value) {
    return value ? plist::Value(*value) : plist::Value(plist::Null{});
}

plist::Value orNull(const std::optional<int64_t> &value) {
    return value ? plist::Value(*value) : plist::Value(plist::Null{});
}

int64_t cutReal(double value) {
    // NaN has to be caught first: both comparisons below are false for it, and casting it to an
    // integer is undefined.
    if (std::isnan(value)) return 0;
    // The literal has no exact double and rounds up to 2^63, one past the largest int64_t. Hence
    // >= and not >: a value of exactly 2^63 must not reach the cast.
    if (value >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

bool flagValue(std::string_view text) {
    size_t i = skipBlanks(text);
    // For " +007" the blank, the sign and both zeros are passed and the 7 decides: true.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == '0') ++i;
    // Empty texts, a lone sign and pure zeros such as "-00" all end here; text[i] below would read
    // past the end without this check.
    if (i == text.size()) return false;
    char c = text[i];
    return (c >= '1' && c <= '9') || c == 'Y' || c == 'y' || c == 'T' || c == 't';
}

int64_t integerValue(std::string_view text) {
    size_t i = skipBlanks(text);
    bool negative = false;
    // The post-increment reads the sign and steps over it in one go; a '+' leaves negative false.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulate towards the sign, so the smallest value is reached exactly.
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int digit = text[i] - '0';
        if (negative) {
            // The limit is tested before multiplying, because signed overflow is undefined. With
            // value -922337203685477580 the digit 8 passes and gives exactly the minimum, while 9
            // moves the limit to -922337203685477579 and the minimum is returned early.
            if (value < (std::numeric_limits<int64_t>::min() + digit) / 10) {
                return std::numeric_limits<int64_t>::min();
            }
            value = value * 10 - digit;
        } else {
            // The mirror case: after 922337203685477580 the digit 7 still fits, 8 gives the
            // maximum.
            if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) {
                return std::numeric_limits<int64_t>::max();
            }
            value = value * 10 + digit;
        }
    }
    return value;
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, end - start));
        // After a separator at the very end, start equals text.size(), which find and substr both
        // accept. So "1," yields "1" and an empty part, and neighbouring separators yield empty
        // parts too.
        start = end + 1;
    }
}

std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> result;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80    ? 1
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC0 ? 2
                                       : 1;
        // A sequence cut off by the end of the text must be shortened before the loop below reads
        // its bytes.
        if (i + length > text.size()) length = 1;
        for (size_t k = 1; k < length; ++k) {
            // Setting length to 1 also ends this loop. The bytes E3 81 41 thus come out as three
            // single pieces.
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) length = 1;
        }
        // The views point into the caller's text, which has to outlive the result.
        result.push_back(text.substr(i, length));
        i += length;
    }
    return result;
}

}  // namespace vq::records
