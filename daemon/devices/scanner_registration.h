/*
 * scanner_registration.h: what the scanner device monitor writes for a scanner it registers
 * (private to the device registry).
 */
#ifndef VQ_SCANNER_REGISTRATION_H
#define VQ_SCANNER_REGISTRATION_H

#include <cstdint>
#include <memory>
#include <string>

#include "vq/zq_base_tarvik_if.h"
#include "vq/zq_common_settings.h"
#include "vq/zq_device_management.h"

namespace vq {

// The live record of a connected scanner: kind tarvik, serial number, name and firmware
// version; over the network also its address as current and fixed address, and its port.
std::shared_ptr<ZQDeviceManagementData> scannerRecord(const ZQBaseTarvikIF &transport);

// Writes the scanner into the system database: a stored record takes the live record's name
// and gives it its fixed address and port; without one the live record is inserted.
void registerInDatabase(ZQDeviceManagementData &record);

// The paddings of a scanner's reported image positions (1 to 9, 5 in the middle): front
// (0, 77 + rf, 71, 71), back (41 - rb, 0, 71, 71), rf and rb being the position's distance
// from the middle times 11.8, rounded half away from zero.
ZQPadding frontImagePadding(int64_t position);
ZQPadding backImagePadding(int64_t position);

// Stores both paddings under the serial number unless its image positions were set before.
void setUpImagePositions(const std::string &serialNumber, int64_t frontPosition,
                         int64_t backPosition);

}  // namespace vq

#endif
