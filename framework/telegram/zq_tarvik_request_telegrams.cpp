/*
 * zq_tarvik_request_telegrams.cpp: the requests, their bytes and their reading back.
 *
 *   Search and session    ZQXR99Search, ZQXR01Connect, ZQXR30Disconnect
 *   Access pass           ZQTarvikAccessPassRequestTelegram (03, 05)
 *   Settings              ZQXR07ChangeSystemTime, ZQXR09ChangeDeviceSettings,
 *                         ZQXR11ChangeNetworkSettings
 *   Status and data       ZQXR13GetStatus, ZQXR15GetErrorLog, ZQXR17GetNameCardImage
 *   Device maintenance    ZQXR24InitializeDevice, ZQXR26StartFirmwareUpdate,
 *                         ZQXR28SendFirmwareFile
 *
 * Each toBinary starts from the header buffer (8 + body size zero bytes, header written) and
 * writes its fields at the body offset setHeader returns; each initWithBytes reads the header,
 * checks that the received bytes hold the fields, and reads them from the same offsets.
 */
#include <cstdint>

#include "settings_fields.h"
#include "vq/zq_exception.h"
#include "vq/zq_tarvik_request_telegrams.h"

namespace vq {
namespace {

// The access pass is the whole body of 03 and 05, so their telegrams take 8 + 20 = 28 bytes. The
// announced size, the buffer and the reading check all use this constant and stay in step.
constexpr size_t kAccessPassWidth = 20;

// The largest firmware file whose body size (file + 4) fits the 32-bit size fields.
constexpr uint64_t kMaxFirmwareSize = UINT32_MAX - 4;

}  // namespace

/* ---- 99 search ---- */

ZQXR99SearchRequestTelegram::ZQXR99SearchRequestTelegram() : identify_("REQUEST") {
    // The announced size must equal the body that toBinary writes: one 8-byte field, here with the
    // seven characters of REQUEST.
    setFrame("99", 8);
}

std::vector<uint8_t> ZQXR99SearchRequestTelegram::toBinary() const {
    std::vector<uint8_t> buf = headerBuffer(8);
    // headerBuffer has already written the header; setHeader writes the same bytes again and is
    // called for the body offset it returns.
    setString(identify_, buf, setHeader(buf), 8);
    return buf;
}

bool ZQXR99SearchRequestTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    // The base reading only ensures the length the header announces, which may be less than the 8
    // + 8 bytes needed here, so the field's end is tested as well. When that second test fails,
    // the header fields have already been replaced but identify_ has not.
    if (!ZQBaseTarvikTelegram::initWithBytes(bytes) || !holds(bytes, 16)) return false;
    identify_ = getString(bytes, 8, 8).value_or(std::string());
    return true;
}

/* ---- 01 connect, 13 status, 24 initialise, 26 firmware start, 30 disconnect ---- */

ZQXR01ConnectRequestTelegram::ZQXR01ConnectRequestTelegram() {
    // A size of 0 announces no body: the telegram is the 8-byte header alone, as for 13, 24, 26
    // and 30 below.
    setFrame("01", 0);
}

ZQXR13GetStatusRequestTelegram::ZQXR13GetStatusRequestTelegram() {
    setFrame("13", 0);
}

ZQXR24InitializeDeviceRequestTelegram::ZQXR24InitializeDeviceRequestTelegram() {
    setFrame("24", 0);
}

ZQXR26StartFirmwareUpdateRequestTelegram::ZQXR26StartFirmwareUpdateRequestTelegram() {
    setFrame("26", 0);
}

ZQXR30DisconnectRequestTelegram::ZQXR30DisconnectRequestTelegram() {
    setFrame("30", 0);
}

/* ---- 03 and 05 access pass ---- */

ZQTarvikAccessPassRequestTelegram::ZQTarvikAccessPassRequestTelegram(std::string_view commandNumber,
                                                                     std::string accessPass)
    : accessPass_(std::move(accessPass)) {
    // The size is fixed at the field width whatever the length of the pass, which is not checked
    // here.
    setFrame(commandNumber, kAccessPassWidth);
}

std::vector<uint8_t> ZQTarvikAccessPassRequestTelegram::toBinary() const {
    std::vector<uint8_t> buf = headerBuffer(kAccessPassWidth);
    setString(accessPass_, buf, setHeader(buf), kAccessPassWidth);
    return buf;
}

bool ZQTarvikAccessPassRequestTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    if (!ZQBaseTarvikTelegram::initWithBytes(bytes)) return false;
    if (!holds(bytes, kTelegramHeaderSize + kAccessPassWidth)) return false;
    accessPass_ = getString(bytes, kTelegramHeaderSize, kAccessPassWidth).value_or(std::string());
    return true;
}

/* ---- 07 clock ---- */

