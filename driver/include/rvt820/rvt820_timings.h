/*
 * rvt820/rvt820_timings.h: the driver's waits and time-outs.
 *
 *   The record        RVT820DriverTimings
 *   Reading it        current
 *   Replacing it      set, reset
 *
 * One record per process with the driver's own values as defaults; the daemon's overrides
 * file sets it, tests replace it with shorter ones.
 */
#ifndef RVT820_RVT820_TIMINGS_H
#define RVT820_RVT820_TIMINGS_H

#include <chrono>

#include "rvt820/rvt820_export.h"

namespace rvt820 {

using std::chrono::milliseconds;

struct RVT820_API RVT820DriverTimings {
    milliseconds replyWait{5000};            /* a request waits this long for its whole reply */
    milliseconds flushWait{1000};            /* opening: the wait that throws stale input away */
    milliseconds staleFlushWait{5000};       /* opening: the second such wait, when input came */
    milliseconds writeNoDataTimeout{180000}; /* a write without progress */
    milliseconds writeCompletionTimeout{300000}; /* a whole write (the one time-out of a
                                                    libusb transfer) */

    /* current: a copy of the process's record (the defaults until set is called). */
    static RVT820DriverTimings current();
    /* set: later waits use these values. reset: the defaults again. */
    static void set(const RVT820DriverTimings &timings);
    static void reset();
};

}  // namespace rvt820

#endif
