// The daemon's timing record: its defaults are the daemon's own waits, and a replaced record
// is what every later reader sees until it is reset.
#include <gtest/gtest.h>

#include "vq/zq_daemon_timings.h"

namespace {

using std::chrono::milliseconds;
using vq::ZQDaemonTimings;

TEST(DaemonTimings, DefaultsAreTheDaemonsOwnWaits) {
    ZQDaemonTimings::reset();
    const vq::ZQTarvikTimings t = ZQDaemonTimings::current().tarvik;
    EXPECT_EQ(t.connectWait, milliseconds(5000));
    EXPECT_EQ(t.socketReceiveTimeout, milliseconds(10000));
    EXPECT_EQ(t.socketSendTimeout, milliseconds(10000));
    EXPECT_EQ(t.replyTimeout, milliseconds(5000));
    EXPECT_EQ(t.imageReplyTimeout, milliseconds(10000));
    EXPECT_EQ(t.firmwareReplyTimeout, milliseconds(60000));
    EXPECT_EQ(t.disconnectReplyTimeout, milliseconds(1000));
    EXPECT_EQ(t.resendCount, 3);
    EXPECT_EQ(t.firmwareResendCount, 0);
    EXPECT_EQ(t.receivePause, milliseconds(10));
    EXPECT_EQ(t.readPause, milliseconds(1));

    const vq::ZQControllerTimings c = ZQDaemonTimings::current().controller;
    EXPECT_EQ(c.sleepStep, milliseconds(100));
    EXPECT_EQ(c.usbSleepSteps, 30);
    EXPECT_EQ(c.networkSleepSteps, 100);

    const vq::ZQNetworkSearchTimings s = ZQDaemonTimings::current().networkSearch;
    EXPECT_EQ(s.probeWaitStep, milliseconds(100));
    EXPECT_EQ(s.probeWaitSteps, 600);
    EXPECT_EQ(s.receiveTimeout, milliseconds(300));
    EXPECT_EQ(s.receivePasses, 200);
    EXPECT_EQ(s.resultLifetime, milliseconds(10000));

    const vq::ZQOlderDeviceWatchTimings w = ZQDaemonTimings::current().olderDeviceWatch;
    EXPECT_EQ(w.sleepStep, milliseconds(100));
    EXPECT_EQ(w.sleepSteps, 30);

    const vq::ZQUsbTimings u = ZQDaemonTimings::current().usb;
    EXPECT_EQ(u.resendPauseStep, milliseconds(100));
    EXPECT_EQ(u.resendPauseSteps, 10);
    EXPECT_EQ(u.searchWaitStep, milliseconds(100));
    EXPECT_EQ(u.searchWaitSteps, 50);
}

TEST(DaemonTimings, SetReplacesTheRecordUntilReset) {
    ZQDaemonTimings shortened;
    shortened.tarvik.replyTimeout = milliseconds(40);
    shortened.tarvik.resendCount = 1;
    ZQDaemonTimings::set(shortened);
    EXPECT_EQ(ZQDaemonTimings::current().tarvik.replyTimeout, milliseconds(40));
    EXPECT_EQ(ZQDaemonTimings::current().tarvik.resendCount, 1);
    EXPECT_EQ(ZQDaemonTimings::current().tarvik.connectWait, milliseconds(5000));
    ZQDaemonTimings::reset();
    EXPECT_EQ(ZQDaemonTimings::current().tarvik.replyTimeout, milliseconds(5000));
}

}  // namespace
