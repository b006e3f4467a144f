/*
 * fuzz_daemon_settings.cpp: the input as the daemon's settings file and as its overrides file.
 *
 *   Entry point       LLVMFuzzerTestOneInput
 *
 * HOME is a scratch folder, so the settings file is its "daemon.settings". Whatever the bytes,
 * the settings read as what they hold or as empty (never a crash, an abort or deep recursion),
 * reading writes nothing, and overrides are applied or refused; the timings are reset after.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "../scratch_file.h"
#include "../scratch_folder.h"
#include "vq/zq_daemon_program.h"
#include "vq/zq_daemon_settings.h"
#include "vq/zq_daemon_timings.h"
#include "vq/zq_vessaro_file_constants.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string settingsPath = [] {
        setenv("HOME", vqfuzz::scratchFolder("fuzz_daemon_settings").c_str(), 1);
        std::filesystem::create_directories(vq::ZQVessaroFileConstants::daemonSettingsFolderPath());
        return vq::ZQVessaroFileConstants::daemonSettingsFilePath();
    }();
    if (!vqfuzz::writeScratch(settingsPath, data, size)) return 0;
    {
        vq::ZQDaemonSettings settings;
        (void)settings.getTarvikAutoSaveSettings("RVT82000001");
        (void)settings.autoSaveSettings();
        (void)settings.applicationPath();
        (void)settings.usbVendorId();
        (void)settings.usbProductId();
    }
    if (std::optional<plist::Value> overrides = plist::readFile(settingsPath)) {
        vq::applyDaemonOverrides(*overrides);
        vq::ZQDaemonTimings::reset();
    }
    return 0;
}
