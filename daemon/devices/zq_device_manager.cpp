/*
 * zq_device_manager.cpp: the device list, arrivals, departures and the scanner controllers.
 *
 *   The singleton     instance
 *   Start and stop    initialize, terminate
 *   The change flag   deviceListChanged, setDeviceListChanged
 *   Arrivals          onDeviceConnected, replaceListed, arrive, startController, startProcess
 *   Departures        onDeviceDisconnected
 *   Looking up        getTarvikIF, getTarvikController, ejectDevice
 *   Accessors         deviceList, arrivalDeviceMap, tarvikControllerMap and their setters
 *   Departed workers  retire, takeEnded, collect
 *
 * The list refresh is in device_list_reload.cpp, the start of the desktop application in
 * application_launch.cpp.
 */
#include <exception>
#include <utility>

#include "vq/zq_daemon_factories.h"
#include "vq/zq_device_ids.h"
#include "vq/zq_device_manager.h"
#include "vq/zq_log.h"
#include "vq/zq_tarvik_device_monitor.h"

namespace vq {
namespace {

constexpr const char *kLaunchPassException = "PCソフト起動処理で例外発生。処理は継続する。";

// The key of a device everywhere in the manager: its serial number (absent reads as empty).
std::string serialOf(const ZQDeviceManagementData &device) {
    // Devices without a serial number therefore share the key "", and a second one takes the first
    // one's place in the list.
    return device.serialNumber().value_or(std::string());
}

bool isKind(const ZQDeviceManagementData &device, int64_t kind) {
    return device.deviceId() == kind;
}

}  // namespace

ZQDeviceManager &ZQDeviceManager::instance() {
    static ZQDeviceManager manager;
    return manager;
}

// Old state is cleared before any part starts, so nothing reported by the new parts is lost. When
// the service fails to start, false is returned and neither the older-device watch nor the scanner
// searches have begun. A part with no factory is skipped and does not count as a failure.
bool ZQDeviceManager::initialize() {
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        deviceList_.clear();
        arrivalDeviceMap_.clear();
        // A worker may still be running, so its controller is set aside in retired_ instead of
        // being released here.
        for (auto &entry : tarvikControllerMap_) retire(std::move(entry.second));
        tarvikControllerMap_.clear();
    }
    // The parts are started after the lock is released, since their threads may report devices at
    // once and need it.
    const ZQDaemonFactories factories = ZQDaemonFactories::current();
    if (factories.startIpcServer && !factories.startIpcServer()) return false;
    if (factories.startOlderDeviceWatch) factories.startOlderDeviceWatch();
    ZQTarvikDeviceMonitor::instance().initialize();
    return true;
}

// The sources of arrivals are stopped first, then the controllers, then the departed workers; in
// another order a search could add a controller after the map had been emptied.
void ZQDeviceManager::terminate() {
    const ZQDaemonFactories factories = ZQDaemonFactories::current();
    if (factories.stopIpcServer) factories.stopIpcServer();
    if (factories.stopOlderDeviceWatch) factories.stopOlderDeviceWatch();
    ZQTarvikDeviceMonitor::instance().terminate();

    for (;;) {
        // The loop works on a copy and calls stop without the lock, because the departure that a
        // stop brings about changes the map. It repeats until the map is empty, which also catches
        // controllers added during a pass.
        ZQTarvikControllerMap controllers = tarvikControllerMap();
        if (controllers.empty()) break;
        for (auto &[serial, controller] : controllers) {
            // The stop disconnects the scanner; its departure, reported on this thread, takes
            // the controller out of the map. One whose departure never comes is taken out here.
            controller->stop();
            std::lock_guard<std::recursive_mutex> hold(lock_);
            auto found = tarvikControllerMap_.find(serial);
            // The pointer is compared as well as the serial: a different controller entered
            // meanwhile under this serial has not been stopped and is left for the next pass.
            if (found != tarvikControllerMap_.end() && found->second == controller) {
                tarvikControllerMap_.erase(found);
            }
        }
    }
    std::vector<std::shared_ptr<ZQTarvikController>> departed;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        departed.swap(retired_);
    }
    // Controllers whose departure came during the loop were retired by it, so stop can be called
    // on them a second time here.
    collect(std::move(departed));
}

