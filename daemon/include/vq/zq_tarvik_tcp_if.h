/*
 * vq/zq_tarvik_tcp_if.h: the scanner link over one TCP connection.
 *
 *   Making it         ZQTarvikTcpIF (serial number, address, port)
 *   The link          connect, disconnect, connected, send, receive, readData
 *   Its address       ipAddress, tcpPort, loggerName
 *   The body cap      kMaxTelegramBodySize
 *
 * A connection is made without blocking and bounded by the connect wait; then the socket
 * blocks, with send and receive time-outs (ZQDaemonTimings, as they are when the connection is
 * made). Telegrams are framed by their
 * 8-byte header: the body size it announces is read after it, up to kMaxTelegramBodySize.
 *
 * The socket is guarded by an I/O lock of its own, innermost: it is held only around the
 * socket calls and the close, never while the listener or another lock is called. disconnect
 * may come from another thread while a request waits for its reply: it then shuts the socket
 * down, which ends the waiting receive at once, closes it when that receive has returned and
 * reports the disconnection. Otherwise it says goodbye to the scanner first (request 30).
 */
#ifndef VQ_ZQ_TARVIK_TCP_IF_H
#define VQ_ZQ_TARVIK_TCP_IF_H

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "vq/zq_base_tarvik_if.h"

namespace vq {

/*
 * The largest telegram body the link accepts: above the largest reply the scanner sends (a
 * card image, at most 4,000,000 bytes), far below the 4 GiB a header can announce.
 */
inline constexpr uint32_t kMaxTelegramBodySize = 16u * 1024u * 1024u;

class ZQTarvikTcpIF : public ZQBaseTarvikIF {
public:
    /*
     * ZQTarvikTcpIF: a transport for the scanner at the address, not connected.
     *   serialNumber   the serial number known so far (may be empty)
     *   ipAddress      dotted IPv4 address
     *   portNumber     TCP port; its low 16 bits are used
     */
    ZQTarvikTcpIF(std::string serialNumber, std::string ipAddress, int64_t portNumber);

    /* ~ZQTarvikTcpIF: closes a socket still open, without a goodbye and without a report. */
    ~ZQTarvikTcpIF() override;

    /* loggerName: the serial number. */
    std::string loggerName() const override;
    bool isUsb() const override { return false; }
    /* connected: true while the socket is open. */
    bool connected() const override { return sock_ != -1; }
    std::string ipAddress() const override { return ipAddress_; }
    int64_t tcpPort() const override { return portNumber_; }

    /*
     * connect: opens the connection and sends request 01; returns reply 02, or null.
     *   (1) Raises ZQException code 13 "接続済み" when already connected.
     *   (2) A connection that cannot be made (refused, unreachable, not within the connect
     *       wait, a bad address) returns null without a log line.
     *   (3) With the reply, the identity and the image positions are taken from it; when its
     *       access-pass status is 0 the empty pass is authenticated and the clock set.
     *   (4) Without it, "接続要求タイムアウト。IP=<address>, port=<port>" is logged; the link
     *       has been disconnected by the exchange.
     */
    std::shared_ptr<ZQXR02ConnectResponseTelegram> connect() override;

    /*
     * disconnect: closes the connection and reports it to the listener (not during
     * forceInitialize's first step). Returns at once when not connected or while another
     * disconnect of this transport runs.
     *   (1) On a thread that may make requests (no other thread holds the object's lock), it
     *       sends request 30 and waits for "31" before closing, unless the stream is already
     *       broken (closed by the peer, a socket error, a telegram cut short or refused).
     *   (2) While another thread holds the object's lock (a request is waiting), it shuts the
     *       socket down and closes it without request 30.
     */
    void disconnect() override;

    /* send: the bytes to the socket, whole (dumped "send..." first); nothing when not
     * connected. A failed send shows as a missing reply. */
    void send(std::span<const uint8_t> bytes) override;

    /*
     * receive: the bytes of one whole telegram (header and body), dumped "receive...".
     *   An empty buffer when not connected; when the header or the body cannot be read
     *   (time-out, closed by the peer, error) or the body is larger than
     *   kMaxTelegramBodySize, the link is disconnected and the buffer is empty.
     */
    std::vector<uint8_t> receive() override;

    /*
     * readData: appends exactly length bytes from the socket to buffer.
     *   Returns false on a socket error or time-out, or when the peer closes the connection
     *   before they have all come; reads at most 65536 bytes per socket call.
     */
    bool readData(std::vector<uint8_t> &buffer, uint64_t length);

private:
    bool openSocket();
    void closeSocket();
    void shutdownSocket();
    long receiveSome(uint8_t *into, size_t count);

    std::string ipAddress_;
    int64_t portNumber_;
    std::atomic<int> sock_{-1};
    std::atomic<bool> disconnecting_{false};
    // Set when the byte stream can carry no further telegram (the peer closed it, a socket
    // error, a telegram cut short or refused): disconnect then closes without a goodbye.
    std::atomic<bool> linkBroken_{false};
    // Held around every socket call and the close (so the socket is never released under a
    // running send or receive); innermost.
    std::mutex ioLock_;
    // Guards the descriptor itself for a shutdown from another thread; taken alone or inside
    // ioLock_, never around anything else.
    std::mutex descriptorLock_;
};

}  // namespace vq

#endif
