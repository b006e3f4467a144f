/*
 * vq/zq_base_tarvik_if.h: the daemon's link to one scanner, whatever carries it.
 *
 *   Identity          serialNumber, deviceName, fwVersion, frontImagePosition,
 *                     backImagePosition (and their setters)
 *   Link hooks        loggerName, isUsb, connected, connect, disconnect, send, receive,
 *                     ipAddress, tcpPort
 *   Access pass       authAccessPass, changeAccessPass
 *   Settings          changeSystemTime, getDeviceSettings, changeDeviceName,
 *                     changeDataSaveCount, changeFeedCounter, getNetworkSettings,
 *                     enableNetworkSettings
 *   Status and data   getStatus, getErrorLog, getNameCardImage
 *   Maintenance       initializeDevice, forceInitialize, startFirmwareUpdate, sendFirmwareFile
 *   The exchange      sendRequest
 *   Logs              errorLog, infoLog, dump, logFilePath
 *   Disconnections    setDisconnectListener
 *
 * One object stands for one scanner connection. A subclass supplies the link (ZQTarvikTcpIF
 * over TCP); this class builds each request, sends it and waits for the reply of the expected
 * number under a time-out and a re-send count (ZQDaemonTimings), and writes the scanner's own
 * log "RVT820_<serial>.log" beside the system database as well as the daemon log.
 *
 * A device operation returns the reply, or null when no matching reply came (logged with the
 * operation's message; the link has been disconnected then). On a transport that is not
 * connected it raises ZQException code 13 "接続していない". Every device operation, connect
 * and forceInitialize hold the object's re-entrant lock, so requests to one scanner never
 * interleave; disconnect may come from any thread at any time.
 */
#ifndef VQ_ZQ_BASE_TARVIK_IF_H
#define VQ_ZQ_BASE_TARVIK_IF_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/guarded.h"
#include "vq/telegram.h"
#include "vq/zq_date.h"
#include "vq/zq_exception.h"

namespace vq {

class ZQBaseTarvikIF;

/*
 * The receiver of a transport's disconnections (the scanner device monitor's onDisconnected).
 * It is called on the thread that disconnected, after the link is closed, with no lock of the
 * link's I/O held; never during the first step of forceInitialize.
 */
using ZQTarvikDisconnectListener = std::function<void(ZQBaseTarvikIF &)>;

class ZQBaseTarvikIF {
public:
    ZQBaseTarvikIF();
    virtual ~ZQBaseTarvikIF();
    ZQBaseTarvikIF(const ZQBaseTarvikIF &) = delete;
    ZQBaseTarvikIF &operator=(const ZQBaseTarvikIF &) = delete;

    /* ---- link hooks: the base versions have no link ---- */

    /* loggerName: the name of the scanner's own log; empty for none. */
    virtual std::string loggerName() const;
    /* isUsb: true for the USB link. */
    virtual bool isUsb() const;
    /* connected: true while the link is up. */
    virtual bool connected() const;
    /* connect: opens the link and greets the scanner; the connect reply or null. */
    virtual std::shared_ptr<ZQXR02ConnectResponseTelegram> connect();
    /* disconnect: closes the link and reports it to the listener. */
    virtual void disconnect();
    /* send: hands one telegram to the link. */
    virtual void send(std::span<const uint8_t> bytes);
    /* receive: the next whole telegram from the link, or an empty buffer. */
    virtual std::vector<uint8_t> receive();
    /* ipAddress, tcpPort: the scanner's network address; empty and 0 for a link without one. */
    virtual std::string ipAddress() const;
    virtual int64_t tcpPort() const;

    /* ---- device operations (reply number, message logged when none came) ---- */

