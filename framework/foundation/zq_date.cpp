/*
 * zq_date.cpp: dates, their texts and the calendar.
 *
 *   Texts             nowString, stringByDate, dateByString, changeFormat, acceptFormats
 *   Making dates      dateWithYear
 *   Calendar          year, month, day, daysInMonth, dayOfWeek, addDays, addMonths
 */
#include <cstdio>

#include "date_pattern.h"
#include "platform/clock.h"
#include "vq/zq_date.h"

namespace vq {
namespace {

using datepattern::CivilTime;

// Read from the clock at each call, so a long-running program follows the change of year.
int64_t currentYear() {
    return datepattern::toCivil(platform::now()).year;
}

// The 57 accepted input patterns, in the order they are tried. "　" is the ideographic space,
// "：" the full-width colon.
std::vector<std::string> makeAcceptFormats() {
    // The order is part of the behaviour: changeFormat stops at the first pattern that reads the
    // text, so moving an entry can change the meaning of a text that fits several.
    return {
        "yyyyMMdd HHmmss",
        "yyyy/M/d H:m:s",
        "yyyyMMdd_HHmmss",
        "yyyy年MM月dd日　HH：mm：ss",
        "yyyy年M月d日　H：m：s",
        "y年M月d日　H：m：s",
        "yyyy年M月d日　H:m:s",
        "y年M月d日　H:m:s",
        "yyyy年M月d日 H：m：s",
        "y年M月d日 H：m：s",
        "yyyy年M月d日 H:m:s",
        "y年M月d日 H:m:s",
        "yyyy/M/d　H：m：s",
        "y/M/d　H：m：s",
        "yyyy/M/d　H:m:s",
        "y/M/d　H:m:s",
        "yyyy/M/d H：m：s",
        "y/M/d H：m：s",
        "yyyy/M/d H:m:s",
        "y/M/d H:m:s",
        "yyyy-M-d　H：m：s",
        "y-M-d　H：m：s",
        "yyyy-M-d　H:m:s",
        "y-M-d　H:m:s",
        "yyyy-M-d H：m：s",
        "y-M-d H：m：s",
        "yyyy-M-d H:m:s",
        "y-M-d H:m:s",
        "yyyyMMdd　HHmmss",
        "yyMMdd　HHmmss",
        "yyMMdd HHmmss",
        "yyyy年M月d日",
        "y年M月d日",
        "yyyy/M/d",
        "y/M/d",
        "yyyy-M-d",
        "y-M-d",
        "yyyyMMdd",
        "yyMMdd",
        "M月d日　H：m：s",
        "M月d日　H:m:s",
        "M月d日 H：m：s",
        "M月d日 H:m:s",
        "M/d　H：m：s",
        "M/d　H:m:s",
        "M/d H：m：s",
        "M/d H:m:s",
        "M-d　H：m：s",
        "M-d　H:m:s",
        "M-d H：m：s",
        "M-d H:m:s",
        "MMdd　HHmmss",
        "MMdd HHmmss",
        "M月d日",
        "M/d",
        "M-d",
        "MMdd",
    };
}

// The text read in the pattern as a valid civil time.
std::optional<CivilTime> readValid(std::string_view text, std::string_view pattern) {
    std::optional<CivilTime> time = datepattern::parse(text, pattern, currentYear());
    // Only the success of the conversion matters here; the civil time itself is returned, since
    // changeFormat needs its year and fields.
    if (!time || !datepattern::fromCivil(*time)) return std::nullopt;
    return time;
}

}  // namespace

std::string ZQDate::nowString() {
    return nowString(kDatabaseDateFormat);
}

std::string ZQDate::nowString(std::string_view pattern) {
    return stringByDate(platform::now(), pattern);
}

std::string ZQDate::stringByDate(Date date, std::string_view pattern) {
    return datepattern::format(datepattern::toCivil(date), pattern);
}

std::optional<std::string> ZQDate::stringByDate(const std::optional<Date> &date,
                                                std::string_view pattern) {
    if (!date) return std::nullopt;
    return stringByDate(*date, pattern);
}

// Gives nothing in two cases: the text does not fit the pattern, or the fields read from it make
// no Date.
std::optional<Date> ZQDate::dateByString(std::string_view text, std::string_view pattern) {
    std::optional<CivilTime> time = datepattern::parse(text, pattern, currentYear());
    if (!time) return std::nullopt;
    return datepattern::fromCivil(*time);
}

std::optional<std::string> ZQDate::changeFormat(std::string_view text, std::string_view pattern) {
    if (text.empty()) return std::nullopt;
    for (const std::string &accepted : acceptFormats()) {
        std::optional<CivilTime> time = readValid(text, accepted);
        // A text that fits the pattern but makes no valid time is not final; the later patterns
        // still get their turn.
        if (!time) continue;
        // A pattern without a year has read the text in the current year already.
        if (time->year > 1974 && time->year < 2038) {
            return datepattern::format(*time, pattern);
        }
        // Outside 1975 to 2037 the whole time is replaced, not just the year: a date in 1960
        // becomes 1975/1/1 0:00:00, one in 2040 becomes 2037/12/31 23:59:59.
        CivilTime bound;
        if (time->year < 1975) {
            bound = CivilTime{1975, 1, 1, 0, 0, 0, 0};
        } else {
            bound = CivilTime{2037, 12, 31, 23, 59, 59, 0};
        }
        return datepattern::format(bound, pattern);
    }
    return std::nullopt;
}

std::optional<Date> ZQDate::dateWithYear(int64_t year, int64_t month, int64_t day, int64_t hour,
                                         int64_t minute, int64_t second) {
    // Six 64-bit numbers take at most 20 characters each; with five separators and the ending zero
    // that is 126, so no text is cut short.
    char text[160];
    std::snprintf(text, sizeof text, "%04lld/%02lld/%02lld %02lld:%02lld:%02lld",
                  static_cast<long long>(year), static_cast<long long>(month),
                  static_cast<long long>(day), static_cast<long long>(hour),
                  static_cast<long long>(minute), static_cast<long long>(second));
    // The layout above has to match this pattern. The numbers are not checked beforehand; what
    // dateByString cannot read comes back as nothing.
    return dateByString(text, kDatabaseDateFormat);
}

int64_t ZQDate::year(Date date) {
    return datepattern::toCivil(date).year;
}

int64_t ZQDate::month(Date date) {
    return datepattern::toCivil(date).month;
}

int64_t ZQDate::day(Date date) {
    return datepattern::toCivil(date).day;
}

const std::vector<std::string> &ZQDate::acceptFormats() {
    // Built once, at the first call, and kept, so the returned reference stays valid for later
    // callers.
    static const std::vector<std::string> formats = makeAcceptFormats();
    return formats;
}

int64_t ZQDate::daysInMonth(Date date) {
    CivilTime time = datepattern::toCivil(date);
    return datepattern::daysIn(time.year, time.month);
}

int64_t ZQDate::dayOfWeek(Date date) {
    // One higher than the weekday of CivilTime, so the two numberings must not be mixed.
    return datepattern::toCivil(date).weekday + 1;
}

Date ZQDate::addDays(Date date, int64_t days) {
    CivilTime time = datepattern::toCivil(date);
    // The day may leave the month here, as in 31 + 1 = 32; normalised makes a date of it.
    time.day += days;
    return datepattern::normalised(time);
}

Date ZQDate::addMonths(Date date, int64_t months) {
    CivilTime time = datepattern::toCivil(date);
    // Counts months from year 0, with January as 0. November 2023 plus 3 is 24276 + 10 + 3 =
    // 24289, which gives year 2024 and month 2.
    int64_t index = time.year * 12 + (time.month - 1) + months;
    // Division in C++ rounds toward zero, so a negative index is shifted to round down: -1 gives
    // year -1 and month 12, where plain division would give month 0.
    time.year = index >= 0 ? index / 12 : (index - 11) / 12;
    time.month = index - time.year * 12 + 1;
    int64_t last = datepattern::daysIn(time.year, time.month);
    // Cut to the new month's length before normalising, so January 31 plus one month stays in
    // February instead of running into March.
    if (time.day > last) time.day = last;
    return datepattern::normalised(time);
}

}  // namespace vq
