/*
 * zq_thread.cpp: the base of long-running workers.
 *
 *   Life cycle        ~ZQThread, start, stop
 *   The loop          mainLoop, doMainLoop
 *   Its end           threadTerminated, setThreadTerminated
 *
 * stop waits on a condition variable for threadTerminated instead of testing it every second:
 * it returns as soon as the loop has ended, never before. The thread object is collected
 * (joined) by the stop that waited for it, outside lockObject, so a worker whose loop raised
 * can still run its own stop while the collecting thread waits.
 */
#include <exception>
#include <string>
#include <utility>

#include "vq/zq_log.h"
#include "vq/zq_thread.h"

namespace vq {
namespace {

constexpr const char *kLoopException = "スレッド実行中に例外発生";

// The text of a caught exception (a ZQException's what() is its composed text).
std::string failureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Logs a failure of the loop; nothing may leave the worker's thread, not even a log failure.
void logLoopFailure(const std::string &text) noexcept {
    try {
        ZQLog::error(kLoopException, text);
    } catch (...) {
    }
}

}  // namespace

ZQThread::~ZQThread() {
    running = false;
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

void ZQThread::start() {
    std::lock_guard<std::recursive_mutex> hold(lockObject);
    if (running) return;
    // A thread that ended by an exception and stopped itself is collected first.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
    running = true;
    setThreadTerminated(false);
    try {
        thread_ = std::thread([this] { doMainLoop(); });
    } catch (...) {
        // No thread could be made: the worker stays stopped.
        running = false;
        setThreadTerminated(true);
        throw;
    }
}

void ZQThread::stop() {
    std::thread finished;
    {
        std::lock_guard<std::recursive_mutex> hold(lockObject);
        running = false;
        if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) return;
        std::unique_lock<std::mutex> wait(endLock_);
        ended_.wait(wait, [this] { return threadTerminated_; });
        finished = std::move(thread_);
    }
    finished.join();
}

bool ZQThread::threadTerminated() const {
    std::lock_guard<std::mutex> hold(endLock_);
    return threadTerminated_;
}

void ZQThread::setThreadTerminated(bool terminated) {
    {
        std::lock_guard<std::mutex> hold(endLock_);
        threadTerminated_ = terminated;
    }
    ended_.notify_all();
}

void ZQThread::mainLoop() {}

void ZQThread::doMainLoop() {
    setThreadTerminated(false);
    try {
        mainLoop();
        setThreadTerminated(true);
        return;
    } catch (...) {
        logLoopFailure(failureText(std::current_exception()));
    }
    setThreadTerminated(true);
    try {
        stop();
    } catch (...) {
        logLoopFailure(failureText(std::current_exception()));
    }
}

}  // namespace vq
