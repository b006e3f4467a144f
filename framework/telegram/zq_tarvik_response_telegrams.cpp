/*
 * zq_tarvik_response_telegrams.cpp: the replies read at fixed offsets.
 *
 *   Search and session    ZQXR00Search (serial cut), ZQXR02Connect (serial and image
 *                         positions)
 *   Result only           ZQXR04, ZQTarvikResultResponseTelegram (06, 08),
 *                         ZQTarvikResponseCodeTelegram (25, 27, 29, 31)
 *   Settings              ZQXR10ChangeDeviceSettings, ZQXR12ChangeNetworkSettings,
 *                         formattedIpAddress
 *
 * The status, error-log and card-image replies have files of their own.
 */
#include <cstdio>

#include "settings_fields.h"
#include "telegram_text.h"
#include "vq/zq_string.h"
#include "vq/zq_tarvik_response_telegrams.h"

namespace vq {
namespace {

// Serial numbers are kept to this many characters; the connect reply may append two digits
// of image positions behind them.
constexpr size_t kSerialLength = 11;
constexpr size_t kSerialWidth = 20;

// An image position digit 1 to 9 as its value; 0 for any other character.
int64_t positionDigit(char16_t c) {
    return c >= u'1' && c <= u'9' ? c - u'0' : 0;
}

}  // namespace

/* ---- 00 search ---- */

bool ZQXR00SearchResponseTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    if (!initWithResult(bytes, responseCode_) || !holds(bytes, 38)) return false;
    std::string serial = getString(bytes, 12, kSerialWidth).value_or(std::string());
    if (telegramtext::characterCount(serial) >= kSerialLength + 1) {
        serial = ZQString::substring(serial, 0, kSerialLength);
    }
    serialNumber_ = std::move(serial);
    ipAddress_ = getIpAddress(bytes, 32);
    tcpPortNumber_ = getInt32(bytes, 36, 2);
    return true;
}

/* ---- 02 connect ---- */

bool ZQXR02ConnectResponseTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    if (!initWithResult(bytes, responseCode_) || !holds(bytes, 88)) return false;
    setSerialNumberField(getString(bytes, 12, kSerialWidth).value_or(std::string()));
    deviceName_ = getString(bytes, 32, settingsfields::kDeviceNameWidth).value_or(std::string());
    fwVersion_ = getIpAddress(bytes, 80);
    statusAccessPass_ = getInt32(bytes, 84, 4);
    return true;
}

void ZQXR02ConnectResponseTelegram::setSerialNumberField(std::string serial) {
    if (telegramtext::characterCount(serial) >= kSerialLength + 2) {
        int64_t front = positionDigit(telegramtext::characterAt(serial, kSerialLength));
        int64_t back = positionDigit(telegramtext::characterAt(serial, kSerialLength + 1));
        if (front != 0 && back != 0) {
            frontImagePosition_ = front;
            backImagePosition_ = back;
        }
        serial = ZQString::substring(serial, 0, kSerialLength);
    }
    serialNumber_ = std::move(serial);
    if (frontImagePosition_ == 0) frontImagePosition_ = kDefaultImagePosition;
    if (backImagePosition_ == 0) backImagePosition_ = kDefaultImagePosition;
}

/* ---- result-only replies ---- */

bool ZQXR04AuthAccessPassResponseTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    return initWithResult(bytes, authResult_);
}

bool ZQTarvikResultResponseTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    return initWithResult(bytes, result_);
}

bool ZQTarvikResponseCodeTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    return initWithResult(bytes, responseCode_);
}

/* ---- 10 device settings ---- */

bool ZQXR10ChangeDeviceSettingsResponseTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    if (!initWithResult(bytes, result_)) return false;
    if (!holds(bytes, settingsfields::kDeviceSettingsEnd)) return false;
    settingsfields::DeviceSettings fields = settingsfields::readDeviceSettings(bytes);
    deviceName_ = std::move(fields.deviceName);
    dataCount_ = fields.dataCount;
    feedCounter_ = fields.feedCounter;
    return true;
}

/* ---- 12 network settings ---- */

bool ZQXR12ChangeNetworkSettingsResponseTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    if (!initWithResult(bytes, result_)) return false;
    if (!holds(bytes, settingsfields::kNetworkSettingsEnd)) return false;
    settingsfields::NetworkSettings fields = settingsfields::readNetworkSettings(bytes);
    networkEnabled_ = fields.networkEnabled;
    tcpPortNumber_ = fields.tcpPortNumber;
    ipv4_ = std::move(fields.ipv4);
    subnetMask_ = std::move(fields.subnetMask);
    defaultGateway_ = std::move(fields.defaultGateway);
    return true;
}

std::string ZQXR12ChangeNetworkSettingsResponseTelegram::formattedIpAddress() const {
    static const std::string kUnknown = "---:---:---:---";
    std::vector<std::string_view> parts = telegramtext::splitAt(ipv4_, '.');
    if (ipv4_.empty() || parts.size() != 4) return kUnknown;
    long numbers[4];
    for (size_t i = 0; i < 4; ++i) {
        // A part longer than a long holds is no address part either.
        if (!telegramtext::isDecimalNumber(parts[i]) || parts[i].size() > 9) return kUnknown;
        numbers[i] = std::stol(std::string(parts[i]));
    }
    char text[48];
    std::snprintf(text, sizeof text, "%03ld:%03ld:%03ld:%03ld", numbers[0], numbers[1], numbers[2],
                  numbers[3]);
    return text;
}

}  // namespace vq
