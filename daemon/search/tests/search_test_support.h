// Helpers of the network search's tests: the device registry with an idle controller per
// scanner, a search object of the test's own with shortened waits, simulated scanners on
// loopback addresses of their own, and the daemon log.
#ifndef VQ_SEARCH_TEST_SUPPORT_H
#define VQ_SEARCH_TEST_SUPPORT_H

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device_test_support.h"
#include "simulated_scanner.h"

namespace vqtest {

using std::chrono::milliseconds;

// The state of a simulated scanner with the serial number and the device name.
inline SimScannerState scannerNamed(const std::string &serial, const std::string &name = "RVT820") {
    SimScannerState state;
    state.serialNumber = serial;
    state.deviceName = name;
    return state;
}

// How often the text occurs in the daemon log.
inline size_t logCount(const std::string &text) {
    const std::string log = readText(logPath());
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        ++count;
    }
    return count;
}

class SearchTest : public DeviceRegistryTest {
protected:
    void SetUp() override {
        vq::ZQDaemonTimings timings = quickLinkTimings();
        timings.tarvik.connectWait = milliseconds(1000);
        // Probe passes only at the start and when asked for; answers waited for briefly.
        timings.networkSearch.probeWaitStep = milliseconds(2);
        timings.networkSearch.probeWaitSteps = 1000000000;
        timings.networkSearch.receiveTimeout = milliseconds(20);
        vq::ZQDaemonTimings::set(timings);
        // The tests count lines of the daemon log: each starts with none.
        std::filesystem::remove(logPath());
        DeviceRegistryTest::SetUp();
    }

    void TearDown() override {
        search.stop();
        DeviceRegistryTest::TearDown();
        scanners.clear();
        platform::resetNowSource();
        vq::ZQDaemonTimings::reset();
    }

    // A simulated scanner listening on its own loopback address (127.0.0.2, .3, ...) at the
    // UDP port all of them share, and announcing that address unless told otherwise.
    SimulatedScanner &addScanner(SimScannerState state, const std::string &announced = "") {
        const std::string address = "127.0.0." + std::to_string(scanners.size() + 2);
        state.ipv4 = announced.empty() ? address : announced;
        scanners.push_back(std::make_unique<SimulatedScanner>(
            state, 0, scanners.empty() ? 0 : scanners.front()->udpPort(), address));
        addresses.push_back(address);
        search.setSearchPort(scanners.front()->udpPort());
        return *scanners.back();
    }

    // A scanner stored in the system database (with a fixed address when one is given).
    static void storeScanner(const std::string &serial, const std::string &staticIp,
                             int64_t port = 0, const std::string &name = "") {
        vq::ZQDeviceManagementData record;
        record.setDeviceId(vq::ZQDeviceIds::tarvik());
        record.setSerialNumber(serial);
        record.setDeviceName(name.empty() ? serial : name);
        record.setPassword(std::string());
        record.setStaticIp(staticIp);
        record.setStaticPortNumber(port);
        model().insertDeviceManagementData(record);
    }

    // Starts the search and returns once it can broadcast.
    void startSearch() {
        search.start();
        ASSERT_TRUE(eventually([&] { return search.hasSocket(); }));
    }

    // The serial numbers of the broadcast results, sorted.
    std::vector<std::string> resultSerials() const {
        std::vector<std::string> serials;
        for (const vq::ZQDeviceManagementData &entry : search.getUdpBroadcastResult()) {
            serials.push_back(entry.serialNumber().value_or("(null)"));
        }
        std::sort(serials.begin(), serials.end());
        return serials;
    }

    vq::ZQTarvikUdpSearchThread search;
    std::vector<std::unique_ptr<SimulatedScanner>> scanners;
    std::vector<std::string> addresses;  // of the scanners, in order
};

}  // namespace vqtest

#endif
