// Helpers of the USB transport tests: the driver on a simulated USB scanner (its log kept by
// the test), short timings, and a USB transport for it, not yet connected.
#ifndef VQ_USB_TRANSPORT_TEST_SUPPORT_H
#define VQ_USB_TRANSPORT_TEST_SUPPORT_H

#include <memory>
#include <string>
#include <vector>

#include "rvt820/rvt820_driver.h"
#include "simulated_usb_scanner.h"
#include "transport_test_support.h"
#include "usb_log_capture.h"

namespace vqtest {

// The driver's waits for a scanner that answers (the reply wait stays long under load) and
// for one that stays silent.
inline rvt820::RVT820DriverTimings usbDriverTimings(milliseconds replyWait = milliseconds(5000)) {
    rvt820::RVT820DriverTimings timings;
    timings.replyWait = replyWait;
    timings.flushWait = milliseconds(20);
    timings.staleFlushWait = milliseconds(20);
    return timings;
}

// The scanner the USB tests start with: image positions in its serial.
inline SimScannerState usbScannerState() {
    SimScannerState state;
    state.imagePositions = "37";
    return state;
}

class UsbTransportTest : public TransportTest {
protected:
    void SetUp() override {
        TransportTest::SetUp();
        vq::ZQDaemonTimings timings = vq::ZQDaemonTimings::current();
        timings.usb.resendPauseStep = milliseconds(10);
        vq::ZQDaemonTimings::set(timings);
        rvt820::RVT820DriverTimings::set(usbDriverTimings());
        usb = std::make_unique<SimulatedUsbScanner>(usbScannerState());
        rvt820::startDriver(platform::usb::kSimulatedVendorId, platform::usb::kSimulatedProductId);
        transport = makeTransport();
    }
    void TearDown() override {
        transport.reset();
        rvt820::stopDriver();
        usb.reset();
        rvt820::RVT820DriverTimings::reset();
        TransportTest::TearDown();
    }

    SimulatedScanner &scanner() { return usb->scanner(); }

    std::shared_ptr<vq::ZQTarvikUsbIF> makeTransport() {
        auto made = std::make_shared<vq::ZQTarvikUsbIF>();
        made->setDisconnectListener(reports.listener());
        return made;
    }

    // Connects and forgets the requests of the connection (01, 03, 07).
    void connectQuietly() {
        ASSERT_NE(transport->connect(), nullptr);
        ASSERT_TRUE(scanner().waitForRequests(3));
        requestsBefore = scanner().requests().size();
    }

    // The numbers of the requests received since connectQuietly.
    std::vector<std::string> newNumbers() {
        std::vector<std::string> all = scanner().numbers();
        return std::vector<std::string>(all.begin() + static_cast<ptrdiff_t>(requestsBefore),
                                        all.end());
    }

    UsbLogCapture driverLog;
    std::unique_ptr<SimulatedUsbScanner> usb;
    std::shared_ptr<vq::ZQTarvikUsbIF> transport;
    size_t requestsBefore = 0;
};

}  // namespace vqtest

#endif
