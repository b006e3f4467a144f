// The broadcast addresses of the machine's interfaces: each interface's own, whatever its
// network's size; none of loopback, of IPv6 or of interfaces that cannot broadcast.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <deque>
#include <string>
#include <vector>

#include "vq/zq_tarvik_udp_search_thread.h"

namespace {

// A list of interface entries as getifaddrs gives it, built by hand.
class Interfaces {
public:
    Interfaces &add(const char *name, unsigned flags, int family, const char *address,
                    const char *broadcast) {
        Entry &entry = entries_.emplace_back();
        entry.name = name;
        entry.node.ifa_name = entry.name.data();
        entry.node.ifa_flags = flags;
        if (address) entry.node.ifa_addr = fill(entry.address, family, address);
        if (broadcast) entry.node.ifa_broadaddr = fill(entry.broadcast, family, broadcast);
        if (entries_.size() > 1) entries_[entries_.size() - 2].node.ifa_next = &entry.node;
        return *this;
    }
    const ifaddrs *list() const { return entries_.empty() ? nullptr : &entries_.front().node; }

private:
    struct Entry {
        std::string name;
        ifaddrs node{};
        sockaddr_storage address{};
        sockaddr_storage broadcast{};
    };
    static sockaddr *fill(sockaddr_storage &storage, int family, const char *text) {
        if (family == AF_INET) {
            auto *ipv4 = reinterpret_cast<sockaddr_in *>(&storage);
            ipv4->sin_family = AF_INET;
            inet_pton(AF_INET, text, &ipv4->sin_addr);
        } else {
            auto *ipv6 = reinterpret_cast<sockaddr_in6 *>(&storage);
            ipv6->sin6_family = AF_INET6;
            inet_pton(AF_INET6, text, &ipv6->sin6_addr);
        }
        return reinterpret_cast<sockaddr *>(&storage);
    }
    std::deque<Entry> entries_;  // entries never move once added
};

using vq::ZQTarvikUdpSearchThread;

TEST(BroadcastAddresses, EachInterfaceGivesItsOwn) {
    Interfaces interfaces;
    const unsigned up = IFF_UP | IFF_RUNNING;
    interfaces.add("lo", up | IFF_LOOPBACK, AF_INET, "127.0.0.1", nullptr)
        .add("eth0", up | IFF_BROADCAST, AF_INET, "192.168.1.5", "192.168.1.255")
        .add("eth0", up | IFF_BROADCAST, AF_INET6, "fe80::1", nullptr)
        .add("eth1", up | IFF_BROADCAST, AF_INET, "10.1.2.3", "10.1.255.255")
        .add("tun0", up | IFF_POINTOPOINT, AF_INET, "10.8.0.2", "10.8.0.1")
        .add("eth2", up | IFF_BROADCAST, AF_INET, nullptr, nullptr)
        .add("eth3", up | IFF_BROADCAST, AF_INET, "172.16.0.9", nullptr)
        .add("eth4", up | IFF_BROADCAST, AF_INET, "192.168.1.6", "192.168.1.255");
    // A /24 network and a /16 one; duplicates are kept, in interface order.
    EXPECT_EQ(ZQTarvikUdpSearchThread::broadcastAddresses(interfaces.list()),
              (std::vector<std::string>{"192.168.1.255", "10.1.255.255", "192.168.1.255"}));
    EXPECT_TRUE(ZQTarvikUdpSearchThread::broadcastAddresses(nullptr).empty());
}

TEST(BroadcastAddresses, LoopbackIsNeverSearched) {
    Interfaces interfaces;
    // Even a loopback address on an interface that claims to broadcast.
    interfaces.add("lo", IFF_UP | IFF_BROADCAST, AF_INET, "127.0.0.1", "127.255.255.255");
    EXPECT_TRUE(ZQTarvikUdpSearchThread::broadcastAddresses(interfaces.list()).empty());

    // The machine's own interfaces: loopback gives nothing.
    ZQTarvikUdpSearchThread search;
    for (const std::string &address : search.collectBroadcastList()) {
        EXPECT_NE(address.rfind("127.", 0), 0u) << address;
    }
    search.setBroadcastList(std::vector<std::string>{"127.0.0.1"});
    EXPECT_EQ(search.collectBroadcastList(), std::vector<std::string>{"127.0.0.1"});
    search.setBroadcastList(std::nullopt);
    EXPECT_NE(search.collectBroadcastList(), std::vector<std::string>{"127.0.0.1"});
}

}  // namespace
