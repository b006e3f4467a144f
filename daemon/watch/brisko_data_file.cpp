/*
 * brisko_data_file.cpp: the Brisko device's data file: name, version and identifier, and a new
 * identifier for a device that has none.
 *
 *   The data file     dataFilePath
 *   Fields            nameOf, versionOf
 *   The identifier    assignIdentifier
 *   Identity          identifyBrisko
 */
#include <algorithm>

#include "platform/text.h"
#include "vq/zq_guid.h"
#include "vq/zq_log.h"
#include "vq/zq_older_device_files.h"
#include "watch/brisko_data_file.h"
#include "watch/volume_files.h"

namespace vq::watch {
namespace {

// The largest data file copied to give it an identifier.
constexpr uint64_t kMaxDataFileBytes = uint64_t(1) << 30;

constexpr const char *kWriteFailed = "Brisko識別子の書き込みに失敗";

// The data file: DRAVL2.DAT, else DRAVL.DAT, each only beside the folder CARDPIC; empty when
// neither is there.
std::string dataFilePath(const std::string &volume) {
    const std::string base = volume.empty() || volume.back() == '/' ? volume : volume + "/";
    if (!isFolder(base + "CARDPIC")) return {};
    for (const char *name : {"DRAVL2.DAT", "DRAVL.DAT"}) {
        if (isPlainFile(base + name)) return base + name;
    }
    return {};
}

// The name at offset 12: up to the first zero byte, at most 48 bytes; empty when not UTF-8.
std::string nameOf(const std::vector<uint8_t> &header) {
    const auto begin = header.begin() + kBriskoNameOffset;
    const auto end = std::find(begin, begin + kBriskoNameBytes, 0);
    std::string name(begin, end);
    return platform::text::toUtf16(name) ? name : std::string();
}

// "%c.%c%c" of the bytes at 8, 9 and 10; a byte that is no printable ASCII character as "?".
std::string versionOf(const std::vector<uint8_t> &header) {
    auto character = [&](size_t offset) {
        const uint8_t byte = header[offset];
        return byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?';
    };
    return std::string{character(kBriskoVersionOffset), '.', character(kBriskoVersionOffset + 1),
                       character(kBriskoVersionOffset + 2)};
}

// A new identifier written at offset 60 of a copy of the file that replaces it; its text, or
// nothing when the file could not be read or replaced (logged).
std::optional<std::string> assignIdentifier(const std::string &path) {
    std::optional<ZQDeviceFile> file = readDeviceFile(path, kMaxDataFileBytes + 1);
    if (!file || file->size > kMaxDataFileBytes || file->size < kBriskoHeaderBytes) {
        ZQLog::error(kWriteFailed, path + " (the file cannot be read whole)");
        return std::nullopt;
    }
    const std::string identifier = ZQGuid::createNewId();
    const std::optional<std::vector<uint8_t>> bytes = ZQGuid::dataFromGuid(identifier);
    std::copy(bytes->begin(), bytes->end(), file->bytes.begin() + kBriskoIdentifierOffset);
    if (std::optional<std::string> failure = vq::replaceDeviceFile(path, file->bytes)) {
        ZQLog::error(kWriteFailed, path + " (" + *failure + ")");
        return std::nullopt;
    }
    return identifier;
}

}  // namespace

ZQOlderDeviceIdentity identifyBrisko(const std::string &volumePath, bool writeIdentifier) {
    ZQOlderDeviceIdentity identity;
    const std::string path = dataFilePath(volumePath);
    if (path.empty()) return identity;
    std::optional<ZQDeviceFile> file = readDeviceFile(path, kBriskoHeaderBytes);
    if (!file || file->bytes.size() < kBriskoHeaderBytes) return identity;

    std::optional<std::string> identifier =
        ZQGuid::guidFromBytes(file->bytes.data() + kBriskoIdentifierOffset);
    if (!identifier && writeIdentifier) {
        identifier = assignIdentifier(path);
        if (!identifier) return identity;
    }
    identity.kind = ZQDeviceIds::brisko();
    identity.serialNumber = identifier.value_or(std::string());
    identity.deviceName = nameOf(file->bytes);
    identity.version = versionOf(file->bytes);
    return identity;
}

}  // namespace vq::watch
