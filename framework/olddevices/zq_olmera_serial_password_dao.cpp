/*
 * zq_olmera_serial_password_dao.cpp: the first generation's serial-password file.
 *
 *   Reading           ZQOlmeraSerialPasswordDao::read
 *   Writing           ZQOlmeraSerialPasswordDao::write
 *   Fields            ZQOlmeraSerialPasswordDao::getBytes, getString
 *   The hidden block  blockStart, mask
 *
 * The file is 1024 random bytes that hide one block of 29 bytes: a key (the random byte that
 * stands there), the serial number field (11 bytes), the password field (16 bytes) and the
 * password mark (1 byte). This program's rule, the same for reading and writing:
 *   - Placement: the block begins at dataPositionStartIndex (16) plus the big-endian number of
 *     the file's first two bytes modulo 980, so it begins at 16 to 995 and ends within the 1024
 *     bytes. The two bytes lie before the start index, so writing the block never moves it.
 *   - Masking: byte i of a field (counted from 0 within the field; the mark is byte 0 of its
 *     own) is stored XOR ((key x 157 + 59 x i + 90) mod 256); reading applies the same XOR.
 * The password is the user's data: it is carried unchanged and never logged.
 */
#include <filesystem>

#include "platform/exception.h"
#include "platform/random.h"
#include "platform/text.h"
#include "vq/zq_exception.h"
#include "vq/zq_file.h"
#include "vq/zq_older_device_files.h"
#include "vq/zq_olmera_files.h"

namespace vq {
namespace {

constexpr size_t kFileSize = size_t(ZQOlmeraPasswordFileConstants::fileSize());
constexpr size_t kStartIndex = size_t(ZQOlmeraPasswordFileConstants::dataPositionStartIndex());
constexpr size_t kSerialLength = size_t(ZQOlmeraCommonConstants::serialNumberLength());
constexpr size_t kPasswordLength = size_t(ZQOlmeraCommonConstants::passwordMaxLength());
// The block: key, serial number field, password field, mark.
constexpr size_t kSerialAt = 1;
constexpr size_t kPasswordAt = kSerialAt + kSerialLength;
constexpr size_t kMarkAt = kPasswordAt + kPasswordLength;
constexpr size_t kBlockLength = kMarkAt + 1;
constexpr size_t kPlaces = kFileSize - kStartIndex - kBlockLength + 1;
static_assert(kBlockLength == 29 && kPlaces == 980);

size_t blockStart(const std::vector<uint8_t> &file) {
    return kStartIndex + (size_t(file[0]) << 8 | file[1]) % kPlaces;
}

uint8_t mask(uint8_t key, size_t index) {
    return uint8_t(key * 157u + 59u * index + 90u);
}

// XORs the field of the length at the offset with the key's masks, in place.
void maskField(std::vector<uint8_t> &file, size_t at, size_t length, uint8_t key) {
    for (size_t i = 0; i < length; ++i) file[at + i] ^= mask(key, i);
}

}  // namespace

ZQOlmeraSerialPasswordDao::ZQOlmeraSerialPasswordDao(std::string filePath)
    : filePath_(std::move(filePath)) {}

ZQOlmeraSerialPasswordData ZQOlmeraSerialPasswordDao::read() const {
    if (!ZQFile::existsFile(filePath_)) {
        throw platform::Exception(kOlmeraFileMissing, "filePath=" + filePath_);
    }
    std::optional<ZQDeviceFile> file = readDeviceFile(filePath_, kFileSize);
    const uint64_t size = file ? file->size : 0;
    if (size < kFileSize) {
        throw platform::Exception(kOlmeraPasswordFileLength, "fileSize=" + std::to_string(size));
    }
    std::vector<uint8_t> &bytes = file->bytes;
    const size_t start = blockStart(bytes);
    const uint8_t key = bytes[start];
    maskField(bytes, start + kSerialAt, kSerialLength, key);
    maskField(bytes, start + kPasswordAt, kPasswordLength, key);
    maskField(bytes, start + kMarkAt, 1, key);
    const std::span<const uint8_t> block(bytes.data() + start, kBlockLength);
    ZQOlmeraSerialPasswordData data;
    data.setSerialNumber(getString(block.subspan(kSerialAt, kSerialLength)));
    data.setPassword(getString(block.subspan(kPasswordAt, kPasswordLength)));
    data.setPasswordMark(block[kMarkAt]);
    return data;
}

void ZQOlmeraSerialPasswordDao::write(const ZQOlmeraSerialPasswordData &data) const {
    std::vector<uint8_t> bytes(kFileSize);
    platform::randomBytes(bytes.data(), bytes.size());
    const size_t start = blockStart(bytes);
    const uint8_t key = bytes[start];
    const std::vector<uint8_t> serial = getBytes(data.serialNumber(), int64_t(kSerialLength));
    const std::vector<uint8_t> password = getBytes(data.password(), int64_t(kPasswordLength));
    std::copy(serial.begin(), serial.end(), bytes.begin() + long(start + kSerialAt));
    std::copy(password.begin(), password.end(), bytes.begin() + long(start + kPasswordAt));
    bytes[start + kMarkAt] = uint8_t(data.passwordMark());
    maskField(bytes, start + kSerialAt, kSerialLength, key);
    maskField(bytes, start + kPasswordAt, kPasswordLength, key);
    maskField(bytes, start + kMarkAt, 1, key);
    if (std::optional<std::string> failure = replaceDeviceFile(filePath_, bytes)) {
        const std::string name = std::filesystem::path(filePath_).filename().string();
        ZQException::raise(kErrorFileCreate, "“" + name + "”が作成できません。", filePath_, "");
    }
}

std::vector<uint8_t> ZQOlmeraSerialPasswordDao::getBytes(const std::optional<std::string> &text,
                                                         int64_t length) {
    std::vector<uint8_t> bytes(size_t(std::max<int64_t>(length, 0)), 0);
    if (!text) return bytes;
    const std::string_view view(*text);
    size_t end = std::min(view.find('\0'), view.size());
    if (end > bytes.size()) {
        // Cut before a character that would not fit whole, so the field reads back as text.
        end = bytes.size();
        while (end > 0 && (uint8_t(view[end]) & 0xC0) == 0x80) --end;
    }
    std::copy(view.begin(), view.begin() + long(end), bytes.begin());
    return bytes;
}

std::optional<std::string> ZQOlmeraSerialPasswordDao::getString(std::span<const uint8_t> bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), 0);
    std::string text(bytes.begin(), end);
    if (!platform::text::toUtf16(text)) return std::nullopt;
    return text;
}

}  // namespace vq
