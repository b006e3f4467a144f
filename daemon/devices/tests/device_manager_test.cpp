// The device manager: arrivals, replacement in place, departures, the read-once change flag,
// the launch pass and the start and stop of the parts it owns.
#include <system_error>

#include "device_test_support.h"

namespace {

using vq::ZQDeviceIds;
using vqtest::device;
using vqtest::launchFor;

// Feeds device records to the manager singleton and checks its list, arrival map, change flag and
// recorded launches after each step. A new record enters the list and, if its kind can start the
// application, passes through the arrival map to the launcher. The map is expected to be empty
// once onDeviceConnected returns, so the checks need no waiting. The fixture has already
// initialized the manager with fake parts and read the change flag once, so each test starts with
// running workers and a clear flag.
class DeviceManager : public vqtest::DeviceRegistryTest {};

TEST_F(DeviceManager, OlderDevicesAreListedAndStartTheApplicationWithoutAController) {
    const struct {
        int64_t kind;
        const char *serial;
    } cases[] = {{ZQDeviceIds::olmera2(), "OL2-001"},
                 {ZQDeviceIds::olmera3(), "OL3 002"},
                 {ZQDeviceIds::brisko(), "6f1c0c4e-9d7a-4b0e-8a55-0123456789ab"}};
    std::vector<vqtest::RecordingLauncher::Launch> expected;
    // The expected list grows with each case, so the comparison also shows that earlier devices
    // are not launched again: after the second case it holds OL2-001 and OL3 002, in that order.
    for (const auto &c : cases) {
        manager().onDeviceConnected(device(c.kind, c.serial));
        expected.push_back(launchFor(c.serial));
        EXPECT_EQ(launcher->launches(), expected) << c.serial;
        // Reading the flag clears it, so the order of these two reads matters: the first sees the
        // arrival, the second shows that nothing is carried into the next case.
        EXPECT_TRUE(manager().deviceListChanged()) << c.serial;
        EXPECT_FALSE(manager().deviceListChanged()) << c.serial;
        EXPECT_TRUE(manager().arrivalDeviceMap().empty());
    }
    EXPECT_EQ(listedSerials(), (std::vector<std::string>{"OL2-001", "OL3 002",
                                                         "6f1c0c4e-9d7a-4b0e-8a55-0123456789ab"}));
    EXPECT_TRUE(controllers().empty());
    EXPECT_TRUE(manager().tarvikControllerMap().empty());
    EXPECT_NE(vqtest::readText(vqtest::logPath())
                  .find("PCソフトを起動 - url:file:///Applications/VQ-3.app, arg:/serial:OL2-001"),
              std::string::npos);
}

TEST_F(DeviceManager, ADeviceReportedAgainIsReplacedInPlaceAndNothingElseHappens) {
    manager().onDeviceConnected(device(ZQDeviceIds::olmera2(), "A"));
    manager().onDeviceConnected(device(ZQDeviceIds::brisko(), "B"));
    // This read also clears the flag raised by the two arrivals; otherwise the check for no change
    // further down would see them.
    ASSERT_TRUE(manager().deviceListChanged());
    const size_t launches = launcher->launches().size();

    // A separate record with the serial of the first entry: the match goes by serial number, not
    // by object.
    vq::ZQDeviceEntry again = device(ZQDeviceIds::olmera2(), "A");
    again->setDeviceName("renamed");
    manager().onDeviceConnected(again);
    EXPECT_EQ(listedSerials(), (std::vector<std::string>{"A", "B"}));
    // Compares shared pointers, so the list must hold the very record just reported, in A's old
    // place.
    EXPECT_EQ(manager().deviceList()[0], again);
    EXPECT_FALSE(manager().deviceListChanged());
    EXPECT_EQ(launcher->launches().size(), launches);
    EXPECT_TRUE(manager().arrivalDeviceMap().empty());
}

TEST_F(DeviceManager, UnknownDevicesAreListedButStartNothing) {
    manager().onDeviceConnected(device(ZQDeviceIds::unknown(), "U1"));
    // This record has no device kind set at all, whereas U1 carries the explicit unknown kind.
    // Both are listed and neither reaches the launcher.
    auto noKind = std::make_shared<vq::ZQDeviceManagementData>();
    noKind->setSerialNumber("U2");
    manager().onDeviceConnected(noKind);
    manager().onDeviceConnected(nullptr);
    EXPECT_EQ(listedSerials(), (std::vector<std::string>{"U1", "U2"}));
    EXPECT_TRUE(launcher->launches().empty());
    EXPECT_TRUE(manager().arrivalDeviceMap().empty());
}

TEST_F(DeviceManager, AScannerWithoutARegisteredLinkGetsNoController) {
    // A scanner reported by something else than the scanner device monitor has no transport.
    manager().onDeviceConnected(device(ZQDeviceIds::tarvik(), "T-NO-LINK"));
    EXPECT_EQ(listedSerials(), std::vector<std::string>{"T-NO-LINK"});
    // With no link registered under this serial there is no transport to build a controller on, so
    // the fixture's factory must not have been called.
    EXPECT_TRUE(controllers().empty());
    // Without an address it counts as a scanner on USB.
    EXPECT_EQ(launcher->launches(), std::vector{launchFor("T-NO-LINK")});
}

TEST_F(DeviceManager, TheChangeFlagIsTrueExactlyOncePerChange) {
    EXPECT_FALSE(manager().deviceListChanged());
    manager().onDeviceConnected(device(ZQDeviceIds::olmera3(), "C"));
    EXPECT_TRUE(manager().deviceListChanged());
    EXPECT_FALSE(manager().deviceListChanged());
    manager().onDeviceConnected(device(ZQDeviceIds::olmera3(), "C"));
    EXPECT_FALSE(manager().deviceListChanged());
    // A fresh record is enough to report the departure, since only its serial number has to match.
    manager().onDeviceDisconnected(device(ZQDeviceIds::olmera3(), "C"));
    EXPECT_TRUE(manager().deviceListChanged());
    EXPECT_FALSE(manager().deviceListChanged());
    // Two sets followed by one read give a single true: this is a flag, not a counter.
    manager().setDeviceListChanged(true);
    manager().setDeviceListChanged(true);
    EXPECT_TRUE(manager().deviceListChanged());
    EXPECT_FALSE(manager().deviceListChanged());
}

TEST_F(DeviceManager, ADepartureRemovesEveryEntryAndTheArrivalOfItsSerial) {
    vq::ZQDeviceEntry a1 = device(ZQDeviceIds::brisko(), "A");
    vq::ZQDeviceEntry a2 = device(ZQDeviceIds::brisko(), "A");
    // The list is set directly because onDeviceConnected would replace the first A instead of
    // adding a second one.
    manager().setDeviceList(
        {a1, device(ZQDeviceIds::olmera2(), "X"), a2, device(ZQDeviceIds::olmera2(), "Y")});
    manager().setArrivalDeviceMap({{"A", a1}, {"X", device(ZQDeviceIds::olmera2(), "X")}});
    manager().onDeviceDisconnected(device(ZQDeviceIds::brisko(), "A"));
    EXPECT_EQ(listedSerials(), (std::vector<std::string>{"X", "Y"}));
    vq::ZQDeviceEntryMap arrivals = manager().arrivalDeviceMap();
    // Two arrivals were waiting; a size of 1 together with the presence of X shows that A, and
    // nothing else, was dropped.
    EXPECT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals.count("X"), 1u);
    EXPECT_TRUE(manager().deviceListChanged());

