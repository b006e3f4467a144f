/*
 * vq/zq_daemon_ipc_client.h: the daemon's service as the desktop application and the installer
 * call it.
 *
 *   Failures          ZQDaemonIpcError
 *   The client        ZQDaemonIpcClient: call, setReplyTimeout, and one method per operation
 *                     (the server's names): device list, search, manual connection, access
 *                     pass, clock, device and network settings, status, error log, card
 *                     images, initialisation, firmware, auto-save settings, stop
 *
 * Each method is one call to "torvane.vessaro.daemon" and returns a copy of the daemon's result:
 * a reply telegram (null when the daemon returned nothing: no such scanner connected, or no
 * reply from it), device records, trouble entries, settings, a flag. A ZQException raised by the
 * operation in the daemon is raised here with the same code, message, appendix and
 * description. Every other failure (no daemon, a daemon of another user, a broken reply, a
 * failure inside the daemon) raises ZQDaemonIpcError.
 */
#ifndef VQ_ZQ_DAEMON_IPC_CLIENT_H
#define VQ_ZQ_DAEMON_IPC_CLIENT_H

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/plist.h"
#include "vq/database.h"
#include "vq/telegram.h"
#include "vq/zq_daemon_ipc_codec.h"

namespace vq {

class ZQDaemonIpcError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ZQDaemonIpcClient {
public:
    /* ZQDaemonIpcClient: a client of the service of that name. */
    explicit ZQDaemonIpcClient(std::string serviceName = kDaemonServiceName)
        : serviceName_(std::move(serviceName)) {}

    /* setReplyTimeout: how long a call waits for its reply (0, the default: as long as it
     * takes; a firmware file may take minutes). */
    void setReplyTimeout(std::chrono::milliseconds timeout) { replyTimeout_ = timeout; }

    /*
     * call: one operation by its selector with its arguments as property-list values.
     *   Returns the result, or nothing when the operation gives none.
     *   Raises ZQException as the daemon raised it; ZQDaemonIpcError for an unknown selector,
     *   arguments not of the operation's kinds and every failure of the call.
     *   (1) terminateDaemonProgram gets no reply: its end of the connection is its success.
     */
    std::optional<plist::Value> call(const std::string &selector,
                                     const plist::Array &arguments) const;

    void ejectDevice(const std::string &serial) const;
    ZQTarvikAutoSaveSettingsData getTarvikAutoSaveSettings(const std::string &serial) const;
    void setTarvikAutoSaveSettings(const std::string &serial,
                                   const ZQTarvikAutoSaveSettingsData &settingsData) const;
    std::vector<ZQDeviceManagementData> listDevices() const;
    void reloadDeviceList() const;
    bool deviceListChanged() const;
    std::shared_ptr<ZQXR04AuthAccessPassResponseTelegram> authAccessPass(
        const std::string &serial, const std::string &accessPass) const;
    std::shared_ptr<ZQXR06ChangeAccessPassResponseTelegram> changeAccessPass(
        const std::string &serial, const std::string &accessPass) const;
    std::shared_ptr<ZQXR08ChangeSystemTimeResponseTelegram> changeSystemTime(
        const std::string &serial, Date systemTime) const;
    std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> getDeviceSettings(
        const std::string &serial) const;
    std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> changeDeviceName(
        const std::string &serial, const std::string &deviceName) const;
    std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> changeDataSaveCount(
        const std::string &serial, int64_t dataSaveCount) const;
    std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> changeFeedCounter(
        const std::string &serial, int64_t feedCounter) const;
    std::shared_ptr<ZQXR12ChangeNetworkSettingsResponseTelegram> getNetworkSettings(
        const std::string &serial) const;
    std::shared_ptr<ZQXR12ChangeNetworkSettingsResponseTelegram> enableNetworkSettings(
        const std::string &serial, int64_t tcpPortNumber, const std::string &ipAddress,
        const std::string &subnetMask, const std::string &defaultGateway) const;
    std::shared_ptr<ZQXR14GetStatusResponseTelegram> getStatus(const std::string &serial) const;
    std::shared_ptr<ZQXR16GetErrorLogResponseTelegram> getErrorLog(const std::string &serial) const;
    std::shared_ptr<ZQXR18GetNameCardImageResponseTelegram> getNameCardImage(
        const std::string &serial, int64_t getMethod, int64_t index) const;
    std::shared_ptr<ZQXR25InitializeDeviceResponseTelegram> initializeDevice(
        const std::string &serial) const;
    std::shared_ptr<ZQXR25InitializeDeviceResponseTelegram> forceInitialize(
        const std::string &serial) const;
    std::shared_ptr<ZQXR27StartFirmwareUpdateResponseTelegram> startFirmwareUpdate(
        const std::string &serial) const;
    std::shared_ptr<ZQXR29SendFirmwareFileResponseTelegram> sendFirmwareFile(
        const std::string &serial, const std::string &filePath) const;
    /* terminateDaemonProgram: stops the daemon; returns when its connection has ended. */
    void terminateDaemonProgram() const;
    std::vector<ZQTarvikErrorData> tarvikErrorList() const;
    void broadcastRequest() const;
    std::vector<ZQDeviceManagementData> getUdpBroadcastResult() const;
    std::shared_ptr<ZQXR02ConnectResponseTelegram> connectDeviceManually(
        const std::string &ipAddress, int64_t portNumber, bool keepConnection) const;
    void deviceDisconnectRequest(const std::string &serial) const;

private:
    // A reply telegram of the class Reply from the call's result (null for none).
    template <typename Reply>
    std::shared_ptr<Reply> telegramCall(const std::string &selector,
                                        const plist::Array &arguments) const;
    // Device records from the call's list result.
    std::vector<ZQDeviceManagementData> devicesCall(const std::string &selector) const;

    std::string serviceName_;
    std::chrono::milliseconds replyTimeout_{0};
};

}  // namespace vq

#endif
