/*
 * vq/zq_daemon_ipc_server.h: the daemon's service to the desktop application and the installer.
 *
 *   The singleton     instance
 *   Lifecycle         initialize, terminate, run, stop, setCredentialSource
 *   One request       handle
 *   The operations    ejectDevice ... deviceDisconnectRequest (28, the names of the service)
 *
 * The service "torvane.vessaro.daemon" (platform/ipc) is served from peers of the daemon's own
 * user only. run's thread owns the connections and never waits on a client; the operations
 * run on worker threads: calls naming one scanner's serial number one at a time in arrival
 * order, calls to different scanners at the same time, and the daemon's own operations (lists,
 * searches, a connection by address, the stop) one at a time in a lane of their own. A call
 * to a stalled scanner so holds up only that scanner's calls. Each operation
 * is a thin entry point: it finds the scanner's transport (the device manager's getTarvikIF)
 * or the daemon object concerned and forwards the call. An operation on a serial number
 * without a connected transport returns nothing and sends nothing.
 *
 * Results travel as copies (vq/zq_daemon_ipc_codec.h). A ZQException raised by an operation
 * reaches the caller as the same exception; any other failure as its text; both are logged
 * ("プロセス間通信処理で例外発生" with the exception's text). Arguments and results are never
 * logged, so no access pass reaches a log.
 */
#ifndef VQ_ZQ_DAEMON_IPC_SERVER_H
#define VQ_ZQ_DAEMON_IPC_SERVER_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ipc.h"
#include "vq/telegram.h"
#include "vq/zq_daemon_ipc_codec.h"
#include "vq/zq_device_management.h"

namespace vq {

class ZQDaemonIpcServer {
public:
    /* instance: the daemon's server, made on the first call (under a lock). */
    static ZQDaemonIpcServer &instance();

    /* ZQDaemonIpcServer: a server not registered (a test's own object). */
    ZQDaemonIpcServer();
    ZQDaemonIpcServer(const ZQDaemonIpcServer &) = delete;
    ZQDaemonIpcServer &operator=(const ZQDaemonIpcServer &) = delete;

    /*
     * initialize: registers the service under kDaemonServiceName.
     *   Returns false when another live daemon holds the name, or when the runtime folder is
     *   unsafe or the socket cannot be made (logged "プロセス間通信の開始に失敗" with the reason).
     */
    bool initialize();

    /* terminate: does nothing (the service ends with the process, or with stop). */
    void terminate() {}

    /* run: serves requests on the caller's thread until stop (terminateDaemonProgram). */
    void run();

    /* stop: makes run return after the request it serves. */
    void stop();

    /* setCredentialSource: who tells a connection's peer (tests inject another user). */
    void setCredentialSource(platform::ipc::CredentialSource source);

    /*
     * handle: one request: its reply dictionary (ZQIpcReply), or nothing for
     * terminateDaemonProgram, which gets no reply.
     *   (1) An unknown selector, or arguments not of the operation's kinds, give a failure.
     */
    std::optional<plist::Value> handle(const platform::ipc::Request &request);

    /* ---- the operations ---- */

