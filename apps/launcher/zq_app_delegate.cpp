/*
 * zq_app_delegate.cpp: starting the daemon.
 *
 *   The daemon        daemonPath
 *   The delegate      ZQAppDelegate::applicationDidFinishLaunching
 */
#include "zq_app_delegate.h"

#include <cstdlib>
#include <exception>

#include "platform/process.h"

namespace launcher {

std::string daemonPath() {
    const char *replacement = std::getenv("VQ3_LAUNCHER_DAEMON");
    return replacement != nullptr ? replacement : kDaemonPath;
}

void ZQAppDelegate::applicationDidFinishLaunching() {
    try {
        platform::process::spawnDetached(daemonPath(), {});
    } catch (const std::exception &) {
        // A daemon that cannot be started leaves nothing to do.
    }
}

}  // namespace launcher
