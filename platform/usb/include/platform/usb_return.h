/*
 * platform/usb_return.h: result codes and messages of the USB layer.
 *
 *   Results           IOReturn, kIOReturn..., kIOUSB...
 *   Messages          kIOMessageServiceIsTerminated
 *
 * Every operation of the layer, of a driver built on it and of a user client answers with a
 * 32-bit result: 0 for success, else one of the codes below, whose values are those the
 * driver's callers know (the daemon logs them as "0x%08x").
 */
#ifndef PLATFORM_USB_RETURN_H
#define PLATFORM_USB_RETURN_H

#include <cstdint>

namespace platform::usb {

using IOReturn = int32_t;

inline constexpr IOReturn kIOReturnSuccess = 0;
inline constexpr IOReturn kIOReturnError = static_cast<IOReturn>(0xE00002BC);
inline constexpr IOReturn kIOReturnNoMemory = static_cast<IOReturn>(0xE00002BD);
inline constexpr IOReturn kIOReturnNoResources = static_cast<IOReturn>(0xE00002BE);
inline constexpr IOReturn kIOReturnNotPrivileged = static_cast<IOReturn>(0xE00002C1);
inline constexpr IOReturn kIOReturnBadArgument = static_cast<IOReturn>(0xE00002C2);
inline constexpr IOReturn kIOReturnExclusiveAccess = static_cast<IOReturn>(0xE00002C5);
inline constexpr IOReturn kIOReturnUnsupported = static_cast<IOReturn>(0xE00002C7);
inline constexpr IOReturn kIOReturnNotOpen = static_cast<IOReturn>(0xE00002CD);
inline constexpr IOReturn kIOReturnTimeout = static_cast<IOReturn>(0xE00002D6);
inline constexpr IOReturn kIOReturnNoDevice = static_cast<IOReturn>(0xE00002D9);
inline constexpr IOReturn kIOReturnOverrun = static_cast<IOReturn>(0xE00002E8);
inline constexpr IOReturn kIOReturnAborted = static_cast<IOReturn>(0xE00002EB);
inline constexpr IOReturn kIOReturnNotResponding = static_cast<IOReturn>(0xE00002ED);
inline constexpr IOReturn kIOUSBPipeStalled = static_cast<IOReturn>(0xE000404F);
inline constexpr IOReturn kIOUSBTransactionTimeout = static_cast<IOReturn>(0xE0004051);

/* The message a service's clients receive when it has gone (its device was unplugged). */
inline constexpr uint32_t kIOMessageServiceIsTerminated = 0xE0000010;

}  // namespace platform::usb

#endif
