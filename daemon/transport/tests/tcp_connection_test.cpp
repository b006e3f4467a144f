// The TCP link against the simulated scanner: connecting, the identity it fills, the greeting
// of a scanner without access pass, disconnecting from either side and from another thread,
// and forceInitialize.
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <future>

#include "platform/clock.h"
#include "transport_test_support.h"

namespace vqtest {
namespace {

using vq::ZQException;

// 2013-05-01 10:20:30 in Tokyo.
const vq::Date kPinnedNow = vq::Date(std::chrono::seconds(1367371230));

class TcpConnectionTest : public TcpTransportTest {
protected:
    void TearDown() override {
        platform::resetNowSource();
        TcpTransportTest::TearDown();
    }
};

TEST_F(TcpConnectionTest, ConnectFillsTheIdentityAndGreetsAScannerWithoutPass) {
    platform::setNowSource([] { return kPinnedNow; });
    auto reply = transport->connect();
    ASSERT_NE(reply, nullptr);
    EXPECT_TRUE(transport->connected());
    EXPECT_EQ(transport->serialNumber(), "RVT82000001");
    EXPECT_EQ(transport->deviceName(), "RVT820");
    EXPECT_EQ(transport->fwVersion(), "1.2.0.15");
    EXPECT_EQ(transport->frontImagePosition(), 3);
    EXPECT_EQ(transport->backImagePosition(), 7);
    EXPECT_EQ(transport->loggerName(), "RVT82000001");
    EXPECT_EQ(reply->statusAccessPass(), 0);

    ASSERT_TRUE(scanner->waitForRequests(3));
    std::vector<SimRequest> requests = scanner->requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].bytes, Telegram("01").bytes());
    EXPECT_EQ(requests[1].bytes, Telegram("03").text("", 20).bytes());
    EXPECT_EQ(requests[2].bytes, Telegram("07").date(2013, 5, 1, 10, 20, 30).bytes());
    EXPECT_EQ(scanner->state().clock, (std::array<uint16_t, 6>{2013, 5, 1, 10, 20, 30}));
}

TEST_F(TcpConnectionTest, AScannerWithPassIsOnlyAskedToConnect) {
    scanner->update([](SimScannerState &s) {
        s.accessPass = "secret";
        s.imagePositions = "";
    });
    auto reply = transport->connect();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->statusAccessPass(), 1);
    EXPECT_EQ(transport->frontImagePosition(), 5);
    EXPECT_EQ(transport->backImagePosition(), 5);
    // A later request proves the connection held no greeting in between.
    ASSERT_NE(transport->getStatus(), nullptr);
    EXPECT_EQ(scanner->numbers(), (std::vector<std::string>{"01", "13"}));
}

TEST_F(TcpConnectionTest, ConnectOnAConnectedTransportRaises) {
    connectQuietly();
    try {
        transport->connect();
        FAIL() << "no exception";
    } catch (const ZQException &e) {
        EXPECT_EQ(e.errorCode(), vq::kErrorParameter);
        EXPECT_EQ(e.localizedMessage(), "接続済み");
    }
    EXPECT_TRUE(transport->connected());
}

// A refused connection is no connection: nothing is sent, logged or reported.
TEST_F(TcpConnectionTest, ARefusedConnectionFailsQuietly) {
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof local;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr *>(&local), sizeof local), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr *>(&local), &length), 0);
    ::close(probe);  // a port nobody listens on

    vq::ZQTarvikTcpIF refused("", "127.0.0.1", ntohs(local.sin_port));
    refused.setDisconnectListener(reports.listener());
    EXPECT_EQ(refused.connect(), nullptr);
    EXPECT_FALSE(refused.connected());
    EXPECT_EQ(reports.count(), 0u);
    EXPECT_EQ(readText(daemonLogPath()), "");
}

