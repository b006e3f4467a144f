/*
 * clock.cpp: the replaceable source of the current time.
 *
 *   Now               now
 *   Replacing it      setNowSource, resetNowSource
 */
#include "platform/clock.h"

#include <mutex>
#include <utility>

namespace platform {
namespace {

std::mutex &sourceLock() {
    static std::mutex lock;
    return lock;
}

std::function<TimePoint()> &replacement() {
    static std::function<TimePoint()> source;
    return source;
}

}  // namespace

TimePoint now() {
    std::function<TimePoint()> source;
    {
        std::lock_guard<std::mutex> hold(sourceLock());
        source = replacement();
    }
    return source ? source() : std::chrono::system_clock::now();
}

void setNowSource(std::function<TimePoint()> source) {
    std::lock_guard<std::mutex> hold(sourceLock());
    replacement() = std::move(source);
}

void resetNowSource() {
    setNowSource({});
}

}  // namespace platform
