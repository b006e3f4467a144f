/*
 * vq/zq_tarvik_usb_if.h: the scanner link through the USB driver.
 *
 *   Making it         ZQTarvikUsbIF
 *   The link          connect, disconnect, connected, loggerName, isUsb
 *   The driver        findIOService, openIOConnect
 *   The exchange      sendRequest
 *   Requests          onConnectRequest ... onDisconnectRequest
 *   Conversions       setIpAddress, setString, stringFromUTF8String
 *
 * The daemon does not talk to the USB pipes itself: it opens a connection to the scanner's
 * driver service ("jp_torvane_RVT820Driver", platform/usb) and makes one structure call per
 * request, with the request and reply structures of rvt820/tarvik_structs.h. Each request
 * telegram is turned into its request structure, each reply structure into the reply telegram
 * object the TCP link would have read from the wire, so the device operations of
 * ZQBaseTarvikIF serve both links alike. Error-log entries and card images come back as
 * read-only copies the driver maps into the daemon; they are copied at once.
 *
 * Differences from the TCP link, on purpose: the driver bounds each request's wait (the
 * time-out argument of sendRequest is not used) and checks the reply's identifier and number;
 * a request goes out again after a pause of about 1 s (ZQDaemonTimings::usb) while re-sends
 * remain; the status counters are taken whatever the status result and its date is not
 * checked; the card-image reply's result is unsigned and its date has milliseconds.
 *
 * The connection handle is guarded by an I/O lock of its own, innermost: it covers reading the
 * handle for a call and clearing it at the close, never the call itself or the listener. A
 * disconnect from another thread while a request waits closes the connection at once, which
 * ends the waiting call. One object serves one connection: the USB search makes a new one for
 * each attempt after a disconnection.
 */
#ifndef VQ_ZQ_TARVIK_USB_IF_H
#define VQ_ZQ_TARVIK_USB_IF_H

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/usb_registry.h"
#include "vq/zq_base_tarvik_if.h"

namespace vq {

class ZQTarvikUsbIF : public ZQBaseTarvikIF {
public:
    /* ZQTarvikUsbIF: not connected, serial number empty. */
    ZQTarvikUsbIF() = default;

    /* ~ZQTarvikUsbIF: closes a connection still open, without a goodbye and without a
     * report. */
    ~ZQTarvikUsbIF() override;

    /* loggerName: the serial number (empty while the scanner has not named itself). */
    std::string loggerName() const override;
    bool isUsb() const override { return true; }
    /* connected: a connection to the driver is open. */
    bool connected() const override { return connection_ != 0; }

    /*
     * connect: opens the driver and sends request 01; returns reply 02, or null.
     *   (1) Raises ZQException code 13 "USB接続済み" when already connected.
     *   (2) No driver service (no scanner, or no ids given to the driver) returns null quietly;
     *       a driver that refuses the connection (another program holds it) logs
     *       "IOServiceOpen returned 0x<result>" and returns null.
     *   (3) With the reply, as over TCP: identity and image positions from it, the empty pass
     *       authenticated and the clock set when its access-pass status is 0.
     *   (4) Without it, "接続要求タイムアウト。" is logged and the connection closed.
     */
    std::shared_ptr<ZQXR02ConnectResponseTelegram> connect() override;

    /*
     * disconnect: closes the connection; returns at once when not connected or while another
     * disconnect of this transport runs.
     *   (1) On a thread that may make requests (no other thread holds the object's lock) it
     *       sends request 30 first (1 attempt; whatever comes of it, the connection closes).
     *       While another thread waits in a request it closes at once, ending that call.
     *   (2) When the serial number is not empty and forceInitialize is not in its first step,
     *       the disconnection is reported to the listener and the serial number emptied;
     *       otherwise nothing is reported.
     */
    void disconnect() override;

    /*
     * findIOService: the first published service of the driver (rvt820::kDriverClassName), or
     * 0 (released by the caller with IOObjectRelease). A failed look-up is logged
     * ("IOServiceGetMatchingServices returned 0x<result>").
     */
    static platform::usb::io_service_t findIOService();

    /* openIOConnect: a connection of type 0 to the service, or 0 (logged "IOServiceOpen
     * returned 0x<result>"). */
    static platform::usb::io_connect_t openIOConnect(platform::usb::io_service_t service);

    /*
     * sendRequest: the request through the driver; the reply, or null.
     *   (1) Each attempt is one structure call of the request's selector, which waits for the
     *       reply itself; the time-out argument is not used. A failed call is logged with its
     *       operation's message and result and, while re-sends remain, tried again after the
     *       pause of ZQDaemonTimings::usb; the wait ends with null as soon as the link is down.
     *   (2) A request whose number has no request operation returns null at once and leaves
     *       the connection open.
     *   (3) After the last attempt without a reply, and when an exception leaves the exchange
     *       (it passes on), the link is disconnected, except while waiting for "31".
     */
    std::shared_ptr<ZQBaseTarvikTelegram> sendRequest(const ZQBaseTarvikTelegram &request,
                                                      std::string_view expected,
                                                      std::chrono::milliseconds timeout,
                                                      int64_t retryCount) override;

