// A scanner on the simulated scanner's TCP link, registered by the monitor and listed by the
// manager, until its link goes: the road from connection to departure with the real transport.
#include <algorithm>

#include "device_test_support.h"
#include "simulated_scanner.h"

namespace {

class ScannerSession : public vqtest::DeviceRegistryTest {
protected:
    void SetUp() override {
        vq::ZQDaemonTimings::set(vqtest::quickLinkTimings());
        vqtest::SimScannerState state;
        state.serialNumber = "RVT82000042";
        state.imagePositions = "28";
        state.deviceName = "受付の名刺スキャナ";
        scanner = std::make_unique<vqtest::SimulatedScanner>(state);
        vqtest::DeviceRegistryTest::SetUp();
    }
    void TearDown() override {
        vqtest::DeviceRegistryTest::TearDown();
        scanner.reset();
        vq::ZQDaemonTimings::reset();
    }

    // A transport connected to the simulated scanner, as a search hands it over.
    std::shared_ptr<vq::ZQTarvikTcpIF> connectedLink() {
        auto link = std::make_shared<vq::ZQTarvikTcpIF>("", "127.0.0.1", scanner->tcpPort());
        EXPECT_NE(link->connect(), nullptr);
        return link;
    }

    std::unique_ptr<vqtest::SimulatedScanner> scanner;
};

TEST_F(ScannerSession, AConnectedScannerIsRegisteredUntilItsLinkGoes) {
    std::shared_ptr<vq::ZQTarvikTcpIF> link = connectedLink();
    ASSERT_EQ(link->serialNumber(), "RVT82000042");
    monitor().onConnected(link);

    std::optional<vq::ZQDeviceManagementData> row = model().deviceManagementData("RVT82000042");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->deviceName(), "受付の名刺スキャナ");
    EXPECT_EQ(row->staticPortNumber(), scanner->tcpPort());
    EXPECT_EQ(model().commonSettingsValue("RVT82000042_FrontImagePosition"), "71,0,71,42");
    EXPECT_EQ(model().commonSettingsValue("RVT82000042_BackImagePosition"), "71,6,71,0");
    EXPECT_EQ(listedSerials(), std::vector<std::string>{"RVT82000042"});
    std::shared_ptr<vqtest::FakeController> controller = controllerOf("RVT82000042");
    ASSERT_TRUE(controller);
    EXPECT_TRUE(launcher->launches().empty());

    // The link is closed (as a client's disconnect request would): the departure follows.
    link->disconnect();
    EXPECT_TRUE(manager().deviceList().empty());
    EXPECT_FALSE(monitor().isConnected("RVT82000042"));
    EXPECT_EQ(manager().getTarvikController("RVT82000042"), nullptr);
    EXPECT_TRUE(vqtest::eventually([&] { return controller->threadTerminated(); }));
    EXPECT_TRUE(scanner->waitForClosed(1));
}

TEST_F(ScannerSession, ASecondNetworkLinkReplacesTheFirst) {
    std::shared_ptr<vq::ZQTarvikTcpIF> first = connectedLink();
    monitor().onConnected(first);
    std::shared_ptr<vq::ZQTarvikTcpIF> second = connectedLink();
    monitor().onConnected(second);
    EXPECT_FALSE(first->connected());
    EXPECT_TRUE(second->connected());
    EXPECT_EQ(monitor().getTarvikIF("RVT82000042"), second);
    EXPECT_EQ(manager().getTarvikController("RVT82000042")->tarvikIF(), second);
    EXPECT_EQ(listedSerials(), std::vector<std::string>{"RVT82000042"});
    // The first link said goodbye before it closed.
    std::vector<std::string> numbers = scanner->numbers();
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), "30"), numbers.end());
}

}  // namespace
