/*
 * simulated_usb_scanner.h: a simulated scanner on USB, plugged in.
 *
 *   vqtest::SimulatedUsbScanner (scanner, device)
 *
 * A SimulatedScanner on 127.0.0.1 and a simulated USB device whose bulk pipes lead to it,
 * plugged in by the constructor (std::runtime_error when the device cannot reach the
 * scanner). The scanner's state, scripts and request record serve the USB link as they serve
 * TCP, and the device's steps (reads cut to sizes, stalls, unplug and plug-in) add what only
 * USB does. Users link the driver library that carries the USB layer (RVT820Driver, or its
 * static form in the driver's own tests) and give its ids to the driver before or after.
 */
#ifndef VQTEST_SIMULATED_USB_SCANNER_H
#define VQTEST_SIMULATED_USB_SCANNER_H

#include <memory>
#include <stdexcept>

#include "platform/usb_simulated.h"
#include "simulated_scanner.h"

namespace vqtest {

class SimulatedUsbScanner {
public:
    explicit SimulatedUsbScanner(SimScannerState state = {},
                                 platform::usb::SimulatedDevice::Setup setup = {})
        : scanner_(std::move(state)), device_(withPort(setup, scanner_.tcpPort())) {
        if (!device_.plugIn()) throw std::runtime_error("simulated USB scanner: no plug-in");
    }

    SimulatedScanner &scanner() { return scanner_; }
    platform::usb::SimulatedDevice &device() { return device_; }

private:
    static platform::usb::SimulatedDevice::Setup withPort(platform::usb::SimulatedDevice::Setup s,
                                                          uint16_t port) {
        s.scannerPort = port;
        return s;
    }

    SimulatedScanner scanner_;
    platform::usb::SimulatedDevice device_;
};

}  // namespace vqtest

#endif
