/*
 * zq_setup_settings.cpp: the installer's places and timings, and their file.
 *
 *   The record        current, set, reset
 *   The file          kTexts, kWaits, fromValue, loadFromEnvironment
 */
#include <cstdlib>
#include <optional>

#include "platform/guarded.h"
#include "vq/zq_log.h"
#include "vq/zq_setup_settings.h"

namespace vq {
namespace {

constexpr const char *kBadSetting = "インストーラ設定が不正";

platform::Guarded<ZQSetupSettings> &record() {
    static platform::Guarded<ZQSetupSettings> settings;
    return settings;
}

// The entries of the file: texts and waits, by key.
struct TextEntry {
    std::string_view key;
    std::string ZQSetupSettings::*member;
};

const TextEntry kTexts[] = {
    {"applicationsFolder", &ZQSetupSettings::applicationsFolder},
    {"daemonPath", &ZQSetupSettings::daemonPath},
    {"systemVersionFile", &ZQSetupSettings::systemVersionFile},
    {"pkexecPath", &ZQSetupSettings::pkexecPath},
};

struct WaitEntry {
    std::string_view key;
    std::chrono::milliseconds ZQSetupSettings::*member;
};

const WaitEntry kWaits[] = {
    {"launchWait", &ZQSetupSettings::launchWait},
    {"daemonStopTimeout", &ZQSetupSettings::daemonStopTimeout},
};

// Sets the entry of the key from the value; false when there is none or the value is of the
// wrong kind (a text that is empty, or a wait that is no integer of at least 0).
bool setEntry(ZQSetupSettings &settings, const std::string &key, const plist::Value &value) {
    for (const TextEntry &entry : kTexts) {
        if (entry.key != key) continue;
        if (value.string() == nullptr || value.string()->empty()) return false;
        settings.*entry.member = *value.string();
        return true;
    }
    for (const WaitEntry &entry : kWaits) {
        if (entry.key != key) continue;
        if (value.integer() == nullptr || *value.integer() < 0) return false;
        settings.*entry.member = std::chrono::milliseconds(*value.integer());
        return true;
    }
    return false;
}

}  // namespace

ZQSetupSettings ZQSetupSettings::current() {
    return record().get();
}

void ZQSetupSettings::set(const ZQSetupSettings &settings) {
    record().set(settings);
    ZQVersion::setSystemVersionFile(settings.systemVersionFile);
}

void ZQSetupSettings::reset() {
    set(ZQSetupSettings());
}

ZQSetupSettings ZQSetupSettings::fromValue(const plist::Value &value) {
    ZQSetupSettings settings;
    if (value.dict() == nullptr) {
        ZQLog::error(kBadSetting, "(root)");
        return settings;
    }
    for (const auto &[key, entry] : *value.dict()) {
        if (!setEntry(settings, key, entry)) ZQLog::error(kBadSetting, key);
    }
    return settings;
}

bool ZQSetupSettings::loadFromEnvironment() {
    const char *path = std::getenv(kSetupSettingsVariable);
    if (path == nullptr || *path == '\0') {
        set(ZQSetupSettings());
        return true;
    }
    std::optional<plist::Value> file = plist::readFile(path);
    if (!file) {
        ZQLog::error("インストーラ設定ファイルの読み込みに失敗。path=" + std::string(path));
        set(ZQSetupSettings());
        return false;
    }
    set(fromValue(*file));
    return true;
}

}  // namespace vq
