/*
 * udp_search_replies.cpp: the answers to the broadcast search.
 *
 *   Receiving         ZQTarvikUdpSearchThread::udpReceiveMainLoop, handleDatagram
 *   One answer        onReceive
 *   The results       getUdpBroadcastResult
 *
 * Datagrams come from the network: one is read only when it holds the whole telegram its
 * header announces, and an answer counts only when it comes from the address it announces (so
 * no one can enter another machine's address into the list the user picks from).
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <exception>
#include <thread>

#include "transport/socket_timeout.h"
#include "vq/zq_daemon_timings.h"
#include "vq/zq_device_ids.h"
#include "vq/zq_log.h"
#include "vq/zq_system_database_model.h"
#include "vq/zq_tarvik_device_monitor.h"
#include "vq/zq_tarvik_udp_search_thread.h"

namespace vq {
namespace {

constexpr const char *kBadTelegram = "受信電文不正";
constexpr const char *kNoSerialNumber = "シリアル番号が取得できませんでした。";
constexpr const char *kLookupFailure = "Tarvik接続処理に失敗";
constexpr const char *kSearchAnswerNumber = "00";

}  // namespace

// Runs on the receive thread that mainLoop starts and ends with the worker's running flag. A stop
// is noticed only between receives or sleeps, so it can take about one receiveTimeout.
void ZQTarvikUdpSearchThread::udpReceiveMainLoop() {
    // One copy serves the whole loop: mainLoop sets udpSock_ before starting this thread and
    // closes it only after the thread has stopped.
    const int sock = udpSock_;
    // recvfrom cuts a longer datagram to this size; handleDatagram then drops it, as its header
    // announces more than arrived.
    std::vector<uint8_t> buffer(kSearchDatagramSize);
    while (running) {
        const ZQNetworkSearchTimings timings = ZQDaemonTimings::current().networkSearch;
        if (collectBroadcastList().empty()) {
            // Nowhere to search, so no answer can come: look again later.
            std::this_thread::sleep_for(timings.receiveTimeout);
            continue;
        }
        const timeval timeout = socketTimeout(timings.receiveTimeout);
        ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        // After receivePasses receives the outer loop reads the timings and the broadcast list
        // afresh, so a change to either takes effect without a restart.
        for (int64_t pass = 0; pass < timings.receivePasses && running; ++pass) {
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t received = ::recvfrom(sock, buffer.data(), buffer.size(), 0,
                                                reinterpret_cast<sockaddr *>(&from), &fromLength);
            if (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                // A socket that fails at once would otherwise make this loop spin.
                std::this_thread::sleep_for(timings.receiveTimeout);
            }
            // Zero is an empty datagram, negative a timeout or an error; neither is counted as
            // handled.
            if (received <= 0 || from.sin_family != AF_INET) continue;
            char source[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &from.sin_addr, source, sizeof source);
            handleDatagram(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(received)),
                           source);
            // Counted after the handling, dropped datagrams included, so whoever sees the count
            // rise also finds the result list up to date.
            ++handledDatagrams_;
        }
    }
}

void ZQTarvikUdpSearchThread::handleDatagram(std::span<const uint8_t> datagram,
                                             const std::string &sourceAddress) {
    dump("receive...", datagram);
    const std::optional<uint64_t> length = ZQBaseTarvikTelegram::telegramLength(datagram);
    // Dropped without an error entry: if the header announces 100 bytes and 96 came, nothing is
    // parsed. Surplus bytes do not disqualify a datagram.
    if (!length || *length > datagram.size()) return;
    // An exception must not leave here, or one bad datagram would end the receive loop.
    try {
        std::shared_ptr<ZQBaseTarvikTelegram> reply = ZQBaseTarvikTelegram::fromBinary(datagram);
        if (!reply) {
            ZQLog::error(kBadTelegram, "");
            return;
        }
        onReceive(reply, sourceAddress);
    } catch (const std::exception &) {
        ZQLog::error(kBadTelegram, "");
    }
}

void ZQTarvikUdpSearchThread::onReceive(const std::shared_ptr<ZQBaseTarvikTelegram> &reply,
                                        const std::string &sourceAddress) {
    if (!reply || reply->commandNumber() != kSearchAnswerNumber) return;
    const auto *answer = dynamic_cast<const ZQXR00SearchResponseTelegram *>(reply.get());
    if (!answer) return;
    if (answer->ipAddress() != sourceAddress) {
        ZQLog::warn("検索応答の送信元が応答のアドレスと異なるため破棄 - 送信元=" + sourceAddress +
                    ", 応答=" + answer->ipAddress());
        return;
    }
    const std::string serial = answer->serialNumber();
    // No return here: the answer is listed under the empty serial number, and further ones without
    // a number count as its duplicates.
    if (serial.empty()) ZQLog::error(kNoSerialNumber, "");
    if (ZQTarvikDeviceMonitor::instance().isConnected(serial)) return;

    // Looked up before resultLock_ is taken, so a slow database does not hold up readers of the
    // list.
    std::optional<ZQDeviceManagementData> record;
    try {
        record = ZQSystemDatabaseModel::instance().deviceManagementData(serial);
    } catch (const std::exception &failure) {
        ZQLog::error(kLookupFailure, failure.what());
        return;
    }
    if (record && !record->staticIp().value_or(std::string()).empty()) return;
    if (!record) {
        record.emplace();
        record->setDeviceId(ZQDeviceIds::tarvik());
        record->setDeviceName(serial);
        record->setSerialNumber(serial);
    }
    // Only the list's entry gets these values; the stored record keeps its empty fixed address.
    record->setIpAddress(answer->ipAddress());
    record->setStaticIp(answer->ipAddress());
    record->setStaticPortNumber(answer->tcpPortNumber());

    // Check and append share one lock, which broadcastSearchRequest also takes to clear the list.
    // The first answer wins: a later one with another address changes nothing until then.
    std::lock_guard<std::mutex> hold(resultLock_);
    for (const ZQDeviceManagementData &listed : udpBroadcastResult_) {
        if (listed.serialNumber().value_or(std::string()) == serial) return;
    }
    udpBroadcastResult_.push_back(std::move(*record));
}

// Hands out a copy made under the lock, so the caller can go through it while answers still
// arrive.
std::vector<ZQDeviceManagementData> ZQTarvikUdpSearchThread::getUdpBroadcastResult() const {
    std::lock_guard<std::mutex> hold(resultLock_);
    return udpBroadcastResult_;
}

}  // namespace vq
