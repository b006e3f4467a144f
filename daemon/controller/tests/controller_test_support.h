// Helpers of the controller's tests: the device registry with shortened waits, a simulated
// scanner connected over TCP and registered by the monitor, and views of what it received.
#ifndef VQ_CONTROLLER_TEST_SUPPORT_H
#define VQ_CONTROLLER_TEST_SUPPORT_H

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "device_test_support.h"
#include "simulated_scanner.h"

namespace vqtest {

using std::chrono::milliseconds;

class ControllerTest : public DeviceRegistryTest {
protected:
    void SetUp() override {
        vq::ZQDaemonTimings timings = quickLinkTimings();
        timings.controller.sleepStep = milliseconds(1);
        timings.controller.networkSleepSteps = timings.controller.usbSleepSteps = 2;
        vq::ZQDaemonTimings::set(timings);
        DeviceRegistryTest::SetUp();
    }

    void TearDown() override {
        DeviceRegistryTest::TearDown();
        scanner.reset();
        vq::ZQDaemonTimings::reset();
    }

    // From now on arriving scanners get the daemon's own controller (it runs at once).
    static void useDaemonControllers() {
        vq::ZQDaemonFactories factories = vq::ZQDaemonFactories::current();
        factories.tarvikController = vq::ZQDaemonFactories::defaults().tarvikController;
        vq::ZQDaemonFactories::set(factories);
    }

    // The simulated scanner of the test.
    void startScanner(const SimScannerState &state) {
        scanner = std::make_unique<SimulatedScanner>(state);
    }

    // A transport connected to the scanner, registered by the monitor as a search would.
    std::shared_ptr<vq::ZQTarvikTcpIF> connectScanner() {
        auto link = std::make_shared<vq::ZQTarvikTcpIF>("", "127.0.0.1", scanner->tcpPort());
        EXPECT_NE(link->connect(), nullptr);
        monitor().onConnected(link);
        return link;
    }

    // A scanner record stored before the scanner arrives (with its access pass).
    static void storeRecord(const std::string &serial, const std::string &password) {
        vq::ZQDeviceManagementData record;
        record.setDeviceId(vq::ZQDeviceIds::tarvik());
        record.setSerialNumber(serial);
        record.setDeviceName(serial);
        record.setPassword(password);
        model().insertDeviceManagementData(record);
    }

    // The requests of a number the scanner received, in order.
    std::vector<SimRequest> requestsNumbered(const std::string &number) const {
        std::vector<SimRequest> found;
        for (SimRequest &request : scanner->requests()) {
            if (request.number == number) found.push_back(std::move(request));
        }
        return found;
    }

    size_t countOf(const std::string &number) const { return requestsNumbered(number).size(); }

    // The access passes of the authentication requests, in order.
    std::vector<std::string> offeredPasses() const {
        std::vector<std::string> passes;
        for (const SimRequest &request : requestsNumbered("03")) {
            const auto *auth = dynamic_cast<const vq::ZQXR03AuthAccessPassRequestTelegram *>(
                request.telegram.get());
            passes.push_back(auth ? auth->accessPass() : "(unreadable)");
        }
        return passes;
    }

    std::unique_ptr<SimulatedScanner> scanner;
};

}  // namespace vqtest

#endif
