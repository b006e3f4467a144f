/*
 * vq/zq_tarvik_udp_search_thread.h: finding scanners on the network.
 *
 *   The search port   kTarvikSearchPort
 *   The worker        ZQTarvikUdpSearchThread: instance, mainLoop, hasSocket, doSearch
 *   Probing           searchByTcpIF, searchByTcpIFManually
 *   Broadcasting      broadcastSearchRequest, collectBroadcastList, broadcastAddresses,
 *                     sendBroadcastPacket, setBroadcastList, setSearchPort
 *   Replies           udpReceiveMainLoop, onReceive, getUdpBroadcastResult, handledDatagrams
 *   The log           dump
 *   Receive thread    ZQUdpReceiveThread
 *
 * Scanners registered with a fixed address are probed over TCP about once a minute (sooner
 * when doSearch asks), and those that answer are handed to the scanner device monitor. On
 * request the search telegram (99) is broadcast on every IPv4 network the machine is attached
 * to; a second thread collects the answers (00) into a result list for the desktop application,
 * which then registers the scanner it picks. An address typed in is probed on demand.
 *
 * Broadcast addresses are the interfaces' own (getifaddrs, IFF_BROADCAST), loopback excepted.
 * Tests, which cannot broadcast on loopback, give the list and the port themselves. An answer is
 * used only when it comes from the address it announces.
 *
 * Threads: the worker's thread probes; its receive thread reads the answers from the worker's
 * UDP socket; the main thread broadcasts on the same socket, reads the result list and probes
 * by hand. The result list and the broadcast time are guarded by one lock; the socket is
 * closed only under the lock that guards its sends, after the receive thread has ended.
 */
#ifndef VQ_ZQ_TARVIK_UDP_SEARCH_THREAD_H
#define VQ_ZQ_TARVIK_UDP_SEARCH_THREAD_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/guarded.h"
#include "vq/telegram.h"
#include "vq/zq_device_management.h"
#include "vq/zq_thread.h"

struct ifaddrs;

namespace vq {

/* The UDP port on which scanners hear the search telegram. */
inline constexpr uint16_t kTarvikSearchPort = 8449;

/* The largest search answer read (one datagram). */
inline constexpr size_t kSearchDatagramSize = 1024;

/*
 * ZQUdpReceiveThread: a worker whose thread runs one action to its end (the search's receive
 * loop), then ends.
 */
class ZQUdpReceiveThread : public ZQThread {
public:
    /* initWithAction: the action, not started. */
    explicit ZQUdpReceiveThread(std::function<void()> action) : action_(std::move(action)) {}
    ~ZQUdpReceiveThread() override { ZQThread::stop(); }

protected:
    void mainLoop() override;

private:
    std::function<void()> action_;
};

class ZQTarvikUdpSearchThread : public ZQThread {
public:
    /* instance: the daemon's search, made on the first call (under a lock). */
    static ZQTarvikUdpSearchThread &instance();

    /* ZQTarvikUdpSearchThread: a search not started, an empty result list, the broadcast
     * time at 1 January 1970 (a test's own object). */
    ZQTarvikUdpSearchThread() = default;
    ~ZQTarvikUdpSearchThread() override;

    /* hasSocket: the worker's UDP socket is open (from the start of its loop to its end);
     * broadcasts go out only then. */
    bool hasSocket() const { return udpSock_ >= 0; }

    /* doSearch: asks for a probe pass at the end of the current wait step. */
    void doSearch() { doSearch_ = true; }

    /*
     * searchByTcpIF: one probe pass over the scanners of the system database that have a
     * fixed address and are not connected, in the database's order.
     *   (1) Each is connected over TCP (ZQTarvikTcpIF); a scanner that answers with response
     *       code 0 takes the name it reports and goes to the scanner device monitor
     *       (onConnected). One that does not answer, answers with another code (logged
     *       "応答コードが成功以外。code=<code>") or raises while connecting is disconnected.
     *   (2) Any other exception ends the pass, logged as "TCP検索処理で例外発生".
     *   (3) Run by the worker's thread, the pass also ends when the worker is stopped.
     */
    void searchByTcpIF();

    /*
     * searchByTcpIFManually: probes a typed-in address on the caller's thread.
     *   ipAddress    dotted IPv4 address
     *   portNumber   TCP port (its low 16 bits)
     *   keepConnection  hand a scanner that answers with code 0 to the scanner device monitor
     *   Returns the connect reply, or null when none came or an exception was raised.
     *   (1) Without keepConnection the connection is closed and the reply returned whatever
     *       its code. With it, a reply of another code is logged as in searchByTcpIF and the
     *       connection closed.
     */
    std::shared_ptr<ZQXR02ConnectResponseTelegram> searchByTcpIFManually(
        const std::string &ipAddress, int64_t portNumber, bool keepConnection);

