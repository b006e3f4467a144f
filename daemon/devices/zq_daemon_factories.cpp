/*
 * zq_daemon_factories.cpp: the process's record of the parts the device registry starts.
 *
 *   The defaults      ZQDaemonFactories::defaults
 *   Reading it        ZQDaemonFactories::current
 *   Replacing it      ZQDaemonFactories::set, ZQDaemonFactories::reset
 */
#include <optional>

#include "platform/guarded.h"
#include "vq/zq_daemon_factories.h"
#include "vq/zq_daemon_ipc_server.h"
#include "vq/zq_tarvik_controller.h"
#include "vq/zq_tarvik_udp_search_thread.h"
#include "vq/zq_tarvik_usb_search_thread.h"
#include "vq/zq_usb_device_monitor.h"

namespace vq {
namespace {

// The record set by a test; nothing for the defaults.
platform::Guarded<std::optional<ZQDaemonFactories>> &replacement() {
    // Being local to the function, the record is built at the first call, whatever the order in
    // which other files' statics are set up, and by one thread only.
    static platform::Guarded<std::optional<ZQDaemonFactories>> factories;
    return factories;
}

}  // namespace

// Building the record starts nothing: the singletons are named inside the lambdas and reached when
// a caller invokes them.
ZQDaemonFactories ZQDaemonFactories::defaults() {
    ZQDaemonFactories factories;
    factories.tarvikController = [](std::shared_ptr<ZQBaseTarvikIF> transport) {
        return std::make_shared<ZQTarvikController>(std::move(transport));
    };
    // The written return type matters: without it the lambda would return the thread object by
    // value instead of a reference to the singleton.
    factories.networkSearch = []() -> ZQThread & { return ZQTarvikUdpSearchThread::instance(); };
    factories.usbSearch = []() -> ZQThread & { return ZQTarvikUsbSearchThread::instance(); };
    factories.startOlderDeviceWatch = [] { ZQUsbDeviceMonitor::instance().initialize(); };
    factories.stopOlderDeviceWatch = [] { ZQUsbDeviceMonitor::instance().terminate(); };
    factories.olderDeviceWatchPass = [](const std::string &serial) {
        ZQUsbDeviceMonitor::instance().ejectDevice(serial);
    };
    // The result is passed on because ZQDeviceManager::initialize gives up when it is false.
    factories.startIpcServer = [] { return ZQDaemonIpcServer::instance().initialize(); };
    factories.stopIpcServer = [] { ZQDaemonIpcServer::instance().terminate(); };
    return factories;
}

ZQDaemonFactories ZQDaemonFactories::current() {
    // The caller gets its own copy, so a later set or reset does not change a record already in
    // hand.
    std::optional<ZQDaemonFactories> set = replacement().get();
    return set ? *set : defaults();
}

// The record is replaced whole: a member left empty is not filled from the defaults, and the
// device manager skips that part.
void ZQDaemonFactories::set(const ZQDaemonFactories &factories) {
    replacement().set(factories);
}

void ZQDaemonFactories::reset() {
    replacement().set(std::nullopt);
}

}  // namespace vq
