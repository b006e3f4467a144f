/*
 * tarvik_auto_save_settings.cpp: one scanner's auto-save settings in the settings file.
 *
 *   Looking up        getTarvikAutoSaveSettings
 *   Storing           setTarvikAutoSaveSettings
 *
 * The texts are matched by the serial number of the record each one reads as; a text that
 * does not read as a record matches nothing.
 */
#include <exception>

#include "vq/zq_daemon_settings.h"

namespace vq {
namespace {

// The record of a stored text; nothing for a text that does not read as one.
std::optional<ZQTarvikAutoSaveSettingsData> readText(const std::string &text) {
    try {
        return ZQTarvikAutoSaveSettingsData::fromSerializedString(text);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

}  // namespace

ZQTarvikAutoSaveSettingsData ZQDaemonSettings::getTarvikAutoSaveSettings(
    const std::string &serialNumber) {
    std::vector<std::string> texts = autoSaveSettings();
    for (const std::string &text : texts) {
        std::optional<ZQTarvikAutoSaveSettingsData> stored = readText(text);
        if (stored && stored->serialNumber() == serialNumber) return *stored;
    }
    ZQTarvikAutoSaveSettingsData defaults;
    defaults.setSerialNumber(serialNumber);
    return defaults;
}

void ZQDaemonSettings::setTarvikAutoSaveSettings(const std::string &serialNumber,
                                                 ZQTarvikAutoSaveSettingsData settingsData) {
    settingsData.setSerialNumber(serialNumber);
    const std::string line = settingsData.description();
    // The whole read, change and write under the lock: two stores never lose one another.
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<std::string> texts;
    bool matched = false;
    for (std::string &text : autoSaveSettingsLocked()) {
        std::optional<ZQTarvikAutoSaveSettingsData> stored = readText(text);
        if (!stored) continue;
        if (stored->serialNumber() == serialNumber) {
            texts.push_back(line);
            matched = true;
        } else {
            texts.push_back(std::move(text));
        }
    }
    if (!matched) texts.push_back(line);
    setAutoSaveSettingsLocked(texts);
}

}  // namespace vq
