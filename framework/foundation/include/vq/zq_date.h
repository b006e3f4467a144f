/*
 * vq/zq_date.h: dates, their texts and the calendar.
 *
 *   Texts             nowString, stringByDate, dateByString, changeFormat, acceptFormats
 *   Making dates      dateWithYear
 *   Calendar          year, month, day, daysInMonth, dayOfWeek, addDays, addMonths
 *
 * Date patterns are those of Unicode Technical Standard #35 as far as the system uses them:
 * "y" year ("yy" two digits), "M" month, "d" day, "H" hour 0-23, "m" minute, "s" second, "S"
 * fraction of the second, and "f" read as "S" ("ss.fff" is seconds and milliseconds); a
 * doubled letter pads to two digits, text in single quotes and every other character stand
 * for themselves. Texts are in the process's local time zone (TZ). Parsing is strict: the
 * whole text must match, numbers must be a real date and time; a pattern without a year reads
 * the text in the current year, missing fields are the first month, day and 00:00:00. Dates
 * are nanoseconds of the system clock: texts of years before 1678 or after 2261 are no date.
 */
#ifndef VQ_ZQ_DATE_H
#define VQ_ZQ_DATE_H

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vq/export.h"

namespace vq {

using Date = std::chrono::system_clock::time_point;

/* The date pattern of the databases. */
inline constexpr std::string_view kDatabaseDateFormat = "yyyy/MM/dd HH:mm:ss";

class VQ_API ZQDate {
public:
    /* nowString: the current time (platform clock) in the pattern, kDatabaseDateFormat if none. */
    static std::string nowString();
    static std::string nowString(std::string_view pattern);

    /* stringByDate: the date in the pattern; nothing for no date. */
    static std::string stringByDate(Date date, std::string_view pattern);
    static std::optional<std::string> stringByDate(const std::optional<Date> &date,
                                                   std::string_view pattern);

    /* dateByString: the date the text spells in the pattern; nothing when it does not match. */
    static std::optional<Date> dateByString(std::string_view text, std::string_view pattern);

    /*
     * changeFormat: a date text of any accepted pattern written in the output pattern.
     *   (1) The accepted patterns are tried in order (acceptFormats); the first that reads the
     *       text wins. Nothing for an empty text or one no pattern reads.
     *   (2) A year before 1975 gives 1975/01/01 00:00:00, one after 2037 gives
     *       2037/12/31 23:59:59 (the scanner's clock range).
     */
    static std::optional<std::string> changeFormat(std::string_view text, std::string_view pattern);

    /*
     * dateWithYear: the date of the six numbers, read as "%04ld/%02ld/%02ld %02ld:%02ld:%02ld"
     * in kDatabaseDateFormat; nothing for numbers that are no date (month 13, a negative day).
     */
    static std::optional<Date> dateWithYear(int64_t year, int64_t month, int64_t day, int64_t hour,
                                            int64_t minute, int64_t second);

    /* year, month, day: the date's local calendar fields. */
    static int64_t year(Date date);
    static int64_t month(Date date);
    static int64_t day(Date date);

    /* acceptFormats: the 57 input patterns of changeFormat, in the order they are tried. */
    static const std::vector<std::string> &acceptFormats();

    /* daysInMonth: the number of days of the date's month (Gregorian leap years). */
    static int64_t daysInMonth(Date date);

    /* dayOfWeek: 1 Sunday to 7 Saturday. */
    static int64_t dayOfWeek(Date date);

    /* addDays, addMonths: the date moved by n calendar days or months, same local time of day;
     * a month step past the end of the month ends on its last day. */
    static Date addDays(Date date, int64_t days);
    static Date addMonths(Date date, int64_t months);
};

}  // namespace vq

#endif
