/*
 * vq/zq_tarvik_request_telegrams.h: the fourteen requests the suite sends to the scanner.
 *
 *   Search and session    ZQXR99Search, ZQXR01Connect, ZQXR30Disconnect
 *   Access pass           ZQXR03AuthAccessPass, ZQXR05ChangeAccessPass
 *   Settings              ZQXR07ChangeSystemTime, ZQXR09ChangeDeviceSettings,
 *                         ZQXR11ChangeNetworkSettings
 *   Status and data       ZQXR13GetStatus, ZQXR15GetErrorLog, ZQXR17GetNameCardImage
 *   Device maintenance    ZQXR24InitializeDevice, ZQXR26StartFirmwareUpdate,
 *                         ZQXR28SendFirmwareFile
 *
 * Each class is named ZQXR<number><purpose>RequestTelegram (03 and 05 share the access-pass
 * body of ZQTarvikAccessPassRequestTelegram). Its constructor sets the frame
 * (identifier "XR", number, body size) and the body values; toData() gives the bytes to send,
 * every byte written. Values pass through unchanged (the daemon chooses item, getMethod and
 * index). The reply each request expects carries its number plus one; the search's carries 00.
 *
 * Body layouts (offsets from the start of the telegram):
 *   99  8   text 8 "REQUEST"
 *   03  20  text 20 accessPass               05  20  text 20 accessPass
 *   07  12  2-byte year, month, day, hour, minute, second at 8, 10, ..., 18
 *   09  56  int 4 item, text 48 deviceName at 12, 2-byte dataCount at 60, feedCounter at 62
 *   11  20  int 4 item, 2-byte networkEnabled at 12, tcpPortNumber at 14, IPv4 ipv4 at 16,
 *           subnetMask at 20, defaultGateway at 24
 *   15  4   1-byte getMethod (1), three zero bytes
 *   17  4   2-byte getMethod, 2-byte index
 *   28  4+n 4-byte fileSize n, then the n bytes of the firmware file
 *   01, 13, 24, 26, 30: no body.
 *
 * initWithBytes (through ZQBaseTarvikTelegram::requestFromBinary) reads a request back from
 * its bytes, for the simulated scanner and the telegram tool.
 */
#ifndef VQ_ZQ_TARVIK_REQUEST_TELEGRAMS_H
#define VQ_ZQ_TARVIK_REQUEST_TELEGRAMS_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vq/export.h"
#include "vq/zq_base_tarvik_telegram.h"

namespace vq {

/* 99: the network search, sent by UDP broadcast. */
class VQ_API ZQXR99SearchRequestTelegram : public ZQBaseTarvikTelegram {
public:
    /* init: body 8, identify "REQUEST". */
    ZQXR99SearchRequestTelegram();
    std::vector<uint8_t> toBinary() const override;
    bool initWithBytes(std::span<const uint8_t> bytes) override;

    const std::string &identify() const { return identify_; }
    void setIdentify(std::string identify) { identify_ = std::move(identify); }

private:
    std::string identify_;
};

/* 01: opens the session; the reply carries serial number, name and firmware version. */
class VQ_API ZQXR01ConnectRequestTelegram : public ZQBaseTarvikTelegram {
public:
    ZQXR01ConnectRequestTelegram();
};

/* The requests whose body is an access pass of 20 bytes (03, 05). */
class VQ_API ZQTarvikAccessPassRequestTelegram : public ZQBaseTarvikTelegram {
public:
    std::vector<uint8_t> toBinary() const override;
    bool initWithBytes(std::span<const uint8_t> bytes) override;

