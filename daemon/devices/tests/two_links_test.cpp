// One scanner reached over two links: which link stays registered, which is disconnected,
// and what the device manager keeps.
#include "device_test_support.h"

namespace {

using vqtest::FakeLink;
using vqtest::launchFor;
using vqtest::networkLink;
using vqtest::usbLink;

// The tests hand fake links that share a serial number straight to the monitor's onConnected, and
// then compare what the monitor registered with what the manager built from it. The fakes record
// how often they were closed and can be told to fail a disconnect, so both outcomes of settling
// two links can be seen.
class TwoLinks : public vqtest::DeviceRegistryTest {};

TEST_F(TwoLinks, TheTableOfLinks) {
    const struct {
        const char *name;
        bool firstUsb;
        bool secondUsb;
        bool secondWins;  // the second link is registered, the first disconnected
        // A USB arrival adds one launch and a network arrival none, since startProcess passes over
        // a scanner with an address. A refused second link never reaches the manager, so USB then
        // network gives 1.
        size_t launches;  // launches of the application in all
    } table[] = {
        {"USB then USB", true, true, true, 2},
        {"network then network", false, false, true, 0},
        {"USB then network", true, false, false, 1},
        {"network then USB", false, true, true, 1},
    };
    int round = 0;
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        // The rows share one monitor and manager, so each needs its own serial, TWO-1 to TWO-4;
        // otherwise the link kept by one row would meet the next row's first.
        const std::string serial = "TWO-" + std::to_string(++round);
        auto first = row.firstUsb ? usbLink(serial) : networkLink(serial, "192.168.0.40");
        auto second = row.secondUsb ? usbLink(serial) : networkLink(serial, "192.168.0.41");
        const size_t launchesBefore = launcher->launches().size();
        const size_t controllersBefore = controllers().size();

        monitor().onConnected(first);
        // A new serial is appended to the list, so the last entry is this scanner's. The pointer
        // is kept to tell later whether the entry was exchanged.
        const vq::ZQDeviceEntry firstEntry = manager().deviceList().back();
        const auto firstController = manager().getTarvikController(serial);
        ASSERT_TRUE(firstController);
        // Reading the flag also clears it, so the checks further down see only what the second
        // link caused.
        ASSERT_TRUE(manager().deviceListChanged());

        monitor().onConnected(second);
        const auto &kept = row.secondWins ? second : first;
        const auto &dropped = row.secondWins ? first : second;
        EXPECT_FALSE(dropped->connected());
        EXPECT_TRUE(kept->connected());
        EXPECT_EQ(dropped->closes, 1);
        EXPECT_EQ(kept->closes, 0);
        EXPECT_EQ(monitor().getTarvikIF(serial), kept);
        // The controller must hold the kept link too: one left on the dropped link would talk to a
        // closed connection.
        EXPECT_EQ(manager().getTarvikController(serial)->tarvikIF(), kept);
        EXPECT_EQ(launcher->launches().size() - launchesBefore, row.launches);

        std::vector<vq::ZQDeviceEntry> listed;
        // Scanners of earlier rows are still listed, so only this row's serial is counted.
        for (const vq::ZQDeviceEntry &entry : manager().deviceList()) {
            if (entry->serialNumber() == serial) listed.push_back(entry);
        }
        ASSERT_EQ(listed.size(), 1u);
        if (row.secondWins) {
            // The older link's departure, then the new link's arrival with its own controller.
            EXPECT_EQ(controllers().size() - controllersBefore, 2u);
            EXPECT_NE(listed[0], firstEntry);
            // A USB entry must carry an address that is present and empty; an absent one would not
            // compare equal to "".
            EXPECT_EQ(listed[0]->ipAddress(), row.secondUsb ? "" : "192.168.0.41");
            EXPECT_TRUE(manager().deviceListChanged());
        } else {
            // The USB registration, its entry and its controller stay as they were.
            EXPECT_EQ(controllers().size() - controllersBefore, 1u);
            EXPECT_EQ(listed[0], firstEntry);
            EXPECT_EQ(manager().getTarvikController(serial), firstController);
            EXPECT_TRUE(firstController->isRunning());
            EXPECT_FALSE(manager().deviceListChanged());
        }
    }
}

// settleTwoLinks recognises the same object and disconnects nothing. The manager then finds the
// serial listed and only exchanges the entry, hence one controller.
TEST_F(TwoLinks, TheSameLinkHandedOverAgainStaysRegistered) {
    auto link = usbLink("AGAIN");
    monitor().onConnected(link);
    monitor().onConnected(link);
    EXPECT_TRUE(link->connected());
    EXPECT_EQ(monitor().getTarvikIF("AGAIN"), link);
    EXPECT_EQ(controllers().size(), 1u);
}

TEST_F(TwoLinks, AFailedDisconnectOfTheOlderLinkIsLoggedAndTheNewLinkRegistered) {
    auto first = networkLink("STUCK", "192.168.0.50");
    monitor().onConnected(first);
    first->failDisconnect = true;
    auto second = usbLink("STUCK");
    monitor().onConnected(second);
    EXPECT_EQ(monitor().getTarvikIF("STUCK"), second);
    EXPECT_NE(vqtest::readText(vqtest::logPath()).find("切断処理に失敗"), std::string::npos);
    first->failDisconnect = false;
}

// The arriving link is refused whether or not its disconnect succeeds: onConnected returns before
// it writes the register or tells the manager.
TEST_F(TwoLinks, AFailedDisconnectOfTheNewLinkStopsItsRegistration) {
    auto first = usbLink("STAY");
    monitor().onConnected(first);
    auto second = networkLink("STAY", "192.168.0.51");
    second->failDisconnect = true;
    monitor().onConnected(second);
    EXPECT_EQ(monitor().getTarvikIF("STAY"), first);
    EXPECT_EQ(controllers().size(), 1u);
    EXPECT_NE(vqtest::readText(vqtest::logPath()).find("切断処理に失敗"), std::string::npos);
}

}  // namespace
