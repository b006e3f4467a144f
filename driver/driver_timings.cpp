/*
 * driver_timings.cpp: the process's timing record of the driver.
 *
 *   RVT820DriverTimings::current, set, reset
 */
#include "platform/guarded.h"
#include "rvt820/rvt820_timings.h"

namespace rvt820 {
namespace {

platform::Guarded<RVT820DriverTimings> &record() {
    static platform::Guarded<RVT820DriverTimings> timings;
    return timings;
}

}  // namespace

RVT820DriverTimings RVT820DriverTimings::current() {
    return record().get();
}

void RVT820DriverTimings::set(const RVT820DriverTimings &timings) {
    record().set(timings);
}

void RVT820DriverTimings::reset() {
    record().set(RVT820DriverTimings());
}

}  // namespace rvt820
