// The daemon run as a program with the simulated USB scanner of its overrides: the scanner
// found on USB and served there, reached by hand over the network as well (the USB link stays),
// and not found while the settings give no USB ids.
#include "daemon_process.h"
#include "telegram_bytes.h"

namespace vqtest {
namespace {

using namespace std::chrono_literals;

// The listed device of the serial number; nothing when it is not listed.
std::optional<vq::ZQDeviceManagementData> listedDevice(vq::ZQDaemonIpcClient &client,
                                                       const std::string &serial) {
    for (const vq::ZQDeviceManagementData &device : client.listDevices()) {
        if (device.serialNumber() == serial) return device;
    }
    return std::nullopt;
}

class DaemonUsbService : public DaemonServiceTest {
protected:
    void SetUp() override {
        DaemonServiceTest::SetUp();
        SimErrorLogEntry cover{{2013, 4, 5, 6, 7, 8}, vq::kErrorDetailOpenedCover, 0};
        SimErrorLogEntry jam{{2013, 4, 6, 7, 8, 9}, 0, vq::kJamDetailMissFeed};
        std::vector<uint8_t> front(50000);
        for (size_t i = 0; i < front.size(); ++i) front[i] = static_cast<uint8_t>(i * 7 + 1);
        scanner.update([&](SimScannerState &s) {
            s.cards = {SimCard{front, {0xFF, 0xD8, 9}, {2013, 4, 5, 6, 7, 8, 250}, false}};
            s.errorLog = {cover, jam};
        });
    }
};

TEST_F(DaemonUsbService, TheScannerOnUsbIsListedAndServed) {
    useUsbScanner();
    auto daemon = startDaemon();
    ASSERT_TRUE(eventually([&] { return listedDevice(client, kScannerSerial).has_value(); }));
    vq::ZQDeviceManagementData device = *listedDevice(client, kScannerSerial);
    EXPECT_TRUE(device.isConnected());
    EXPECT_EQ(device.ipAddress().value_or("(none)"), "");
    EXPECT_TRUE(device.isUsb());

    // The image and the error log as the scanner holds them.
    auto image = client.getNameCardImage(kScannerSerial, 1, 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->responseCode(), 0);
    EXPECT_EQ(image->frontImageData(), scanner.state().cards[0].front);
    EXPECT_EQ(image->backImageData(), scanner.state().cards[0].back);
    auto log = client.getErrorLog(kScannerSerial);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->logCount(), 2);
    ASSERT_EQ(log->errorList().size(), 2u);
    EXPECT_EQ(log->errorList()[0].status(), vq::kTarvikStatusOpenedCover);
    EXPECT_EQ(log->errorList()[1].status(), vq::kTarvikStatusJamMissFeed);
    EXPECT_EQ(log->binaryData(), Telegram("16")
                                     .i32(0)
                                     .i32(2)
                                     .date(2013, 4, 5, 6, 7, 8)
                                     .i32(vq::kErrorDetailOpenedCover)
                                     .i32(0)
                                     .date(2013, 4, 6, 7, 8, 9)
                                     .i32(0)
                                     .i32(vq::kJamDetailMissFeed)
                                     .bytes());

    // The same scanner by hand over the network: the USB link stays registered and the network
    // link is dropped.
    const size_t closedBefore = scanner.closedCount();
    auto reply = client.connectDeviceManually("127.0.0.1", scanner.tcpPort(), true);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->serialNumber(), kScannerSerial);
    EXPECT_TRUE(scanner.waitForClosed(closedBefore + 1));
    device = *listedDevice(client, kScannerSerial);
    EXPECT_EQ(device.ipAddress().value_or("(none)"), "");
    EXPECT_EQ(client.listDevices().size(), 1u);
    auto status = client.getStatus(kScannerSerial);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->result(), 0);

    client.terminateDaemonProgram();
    EXPECT_EQ(daemon->exitStatus(), 0);
    // Both links have ended: the network link's connection and the USB device's.
    EXPECT_EQ(scanner.acceptedCount(), 2u);
    EXPECT_TRUE(scanner.waitForClosed(2));
}

TEST_F(DaemonUsbService, WithoutUsbIdsInTheSettingsNoScannerIsFoundOnUsb) {
    useUsbScanner(false);
    auto daemon = startDaemon();
    std::this_thread::sleep_for(500ms);  // many search cycles
    EXPECT_TRUE(client.listDevices().empty());
    EXPECT_EQ(scanner.acceptedCount(), 0u);
    EXPECT_TRUE(scanner.requests().empty());
    client.terminateDaemonProgram();
    EXPECT_EQ(daemon->exitStatus(), 0);
}

}  // namespace
}  // namespace vqtest