bool ZQDeviceManager::deviceListChanged() {
    // Reading and clearing are one atomic step, so each change is reported to one reader, and a
    // change set just afterwards is not lost.
    return deviceListChanged_.exchange(false);
}

void ZQDeviceManager::setDeviceListChanged(bool changed) {
    deviceListChanged_ = changed;
}

// A serial already listed only has its entry exchanged: no change flag, no new controller, no
// launch. Ended workers are picked out under the lock but stopped after it is released.
void ZQDeviceManager::onDeviceConnected(const ZQDeviceEntry &device) {
    if (!device) return;
    std::vector<std::shared_ptr<ZQTarvikController>> ended;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        ended = takeEnded();
        if (!replaceListed(device)) arrive(device);
    }
    collect(std::move(ended));
}

// The caller must hold the lock. The entry is overwritten in place, so the device keeps its
// position in the list.
bool ZQDeviceManager::replaceListed(const ZQDeviceEntry &device) {
    const std::string serial = serialOf(*device);
    for (ZQDeviceEntry &entry : deviceList_) {
        if (serialOf(*entry) == serial) {
            entry = device;
            return true;
        }
    }
    return false;
}

void ZQDeviceManager::arrive(const ZQDeviceEntry &device) {
    const std::string serial = serialOf(*device);
    deviceList_.push_back(device);
    setDeviceListChanged(true);
    // This map is the queue that startProcess reads and empties, so the entry must be made before
    // that call.
    arrivalDeviceMap_[serial] = device;
    if (isKind(*device, ZQDeviceIds::tarvik()) && tarvikControllerMap_.count(serial) == 0) {
        startController(serial);
    }
    startProcess();
}

void ZQDeviceManager::startController(const std::string &serialNumber) {
    // The monitor enters a link in its register before it reports the arrival, which is why the
    // link can be found here. Without one the device stays listed but gets no controller.
    std::shared_ptr<ZQBaseTarvikIF> transport = getTarvikIF(serialNumber);
    const ZQDaemonFactories factories = ZQDaemonFactories::current();
    if (!transport || !factories.tarvikController) return;
    std::shared_ptr<ZQTarvikController> controller = factories.tarvikController(transport);
    if (!controller) return;
    // The controller is entered before it starts, so a lookup made during the start finds it; a
    // start that raises takes it out again.
    tarvikControllerMap_[serialNumber] = controller;
    try {
        controller->start();
    } catch (...) {
        tarvikControllerMap_.erase(serialNumber);
        throw;
    }
}

void ZQDeviceManager::onDeviceDisconnected(const ZQDeviceEntry &device) {
    if (!device) return;
    std::vector<std::shared_ptr<ZQTarvikController>> ended;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        // This comes before the departing controller is retired, so that one is left for a later
        // arrival, departure or terminate to collect.
        ended = takeEnded();
        const std::string serial = serialOf(*device);
        if (isKind(*device, ZQDeviceIds::tarvik())) {
            auto found = tarvikControllerMap_.find(serial);
            if (found != tarvikControllerMap_.end()) {
                // Usually on the controller's own thread: it is kept until that thread ends.
                retire(std::move(found->second));
                tarvikControllerMap_.erase(found);
            }
        }
        std::erase_if(deviceList_,
                      [&serial](const ZQDeviceEntry &entry) { return serialOf(*entry) == serial; });
        arrivalDeviceMap_.erase(serial);
        setDeviceListChanged(true);
    }
    collect(std::move(ended));
}

