/*
 * zq_xr16_get_error_log_response.cpp: the error-log reply.
 *
 *   Reading           ZQXR16GetErrorLogResponseTelegram::initWithBytes
 *   Entries           setErrorLogList
 *
 * An entry is 20 bytes: its date as six 2-byte numbers, then the error-detail and jam-detail
 * words (4 bytes each). Each entry becomes the trouble records of its set flags, in the order
 * of ZQInnerErrorLogData::createTarvikErrorList, stamped with the entry's time.
 */
#include "telegram_dates.h"
#include "vq/zq_tarvik_response_telegrams.h"

namespace vq {
namespace {

constexpr uint64_t kEntrySize = 20;
constexpr size_t kFirstEntry = 16;

// Whether count entries of 20 bytes from offset lie inside the bytes (counts below 0 read no
// entry). Counted without overflow whatever count a caller has set.
bool entriesFit(std::span<const uint8_t> bytes, size_t offset, int64_t count) {
    if (offset > bytes.size()) return false;
    return count <= 0 || static_cast<uint64_t>(count) <= (bytes.size() - offset) / kEntrySize;
}

}  // namespace

bool ZQXR16GetErrorLogResponseTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    if (!initWithResult(bytes, responseCode_) || !holds(bytes, kFirstEntry)) return false;
    logCount_ = getInt32(bytes, 12, 4);
    if (!setErrorLogList(bytes, kFirstEntry)) return false;
    // The base reading has checked that the bytes hold the whole telegram its header announces.
    size_t length = kTelegramHeaderSize + static_cast<uint32_t>(getInt32(bytes, 4, 4));
    binaryData_.assign(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length));
    return true;
}

bool ZQXR16GetErrorLogResponseTelegram::setErrorLogList(std::span<const uint8_t> bytes,
                                                        size_t offset) {
    errorList_.clear();
    if (!entriesFit(bytes, offset, logCount_)) return false;
    for (int64_t i = 0; i < logCount_; ++i) {
        size_t entry = offset + static_cast<size_t>(i) * kEntrySize;
        ZQInnerErrorLogData log;
        log.setDateTime(telegramdates::dateText(telegramdates::readDateNumbers(bytes, entry)));
        log.setErrorDetail(getInt32(bytes, entry + 12, 4));
        log.setJamDetail(getInt32(bytes, entry + 16, 4));
        std::vector<ZQTarvikErrorData> records = log.createTarvikErrorList();
        errorList_.insert(errorList_.end(), records.begin(), records.end());
    }
    return true;
}

}  // namespace vq