    // A departure of a device never listed still counts as a change.
    manager().onDeviceDisconnected(device(ZQDeviceIds::olmera2(), "never"));
    EXPECT_EQ(listedSerials(), (std::vector<std::string>{"X", "Y"}));
    EXPECT_TRUE(manager().deviceListChanged());
}

TEST_F(DeviceManager, AFailedLaunchIsLoggedAndTheDeviceStaysListed) {
    // The recorder calls this before it stores a launch, so a throw also leaves no record. The
    // text of a system_error may go on after the given words, which is why the log search ends at
    // "cannot start".
    launcher->failure = [](const std::vector<std::string> &) {
        throw std::system_error(ENOENT, std::generic_category(), "cannot start");
    };
    manager().onDeviceConnected(device(ZQDeviceIds::olmera2(), "F"));
    EXPECT_EQ(listedSerials(), std::vector<std::string>{"F"});
    // The arrival is dropped although its launch failed, so a later pass has nothing to retry.
    EXPECT_TRUE(manager().arrivalDeviceMap().empty());
    std::string log = vqtest::readText(vqtest::logPath());
    EXPECT_NE(log.find("PCソフト起動に失敗。処理は継続する。 - cannot start"), std::string::npos);
}

TEST_F(DeviceManager, AnExceptionInTheLaunchPassIsLoggedAndThePassGoesOn) {
    // A plain runtime_error is logged under the launch pass's own message, not under the one used
    // for the system_error in the test above.
    launcher->failure = [](const std::vector<std::string> &arguments) {
        if (arguments.at(0) == "/serial:BAD") throw std::runtime_error("broken launcher");
    };
    // Both arrivals are placed in the map by hand so that one pass meets them together; reported
    // through onDeviceConnected, each would be launched on its own.
    manager().setArrivalDeviceMap({{"BAD", device(ZQDeviceIds::olmera2(), "BAD")},
                                   {"GOOD", device(ZQDeviceIds::olmera3(), "GOOD")}});
    manager().startProcess();
    EXPECT_EQ(launcher->launches(), std::vector{launchFor("GOOD")});
    EXPECT_TRUE(manager().arrivalDeviceMap().empty());
    std::string log = vqtest::readText(vqtest::logPath());
    EXPECT_NE(log.find("PCソフト起動処理で例外発生。処理は継続する。 - broken launcher"),
              std::string::npos);
}

