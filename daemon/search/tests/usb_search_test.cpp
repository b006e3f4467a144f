// The USB search against the simulated scanner on the simulated USB device, with the device
// registry: a scanner plugged in is connected and registered within a cycle, an unplugged one
// leaves at its next failed exchange and a new link follows, a stop during an attempt releases
// what the attempt connected, any connect reply counts, and a quick unplug and plug-in leaves
// one controller, on the new link.
#include <algorithm>
#include <memory>
#include <string>

#include "device_test_support.h"
#include "rvt820/rvt820_driver.h"
#include "simulated_usb_scanner.h"
#include "usb_log_capture.h"

namespace vqtest {
namespace {

using std::chrono::milliseconds;

const std::string kSerial = "RVT82000001";

class UsbSearchTest : public DeviceRegistryTest {
protected:
    void SetUp() override {
        vq::ZQDaemonTimings timings = quickLinkTimings();
        timings.usb.searchWaitStep = milliseconds(10);
        timings.usb.searchWaitSteps = 5;
        timings.usb.resendPauseStep = milliseconds(5);
        vq::ZQDaemonTimings::set(timings);
        setDriverFlushWait(milliseconds(20));
        DeviceRegistryTest::SetUp();
        usb = std::make_unique<SimulatedUsbScanner>();
        rvt820::startDriver(platform::usb::kSimulatedVendorId, platform::usb::kSimulatedProductId);
    }

    void TearDown() override {
        search.stop();
        DeviceRegistryTest::TearDown();
        rvt820::stopDriver();
        usb.reset();
        rvt820::RVT820DriverTimings::reset();
        vq::ZQDaemonTimings::reset();
    }

    static void setDriverFlushWait(milliseconds wait) {
        rvt820::RVT820DriverTimings timings;
        timings.flushWait = timings.staleFlushWait = wait;
        rvt820::RVT820DriverTimings::set(timings);
    }

    // The controllers are real ones, which poll their scanner.
    void useRealControllers() {
        vq::ZQDaemonFactories factories = vq::ZQDaemonFactories::current();
        factories.tarvikController = [this](std::shared_ptr<vq::ZQBaseTarvikIF> transport) {
            auto made = std::make_shared<vq::ZQTarvikController>(std::move(transport));
            std::lock_guard<std::mutex> hold(realLock);
            real.push_back(made);
            return made;
        };
        vq::ZQDaemonFactories::set(factories);
    }

    // The requests of a number the scanner has received.
    size_t received(const std::string &number) {
        std::vector<std::string> numbers = usb->scanner().numbers();
        return static_cast<size_t>(std::count(numbers.begin(), numbers.end(), number));
    }

    UsbLogCapture driverLog;
    std::unique_ptr<SimulatedUsbScanner> usb;
    vq::ZQTarvikUsbSearchThread search;
    std::mutex realLock;
    std::vector<std::shared_ptr<vq::ZQTarvikController>> real;
};

TEST_F(UsbSearchTest, AScannerPluggedInIsConnectedAndRegisteredWithinACycle) {
    usb->device().unplug();
    search.start();
    // Attempts without a scanner find nothing, quietly.
    ASSERT_TRUE(eventually([&] { return search.usbIf() != nullptr; }));
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_FALSE(monitor().isConnected(kSerial));
    EXPECT_EQ(readText(logPath()).find("USB接続処理で例外発生"), std::string::npos);

    ASSERT_TRUE(usb->device().plugIn());
    ASSERT_TRUE(eventually([&] { return monitor().isConnected(kSerial); }));
    std::shared_ptr<vq::ZQBaseTarvikIF> registered = monitor().getTarvikIF(kSerial);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered, search.usbIf());
    EXPECT_TRUE(registered->isUsb());
    EXPECT_EQ(registered->deviceName(), "RVT820");
    ASSERT_TRUE(eventually([&] { return controllerOf(kSerial) != nullptr; }));
    EXPECT_EQ(launcher->launches(), std::vector<RecordingLauncher::Launch>{launchFor(kSerial)});

