/*
 * older_device_identification.cpp: the second and third generations recognised from their
 * volume files, and the choice by product id.
 *
 *   Serial numbers    isSafeSerialNumber, dropTrailingLineBreak, withoutBlanks, readSerial
 *   Version           settingsVersion
 *   The generations   identifySettingsDevice, identifyOlderDevice
 *
 * The Brisko device is in brisko_data_file.cpp.
 */
#include "platform/exception.h"
#include "platform/text.h"
#include "vq/olddevices.h"
#include "vq/zq_log.h"
#include "vq/zq_older_device_files.h"
#include "vq/zq_older_device_identification.h"
#include "vq/zq_sqlite.h"
#include "watch/brisko_data_file.h"
#include "watch/volume_files.h"

namespace vq {
namespace {

// A serial number file holds one short line; anything longer is not one.
constexpr uint64_t kMaxSerialFileBytes = 4096;

constexpr const char *kMissingVersion = "00.00";
constexpr const char *kBadSerial = "シリアル番号が不正";

// One generation's places: the folder on the volume, the serial file in it, the folder of the
// settings database, the version failure's message and the kind.
struct Generation {
    const char *folder;
    const char *serialFile;
    const char *databaseFolder;  // below folder; "" for folder itself
    const char *versionFailure;
    int64_t kind;
    bool dropBlanks;
};

const Generation kSecond = {
    "SONAKI2", "CurSerialNo.txt", "", "SONAKI2バージョン取得失敗", ZQDeviceIds::olmera2(), false};
const Generation kThird = {
    "SONAKI3", "serialNo.dat", "setting", "SONAKI3バージョン取得失敗", ZQDeviceIds::olmera3(),
    true};

std::string join(const std::string &folder, const std::string &name) {
    if (name.empty()) return folder;
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Without one trailing "\r\n", "\n" or "\r".
void dropTrailingLineBreak(std::string &text) {
    if (text.ends_with("\r\n")) {
        text.resize(text.size() - 2);
    } else if (text.ends_with('\n') || text.ends_with('\r')) {
        text.pop_back();
    }
}

// Without NUL characters, blanks and ideographic blanks (U+3000, E3 80 80 in UTF-8).
std::string withoutBlanks(const std::string &text) {
    std::string kept;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0' || text[i] == ' ') continue;
        if (text.compare(i, 3, "\xE3\x80\x80") == 0) {
            i += 2;
            continue;
        }
        kept += text[i];
    }
    return kept;
}

// The serial number in the file: its UTF-8 text, cleaned; nothing when it cannot be read, is
// not UTF-8, is empty or is not safe to name a file.
std::optional<std::string> readSerial(const std::string &path, bool dropBlanks) {
    std::optional<ZQDeviceFile> file = readDeviceFile(path, kMaxSerialFileBytes + 1);
    if (!file || file->size > kMaxSerialFileBytes) return std::nullopt;
    std::string text(file->bytes.begin(), file->bytes.end());
    if (text.empty() || !platform::text::toUtf16(text)) return std::nullopt;
    if (dropBlanks) text = withoutBlanks(text);
    dropTrailingLineBreak(text);
    if (text.empty()) return std::nullopt;
    if (!isSafeSerialNumber(text)) {
        ZQLog::error(kBadSerial, path + " serial=" + watch::printable(text));
        return std::nullopt;
    }
    return text;
}

// The version of the settings database: "00.00" when there is none; nothing (logged) when it
// cannot be read.
std::optional<std::string> settingsVersion(const std::string &path, const Generation &generation) {
    if (!watch::isPlainFile(path)) return std::string(kMissingVersion);
    auto db = std::make_shared<ZQSQLite>(path);
    try {
        db->openReadOnly();
        std::string version = ZQOlmera2SysSetDao(db).version();
        db->close();
        return version;
    } catch (const platform::Exception &failure) {
        ZQLog::error(generation.versionFailure, failure.what());
        return std::nullopt;  // the connection closes with db
    }
}

ZQOlderDeviceIdentity identifySettingsDevice(const std::string &volume,
                                             const Generation &generation) {
    ZQOlderDeviceIdentity identity;
    const std::string folder = join(volume, generation.folder);
    const std::string serialPath = join(folder, generation.serialFile);
    if (!watch::isFolder(folder) || !watch::isPlainFile(serialPath)) return identity;
    std::optional<std::string> serial = readSerial(serialPath, generation.dropBlanks);
    if (!serial) return identity;

    const std::string databaseFolder = join(folder, generation.databaseFolder);
    const std::string database =
        join(databaseFolder, ZQOlmera2FileNameUtil::getPasswordFileName(*serial));
    if (!watch::staysInside(database, databaseFolder)) {
        ZQLog::error(kBadSerial, serialPath + " serial=" + watch::printable(*serial));
        return identity;
    }
    std::optional<std::string> version = settingsVersion(database, generation);
    if (!version) return identity;
    identity.kind = generation.kind;
    identity.serialNumber = *serial;
    identity.version = *version;
    return identity;
}

}  // namespace

bool isSafeSerialNumber(std::string_view serialNumber) {
    if (serialNumber == "." || serialNumber == "..") return false;
    for (char c : serialNumber) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

ZQOlderDeviceIdentity identifyOlderDevice(const std::string &volumePath,
                                          const std::string &productId, bool writeIdentifier) {
    if (productId == kOlmera2ProductId) return identifySettingsDevice(volumePath, kSecond);
    if (productId == kOlmera3ProductId) return identifySettingsDevice(volumePath, kThird);
    if (productId == kBriskoProductId) return watch::identifyBrisko(volumePath, writeIdentifier);
    return {};
}

}  // namespace vq
