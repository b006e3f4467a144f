/*
 * device_list_reload.cpp: the refresh of the listed devices before they are handed out.
 *
 *   Refreshing        ZQDeviceManager::reloadDeviceList
 *
 * Runs on the main thread for the desktop application. The database look-ups and the status
 * polls run outside the manager's lock, on the shared entries themselves.
 */
#include <exception>

#include "vq/zq_device_ids.h"
#include "vq/zq_device_manager.h"
#include "vq/zq_log.h"
#include "vq/zq_system_database_model.h"

namespace vq {
namespace {

// The scanner's state as its controller knows it.
void refreshFromController(ZQDeviceManagementData &entry, ZQTarvikController &controller) {
    try {
        controller.reloadStatus();
    } catch (const std::exception &failure) {
        ZQLog::error("Tarvik状態再読み込みに失敗", failure.what());
    }
    entry.setHasImportData(controller.hasTransferImage());
    std::shared_ptr<ZQBaseTarvikIF> transport = controller.tarvikIF();
    if (transport && !transport->isUsb()) entry.setIpAddress(transport->ipAddress());
    if (controller.authenticated()) entry.setAuthenticated(true);
}

}  // namespace

void ZQDeviceManager::reloadDeviceList() {
    for (const ZQDeviceEntry &entry : deviceList()) {
        const std::string serial = entry->serialNumber().value_or(std::string());
        std::optional<ZQDeviceManagementData> record =
            ZQSystemDatabaseModel::instance().deviceManagementData(serial);
        if (record) {
            entry->setRegisterd(true);
            entry->setDeviceName(record->deviceName());
            entry->setPassword(record->password());
        } else {
            entry->setRegisterd(false);
            entry->setDeviceName(serial);
            entry->setPassword(std::string());
        }
        if (entry->deviceId() != ZQDeviceIds::tarvik()) continue;
        if (std::shared_ptr<ZQTarvikController> controller = getTarvikController(serial)) {
            refreshFromController(*entry, *controller);
        }
    }
}

}  // namespace vq