ZQXR07ChangeSystemTimeRequestTelegram::ZQXR07ChangeSystemTimeRequestTelegram(
    int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second)
    : year_(year), month_(month), day_(day), hour_(hour), minute_(minute), second_(second) {
    // Six numbers of 2 bytes each make the 12.
    setFrame("07", 12);
}

std::vector<uint8_t> ZQXR07ChangeSystemTimeRequestTelegram::toBinary() const {
    std::vector<uint8_t> buf = headerBuffer(12);
    size_t at = setHeader(buf);
    // This order is the order in the telegram: year at byte 8, month 10, day 12, hour 14, minute
    // 16, second 18. The numbers are written as given, with no check that they form a date.
    const int64_t values[] = {year_, month_, day_, hour_, minute_, second_};
    for (int64_t value : values) {
        setInt32(value, buf, at, 2);
        at += 2;
    }
    return buf;
}

bool ZQXR07ChangeSystemTimeRequestTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    if (!ZQBaseTarvikTelegram::initWithBytes(bytes) || !holds(bytes, 20)) return false;
    // Must list the members in the same order as the values in toBinary, or a telegram read back
    // would swap its numbers. With i = 3 the offset is 8 + 6 = 14, the hour.
    int64_t *fields[] = {&year_, &month_, &day_, &hour_, &minute_, &second_};
    for (size_t i = 0; i < 6; ++i) *fields[i] = getInt32(bytes, 8 + 2 * i, 2);
    return true;
}

/* ---- 09 device settings ---- */

ZQXR09ChangeDeviceSettingsRequestTelegram::ZQXR09ChangeDeviceSettingsRequestTelegram(
    int64_t item, std::string deviceName, int64_t dataCount, int64_t feedCounter)
    : item_(item),
      deviceName_(std::move(deviceName)),
      dataCount_(dataCount),
      feedCounter_(feedCounter) {
    // 56 is 4 for the item, 48 for the name, and 2 each for the data count and the feed counter.
    setFrame("09", 56);
}

std::vector<uint8_t> ZQXR09ChangeDeviceSettingsRequestTelegram::toBinary() const {
    std::vector<uint8_t> buf = headerBuffer(56);
    size_t at = setHeader(buf);
    setInt32(item_, buf, at, 4);
    // The name has the 48 bytes between at + 4 and at + 52; a wider kDeviceNameWidth would run
    // into the data count.
    setString(deviceName_, buf, at + 4, settingsfields::kDeviceNameWidth);
    setInt32(dataCount_, buf, at + 52, 2);
    setInt32(feedCounter_, buf, at + 54, 2);
    return buf;
}

bool ZQXR09ChangeDeviceSettingsRequestTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    if (!ZQBaseTarvikTelegram::initWithBytes(bytes)) return false;
    if (!holds(bytes, settingsfields::kDeviceSettingsEnd)) return false;
    item_ = getInt32(bytes, 8, 4);
    // The fields after the first four bytes lie where reply 10 has them, so both share this
    // reader. Only those four bytes differ: the item here, the result in the reply.
    settingsfields::DeviceSettings fields = settingsfields::readDeviceSettings(bytes);
    deviceName_ = std::move(fields.deviceName);
    dataCount_ = fields.dataCount;
    feedCounter_ = fields.feedCounter;
    return true;
}

/* ---- 11 network settings ---- */

ZQXR11ChangeNetworkSettingsRequestTelegram::ZQXR11ChangeNetworkSettingsRequestTelegram(
    int64_t item, int64_t networkEnabled, int64_t tcpPortNumber, std::string ipv4,
    std::string subnetMask, std::string defaultGateway)
    : item_(item),
      networkEnabled_(networkEnabled),
      tcpPortNumber_(tcpPortNumber),
      ipv4_(std::move(ipv4)),
      subnetMask_(std::move(subnetMask)),
      defaultGateway_(std::move(defaultGateway)) {
    // 20 is 4 for the item, 2 each for the enabled value and the port, and 4 for each of the three
    // addresses.
    setFrame("11", 20);
}

std::vector<uint8_t> ZQXR11ChangeNetworkSettingsRequestTelegram::toBinary() const {
    std::vector<uint8_t> buf = headerBuffer(20);
    size_t at = setHeader(buf);
    setInt32(item_, buf, at, 4);
    setInt32(networkEnabled_, buf, at + 4, 2);
    setInt32(tcpPortNumber_, buf, at + 6, 2);
    // The addresses follow each other every 4 bytes, at bytes 16, 20 and 24 of the telegram, and
    // the last ends at 28.
    setIpAddress(ipv4_, buf, at + 8);
    setIpAddress(subnetMask_, buf, at + 12);
    setIpAddress(defaultGateway_, buf, at + 16);
    return buf;
}

bool ZQXR11ChangeNetworkSettingsRequestTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    if (!ZQBaseTarvikTelegram::initWithBytes(bytes)) return false;
    if (!holds(bytes, settingsfields::kNetworkSettingsEnd)) return false;
    item_ = getInt32(bytes, 8, 4);
    // Shared with reply 12, which carries its result where this request has the item. The length
    // check above has to come first, so that a short telegram leaves the settings untouched.
    settingsfields::NetworkSettings fields = settingsfields::readNetworkSettings(bytes);
    networkEnabled_ = fields.networkEnabled;
    tcpPortNumber_ = fields.tcpPortNumber;
    ipv4_ = std::move(fields.ipv4);
    subnetMask_ = std::move(fields.subnetMask);
    defaultGateway_ = std::move(fields.defaultGateway);
    return true;
}

/* ---- 15 error log ---- */

ZQXR15GetErrorLogRequestTelegram::ZQXR15GetErrorLogRequestTelegram() : getMethod_(1) {
    // One byte of method and three zero bytes make the announced 4.
    setFrame("15", 4);
}

std::vector<uint8_t> ZQXR15GetErrorLogRequestTelegram::toBinary() const {
    std::vector<uint8_t> buf = headerBuffer(4);
    size_t at = setHeader(buf);
    setInt32(getMethod_, buf, at, 1);
    setInt32(0, buf, at + 1, 3);
    return buf;
}

bool ZQXR15GetErrorLogRequestTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    // 9 is enough because only the method byte is read; the three bytes behind it are neither
    // needed nor looked at.
    if (!ZQBaseTarvikTelegram::initWithBytes(bytes) || !holds(bytes, 9)) return false;
    getMethod_ = getInt32(bytes, 8, 1);
    return true;
}

/* ---- 17 card image ---- */

ZQXR17GetNameCardImageRequestTelegram::ZQXR17GetNameCardImageRequestTelegram(int64_t getMethod,
                                                                             int64_t index)
    : getMethod_(getMethod), index_(index) {
    // Two 2-byte numbers, the method at byte 8 and the index at byte 10.
    setFrame("17", 4);
}

std::vector<uint8_t> ZQXR17GetNameCardImageRequestTelegram::toBinary() const {
    std::vector<uint8_t> buf = headerBuffer(4);
    size_t at = setHeader(buf);
    setInt32(getMethod_, buf, at, 2);
    setInt32(index_, buf, at + 2, 2);
    return buf;
}

bool ZQXR17GetNameCardImageRequestTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    if (!ZQBaseTarvikTelegram::initWithBytes(bytes) || !holds(bytes, 12)) return false;
    getMethod_ = getInt32(bytes, 8, 2);
    index_ = getInt32(bytes, 10, 2);
    return true;
}

/* ---- 28 firmware file ---- */

ZQXR28SendFirmwareFileRequestTelegram::ZQXR28SendFirmwareFileRequestTelegram(
    std::vector<uint8_t> fileData)
    : fileData_(std::move(fileData)) {
    // The body is a 4-byte file size followed by the file: 1000 bytes of file announce 1004 and
    // make a telegram of 1012. The size comes from the member because the parameter has already
    // been moved from.
    setFrame("28", static_cast<int64_t>(fileData_.size()) + 4);
}

std::vector<uint8_t> ZQXR28SendFirmwareFileRequestTelegram::toBinary() const {
    // Tested before the buffer is allocated. The largest accepted file, 4294967291 bytes, gives a
    // body of 4294967295, the last value 32 bits hold; the constructor itself takes a file of any
    // size.
    if (fileData_.size() > kMaxFirmwareSize) {
        ZQException::raise(kErrorParameter, "パラメータ不正",
                           "fileSize=" + std::to_string(fileData_.size()), "");
    }
    std::vector<uint8_t> buf = headerBuffer(fileSize() + 4);
    size_t at = setHeader(buf);
    setInt32(fileSize(), buf, at, 4);
    // The file starts at byte 12, behind its size. The copy runs over fileData_.size() bytes while
    // the buffer was sized from fileSize(), so the two must agree or it would write past the end.
    std::copy(fileData_.begin(), fileData_.end(), buf.begin() + static_cast<ptrdiff_t>(at + 4));
    return buf;
}

bool ZQXR28SendFirmwareFileRequestTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    if (!ZQBaseTarvikTelegram::initWithBytes(bytes) || !holds(bytes, 12)) return false;
    // Read as unsigned, like the body size in telegramLength, and kept in 64 bits so that 12 +
    // size cannot wrap around in the next check.
    uint64_t size = static_cast<uint32_t>(getInt32(bytes, 8, 4));
    if (!holds(bytes, 12 + size)) return false;
    // The file's own size field decides how much is taken, not the size in the header, so bytes
    // behind the file are dropped. A size of 0 leaves an empty file, and earlier contents are
    // replaced.
    fileData_.assign(bytes.begin() + 12, bytes.begin() + 12 + static_cast<ptrdiff_t>(size));
    return true;
}

}  // namespace vq
