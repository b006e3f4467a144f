/*
 * vq/zq_tarvik_response_telegrams.h: the fourteen replies of the scanner.
 *
 *   Search and session    ZQXR00Search, ZQXR02Connect, ZQXR31Disconnect
 *   Access pass           ZQXR04AuthAccessPass, ZQXR06ChangeAccessPass
 *   Settings              ZQXR08ChangeSystemTime, ZQXR10ChangeDeviceSettings,
 *                         ZQXR12ChangeNetworkSettings (formattedIpAddress)
 *   Status                ZQXR14GetStatus: counters, date and the fifteen flag tests
 *   Error log             ZQXR16GetErrorLog: entries expanded into trouble records
 *   Card image            ZQXR18GetNameCardImage: date, front and back image files
 *   Device maintenance    ZQXR25InitializeDevice, ZQXR27StartFirmwareUpdate,
 *                         ZQXR29SendFirmwareFile
 *
 * Each class is named ZQXR<number><purpose>ResponseTelegram; the replies that carry a result
 * alone share ZQTarvikResultResponseTelegram (06, 08) or ZQTarvikResponseCodeTelegram (25, 27,
 * 29, 31), which read it. ZQBaseTarvikTelegram::fromBinary
 * picks the class by number and reads it with initWithBytes; the USB transport makes the same
 * classes with their default constructor and fills the properties, so the properties are the
 * contract. Every body begins with a 4-byte result at 8 (0: success).
 *
 * initWithBytes reads only what the received bytes hold: it fails (the telegram gives no
 * object) when they are shorter than the fields it reads, which depend on the result where
 * the later fields are conditional (14: 12 bytes, or 64 for results 0 and 117; 18: 12, or
 * 36 + front size + back size for result 0; 16: 16 + 20 x entry count), sizes and counts
 * below 0 counting as 0, in 64-bit arithmetic. Texts that are not UTF-8 read as empty.
 */
#ifndef VQ_ZQ_TARVIK_RESPONSE_TELEGRAMS_H
#define VQ_ZQ_TARVIK_RESPONSE_TELEGRAMS_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vq/export.h"
#include "vq/zq_base_tarvik_telegram.h"
#include "vq/zq_date.h"
#include "vq/zq_tarvik_error_data.h"

namespace vq {

/* The status result after which the status fields are present although it is not 0. */
inline constexpr int64_t kStatusResultWithFields = 117;

/* The image position the scanner has when it reports none (1 to 9, 5 in the middle). */
inline constexpr int64_t kDefaultImagePosition = 5;

/* 00: a scanner's answer to the network search. */
class VQ_API ZQXR00SearchResponseTelegram : public ZQBaseTarvikTelegram {
public:
    /*
     * initWithBytes: needs 38 bytes. serialNumber is the 20-byte text at 12, cut to its first
     * 11 characters when it has 12 or more; ipAddress the IPv4 field at 32, tcpPortNumber the
     * 2-byte integer at 36.
     */
    bool initWithBytes(std::span<const uint8_t> bytes) override;

    int64_t responseCode() const { return responseCode_; }
    void setResponseCode(int64_t value) { responseCode_ = value; }
    const std::string &serialNumber() const { return serialNumber_; }
    void setSerialNumber(std::string value) { serialNumber_ = std::move(value); }
    const std::string &ipAddress() const { return ipAddress_; }
    void setIpAddress(std::string value) { ipAddress_ = std::move(value); }
    int64_t tcpPortNumber() const { return tcpPortNumber_; }
    void setTcpPortNumber(int64_t value) { tcpPortNumber_ = value; }

private:
    int64_t responseCode_ = 0;
    std::string serialNumber_;
    std::string ipAddress_;
    int64_t tcpPortNumber_ = 0;
};

/* 02: the scanner's identity at the start of a session. */
class VQ_API ZQXR02ConnectResponseTelegram : public ZQBaseTarvikTelegram {
public:
    /*
     * initWithBytes: needs 88 bytes: serial number (20 at 12), deviceName (48 at 32),
     * fwVersion (the four bytes at 80 as "%d.%d.%d.%d"), statusAccessPass (4 at 84).
     *   (1) A serial of 13 or more characters gives its first 11 as serialNumber; when its
     *       12th and 13th characters are both digits 1 to 9 they are frontImagePosition and
     *       backImagePosition. A shorter serial stays as read.
     *   (2) A position still 0 at the end becomes 5.
     */
    bool initWithBytes(std::span<const uint8_t> bytes) override;

    /*
     * setSerialNumberField: the serial-number field as the scanner sent it (its text before
     * the first zero byte): serialNumber and both image positions as (1) and (2) of
     * initWithBytes say. The USB link reads its reply structure with it.
     */
    void setSerialNumberField(std::string serial);

