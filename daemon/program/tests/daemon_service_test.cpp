// The daemon run as a program against the simulated scanner: every operation of its service
// through the client library, each result checked against what the scanner holds; its stop;
// a second daemon; exceptions passed to the caller.
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "card_jpeg.h"
#include "daemon_process.h"

namespace vqtest {
namespace {

using namespace std::chrono_literals;
using vq::ZQDaemonIpcError;
using vq::ZQException;

bool listed(const std::vector<vq::ZQDeviceManagementData> &devices, const std::string &serial) {
    for (const auto &device : devices) {
        if (device.serialNumber() == serial) return true;
    }
    return false;
}

class DaemonService : public DaemonServiceTest {
protected:
    void SetUp() override {
        DaemonServiceTest::SetUp();
        scanner.update([](SimScannerState &s) {
            s.cards = {SimCard{cardJpeg(24, 16, 1), cardJpeg(16, 8, 2), {}, false},
                       SimCard{cardJpeg(24, 16, 3), {}, {}, false}};
            s.errorLog = {SimErrorLogEntry{{2013, 4, 5, 6, 7, 8}, vq::kErrorDetailOpenedCover, 0}};
        });
    }

    // Connects the scanner by hand, kept, and waits until the daemon lists it.
    void connectScanner() {
        auto reply = client.connectDeviceManually("127.0.0.1", scanner.tcpPort(), true);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->serialNumber(), kScannerSerial);
        ASSERT_TRUE(eventually([&] { return listed(client.listDevices(), kScannerSerial); }));
    }
};

TEST_F(DaemonService, EveryOperationAgainstTheSimulatedScanner) {
    auto daemon = startDaemon();
    struct stat info {};
    ASSERT_EQ(lstat(socket.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Nothing attached yet; a search is still asked for.
    EXPECT_TRUE(client.listDevices().empty());
    EXPECT_FALSE(client.deviceListChanged());
    EXPECT_EQ(client.getStatus(kScannerSerial), nullptr);  // not connected: nothing

    // The broadcast search finds the scanner.
    client.broadcastRequest();
    ASSERT_TRUE(eventually([&] { return listed(client.getUdpBroadcastResult(), kScannerSerial); }));
    EXPECT_EQ(client.getUdpBroadcastResult()[0].staticPortNumber(), scanner.tcpPort());

    // A manual probe without keeping the connection, then one kept.
    auto probe = client.connectDeviceManually("127.0.0.1", scanner.tcpPort(), false);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->deviceName(), "RVT820");
    EXPECT_EQ(probe->fwVersion(), "1.2.0.15");
    EXPECT_TRUE(client.listDevices().empty());
    connectScanner();
    // The arrival set the change flag (the controller may set it again as it authenticates).
    EXPECT_TRUE(client.deviceListChanged());
    auto devices = client.listDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_TRUE(devices[0].isConnected());
    EXPECT_EQ(devices[0].ipAddress(), "127.0.0.1");
    client.reloadDeviceList();

    // Status, error log and card images.
    auto status = client.getStatus(kScannerSerial);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->result(), 0);
    // The clock the daemon set on connecting, as the scanner keeps it.
    const auto held = scanner.state().clock;
    char clockText[64];
    std::snprintf(clockText, sizeof clockText, "%04d/%02d/%02d %02d:%02d:%02d", held[0], held[1],
                  held[2], held[3], held[4], held[5]);
    EXPECT_EQ(status->dateTime(), clockText);
    EXPECT_EQ(status->transferImageCount(), 2);
    auto log = client.getErrorLog(kScannerSerial);
    ASSERT_TRUE(log);
    ASSERT_EQ(log->logCount(), 1);
    ASSERT_EQ(log->errorList().size(), 1u);
    EXPECT_EQ(log->errorList()[0].status(), vq::kTarvikStatusOpenedCover);
    auto image = client.getNameCardImage(kScannerSerial, 1, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->frontImageData(), scanner.state().cards[1].front);
    image = client.getNameCardImage(kScannerSerial, 0, 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->frontImageData(), scanner.state().cards[0].front);
    EXPECT_EQ(image->backImageData(), scanner.state().cards[0].back);
    EXPECT_TRUE(scanner.state().cards[0].transferred);

    // Device settings: a name set and read back, the counters.
    auto named = client.changeDeviceName(kScannerSerial, "受付");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->deviceName(), "受付");
    EXPECT_EQ(scanner.state().deviceName, "受付");
    EXPECT_EQ(client.getDeviceSettings(kScannerSerial)->deviceName(), "受付");
    ASSERT_TRUE(client.changeDataSaveCount(kScannerSerial, 50));
    EXPECT_EQ(scanner.state().dataCount, 50);
    ASSERT_TRUE(client.changeFeedCounter(kScannerSerial, 7));
    EXPECT_EQ(scanner.state().feedCounter, 7);

