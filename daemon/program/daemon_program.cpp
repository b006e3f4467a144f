/*
 * daemon_program.cpp: the daemon's start, its run loop and its end.
 *
 *   The program       runDaemonProgram, loadOverrides
 */
#include <csignal>
#include <cstdlib>
#include <exception>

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
    std::optional<plist::Value> overrides = plist::readFile(path);
    if (!overrides) {
        ZQLog::error(kOverridesUnreadable, path);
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
    if (ZQDeviceManager::instance().initialize()) {
        ZQDaemonIpcServer::instance().run();
    }
    ZQSystemDatabaseModel::instance().terminate();
    return 0;
}

}  // namespace vq
