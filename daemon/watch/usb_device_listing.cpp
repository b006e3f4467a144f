/*
 * usb_device_listing.cpp: the attached devices of the maker with a mounted volume.
 *
 *   Formatting        hex4, hexCode
 *   Enumeration       ZQUsbDeviceMonitor::listDevices
 *
 * The devices come from the volume layer (sysfs and the mount table), which keeps no state.
 */
#include <cstdio>

#include "platform/volumes.h"
#include "vq/zq_log.h"
#include "vq/zq_usb_device_monitor.h"

namespace vq {
namespace {

// The watched products, in the order they are listed.
constexpr int32_t kWatchedProducts[] = {0x1401, 0x2001, 0x2201};

// "%04x" of a 16-bit id.
std::string hex4(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

// The system's error number in the form of the messages ("%08x", or "0x%8x").
std::string hexCode(const char *format, int code) {
    char text[32];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(code));
    return text;
}

// Logs a device whose attributes could not be read.
void logFailure(const platform::volumes::UsbDevice &device) {
    using platform::volumes::UsbReadFailure;
    switch (device.failure) {
        case UsbReadFailure::folder:
            ZQLog::error("プラグインの作成に失敗", "Unable to create a plug-in (" +
                                                       hexCode("%08x", device.errorCode) + ")\n");
            break;
        case UsbReadFailure::release:
            ZQLog::error(
                "デバイスインターフェースの作成に失敗",
                "Couldn't create a device interface (" + hexCode("%08x", device.errorCode) + ")\n");
            break;
        case UsbReadFailure::name:
            ZQLog::error("デバイス名の取得に失敗",
                         "IORegistryEntryGetName fail " + hexCode("0x%8x", device.errorCode));
            break;
        case UsbReadFailure::none:
            break;
    }
}

}  // namespace

std::vector<ZQUsbDeviceDescription> ZQUsbDeviceMonitor::listDevices() {
    std::vector<ZQUsbDeviceDescription> descriptions;
    const std::optional<uint16_t> vendor = settings_.usbVendorId();
    if (!vendor) return descriptions;
    for (int32_t product : kWatchedProducts) {
        std::vector<ZQUsbDeviceDescription> found = listDevices(*vendor, product);
        descriptions.insert(descriptions.end(), found.begin(), found.end());
    }
    return descriptions;
}

std::vector<ZQUsbDeviceDescription> ZQUsbDeviceMonitor::listDevices(int32_t vendorId,
                                                                    int32_t productId) {
    std::vector<ZQUsbDeviceDescription> descriptions;
    if (vendorId < 0 || vendorId > 0xFFFF || productId < 0 || productId > 0xFFFF) {
        return descriptions;
    }
    for (const platform::volumes::UsbDevice &device : platform::volumes::listUsbDevices(
             static_cast<uint16_t>(vendorId), static_cast<uint16_t>(productId))) {
        if (device.failure != platform::volumes::UsbReadFailure::none) {
            logFailure(device);
            continue;
        }
        if (device.diskName.empty() || device.volumePath.empty()) continue;
        descriptions.push_back({device.registryName, device.diskName, hex4(device.vendorId),
                                hex4(device.productId), std::to_string(device.release),
                                device.volumePath});
    }
    return descriptions;
}

}  // namespace vq
