/*
 * application_launch.cpp: the start of the desktop application for a device.
 *
 *   Launching         ZQDeviceManager::launchApplication
 */
#include <system_error>

#include "platform/process.h"
#include "vq/zq_daemon_settings.h"
#include "vq/zq_device_manager.h"
#include "vq/zq_log.h"

namespace vq {

void ZQDeviceManager::launchApplication(const std::string &serialNumber) {
    const std::string application = ZQDaemonSettings::instance().applicationPath();
    // Serial number DEL-1 becomes the single argument /serial:DEL-1.
    const std::string argument = "/serial:" + serialNumber;
    // Logged before the attempt, so path and argument are on record even if the start fails.
    ZQLog::info("PCソフトを起動 - url:file://" + application + ", arg:" + argument);
    try {
        platform::process::launchApplication(application, {argument});
    } catch (const std::system_error &failure) {
        // The failure ends here, so the caller carries on without the application.
        ZQLog::error("PCソフト起動に失敗。処理は継続する。", failure.what());
    }
}

}  // namespace vq
