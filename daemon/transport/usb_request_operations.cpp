/*
 * usb_request_operations.cpp: request telegrams into driver structures and replies back.
 *
 *   Session           ZQTarvikUsbIF::onConnectRequest, onDisconnectRequest
 *   Access pass       onAuthAccessPassRequest, onChangeAccessPassRequest
 *   Settings          onChangeSystemTimeRequest, onChangeDeviceSettingsRequest,
 *                     onChangeNetworkSettingsRequest
 *   Status and data   onGetStatusRequest, onGetErrorLogRequest, onGetNameCardImageRequest
 *   Maintenance       onInitializeDeviceRequest, onStartFirmwareUpdateRequest,
 *                     onSendFirmwareFileRequest
 *   Conversions       setIpAddress, setString, stringFromUTF8String
 *
 * Every structure begins with the telegram header; the request's header fields go into it
 * and the reply's come out of it into the reply object, whose properties are then set field by
 * field, so the device operations get the same objects as from the TCP link. Bulk data the
 * driver has mapped into the daemon is copied at once; the mappings stay the driver's.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "rvt820/tarvik_structs.h"
#include "vq/zq_date.h"
#include "vq/zq_tarvik_usb_if.h"

namespace vq {
namespace {

// The size of an error-log entry, and the bytes of the reply before the entries.
constexpr size_t kErrorLogEntrySize = 20;
// The head is 8 bytes of telegram header (2 of identifier, 2 of number, 4 of body size), then 4 of
// result and 4 of entry count, which makes 16. onGetErrorLogRequest copies this many bytes
// straight from the reply structure, so the two layouts must stay in step.
constexpr size_t kErrorLogHead = 16;

// The cast is made on a pointer, so a telegram of another class gives nullptr rather than an
// exception; callers test for that before they touch the driver. The result points into the
// request and is valid only as long as the request is.
template <typename Request>
const Request *requestAs(const ZQBaseTarvikTelegram &request) {
    return dynamic_cast<const Request *>(&request);
}

// The request's identifier, number and body size into the structure's header.
void putHeader(TarvikTelegramHeader &header, const ZQBaseTarvikTelegram &request) {
    // The identifier and number fill their fields with no terminating zero: "XR" and "03" lie in
    // the structure as 58 52 30 33. Code that reads them back has to pass the field width.
    ZQTarvikUsbIF::setString(header.commandId, request.commandId(), sizeof header.commandId);
    ZQTarvikUsbIF::setString(header.commandNumber, request.commandNumber(),
                             sizeof header.commandNumber);
    header.dataSize = static_cast<uint32_t>(request.dataSize());
}

// A reply object of the class with the header fields of the reply structure.
template <typename Response>
std::shared_ptr<Response> responseWithHeader(const TarvikTelegramHeader &header) {
    // Only the header is taken over here. The result stays with each caller, because the reply
    // classes name its setter differently: setResponseCode, setResult or setAuthResult.
    auto response = std::make_shared<Response>();
    response->setCommandId(
        ZQTarvikUsbIF::stringFromUTF8String(header.commandId, sizeof header.commandId));
    response->setCommandNumber(
        ZQTarvikUsbIF::stringFromUTF8String(header.commandNumber, sizeof header.commandNumber));
    response->setDataSize(header.dataSize);
    return response;
}

// Four bytes as "%d.%d.%d.%d", first byte first (addresses and the firmware version).
std::string dotted(const uint8_t (&bytes)[4]) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

// The leading decimal integer of a text (after blanks, with a sign); 0 without one. Only its
// low 8 bits are used, so an overflowing part keeps counting modulo 256.
int64_t leadingInteger(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool negative = false;
    // The index moves past either sign, but only a minus sets the flag. A sign without digits
    // after it leaves the value at 0.
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    // The sum is unsigned so that a long run of digits wraps instead of overflowing a signed type.
    // 2 to the 64th is a multiple of 256, so the low 8 bits stay right through the wrap.
    uint64_t value = 0;
    // The loop ends at the first character that is not a digit, so "8a" gives 8 and "x" gives 0;
    // trailing text is not an error.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + static_cast<uint64_t>(text[at] - '0');
    }
    return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

// A copy of length bytes the driver mapped at address.
std::vector<uint8_t> copyMapped(uint64_t address, uint64_t length) {
    // The address arrives as a plain number in the reply structure and is used as a pointer in
    // this process. Callers must have checked that it is not 0 and that the reply's result is one
    // for which the driver maps data.
    const auto *bytes = reinterpret_cast<const uint8_t *>(static_cast<uintptr_t>(address));
    return std::vector<uint8_t>(bytes, bytes + length);
}

}  // namespace

/* ---- conversions ---- */

