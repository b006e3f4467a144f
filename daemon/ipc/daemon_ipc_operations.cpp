/*
 * daemon_ipc_operations.cpp: the 28 operations of the daemon's service.
 *
 *   Devices           ejectDevice, listDevices, reloadDeviceList, deviceListChanged,
 *                     tarvikErrorList, deviceDisconnectRequest
 *   Auto-save         getTarvikAutoSaveSettings, setTarvikAutoSaveSettings
 *   Access pass       authAccessPass, changeAccessPass
 *   Settings          changeSystemTime, getDeviceSettings, changeDeviceName,
 *                     changeDataSaveCount, changeFeedCounter, getNetworkSettings,
 *                     enableNetworkSettings
 *   Status and data   getStatus, getErrorLog, getNameCardImage
 *   Maintenance       initializeDevice, forceInitialize, startFirmwareUpdate, sendFirmwareFile
 *   Search            broadcastRequest, getUdpBroadcastResult, connectDeviceManually
 *   Stop              terminateDaemonProgram
 *
 * Each finds the scanner's transport (or the daemon object) and forwards the call; a serial
 * number without a connected transport gives nothing. Exceptions pass to handle.
 */
#include "vq/database.h"
#include "vq/zq_daemon_ipc_server.h"
#include "vq/zq_daemon_settings.h"
#include "vq/zq_device_manager.h"
#include "vq/zq_tarvik_device_monitor.h"
#include "vq/zq_tarvik_udp_search_thread.h"