    // The clock, in local time as the scanner keeps it.
    const std::time_t when = 1700000000;
    auto clock =
        client.changeSystemTime(kScannerSerial, std::chrono::system_clock::from_time_t(when));
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->result(), 0);
    std::tm local{};
    localtime_r(&when, &local);
    const std::array<uint16_t, 6> expected{
        static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
        static_cast<uint16_t>(local.tm_mday),        static_cast<uint16_t>(local.tm_hour),
        static_cast<uint16_t>(local.tm_min),         static_cast<uint16_t>(local.tm_sec)};
    EXPECT_EQ(scanner.state().clock, expected);

    // Network settings.
    auto network = client.getNetworkSettings(kScannerSerial);
    ASSERT_TRUE(network);
    EXPECT_EQ(network->ipv4(), "127.0.0.1");
    network =
        client.enableNetworkSettings(kScannerSerial, 5005, "10.0.0.5", "255.255.255.0", "10.0.0.1");
    ASSERT_TRUE(network);
    EXPECT_EQ(network->tcpPortNumber(), 5005);
    EXPECT_EQ(scanner.state().ipv4, "10.0.0.5");
    EXPECT_EQ(scanner.state().subnetMask, "255.255.255.0");
    EXPECT_EQ(scanner.state().defaultGateway, "10.0.0.1");
    EXPECT_EQ(scanner.state().networkPort, 5005);

    // Access pass: changed, refused when wrong, accepted when right.
    auto changed = client.changeAccessPass(kScannerSerial, "s3cret");
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->result(), 0);
    EXPECT_EQ(scanner.state().accessPass, "s3cret");
    auto wrong = client.authAccessPass(kScannerSerial, "guess");
    ASSERT_TRUE(wrong);
    EXPECT_NE(wrong->authResult(), 0);
    auto right = client.authAccessPass(kScannerSerial, "s3cret");
    ASSERT_TRUE(right);
    EXPECT_EQ(right->authResult(), 0);
    // No log shows the access pass.
    EXPECT_EQ(daemonLog().find("s3cret"), std::string::npos);
    const std::string scannerLog = readText(vq::ZQVessaroFileConstants::systemDatabaseFolderPath() +
                                            "/RVT820_" + kScannerSerial + ".log");
    EXPECT_NE(scannerLog.find("XR05"), std::string::npos);  // the change was dumped, masked
    EXPECT_EQ(scannerLog.find("s3cret"), std::string::npos);

    // Troubles reported by the scanner reach the trouble list.
    scanner.update([](SimScannerState &s) { s.errorDetail = vq::kErrorDetailOpenedCover; });
    ASSERT_TRUE(eventually([&] {
        for (const auto &error : client.tarvikErrorList()) {
            if (error.status() == vq::kTarvikStatusOpenedCover &&
                error.serialNumber() == kScannerSerial)
                return true;
        }
        return false;
    }));
    scanner.update([](SimScannerState &s) { s.errorDetail = 0; });

    // Auto-save settings: defaults carrying the serial, then stored and read back.
    vq::ZQTarvikAutoSaveSettingsData settings = client.getTarvikAutoSaveSettings(kScannerSerial);
    EXPECT_EQ(settings.serialNumber(), kScannerSerial);
    EXPECT_FALSE(settings.edited());
    settings.setEdited(true);
    settings.setIsExecuteAutoSave(true);
    settings.setSaveTargetID("BOX-9");
    client.setTarvikAutoSaveSettings(kScannerSerial, settings);
    EXPECT_EQ(client.getTarvikAutoSaveSettings(kScannerSerial), settings);
    EXPECT_NE(readText(vq::ZQVessaroFileConstants::daemonSettingsFilePath()).find("BOX-9"),
              std::string::npos);

    // The older-device watch is run once (nothing to find yet).
    client.ejectDevice(kScannerSerial);

    // Firmware: the update started, the file's bytes received; a folder sends nothing.
    auto start = client.startFirmwareUpdate(kScannerSerial);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->responseCode(), 0);
    EXPECT_TRUE(scanner.state().firmwareUpdateStarted);
    const std::string firmwarePath = home + "/firmware.bin";
    std::vector<uint8_t> firmware(100000);
    for (size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<uint8_t>(i * 31 + 7);
    std::ofstream(firmwarePath, std::ios::binary)
        .write(reinterpret_cast<const char *>(firmware.data()),
               static_cast<std::streamsize>(firmware.size()));
    auto sent = client.sendFirmwareFile(kScannerSerial, firmwarePath);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->responseCode(), 0);
    EXPECT_EQ(scanner.state().firmwareFile, firmware);
    EXPECT_EQ(client.sendFirmwareFile(kScannerSerial, home), nullptr);
    EXPECT_EQ(scanner.state().firmwareFile, firmware);

    // Initialisation: the factory name comes back; forced, on a fresh connection.
    auto initialized = client.initializeDevice(kScannerSerial);
    ASSERT_TRUE(initialized);
    EXPECT_EQ(initialized->responseCode(), 0);
    EXPECT_EQ(scanner.state().deviceName, "RVT820");
    const size_t accepted = scanner.acceptedCount();
    auto forced = client.forceInitialize(kScannerSerial);
    ASSERT_TRUE(forced);
    EXPECT_EQ(forced->responseCode(), 0);
    EXPECT_GT(scanner.acceptedCount(), accepted);

    // A ZQException raised in the daemon reaches the caller as the same exception.
    try {
        client.enableNetworkSettings(kScannerSerial, 5005, "10.0.5", "255.255.255.0", "10.0.0.1");
        ADD_FAILURE() << "no exception";
    } catch (const ZQException &raised) {
        EXPECT_EQ(raised.errorCode(), vq::kErrorParameter);
        EXPECT_EQ(raised.localizedMessage(), "パラメータ不正");
        EXPECT_EQ(raised.appendix(), "10.0.5");
    }

    // The disconnect request closes the scanner's connection.
    ASSERT_TRUE(eventually([&] { return listed(client.listDevices(), kScannerSerial); }));
    const size_t closed = scanner.closedCount();
    client.deviceDisconnectRequest(kScannerSerial);
    EXPECT_TRUE(scanner.waitForClosed(closed + 1));

    // The stop: no reply, the program ends with 0, the service is gone.
    client.terminateDaemonProgram();
    EXPECT_EQ(daemon->exitStatus(), 0);
    EXPECT_THROW(client.listDevices(), ZQDaemonIpcError);
}

