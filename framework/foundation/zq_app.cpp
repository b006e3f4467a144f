/*
 * zq_app.cpp: the running application: its restart and its terminate request.
 *
 *   Restarting        restart, timings
 *   Terminating       terminate, isTerminating
 */
#include <atomic>

#include "platform/app.h"
#include "platform/process.h"
#include "vq/zq_app.h"

namespace vq {
namespace {

std::atomic<bool> &terminating() {
    static std::atomic<bool> flag{false};
    return flag;
}

}  // namespace

void ZQApp::restart() {
    platform::process::spawnAfterDelay(platform::app::programPath(), {}, timings().restartDelay);
    terminate();
}

void ZQApp::terminate() {
    terminating() = true;
    platform::app::requestTerminate();
}

bool ZQApp::isTerminating() {
    return terminating();
}

ZQAppTimings &ZQApp::timings() {
    static ZQAppTimings values;
    return values;
}

}  // namespace vq
