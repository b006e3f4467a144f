/*
 * telegram_dates.h: the scanner's dates in telegram bodies (private to the library).
 *
 *   Dates             readDateNumbers, dateText
 *
 * The scanner sends a date as 2-byte integers: year, month, day, hour, minute, second (and
 * in the card-image reply the milliseconds), in its local time.
 */
#ifndef VQ_TELEGRAM_DATES_H
#define VQ_TELEGRAM_DATES_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vq::telegramdates {

/* readDateNumbers: the six 2-byte numbers at offset; the bytes hold offset + 12. */
std::array<int64_t, 6> readDateNumbers(std::span<const uint8_t> bytes, size_t offset);

/* dateText: the numbers as "yyyy/MM/dd HH:mm:ss" of the local date they make (ZQDate), the
 * empty text when they make no date. */
std::string dateText(const std::array<int64_t, 6> &numbers);

}  // namespace vq::telegramdates

#endif
