/*
 * telegram_dates.cpp: the scanner's dates in telegram bodies.
 *
 *   Dates             readDateNumbers, dateText
 */
#include "telegram_dates.h"

#include "vq/zq_base_tarvik_telegram.h"
#include "vq/zq_date.h"

namespace vq::telegramdates {

// Turns a telegram date into text in two steps: readDateNumbers takes the raw numbers off the
// bytes, and dateText builds a date from them and formats it.
std::array<int64_t, 6> readDateNumbers(std::span<const uint8_t> bytes, size_t offset) {
    std::array<int64_t, 6> numbers;
    for (size_t i = 0; i < numbers.size(); ++i) {
        // Two-byte numbers read unsigned, low byte first: dd 07 gives 2013.
        numbers[i] = ZQBaseTarvikTelegram::getInt32(bytes, offset + 2 * i, 2);
    }
    return numbers;
}

std::string dateText(const std::array<int64_t, 6> &n) {
    std::optional<Date> date = ZQDate::dateWithYear(n[0], n[1], n[2], n[3], n[4], n[5]);
    if (!date) return std::string();
    return ZQDate::stringByDate(*date, kDatabaseDateFormat);
}

}  // namespace vq::telegramdates