void ZQTarvikUsbIF::setIpAddress(uint8_t (&destination)[4], std::string_view text) {
    // Each round reads the text up to the next dot and then drops that part. After the fourth part
    // the loop ends, so "1.2.3.4.5" gives 1, 2, 3, 4 and the rest is ignored.
    for (size_t part = 0; part < 4; ++part) {
        size_t end = text.find('.');
        // No part is rejected; only its low 8 bits are kept. "300" is 0x12C and becomes 44, "-1"
        // becomes 255, and an empty part becomes 0. When there is no dot left, substr takes the
        // whole remaining text.
        destination[part] = static_cast<uint8_t>(leadingInteger(text.substr(0, end)) & 0xFF);
        if (end == std::string_view::npos) {
            // The last part has been read, so the remaining bytes are cleared here rather than
            // left with what the caller had in them: "10.0.0" ends at part 2, and part 3 is set to
            // 0.
            for (++part; part < 4; ++part) destination[part] = 0;
            return;
        }
        text.remove_prefix(end + 1);
    }
}

// The destination must have room for length bytes, and exactly that many are written. A text as
// long as the field or longer leaves no terminating zero: with length 5, "ab" is followed by three
// zeros, while "abcdefgh" is stored as "abcde". The cut counts bytes, not characters.
void ZQTarvikUsbIF::setString(char *destination, std::string_view text, size_t length) {
    const size_t copied = std::min(text.size(), length);
    std::memcpy(destination, text.data(), copied);
    std::memset(destination + copied, 0, length - copied);
}

// The counterpart of setString: reading stops at the first zero or at the field width, whichever
// comes first. Bytes that are not valid UTF-8 give an empty text, not a partial one: "受付" takes 6
// bytes, so with a width of 5 its second character is cut and the result is empty.
std::string ZQTarvikUsbIF::stringFromUTF8String(const char *source, size_t length) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(source);
    return ZQBaseTarvikTelegram::getString(std::span(bytes, length), 0, length)
        .value_or(std::string());
}

/* ---- session ---- */

std::shared_ptr<ZQXR02ConnectResponseTelegram> ZQTarvikUsbIF::onConnectRequest(
    const ZQBaseTarvikTelegram &request) {
    // The braces zero the structure, so a field that is not set below goes to the driver as 0 and
    // not as leftover memory. The other handlers build their structures in the same way.
    TarvikConnectRequestStruct in{};
    putHeader(in.header, request);
    TarvikConnectResponseStruct out{};
    // A false result means the driver call gave no reply, and the text given here marks that
    // failure in the log. nullptr then tells the caller so; a reply that reports an error of the
    // scanner is still returned as an object.
    if (!callStruct(kTarvikConnect, &in, sizeof in, &out, sizeof out, "接続要求送信失敗")) {
        return nullptr;
    }
    auto response = responseWithHeader<ZQXR02ConnectResponseTelegram>(out.header);
    response->setResponseCode(out.result);
    response->setDeviceName(stringFromUTF8String(out.deviceName, sizeof out.deviceName));
    response->setFwVersion(dotted(out.fwVersion));
    response->setStatusAccessPass(out.statusAccessPass);
    // The image positions the serial number may carry, as on the wire.
    response->setSerialNumberField(stringFromUTF8String(out.serialNumber, sizeof out.serialNumber));
    return response;
}