    const std::string &accessPass() const { return accessPass_; }
    void setAccessPass(std::string accessPass) { accessPass_ = std::move(accessPass); }

protected:
    /* Body 20; a pass over 20 UTF-8 bytes is cut when written. */
    ZQTarvikAccessPassRequestTelegram(std::string_view commandNumber, std::string accessPass);

private:
    std::string accessPass_;
};

/* 03: authenticates with an access pass (the empty text when none is set). */
class VQ_API ZQXR03AuthAccessPassRequestTelegram : public ZQTarvikAccessPassRequestTelegram {
public:
    /* initWithAccessPass: the pass to authenticate with. */
    explicit ZQXR03AuthAccessPassRequestTelegram(std::string accessPass = {})
        : ZQTarvikAccessPassRequestTelegram("03", std::move(accessPass)) {}
};

/* 05: sets a new access pass. */
class VQ_API ZQXR05ChangeAccessPassRequestTelegram : public ZQTarvikAccessPassRequestTelegram {
public:
    /* initWithAccessPass: the new pass. */
    explicit ZQXR05ChangeAccessPassRequestTelegram(std::string accessPass = {})
        : ZQTarvikAccessPassRequestTelegram("05", std::move(accessPass)) {}
};

/* 07: sets the scanner's clock. */
class VQ_API ZQXR07ChangeSystemTimeRequestTelegram : public ZQBaseTarvikTelegram {
public:
    /* initWithYear:month:day:hour:minute:second: body 12, each value a 2-byte field. */
    ZQXR07ChangeSystemTimeRequestTelegram(int64_t year = 0, int64_t month = 0, int64_t day = 0,
                                          int64_t hour = 0, int64_t minute = 0, int64_t second = 0);
    std::vector<uint8_t> toBinary() const override;
    bool initWithBytes(std::span<const uint8_t> bytes) override;

    int64_t year() const { return year_; }
    void setYear(int64_t year) { year_ = year; }
    int64_t month() const { return month_; }
    void setMonth(int64_t month) { month_ = month; }
    int64_t day() const { return day_; }
    void setDay(int64_t day) { day_ = day; }
    int64_t hour() const { return hour_; }
    void setHour(int64_t hour) { hour_ = hour; }
    int64_t minute() const { return minute_; }
    void setMinute(int64_t minute) { minute_ = minute; }
    int64_t second() const { return second_; }
    void setSecond(int64_t second) { second_ = second; }

private:
    int64_t year_, month_, day_, hour_, minute_, second_;
};

/* 09: reads (item 0) or changes the device settings: name, data save count, feed counter. */
class VQ_API ZQXR09ChangeDeviceSettingsRequestTelegram : public ZQBaseTarvikTelegram {
public:
    /* initWithItem:deviceName:dataCount:feedCounter: body 56; the name is cut to 48 bytes. */
    ZQXR09ChangeDeviceSettingsRequestTelegram(int64_t item = 0, std::string deviceName = {},
                                              int64_t dataCount = 0, int64_t feedCounter = 0);
    std::vector<uint8_t> toBinary() const override;
    bool initWithBytes(std::span<const uint8_t> bytes) override;

    int64_t item() const { return item_; }
    void setItem(int64_t item) { item_ = item; }
    const std::string &deviceName() const { return deviceName_; }
    void setDeviceName(std::string deviceName) { deviceName_ = std::move(deviceName); }
    int64_t dataCount() const { return dataCount_; }
    void setDataCount(int64_t dataCount) { dataCount_ = dataCount; }
    int64_t feedCounter() const { return feedCounter_; }
    void setFeedCounter(int64_t feedCounter) { feedCounter_ = feedCounter; }

private:
    int64_t item_;
    std::string deviceName_;
    int64_t dataCount_, feedCounter_;
};

/* 11: reads or changes the network settings. */
class VQ_API ZQXR11ChangeNetworkSettingsRequestTelegram : public ZQBaseTarvikTelegram {
public:
    /*
     * initWithItem:networkEnabled:tcpPortNumber:ipv4:subnetMask:defaultGateway: body 20; the
     * three addresses are dotted texts. toBinary raises ZQException code 13 for an address
     * without four dot-separated parts.
     */
    ZQXR11ChangeNetworkSettingsRequestTelegram(int64_t item = 0, int64_t networkEnabled = 0,
                                               int64_t tcpPortNumber = 0,
                                               std::string ipv4 = "0.0.0.0",
                                               std::string subnetMask = "0.0.0.0",
                                               std::string defaultGateway = "0.0.0.0");
    std::vector<uint8_t> toBinary() const override;
    bool initWithBytes(std::span<const uint8_t> bytes) override;

