/*
 * zq_base_tarvik_telegram.cpp: the telegram header, writing a telegram and reading one.
 *
 *   The header        ZQBaseTarvikTelegram, setFrame, setHeader, telegramLength
 *   Writing           headerBuffer, toBinary, toData
 *   Reading           initWithBytes, initWithResult, fromBinary, requestFromBinary
 */
#include <algorithm>

#include "vq/zq_base_tarvik_telegram.h"
#include "vq/zq_tarvik_request_telegrams.h"
#include "vq/zq_tarvik_response_telegrams.h"

namespace vq {
namespace {

using Maker = std::shared_ptr<ZQBaseTarvikTelegram> (*)();

// One row of a table, pairing a command number with the maker of its class. readTelegram stops at
// the first row that matches, so a number listed twice would hide its later row.
struct ClassOfNumber {
    const char *number;
    Maker make;
};

// Gives the makers of all classes one function pointer type, so that they fit in one table. T must
// be default constructible; its fields are filled afterwards by initWithBytes.
template <typename T>
std::shared_ptr<ZQBaseTarvikTelegram> make() {
    return std::make_shared<T>();
}

// The reply classes, in the order their numbers are compared.
constexpr ClassOfNumber kResponses[] = {
    {"02", make<ZQXR02ConnectResponseTelegram>},
    {"04", make<ZQXR04AuthAccessPassResponseTelegram>},
    {"06", make<ZQXR06ChangeAccessPassResponseTelegram>},
    {"08", make<ZQXR08ChangeSystemTimeResponseTelegram>},
    {"10", make<ZQXR10ChangeDeviceSettingsResponseTelegram>},
    {"12", make<ZQXR12ChangeNetworkSettingsResponseTelegram>},
    {"14", make<ZQXR14GetStatusResponseTelegram>},
    {"16", make<ZQXR16GetErrorLogResponseTelegram>},
    {"18", make<ZQXR18GetNameCardImageResponseTelegram>},
    {"25", make<ZQXR25InitializeDeviceResponseTelegram>},
    {"27", make<ZQXR27StartFirmwareUpdateResponseTelegram>},
    {"29", make<ZQXR29SendFirmwareFileResponseTelegram>},
    {"31", make<ZQXR31DisconnectResponseTelegram>},
    {"00", make<ZQXR00SearchResponseTelegram>},
};

// The request classes.
constexpr ClassOfNumber kRequests[] = {
    {"99", make<ZQXR99SearchRequestTelegram>},
    {"01", make<ZQXR01ConnectRequestTelegram>},
    {"03", make<ZQXR03AuthAccessPassRequestTelegram>},
    {"05", make<ZQXR05ChangeAccessPassRequestTelegram>},
    {"07", make<ZQXR07ChangeSystemTimeRequestTelegram>},
    {"09", make<ZQXR09ChangeDeviceSettingsRequestTelegram>},
    {"11", make<ZQXR11ChangeNetworkSettingsRequestTelegram>},
    {"13", make<ZQXR13GetStatusRequestTelegram>},
    {"15", make<ZQXR15GetErrorLogRequestTelegram>},
    {"17", make<ZQXR17GetNameCardImageRequestTelegram>},
    {"24", make<ZQXR24InitializeDeviceRequestTelegram>},
    {"26", make<ZQXR26StartFirmwareUpdateRequestTelegram>},
    {"28", make<ZQXR28SendFirmwareFileRequestTelegram>},
    {"30", make<ZQXR30DisconnectRequestTelegram>},
};

// Reads the header; on "XR" and a number of the table, reads the object of its class instead.
template <size_t N>
std::shared_ptr<ZQBaseTarvikTelegram> readTelegram(std::span<const uint8_t> bytes,
                                                   const ClassOfNumber (&classes)[N]) {
    // The class is known only once the command number is read, so a plain object reads the header
    // first and the chosen object then reads the same bytes again from the start.
    auto plain = std::make_shared<ZQBaseTarvikTelegram>();
    if (!plain->initWithBytes(bytes)) return nullptr;
    if (plain->commandId() != kTelegramCommandId) return plain;
    for (const ClassOfNumber &entry : classes) {
        if (plain->commandNumber() != entry.number) continue;
        std::shared_ptr<ZQBaseTarvikTelegram> telegram = entry.make();
        // A known number whose body is too short for its class gives null, not the plain object.
        if (!telegram->initWithBytes(bytes)) return nullptr;
        return telegram;
    }
    // A number outside the table still yields its header: "01" passed to fromBinary ends here,
    // because only kRequests lists it.
    return plain;
}

}  // namespace

ZQBaseTarvikTelegram::ZQBaseTarvikTelegram() : commandId_(kTelegramCommandId) {}

ZQBaseTarvikTelegram::~ZQBaseTarvikTelegram() = default;

void ZQBaseTarvikTelegram::setFrame(std::string_view commandNumber, int64_t dataSize) {
    commandId_ = kTelegramCommandId;
    commandNumber_ = commandNumber;
    dataSize_ = dataSize;
}

// Fills bytes 0 to 7 (id, number, body size) and returns the offset where the body starts, which
// the toBinary methods use for their first field.
size_t ZQBaseTarvikTelegram::setHeader(std::span<uint8_t> buf) const {
    setString(commandId_, buf, 0, 2);
    setString(commandNumber_, buf, 2, 2);
    setInt32(dataSize(), buf, 4, 4);
    return kTelegramHeaderSize;
}

std::optional<uint64_t> ZQBaseTarvikTelegram::telegramLength(std::span<const uint8_t> bytes) {
    if (bytes.size() < kTelegramHeaderSize) return std::nullopt;
    // The cast through uint32_t keeps a size with its top bit set from turning negative: FF FF FF
    // FF counts as 4294967295, and the sum with the header then needs the 64-bit type.
    uint64_t body = static_cast<uint32_t>(getInt32(bytes, 4, 4));
    return kTelegramHeaderSize + body;
}

// Takes the larger of the announced size and the size the caller is about to write, so neither the
// fields nor the announced body overrun the buffer. The 0 keeps a negative size from becoming a
// huge size_t.
std::vector<uint8_t> ZQBaseTarvikTelegram::headerBuffer(int64_t bodySize) const {
    std::vector<uint8_t> buf(kTelegramHeaderSize +
                             static_cast<size_t>(std::max<int64_t>({dataSize(), bodySize, 0})));
    setHeader(buf);
    return buf;
}

std::vector<uint8_t> ZQBaseTarvikTelegram::toBinary() const {
    return headerBuffer();
}

std::vector<uint8_t> ZQBaseTarvikTelegram::toData() const {
    std::vector<uint8_t> bytes = toBinary();
    // Cuts what toBinary wrote beyond the announced size. A search request read from 16 bytes
    // whose header announces 0 is written as 16 bytes by toBinary and trimmed to 8 here.
    bytes.resize(std::min(
        bytes.size(), kTelegramHeaderSize + static_cast<size_t>(std::max<int64_t>(dataSize(), 0))));
    return bytes;
}

bool ZQBaseTarvikTelegram::initWithBytes(std::span<const uint8_t> bytes) {
    std::optional<uint64_t> length = telegramLength(bytes);
    // Nothing is assigned before this check, so a failed header read leaves the object as it was.
    if (!length || !holds(bytes, *length)) return false;
    commandId_ = getString(bytes, 0, 2).value_or(std::string());
    commandNumber_ = getString(bytes, 2, 2).value_or(std::string());
    dataSize_ = getInt32(bytes, 4, 4);
    return true;
}

bool ZQBaseTarvikTelegram::initWithResult(std::span<const uint8_t> bytes, int64_t &result) {
    // The qualified call reads the header only; an unqualified one would reach the override of the
    // reply class, which itself calls initWithResult, and recurse. The 12 is tested separately
    // because the header may announce fewer than 4 body bytes.
    if (!ZQBaseTarvikTelegram::initWithBytes(bytes) || !holds(bytes, 12)) return false;
    result = getInt32(bytes, 8, 4);
    return true;
}

std::shared_ptr<ZQBaseTarvikTelegram> ZQBaseTarvikTelegram::fromBinary(
    std::span<const uint8_t> bytes) {
    return readTelegram(bytes, kResponses);
}

std::shared_ptr<ZQBaseTarvikTelegram> ZQBaseTarvikTelegram::requestFromBinary(
    std::span<const uint8_t> bytes) {
    return readTelegram(bytes, kRequests);
}

}  // namespace vq
