/*
 * driver_start.cpp: the driver's personality in the USB layer.
 *
 *   startDriver, stopDriver
 */
#include "jp_torvane_rvt820_driver.h"
#include "rvt820/rvt820_driver.h"

namespace rvt820 {

// Registers a factory under kDriverClassName, from which the USB layer makes driver objects for
// devices with the given ids. stopDriver removes the registration by that same name, so both must
// use one constant.
void startDriver(uint16_t vendorId, uint16_t productId) {
    platform::usb::DriverPersonality personality;
    personality.className = kDriverClassName;
    personality.vendorId = vendorId;
    personality.productId = productId;
    personality.make = [] { return platform::usb::makeService<jp_torvane_RVT820Driver>(); };
    platform::usb::addDriverPersonality(std::move(personality));
}

void stopDriver() {
    platform::usb::removeDriverPersonality(kDriverClassName);
}

}  // namespace rvt820
