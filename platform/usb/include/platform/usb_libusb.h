/*
 * platform/usb_libusb.h: the machine's USB devices, through libusb-1.0.
 *
 *   startLibusb, stopLibusb
 *
 * Once started, every USB device of the machine arrives in the registry
 * (platform/usb_registry.h), those present at once and later ones when they are plugged in,
 * and leaves when it is unplugged, so a driver whose personality matches starts on it.
 * Transfers complete on libusb's event thread; arrivals and departures are handled on a
 * thread of their own, since a departure waits for transfers to end.
 *
 * Access: opening a device needs its device node (/dev/bus/usb/...) to be readable and
 * writable by the user (a udev rule gives it to a group); a driver claims its interface, so one
 * process at a time holds it.
 */
#ifndef PLATFORM_USB_LIBUSB_H
#define PLATFORM_USB_LIBUSB_H

#include <string>

#include "platform/export.h"

namespace platform::usb {

/*
 * startLibusb: starts libusb and the arrivals of the machine's devices.
 *   Returns false, with the reason in *error when given, when libusb cannot start (no USB
 *   device file system); true when it runs (also when it ran already).
 *   Without hot-plug support in the system, only the devices present at the start arrive.
 */
VQ_PLATFORM_API bool startLibusb(std::string *error = nullptr);

/* stopLibusb: every device leaves, libusb's threads end; nothing when it does not run. */
VQ_PLATFORM_API void stopLibusb();

}  // namespace platform::usb

#endif
