/*
 * scanner_registration.cpp: the record, the database row and the image positions of a scanner
 * the monitor registers.
 *
 *   The live record   scannerRecord
 *   The database      registerInDatabase
 *   Image positions   positionOffset, frontImagePadding, backImagePadding, setUpImagePositions
 */
#include <cmath>

#include "scanner_registration.h"
#include "vq/zq_device_ids.h"
#include "vq/zq_system_database_model.h"

namespace vq {
namespace {

// The margin step of one image position, in the scanner's pixels.
constexpr double kPositionStep = 0.5 * 23.6;

// The offset of a position from the middle (5), rounded half away from zero.
int64_t positionOffset(int64_t position) {
    return std::llround((static_cast<double>(position) - 5.0) * kPositionStep);
}

}  // namespace

std::shared_ptr<ZQDeviceManagementData> scannerRecord(const ZQBaseTarvikIF &transport) {
    auto record = std::make_shared<ZQDeviceManagementData>();
    record->setDeviceId(ZQDeviceIds::tarvik());
    record->setSerialNumber(transport.serialNumber());
    record->setDeviceName(transport.deviceName());
    record->setFirmwareVersion(transport.fwVersion());
    if (transport.isUsb()) {
        record->setIpAddress(std::string());
    } else {
        record->setIpAddress(transport.ipAddress());
        record->setStaticIp(transport.ipAddress());
        record->setStaticPortNumber(transport.tcpPort());
    }
    return record;
}

void registerInDatabase(ZQDeviceManagementData &record) {
    ZQSystemDatabaseModel &model = ZQSystemDatabaseModel::instance();
    std::optional<ZQDeviceManagementData> stored =
        model.deviceManagementData(record.serialNumber().value_or(std::string()));
    if (stored) {
        stored->setDeviceName(record.deviceName());
        model.updateDeviceManagementData(*stored);
        record.setStaticIp(stored->staticIp());
        record.setStaticPortNumber(stored->staticPortNumber());
    } else {
        model.insertDeviceManagementData(record);
    }
}

ZQPadding frontImagePadding(int64_t position) {
    return ZQPadding{.top = 0, .bottom = 77 + positionOffset(position), .left = 71, .right = 71};
}

ZQPadding backImagePadding(int64_t position) {
    return ZQPadding{.top = 41 - positionOffset(position), .bottom = 0, .left = 71, .right = 71};
}

void setUpImagePositions(const std::string &serialNumber, int64_t frontPosition,
                         int64_t backPosition) {
    if (ZQCommonSettings::isImagePositionInitialized(serialNumber)) return;
    ZQCommonSettings::setFrontImagePosition(serialNumber, frontImagePadding(frontPosition));
    ZQCommonSettings::setBackImagePosition(serialNumber, backImagePadding(backPosition));
}

}  // namespace vq
