/*
 * zq_tarvik_response_telegrams.cpp: the replies read at fixed offsets.
 *
 *   Search and session    ZQXR00Search (serial cut), ZQXR02Connect (serial and image
 *                         positions), ZQXR31Disconnect
 *   Result only           ZQXR04, ZQXR06, ZQXR08, ZQXR25, ZQXR27, ZQXR29
 *   Settings              ZQXR10ChangeDeviceSettings, ZQXR12ChangeNetworkSettings,
 *                         formattedIpAddress
 *
 * The status, error-log and card-image replies have files of their own.
 */
#include <cstdio>

#include "telegram_text.h"
#include "vq/zq_tarvik_response_telegrams.h"

namespace vq {
namespace {

// Serial numbers are kept to this many characters; the connect reply may append two digits
// of image positions behind them.
constexpr size_t kSerialLength = 11;
constexpr size_t kSerialWidth = 20;
constexpr size_t kDeviceNameWidth = 48;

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
        serial = telegramtext::firstCharacters(serial, kSerialLength);
    }
    serialNumber_ = std::move(serial);
    ipAddress_ = getIpAddress(bytes, 32);
    tcpPortNumber_ = getInt32(bytes, 36, 2);
    return true;
}

/* ---- 02 connect ---- */

bool ZQXR02ConnectResponseTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    if (!initWithResult(bytes, responseCode_) || !holds(bytes, 88)) return false;
    std::string serial = getString(bytes, 12, kSerialWidth).value_or(std::string());
    if (telegramtext::characterCount(serial) >= kSerialLength + 2) {
        int64_t front = positionDigit(telegramtext::characterAt(serial, kSerialLength));
        int64_t back = positionDigit(telegramtext::characterAt(serial, kSerialLength + 1));
        if (front != 0 && back != 0) {
            frontImagePosition_ = front;
            backImagePosition_ = back;
        }
        serial = telegramtext::firstCharacters(serial, kSerialLength);
    }
    serialNumber_ = std::move(serial);
    deviceName_ = getString(bytes, 32, kDeviceNameWidth).value_or(std::string());
    fwVersion_ = getIpAddress(bytes, 80);
    statusAccessPass_ = getInt32(bytes, 84, 4);
    if (frontImagePosition_ == 0) frontImagePosition_ = kDefaultImagePosition;
    if (backImagePosition_ == 0) backImagePosition_ = kDefaultImagePosition;
    return true;
}

/* ---- result-only replies ---- */

bool ZQXR04AuthAccessPassResponseTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    return initWithResult(bytes, authResult_);
}

bool ZQXR06ChangeAccessPassResponseTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    return initWithResult(bytes, result_);
}

bool ZQXR08ChangeSystemTimeResponseTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    return initWithResult(bytes, result_);
}

bool ZQXR25InitializeDeviceResponseTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    return initWithResult(bytes, responseCode_);
}

bool ZQXR27StartFirmwareUpdateResponseTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    return initWithResult(bytes, responseCode_);
}

bool ZQXR29SendFirmwareFileResponseTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    return initWithResult(bytes, responseCode_);
}

bool ZQXR31DisconnectResponseTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    return initWithResult(bytes, responseCode_);
}

/* ---- 10 device settings ---- */

bool ZQXR10ChangeDeviceSettingsResponseTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    if (!initWithResult(bytes, result_) || !holds(bytes, 64)) return false;
    deviceName_ = getString(bytes, 12, kDeviceNameWidth).value_or(std::string());
    dataCount_ = getInt32(bytes, 60, 2);
    feedCounter_ = getInt32(bytes, 62, 2);
    return true;
}

/* ---- 12 network settings ---- */

bool ZQXR12ChangeNetworkSettingsResponseTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    if (!initWithResult(bytes, result_) || !holds(bytes, 28)) return false;
    networkEnabled_ = getInt32(bytes, 12, 2);
    tcpPortNumber_ = getInt32(bytes, 14, 2);
    ipv4_ = getIpAddress(bytes, 16);
    subnetMask_ = getIpAddress(bytes, 20);
    defaultGateway_ = getIpAddress(bytes, 24);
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
