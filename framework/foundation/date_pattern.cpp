/*
 * date_pattern.cpp: civil times in the local time zone and date patterns.
 *
 *   Civil times       daysIn, toCivil, fromCivil, normalised
 *   Patterns          tokenize
 *   Writing           format, writeField
 *   Reading           parse, readDigits, readRun, store
 *
 * Reading follows the rules of the usual date formatters: a number field followed by text
 * takes every digit there is; in a run of number fields with nothing between them
 * ("yyyyMMdd") each field but the last takes exactly as many digits as its letters, the last
 * takes the rest, and when that fails the first field is tried one digit shorter, and so on.
 * A year of exactly two digits in a field of one or two letters lies within the 80 years
 * before and the 20 after the current year.
 */
#include "date_pattern.h"

#include <ctime>
#include <vector>

namespace vq::datepattern {
namespace {

constexpr int kMaxDigits = 9;

// The whole years a Date (nanoseconds from 1970 in 64 bits) holds in every time zone.
constexpr int64_t kFirstYear = 1678;
constexpr int64_t kLastYear = 2261;

// One piece of a pattern: a field (letter and count) or literal text (letter 0).
struct Token {
    char letter = 0;
    int count = 0;
    std::string literal;
};

bool isFieldLetter(char c) {
    switch (c) {
        case 'y':
        case 'M':
        case 'd':
        case 'H':
        case 'm':
        case 's':
        case 'S':
        case 'f':
            return true;
        default:
            return false;
    }
}

void appendLiteral(std::vector<Token> &tokens, std::string_view text) {
    if (text.empty()) return;
    if (tokens.empty() || tokens.back().letter != 0) tokens.push_back(Token{});
    tokens.back().literal.append(text);
}

std::vector<Token> tokenize(std::string_view pattern) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (isFieldLetter(c)) {
            size_t end = i;
            while (end < pattern.size() && pattern[end] == c) ++end;
            tokens.push_back(Token{c, static_cast<int>(end - i), {}});
            i = end;
        } else if (c == '\'') {
            // Quoted text; '' is one quote, inside or outside quotes.
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                appendLiteral(tokens, "'");
                i += 2;
                continue;
            }
            size_t j = i + 1;
            std::string quoted;
            while (j < pattern.size()) {
                if (pattern[j] == '\'') {
                    if (j + 1 < pattern.size() && pattern[j + 1] == '\'') {
                        quoted += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                quoted += pattern[j++];
            }
            appendLiteral(tokens, quoted);
            i = j < pattern.size() ? j + 1 : j;
        } else {
            appendLiteral(tokens, pattern.substr(i, 1));
            ++i;
        }
    }
    return tokens;
}

std::string padded(int64_t value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    }
    return value < 0 ? "-" + digits : digits;
}

void writeField(std::string &out, const Token &token, const CivilTime &time) {
    switch (token.letter) {
        case 'y':
            out += token.count == 2 ? padded(time.year % 100, 2) : padded(time.year, token.count);
            break;
        case 'M':
            out += padded(time.month, token.count);
            break;
        case 'd':
            out += padded(time.day, token.count);
            break;
        case 'H':
            out += padded(time.hour, token.count);
            break;
        case 'm':
            out += padded(time.minute, token.count);
            break;
        case 's':
            out += padded(time.second, token.count);
            break;
        default: {
            // Fraction of the second: its first count digits.
            std::string digits = padded(time.millisecond, 3);
            if (token.count <= 3) {
                out += digits.substr(0, static_cast<size_t>(token.count));
            } else {
                out += digits + std::string(static_cast<size_t>(token.count - 3), '0');
            }
        }
    }
}

// Reads between 1 and maxDigits ASCII digits (exactly `exact` when it is above 0).
bool readDigits(std::string_view text, size_t &pos, int exact, int64_t &value, int &digits) {
    int limit = exact > 0 ? exact : kMaxDigits;
    value = 0;
    digits = 0;
    while (digits < limit && pos + static_cast<size_t>(digits) < text.size()) {
        char c = text[pos + static_cast<size_t>(digits)];
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        ++digits;
    }
    if (digits == 0 || (exact > 0 && digits != exact)) return false;
    pos += static_cast<size_t>(digits);
    return true;
}