TEST_F(TcpConnectionTest, AnAddressThatIsNoAddressFailsQuietly) {
    for (const char *address : {"", "scanner", "1.2.3.4.5", "300.1.1.1"}) {
        SCOPED_TRACE(address);
        vq::ZQTarvikTcpIF bad("", address, scanner->tcpPort());
        EXPECT_EQ(bad.connect(), nullptr);
        EXPECT_FALSE(bad.connected());
    }
    EXPECT_EQ(scanner->acceptedCount(), 0u);
}

// A port outside 1..65535 is refused, never cut to its low 16 bits.
TEST_F(TcpConnectionTest, APortOutsideItsRangeIsRefused) {
    for (int64_t port : {int64_t{scanner->tcpPort()} + 65536, int64_t{0}, int64_t{-1}}) {
        vq::ZQTarvikTcpIF wide("", "127.0.0.1", port);
        EXPECT_EQ(wide.connect(), nullptr) << port;
        EXPECT_FALSE(wide.connected());
    }
    EXPECT_EQ(scanner->acceptedCount(), 0u);
}

// A link that goes down before the connect reply is a failed connect, logged for what it was.
TEST_F(TcpConnectionTest, ALinkLostBeforeTheConnectReplyIsNoTimeOut) {
    scanner->script("01", {SimStep::hugeBody()});
    EXPECT_EQ(transport->connect(), nullptr);
    EXPECT_FALSE(transport->connected());
    scanner->script("01", {SimStep::close()});
    EXPECT_EQ(transport->connect(), nullptr);
    EXPECT_FALSE(transport->connected());
    const std::string log = readText(daemonLogPath());
    EXPECT_NE(log.find("受信電文サイズ不正(4294967280)"), std::string::npos);
    EXPECT_NE(log.find("接続要求失敗(回線切断)。IP=127.0.0.1"), std::string::npos);
    EXPECT_EQ(log.find("接続要求タイムアウト"), std::string::npos);
}

TEST_F(TcpConnectionTest, ASilentScannerIsNotConnected) {
    vq::ZQDaemonTimings::set(silentTimings());
    scanner->scriptEvery({});
    EXPECT_EQ(transport->connect(), nullptr);
    EXPECT_FALSE(transport->connected());
    std::string expected =
        "接続要求タイムアウト。IP=127.0.0.1, port=" + std::to_string(scanner->tcpPort());
    EXPECT_NE(readText(daemonLogPath()).find(expected), std::string::npos);
    // The link was up when the exchange gave up: its disconnection is reported.
    EXPECT_EQ(reports.count(), 1u);
    EXPECT_TRUE(scanner->waitForClosed(1));
    EXPECT_EQ(scanner->numbers(), (std::vector<std::string>{"01", "30"}));
}

TEST_F(TcpConnectionTest, DisconnectSaysGoodbyeClosesAndReports) {
    connectQuietly();
    transport->disconnect();
    EXPECT_FALSE(transport->connected());
    EXPECT_EQ(reports.serials(), std::vector<std::string>{"RVT82000001"});
    EXPECT_TRUE(scanner->waitForClosed(1));
    std::vector<SimRequest> sent = newRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, Telegram("30").bytes());
    transport->disconnect();  // not connected: nothing more
    EXPECT_EQ(reports.count(), 1u);
}

// After a completed disconnect the same transport connects and disconnects again.
TEST_F(TcpConnectionTest, ATransportConnectsAgainAfterADisconnect) {
    connectQuietly();
    transport->disconnect();
    ASSERT_NE(transport->connect(), nullptr);
    EXPECT_TRUE(transport->connected());
    transport->disconnect();
    EXPECT_EQ(reports.count(), 2u);
    EXPECT_EQ(scanner->acceptedCount(), 2u);
    EXPECT_TRUE(scanner->waitForClosed(2));
}

// A disconnect started while one runs (here: from the goodbye's own failing receive) returns
// at once: one goodbye, one report.
TEST_F(TcpConnectionTest, ANestedDisconnectReturnsAtOnce) {
    vq::ZQDaemonTimings::set(silentTimings());
    connectQuietly();
    scanner->script("30", {});
    transport->disconnect();
    EXPECT_FALSE(transport->connected());
    EXPECT_EQ(reports.count(), 1u);
    EXPECT_EQ(newRequests().size(), 1u);
}

