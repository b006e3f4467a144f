/*
 * platform/clock.h: the one source of "now" of the process.
 *
 *   Now               now
 *   Replacing it      setNowSource, resetNowSource
 *
 * Every part of the system that needs the current time asks this source, so tests can pin it.
 */
#ifndef PLATFORM_CLOCK_H
#define PLATFORM_CLOCK_H

#include <chrono>
#include <functional>

#include "platform/export.h"

namespace platform {

using TimePoint = std::chrono::system_clock::time_point;

/*
 * now: the current time, from the replacement source when one is set, else the system clock.
 */
VQ_PLATFORM_API TimePoint now();

/*
 * setNowSource: replaces the system clock by the given function for every later call of now()
 * in the process; an empty function restores the system clock.
 */
VQ_PLATFORM_API void setNowSource(std::function<TimePoint()> source);

/*
 * resetNowSource: restores the system clock.
 */
VQ_PLATFORM_API void resetNowSource();

}  // namespace platform

#endif
