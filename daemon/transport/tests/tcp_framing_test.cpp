// Telegram framing over TCP: headers and bodies of any size up to the cap, replies that come
// slowly, cut off, too large, or with the wrong identifier or number.
#include "card_jpeg.h"
#include "transport_test_support.h"

namespace vqtest {
namespace {

class TcpFramingTest : public TcpTransportTest {};

// A header announcing no body is a whole telegram of 8 bytes.
TEST_F(TcpFramingTest, AZeroSizeBodyReads) {
    connectQuietly();
    scanner->script("13", {SimStep::raw(bytesOf("58 52 39 39 00 00 00 00"))});
    transport->send(Telegram("13").bytes());
    EXPECT_EQ(transport->receive(), bytesOf("58 52 39 39 00 00 00 00"));
    EXPECT_TRUE(transport->connected());
}

// A card image of megabytes arrives in many socket reads, whole.
TEST_F(TcpFramingTest, ALargeReplyArrivesWhole) {
    SimCard card;
    card.front = vqtest::cardJpeg(2400, 1600, 1);
    card.back = vqtest::cardJpeg(40, 30, 2);
    ASSERT_GT(card.front.size(), 1000000u);
    scanner->update([&](SimScannerState &s) { s.cards.push_back(card); });
    // Megabytes under the sanitizers on a busy machine can take longer than the short waits.
    vq::ZQDaemonTimings timings = shortTimings();
    timings.tarvik.imageReplyTimeout = milliseconds(30000);
    timings.tarvik.socketReceiveTimeout = milliseconds(10000);
    vq::ZQDaemonTimings::set(timings);
    connectQuietly();
    auto reply = transport->getNameCardImage(0, 0);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->frontImageData(), card.front);
    EXPECT_EQ(reply->backImageData(), card.back);
}

// A card image damaged on the way (one byte in 20 flipped) is no reply: the request goes
// again, after the last attempt the fetch fails with the reason logged, and the intact image
// asked for afterwards arrives byte for byte.
TEST_F(TcpFramingTest, ADamagedCardImageIsAFailedExchange) {
    const std::vector<uint8_t> clean = vqtest::cardJpeg(64, 48, 4);
    const std::vector<uint8_t> damaged = vqtest::flippedJpeg(clean);
    ASSERT_NE(damaged, clean);
    SimCard card;
    card.front = damaged;
    scanner->update([&](SimScannerState &s) { s.cards = {card}; });
    vq::ZQDaemonTimings timings = shortTimings();
    timings.tarvik.resendCount = 2;
    vq::ZQDaemonTimings::set(timings);
    connectQuietly();
    EXPECT_EQ(transport->getNameCardImage(1, 0), nullptr);
    size_t sent = 0;
    for (const SimRequest &request : newRequests()) sent += request.number == "17" ? 1 : 0;
    EXPECT_EQ(sent, 3u);
    EXPECT_NE(readText(daemonLogPath()).find("受信画像不正"), std::string::npos);

    scanner->update([&](SimScannerState &s) { s.cards[0].front = clean; });
    if (!transport->connected()) connectQuietly();
    auto reply = transport->getNameCardImage(1, 0);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->frontImageData(), clean);
}

TEST_F(TcpFramingTest, ASlowReplyWithinTheWaitIsTaken) {
    connectQuietly();
    scanner->script("13", {SimStep::pause(milliseconds(100)), SimStep::answer()});
    EXPECT_NE(transport->getStatus(), nullptr);
    EXPECT_TRUE(transport->connected());
}

TEST_F(TcpFramingTest, AReplySlowerThanTheSocketWaitIsNone) {
    vq::ZQDaemonTimings::set(silentTimings());
    connectQuietly();
    scanner->script("13", {SimStep::pause(milliseconds(1000)), SimStep::answer()});
    EXPECT_EQ(transport->getStatus(), nullptr);
    EXPECT_FALSE(transport->connected());
    EXPECT_EQ(reports.count(), 1u);
}

// The wait goes on past a reply of another identifier or number (each logged).
TEST_F(TcpFramingTest, WrongIdentifierAndNumberAreLoggedAndSkipped) {
    connectQuietly();
    scanner->script("13",
                    {SimStep::wrongIdentifier(), SimStep::wrongNumber("16"), SimStep::answer()});
    auto reply = transport->getStatus();
    ASSERT_NE(reply, nullptr);
    EXPECT_TRUE(transport->connected());
    EXPECT_EQ(newRequests().size(), 1u);
    std::string log = readText(daemonLogPath());
    EXPECT_NE(log.find("コマンド識別子不正(YR)"), std::string::npos);
    EXPECT_NE(log.find("コマンド番号不正(16)"), std::string::npos);
}

// A reply cut off in its body: the link is disconnected without a goodbye on the broken stream.
TEST_F(TcpFramingTest, AReplyCutOffInItsBodyDisconnects) {
    connectQuietly();
    scanner->script("09", {SimStep::closeMidBody()});
    EXPECT_EQ(transport->getDeviceSettings(), nullptr);
    EXPECT_FALSE(transport->connected());
    EXPECT_EQ(reports.count(), 1u);
    EXPECT_EQ(newRequests().size(), 1u);
}

// A header announcing a body above the cap is refused without reading or allocating it.
TEST_F(TcpFramingTest, ABodyOverTheCapDisconnects) {
    connectQuietly();
    scanner->script("13", {SimStep::hugeBody()});
    EXPECT_EQ(transport->getStatus(), nullptr);
    EXPECT_FALSE(transport->connected());
    EXPECT_EQ(reports.count(), 1u);
    EXPECT_EQ(newRequests().size(), 1u);  // no goodbye on a stream out of step
    EXPECT_NE(readText(daemonLogPath()).find("受信電文サイズ不正(4294967280)"), std::string::npos);
}

TEST_F(TcpFramingTest, TheCapIsTheFirstSizeRefused) {
    connectQuietly();
    std::vector<uint8_t> header = Telegram("14").bytes();
    uint32_t over = vq::kMaxTelegramBodySize + 1;
    for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<uint8_t>(over >> (8 * i));
    scanner->script("13", {SimStep::raw(header)});
    transport->send(Telegram("13").bytes());
    EXPECT_TRUE(transport->receive().empty());
    EXPECT_FALSE(transport->connected());
    EXPECT_NE(readText(daemonLogPath()).find("受信電文サイズ不正(16777217)"), std::string::npos);
}

TEST_F(TcpFramingTest, NothingIsSentOrReceivedWhenNotConnected) {
    transport->send(Telegram("13").bytes());
    EXPECT_TRUE(transport->receive().empty());
    EXPECT_EQ(scanner->acceptedCount(), 0u);
}

}  // namespace
}  // namespace vqtest
