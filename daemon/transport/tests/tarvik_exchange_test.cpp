// The exchange rules of the transport base, on a link without sockets: how often a request
// goes out, when the link is disconnected, which replies end the wait, and forceInitialize.
#include "transport_test_support.h"

namespace vqtest {
namespace {

using vq::ZQBaseTarvikTelegram;
using vq::ZQException;

const std::vector<uint8_t> kStatusRequest = Telegram("13").bytes();

std::vector<uint8_t> statusReply() {
    return Telegram("14").i32(1).bytes();  // result 1: a 12-byte reply
}

class ExchangeTest : public TransportTest {
protected:
    void SetUp() override {
        TransportTest::SetUp();
        link.setSerialNumber("RVT82000001");
        link.setDisconnectListener(reports.listener());
    }

    std::shared_ptr<ZQBaseTarvikTelegram> exchange(std::string_view expected, int64_t retries,
                                                   milliseconds timeout = milliseconds(20)) {
        return link.sendRequest(vq::ZQXR13GetStatusRequestTelegram(), expected, timeout, retries);
    }

    FakeLink link;
};

// A re-send count r sends the request r + 1 times (none below 0), each attempt waiting out its
// time-out while only wrong replies come; then the link is disconnected, once.
TEST_F(ExchangeTest, SendsOnceMoreThanTheResendCountThenDisconnects) {
    struct Case {
        int64_t retries;
        size_t sends;
    };
    for (Case c : {Case{0, 1}, Case{1, 2}, Case{3, 4}, Case{-1, 0}, Case{-5, 0}}) {
        SCOPED_TRACE(c.retries);
        FakeLink fresh;
        fresh.incoming = [] { return Telegram("16").i32(0).i32(0).bytes(); };
        EXPECT_EQ(fresh.sendRequest(vq::ZQXR13GetStatusRequestTelegram(), "14", milliseconds(15),
                                    c.retries),
                  nullptr);
        EXPECT_EQ(fresh.sent.size(), c.sends);
        for (const auto &bytes : fresh.sent) EXPECT_EQ(bytes, kStatusRequest);
        EXPECT_EQ(fresh.disconnects, 1);
    }
}

TEST_F(ExchangeTest, WaitingForTheDisconnectReplyNeverDisconnects) {
    link.incoming = [] { return std::vector<uint8_t>(); };
    EXPECT_EQ(link.sendRequest(vq::ZQXR30DisconnectRequestTelegram(), "31", milliseconds(15), 0),
              nullptr);
    EXPECT_EQ(link.sendRequest(vq::ZQXR30DisconnectRequestTelegram(), "31", milliseconds(15), -1),
              nullptr);
    EXPECT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.disconnects, 0);
    EXPECT_TRUE(link.up);
}

// An address that does not split into four parts fails while the request's bytes are made:
// the link is disconnected (not while waiting for "31") and the exception reaches the caller.
TEST_F(ExchangeTest, AnExceptionDisconnectsAndPassesOn) {
    vq::ZQXR11ChangeNetworkSettingsRequestTelegram bad(27, 3, 8449, "10.0.0", "255.0.0.0",
                                                       "0.0.0.0");
    try {
        link.sendRequest(bad, "12", milliseconds(15), 3);
        FAIL() << "no exception";
    } catch (const ZQException &e) {
        EXPECT_EQ(e.errorCode(), vq::kErrorParameter);
    }
    EXPECT_EQ(link.disconnects, 1);
    EXPECT_TRUE(link.sent.empty());

    FakeLink other;
    EXPECT_THROW(other.sendRequest(bad, "31", milliseconds(15), 0), ZQException);
    EXPECT_EQ(other.disconnects, 0);
}

TEST_F(ExchangeTest, AnExceptionOfTheLinkDisconnectsAndPassesOn) {
    link.incoming = []() -> std::vector<uint8_t> { throw std::runtime_error("link failed"); };
    EXPECT_THROW(exchange("14", 3), std::runtime_error);
    EXPECT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.disconnects, 1);
}