TEST_F(DaemonService, ASecondDaemonExitsWithoutStartingItsMonitors) {
    auto first = startDaemon();
    connectScanner();
    const size_t accepted = scanner.acceptedCount();

    DaemonProcess second;
    ASSERT_TRUE(second.started());
    EXPECT_EQ(second.exitStatus(), 0);
    EXPECT_EQ(scanner.acceptedCount(), accepted);               // the second searched nothing
    EXPECT_TRUE(listed(client.listDevices(), kScannerSerial));  // the first still serves

    client.terminateDaemonProgram();
    EXPECT_EQ(first->exitStatus(), 0);
}

TEST_F(DaemonService, TheStopDisconnectsTheScanners) {
    auto daemon = startDaemon();
    connectScanner();
    const size_t closed = scanner.closedCount();
    client.terminateDaemonProgram();
    EXPECT_EQ(daemon->exitStatus(), 0);
    EXPECT_TRUE(scanner.waitForClosed(closed + 1));
    EXPECT_FALSE(std::filesystem::exists(socket));
}

// The name is free once the stop's call has ended: a daemon started at once (as the installer
// does after an upgrade) takes it.
TEST_F(DaemonService, ADaemonStartedRightAfterTheStopServes) {
    auto first = startDaemon();
    client.terminateDaemonProgram();
    DaemonProcess second;
    ASSERT_TRUE(second.started());
    EXPECT_EQ(first->exitStatus(), 0);
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(socket); }));
    EXPECT_FALSE(second.exitStatus(std::chrono::seconds(0)));  // still running
    EXPECT_TRUE(eventually([&] {
        try {
            return client.listDevices().empty();
        } catch (const ZQDaemonIpcError &) {
            return false;
        }
    }));
    client.terminateDaemonProgram();
    EXPECT_EQ(second.exitStatus(), 0);
}

TEST_F(DaemonService, AnUnsafeRuntimeFolderStopsTheDaemon) {
    ASSERT_EQ(chmod(runtime.c_str(), 0755), 0);
    DaemonProcess daemon;
    ASSERT_TRUE(daemon.started());
    EXPECT_EQ(daemon.exitStatus(), 0);
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_NE(daemonLog().find("プロセス間通信の開始に失敗"), std::string::npos);
}

}  // namespace
}  // namespace vqtest
