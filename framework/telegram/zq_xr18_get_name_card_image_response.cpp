/*
 * zq_xr18_get_name_card_image_response.cpp: the card-image reply.
 *
 *   Reading           ZQXR18GetNameCardImageResponseTelegram::initWithBytes
 *
 * Body: result, the scan time (six 2-byte numbers and the milliseconds), two unread bytes,
 * the front and back image sizes, then the front image file and the back image file.
 */
#include <algorithm>

#include "telegram_dates.h"
#include "vq/zq_date.h"
#include "vq/zq_tarvik_response_telegrams.h"

namespace vq {
namespace {

constexpr size_t kImagesOffset = 36;

// The bytes of an image of the announced size; a size of 0 or less is an empty image.
uint64_t imageBytes(int64_t size) {
    return static_cast<uint64_t>(std::max<int64_t>(size, 0));
}

// The scan time: the local date of the six numbers plus milliseconds / 1000 seconds (single
// precision, as the scanner's own software adds them); the epoch when the numbers are no date.
Date scanTime(std::span<const uint8_t> bytes) {
    std::array<int64_t, 6> n = telegramdates::readDateNumbers(bytes, 12);
    std::optional<Date> date = ZQDate::dateWithYear(n[0], n[1], n[2], n[3], n[4], n[5]);
    if (!date) return Date();
    float seconds = static_cast<float>(ZQBaseTarvikTelegram::getInt32(bytes, 24, 2)) / 1000.0f;
    return *date + std::chrono::duration_cast<Date::duration>(
                       std::chrono::duration<double>(static_cast<double>(seconds)));
}

}  // namespace

bool ZQXR18GetNameCardImageResponseTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    if (!initWithResult(bytes, responseCode_)) return false;
    if (responseCode_ != 0) return true;
    if (!holds(bytes, kImagesOffset)) return false;
    int64_t frontSize = getInt32(bytes, 28, 4);
    int64_t backSize = getInt32(bytes, 32, 4);
    uint64_t front = imageBytes(frontSize);
    uint64_t back = imageBytes(backSize);
    if (!holds(bytes, kImagesOffset + front + back)) return false;
    dateTime_ = scanTime(bytes);
    frontImageDataSize_ = frontSize;
    backImageDataSize_ = backSize;
    auto frontStart = bytes.begin() + kImagesOffset;
    auto backStart = frontStart + static_cast<ptrdiff_t>(front);
    frontImageData_.assign(frontStart, backStart);
    backImageData_.assign(backStart, backStart + static_cast<ptrdiff_t>(back));
    return true;
}

}  // namespace vq