// Wrong identifiers, wrong numbers and telegrams too short for their class are logged and
// dropped; the reply that follows in the same attempt is returned.
TEST_F(ExchangeTest, WrongRepliesAreLoggedAndTheWaitGoesOn) {
    std::deque<std::vector<uint8_t>> queue = {
        bytesOf("59 52 31 34 04 00 00 00 00 00 00 00"),  // "YR14"
        Telegram("16").i32(0).i32(0).bytes(),
        Telegram("14").u8(0).bytes(),  // too short for a status reply
        statusReply(),
    };
    link.incoming = [&] {
        std::vector<uint8_t> next = queue.front();
        queue.pop_front();
        return next;
    };
    auto reply = exchange("14", 0, milliseconds(5000));
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->commandNumber(), "14");
    EXPECT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.disconnects, 0);
    for (const std::string &log :
         {readText(daemonLogPath()), readText(scannerLogPath("RVT82000001"))}) {
        EXPECT_NE(log.find("[error] コマンド識別子不正(YR) - "), std::string::npos);
        EXPECT_NE(log.find("[error] コマンド番号不正(16) - "), std::string::npos);
        EXPECT_NE(log.find("[error] 受信電文不正 - "), std::string::npos);
    }
}

// The link going down during the wait ends the exchange at once: no re-send, no disconnect.
TEST_F(ExchangeTest, ALinkLostDuringTheWaitEndsItAtOnce) {
    link.incoming = [this] {
        link.up = false;
        return std::vector<uint8_t>();
    };
    EXPECT_EQ(exchange("14", 3, milliseconds(5000)), nullptr);
    EXPECT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.disconnects, 0);
}

TEST_F(ExchangeTest, ANotConnectedLinkSendsNothing) {
    link.up = false;
    EXPECT_EQ(exchange("14", 3), nullptr);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(link.disconnects, 0);
    EXPECT_THROW(link.getStatus(), ZQException);
}

// A device operation that gets no reply logs its own message (the link then disconnected).
TEST_F(ExchangeTest, AnOperationWithoutReplyLogsItsMessage) {
    vq::ZQDaemonTimings timings = vq::ZQDaemonTimings::current();
    timings.tarvik.replyTimeout = milliseconds(10);
    timings.tarvik.resendCount = 1;
    vq::ZQDaemonTimings::set(timings);
    link.incoming = [] { return std::vector<uint8_t>(); };
    EXPECT_EQ(link.getErrorLog(), nullptr);
    EXPECT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.disconnects, 1);
    EXPECT_EQ(reports.serials(), std::vector<std::string>{"RVT82000001"});
    EXPECT_NE(readText(daemonLogPath()).find("エラーログ取得要求タイムアウト。"),
              std::string::npos);
}

// forceInitialize: the first disconnect is not reported; a connect without reply leaves the
// link disconnected.
class ForceInitializeLink : public FakeLink {
public:
    bool connectAnswers = true;
    int connects = 0;
    std::shared_ptr<vq::ZQXR02ConnectResponseTelegram> connect() override {
        ++connects;
        up = connectAnswers;
        if (!connectAnswers) return nullptr;
        return std::make_shared<vq::ZQXR02ConnectResponseTelegram>();
    }
};

TEST_F(ExchangeTest, ForceInitializeReportsNoFirstDisconnection) {
    ForceInitializeLink force;
    force.setDisconnectListener(reports.listener());
    force.incoming = [] { return Telegram("25").i32(0).bytes(); };
    auto reply = force.forceInitialize();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->responseCode(), 0);
    EXPECT_EQ(force.disconnects, 1);
    EXPECT_EQ(force.connects, 1);
    EXPECT_EQ(reports.count(), 0u);
    ASSERT_EQ(force.sent.size(), 1u);
    EXPECT_EQ(force.sent[0], Telegram("24").bytes());
    EXPECT_TRUE(force.up);
}

TEST_F(ExchangeTest, ForceInitializeWithoutConnectEndsDisconnected) {
    ForceInitializeLink force;
    force.setDisconnectListener(reports.listener());
    force.connectAnswers = false;
    EXPECT_EQ(force.forceInitialize(), nullptr);
    EXPECT_FALSE(force.up);
    EXPECT_EQ(force.disconnects, 2);
    EXPECT_EQ(reports.count(), 1u);  // the second disconnect only
    EXPECT_TRUE(force.sent.empty());
}

}  // namespace
}  // namespace vqtest
