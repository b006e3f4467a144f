/*
 * date_pattern.h: civil times in the local time zone and date patterns (private to the
 * foundation; ZQDate is the interface).
 */
#ifndef VQ_DATE_PATTERN_H
#define VQ_DATE_PATTERN_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vq/zq_date.h"

namespace vq::datepattern {

// A local calendar date and time of day.
struct CivilTime {
    int64_t year = 1;
    int64_t month = 1;
    int64_t day = 1;
    int64_t hour = 0;
    int64_t minute = 0;
    int64_t second = 0;
    int64_t millisecond = 0;
    int64_t weekday = 0;  // 0 Sunday to 6 Saturday; set by toCivil, not read by the others
};

// Days of the month of a Gregorian year (0 for a month outside 1..12).
int64_t daysIn(int64_t year, int64_t month);

// The local civil time of a date (TZ as it is now).
CivilTime toCivil(Date date);

// The date of a local civil time; nothing when a field is out of its range (year 1678..2261,
// what a Date holds,
// month 1..12, day 1..days of the month, hour 0..23, minute and second 0..59, ms 0..999).
std::optional<Date> fromCivil(const CivilTime &time);

// The date of a local civil time whose day, hour, minute or second may lie outside its range:
// the excess carries into the next larger field (day 32 of January is 1 February).
Date normalised(const CivilTime &time);

// The civil time written in the pattern.
std::string format(const CivilTime &time, std::string_view pattern);

// The civil time the whole text spells in the pattern, the year taken as currentYear when the
// pattern has none; nothing when the text does not match. The fields are not range-checked.
std::optional<CivilTime> parse(std::string_view text, std::string_view pattern,
                               int64_t currentYear);

}  // namespace vq::datepattern

#endif
