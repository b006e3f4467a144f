/*
 * zq_app_delegate.h: the launcher's application delegate.
 *
 *   The daemon        kDaemonPath, daemonPath
 *   The delegate      ZQAppDelegate::applicationDidFinishLaunching
 */
#ifndef LAUNCHER_ZQ_APP_DELEGATE_H
#define LAUNCHER_ZQ_APP_DELEGATE_H

#include <string>

namespace launcher {

/* The daemon inside the installed desktop application. */
inline constexpr const char *kDaemonPath =
    "/Applications/VQ-3.app/Contents/Resources/daemon/bin/vq-3_daemon";

/* daemonPath: kDaemonPath, or the path in VQ3_LAUNCHER_DAEMON when that is set (tests and
 * runs by hand). */
std::string daemonPath();

class ZQAppDelegate {
public:
    /*
     * applicationDidFinishLaunching: starts the daemon with no arguments and returns at once,
     * without waiting for it or keeping a handle. A start that fails (no program at the path)
     * is ignored: nothing is printed and nothing is started.
     */
    void applicationDidFinishLaunching();
};

}  // namespace launcher

#endif
