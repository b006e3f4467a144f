/*
 * udp_broadcast.cpp: the broadcast search.
 *
 *   Broadcasting      ZQTarvikUdpSearchThread::broadcastSearchRequest, sendBroadcastPacket
 *   Where to          collectBroadcastList, broadcastAddresses, setBroadcastList
 *
 * Each interface gives its own broadcast address, whatever the size of its network; loopback
 * gives none (it cannot broadcast). The answers of broadcasts close together add up in one
 * result list; the first broadcast after a longer pause starts a new one.
 */
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "vq/zq_daemon_timings.h"
#include "vq/zq_log.h"
#include "vq/zq_tarvik_udp_search_thread.h"

namespace vq {
namespace {

constexpr const char *kLoopbackAddress = "127.0.0.1";

// The dotted text of an IPv4 socket address.
std::string dottedText(const sockaddr *address) {
    char text[INET_ADDRSTRLEN] = {};
    const auto *ipv4 = reinterpret_cast<const sockaddr_in *>(address);
    if (!inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text)) return std::string();
    return text;
}

}  // namespace

void ZQTarvikUdpSearchThread::broadcastSearchRequest() {
    const ZQNetworkSearchTimings timings = ZQDaemonTimings::current().networkSearch;
    {
        std::lock_guard<std::mutex> hold(resultLock_);
        const platform::TimePoint now = platform::now();
        if (now - broadcastTime_ > timings.resultLifetime) udpBroadcastResult_.clear();
        broadcastTime_ = now;
    }
    const std::vector<std::string> addresses = collectBroadcastList();
    std::lock_guard<std::mutex> hold(socketLock_);
    if (udpSock_ >= 0) sendBroadcastPacket(udpSock_, addresses);
}

std::vector<std::string> ZQTarvikUdpSearchThread::collectBroadcastList() const {
    if (std::optional<std::vector<std::string>> given = broadcastList_.get()) return *given;
    ifaddrs *interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) return {};
    std::vector<std::string> addresses = broadcastAddresses(interfaces);
    ::freeifaddrs(interfaces);
    return addresses;
}

std::vector<std::string> ZQTarvikUdpSearchThread::broadcastAddresses(const ifaddrs *interfaces) {
    std::vector<std::string> addresses;
    for (const ifaddrs *entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        if ((entry->ifa_flags & IFF_LOOPBACK) || !(entry->ifa_flags & IFF_BROADCAST)) continue;
        if (!entry->ifa_broadaddr || entry->ifa_broadaddr->sa_family != AF_INET) continue;
        if (dottedText(entry->ifa_addr) == kLoopbackAddress) continue;
        std::string broadcast = dottedText(entry->ifa_broadaddr);
        if (!broadcast.empty()) addresses.push_back(std::move(broadcast));
    }
    return addresses;
}

void ZQTarvikUdpSearchThread::setBroadcastList(std::optional<std::vector<std::string>> addresses) {
    broadcastList_.set(std::move(addresses));
}

void ZQTarvikUdpSearchThread::sendBroadcastPacket(int sock,
                                                  const std::vector<std::string> &ipList) const {
    const std::vector<uint8_t> bytes = ZQXR99SearchRequestTelegram().toData();
    for (const std::string &text : ipList) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(searchPort_);
        if (inet_pton(AF_INET, text.c_str(), &to.sin_addr) != 1) {
            ZQLog::error("検索送信先アドレス不正", text);
            continue;
        }
        dump("send...", bytes);
        ::sendto(sock, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr *>(&to),
                 sizeof to);
    }
}

}  // namespace vq