// Stores a read number into its field.
void store(CivilTime &time, const Token &token, int64_t value, int digits, int64_t currentYear) {
    switch (token.letter) {
        case 'y':
            if (token.count <= 2 && digits == 2) {
                int64_t centuryStart = currentYear - 80;
                value += centuryStart / 100 * 100;
                if (value < centuryStart) value += 100;
            }
            time.year = value;
            break;
        case 'M':
            time.month = value;
            break;
        case 'd':
            time.day = value;
            break;
        case 'H':
            time.hour = value;
            break;
        case 'm':
            time.minute = value;
            break;
        case 's':
            time.second = value;
            break;
        default:
            // Fraction: scaled to milliseconds, digits past the third dropped.
            while (digits < 3) {
                value *= 10;
                ++digits;
            }
            while (digits > 3) {
                value /= 10;
                --digits;
            }
            time.millisecond = value;
    }
}

// Reads the run of number fields tokens[first..last] that abut each other.
bool readRun(std::string_view text, size_t &pos, const std::vector<Token> &tokens, size_t first,
             size_t last, CivilTime &time, int64_t currentYear) {
    for (int shorten = 0; shorten < tokens[first].count; ++shorten) {
        size_t at = pos;
        CivilTime attempt = time;
        bool read = true;
        for (size_t k = first; k <= last && read; ++k) {
            int exact = k == last ? 0 : tokens[k].count - (k == first ? shorten : 0);
            int64_t value = 0;
            int digits = 0;
            read = readDigits(text, at, exact, value, digits);
            if (read) store(attempt, tokens[k], value, digits, currentYear);
        }
        if (read) {
            pos = at;
            time = attempt;
            return true;
        }
        if (first == last) break;
    }
    return false;
}

}  // namespace

int64_t daysIn(int64_t year, int64_t month) {
    switch (month) {
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
        case 12:
            return 31;
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        case 2:
            return (year % 400 == 0 || (year % 4 == 0 && year % 100 != 0)) ? 29 : 28;
        default:
            return 0;
    }
}

CivilTime toCivil(Date date) {
    auto sinceEpoch = std::chrono::floor<std::chrono::milliseconds>(date.time_since_epoch());
    auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    time_t whole = static_cast<time_t>(seconds.count());
    tzset();
    std::tm local{};
    localtime_r(&whole, &local);
    CivilTime time;
    time.year = int64_t{local.tm_year} + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    time.millisecond = (sinceEpoch - seconds).count();
    time.weekday = local.tm_wday;
    return time;
}

std::optional<Date> fromCivil(const CivilTime &time) {
    if (time.year < kFirstYear || time.year > kLastYear || time.month < 1 || time.month > 12 ||
        time.day < 1 || time.day > daysIn(time.year, time.month) || time.hour < 0 ||
        time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0 ||
        time.second > 59 || time.millisecond < 0 || time.millisecond > 999) {
        return std::nullopt;
    }
    return normalised(time);
}

Date normalised(const CivilTime &time) {
    std::tm local{};
    local.tm_year = static_cast<int>(time.year - 1900);
    local.tm_mon = static_cast<int>(time.month - 1);
    local.tm_mday = static_cast<int>(time.day);
    local.tm_hour = static_cast<int>(time.hour);
    local.tm_min = static_cast<int>(time.minute);
    local.tm_sec = static_cast<int>(time.second);
    local.tm_isdst = -1;
    time_t whole = mktime(&local);
    return Date(std::chrono::seconds(whole)) + std::chrono::milliseconds(time.millisecond);
}

std::string format(const CivilTime &time, std::string_view pattern) {
    std::string out;
    for (const Token &token : tokenize(pattern)) {
        if (token.letter == 0) {
            out += token.literal;
        } else {
            writeField(out, token, time);
        }
    }
    return out;
}

std::optional<CivilTime> parse(std::string_view text, std::string_view pattern,
                               int64_t currentYear) {
    std::vector<Token> tokens = tokenize(pattern);
    CivilTime time;
    time.year = currentYear;
    size_t pos = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &token = tokens[i];
        if (token.letter == 0) {
            if (text.substr(pos, token.literal.size()) != token.literal) return std::nullopt;
            pos += token.literal.size();
            continue;
        }
        size_t last = i;
        while (last + 1 < tokens.size() && tokens[last + 1].letter != 0) ++last;
        if (!readRun(text, pos, tokens, i, last, time, currentYear)) return std::nullopt;
        i = last;
    }
    if (pos != text.size()) return std::nullopt;
    return time;
}

}  // namespace vq::datepattern