std::shared_ptr<ZQXR31DisconnectResponseTelegram> ZQTarvikUsbIF::onDisconnectRequest(
    const ZQBaseTarvikTelegram &request) {
    // This request has no fields beyond its header, and each telegram has those, so no cast to a
    // particular request class is needed.
    TarvikDisconnectRequestStruct in{};
    putHeader(in.header, request);
    TarvikDisconnectResponseStruct out{};
    if (!callStruct(kTarvikDisconnect, &in, sizeof in, &out, sizeof out, "切断要求送信失敗")) {
        return nullptr;
    }
    auto response = responseWithHeader<ZQXR31DisconnectResponseTelegram>(out.header);
    response->setResponseCode(out.result);
    return response;
}

/* ---- access pass ---- */

std::shared_ptr<ZQXR04AuthAccessPassResponseTelegram> ZQTarvikUsbIF::onAuthAccessPassRequest(
    const ZQBaseTarvikTelegram &request) {
    const auto *pass = requestAs<ZQTarvikAccessPassRequestTelegram>(request);
    // A request of another class ends here, before the driver is called and without a log line
    // from this method.
    if (pass == nullptr) return nullptr;
    TarvikAuthentiateAccessPassRequestStruct in{};
    putHeader(in.header, request);
    // The pass is padded with zeros to the field width, so an empty pass is sent as a field of
    // zeros.
    setString(in.accessPass, pass->accessPass(), sizeof in.accessPass);
    TarvikAuthentiateAccessPassResponseStruct out{};
    if (!callStruct(kTarvikAuthenticateAccessPass, &in, sizeof in, &out, sizeof out,
                    "アクセスパス認証要求送信失敗")) {
        return nullptr;
    }
    auto response = responseWithHeader<ZQXR04AuthAccessPassResponseTelegram>(out.header);
    // A refused pass also comes back as a reply object, so callers must look at this result and
    // not only test for nullptr.
    response->setAuthResult(out.result);
    return response;
}

std::shared_ptr<ZQXR06ChangeAccessPassResponseTelegram> ZQTarvikUsbIF::onChangeAccessPassRequest(
    const ZQBaseTarvikTelegram &request) {
    const auto *pass = requestAs<ZQTarvikAccessPassRequestTelegram>(request);
    if (pass == nullptr) return nullptr;
    TarvikChangeAccessPassRequestStruct in{};
    putHeader(in.header, request);
    setString(in.accessPass, pass->accessPass(), sizeof in.accessPass);
    TarvikChangeAccessPassResponseStruct out{};
    if (!callStruct(kTarvikChangeAccessPass, &in, sizeof in, &out, sizeof out,
                    "アクセスパス変更要求送信失敗")) {
        return nullptr;
    }
    auto response = responseWithHeader<ZQXR06ChangeAccessPassResponseTelegram>(out.header);
    response->setResult(out.result);
    return response;
}

/* ---- settings ---- */

std::shared_ptr<ZQXR08ChangeSystemTimeResponseTelegram> ZQTarvikUsbIF::onChangeSystemTimeRequest(
    const ZQBaseTarvikTelegram &request) {
    const auto *time = requestAs<ZQXR07ChangeSystemTimeRequestTelegram>(request);
    if (time == nullptr) return nullptr;
    TarvikChangeSystemTimeRequestStruct in{};
    putHeader(in.header, request);
    // The structure holds the clock as six separate 16-bit numbers. They are passed on as the
    // telegram gives them, with no range check here.
    in.year = static_cast<uint16_t>(time->year());
    in.month = static_cast<uint16_t>(time->month());
    in.day = static_cast<uint16_t>(time->day());
    in.hour = static_cast<uint16_t>(time->hour());
    in.minute = static_cast<uint16_t>(time->minute());
    in.second = static_cast<uint16_t>(time->second());
    TarvikChangeSystemTimeResponseStruct out{};
    if (!callStruct(kTarvikChangeSystemTime, &in, sizeof in, &out, sizeof out,
                    "時刻設定変更要求送信失敗")) {
        return nullptr;
    }
    auto response = responseWithHeader<ZQXR08ChangeSystemTimeResponseTelegram>(out.header);
    response->setResult(out.result);
    return response;
}

