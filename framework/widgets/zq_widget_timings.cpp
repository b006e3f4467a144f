/*
 * zq_widget_timings.cpp: the process's record of the widgets' waits.
 *
 *   ZQWidgetTimings::current, set, reset
 */
#include <mutex>

#include "vq/zq_widget_timings.h"

namespace vq {

namespace {
std::mutex timingsLock;
ZQWidgetTimings timings;
}  // namespace

ZQWidgetTimings ZQWidgetTimings::current() {
    std::lock_guard<std::mutex> hold(timingsLock);
    return timings;
}

void ZQWidgetTimings::set(const ZQWidgetTimings &replacement) {
    std::lock_guard<std::mutex> hold(timingsLock);
    timings = replacement;
}

void ZQWidgetTimings::reset() {
    set(ZQWidgetTimings{});
}

}  // namespace vq