// Arrivals already hold the lock, which is re-entrant. The try stands inside the loop, so one
// failed launch does not keep the others from being tried, and the queue is emptied at the end, so
// a failed launch is not repeated.
void ZQDeviceManager::startProcess() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (const auto &[serial, device] : arrivalDeviceMap_) {
        try {
            const int64_t kind = device->deviceId().value_or(ZQDeviceIds::unknown());
            if (kind == ZQDeviceIds::unknown()) continue;
            if (kind == ZQDeviceIds::tarvik() && !device->ipAddress().value_or("").empty()) {
                continue;
            }
            launchApplication(serialOf(*device));
        } catch (const std::exception &failure) {
            ZQLog::error(kLaunchPassException, failure.what());
        }
    }
    arrivalDeviceMap_.clear();
}

std::shared_ptr<ZQBaseTarvikIF> ZQDeviceManager::getTarvikIF(
    const std::string &serialNumber) const {
    // This can run with the manager's lock held. The monitor's lookup takes only its short data
    // lock, which is free again before the monitor calls the manager, so the two cannot wait for
    // each other.
    return ZQTarvikDeviceMonitor::instance().getTarvikIF(serialNumber);
}

std::shared_ptr<ZQTarvikController> ZQDeviceManager::getTarvikController(
    const std::string &serialNumber) const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    auto found = tarvikControllerMap_.find(serialNumber);
    return found == tarvikControllerMap_.end() ? nullptr : found->second;
}

void ZQDeviceManager::ejectDevice(const std::string &serialNumber) {
    const ZQDaemonFactories factories = ZQDaemonFactories::current();
    if (factories.olderDeviceWatchPass) factories.olderDeviceWatchPass(serialNumber);
}

std::vector<ZQDeviceEntry> ZQDeviceManager::deviceList() const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return deviceList_;
}

// Only the list is exchanged; the change flag, the controllers and the queued arrivals stay as
// they are.
void ZQDeviceManager::setDeviceList(std::vector<ZQDeviceEntry> list) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    deviceList_ = std::move(list);
}

ZQDeviceEntryMap ZQDeviceManager::arrivalDeviceMap() const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return arrivalDeviceMap_;
}

void ZQDeviceManager::setArrivalDeviceMap(ZQDeviceEntryMap map) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    arrivalDeviceMap_ = std::move(map);
}

ZQTarvikControllerMap ZQDeviceManager::tarvikControllerMap() const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return tarvikControllerMap_;
}

void ZQDeviceManager::setTarvikControllerMap(ZQTarvikControllerMap map) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (auto &[serial, controller] : tarvikControllerMap_) {
        auto kept = map.find(serial);
        // A controller is retired when its serial is missing from the new map or leads to another
        // object; one carried over unchanged keeps running.
        if (kept == map.end() || kept->second != controller) retire(std::move(controller));
    }
    tarvikControllerMap_ = std::move(map);
}

void ZQDeviceManager::retire(std::shared_ptr<ZQTarvikController> controller) {
    if (controller) retired_.push_back(std::move(controller));
}

// The caller must hold the lock. With three retired workers of which one has ended, that one is
// returned and the other two stay in retired_.
std::vector<std::shared_ptr<ZQTarvikController>> ZQDeviceManager::takeEnded() {
    // A worker whose loop has returned makes no further call but the last steps of its thread,
    // which its stop waits for; one still running may be the caller's own thread.
    std::vector<std::shared_ptr<ZQTarvikController>> ended, running;
    for (std::shared_ptr<ZQTarvikController> &controller : retired_) {
        (controller->threadTerminated() ? ended : running).push_back(std::move(controller));
    }
    retired_ = std::move(running);
    return ended;
}

// Call this without the lock: stop waits for a thread's last steps, and those must not be left
// waiting for a lock held here.
void ZQDeviceManager::collect(std::vector<std::shared_ptr<ZQTarvikController>> controllers) {
    for (std::shared_ptr<ZQTarvikController> &controller : controllers) controller->stop();
}

}  // namespace vq