TEST_F(DeviceManager, InitializeStartsItsPartsAndTerminateStopsThem) {
    // The fixture's SetUp has already called initialize once, which accounts for these counts.
    EXPECT_EQ(serverStarts, 1);
    EXPECT_EQ(watchStarts, 1);
    EXPECT_TRUE(networkSearch.isRunning());
    EXPECT_TRUE(usbSearch.isRunning());
    // TearDown calls terminate again after this, so a second call on a stopped manager has to be
    // harmless.
    manager().terminate();
    EXPECT_EQ(serverStops, 1);
    EXPECT_EQ(watchStops, 1);
    EXPECT_FALSE(networkSearch.isRunning());
    EXPECT_FALSE(usbSearch.isRunning());
}

TEST_F(DeviceManager, ABusyServerNameStartsNothingMore) {
    manager().terminate();
    // The fake server starts only when its count of starts exceeds this number. SetUp made it 1,
    // so the next start makes it 2, and 2 > 2 fails. A third start would succeed, so the false
    // result also shows that initialize does not try again.
    serverFailures = 2;  // this start and the next one fail
    manager().onDeviceConnected(device(ZQDeviceIds::olmera2(), "left over"));
    EXPECT_FALSE(manager().initialize());
    // The single start is the one from SetUp; the failed initialize must not add another.
    EXPECT_EQ(watchStarts, 1);
    EXPECT_FALSE(networkSearch.isRunning());
    EXPECT_FALSE(usbSearch.isRunning());
    // The list and the maps are new all the same.
    EXPECT_TRUE(manager().deviceList().empty());
}

TEST_F(DeviceManager, EjectRunsOnePassOfTheOlderDeviceWatch) {
    // No device with this serial is listed; the serial is handed to the watch pass all the same.
    manager().ejectDevice("OL2-9");
    EXPECT_EQ(watchPasses, std::vector<std::string>{"OL2-9"});
}

TEST_F(DeviceManager, TerminateWithoutScannersReturnsAfterStoppingTheParts) {
    manager().onDeviceConnected(device(ZQDeviceIds::olmera2(), "O"));
    manager().terminate();
    EXPECT_TRUE(manager().tarvikControllerMap().empty());
    // Terminate does not empty the list by itself. An older device has no scanner link to report a
    // departure, so it stays.
    EXPECT_EQ(listedSerials(), std::vector<std::string>{"O"});
}

}  // namespace
