/*
 * tarvik_status_poll.cpp: the controller's status poll and what follows from it.
 *
 *   The poll          ZQTarvikController::reloadStatus, getStatus
 *   Troubles          getTroubleDetailStatus, createTarvikErrorList, onTrouble
 *   Events            onRunning, onDetectData
 *
 * The trouble flags are tested in two orders: the status takes the first set flag in the order
 * of urgency, the list keeps every set flag in the order the desktop application shows them.
 */
#include <utility>

#include "vq/zq_daemon_settings.h"
#include "vq/zq_device_manager.h"
#include "vq/zq_tarvik_controller.h"
#include "vq/zq_tarvik_device_monitor.h"

namespace vq {
namespace {

// Status results after which the scanner is disconnected.
constexpr int64_t kStatusResultDisconnectA = 102;
constexpr int64_t kStatusResultDisconnectB = 103;

using Reply = ZQXR14GetStatusResponseTelegram;

struct TroubleFlag {
    bool (Reply::*isSet)() const;
    int32_t status;
};

// The order in which the first set flag gives the status.
constexpr TroubleFlag kStatusOrder[] = {
    {&Reply::errorOpenedCover, kTarvikStatusOpenedCover},
    {&Reply::jamMissFeed, kTarvikStatusJamMissFeed},
    {&Reply::jamRemaining, kTarvikStatusJamRemaining},
    {&Reply::jamSizeError, kTarvikStatusJamSizeError},
    {&Reply::errorAgc, kTarvikStatusAgc},
    {&Reply::errorFullStorageNameCard, kTarvikStatusFullStorage},
    {&Reply::errorNothingSavedStorage, kTarvikStatusNoStorage},
    {&Reply::errorFullRomCapacity, kTarvikStatusFullRom},
};

// The order of the trouble list (size error before card remaining).
constexpr TroubleFlag kListOrder[] = {
    {&Reply::errorOpenedCover, kTarvikStatusOpenedCover},
    {&Reply::jamMissFeed, kTarvikStatusJamMissFeed},
    {&Reply::jamSizeError, kTarvikStatusJamSizeError},
    {&Reply::jamRemaining, kTarvikStatusJamRemaining},
    {&Reply::errorAgc, kTarvikStatusAgc},
    {&Reply::errorFullStorageNameCard, kTarvikStatusFullStorage},
    {&Reply::errorNothingSavedStorage, kTarvikStatusNoStorage},
    {&Reply::errorFullRomCapacity, kTarvikStatusFullRom},
};

}  // namespace

void ZQTarvikController::reloadStatus() {
    if (!authenticated()) return;
    std::lock_guard<std::recursive_mutex> hold(cycleLock_);
    std::shared_ptr<Reply> reply = getStatus();
    if (!reply) return;

    const bool waiting = reply->hasTransferImage();
    if (waiting != hasTransferImage_) {
        setHasTransferImage(waiting);
        onDetectData(waiting);
    }

    std::vector<ZQTarvikErrorData> troubles = createTarvikErrorList(*reply);
    const bool changed = changeTarvikStatus(getTroubleDetailStatus(*reply));
    onTrouble(std::move(troubles));
    if (changed) return;
    if (reply->isRunning()) {
        changeTarvikStatus(kTarvikStatusScanning);
        onRunning();
    } else {
        changeTarvikStatus(kTarvikStatusReady);
    }
}

std::shared_ptr<ZQXR14GetStatusResponseTelegram> ZQTarvikController::getStatus() {
    std::shared_ptr<ZQBaseTarvikIF> transport = tarvikIF_;
    if (!transport) return nullptr;
    std::shared_ptr<Reply> reply = transport->getStatus();
    if (!reply) return nullptr;
    if (reply->result() == 0) return reply;
    if (reply->result() == kStatusResultDisconnectA ||
        reply->result() == kStatusResultDisconnectB) {
        transport->disconnect();
    }
    return nullptr;
}

int32_t ZQTarvikController::getTroubleDetailStatus(const ZQXR14GetStatusResponseTelegram &reply) {
    if (!reply.hasErrorDetail()) return kTarvikStatusReady;
    for (const TroubleFlag &flag : kStatusOrder) {
        if ((reply.*flag.isSet)()) return flag.status;
    }
    return kTarvikStatusNotKnown;
}

std::vector<ZQTarvikErrorData> ZQTarvikController::createTarvikErrorList(
    const ZQXR14GetStatusResponseTelegram &reply) {
    std::vector<ZQTarvikErrorData> troubles;
    for (const TroubleFlag &flag : kListOrder) {
        if ((reply.*flag.isSet)()) troubles.emplace_back(flag.status);
    }
    return troubles;
}

void ZQTarvikController::onTrouble(std::vector<ZQTarvikErrorData> errorList) {
    if (tarvikIF_) ZQTarvikDeviceMonitor::instance().onErrorStateChanged(*tarvikIF_, errorList);
}

void ZQTarvikController::onRunning() {}

void ZQTarvikController::onDetectData(bool detected) {
    if (detected) {
        const std::string serial = serialNumber();
        ZQTarvikAutoSaveSettingsData settings =
            ZQDaemonSettings::instance().getTarvikAutoSaveSettings(serial);
        if (settings.edited() && settings.isExecuteAutoSave() && settings.isAutoStart()) {
            ZQDeviceManager::launchApplication(serial);
        }
    }
    ZQDeviceManager::instance().setDeviceListChanged(true);
}

}  // namespace vq