// A disconnect from another thread while this transport waits for a reply: the waiting
// receive ends at once, the socket closes without a goodbye, the disconnection is reported
// once and the request gives nothing.
TEST_F(TcpConnectionTest, ADisconnectFromAnotherThreadEndsAWaitingRequest) {
    vq::ZQDaemonTimings timings = shortTimings();
    timings.tarvik.socketReceiveTimeout = milliseconds(30000);
    timings.tarvik.replyTimeout = milliseconds(30000);
    vq::ZQDaemonTimings::set(timings);
    connectQuietly();
    scanner->script("13", {});
    auto waiting = std::async(std::launch::async, [this] { return transport->getStatus(); });
    ASSERT_TRUE(scanner->waitForRequests(requestsBefore + 1));
    transport->disconnect();
    EXPECT_FALSE(transport->connected());
    EXPECT_EQ(waiting.get(), nullptr);
    EXPECT_EQ(reports.count(), 1u);
    EXPECT_TRUE(scanner->waitForClosed(1));
    std::vector<SimRequest> sent = newRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].number, "13");
    EXPECT_NE(readText(daemonLogPath()).find("ステータス取得要求タイムアウト。"),
              std::string::npos);
}

// The scanner closing the connection is the end of the stream, not an empty read to retry.
TEST_F(TcpConnectionTest, TheScannerClosingDisconnects) {
    connectQuietly();
    scanner->script("13", {SimStep::close()});
    EXPECT_EQ(transport->getStatus(), nullptr);
    EXPECT_FALSE(transport->connected());
    EXPECT_EQ(reports.count(), 1u);
}

TEST_F(TcpConnectionTest, DestroyingATransportClosesWithoutReport) {
    connectQuietly();
    transport.reset();
    EXPECT_TRUE(scanner->waitForClosed(1));
    EXPECT_EQ(reports.count(), 0u);
}

TEST_F(TcpConnectionTest, ForceInitializeReconnectsAndInitialises) {
    scanner->update([](SimScannerState &s) { s.accessPass = "secret"; });
    ASSERT_NE(transport->connect(), nullptr);  // 01 only: the scanner has a pass
    scanner->update([](SimScannerState &s) {
        s.deviceName = "Desk";
        s.cards.push_back(SimCard{});
    });
    auto reply = transport->forceInitialize();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->responseCode(), 0);
    EXPECT_TRUE(transport->connected());
    EXPECT_EQ(reports.count(), 0u);
    EXPECT_EQ(scanner->numbers(), (std::vector<std::string>{"01", "30", "01", "24"}));
    EXPECT_EQ(scanner->acceptedCount(), 2u);
    SimScannerState after = scanner->state();
    EXPECT_EQ(after.accessPass, "");
    EXPECT_EQ(after.deviceName, "RVT820");
    EXPECT_TRUE(after.cards.empty());
}

TEST_F(TcpConnectionTest, ForceInitializeWithoutConnectReplyEndsDisconnected) {
    vq::ZQDaemonTimings::set(silentTimings());
    connectQuietly();
    scanner->script("01", {});
    EXPECT_EQ(transport->forceInitialize(), nullptr);
    EXPECT_FALSE(transport->connected());
    // Only the failed reconnect is reported, not the forced disconnection before it.
    EXPECT_EQ(reports.count(), 1u);
    std::vector<std::string> numbers = scanner->numbers();
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), "24"), 0);
}

TEST_F(TcpConnectionTest, ForceInitializeWithoutInitialiseReplyEndsDisconnected) {
    vq::ZQDaemonTimings::set(silentTimings());
    connectQuietly();
    scanner->script("24", {});
    EXPECT_EQ(transport->forceInitialize(), nullptr);
    EXPECT_FALSE(transport->connected());
    EXPECT_EQ(reports.count(), 1u);
    EXPECT_NE(readText(daemonLogPath()).find("本体初期化要求タイムアウト。"), std::string::npos);
}

}  // namespace
}  // namespace vqtest
