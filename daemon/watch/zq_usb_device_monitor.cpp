/*
 * zq_usb_device_monitor.cpp: the older-device watch's thread and its passes.
 *
 *   The singleton     instance, ZQUsbDeviceMonitor, ~ZQUsbDeviceMonitor
 *   Start and stop    initialize, terminate, deviceMonitorOnBackground
 *   The loop          mainLoop
 *   One pass          deviceMonitorProcess, runPass, ejectDevice
 *   The devices       deviceKey, connectedDeviceDict, setConnectedDeviceDict
 *
 * The enumeration is in usb_device_listing.cpp, the identification and registration of one
 * device in older_device_registration.cpp.
 */
#include <csignal>
#include <exception>
#include <thread>

#include "vq/zq_daemon_timings.h"
#include "vq/zq_device_ids.h"
#include "vq/zq_log.h"
#include "vq/zq_usb_device_monitor.h"

namespace vq {
namespace {

// Runs a loop that lists the attached devices and reports them to the device manager. Each pass
// compares the listing with the stored map, and entries not seen again are reported as
// disconnected. passLock_ keeps the loop's passes and those of ejectDevice apart; devicesLock_
// covers only the short accesses to the map.
constexpr const char *kPassException = "USBデバイス監視処理で例外発生";

}  // namespace

ZQUsbDeviceMonitor &ZQUsbDeviceMonitor::instance() {
    static ZQUsbDeviceMonitor watch;
    return watch;
}

ZQUsbDeviceMonitor::ZQUsbDeviceMonitor(ZQDaemonSettings &settings) : settings_(settings) {}

// Stops the thread while the locks and the map that mainLoop uses still exist.
ZQUsbDeviceMonitor::~ZQUsbDeviceMonitor() {
    ZQThread::stop();
}

void ZQUsbDeviceMonitor::initialize() {
    setConnectedDeviceDict({});
    deviceMonitorOnBackground();
}

void ZQUsbDeviceMonitor::terminate() {
    ZQThread::stop();
}

void ZQUsbDeviceMonitor::deviceMonitorOnBackground() {
    start();
}

void ZQUsbDeviceMonitor::mainLoop() {
    // Holds for the whole process: a write to a closed pipe or socket then fails with an error
    // instead of ending the program.
    std::signal(SIGPIPE, SIG_IGN);
    while (running) {
        deviceMonitorProcess();
        const ZQOlderDeviceWatchTimings timings = ZQDaemonTimings::current().olderDeviceWatch;
        // The pause is cut into steps so that a stop is noticed after about one sleepStep, not
        // after the whole pause.
        for (int64_t step = 0; step < timings.sleepSteps; ++step) {
            if (!running) return;
            std::this_thread::sleep_for(timings.sleepStep);
        }
    }
}

void ZQUsbDeviceMonitor::deviceMonitorProcess() {
    std::lock_guard<std::mutex> hold(passLock_);
    try {
        runPass();
    } catch (const std::exception &failure) {
        ZQLog::error(kPassException, failure.what());
    }
}

void ZQUsbDeviceMonitor::runPass() {
    const std::vector<ZQUsbDeviceDescription> descriptions = listDevices();
    ZQConnectedDeviceMap left = connectedDeviceDict();
    ZQDeviceManager &manager = ZQDeviceManager::instance();
    for (const ZQUsbDeviceDescription &description : descriptions) {
        ZQDeviceEntry device = convert(description);
        // A known device that can't be identified in this pass stays in left and is therefore
        // reported as disconnected below.
        if (!device ||
            device->deviceId().value_or(ZQDeviceIds::unknown()) == ZQDeviceIds::unknown()) {
            continue;
        }
        const std::string key = deviceKey(description, device->serialNumber().value_or(""));
        left.erase(key);
        {
            std::lock_guard<std::mutex> hold(devicesLock_);
            auto stored = connectedDeviceDict_.find(key);
            if (stored != connectedDeviceDict_.end()) {
                stored->second->setDeviceName(device->deviceName());
            } else {
                connectedDeviceDict_[key] = device;
            }
        }
        // Runs on every pass, also for known devices, and after devicesLock_ is released, so that
        // the manager's work does not hold up readers of the map.
        manager.onDeviceConnected(device);
    }
    for (const auto &[key, device] : left) {
        {
            std::lock_guard<std::mutex> hold(devicesLock_);
            connectedDeviceDict_.erase(key);
        }
        manager.onDeviceDisconnected(device);
    }
}

// Ignores its argument and runs a full pass at once on the caller's thread, waiting for one
// already under way.
void ZQUsbDeviceMonitor::ejectDevice(const std::string &) {
    deviceMonitorProcess();
}

// Ids are hex and the release decimal, as in "0a1b_1401_256_S1"; like devices without serial
// numbers share one key.
std::string ZQUsbDeviceMonitor::deviceKey(const ZQUsbDeviceDescription &description,
                                          const std::string &serialNumber) {
    return description.vendorId + "_" + description.productId + "_" + description.releaseId + "_" +
           serialNumber;
}

ZQConnectedDeviceMap ZQUsbDeviceMonitor::connectedDeviceDict() const {
    std::lock_guard<std::mutex> hold(devicesLock_);
    return connectedDeviceDict_;
}

void ZQUsbDeviceMonitor::setConnectedDeviceDict(ZQConnectedDeviceMap devices) {
    std::lock_guard<std::mutex> hold(devicesLock_);
    connectedDeviceDict_ = std::move(devices);
}

}  // namespace vq
