/*
 * telegram_log_dump.cpp: telegrams as the logs show them, without their secrets.
 *
 *   Log dumps         maskedForLog, logDump
 *
 * The daemon writes a dump of every telegram it sends and receives to its logs. Requests 03
 * (authenticate) and 05 (change the access pass) carry the access pass in the clear, so their
 * pass field is replaced by "*" before the bytes reach a dump; a USB request structure begins
 * with the same telegram and is masked the same way.
 */
#include <algorithm>

#include "vq/zq_base_tarvik_telegram.h"
#include "vq/zq_string.h"

namespace vq {
namespace {

// The access-pass field of requests 03 and 05.
constexpr size_t kAccessPassOffset = 8;
constexpr size_t kAccessPassWidth = 20;

// The number of bytes a log dump shows.
constexpr int64_t kLogDumpLimit = 512;

bool carriesAccessPass(std::span<const uint8_t> bytes) {
    return bytes.size() >= 4 && bytes[0] == 'X' && bytes[1] == 'R' && bytes[2] == '0' &&
           (bytes[3] == '3' || bytes[3] == '5');
}

}  // namespace

std::vector<uint8_t> ZQBaseTarvikTelegram::maskedForLog(std::span<const uint8_t> bytes) {
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    if (carriesAccessPass(bytes) && copy.size() > kAccessPassOffset) {
        size_t end = std::min(copy.size(), kAccessPassOffset + kAccessPassWidth);
        std::fill(copy.begin() + kAccessPassOffset, copy.begin() + end, uint8_t('*'));
    }
    return copy;
}

std::string ZQBaseTarvikTelegram::logDump(std::span<const uint8_t> bytes) {
    // A card image runs to megabytes: mask only what the dump shows, plus one byte so that the
    // dump still marks the bytes it leaves out.
    size_t shown = std::min(bytes.size(), static_cast<size_t>(kLogDumpLimit) + 1);
    return ZQString::dump(maskedForLog(bytes.first(shown)), kLogDumpLimit);
}

}  // namespace vq