std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram>
ZQTarvikUsbIF::onChangeDeviceSettingsRequest(const ZQBaseTarvikTelegram &request) {
    const auto *settings = requestAs<ZQXR09ChangeDeviceSettingsRequestTelegram>(request);
    if (settings == nullptr) return nullptr;
    TarvikChangeDeviceSettingRequestStruct in{};
    putHeader(in.header, request);
    in.item = static_cast<uint32_t>(settings->item());
    setString(in.deviceName, settings->deviceName(), sizeof in.deviceName);
    // Both counters are 16-bit fields in the structure, so only values from 0 to 65535 arrive
    // unchanged.
    in.dataCount = static_cast<uint16_t>(settings->dataCount());
    in.feedCounter = static_cast<uint16_t>(settings->feedCounter());
    TarvikChangeDeviceSettingResponseStruct out{};
    if (!callStruct(kTarvikChangeDeviceSetting, &in, sizeof in, &out, sizeof out,
                    "本体設定変更要求送信失敗")) {
        return nullptr;
    }
    auto response = responseWithHeader<ZQXR10ChangeDeviceSettingsResponseTelegram>(out.header);
    response->setResult(out.result);
    // The reply carries the settings as well as the result, and they are copied whatever the
    // result is.
    response->setDeviceName(stringFromUTF8String(out.deviceName, sizeof out.deviceName));
    response->setDataCount(out.dataCount);
    response->setFeedCounter(out.feedCounter);
    return response;
}

std::shared_ptr<ZQXR12ChangeNetworkSettingsResponseTelegram>
ZQTarvikUsbIF::onChangeNetworkSettingsRequest(const ZQBaseTarvikTelegram &request) {
    const auto *network = requestAs<ZQXR11ChangeNetworkSettingsRequestTelegram>(request);
    if (network == nullptr) return nullptr;
    TarvikChangeNetworkSettingRequestStruct in{};
    putHeader(in.header, request);
    in.item = static_cast<uint32_t>(network->item());
    in.networkEnabled = static_cast<uint16_t>(network->networkEnabled());
    in.tcpPortNumber = static_cast<uint16_t>(network->tcpPortNumber());
    // Address texts are converted without validation: "192.168.7" is sent as 192, 168, 7, 0, and
    // an empty gateway as four zeros.
    setIpAddress(in.ipv4, network->ipv4());
    setIpAddress(in.subnetMask, network->subnetMask());
    setIpAddress(in.defaultGateway, network->defaultGateway());
    TarvikChangeNetworkSettingResponseStruct out{};
    if (!callStruct(kTarvikChangeNetworkSetting, &in, sizeof in, &out, sizeof out,
                    "ネットワーク設定変更要求送信失敗")) {
        return nullptr;
    }
    auto response = responseWithHeader<ZQXR12ChangeNetworkSettingsResponseTelegram>(out.header);
    response->setResult(out.result);
    response->setNetworkEnabled(out.networkEnabled);
    response->setTcpPortNumber(out.tcpPortNumber);
    response->setIpv4(dotted(out.ipv4));
    response->setSubnetMask(dotted(out.subnetMask));
    response->setDefaultGateway(dotted(out.defaultGateway));
    return response;
}

/* ---- status and data ---- */