    /* authAccessPass: request 03 with the pass ("" when none is set); reply 04. */
    std::shared_ptr<ZQXR04AuthAccessPassResponseTelegram> authAccessPass(
        const std::string &accessPass);
    /* changeAccessPass: request 05 with the new pass; reply 06. */
    std::shared_ptr<ZQXR06ChangeAccessPassResponseTelegram> changeAccessPass(
        const std::string &accessPass);
    /* changeSystemTime: request 07 with the date's local year, month, day, hour, minute and
     * second; reply 08. */
    std::shared_ptr<ZQXR08ChangeSystemTimeResponseTelegram> changeSystemTime(Date date);
    /* getDeviceSettings: request 09 item 0 (read only); reply 10. */
    std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> getDeviceSettings();
    /* changeDeviceName: request 09 item 1 with the name; reply 10. */
    std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> changeDeviceName(
        const std::string &name);
    /* changeDataSaveCount: request 09 item 2 with the count; reply 10. */
    std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> changeDataSaveCount(int64_t count);
    /* changeFeedCounter: request 09 item 3 with the counter; reply 10. */
    std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> changeFeedCounter(int64_t counter);
    /* getNetworkSettings: request 11 item 0, every value 0 or "0.0.0.0"; reply 12. */
    std::shared_ptr<ZQXR12ChangeNetworkSettingsResponseTelegram> getNetworkSettings();
    /*
     * enableNetworkSettings: request 11 item 27 with the port and the three dotted addresses;
     * reply 12.
     *   (1) The enabled value is 1 when ipAddress is exactly "0.0.0.0" (the scanner takes its
     *       address from the network), 3 otherwise.
     *   (2) An address text without four dotted parts raises ZQException code 13 when the
     *       request is built; the link is disconnected first.
     */
    std::shared_ptr<ZQXR12ChangeNetworkSettingsResponseTelegram> enableNetworkSettings(
        int64_t tcpPort, const std::string &ipAddress, const std::string &subnetMask,
        const std::string &defaultGateway);
    /* getStatus: request 13; reply 14. */
    std::shared_ptr<ZQXR14GetStatusResponseTelegram> getStatus();
    /* getErrorLog: request 15; reply 16. */
    std::shared_ptr<ZQXR16GetErrorLogResponseTelegram> getErrorLog();
    /* getNameCardImage: request 17 with the get method and index (index 0 when the method is
     * 0); reply 18, waited for with the image time-out. */
    std::shared_ptr<ZQXR18GetNameCardImageResponseTelegram> getNameCardImage(int64_t getMethod,
                                                                             int64_t index);
    /* initializeDevice: request 24; reply 25. */
    std::shared_ptr<ZQXR25InitializeDeviceResponseTelegram> initializeDevice();
    /* startFirmwareUpdate: request 26; reply 27. */
    std::shared_ptr<ZQXR27StartFirmwareUpdateResponseTelegram> startFirmwareUpdate();
    /*
     * sendFirmwareFile: request 28 carrying the whole file; reply 29, waited for with the
     * firmware time-out and re-send count (one attempt by default).
     *   (1) A file that cannot be read, is no regular file or is larger than the request's
     *       32-bit size field holds is not sent: the failure is logged
     *       ("ファームウェアファイル読込失敗" with the path) and null returned; the link stays.
     */
    std::shared_ptr<ZQXR29SendFirmwareFileResponseTelegram> sendFirmwareFile(
        const std::string &path);

    /*
     * forceInitialize: returns the scanner to its factory settings on a fresh link.
     *   Disconnects without reporting it, connects again and sends request 24. Returns reply 25,
     *   or null (and disconnected, this time reported) when the connect or the initialisation
     *   got no reply. Holds the object's lock throughout.
     */
    std::shared_ptr<ZQXR25InitializeDeviceResponseTelegram> forceInitialize();

    /*
     * sendRequest: sends a request and waits for the reply numbered expected.
     *   request       the request telegram
     *   expected      the reply number as two digits ("04")
     *   timeout       how long each attempt waits for replies
     *   retryCount    re-sends after the first attempt; 0 sends once, below 0 sends nothing
     *   Returns the reply, or null.
     *   (1) Each attempt sends the request, then takes telegrams from receive until the
     *       time-out has passed. A telegram whose identifier is not "XR" is logged
     *       ("コマンド識別子不正(..)") and dropped, one of another number likewise
     *       ("コマンド番号不正(..)"), one too short for its class as "受信電文不正"; the wait
     *       goes on.
     *   (2) When the link goes down during the wait, null at once. A card-image reply ("18",
     *       result 0) whose front or back image is not a whole JPEG that decodes to its end
     *       without a warning is logged ("受信画像不正") and ends the attempt as failed.
     *   (3) After the last attempt without the reply, and when an exception leaves the
     *       exchange (it passes on), the link is disconnected, except while waiting for "31"
     *       (the disconnect request itself).
     */
    virtual std::shared_ptr<ZQBaseTarvikTelegram> sendRequest(const ZQBaseTarvikTelegram &request,
                                                              std::string_view expected,
                                                              std::chrono::milliseconds timeout,
                                                              int64_t retryCount);

