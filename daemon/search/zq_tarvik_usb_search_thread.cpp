/*
 * zq_tarvik_usb_search_thread.cpp: the USB search worker.
 *
 *   The worker        ZQTarvikUsbSearchThread::instance, ~ZQTarvikUsbSearchThread, stop
 *   Its loop          mainLoop
 *   One attempt       searchByUsbIF
 */
#include <exception>
#include <thread>

#include "vq/zq_daemon_timings.h"
#include "vq/zq_log.h"
#include "vq/zq_tarvik_device_monitor.h"
#include "vq/zq_tarvik_usb_search_thread.h"

namespace vq {
namespace {

constexpr const char *kAttemptException = "USB接続処理で例外発生";
constexpr const char *kEndFailure = "Tarvik探索スレッドの終了に失敗";

}  // namespace

ZQTarvikUsbSearchThread &ZQTarvikUsbSearchThread::instance() {
    static ZQTarvikUsbSearchThread search;
    return search;
}

ZQTarvikUsbSearchThread::~ZQTarvikUsbSearchThread() {
    stop();
}

void ZQTarvikUsbSearchThread::stop() {
    if (std::shared_ptr<ZQTarvikUsbIF> transport = usbIf()) {
        try {
            transport->disconnect();
        } catch (const std::exception &) {
            // The loop disconnects it once more at its end, and logs a failure there.
        }
    }
    ZQThread::stop();
}

void ZQTarvikUsbSearchThread::mainLoop() {
    while (running) {
        searchByUsbIF();
        const ZQUsbTimings timings = ZQDaemonTimings::current().usb;
        for (int64_t step = 0; step < timings.searchWaitSteps && running; ++step) {
            std::this_thread::sleep_for(timings.searchWaitStep);
        }
    }
    if (std::shared_ptr<ZQTarvikUsbIF> transport = usbIf()) {
        try {
            transport->disconnect();
        } catch (const std::exception &failure) {
            ZQLog::error(kEndFailure, failure.what());
        }
    }
}

void ZQTarvikUsbSearchThread::searchByUsbIF() {
    std::shared_ptr<ZQTarvikUsbIF> transport = usbIf();
    if (transport && transport->connected()) return;
    // A new link for every attempt: a controller of the link before sees that one stay down.
    transport = std::make_shared<ZQTarvikUsbIF>();
    usbIf_.set(transport);
    try {
        std::shared_ptr<ZQXR02ConnectResponseTelegram> reply = transport->connect();
        if (!reply) return;
        // Any reply counts, whatever its response code.
        transport->setDeviceName(reply->deviceName());
        ZQTarvikDeviceMonitor::instance().onConnected(transport);
    } catch (const std::exception &failure) {
        ZQLog::error(kAttemptException, failure.what());
        try {
            transport->disconnect();
        } catch (const std::exception &) {
            // The link is dropped with the next attempt.
        }
    }
}

}  // namespace vq