    /*
     * broadcastSearchRequest: sends the search telegram to every broadcast address.
     *   (1) When the previous broadcast is longer ago than resultLifetime (ZQDaemonTimings,
     *       10 s; measured on platform::now), the result list is emptied first, so the answers
     *       to broadcasts close together add up.
     *   (2) Nothing is sent while the worker has no socket (it is not running).
     */
    void broadcastSearchRequest();

    /* handledDatagrams: the datagrams the receive loop has read and dealt with so far (kept
     * or dropped), so that a watcher knows when an answer has been taken in. */
    uint64_t handledDatagrams() const { return handledDatagrams_; }

    /* getUdpBroadcastResult: a copy of the result list: one record per scanner that answered,
     * with its address as address and fixed address and its TCP port. */
    std::vector<ZQDeviceManagementData> getUdpBroadcastResult() const;

    /* collectBroadcastList: the list set by setBroadcastList, else the broadcast address of
     * each IPv4 interface of the machine (broadcastAddresses). */
    std::vector<std::string> collectBroadcastList() const;

    /*
     * broadcastAddresses: the broadcast addresses of the interfaces in their order: of each
     * IPv4 entry with IFF_BROADCAST and a broadcast address, but not of loopback (IFF_LOOPBACK
     * or 127.0.0.1). Duplicates are kept.
     */
    static std::vector<std::string> broadcastAddresses(const ifaddrs *interfaces);

    /* setBroadcastList: the addresses searched instead of the interfaces'; std::nullopt
     * returns to the interfaces. */
    void setBroadcastList(std::optional<std::vector<std::string>> addresses);

    /* setSearchPort: the UDP port the search telegram goes to (kTarvikSearchPort by default). */
    void setSearchPort(uint16_t port) { searchPort_ = port; }

    /*
     * sendBroadcastPacket: the search telegram (99) to the search port of each address, one
     * datagram each, dumped "send..." to the daemon log first. An address that is not dotted
     * IPv4 text is logged and skipped; send results are not examined.
     */
    void sendBroadcastPacket(int sock, const std::vector<std::string> &ipList) const;

    /*
     * onReceive: takes one search answer into the result list.
     *   reply          the telegram received (null or another number: ignored)
     *   sourceAddress  the dotted address it came from
     *   (1) An answer from another address than the one it announces is logged and dropped.
     *   (2) An empty serial number is logged ("シリアル番号が取得できませんでした。") and the
     *       answer used all the same.
     *   (3) A connected scanner, and one registered with a fixed address, are left out. A
     *       registered one otherwise takes its stored record, an unknown one a new record of
     *       kind tarvik named by its serial number; a database failure is logged ("Tarvik接続
     *       処理に失敗") and the answer dropped.
     *   (4) The first answer of a serial number stays; later ones are dropped.
     */
    void onReceive(const std::shared_ptr<ZQBaseTarvikTelegram> &reply,
                   const std::string &sourceAddress);

    /* dump: the label and the bytes' hex dump to the daemon log. */
    static void dump(std::string_view label, std::span<const uint8_t> data);

protected:
    /*
     * mainLoop: the worker's thread: the UDP socket (failure logged "Tarvik探索スレッドの開始に
     * 失敗", the worker then ends), the receive thread, then probe passes separated by the
     * probe wait until stopped; the receive thread is stopped and the socket closed at the end.
     */
    void mainLoop() override;

    /*
     * udpReceiveMainLoop: the receive thread's loop while the worker runs: the broadcast list
     * is read, then up to receivePasses answers are waited for (receiveTimeout each) and
     * handed to onReceive. A datagram shorter than the telegram its header announces is
     * dropped; one that is no telegram is logged "受信電文不正". With nowhere to search the
     * loop waits receiveTimeout before it reads the list again.
     */
    void udpReceiveMainLoop();

private:
    // The probe pass; when untilStopped, it also ends when the worker is stopped.
    void probeRegistered(bool untilStopped);
    // The wait between two probe passes.
    void waitForNextPass();
    // One datagram received from the address.
    void handleDatagram(std::span<const uint8_t> datagram, const std::string &sourceAddress);
    // Closes the socket (under the lock of its sends).
    void closeSocket();

    std::atomic<bool> doSearch_{false};
    mutable std::mutex resultLock_;
    platform::TimePoint broadcastTime_{};
    std::vector<ZQDeviceManagementData> udpBroadcastResult_;
    mutable std::mutex socketLock_;
    std::atomic<int> udpSock_{-1};
    platform::Guarded<std::optional<std::vector<std::string>>> broadcastList_;
    std::atomic<uint16_t> searchPort_{kTarvikSearchPort};
    std::atomic<uint64_t> handledDatagrams_{0};
};

}  // namespace vq

#endif