    /*
     * The request operations: each fills its request structure from the request, dumps it
     * ("input struct ..."), calls the driver, dumps the reply ("output struct ...") and makes
     * the reply object from it; null when the call fails (logged "<request>送信失敗(<result>)")
     * or the request is not of the operation's class.
     *   (1) onGetErrorLogRequest: the binary data is the reply's first 16 bytes followed, when
     *       the result is 0 and entries came, by a copy of the entries (then the same bytes as
     *       the reply on the wire), which also give the error list.
     *   (2) onGetNameCardImageRequest: with result 0, each side whose size is above 0 is copied
     *       from the driver's mapping; other sides, and every side of another result, are
     *       empty. The date is the seven numbers with milliseconds, none when they are no
     *       date.
     *   (3) onSendFirmwareFileRequest: the file stays in the request object; the driver reads
     *       it at its address during the call, and the request is dumped after the call.
     */
    std::shared_ptr<ZQXR02ConnectResponseTelegram> onConnectRequest(
        const ZQBaseTarvikTelegram &request);
    std::shared_ptr<ZQXR04AuthAccessPassResponseTelegram> onAuthAccessPassRequest(
        const ZQBaseTarvikTelegram &request);
    std::shared_ptr<ZQXR06ChangeAccessPassResponseTelegram> onChangeAccessPassRequest(
        const ZQBaseTarvikTelegram &request);
    std::shared_ptr<ZQXR08ChangeSystemTimeResponseTelegram> onChangeSystemTimeRequest(
        const ZQBaseTarvikTelegram &request);
    std::shared_ptr<ZQXR10ChangeDeviceSettingsResponseTelegram> onChangeDeviceSettingsRequest(
        const ZQBaseTarvikTelegram &request);
    std::shared_ptr<ZQXR12ChangeNetworkSettingsResponseTelegram> onChangeNetworkSettingsRequest(
        const ZQBaseTarvikTelegram &request);
    std::shared_ptr<ZQXR14GetStatusResponseTelegram> onGetStatusRequest(
        const ZQBaseTarvikTelegram &request);
    std::shared_ptr<ZQXR16GetErrorLogResponseTelegram> onGetErrorLogRequest(
        const ZQBaseTarvikTelegram &request);
    std::shared_ptr<ZQXR18GetNameCardImageResponseTelegram> onGetNameCardImageRequest(
        const ZQBaseTarvikTelegram &request);
    std::shared_ptr<ZQXR25InitializeDeviceResponseTelegram> onInitializeDeviceRequest(
        const ZQBaseTarvikTelegram &request);
    std::shared_ptr<ZQXR27StartFirmwareUpdateResponseTelegram> onStartFirmwareUpdateRequest(
        const ZQBaseTarvikTelegram &request);
    std::shared_ptr<ZQXR29SendFirmwareFileResponseTelegram> onSendFirmwareFileRequest(
        const ZQBaseTarvikTelegram &request);
    std::shared_ptr<ZQXR31DisconnectResponseTelegram> onDisconnectRequest(
        const ZQBaseTarvikTelegram &request);

    /*
     * setIpAddress: the dotted text into four bytes, first part first: each the low 8 bits of
     * the part's leading integer (0 when it has none); a missing part gives 0, parts after the
     * fourth are ignored.
     */
    static void setIpAddress(uint8_t (&destination)[4], std::string_view text);

    /* setString: the text's UTF-8 bytes, at most length of them, then zero bytes up to length
     * (a text of the full width gets no terminating zero). */
    static void setString(char *destination, std::string_view text, size_t length);

    /* stringFromUTF8String: the bytes before the first zero byte, at most length of them, as
     * UTF-8; the empty text when they are not valid UTF-8. */
    static std::string stringFromUTF8String(const char *source, size_t length);

private:
    // One structure call: the dumps, the handle read under ioLock_, the call, the failure
    // logged with the message (before "(<result>)"). False when the call failed.
    bool callStruct(uint32_t selector, const void *input, size_t inputSize, void *output,
                    size_t outputSize, std::string_view failure, bool dumpInputAfter = false);
    // Takes the handle out under ioLock_ and closes it outside.
    void closeConnection();

    std::atomic<platform::usb::io_connect_t> connection_{0};
    std::atomic<bool> disconnecting_{false};
    // Held while the handle is read for a call and while it is taken out at the close;
    // innermost.
    std::mutex ioLock_;
};

}  // namespace vq

#endif
