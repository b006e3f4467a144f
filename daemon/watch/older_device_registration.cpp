/*
 * older_device_registration.cpp: one described device identified and registered.
 *
 *   Registration      registerDevice
 *   Identification    ZQUsbDeviceMonitor::convert
 */
#include <cstdio>

#include "vq/zq_device_ids.h"
#include "vq/zq_older_device_identification.h"
#include "vq/zq_system_database_model.h"
#include "vq/zq_usb_device_monitor.h"

namespace vq {
namespace {

// The device's record in the system database: the stored name wins (a Brisko device's stored
// name follows its data file's); a device seen for the first time is stored.
void registerDevice(ZQDeviceManagementData &device, const std::string &fileName) {
    // A device without a serial number would be looked up under the empty string. convert keeps
    // that from happening by calling this only with a non-empty serial.
    ZQSystemDatabaseModel &model = ZQSystemDatabaseModel::instance();
    const std::string serial = device.serialNumber().value_or("");
    const bool brisko = device.deviceId() == ZQDeviceIds::brisko();
    if (std::optional<ZQDeviceManagementData> stored = model.deviceManagementData(serial)) {
        // Comparing an optional with a string also counts an unset stored name as different, so
        // such a record receives the file's name too.
        if (brisko && stored->deviceName() != fileName) {
            stored->setDeviceName(fileName);
            model.updateDeviceManagementData(*stored);
        }
        device.setDeviceName(stored->deviceName().value_or(""));
        device.setRegisterd(true);
        return;
    }
    // A new device of the other kinds has no name of its own and takes its serial number. A Brisko
    // device keeps the name convert has already set from its data file.
    if (!brisko) device.setDeviceName(serial);
    device.setRegisterd(true);
    model.insertDeviceManagementData(device);
}

}  // namespace

ZQDeviceEntry ZQUsbDeviceMonitor::convert(const ZQUsbDeviceDescription &description) {
    auto device = std::make_shared<ZQDeviceManagementData>();
    device->setDeviceId(ZQDeviceIds::unknown());
    device->setDeviceName(std::string());
    device->setSerialNumber(std::string());
    device->setRegisterd(false);
    device->setRootPath(description.volumnPath);

    const std::optional<uint16_t> vendor = settings_.usbVendorId();
    char maker[8];
    // "%04x" gives lower-case digits with leading zeros, so 0x0a1b becomes "0a1b", the form a
    // description carries. A 16-bit value never needs more than four digits and the terminator.
    std::snprintf(maker, sizeof maker, "%04x", vendor.value_or(0));
    // The test for an unset vendor is needed beside the comparison: value_or(0) prints "0000",
    // which a description could carry.
    if (!vendor || description.vendorId != maker) return device;

    const ZQOlderDeviceIdentity identity =
        identifyOlderDevice(description.volumnPath, description.productId, true);
    // The caller still gets an entry, never null. It has the unknown kind, an empty serial number
    // and the volume's path.
    if (identity.kind == ZQDeviceIds::unknown()) return device;
    device->setDeviceId(identity.kind);
    device->setSerialNumber(identity.serialNumber);
    device->setDeviceName(identity.deviceName);
    device->setFirmwareVersion(identity.version);
    // An identity without a serial number keeps its kind, name and version but stays unregistered,
    // as the database finds its records by serial number.
    if (!identity.serialNumber.empty()) registerDevice(*device, identity.deviceName);
    device->setRootPath(description.volumnPath);
    return device;
}

}  // namespace vq