    int64_t responseCode() const { return responseCode_; }
    void setResponseCode(int64_t value) { responseCode_ = value; }
    const std::string &serialNumber() const { return serialNumber_; }
    void setSerialNumber(std::string value) { serialNumber_ = std::move(value); }
    const std::string &deviceName() const { return deviceName_; }
    void setDeviceName(std::string value) { deviceName_ = std::move(value); }
    const std::string &fwVersion() const { return fwVersion_; }
    void setFwVersion(std::string value) { fwVersion_ = std::move(value); }
    int64_t statusAccessPass() const { return statusAccessPass_; }
    void setStatusAccessPass(int64_t value) { statusAccessPass_ = value; }
    int64_t frontImagePosition() const { return frontImagePosition_; }
    void setFrontImagePosition(int64_t value) { frontImagePosition_ = value; }
    int64_t backImagePosition() const { return backImagePosition_; }
    void setBackImagePosition(int64_t value) { backImagePosition_ = value; }

private:
    int64_t responseCode_ = 0;
    std::string serialNumber_;
    std::string deviceName_;
    std::string fwVersion_;
    int64_t statusAccessPass_ = 0;
    int64_t frontImagePosition_ = 0;
    int64_t backImagePosition_ = 0;
};

/* 04: the result of the authentication (0: accepted). Needs 12 bytes. */
class VQ_API ZQXR04AuthAccessPassResponseTelegram : public ZQBaseTarvikTelegram {
public:
    bool initWithBytes(std::span<const uint8_t> bytes) override;
    int64_t authResult() const { return authResult_; }
    void setAuthResult(int64_t value) { authResult_ = value; }

private:
    int64_t authResult_ = 0;
};

/* The replies whose body is a result named result alone (06, 08). Needs 12 bytes. */
class VQ_API ZQTarvikResultResponseTelegram : public ZQBaseTarvikTelegram {
public:
    bool initWithBytes(std::span<const uint8_t> bytes) override;
    int64_t result() const { return result_; }
    void setResult(int64_t value) { result_ = value; }

private:
    int64_t result_ = 0;
};

/* 06: the result of the access-pass change. */
class VQ_API ZQXR06ChangeAccessPassResponseTelegram : public ZQTarvikResultResponseTelegram {};

/* 08: the result of the clock change. */
class VQ_API ZQXR08ChangeSystemTimeResponseTelegram : public ZQTarvikResultResponseTelegram {};

/* 10: the device settings as the scanner holds them. Needs 64 bytes. */
class VQ_API ZQXR10ChangeDeviceSettingsResponseTelegram : public ZQBaseTarvikTelegram {
public:
    bool initWithBytes(std::span<const uint8_t> bytes) override;

    int64_t result() const { return result_; }
    void setResult(int64_t value) { result_ = value; }
    const std::string &deviceName() const { return deviceName_; }
    void setDeviceName(std::string value) { deviceName_ = std::move(value); }
    int64_t dataCount() const { return dataCount_; }
    void setDataCount(int64_t value) { dataCount_ = value; }
    int64_t feedCounter() const { return feedCounter_; }
    void setFeedCounter(int64_t value) { feedCounter_ = value; }

private:
    int64_t result_ = 0;
    std::string deviceName_;
    int64_t dataCount_ = 0;
    int64_t feedCounter_ = 0;
};

/* 12: the network settings as the scanner holds them. Needs 28 bytes. */
class VQ_API ZQXR12ChangeNetworkSettingsResponseTelegram : public ZQBaseTarvikTelegram {
public:
    bool initWithBytes(std::span<const uint8_t> bytes) override;

    /*
     * formattedIpAddress: ipv4 as "%03ld:%03ld:%03ld:%03ld"; "---:---:---:---" when it is
     * empty, has not four dot-separated parts, or a part is not a decimal number.
     */
    std::string formattedIpAddress() const;