    // While connected the attempts do nothing.
    const size_t connects = received("01");
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_EQ(received("01"), connects);
    EXPECT_EQ(search.usbIf(), registered);
}

TEST_F(UsbSearchTest, AnUnpluggedScannerLeavesAtItsNextFailedExchangeAndANewLinkFollows) {
    search.start();
    ASSERT_TRUE(eventually([&] { return monitor().isConnected(kSerial); }));
    std::shared_ptr<vq::ZQBaseTarvikIF> first = monitor().getTarvikIF(kSerial);

    usb->device().unplug();
    EXPECT_TRUE(first->connected());  // nothing has been asked of it yet
    EXPECT_EQ(first->getStatus(), nullptr);
    EXPECT_FALSE(first->connected());
    EXPECT_FALSE(monitor().isConnected(kSerial));

    ASSERT_TRUE(usb->device().plugIn());
    ASSERT_TRUE(eventually([&] { return monitor().isConnected(kSerial); }));
    std::shared_ptr<vq::ZQBaseTarvikIF> second = monitor().getTarvikIF(kSerial);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->connected());
    EXPECT_FALSE(first->connected());
    EXPECT_NE(second->getStatus(), nullptr);
}

// stop while an attempt opens the driver (whose start waits for stale input): the attempt
// connects and registers the scanner, then the loop's end releases it again.
TEST_F(UsbSearchTest, AStopDuringAnAttemptReleasesTheScannerItConnected) {
    setDriverFlushWait(milliseconds(1500));
    search.start();
    ASSERT_TRUE(
        driverLog.waitFor("[RVT820]:initWithTask(type 0) Enter.", std::chrono::seconds(20)));
    search.stop();
    // The attempt went to its end and handed the scanner over ...
    EXPECT_EQ(launcher->launches(), std::vector<RecordingLauncher::Launch>{launchFor(kSerial)});
    // ... and the end of the loop let it go.
    EXPECT_FALSE(monitor().isConnected(kSerial));
    std::shared_ptr<vq::ZQTarvikUsbIF> transport = search.usbIf();
    ASSERT_NE(transport, nullptr);
    EXPECT_FALSE(transport->connected());
    EXPECT_EQ(usb->scanner().numbers().back(), "30");
    // The driver is free for another program.
    platform::usb::io_service_t service = vq::ZQTarvikUsbIF::findIOService();
    platform::usb::io_connect_t other = 0;
    EXPECT_EQ(platform::usb::IOServiceOpen(service, platform::usb::mach_task_self(), 0, &other),
              platform::usb::kIOReturnSuccess);
    platform::usb::IOObjectRelease(service);
    platform::usb::IOServiceClose(other);
}

TEST_F(UsbSearchTest, AConnectReplyWithAnotherResponseCodeStillCounts) {
    usb->scanner().update([](SimScannerState &s) { s.results["02"] = 3; });
    search.start();
    ASSERT_TRUE(eventually([&] { return monitor().isConnected(kSerial); }));
    EXPECT_TRUE(monitor().getTarvikIF(kSerial)->isUsb());
}

// The old controller notices its link's end only at its next step; the link made meanwhile is
// a new one, so the old controller ends and one controller polls the new link.
TEST_F(UsbSearchTest, AQuickUnplugAndPlugInLeaveOneControllerOnTheNewLink) {
    useRealControllers();
    vq::ZQDaemonTimings timings = vq::ZQDaemonTimings::current();
    timings.controller.sleepStep = milliseconds(300);
    timings.controller.usbSleepSteps = 2;
    vq::ZQDaemonTimings::set(timings);
    search.start();
    ASSERT_TRUE(eventually([&] { return manager().getTarvikController(kSerial) != nullptr; }));
    std::shared_ptr<vq::ZQTarvikController> first = manager().getTarvikController(kSerial);
    std::shared_ptr<vq::ZQBaseTarvikIF> firstLink = first->tarvikIF();
    ASSERT_TRUE(eventually([&] { return received("13") >= 1; }));  // it polls

    usb->device().unplug();
    ASSERT_TRUE(usb->device().plugIn());
    // The first controller's next poll fails and ends its link; the search connects anew.
    ASSERT_TRUE(eventually([&] {
        auto current = manager().getTarvikController(kSerial);
        return current != nullptr && current != first;
    }));
    std::shared_ptr<vq::ZQTarvikController> second = manager().getTarvikController(kSerial);
    EXPECT_NE(second->tarvikIF(), firstLink);
    EXPECT_FALSE(firstLink->connected());
    ASSERT_TRUE(eventually([&] { return first->threadTerminated(); }));
    EXPECT_FALSE(second->threadTerminated());
    EXPECT_TRUE(second->tarvikIF()->connected());
    // The new controller polls the new link.
    const size_t polls = received("13");
    ASSERT_TRUE(eventually([&] { return received("13") > polls; }));
    std::lock_guard<std::mutex> hold(realLock);
    EXPECT_EQ(real.size(), 2u);
}

}  // namespace
}  // namespace vqtest
