/*
 * zq_daemon_settings.cpp: the settings file and its dictionary.
 *
 *   The singleton     instance
 *   The file          load, save (and their locked steps)
 *   Auto-save texts   autoSaveSettings, setAutoSaveSettings
 *   The application   applicationPath
 *   USB devices       usbVendorId, usbProductId, usbId
 *
 * The per-scanner operations are in tarvik_auto_save_settings.cpp.
 */
#include <cstdint>
#include <exception>

#include "platform/volumes.h"
#include "vq/zq_daemon_settings.h"
#include "vq/zq_file.h"
#include "vq/zq_log.h"
#include "vq/zq_vessaro_file_constants.h"

namespace vq {
namespace {

constexpr const char *kAutoSaveSettingsKey = "autoSaveSettings";
constexpr const char *kApplicationPathKey = "applicationPath";
constexpr const char *kUsbVendorIdKey = "usbVendorId";
constexpr const char *kUsbProductIdKey = "usbProductId";
constexpr const char *kReadFailed = "設定ファイル読み込みに失敗";
constexpr const char *kSaveFailed = "設定ファイル保存に失敗";

}  // namespace

ZQDaemonSettings &ZQDaemonSettings::instance() {
    static ZQDaemonSettings settings;
    return settings;
}

void ZQDaemonSettings::load() {
    std::lock_guard<std::mutex> hold(lock_);
    loadLocked();
}

void ZQDaemonSettings::save() {
    std::lock_guard<std::mutex> hold(lock_);
    saveLocked();
}

std::vector<std::string> ZQDaemonSettings::autoSaveSettings() {
    std::lock_guard<std::mutex> hold(lock_);
    return autoSaveSettingsLocked();
}

void ZQDaemonSettings::setAutoSaveSettings(const std::vector<std::string> &texts) {
    std::lock_guard<std::mutex> hold(lock_);
    setAutoSaveSettingsLocked(texts);
}

std::string ZQDaemonSettings::applicationPath() {
    std::lock_guard<std::mutex> hold(lock_);
    loadLocked();
    const plist::Value *value = settings_->get(kApplicationPathKey);
    const std::string *path = value == nullptr ? nullptr : value->string();
    return path == nullptr || path->empty() ? kDefaultApplicationPath : *path;
}

std::optional<uint16_t> ZQDaemonSettings::usbVendorId() {
    return usbId(kUsbVendorIdKey);
}

std::optional<uint16_t> ZQDaemonSettings::usbProductId() {
    return usbId(kUsbProductIdKey);
}

std::optional<uint16_t> ZQDaemonSettings::usbId(std::string_view key) {
    std::lock_guard<std::mutex> hold(lock_);
    loadLocked();
    const plist::Value *value = settings_->get(key);
    if (value == nullptr) return std::nullopt;
    if (const int64_t *number = value->integer()) {
        if (*number < 0 || *number > UINT16_MAX) return std::nullopt;
        return static_cast<uint16_t>(*number);
    }
    if (const std::string *text = value->string()) return platform::volumes::parseUsbId(*text);
    return std::nullopt;
}

void ZQDaemonSettings::loadLocked() {
    if (settings_) return;
    settings_ = plist::Dict();
    const std::string path = ZQVessaroFileConstants::daemonSettingsFilePath();
    try {
        if (!ZQFile::existsFile(path)) return;
        std::string why;
        std::optional<plist::Value> read = plist::readFile(path, why);
        if (read && read->dict() != nullptr) {
            settings_ = std::move(*read);
        } else {
            // Read as empty (the defaults); the file stays as it is until a setting is saved.
            ZQLog::error(kReadFailed, path + ": " + (read ? "not a dictionary" : why));
        }
    } catch (const std::exception &failure) {
        ZQLog::error(kReadFailed, failure.what());
    }
}

void ZQDaemonSettings::saveLocked() {
    if (!settings_) return;
    try {
        const std::string folder = ZQVessaroFileConstants::daemonSettingsFolderPath();
        if (!ZQFile::existsDir(folder)) ZQFile::createDir(folder);
        const std::string path = ZQVessaroFileConstants::daemonSettingsFilePath();
        if (!plist::writeFile(path, *settings_, plist::Format::Xml)) {
            ZQLog::error(kSaveFailed, path);
        }
    } catch (const std::exception &failure) {
        ZQLog::error(kSaveFailed, failure.what());
    }
}

std::vector<std::string> ZQDaemonSettings::autoSaveSettingsLocked() {
    loadLocked();
    std::vector<std::string> texts;
    const plist::Value *value = settings_->get(kAutoSaveSettingsKey);
    const plist::Array *list = value == nullptr ? nullptr : value->array();
    if (list == nullptr) return texts;
    for (const plist::Value &entry : *list) {
        if (const std::string *text = entry.string()) texts.push_back(*text);
    }
    return texts;
}

void ZQDaemonSettings::setAutoSaveSettingsLocked(const std::vector<std::string> &texts) {
    loadLocked();
    plist::Array list(texts.begin(), texts.end());
    settings_->set(kAutoSaveSettingsKey, std::move(list));
    saveLocked();
}

}  // namespace vq
