// The simulated scanner itself, seen from plain sockets: the search answer over UDP, scripts,
// unknown requests and connections it drops. The TCP protocol is exercised by the transport
// tests of the daemon.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "simulated_scanner.h"
#include "telegram_bytes.h"

namespace vqtest {
namespace {

sockaddr_in loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A socket of the kind, connected to the port on 127.0.0.1, closed with the object.
class Client {
public:
    Client(int type, uint16_t port) : fd_(::socket(AF_INET, type, 0)) {
        sockaddr_in peer = loopback(port);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr *>(&peer), sizeof peer) == 0;
    }
    ~Client() { ::close(fd_); }
    bool connected() const { return connected_; }
    void send(const std::vector<uint8_t> &bytes) {
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // What arrives within five seconds: one datagram, or what the stream gives at once; an
    // empty buffer when the peer closed.
    std::vector<uint8_t> receive() {
        pollfd wait{fd_, POLLIN, 0};
        if (::poll(&wait, 1, 5000) != 1) return {};
        std::vector<uint8_t> bytes(65536);
        ssize_t n = ::recv(fd_, bytes.data(), bytes.size(), 0);
        bytes.resize(static_cast<size_t>(std::max<ssize_t>(n, 0)));
        return bytes;
    }

private:
    int fd_;
    bool connected_ = false;
};

TEST(SimulatedScanner, AnswersTheSearchOverUdpWithItsTcpPort) {
    SimulatedScanner scanner;
    Client client(SOCK_DGRAM, scanner.udpPort());
    client.send(vq::ZQXR99SearchRequestTelegram().toData());
    auto reply = std::dynamic_pointer_cast<vq::ZQXR00SearchResponseTelegram>(
        vq::ZQBaseTarvikTelegram::fromBinary(client.receive()));
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->responseCode(), 0);
    EXPECT_EQ(reply->serialNumber(), "RVT82000001");
    EXPECT_EQ(reply->ipAddress(), "127.0.0.1");
    EXPECT_EQ(reply->tcpPortNumber(), scanner.tcpPort());
    std::vector<SimRequest> requests = scanner.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].udp);
    EXPECT_EQ(requests[0].number, "99");
    EXPECT_NE(std::dynamic_pointer_cast<vq::ZQXR99SearchRequestTelegram>(requests[0].telegram),
              nullptr);
}

// A queued script serves the next request of its number only; the state of the moment
// decides the answer.
TEST(SimulatedScanner, AQueuedScriptServesOneRequest) {
    SimulatedScanner scanner;
    scanner.script("99", {});
    Client client(SOCK_DGRAM, scanner.udpPort());
    client.send(vq::ZQXR99SearchRequestTelegram().toData());
    ASSERT_TRUE(scanner.waitForRequests(1));
    scanner.update([](SimScannerState &s) { s.serialNumber = "RVT82000002"; });
    client.send(vq::ZQXR99SearchRequestTelegram().toData());
    auto reply = std::dynamic_pointer_cast<vq::ZQXR00SearchResponseTelegram>(
        vq::ZQBaseTarvikTelegram::fromBinary(client.receive()));
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->serialNumber(), "RVT82000002");
}

TEST(SimulatedScanner, AnUnknownRequestIsRecordedAndNotAnswered) {
    SimulatedScanner scanner;
    Client client(SOCK_STREAM, scanner.tcpPort());
    ASSERT_TRUE(client.connected());
    client.send(Telegram("42").i32(7).bytes());
    client.send(Telegram("13").bytes());
    std::vector<uint8_t> reply = client.receive();
    ASSERT_GE(reply.size(), 4u);
    EXPECT_EQ(std::string(reply.begin() + 2, reply.begin() + 4), "14");
    EXPECT_EQ(scanner.numbers(), (std::vector<std::string>{"42", "13"}));
}

TEST(SimulatedScanner, RawBytesAndPausesFollowTheScript) {
    SimulatedScanner scanner;
    scanner.script(
        "13", {SimStep::pause(std::chrono::milliseconds(10)), SimStep::raw(bytesOf("01 02 03"))});
    Client client(SOCK_STREAM, scanner.tcpPort());
    client.send(Telegram("13").bytes());
    EXPECT_EQ(client.receive(), bytesOf("01 02 03"));
}

TEST(SimulatedScanner, DroppedConnectionsEndForThePeer) {
    SimulatedScanner scanner;
    Client client(SOCK_STREAM, scanner.tcpPort());
    client.send(Telegram("13").bytes());
    ASSERT_FALSE(client.receive().empty());
    scanner.dropConnections();
    EXPECT_TRUE(client.receive().empty());
    EXPECT_TRUE(scanner.waitForClosed(1));
    EXPECT_EQ(scanner.acceptedCount(), 1u);
}

TEST(SimulatedScanner, StopEndsAScriptThatPauses) {
    auto scanner = std::make_unique<SimulatedScanner>();
    scanner->script("13", {SimStep::pause(std::chrono::hours(1))});
    Client client(SOCK_STREAM, scanner->tcpPort());
    client.send(Telegram("13").bytes());
    ASSERT_TRUE(scanner->waitForRequests(1));
    scanner.reset();  // returns although the script would pause for an hour
    EXPECT_TRUE(client.receive().empty());
}

TEST(SimulatedScanner, APortInUseIsRefused) {
    SimulatedScanner first;
    EXPECT_THROW(SimulatedScanner({}, first.tcpPort()), std::runtime_error);
}

}  // namespace
}  // namespace vqtest
