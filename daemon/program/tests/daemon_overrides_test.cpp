// The overrides of the daemon's timings, broadcast targets and search port.
#include <gtest/gtest.h>

#include "vq/zq_daemon_program.h"
#include "vq/zq_daemon_timings.h"
#include "vq/zq_tarvik_udp_search_thread.h"

namespace {

using namespace vq;
using std::chrono::milliseconds;

class DaemonOverrides : public testing::Test {
protected:
    void TearDown() override {
        ZQDaemonTimings::reset();
        ZQTarvikUdpSearchThread::instance().setBroadcastList(std::nullopt);
        ZQTarvikUdpSearchThread::instance().setSearchPort(kTarvikSearchPort);
    }
};

TEST_F(DaemonOverrides, EveryGroupAndTheSearchAreChanged) {
    plist::Dict overrides{
        {"tarvik", plist::Dict{{"replyTimeout", 250}, {"resendCount", 0}}},
        {"controller", plist::Dict{{"sleepStep", 5}, {"networkSleepSteps", 2}}},
        {"networkSearch", plist::Dict{{"probeWaitSteps", 3}, {"resultLifetime", 40}}},
        {"olderDeviceWatch", plist::Dict{{"sleepStep", 7}, {"sleepSteps", 4}}},
        {"broadcastAddresses", plist::Array{"127.0.0.1", "127.255.255.255"}},
        {"searchPort", 18449}};
    ASSERT_TRUE(applyDaemonOverrides(plist::Value(overrides)));
    ZQDaemonTimings t = ZQDaemonTimings::current();
    EXPECT_EQ(t.tarvik.replyTimeout, milliseconds(250));
    EXPECT_EQ(t.tarvik.resendCount, 0);
    EXPECT_EQ(t.tarvik.imageReplyTimeout, milliseconds(10000));  // untouched
    EXPECT_EQ(t.controller.sleepStep, milliseconds(5));
    EXPECT_EQ(t.controller.networkSleepSteps, 2);
    EXPECT_EQ(t.networkSearch.probeWaitSteps, 3);
    EXPECT_EQ(t.networkSearch.resultLifetime, milliseconds(40));
    EXPECT_EQ(t.olderDeviceWatch.sleepStep, milliseconds(7));
    EXPECT_EQ(t.olderDeviceWatch.sleepSteps, 4);
    EXPECT_EQ(ZQTarvikUdpSearchThread::instance().collectBroadcastList(),
              (std::vector<std::string>{"127.0.0.1", "127.255.255.255"}));
}

TEST_F(DaemonOverrides, BadFilesChangeNothing) {
    const std::vector<plist::Value> bad = {
        plist::Value("not a dictionary"),
        plist::Value(plist::Dict{{"unknown", 1}}),
        plist::Value(plist::Dict{{"tarvik", plist::Dict{{"noSuchWait", 1}}}}),
        plist::Value(plist::Dict{{"tarvik", plist::Dict{{"replyTimeout", -1}}}}),
        plist::Value(plist::Dict{{"tarvik", plist::Dict{{"replyTimeout", "1"}}}}),
        plist::Value(plist::Dict{{"controller", plist::Dict{{"replyTimeout", 1}}}}),
        plist::Value(plist::Dict{{"olderDeviceWatch", plist::Dict{{"usbSleepSteps", 1}}}}),
        plist::Value(plist::Dict{{"olderDeviceWatch", plist::Dict{{"sleepSteps", "30"}}}}),
        plist::Value(plist::Dict{{"searchPort", 70000}}),
        plist::Value(plist::Dict{{"broadcastAddresses", plist::Array{1}}}),
        // A good entry before a bad one is not applied either.
        plist::Value(plist::Dict{{"searchPort", 9}, {"tarvik", 3}}),
    };
    for (const plist::Value &overrides : bad) {
        EXPECT_FALSE(applyDaemonOverrides(overrides));
    }
    ZQDaemonTimings t = ZQDaemonTimings::current();
    EXPECT_EQ(t.tarvik.replyTimeout, milliseconds(5000));
    EXPECT_EQ(t.tarvik.resendCount, 3);
}

}  // namespace
