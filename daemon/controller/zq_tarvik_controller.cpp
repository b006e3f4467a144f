/*
 * zq_tarvik_controller.cpp: the controller's life and its polling loop.
 *
 *   Making it         ZQTarvikController, ~ZQTarvikController
 *   Its scanner       serialNumber, checkContinue, getDeviceManagementData
 *   What it knows     changeTarvikStatus, authenticated, setAuthenticated, hasTransferImage
 *   Authentication    authAccessPass
 *   The loop          mainLoop, cycle, checkDeviceName, sleep
 *   Its end           stop, cleanup
 *
 * The status poll and its troubles are in tarvik_status_poll.cpp, the authentication itself in
 * zq_auth_access_pass_controller.cpp.
 */
#include <csignal>
#include <exception>
#include <thread>

#include "vq/zq_daemon_timings.h"
#include "vq/zq_device_manager.h"
#include "vq/zq_system_database_model.h"
#include "vq/zq_tarvik_controller.h"

namespace vq {
namespace {

constexpr const char *kCycleException = "Tarvik制御クラスで例外発生";

// Cycles from one name check to the next.
constexpr int64_t kNameCheckCycles = 10;

}  // namespace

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

std::optional<ZQDeviceManagementData> ZQTarvikController::getDeviceManagementData() const {
    return ZQSystemDatabaseModel::instance().deviceManagementData(serialNumber());
}

bool ZQTarvikController::changeTarvikStatus(int32_t status) {
    return tarvikStatus_.exchange(status) != status;
}

bool ZQTarvikController::authenticated() const {
    return authenticated_;
}

void ZQTarvikController::setAuthenticated(bool authenticated) {
    if (authenticated_.exchange(authenticated) != authenticated) {
        ZQDeviceManager::instance().setDeviceListChanged(true);
    }
}

bool ZQTarvikController::hasTransferImage() const {
    return hasTransferImage_;
}

int32_t ZQTarvikController::authAccessPass() {
    if (tarvikStatus_ > kTarvikStatusRefused) return kAuthSkipped;
    return ZQAuthAccessPassController(*this).execute();
}

void ZQTarvikController::stop() {
    cleanup();
    ZQThread::stop();
}

void ZQTarvikController::cleanup() {
    if (tarvikIF_) tarvikIF_->disconnect();
}

void ZQTarvikController::mainLoop() {
    std::signal(SIGPIPE, SIG_IGN);
    setAuthenticated(false);
    for (bool first = true; checkContinue(); first = false) {
        if (!first) {
            sleep();
            // Stopped or disconnected during the wait: no cycle on a transport that is gone.
            if (!checkContinue()) break;
        }
        std::lock_guard<std::recursive_mutex> hold(cycleLock_);
        if (!cycle()) break;
    }
    cleanup();
}

bool ZQTarvikController::cycle() {
    try {
        std::optional<ZQDeviceManagementData> stored = getDeviceManagementData();
        if (!stored) {
            // The user removed the scanner: the loop ends and the scanner is let go.
            ZQDeviceManager::instance().setDeviceListChanged(true);
            return false;
        }
        auto record = std::make_shared<ZQDeviceManagementData>(std::move(*stored));
        deviceData_.set(record);
        if (authAccessPass() == kAuthRefused) {
            setAuthenticated(false);
            changeTarvikStatus(kTarvikStatusRefused);
            return true;
        }
        setAuthenticated(true);
        reloadStatus();
        if (countDown_-- <= 1) {
            countDown_ = kNameCheckCycles;
            if (tarvikIF_->connected()) checkDeviceName(*record);
        }
    } catch (const std::exception &failure) {
        changeTarvikStatus(kTarvikStatusNotKnown);
        tarvikIF_->errorLog(kCycleException, &failure);
    }
    return true;
}

void ZQTarvikController::checkDeviceName(ZQDeviceManagementData &record) {
    std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> settings =
        tarvikIF_->getDeviceSettings();
    if (!settings || settings->result() != 0) return;
    if (settings->deviceName() == record.deviceName().value_or(std::string())) return;
    record.setDeviceName(settings->deviceName());
    ZQSystemDatabaseModel::instance().updateDeviceManagementData(record);
    ZQDeviceManager::instance().setDeviceListChanged(true);
}

void ZQTarvikController::sleep() {
    const ZQControllerTimings timings = ZQDaemonTimings::current().controller;
    const int64_t steps =
        tarvikIF_ && tarvikIF_->isUsb() ? timings.usbSleepSteps : timings.networkSleepSteps;
    for (int64_t step = 0; step < steps; ++step) {
        std::this_thread::sleep_for(timings.sleepStep);
        if (!running || !checkContinue()) return;
    }
}

}  // namespace vq
