// The scanner device monitor: a scanner's database row and live record, its image positions,
// its controller and launch through the manager, its departure and the trouble list.
#include "device_test_support.h"

namespace {

using vq::ZQDeviceIds;
using vqtest::launchFor;
using vqtest::networkLink;
using vqtest::usbLink;

// Hands fake links to the scanner monitor and follows each one into the database, the common
// settings, the manager's list, a controller and, for USB, the launcher. A link is registered
// under its serial number by onConnected, and its own disconnect reports back and undoes that.
// Trouble entries come in through onErrorStateChanged and count only when they come from the
// registered link. The monitor, manager and database model are shared instances; the fixture
// removes the database file before each test, so tests can count rows and settings from nothing.
class TarvikDeviceMonitor : public vqtest::DeviceRegistryTest {};

TEST_F(TarvikDeviceMonitor, ANewNetworkScannerIsStoredListedAndControlledWithoutALaunch) {
    // The port differs from FakeLink's default of 8449, so 8450 in the row can only have come from
    // this link.
    auto link = std::make_shared<vqtest::FakeLink>("NET-1", "192.168.0.20", 8450);
    monitor().onConnected(link);

    std::optional<vq::ZQDeviceManagementData> row = model().deviceManagementData("NET-1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->deviceId(), ZQDeviceIds::tarvik());
    EXPECT_EQ(row->deviceName(), "name of NET-1");
    EXPECT_EQ(row->staticIp(), "192.168.0.20");
    EXPECT_EQ(row->staticPortNumber(), 8450);

    // An assertion rather than an expectation, because the next line indexes the list and needs an
    // entry there.
    ASSERT_EQ(manager().deviceList().size(), 1u);
    const vq::ZQDeviceEntry entry = manager().deviceList()[0];
    EXPECT_EQ(entry->deviceId(), ZQDeviceIds::tarvik());
    EXPECT_EQ(entry->serialNumber(), "NET-1");
    EXPECT_EQ(entry->firmwareVersion(), "1.2.0.15");
    EXPECT_EQ(entry->ipAddress(), "192.168.0.20");
    EXPECT_TRUE(manager().deviceListChanged());

    EXPECT_TRUE(monitor().isConnected("NET-1"));
    // Monitor, manager and controller must all refer to the same link object, not to different
    // links of one serial number.
    EXPECT_EQ(monitor().getTarvikIF("NET-1"), link);
    EXPECT_EQ(manager().getTarvikIF("NET-1"), link);
    ASSERT_EQ(controllers().size(), 1u);
    EXPECT_EQ(controllers()[0]->tarvikIF(), link);
    EXPECT_TRUE(controllers()[0]->isRunning());
    EXPECT_EQ(manager().getTarvikController("NET-1"), controllers()[0]);
    // The link has an address, so it counts as a network scanner, and those do not start the
    // application.
    EXPECT_TRUE(launcher->launches().empty());
}

TEST_F(TarvikDeviceMonitor, AUsbScannerStartsTheApplication) {
    monitor().onConnected(usbLink("USB-1"));
    // The live record holds an empty address, while the stored row further down has no static
    // address at all.
    EXPECT_EQ(manager().deviceList().at(0)->ipAddress(), "");
    EXPECT_EQ(controllers().size(), 1u);
    EXPECT_EQ(launcher->launches(), std::vector{launchFor("USB-1")});
    std::optional<vq::ZQDeviceManagementData> row = model().deviceManagementData("USB-1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->staticIp(), std::nullopt);
}

TEST_F(TarvikDeviceMonitor, AKnownScannerGivesItsNameAndTakesItsStoredAddress) {
    // The stored name, address and port all differ from the link's, so the checks show which side
    // wins for each field.
    vq::ZQDeviceManagementData stored;
    stored.setDeviceId(ZQDeviceIds::tarvik());
    stored.setSerialNumber("KNOWN");
    stored.setDeviceName("old name");
    stored.setPassword("pass");
    stored.setStaticIp("10.0.0.9");
    stored.setStaticPortNumber(9000);
    model().insertDeviceManagementData(stored);

    monitor().onConnected(networkLink("KNOWN", "192.168.0.31"));
    std::optional<vq::ZQDeviceManagementData> row = model().deviceManagementData("KNOWN");
    ASSERT_TRUE(row);
    // The name is taken from the scanner, while the password and the static address stay as
    // stored.
    EXPECT_EQ(row->deviceName(), "name of KNOWN");
    EXPECT_EQ(row->password(), "pass");
    EXPECT_EQ(row->staticIp(), "10.0.0.9");
    // Still one row: the known scanner's row was updated and no second one inserted.
    EXPECT_EQ(model().deviceManagementList().size(), 1u);

    const vq::ZQDeviceEntry entry = manager().deviceList().at(0);
    // The live record carries both addresses, the one the link uses now and the stored one. Its
    // static port is the stored 9000, not the link's 8449.
    EXPECT_EQ(entry->ipAddress(), "192.168.0.31");
    EXPECT_EQ(entry->staticIp(), "10.0.0.9");
    EXPECT_EQ(entry->staticPortNumber(), 9000);
}

TEST_F(TarvikDeviceMonitor, ImagePositionsOneToNineAreStoredAsTheirPaddings) {
    // Position, front bottom margin, back top margin.
    const int64_t table[9][3] = {{1, 30, 88}, {2, 42, 76},  {3, 53, 65}, {4, 65, 53}, {5, 77, 41},
                                 {6, 89, 29}, {7, 101, 17}, {8, 112, 6}, {9, 124, -6}};
    // The two margins of each row add up to 118, as in 30 + 88 for position 1. For position 9 the
    // sum is 124 - 6, so the back top margin is negative and has to survive storing and reading
    // back.
    for (const auto &row : table) {
        const std::string serial = "POS-" + std::to_string(row[0]);
        // Each position needs a serial of its own, because positions already stored for a scanner
        // are kept. The same value is given for front and back, so both settings come from one
        // table row.
        monitor().onConnected(std::make_shared<vqtest::FakeLink>(serial, "", 0, row[0], row[0]));
        // Stored "left,top,right,bottom": the third, first, fourth and second value.
        EXPECT_EQ(model().commonSettingsValue(serial + "_FrontImagePosition"),
                  "71,0,71," + std::to_string(row[1]))
            << serial;
        // The back side has its variable margin at the top, the front at the bottom: position 4
        // gives "71,65"-free text for neither side but "71,0,71,65" for the front and "71,53,71,0"
        // for the back.
        EXPECT_EQ(model().commonSettingsValue(serial + "_BackImagePosition"),
                  "71," + std::to_string(row[2]) + ",71,0")
            << serial;
        EXPECT_EQ(model().commonSettingsValue(serial + "_FrontImagePosition_V3_20"), "true");
        EXPECT_EQ(model().commonSettingsValue(serial + "_BackImagePosition_V3_20"), "true");
        // Reading through the typed accessors checks the way back as well: "71,0,71,42" for
        // position 2 must become top 0, bottom 42, left 71 and right 71.
        EXPECT_EQ(vq::ZQCommonSettings::frontImagePosition(serial),
                  (vq::ZQPadding{.top = 0, .bottom = row[1], .left = 71, .right = 71}));
        EXPECT_EQ(vq::ZQCommonSettings::backImagePosition(serial),
                  (vq::ZQPadding{.top = row[2], .bottom = 0, .left = 71, .right = 71}));
    }
    // Different front and back positions are taken each from its own side.
    monitor().onConnected(std::make_shared<vqtest::FakeLink>("POS-37", "", 0, 3, 7));
    // Front 3 gives 53 and back 7 gives 17. Were the two positions swapped, the values would be
    // 101 and 65.
    EXPECT_EQ(model().commonSettingsValue("POS-37_FrontImagePosition"), "71,0,71,53");
    EXPECT_EQ(model().commonSettingsValue("POS-37_BackImagePosition"), "71,17,71,0");
}

TEST_F(TarvikDeviceMonitor, ImagePositionsAlreadyStoredAreKept) {
    // All eight values differ, so any mix-up of sides or fields shows. Top 1, bottom 2, left 3 and
    // right 4 are stored as "3,1,4,2".
    vq::ZQCommonSettings::setFrontImagePosition(
        "KEPT", vq::ZQPadding{.top = 1, .bottom = 2, .left = 3, .right = 4});
    vq::ZQCommonSettings::setBackImagePosition(
        "KEPT", vq::ZQPadding{.top = 5, .bottom = 6, .left = 7, .right = 8});
    // Positions 1 and 9 would write "71,0,71,30" and "71,-6,71,0" if they replaced the stored
    // values.
    monitor().onConnected(std::make_shared<vqtest::FakeLink>("KEPT", "", 0, 1, 9));
    EXPECT_EQ(model().commonSettingsValue("KEPT_FrontImagePosition"), "3,1,4,2");
    EXPECT_EQ(model().commonSettingsValue("KEPT_BackImagePosition"), "7,5,8,6");
}

TEST_F(TarvikDeviceMonitor, AScannerWithoutSerialIsListedButNotStored) {
    monitor().onConnected(networkLink(""));
    EXPECT_TRUE(model().deviceManagementList().empty());
    // The empty serial number still works as a key for the registered link, although no database
    // row is written for it.
    EXPECT_TRUE(monitor().isConnected(""));
    EXPECT_EQ(manager().deviceList().size(), 1u);
    // The name starts with the underscore because the serial in front of it is empty; 77 is the
    // front margin of FakeLink's default position 5.
    EXPECT_EQ(model().commonSettingsValue("_FrontImagePosition"), "71,0,71,77");
}

TEST_F(TarvikDeviceMonitor, ADepartureRemovesTheScannerItsTroublesAndItsController) {
    auto link = usbLink("GONE");
    monitor().onConnected(link);
    monitor().onConnected(networkLink("STAYS"));
    // Taken before the departure, since the manager gives up its controller then and the test
    // still has to watch the thread end.
    std::shared_ptr<vqtest::FakeController> controller = controllerOf("GONE");
    ASSERT_TRUE(controller);
    monitor().onErrorStateChanged(*link, {vq::ZQTarvikErrorData(8)});
    // Clears the flag set by the two arrivals, so the true read after the disconnect belongs to
    // the departure.
    ASSERT_TRUE(manager().deviceListChanged());

    // The link reports its own end, and the monitor and the manager have dealt with it by the time
    // this call returns. Only the controller's thread has to be waited for.
    link->disconnect();
    EXPECT_FALSE(monitor().isConnected("GONE"));
    EXPECT_EQ(monitor().getTarvikIF("GONE"), nullptr);
    EXPECT_TRUE(monitor().errorlist().empty());
    EXPECT_EQ(listedSerials(), std::vector<std::string>{"STAYS"});
    EXPECT_EQ(manager().getTarvikController("GONE"), nullptr);
    EXPECT_TRUE(manager().deviceListChanged());
    // The controller was not stopped: it ends by itself, its link being down.
    EXPECT_TRUE(vqtest::eventually([&] { return controller->threadTerminated(); }));
    // FakeLink counts just the call that takes it from up to down, so repeated disconnects still
    // leave 1.
    EXPECT_EQ(link->closes, 1);
}

TEST_F(TarvikDeviceMonitor, TheDepartureOfALinkThatIsNotRegisteredChangesNothing) {
    auto registered = networkLink("SAME");
    monitor().onConnected(registered);
    ASSERT_TRUE(manager().deviceListChanged());
    // A probe of the same scanner whose link fails, bound to the monitor but never registered.
    vqtest::FakeLink stranger("SAME", "192.168.0.99");
    // The listener is set by hand because this link is never given to onConnected.
    stranger.setDisconnectListener([](vq::ZQBaseTarvikIF &gone) {
        vq::ZQTarvikDeviceMonitor::instance().onDisconnected(gone);
    });
    stranger.disconnect();
    // Both links share the serial, so a departure has to be matched by the link object too; going
    // by serial alone would remove a scanner that is still connected.
    EXPECT_EQ(monitor().getTarvikIF("SAME"), registered);
    EXPECT_EQ(listedSerials(), std::vector<std::string>{"SAME"});
    EXPECT_NE(manager().getTarvikController("SAME"), nullptr);
    EXPECT_FALSE(manager().deviceListChanged());
}

TEST_F(TarvikDeviceMonitor, TroubleEntriesAreKeptGroupedPerScanner) {
    auto a = networkLink("A", "192.168.0.5");
    auto b = usbLink("B");
    auto c = networkLink("C", "192.168.0.7");
    monitor().onConnected(a);
    monitor().onConnected(b);
    monitor().onConnected(c);

    // A starts with two entries so that its next poll must remove both: statuses 8, 11, 6, 12
    // become 6, 12, 9.
    monitor().onErrorStateChanged(*a, {vq::ZQTarvikErrorData(8), vq::ZQTarvikErrorData(11)});
    monitor().onErrorStateChanged(*b, {vq::ZQTarvikErrorData(6)});
    monitor().onErrorStateChanged(*c, {vq::ZQTarvikErrorData(12)});
    // A's new poll: its entries are replaced and follow the others.
    monitor().onErrorStateChanged(*a, {vq::ZQTarvikErrorData(9)});

    struct Expected {
        const char *serial;
        int32_t status;
        const char *address;
        bool usb;
    };
    // A failed ASSERT_EQ leaves only this lambda. That keeps the loop from indexing past the
    // expected entries, while the test itself goes on to the next check.
    auto check = [](const std::vector<Expected> &expected) {
        std::vector<vq::ZQTarvikErrorData> list = monitor().errorlist();
        ASSERT_EQ(list.size(), expected.size());
        for (size_t i = 0; i < list.size(); ++i) {
            // The entries were handed in with a status only; serial number, address and USB mark
            // must have been filled in from the reporting link.
            EXPECT_EQ(list[i].serialNumber(), expected[i].serial) << i;
            EXPECT_EQ(list[i].status(), expected[i].status) << i;
            EXPECT_EQ(list[i].ipAddress(), expected[i].address) << i;
            EXPECT_EQ(list[i].isUsb(), expected[i].usb) << i;
        }
    };
    check({{"B", 6, "", true}, {"C", 12, "192.168.0.7", false}, {"A", 9, "192.168.0.5", false}});

    // A poll without trouble empties the scanner's entries.
    monitor().onErrorStateChanged(*b, {});
    check({{"C", 12, "192.168.0.7", false}, {"A", 9, "192.168.0.5", false}});

    // A link that is not the registered one reports nothing.
    vqtest::FakeLink stale("C", "192.168.0.70");
    // If this were accepted, C would show status 13 and the address ending in 70.
    monitor().onErrorStateChanged(stale, {vq::ZQTarvikErrorData(13)});
    check({{"C", 12, "192.168.0.7", false}, {"A", 9, "192.168.0.5", false}});

    // A departure takes the scanner's entries; the others keep their order.
    c->disconnect();
    check({{"A", 9, "192.168.0.5", false}});
}

TEST_F(TarvikDeviceMonitor, TerminateStopsEveryControllerAndItsScanner) {
    auto a = networkLink("TA");
    auto b = usbLink("TB");
    monitor().onConnected(a);
    monitor().onConnected(b);
    ASSERT_EQ(controllers().size(), 2u);
    manager().terminate();
    EXPECT_TRUE(manager().tarvikControllerMap().empty());
    EXPECT_FALSE(a->connected());
    EXPECT_FALSE(b->connected());
    // No waiting here, unlike after a plain departure: terminate must not return before the
    // controller threads have ended.
    for (const auto &controller : controllers()) EXPECT_TRUE(controller->threadTerminated());
    // The departures went through the monitor as usual.
    EXPECT_TRUE(manager().deviceList().empty());
    EXPECT_FALSE(monitor().isConnected("TA"));
}

TEST_F(TarvikDeviceMonitor, ANullLinkOrOneAlreadyDownIsIgnored) {
    monitor().onConnected(nullptr);
    // A link whose connect's own requests failed is down before it is handed over.
    auto down = networkLink("DOWN");
    // The link goes down before the monitor has seen it, so no departure can follow later.
    down->disconnect();
    // FakeLink reports its end just once, so an entry made for it now would never be removed by a
    // disconnect.
    monitor().onConnected(down);
    EXPECT_TRUE(manager().deviceList().empty());
    EXPECT_FALSE(monitor().isConnected("DOWN"));
    EXPECT_TRUE(controllers().empty());
    // Handed over again once it is up, it is registered.
    auto again = networkLink("DOWN");
    // A FakeLink cannot come up again, so the scanner returns as a new object with the same
    // serial. The earlier refusal must not have left anything behind that blocks it.
    monitor().onConnected(again);
    EXPECT_TRUE(monitor().isConnected("DOWN"));
}

}  // namespace