std::shared_ptr<ZQXR14GetStatusResponseTelegram> ZQTarvikUsbIF::onGetStatusRequest(
    const ZQBaseTarvikTelegram &request) {
    TarvikGetStatusRequestRequestStruct in{};
    putHeader(in.header, request);
    TarvikGetStatusRequestResponseStruct out{};
    if (!callStruct(kTarvikGetStatus, &in, sizeof in, &out, sizeof out,
                    "ステータス取得要求送信失敗")) {
        return nullptr;
    }
    auto response = responseWithHeader<ZQXR14GetStatusResponseTelegram>(out.header);
    response->setResult(out.result);
    // The counters whatever the result, the date as the scanner gives it.
    response->setStatus(out.status);
    response->setErrorDetail(out.errorDetail);
    response->setJamDetail(out.jamDetail);
    response->setErrorLogCount(out.errorLogCount);
    response->setTotalFeedCount(out.totalFeedCount);
    response->setTransferImageCount(out.transferImageCount);
    response->setImageCount(out.imageCount);
    response->setRomFreeSpace(out.romFreeSpace);
    // The widths in the format are minimums, so a larger number prints more digits; the buffer is
    // therefore well above the usual 19 characters. Nothing checks the date: a reply of zeros
    // gives "0000/00/00 00:00:00".
    char date[64];
    std::snprintf(date, sizeof date, "%04d/%02d/%02d %02d:%02d:%02d", out.year, out.month, out.day,
                  out.hour, out.minute, out.second);
    response->setDateTime(date);
    return response;
}

std::shared_ptr<ZQXR16GetErrorLogResponseTelegram> ZQTarvikUsbIF::onGetErrorLogRequest(
    const ZQBaseTarvikTelegram &request) {
    const auto *log = requestAs<ZQXR15GetErrorLogRequestTelegram>(request);
    if (log == nullptr) return nullptr;
    TarvikGetErrorLogRequestStruct in{};
    putHeader(in.header, request);
    in.getMethod = static_cast<uint8_t>(log->getMethod());
    TarvikGetErrorLogResponseStruct out{};
    if (!callStruct(kTarvikGetErrorLog, &in, sizeof in, &out, sizeof out,
                    "エラーログ取得要求送信失敗")) {
        return nullptr;
    }
    auto response = responseWithHeader<ZQXR16GetErrorLogResponseTelegram>(out.header);
    response->setResponseCode(out.result);
    response->setLogCount(out.logCount);
    // The reply as on the wire: its head without the address, then the entries.
    const auto *head = reinterpret_cast<const uint8_t *>(&out);
    std::vector<uint8_t> binary(head, head + kErrorLogHead);
    // The driver maps the entries only for result 0 and a count above 0.
    if (out.result == 0 && out.logCount != 0 && out.logAddress != 0) {
        // The count is widened to 64 bits before the multiplication, so the product cannot wrap at
        // 32 bits. Two entries make 40 bytes, and with the head the binary data is 56 bytes long.
        std::vector<uint8_t> entries =
            copyMapped(out.logAddress, uint64_t{out.logCount} * kErrorLogEntrySize);
        binary.insert(binary.end(), entries.begin(), entries.end());
        // The entries are read from the joined buffer starting at offset 16, so they must have
        // been appended before this call.
        response->setErrorLogList(binary, kErrorLogHead);
    }
    // The buffer is moved away here, so this has to come after setErrorLogList has used it.
    response->setBinaryData(std::move(binary));
    return response;
}