    /* ejectDevice: one pass of the older-device watch at once; always nothing. */
    void ejectDevice(const std::string &serial);
    /* getTarvikAutoSaveSettings: the stored settings of the serial or defaults carrying it. */
    ZQTarvikAutoSaveSettingsData getTarvikAutoSaveSettings(const std::string &serial);
    /* setTarvikAutoSaveSettings: stores the settings under the serial (the file is rewritten). */
    void setTarvikAutoSaveSettings(const std::string &serial,
                                   const ZQTarvikAutoSaveSettingsData &settingsData);
    /*
     * listDevices: asks the network search for a search now, refreshes the device list, sets
     * connected on every entry and returns the entries (a list taken under the manager's
     * lock).
     */
    std::vector<std::shared_ptr<ZQDeviceManagementData>> listDevices();
    /* reloadDeviceList: the device manager's reloadDeviceList. */
    void reloadDeviceList();
    /* deviceListChanged: the device manager's read-once change flag. */
    bool deviceListChanged();
    /* authAccessPass: needs the transport and the controller; a reply with authResult 0 makes
     * the controller count the scanner as authenticated. The stored pass is not changed. */
    std::shared_ptr<ZQXR04AuthAccessPassResponseTelegram> authAccessPass(
        const std::string &serial, const std::string &accessPass);
    std::shared_ptr<ZQXR06ChangeAccessPassResponseTelegram> changeAccessPass(
        const std::string &serial, const std::string &accessPass);
    std::shared_ptr<ZQXR08ChangeSystemTimeResponseTelegram> changeSystemTime(
        const std::string &serial, Date systemTime);
    std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> getDeviceSettings(
        const std::string &serial);
    std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> changeDeviceName(
        const std::string &serial, const std::string &deviceName);
    std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> changeDataSaveCount(
        const std::string &serial, int64_t dataSaveCount);
    std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> changeFeedCounter(
        const std::string &serial, int64_t feedCounter);
    std::shared_ptr<ZQXR12ChangeNetworkSettingsResponseTelegram> getNetworkSettings(
        const std::string &serial);
    /* enableNetworkSettings: the transport's enableNetworkSettings with the port first. */
    std::shared_ptr<ZQXR12ChangeNetworkSettingsResponseTelegram> enableNetworkSettings(
        const std::string &serial, int64_t tcpPortNumber, const std::string &ipAddress,
        const std::string &subnetMask, const std::string &defaultGateway);
    std::shared_ptr<ZQXR14GetStatusResponseTelegram> getStatus(const std::string &serial);
    std::shared_ptr<ZQXR16GetErrorLogResponseTelegram> getErrorLog(const std::string &serial);
    std::shared_ptr<ZQXR18GetNameCardImageResponseTelegram> getNameCardImage(
        const std::string &serial, int64_t getMethod, int64_t index);
    std::shared_ptr<ZQXR25InitializeDeviceResponseTelegram> initializeDevice(
        const std::string &serial);
    std::shared_ptr<ZQXR25InitializeDeviceResponseTelegram> forceInitialize(
        const std::string &serial);
    std::shared_ptr<ZQXR27StartFirmwareUpdateResponseTelegram> startFirmwareUpdate(
        const std::string &serial);
    /* sendFirmwareFile: a regular file within the telegram's size only; otherwise nothing is
     * sent and nothing returned. */
    std::shared_ptr<ZQXR29SendFirmwareFileResponseTelegram> sendFirmwareFile(
        const std::string &serial, const std::string &filePath);
    /*
     * terminateDaemonProgram: stops the device manager (monitors, searches, controllers, their
     * scanners disconnected) and closes the system database, ignoring every failure, then
     * stops the service: run returns and the daemon ends with status 0. The caller gets no
     * reply.
     */
    void terminateDaemonProgram();
    /* tarvikErrorList: the trouble entries of every connected scanner. */
    std::vector<ZQTarvikErrorData> tarvikErrorList();
    /* broadcastRequest: the network search broadcasts its search telegram. */
    void broadcastRequest();
    /* getUdpBroadcastResult: the scanners that answered the broadcast. */
    std::vector<ZQDeviceManagementData> getUdpBroadcastResult();
    /* connectDeviceManually: the network search probes the address. */
    std::shared_ptr<ZQXR02ConnectResponseTelegram> connectDeviceManually(
        const std::string &ipAddress, int64_t portNumber, bool keepConnection);
    /* deviceDisconnectRequest: disconnects the scanner's transport when there is one. */
    void deviceDisconnectRequest(const std::string &serial);

private:
    // The reply of one operation that has been found and whose arguments match.
    std::optional<plist::Value> dispatch(const std::string &selector, const plist::Array &args);

    std::unique_ptr<platform::ipc::Server> server_;
    platform::ipc::CredentialSource credentials_;
};

}  // namespace vq

#endif
