/*
 * clock.cpp: the replaceable source of the current time.
 *
 *   Now               now
 *   Replacing it      setNowSource, resetNowSource
 */
#include "platform/clock.h"

#include <utility>

#include "platform/guarded.h"

namespace platform {
namespace {

// Never destroyed: a worker may still ask the time while the process ends.
Guarded<std::function<TimePoint()>> &nowReplacement() {
    static auto *source = new Guarded<std::function<TimePoint()>>();
    return *source;
}

}  // namespace

TimePoint now() {
    std::function<TimePoint()> source = nowReplacement().get();
    return source ? source() : std::chrono::system_clock::now();
}

void setNowSource(std::function<TimePoint()> source) {
    nowReplacement().set(std::move(source));
}

void resetNowSource() {
    setNowSource({});
}

}  // namespace platform