    /* ---- logs ---- */

    /*
     * errorLog: an error line to the scanner's log (when loggerName is not empty) and to the
     * daemon log; the description is the exception's text, "(null)\n(null)" without one.
     */
    void errorLog(std::string_view message, const std::exception *ex);
    /* infoLog: an information line to the same two logs. */
    void infoLog(std::string_view message);
    /*
     * dump: the label followed by the telegram's hex dump (at most 512 bytes, access pass
     * masked) to the scanner's log and the daemon log; with an empty loggerName, the label
     * alone to the daemon log.
     */
    void dump(std::string_view label, std::span<const uint8_t> bytes);
    /*
     * logFilePath: the scanner's log, "RVT820_<name>.log" in the system folder, every
     * character of the name outside [A-Za-z0-9_-] written as "_"; nothing when loggerName is
     * empty.
     */
    std::optional<std::string> logFilePath() const;

    /* ---- identity (any thread) ---- */

    std::string serialNumber() const { return serialNumber_.get(); }
    void setSerialNumber(std::string value) { serialNumber_.set(std::move(value)); }
    std::string deviceName() const { return deviceName_.get(); }
    void setDeviceName(std::string value) { deviceName_.set(std::move(value)); }
    std::string fwVersion() const { return fwVersion_.get(); }
    void setFwVersion(std::string value) { fwVersion_.set(std::move(value)); }
    int64_t frontImagePosition() const { return frontImagePosition_; }
    void setFrontImagePosition(int64_t value) { frontImagePosition_ = value; }
    int64_t backImagePosition() const { return backImagePosition_; }
    void setBackImagePosition(int64_t value) { backImagePosition_ = value; }

    /* setDisconnectListener: who hears of this transport's disconnections (none by default). */
    void setDisconnectListener(ZQTarvikDisconnectListener listener);

protected:
    /* Whether forceInitialize is in its first step (a disconnection is then not reported). */
    bool isForceInitializing() const { return forceInitialize_; }

    /* reportDisconnected: tells the listener, unless forceInitialize is in its first step. */
    void reportDisconnected();

    /* requireConnected: raises code 13 "接続していない" when the link is down. */
    void requireConnected() const;

    /* applyConnectReply: the identity and image positions of a connect reply; authenticates
     * with the empty pass and sets the clock when the reply says the scanner has no pass. */
    void applyConnectReply(const ZQXR02ConnectResponseTelegram &reply);

    /* The object's re-entrant lock: device operations, connect, forceInitialize. */
    std::recursive_mutex lock_;

private:
    /* Which wait of the timing record a device operation uses. */
    enum class Wait { reply, image, firmware };

    /* The steps of every device operation: lock, connection check, build, exchange, log. */
    template <typename Reply, typename Build>
    std::shared_ptr<Reply> operate(Build build, std::string_view expected, Wait wait,
                                   std::string_view timeoutMessage);
    bool acceptReply(const std::shared_ptr<ZQBaseTarvikTelegram> &reply, std::string_view expected);

    std::atomic<bool> forceInitialize_{false};
    platform::Guarded<std::string> serialNumber_;
    platform::Guarded<std::string> deviceName_;
    platform::Guarded<std::string> fwVersion_;
    std::atomic<int64_t> frontImagePosition_{0};
    std::atomic<int64_t> backImagePosition_{0};
    platform::Guarded<ZQTarvikDisconnectListener> listener_;
};

}  // namespace vq

#endif
