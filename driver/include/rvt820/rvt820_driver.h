/*
 * rvt820/rvt820_driver.h: the scanner's USB driver (libRVT820Driver), as its host program
 * starts it and as programs call it.
 *
 *   Starting          startDriver, stopDriver
 *   Names             kDriverIdentifier, kDriverVersion, kDriverClassName,
 *                     kUserClientClassName
 *   Structures        rvt820/tarvik_structs.h (every selector's request and reply)
 *   Timings           rvt820/rvt820_timings.h
 *
 * The driver runs inside its host program (the daemon, vq3-usb, the tests). The host tells it
 * the vendor and product id of the scanner; from then on the USB layer (platform/usb.h, which
 * this library carries and exports) starts the driver on every device with those ids that is
 * or becomes present: it opens the device, claims its first interface, takes its bulk pipes
 * and publishes itself as "jp_torvane_RVT820Driver". A program then finds the service
 * (IOServiceMatching, IOServiceGetMatchingServices), opens it (IOServiceOpen; one connection
 * at a time) and calls the selectors of rvt820/tarvik_structs.h with
 * IOConnectCallStructMethod: each request structure goes to the scanner as its telegram and
 * the reply comes back checked in its structure.
 *
 * Real devices arrive once platform::usb::startLibusb has run; a simulated scanner through
 * platform::usb::SimulatedDevice.
 */
#ifndef RVT820_RVT820_DRIVER_H
#define RVT820_RVT820_DRIVER_H

#include <cstdint>

#include "platform/usb.h"
#include "rvt820/rvt820_export.h"
#include "rvt820/rvt820_timings.h"
#include "rvt820/tarvik_structs.h"

namespace rvt820 {

/* The driver's identifier and version. */
inline constexpr const char *kDriverIdentifier = "jp.torvane.RVT820Driver";
inline constexpr const char *kDriverVersion = "1.0.0";

/* The class names the service and its user client are published and made under. */
inline constexpr const char *kDriverClassName = "jp_torvane_RVT820Driver";
inline constexpr const char *kUserClientClassName = "jp_torvane_RVT820UserClient";

/* startDriver: the driver serves devices of these ids (replacing earlier ids); it starts at
 * once on such devices already present. */
RVT820_API void startDriver(uint16_t vendorId, uint16_t productId);

/* stopDriver: no device is served any more; running drivers end, with their user clients. */
RVT820_API void stopDriver();

}  // namespace rvt820

#endif