    int64_t result() const { return result_; }
    void setResult(int64_t value) { result_ = value; }
    int64_t networkEnabled() const { return networkEnabled_; }
    void setNetworkEnabled(int64_t value) { networkEnabled_ = value; }
    int64_t tcpPortNumber() const { return tcpPortNumber_; }
    void setTcpPortNumber(int64_t value) { tcpPortNumber_ = value; }
    const std::string &ipv4() const { return ipv4_; }
    void setIpv4(std::string value) { ipv4_ = std::move(value); }
    const std::string &subnetMask() const { return subnetMask_; }
    void setSubnetMask(std::string value) { subnetMask_ = std::move(value); }
    const std::string &defaultGateway() const { return defaultGateway_; }
    void setDefaultGateway(std::string value) { defaultGateway_ = std::move(value); }

private:
    int64_t result_ = 0;
    int64_t networkEnabled_ = 0;
    int64_t tcpPortNumber_ = 0;
    std::string ipv4_;
    std::string subnetMask_;
    std::string defaultGateway_;
};

/* 14: status flags, counters and clock. */
class VQ_API ZQXR14GetStatusResponseTelegram : public ZQBaseTarvikTelegram {
public:
    /*
     * initWithBytes: needs 12 bytes; for result 0 or 117 also the fields up to 64. Other
     * results leave every other property at 0 and empty. dateTime is the six 2-byte numbers
     * at 52 as "yyyy/MM/dd HH:mm:ss" in local time, empty when they are no date.
     */
    bool initWithBytes(std::span<const uint8_t> bytes) override;

    /* Flags of status: bits 0, 1, 2, 4, 5, 6 (bit 3 has none). */
    bool isRunning() const { return (status_ & 0x01) != 0; }
    bool hasErrorDetail() const { return (status_ & 0x02) != 0; }
    bool hasErrorLog() const { return (status_ & 0x04) != 0; }
    bool hasTransferImage() const { return (status_ & 0x10) != 0; }
    bool hasSaveImage() const { return (status_ & 0x20) != 0; }
    bool hasNameCard() const { return (status_ & 0x40) != 0; }

    /* Flags of errorDetail and jamDetail (the spellings are those of the status reply). */
    bool errorOpenedCover() const { return (errorDetail_ & kErrorDetailOpenedCover) != 0; }
    bool errorJam() const { return (errorDetail_ & kErrorDetailJam) != 0; }
    bool errorAgc() const { return (errorDetail_ & kErrorDetailAgc) != 0; }
    bool errorFullStorageNameCard() const { return (errorDetail_ & kErrorDetailFullStorage) != 0; }
    bool errorNothingSavedStorage() const { return (errorDetail_ & kErrorDetailNothingSaved) != 0; }
    bool errorFullRomCapacity() const { return (errorDetail_ & kErrorDetailFullRom) != 0; }
    bool jamMissFeed() const { return (jamDetail_ & kJamDetailMissFeed) != 0; }
    bool jamRemaining() const { return (jamDetail_ & kJamDetailRemaining) != 0; }
    bool jamSizeError() const { return (jamDetail_ & kJamDetailSizeError) != 0; }

    int64_t result() const { return result_; }
    void setResult(int64_t value) { result_ = value; }
    int64_t status() const { return status_; }
    void setStatus(int64_t value) { status_ = value; }
    int64_t errorDetail() const { return errorDetail_; }
    void setErrorDetail(int64_t value) { errorDetail_ = value; }
    int64_t jamDetail() const { return jamDetail_; }
    void setJamDetail(int64_t value) { jamDetail_ = value; }
    int64_t errorLogCount() const { return errorLogCount_; }
    void setErrorLogCount(int64_t value) { errorLogCount_ = value; }
    int64_t totalFeedCount() const { return totalFeedCount_; }
    void setTotalFeedCount(int64_t value) { totalFeedCount_ = value; }
    int64_t transferImageCount() const { return transferImageCount_; }
    void setTransferImageCount(int64_t value) { transferImageCount_ = value; }
    int64_t imageCount() const { return imageCount_; }
    void setImageCount(int64_t value) { imageCount_ = value; }
    int64_t romFreeSpace() const { return romFreeSpace_; }
    void setRomFreeSpace(int64_t value) { romFreeSpace_ = value; }
    const std::string &dateTime() const { return dateTime_; }
    void setDateTime(std::string value) { dateTime_ = std::move(value); }

private:
    int64_t result_ = 0;
    int64_t status_ = 0;
    int64_t errorDetail_ = 0;
    int64_t jamDetail_ = 0;
    int64_t errorLogCount_ = 0;
    int64_t totalFeedCount_ = 0;
    int64_t transferImageCount_ = 0;
    int64_t imageCount_ = 0;
    int64_t romFreeSpace_ = 0;
    std::string dateTime_;
};

/* 16: the error log. */
class VQ_API ZQXR16GetErrorLogResponseTelegram : public ZQBaseTarvikTelegram {
public:
    /*
     * initWithBytes: needs 16 + 20 x max(logCount, 0) bytes; keeps the telegram as received
     * (8 + header body size bytes) in binaryData and expands the entries from 16 into
     * errorList (setErrorLogList).
     */
    bool initWithBytes(std::span<const uint8_t> bytes) override;

