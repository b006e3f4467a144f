// The overrides of the daemon's timings, the USB driver's timings, broadcast targets, search
// port and simulated USB scanner.
#include <gtest/gtest.h>

#include "rvt820/rvt820_timings.h"
#include "vq/zq_daemon_program.h"
#include "vq/zq_daemon_timings.h"
#include "vq/zq_tarvik_udp_search_thread.h"

namespace {

using namespace vq;
using std::chrono::milliseconds;

// Feeds applyDaemonOverrides property lists built in memory and reads the outcome back from the
// places the daemon itself would ask. Those are ZQDaemonTimings, RVT820DriverTimings, the search
// thread's singleton and usbSimulatorSettings. They hold state for the whole process, so what one
// test applies would still be there for the next; the fixture therefore puts timings, broadcast
// list and search port back after each test. The tests cover accepted groups, refused input and
// the simulator entry.
class DaemonOverrides : public testing::Test {
protected:
    // GoogleTest runs this even when an ASSERT has ended the test early, so a failed test does not
    // pass its timings on. The nullopt takes the test's broadcast list away again.
    void TearDown() override {
        ZQDaemonTimings::reset();
        rvt820::RVT820DriverTimings::reset();
        ZQTarvikUdpSearchThread::instance().setBroadcastList(std::nullopt);
        ZQTarvikUdpSearchThread::instance().setSearchPort(kTarvikSearchPort);
    }
};

// Within each group the numbers differ, so a value stored under the wrong key of its group shows
// up. resendCount 0 also proves that zero is accepted as a count and not taken for a missing
// entry.
TEST_F(DaemonOverrides, EveryGroupAndTheSearchAreChanged) {
    plist::Dict overrides{
        {"tarvik", plist::Dict{{"replyTimeout", 250}, {"resendCount", 0}}},
        {"controller", plist::Dict{{"sleepStep", 5}, {"networkSleepSteps", 2}}},
        {"networkSearch", plist::Dict{{"probeWaitSteps", 3}, {"resultLifetime", 40}}},
        {"olderDeviceWatch", plist::Dict{{"sleepStep", 7}, {"sleepSteps", 4}}},
        {"usb", plist::Dict{{"resendPauseStep", 9},
                            {"resendPauseSteps", 2},
                            {"searchWaitStep", 11},
                            {"searchWaitSteps", 6}}},
        {"usbDriver", plist::Dict{{"replyWait", 300},
                                  {"flushWait", 20},
                                  {"staleFlushWait", 21},
                                  {"writeNoDataTimeout", 400},
                                  {"writeCompletionTimeout", 500}}},
        {"broadcastAddresses", plist::Array{"127.0.0.1", "127.255.255.255"}},
        {"searchPort", 18449}};
    // An ASSERT, because after a refusal every check below would only compare against defaults.
    ASSERT_TRUE(applyDaemonOverrides(plist::Value(overrides)));
    // Taken after the overrides are applied, since t is a local object. Waits are given as plain
    // integers and read as milliseconds, so 250 becomes milliseconds(250), while counts stay
    // integers.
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
    EXPECT_EQ(t.usb.resendPauseStep, milliseconds(9));
    EXPECT_EQ(t.usb.resendPauseSteps, 2);
    EXPECT_EQ(t.usb.searchWaitStep, milliseconds(11));
    EXPECT_EQ(t.usb.searchWaitSteps, 6);
    // The usbDriver group lands in the driver's own timings, the usb group above in the daemon's.
    rvt820::RVT820DriverTimings d = rvt820::RVT820DriverTimings::current();
    EXPECT_EQ(d.replyWait, milliseconds(300));
    EXPECT_EQ(d.flushWait, milliseconds(20));
    EXPECT_EQ(d.staleFlushWait, milliseconds(21));
    EXPECT_EQ(d.writeNoDataTimeout, milliseconds(400));
    EXPECT_EQ(d.writeCompletionTimeout, milliseconds(500));
    // Equality of the whole list: the given addresses come back in their order with nothing added.
    EXPECT_EQ(ZQTarvikUdpSearchThread::instance().collectBroadcastList(),
              (std::vector<std::string>{"127.0.0.1", "127.255.255.255"}));
}

// Each entry breaks one rule: an unknown key, a key of another group, a negative wait, text where
// a number belongs, or a number out of range. For example, 70000 and 65536 exceed the 65535 that
// 16 bits hold, and a simulator needs a port other than 0.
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
        plist::Value(plist::Dict{{"usb", plist::Dict{{"sleepSteps", 1}}}}),
        plist::Value(plist::Dict{{"usbDriver", plist::Dict{{"replyWait", -5}}}}),
        plist::Value(plist::Dict{{"usbDriver", plist::Dict{{"resendCount", 1}}}}),
        plist::Value(plist::Dict{{"usbDriver", 5}}),
        plist::Value(plist::Dict{{"usbSimulator", 8500}}),
        plist::Value(plist::Dict{{"usbSimulator", plist::Dict{{"vendorId", 1}}}}),
        plist::Value(plist::Dict{{"usbSimulator", plist::Dict{{"port", 0}}}}),
        plist::Value(
            plist::Dict{{"usbSimulator", plist::Dict{{"port", 8500}, {"productId", 65536}}}}),
        plist::Value(
            plist::Dict{{"usbSimulator", plist::Dict{{"port", 8500}, {"vendorId", "0x1209"}}}}),
        plist::Value(plist::Dict{{"usbSimulator", plist::Dict{{"port", 8500}, {"serial", 1}}}}),
        // A good entry before a bad one is not applied either.
        plist::Value(plist::Dict{{"searchPort", 9}, {"tarvik", 3}}),
    };
    // Nothing is reset between the entries, so a change that slipped through would still stand at
    // the checks below.
    for (const plist::Value &overrides : bad) {
        EXPECT_FALSE(applyDaemonOverrides(overrides));
    }
    ZQDaemonTimings t = ZQDaemonTimings::current();
    EXPECT_EQ(t.tarvik.replyTimeout, milliseconds(5000));
    EXPECT_EQ(t.tarvik.resendCount, 3);
    EXPECT_EQ(rvt820::RVT820DriverTimings::current().replyWait, milliseconds(5000));
    // Holds even though some of the refused simulator entries carried a usable port, 8500.
    EXPECT_EQ(usbSimulatorSettings(), std::nullopt);
}

