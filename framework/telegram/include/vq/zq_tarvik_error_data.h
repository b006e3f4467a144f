/*
 * vq/zq_tarvik_error_data.h: the scanner's troubles as records.
 *
 *   Flags and codes       kErrorDetail..., kJamDetail..., kTarvikStatus...
 *   One trouble           ZQTarvikErrorData: status code, serial number, address, link, time;
 *                         statusName, solution, errorMessage, illust
 *   One error-log entry   ZQInnerErrorLogData: time, error-detail and jam-detail flags;
 *                         the flag tests, createTarvikErrorList
 *
 * Status codes and the flag raising each:
 *   6  error detail bit 3, storage box full       7  error detail bit 4, no storage box
 *   8  error detail bit 0, roller cover open      9  jam detail bit 2, a card remains inside
 *   10 jam detail bit 1, double feed or size      11 jam detail bit 0, feeding failed
 *   12 error detail bit 5, memory full            13 error detail bit 2, lamp failure
 * Error detail bit 1 (a jam) raises none of its own: the jam bits say which jam it is.
 */
#ifndef VQ_ZQ_TARVIK_ERROR_DATA_H
#define VQ_ZQ_TARVIK_ERROR_DATA_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/app.h"
#include "vq/export.h"

namespace vq {

/* Bits of the error-detail word (status reply and error-log entries). */
inline constexpr int64_t kErrorDetailOpenedCover = 0x01;
inline constexpr int64_t kErrorDetailJam = 0x02;
inline constexpr int64_t kErrorDetailAgc = 0x04;
inline constexpr int64_t kErrorDetailFullStorage = 0x08;
inline constexpr int64_t kErrorDetailNothingSaved = 0x10;
inline constexpr int64_t kErrorDetailFullRom = 0x20;

/* Bits of the jam-detail word. */
inline constexpr int64_t kJamDetailMissFeed = 0x01;
inline constexpr int64_t kJamDetailSizeError = 0x02;
inline constexpr int64_t kJamDetailRemaining = 0x04;

/* The trouble status codes of ZQTarvikErrorData. */
inline constexpr int32_t kTarvikStatusFullStorage = 6;
inline constexpr int32_t kTarvikStatusNoStorage = 7;
inline constexpr int32_t kTarvikStatusOpenedCover = 8;
inline constexpr int32_t kTarvikStatusJamRemaining = 9;
inline constexpr int32_t kTarvikStatusJamSizeError = 10;
inline constexpr int32_t kTarvikStatusJamMissFeed = 11;
inline constexpr int32_t kTarvikStatusFullRom = 12;
inline constexpr int32_t kTarvikStatusAgc = 13;

class VQ_API ZQTarvikErrorData {
public:
    /* A record of status 0, texts empty, isUsb false. */
    ZQTarvikErrorData() = default;

    /* initWithStatus: a record of the status code; the other fields empty, isUsb false. */
    explicit ZQTarvikErrorData(int32_t status) : status_(status) {}

    /* initWithData: the copy constructor gives an equal, independent record. */
    ZQTarvikErrorData(const ZQTarvikErrorData &) = default;
    ZQTarvikErrorData &operator=(const ZQTarvikErrorData &) = default;
    bool operator==(const ZQTarvikErrorData &) const = default;

    /* statusName: the trouble's title (ZQConstants::tarvikStatusName); empty for other codes. */
    std::string statusName() const;

    /* solution, errorMessage: the advice for the trouble (ZQConstants::tarvikStatusSolution). */
    std::string solution() const;
    std::string errorMessage() const;

    /* illust: the registered illustration of the trouble (ZQConstants::tarvikErrorIllust);
     * null for 12, 13 and other codes, or when none is registered. */
    std::shared_ptr<const platform::app::NamedImage> illust() const;

    const std::string &serialNumber() const { return serialNumber_; }
    void setSerialNumber(std::string serialNumber) { serialNumber_ = std::move(serialNumber); }
    const std::string &ipAddress() const { return ipAddress_; }
    void setIpAddress(std::string ipAddress) { ipAddress_ = std::move(ipAddress); }
    bool isUsb() const { return isUsb_; }
    void setIsUsb(bool isUsb) { isUsb_ = isUsb; }
    int32_t status() const { return status_; }
    void setStatus(int32_t status) { status_ = status; }
    const std::string &errorTime() const { return errorTime_; }
    void setErrorTime(std::string errorTime) { errorTime_ = std::move(errorTime); }

private:
    bool isUsb_ = false;
    int32_t status_ = 0;
    std::string serialNumber_;
    std::string ipAddress_;
    std::string errorTime_;
};

class VQ_API ZQInnerErrorLogData {
public:
    /* Flags of the error detail: bits 0 to 5. (The spellings are those of the log entry.) */
    bool errorOpenedCover() const { return (errorDetail_ & kErrorDetailOpenedCover) != 0; }
    bool errorJam() const { return (errorDetail_ & kErrorDetailJam) != 0; }
    bool errorAgc() const { return (errorDetail_ & kErrorDetailAgc) != 0; }
    bool errorFullStrageNameCard() const { return (errorDetail_ & kErrorDetailFullStorage) != 0; }
    bool errorNothingSavedStrage() const { return (errorDetail_ & kErrorDetailNothingSaved) != 0; }
    bool errorFullRomCapacity() const { return (errorDetail_ & kErrorDetailFullRom) != 0; }

    /* Flags of the jam detail: bits 0, 2 and 1. */
    bool jamMissFeed() const { return (jamDetail_ & kJamDetailMissFeed) != 0; }
    bool jamRemaining() const { return (jamDetail_ & kJamDetailRemaining) != 0; }
    bool jamSizeError() const { return (jamDetail_ & kJamDetailSizeError) != 0; }

    /*
     * createTarvikErrorList: a record per set flag, tested in the order 8 (cover), 11 (miss
     * feed), 10 (size), 9 (remaining), 13 (lamp), 6 (box full), 7 (no box), 12 (memory), each
     * with errorTime = dateTime(); serial number, address and link stay empty.
     */
    std::vector<ZQTarvikErrorData> createTarvikErrorList() const;

    const std::string &dateTime() const { return dateTime_; }
    void setDateTime(std::string dateTime) { dateTime_ = std::move(dateTime); }
    int64_t errorDetail() const { return errorDetail_; }
    void setErrorDetail(int64_t errorDetail) { errorDetail_ = errorDetail; }
    int64_t jamDetail() const { return jamDetail_; }
    void setJamDetail(int64_t jamDetail) { jamDetail_ = jamDetail; }

private:
    std::string dateTime_;
    int64_t errorDetail_ = 0;
    int64_t jamDetail_ = 0;
};

}  // namespace vq

#endif
