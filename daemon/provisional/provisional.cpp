/*
 * provisional.cpp: stand-ins for the daemon's parts that are not built yet, and the default
 * factories that reach them and the parts that are built (the scanner controller and the
 * network search, the older-device watch, the inter-process server). Each later part replaces its
 * stand-in here with its own files.
 *
 *   USB search            ZQTarvikUsbSearchThread: a worker that searches nothing
 *   Defaults              ZQDaemonFactories::defaults
 */
#include "vq/zq_daemon_factories.h"
#include "vq/zq_daemon_ipc_server.h"
#include "vq/zq_tarvik_controller.h"
#include "vq/zq_tarvik_udp_search_thread.h"
#include "vq/zq_usb_device_monitor.h"

namespace vq {
namespace {

class ZQTarvikUsbSearchThread : public ZQThread {
public:
    static ZQTarvikUsbSearchThread &instance() {
        static ZQTarvikUsbSearchThread search;
        return search;
    }
};

}  // namespace

ZQDaemonFactories ZQDaemonFactories::defaults() {
    ZQDaemonFactories factories;
    factories.tarvikController = [](std::shared_ptr<ZQBaseTarvikIF> transport) {
        return std::make_shared<ZQTarvikController>(std::move(transport));
    };
    factories.networkSearch = []() -> ZQThread & { return ZQTarvikUdpSearchThread::instance(); };
    factories.usbSearch = []() -> ZQThread & { return ZQTarvikUsbSearchThread::instance(); };
    factories.startOlderDeviceWatch = [] { ZQUsbDeviceMonitor::instance().initialize(); };
    factories.stopOlderDeviceWatch = [] { ZQUsbDeviceMonitor::instance().terminate(); };
    factories.olderDeviceWatchPass = [](const std::string &serial) {
        ZQUsbDeviceMonitor::instance().ejectDevice(serial);
    };
    factories.startIpcServer = [] { return ZQDaemonIpcServer::instance().initialize(); };
    factories.stopIpcServer = [] { ZQDaemonIpcServer::instance().terminate(); };
    return factories;
}

}  // namespace vq