    /*
     * setErrorLogList: replaces errorList by the records of logCount() entries of 20 bytes
     * from offset (year, month, day, hour, minute, second as 2-byte integers, error detail
     * and jam detail as 4-byte ones), each expanded by ZQInnerErrorLogData in its order.
     *   bytes    the bytes holding the entries (the USB transport passes the entries alone,
     *            offset 0)
     *   Returns false, leaving errorList empty, when the entries reach past the bytes. A count
     *   of 0 or less gives an empty list.
     */
    bool setErrorLogList(std::span<const uint8_t> bytes, size_t offset);

    /* dataSize: logCount x 20 + 8, the body size of a reply with that many entries. */
    int64_t dataSize() const override { return logCount_ * 20 + 8; }

    int64_t responseCode() const { return responseCode_; }
    void setResponseCode(int64_t value) { responseCode_ = value; }
    int64_t logCount() const { return logCount_; }
    void setLogCount(int64_t value) { logCount_ = value; }
    const std::vector<ZQTarvikErrorData> &errorList() const { return errorList_; }
    std::vector<ZQTarvikErrorData> &errorList() { return errorList_; }
    const std::vector<uint8_t> &binaryData() const { return binaryData_; }
    void setBinaryData(std::vector<uint8_t> value) { binaryData_ = std::move(value); }

private:
    int64_t responseCode_ = 0;
    int64_t logCount_ = 0;
    std::vector<ZQTarvikErrorData> errorList_;
    std::vector<uint8_t> binaryData_;
};

/* 18: one card's image files. */
class VQ_API ZQXR18GetNameCardImageResponseTelegram : public ZQBaseTarvikTelegram {
public:
    /*
     * initWithBytes: needs 12 bytes; for result 0 also 36 + max(front, 0) + max(back, 0).
     *   (1) dateTime: the six 2-byte numbers at 12 as a local date, plus the milliseconds at
     *       24 as milliseconds / 1000 seconds (single precision); numbers that are no date
     *       give 1970-01-01 00:00:00 UTC without the milliseconds.
     *   (2) The front image is the front-size bytes from 36, the back image the back-size
     *       bytes after it; a size of 0 or less gives an empty image.
     *   (3) A result other than 0 leaves no date, sizes 0 and empty images.
     */
    bool initWithBytes(std::span<const uint8_t> bytes) override;

    int64_t responseCode() const { return responseCode_; }
    void setResponseCode(int64_t value) { responseCode_ = value; }
    const std::optional<Date> &dateTime() const { return dateTime_; }
    void setDateTime(std::optional<Date> value) { dateTime_ = value; }
    int64_t frontImageDataSize() const { return frontImageDataSize_; }
    void setFrontImageDataSize(int64_t value) { frontImageDataSize_ = value; }
    int64_t backImageDataSize() const { return backImageDataSize_; }
    void setBackImageDataSize(int64_t value) { backImageDataSize_ = value; }
    const std::vector<uint8_t> &frontImageData() const { return frontImageData_; }
    void setFrontImageData(std::vector<uint8_t> value) { frontImageData_ = std::move(value); }
    const std::vector<uint8_t> &backImageData() const { return backImageData_; }
    void setBackImageData(std::vector<uint8_t> value) { backImageData_ = std::move(value); }

private:
    int64_t responseCode_ = 0;
    std::optional<Date> dateTime_;
    int64_t frontImageDataSize_ = 0;
    int64_t backImageDataSize_ = 0;
    std::vector<uint8_t> frontImageData_;
    std::vector<uint8_t> backImageData_;
};

/* The replies whose body is a result named responseCode alone (25, 27, 29, 31). Needs 12
 * bytes. */
class VQ_API ZQTarvikResponseCodeTelegram : public ZQBaseTarvikTelegram {
public:
    bool initWithBytes(std::span<const uint8_t> bytes) override;
    int64_t responseCode() const { return responseCode_; }
    void setResponseCode(int64_t value) { responseCode_ = value; }

private:
    int64_t responseCode_ = 0;
};

/* 25: the result of the initialisation. */
class VQ_API ZQXR25InitializeDeviceResponseTelegram : public ZQTarvikResponseCodeTelegram {};

/* 27: the scanner's readiness for a firmware update. */
class VQ_API ZQXR27StartFirmwareUpdateResponseTelegram : public ZQTarvikResponseCodeTelegram {};

/* 29: the result of the firmware transfer. */
class VQ_API ZQXR29SendFirmwareFileResponseTelegram : public ZQTarvikResponseCodeTelegram {};

/* 31: the end of the session. */
class VQ_API ZQXR31DisconnectResponseTelegram : public ZQTarvikResponseCodeTelegram {};

}  // namespace vq

#endif
