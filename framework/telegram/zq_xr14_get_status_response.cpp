/*
 * zq_xr14_get_status_response.cpp: the status reply.
 *
 *   Reading           ZQXR14GetStatusResponseTelegram::initWithBytes
 *
 * The flag tests are inline in the header. The fields after the result are present only for
 * the results 0 and 117; the scanner sends other results as a 12-byte reply.
 */
#include "telegram_dates.h"
#include "vq/zq_tarvik_response_telegrams.h"

namespace vq {

bool ZQXR14GetStatusResponseTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    if (!initWithResult(bytes, result_)) return false;
    if (result_ != 0 && result_ != kStatusResultWithFields) return true;
    if (!holds(bytes, 64)) return false;
    status_ = getInt32(bytes, 12, 4);
    errorDetail_ = getInt32(bytes, 16, 4);
    jamDetail_ = getInt32(bytes, 20, 4);
    errorLogCount_ = getInt32(bytes, 24, 4);
    totalFeedCount_ = getInt32(bytes, 28, 4);
    transferImageCount_ = getInt32(bytes, 32, 4);
    imageCount_ = getInt32(bytes, 36, 4);
    romFreeSpace_ = getInt32(bytes, 40, 4);
    dateTime_ = telegramdates::dateText(telegramdates::readDateNumbers(bytes, 52));
    return true;
}

}  // namespace vq
