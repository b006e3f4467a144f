// The driver's timing record: its defaults, and replacing it.
#include <gtest/gtest.h>

#include "rvt820/rvt820_timings.h"

namespace {

using namespace std::chrono_literals;
using rvt820::RVT820DriverTimings;

// The record is shared by the whole program, so the test resets it before reading, in case another
// test changed it, and again before it ends.
TEST(RVT820DriverTimings, DefaultsAreTheDriversOwnValues) {
    RVT820DriverTimings::reset();
    const RVT820DriverTimings timings = RVT820DriverTimings::current();
    EXPECT_EQ(timings.replyWait, 5000ms);
    EXPECT_EQ(timings.flushWait, 1000ms);
    EXPECT_EQ(timings.staleFlushWait, 5000ms);
    EXPECT_EQ(timings.writeNoDataTimeout, 180000ms);
    EXPECT_EQ(timings.writeCompletionTimeout, 300000ms);

    // Starts from a copy, since set replaces the whole record.
    RVT820DriverTimings shorter = timings;
    shorter.replyWait = 50ms;
    RVT820DriverTimings::set(shorter);
    EXPECT_EQ(RVT820DriverTimings::current().replyWait, 50ms);
    RVT820DriverTimings::reset();
    EXPECT_EQ(RVT820DriverTimings::current().replyWait, 5000ms);
}

}  // namespace
