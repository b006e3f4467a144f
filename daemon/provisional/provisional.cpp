/*
 * provisional.cpp: stand-ins for the daemon's parts that are not built yet, and the default
 * factories that reach them. Each later part replaces its stand-in here with its own files.
 *
 *   Scanner controller    ZQTarvikController: waits while its transport is connected; knows
 *                         nothing; polls nothing
 *   Network search        ZQTarvikUdpSearchThread: a worker that searches nothing
 *   USB search            ZQTarvikUsbSearchThread: a worker that searches nothing
 *   Older-device watch    ZQUsbDeviceMonitor: watches nothing
 *   Inter-process server  ZQDaemonIpcServer: serves nothing; always starts
 *   Defaults              ZQDaemonFactories::defaults
 */
#include <chrono>
#include <mutex>
#include <thread>

#include "vq/zq_daemon_factories.h"
#include "vq/zq_tarvik_controller.h"

namespace vq {

ZQTarvikController::ZQTarvikController(std::shared_ptr<ZQBaseTarvikIF> tarvikIF)
    : tarvikIF_(std::move(tarvikIF)) {}

ZQTarvikController::~ZQTarvikController() {
    ZQThread::stop();
}

std::string ZQTarvikController::serialNumber() const {
    return tarvikIF_ ? tarvikIF_->serialNumber() : std::string();
}

bool ZQTarvikController::checkContinue() const {
    return running && tarvikIF_ && tarvikIF_->connected();
}

bool ZQTarvikController::authenticated() const {
    return false;
}

bool ZQTarvikController::hasTransferImage() const {
    return false;
}

void ZQTarvikController::reloadStatus() {}

void ZQTarvikController::stop() {
    cleanup();
    ZQThread::stop();
}

void ZQTarvikController::cleanup() {
    if (tarvikIF_) tarvikIF_->disconnect();
}

void ZQTarvikController::mainLoop() {
    while (checkContinue()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

namespace {

class ZQTarvikUdpSearchThread : public ZQThread {
public:
    static ZQTarvikUdpSearchThread &instance() {
        static ZQTarvikUdpSearchThread search;
        return search;
    }
};

class ZQTarvikUsbSearchThread : public ZQThread {
public:
    static ZQTarvikUsbSearchThread &instance() {
        static ZQTarvikUsbSearchThread search;
        return search;
    }
};

class ZQUsbDeviceMonitor {
public:
    static ZQUsbDeviceMonitor &instance() {
        static ZQUsbDeviceMonitor watch;
        return watch;
    }
    void initialize() {}
    void terminate() {}
    void ejectDevice(const std::string &) {}
};

class ZQDaemonIpcServer {
public:
    static ZQDaemonIpcServer &instance() {
        static ZQDaemonIpcServer server;
        return server;
    }
    bool initialize() { return true; }
    void terminate() {}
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
