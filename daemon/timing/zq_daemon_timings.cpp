/*
 * zq_daemon_timings.cpp: the process's timing record.
 *
 *   The record        ZQDaemonTimings::current, set, reset
 *
 * Threads of the daemon read the record while a test may replace it, so it is kept behind
 * its own lock and handed out as a copy.
 */
#include "platform/guarded.h"
#include "vq/zq_daemon_timings.h"

namespace vq {
namespace {

platform::Guarded<ZQDaemonTimings> &record() {
    static platform::Guarded<ZQDaemonTimings> timings;
    return timings;
}

}  // namespace

ZQDaemonTimings ZQDaemonTimings::current() {
    return record().get();
}

void ZQDaemonTimings::set(const ZQDaemonTimings &timings) {
    record().set(timings);
}

void ZQDaemonTimings::reset() {
    record().set(ZQDaemonTimings());
}

}  // namespace vq
