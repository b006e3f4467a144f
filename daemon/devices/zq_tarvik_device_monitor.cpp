/*
 * zq_tarvik_device_monitor.cpp: the register of connected scanners.
 *
 *   The singleton     instance
 *   Start and stop    initialize, terminate
 *   Connections       onConnected, settleTwoLinks, onDisconnected
 *   Troubles          onErrorStateChanged, errorlist
 *   Looking up        isConnected, getTarvikIF
 *
 * The record of a new scanner and its image positions are made in scanner_registration.cpp.
 */
#include <exception>
#include <utility>

#include "scanner_registration.h"
#include "vq/zq_daemon_factories.h"
#include "vq/zq_device_manager.h"
#include "vq/zq_log.h"
#include "vq/zq_tarvik_device_monitor.h"

namespace vq {
namespace {

// A disconnect while two links are settled; false when it raised (logged).
bool disconnectLogged(ZQBaseTarvikIF &transport) {
    try {
        transport.disconnect();
        return true;
    } catch (const std::exception &failure) {
        ZQLog::error("切断処理に失敗", failure.what());
        return false;
    }
}

}  // namespace

ZQTarvikDeviceMonitor &ZQTarvikDeviceMonitor::instance() {
    static ZQTarvikDeviceMonitor monitor;
    return monitor;
}

void ZQTarvikDeviceMonitor::initialize() {
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        std::lock_guard<std::mutex> data(dataLock_);
        connectedTarvikMap_.clear();
        deviceManagementMap_.clear();
        storedErrorList_.clear();
    }
    const ZQDaemonFactories factories = ZQDaemonFactories::current();
    if (factories.networkSearch) factories.networkSearch().start();
    if (factories.usbSearch) factories.usbSearch().start();
}

void ZQTarvikDeviceMonitor::terminate() {
    // Without the monitor's lock: a search may be handing over a scanner while it is stopped.
    const ZQDaemonFactories factories = ZQDaemonFactories::current();
    if (factories.networkSearch) factories.networkSearch().stop();
    if (factories.usbSearch) factories.usbSearch().stop();
}

void ZQTarvikDeviceMonitor::onConnected(const std::shared_ptr<ZQBaseTarvikIF> &transport) {
    if (!transport) return;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Bound first, so that a disconnection from now on comes back here. A link that went down
    // before (its connect's own requests failed) could never report it: it is not registered.
    transport->setDisconnectListener([this](ZQBaseTarvikIF &gone) { onDisconnected(gone); });
    if (!transport->connected()) return;
    std::shared_ptr<ZQDeviceManagementData> record = scannerRecord(*transport);
    const std::string serial = transport->serialNumber();
    if (!serial.empty()) registerInDatabase(*record);
    setUpImagePositions(serial, transport->frontImagePosition(), transport->backImagePosition());

    if (std::shared_ptr<ZQBaseTarvikIF> registered = getTarvikIF(serial)) {
        if (!settleTwoLinks(registered, transport)) return;
    }
    {
        std::lock_guard<std::mutex> data(dataLock_);
        connectedTarvikMap_[serial] = transport;
        deviceManagementMap_[serial] = record;
    }
    ZQDeviceManager::instance().onDeviceConnected(record);
}

bool ZQTarvikDeviceMonitor::settleTwoLinks(const std::shared_ptr<ZQBaseTarvikIF> &registered,
                                           const std::shared_ptr<ZQBaseTarvikIF> &arriving) {
    if (registered == arriving) return true;
    if (registered->isUsb() && !arriving->isUsb()) {
        // The scanner stays on USB; the network link goes and is never registered.
        disconnectLogged(*arriving);
        return false;
    }
    // The same kind of link, or USB replacing the network: the older link goes (its
    // disconnection reports the departure on this thread); a failed disconnect does not stop
    // the registration.
    disconnectLogged(*registered);
    return true;
}

void ZQTarvikDeviceMonitor::onDisconnected(ZQBaseTarvikIF &transport) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::string serial = transport.serialNumber();
    std::shared_ptr<ZQDeviceManagementData> record;
    std::shared_ptr<ZQBaseTarvikIF> departed;  // released after the manager has been told
    {
        std::lock_guard<std::mutex> data(dataLock_);
        auto link = connectedTarvikMap_.find(serial);
        if (link == connectedTarvikMap_.end() || link->second.get() != &transport) return;
        departed = std::move(link->second);
        connectedTarvikMap_.erase(link);
        auto found = deviceManagementMap_.find(serial);
        if (found != deviceManagementMap_.end()) {
            record = std::move(found->second);
            deviceManagementMap_.erase(found);
        }
        std::erase_if(storedErrorList_, [&serial](const ZQTarvikErrorData &entry) {
            return entry.serialNumber() == serial;
        });
    }
    ZQDeviceManager::instance().onDeviceDisconnected(record);
}

void ZQTarvikDeviceMonitor::onErrorStateChanged(ZQBaseTarvikIF &transport,
                                                std::vector<ZQTarvikErrorData> errorList) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::string serial = transport.serialNumber();
    const bool usb = transport.isUsb();
    const std::string address = usb ? std::string() : transport.ipAddress();
    std::lock_guard<std::mutex> data(dataLock_);
    auto link = connectedTarvikMap_.find(serial);
    if (link == connectedTarvikMap_.end() || link->second.get() != &transport) return;
    std::erase_if(storedErrorList_, [&serial](const ZQTarvikErrorData &entry) {
        return entry.serialNumber() == serial;
    });
    for (ZQTarvikErrorData &entry : errorList) {
        entry.setSerialNumber(serial);
        entry.setIpAddress(address);
        entry.setIsUsb(usb);
        storedErrorList_.push_back(std::move(entry));
    }
}

std::vector<ZQTarvikErrorData> ZQTarvikDeviceMonitor::errorlist() const {
    std::lock_guard<std::mutex> data(dataLock_);
    return storedErrorList_;
}

bool ZQTarvikDeviceMonitor::isConnected(const std::string &serialNumber) const {
    std::lock_guard<std::mutex> data(dataLock_);
    return connectedTarvikMap_.count(serialNumber) != 0;
}

std::shared_ptr<ZQBaseTarvikIF> ZQTarvikDeviceMonitor::getTarvikIF(
    const std::string &serialNumber) const {
    std::lock_guard<std::mutex> data(dataLock_);
    auto found = connectedTarvikMap_.find(serialNumber);
    return found == connectedTarvikMap_.end() ? nullptr : found->second;
}

}  // namespace vq