// The simulated USB scanner: its port, and the simulated device's own ids unless given.
TEST_F(DaemonOverrides, TheUsbSimulatorTakesItsPortAndIds) {
    ASSERT_EQ(usbSimulatorSettings(), std::nullopt);
    ASSERT_TRUE(applyDaemonOverrides(
        plist::Value(plist::Dict{{"usbSimulator", plist::Dict{{"port", 8500}}}})));
    std::optional<ZQUsbSimulatorSettings> simulator = usbSimulatorSettings();
    ASSERT_TRUE(simulator);
    EXPECT_EQ(simulator->scannerPort, 8500);
    EXPECT_EQ(simulator->vendorId, platform::usb::kSimulatedVendorId);
    EXPECT_EQ(simulator->productId, platform::usb::kSimulatedProductId);

    // Applied over the first settings, which it replaces. The port is the largest possible, and
    // product id 0 counts as given, so the default id is not used.
    ASSERT_TRUE(applyDaemonOverrides(plist::Value(plist::Dict{
        {"usbSimulator", plist::Dict{{"port", 65535}, {"vendorId", 0x0a1b}, {"productId", 0}}}})));
    // Fetched again because the local optional still holds the first answer, with port 8500.
    simulator = usbSimulatorSettings();
    ASSERT_TRUE(simulator);
    EXPECT_EQ(simulator->scannerPort, 65535);
    EXPECT_EQ(simulator->vendorId, 0x0a1b);
    EXPECT_EQ(simulator->productId, 0);
}

}  // namespace