namespace vq {
namespace {

// The shared pointer keeps the transport object alive while a request uses it, even if another
// thread drops the device from the manager in the meantime. Null means that no transport is held
// for the serial number, so callers test it before use.
std::shared_ptr<ZQBaseTarvikIF> transportOf(const std::string &serial) {
    return ZQDeviceManager::instance().getTarvikIF(serial);
}

// The operation on the serial's transport, or nothing when none is connected.
template <typename Call>
auto onTransport(const std::string &serial, Call call) -> decltype(call(*transportOf(serial))) {
    // The look-up runs once per operation: the call inside decltype in the signature is
    // unevaluated and only gives the return type.
    std::shared_ptr<ZQBaseTarvikIF> transport = transportOf(serial);
    // Returning nullptr makes the call's result type a constraint: an operation passed here must
    // return a pointer type such as shared_ptr, not a plain value or void. That is why
    // deviceDisconnectRequest does its own look-up.
    if (!transport) return nullptr;
    return call(*transport);
}

}  // namespace

void ZQDaemonIpcServer::ejectDevice(const std::string &serial) {
    ZQDeviceManager::instance().ejectDevice(serial);
}

// Auto-save settings are kept by serial number in the daemon settings, so reading and writing them
// needs no connected scanner.
ZQTarvikAutoSaveSettingsData ZQDaemonIpcServer::getTarvikAutoSaveSettings(
    const std::string &serial) {
    return ZQDaemonSettings::instance().getTarvikAutoSaveSettings(serial);
}

void ZQDaemonIpcServer::setTarvikAutoSaveSettings(
    const std::string &serial, const ZQTarvikAutoSaveSettingsData &settingsData) {
    ZQDaemonSettings::instance().setTarvikAutoSaveSettings(serial, settingsData);
}

std::vector<std::shared_ptr<ZQDeviceManagementData>> ZQDaemonIpcServer::listDevices() {
    // This only raises a flag for the search thread and does not wait for the probe pass. A
    // scanner found by that pass may therefore show up only in a later listing.
    ZQTarvikUdpSearchThread::instance().doSearch();
    ZQDeviceManager &manager = ZQDeviceManager::instance();
    // The reload has to come before deviceList, otherwise the list read below could predate it.
    manager.reloadDeviceList();
    std::vector<std::shared_ptr<ZQDeviceManagementData>> devices = manager.deviceList();
    // The mark is written through the shared pointers into the records the manager handed out; no
    // copies are made here.
    for (const auto &device : devices) device->setConnected(true);
    return devices;
}

void ZQDaemonIpcServer::reloadDeviceList() {
    ZQDeviceManager::instance().reloadDeviceList();
}

bool ZQDaemonIpcServer::deviceListChanged() {
    return ZQDeviceManager::instance().deviceListChanged();
}

// This does not go through onTransport because a successful reply must also be recorded on the
// scanner's controller.
std::shared_ptr<ZQXR04AuthAccessPassResponseTelegram> ZQDaemonIpcServer::authAccessPass(
    const std::string &serial, const std::string &accessPass) {
    std::shared_ptr<ZQBaseTarvikIF> transport = transportOf(serial);
    std::shared_ptr<ZQTarvikController> controller =
        ZQDeviceManager::instance().getTarvikController(serial);
    // Both objects are required before anything is sent, so an access pass is never tried when its
    // success could not be recorded.
    if (!transport || !controller) return nullptr;
    auto reply = transport->authAccessPass(accessPass);
    // Only result 0 marks the controller as authenticated. Any other result, or no reply, leaves
    // its state untouched, and the caller learns the outcome from the returned reply.
    if (reply && reply->authResult() == 0) controller->setAuthenticated(true);
    return reply;
}

// Capturing the arguments by reference works because onTransport runs the lambda before it
// returns. Code that deferred the call would have to capture by value.
std::shared_ptr<ZQXR06ChangeAccessPassResponseTelegram> ZQDaemonIpcServer::changeAccessPass(
    const std::string &serial, const std::string &accessPass) {
    return onTransport(serial, [&](ZQBaseTarvikIF &t) { return t.changeAccessPass(accessPass); });
}

std::shared_ptr<ZQXR08ChangeSystemTimeResponseTelegram> ZQDaemonIpcServer::changeSystemTime(
    const std::string &serial, Date systemTime) {
    return onTransport(serial, [&](ZQBaseTarvikIF &t) { return t.changeSystemTime(systemTime); });
}

// Reading the settings yields the same reply class as the three change operations below, so a
// caller can handle all four results alike.
std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> ZQDaemonIpcServer::getDeviceSettings(
    const std::string &serial) {
    return onTransport(serial, [](ZQBaseTarvikIF &t) { return t.getDeviceSettings(); });
}

std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> ZQDaemonIpcServer::changeDeviceName(
    const std::string &serial, const std::string &deviceName) {
    return onTransport(serial, [&](ZQBaseTarvikIF &t) { return t.changeDeviceName(deviceName); });
}

std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> ZQDaemonIpcServer::changeDataSaveCount(
    const std::string &serial, int64_t dataSaveCount) {
    return onTransport(serial,
                       [&](ZQBaseTarvikIF &t) { return t.changeDataSaveCount(dataSaveCount); });
}

std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> ZQDaemonIpcServer::changeFeedCounter(
    const std::string &serial, int64_t feedCounter) {
    return onTransport(serial, [&](ZQBaseTarvikIF &t) { return t.changeFeedCounter(feedCounter); });
}

std::shared_ptr<ZQXR12ChangeNetworkSettingsResponseTelegram> ZQDaemonIpcServer::getNetworkSettings(
    const std::string &serial) {
    return onTransport(serial, [](ZQBaseTarvikIF &t) { return t.getNetworkSettings(); });
}

// The port and the three addresses travel in one call, so this layer never applies them one at a
// time.
std::shared_ptr<ZQXR12ChangeNetworkSettingsResponseTelegram>
ZQDaemonIpcServer::enableNetworkSettings(const std::string &serial, int64_t tcpPortNumber,
                                         const std::string &ipAddress,
                                         const std::string &subnetMask,
                                         const std::string &defaultGateway) {
    return onTransport(serial, [&](ZQBaseTarvikIF &t) {
        return t.enableNetworkSettings(tcpPortNumber, ipAddress, subnetMask, defaultGateway);
    });
}

std::shared_ptr<ZQXR14GetStatusResponseTelegram> ZQDaemonIpcServer::getStatus(
    const std::string &serial) {
    return onTransport(serial, [](ZQBaseTarvikIF &t) { return t.getStatus(); });
}

std::shared_ptr<ZQXR16GetErrorLogResponseTelegram> ZQDaemonIpcServer::getErrorLog(
    const std::string &serial) {
    return onTransport(serial, [](ZQBaseTarvikIF &t) { return t.getErrorLog(); });
}

std::shared_ptr<ZQXR18GetNameCardImageResponseTelegram> ZQDaemonIpcServer::getNameCardImage(
    const std::string &serial, int64_t getMethod, int64_t index) {
    return onTransport(serial,
                       [&](ZQBaseTarvikIF &t) { return t.getNameCardImage(getMethod, index); });
}

std::shared_ptr<ZQXR25InitializeDeviceResponseTelegram> ZQDaemonIpcServer::initializeDevice(
    const std::string &serial) {
    return onTransport(serial, [](ZQBaseTarvikIF &t) { return t.initializeDevice(); });
}

// The reply class is the same as for initializeDevice, so the reply's type does not tell a caller
// which of the two ran.
std::shared_ptr<ZQXR25InitializeDeviceResponseTelegram> ZQDaemonIpcServer::forceInitialize(
    const std::string &serial) {
    return onTransport(serial, [](ZQBaseTarvikIF &t) { return t.forceInitialize(); });
}

std::shared_ptr<ZQXR27StartFirmwareUpdateResponseTelegram> ZQDaemonIpcServer::startFirmwareUpdate(
    const std::string &serial) {
    return onTransport(serial, [](ZQBaseTarvikIF &t) { return t.startFirmwareUpdate(); });
}

// Only the path is handed on, not the file's contents. Nothing here ties this call to
// startFirmwareUpdate, so the order of the two is up to the caller.
std::shared_ptr<ZQXR29SendFirmwareFileResponseTelegram> ZQDaemonIpcServer::sendFirmwareFile(
    const std::string &serial, const std::string &filePath) {
    return onTransport(serial, [&](ZQBaseTarvikIF &t) { return t.sendFirmwareFile(filePath); });
}

void ZQDaemonIpcServer::terminateDaemonProgram() {
    // Each shutdown step has its own try block, so a failure in the manager still lets the
    // database close and the server stop. Devices go first because device handling, such as
    // registering a newly seen device, uses the database.
    try {
        ZQDeviceManager::instance().terminate();
    } catch (...) {
    }
    try {
        ZQSystemDatabaseModel::instance().terminate();
    } catch (...) {
    }
    // Stopping comes last and outside the try blocks, so an exception from it passes to handle
    // like that of any other operation.
    stop();
}

std::vector<ZQTarvikErrorData> ZQDaemonIpcServer::tarvikErrorList() {
    return ZQTarvikDeviceMonitor::instance().errorlist();
}

// The answers arrive later on the search's receive thread, so the caller polls
// getUdpBroadcastResult. With a lifetime of 10 s, broadcasts at 0 s and 4 s add up in one list,
// while a next one at 15 s, 11 s after the previous, empties it first.
void ZQDaemonIpcServer::broadcastRequest() {
    ZQTarvikUdpSearchThread::instance().broadcastSearchRequest();
}

std::vector<ZQDeviceManagementData> ZQDaemonIpcServer::getUdpBroadcastResult() {
    return ZQTarvikUdpSearchThread::instance().getUdpBroadcastResult();
}

// The probe runs on the requesting thread, which waits for its outcome. It takes an address
// instead of a serial number because the scanner need not be known yet. Only the low 16 bits of
// the port count: 74636 is used as 9100.
std::shared_ptr<ZQXR02ConnectResponseTelegram> ZQDaemonIpcServer::connectDeviceManually(
    const std::string &ipAddress, int64_t portNumber, bool keepConnection) {
    return ZQTarvikUdpSearchThread::instance().searchByTcpIFManually(ipAddress, portNumber,
                                                                     keepConnection);
}

// Without a transport this does nothing, and the caller is not told. The pointer declared in the
// condition keeps the transport alive until disconnect has returned.
void ZQDaemonIpcServer::deviceDisconnectRequest(const std::string &serial) {
    if (std::shared_ptr<ZQBaseTarvikIF> transport = transportOf(serial)) transport->disconnect();
}

}  // namespace vq
