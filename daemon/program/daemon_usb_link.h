/*
 * daemon_usb_link.h: the USB driver inside the daemon program (private to the program).
 *
 *   DaemonUsbLink: start, stop
 */
#ifndef VQ_DAEMON_USB_LINK_H
#define VQ_DAEMON_USB_LINK_H

#include <memory>

#include "platform/usb_simulated.h"

namespace vq {

class DaemonUsbLink {
public:
    DaemonUsbLink() = default;
    /* ~DaemonUsbLink: stops what is still started. */
    ~DaemonUsbLink() { stop(); }
    DaemonUsbLink(const DaemonUsbLink &) = delete;
    DaemonUsbLink &operator=(const DaemonUsbLink &) = delete;

    /*
     * start: the driver on the ids of the daemon settings (nothing while either is unset),
     * then its devices: the simulated USB scanner of the overrides, else the machine's
     * through libusb. Failures of the devices are logged; the daemon goes on without them.
     */
    void start();

    /* stop: the driver ends on every device, then the devices leave. */
    void stop();

private:
    bool driverStarted_ = false;
    bool libusbStarted_ = false;
    std::unique_ptr<platform::usb::SimulatedDevice> simulated_;
};

}  // namespace vq

#endif