std::shared_ptr<ZQXR18GetNameCardImageResponseTelegram> ZQTarvikUsbIF::onGetNameCardImageRequest(
    const ZQBaseTarvikTelegram &request) {
    const auto *image = requestAs<ZQXR17GetNameCardImageRequestTelegram>(request);
    if (image == nullptr) return nullptr;
    TarvikGetScanImageRequestStruct in{};
    putHeader(in.header, request);
    in.getMethod = static_cast<uint16_t>(image->getMethod());
    in.index = static_cast<uint16_t>(image->index());
    TarvikGetScanImageResponseStruct out{};
    if (!callStruct(kTarvikGetScanImage, &in, sizeof in, &out, sizeof out,
                    "名刺画像取得要求送信失敗")) {
        return nullptr;
    }
    auto response = responseWithHeader<ZQXR18GetNameCardImageResponseTelegram>(out.header);
    response->setResponseCode(static_cast<uint32_t>(out.result));
    char date[64];
    // This format and the pattern given to dateByString describe the same text and must be changed
    // together; "%03d" supplies the three digits that "SSS" expects.
    std::snprintf(date, sizeof date, "%04d/%02d/%02d %02d:%02d:%02d.%03d", out.year, out.month,
                  out.day, out.hour, out.minute, out.second, out.millisecond);
    response->setDateTime(ZQDate::dateByString(date, "yyyy/MM/dd HH:mm:ss.SSS"));
    // The sizes are set as the scanner announces them, even when no image data follows, so a size
    // above 0 does not prove that the reply holds bytes for that side.
    response->setFrontImageDataSize(out.frontImageSize);
    response->setBackImageDataSize(out.backImageSize);
    // Each side with bytes is mapped for result 0 (an empty side has no address).
    if (out.result == 0) {
        if (out.frontImageSize > 0 && out.frontImageAddress != 0) {
            response->setFrontImageData(copyMapped(out.frontImageAddress, out.frontImageSize));
        }
        if (out.backImageSize > 0 && out.backImageAddress != 0) {
            response->setBackImageData(copyMapped(out.backImageAddress, out.backImageSize));
        }
    }
    return response;
}

/* ---- maintenance ---- */

std::shared_ptr<ZQXR25InitializeDeviceResponseTelegram> ZQTarvikUsbIF::onInitializeDeviceRequest(
    const ZQBaseTarvikTelegram &request) {
    // As with the disconnect request, the header is all there is to send, so the request's class
    // is not checked.
    TarvikInitializeSettingRequestStruct in{};
    putHeader(in.header, request);
    TarvikInitializeSettingResponseStruct out{};
    if (!callStruct(kTarvikInitializeSetting, &in, sizeof in, &out, sizeof out,
                    "本体初期化要求送信失敗")) {
        return nullptr;
    }
    auto response = responseWithHeader<ZQXR25InitializeDeviceResponseTelegram>(out.header);
    response->setResponseCode(out.result);
    return response;
}

std::shared_ptr<ZQXR27StartFirmwareUpdateResponseTelegram>
ZQTarvikUsbIF::onStartFirmwareUpdateRequest(const ZQBaseTarvikTelegram &request) {
    TarvikBeginFirmwareUpdateRequestStruct in{};
    putHeader(in.header, request);
    TarvikBeginFirmwareUpdateResponseStruct out{};
    if (!callStruct(kTarvikBeginFirmwareUpdate, &in, sizeof in, &out, sizeof out,
                    "ファームウェア更新開始要求送信失敗")) {
        return nullptr;
    }
    auto response = responseWithHeader<ZQXR27StartFirmwareUpdateResponseTelegram>(out.header);
    response->setResponseCode(out.result);
    return response;
}

std::shared_ptr<ZQXR29SendFirmwareFileResponseTelegram> ZQTarvikUsbIF::onSendFirmwareFileRequest(
    const ZQBaseTarvikTelegram &request) {
    const auto *firmware = requestAs<ZQXR28SendFirmwareFileRequestTelegram>(request);
    if (firmware == nullptr) return nullptr;
    TarvikSendFirmwareFileRequestStruct in{};
    putHeader(in.header, request);
    // Size and address must come from the same request object, since the driver uses them
    // together. An empty file is not stopped here: the driver refuses it, and the method returns
    // nullptr.
    in.fileSize = static_cast<uint32_t>(firmware->fileSize());
    // The driver reads the file here during the call; the caller keeps the request alive.
    in.fileAddress = reinterpret_cast<uintptr_t>(firmware->fileData().data());
    TarvikSendFirmwareFileResponseStruct out{};
    if (!callStruct(kTarvikSendFirmwareFile, &in, sizeof in, &out, sizeof out,
                    "ファームウェアファイル送信要求送信失敗", true)) {
        return nullptr;
    }
    auto response = responseWithHeader<ZQXR29SendFirmwareFileResponseTelegram>(out.header);
    response->setResponseCode(out.result);
    return response;
}

}  // namespace vq