    int64_t item() const { return item_; }
    void setItem(int64_t item) { item_ = item; }
    int64_t networkEnabled() const { return networkEnabled_; }
    void setNetworkEnabled(int64_t networkEnabled) { networkEnabled_ = networkEnabled; }
    int64_t tcpPortNumber() const { return tcpPortNumber_; }
    void setTcpPortNumber(int64_t tcpPortNumber) { tcpPortNumber_ = tcpPortNumber; }
    const std::string &ipv4() const { return ipv4_; }
    void setIpv4(std::string ipv4) { ipv4_ = std::move(ipv4); }
    const std::string &subnetMask() const { return subnetMask_; }
    void setSubnetMask(std::string subnetMask) { subnetMask_ = std::move(subnetMask); }
    const std::string &defaultGateway() const { return defaultGateway_; }
    void setDefaultGateway(std::string gateway) { defaultGateway_ = std::move(gateway); }

private:
    int64_t item_, networkEnabled_, tcpPortNumber_;
    std::string ipv4_, subnetMask_, defaultGateway_;
};

/* 13: asks for the status, trouble flags and counters. */
class VQ_API ZQXR13GetStatusRequestTelegram : public ZQBaseTarvikTelegram {
public:
    ZQXR13GetStatusRequestTelegram();
};

/* 15: asks for the error log. */
class VQ_API ZQXR15GetErrorLogRequestTelegram : public ZQBaseTarvikTelegram {
public:
    /* init: body 4, getMethod 1. */
    ZQXR15GetErrorLogRequestTelegram();
    std::vector<uint8_t> toBinary() const override;
    bool initWithBytes(std::span<const uint8_t> bytes) override;

    int64_t getMethod() const { return getMethod_; }
    void setGetMethod(int64_t getMethod) { getMethod_ = getMethod; }

private:
    int64_t getMethod_;
};

/* 17: asks for one card image (front and back files). */
class VQ_API ZQXR17GetNameCardImageRequestTelegram : public ZQBaseTarvikTelegram {
public:
    /* initWithGetMethod:index: body 4. */
    explicit ZQXR17GetNameCardImageRequestTelegram(int64_t getMethod = 0, int64_t index = 0);
    std::vector<uint8_t> toBinary() const override;
    bool initWithBytes(std::span<const uint8_t> bytes) override;

    int64_t getMethod() const { return getMethod_; }
    void setGetMethod(int64_t getMethod) { getMethod_ = getMethod; }
    int64_t index() const { return index_; }
    void setIndex(int64_t index) { index_ = index; }

private:
    int64_t getMethod_, index_;
};

/* 24: returns the scanner to its factory settings. */
class VQ_API ZQXR24InitializeDeviceRequestTelegram : public ZQBaseTarvikTelegram {
public:
    ZQXR24InitializeDeviceRequestTelegram();
};

/* 26: announces a firmware update. */
class VQ_API ZQXR26StartFirmwareUpdateRequestTelegram : public ZQBaseTarvikTelegram {
public:
    ZQXR26StartFirmwareUpdateRequestTelegram();
};

/* 28: carries the firmware file. */
class VQ_API ZQXR28SendFirmwareFileRequestTelegram : public ZQBaseTarvikTelegram {
public:
    /*
     * initWithFileData: keeps the file; body size its length + 4. toBinary raises ZQException
     * code 13 "パラメータ不正" for a file whose body would not fit the 32-bit size fields.
     */
    explicit ZQXR28SendFirmwareFileRequestTelegram(std::vector<uint8_t> fileData = {});
    std::vector<uint8_t> toBinary() const override;
    bool initWithBytes(std::span<const uint8_t> bytes) override;

    /* fileSize: the length of the file, 0 when there is none. */
    int64_t fileSize() const { return static_cast<int64_t>(fileData_.size()); }
    const std::vector<uint8_t> &fileData() const { return fileData_; }

private:
    std::vector<uint8_t> fileData_;
};

/* 30: closes the session. */
class VQ_API ZQXR30DisconnectRequestTelegram : public ZQBaseTarvikTelegram {
public:
    ZQXR30DisconnectRequestTelegram();
};

}  // namespace vq

#endif
