/*
 * daemon_program.cpp: the daemon's start, its run loop and its end.
 *
 *   The program       runDaemonProgram, loadOverrides
 *
 * The USB driver is started before the device manager and stopped after it
 * (daemon_usb_link.cpp).
 */
#include <csignal>
#include <cstdlib>
#include <exception>

#include "daemon_usb_link.h"
#include "vq/database.h"
#include "vq/foundation.h"
#include "vq/zq_daemon_ipc_server.h"
#include "vq/zq_daemon_program.h"
#include "vq/zq_device_manager.h"

namespace vq {
namespace {

constexpr const char *kDatabaseFailed = "システムデータベースの初期化に失敗";
constexpr const char *kOverridesUnreadable = "デーモン設定上書きファイル読み込みに失敗";

// The overrides file named by the environment, when there is one.
void loadOverrides() {
    const char *path = std::getenv(kDaemonOverridesVariable);
    if (path == nullptr || path[0] == '\0') return;
    std::string why;
    std::optional<plist::Value> overrides = plist::readFile(path, why);
    if (!overrides) {
        ZQLog::error(kOverridesUnreadable, std::string(path) + ": " + why);
        return;
    }
    applyDaemonOverrides(*overrides);
}

}  // namespace

int runDaemonProgram() {
    std::signal(SIGPIPE, SIG_IGN);
    ZQLog::setPath(ZQVessaroFileConstants::daemonLogFilePath());
    loadOverrides();
    try {
        ZQSystemDatabaseModel::instance().initialize();
    } catch (const std::exception &failure) {
        ZQLog::error(kDatabaseFailed, failure.what());
        return 1;
    }
    DaemonUsbLink usb;
    usb.start();
    if (ZQDeviceManager::instance().initialize()) {
        ZQDaemonIpcServer::instance().run();
    }
    // terminateDaemonProgram has stopped the device manager and with it the USB search.
    usb.stop();
    ZQSystemDatabaseModel::instance().terminate();
    return 0;
}

}  // namespace vq
