// The USB link against the simulated scanner through the driver: connecting and what the
// scanner's identity gives, the driver refusing or missing, the exchange's re-sends and its
// end, disconnections from any thread, the dumps, the replies the driver maps, and the
// conversions between texts and structure fields.
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "usb_transport_test_support.h"

namespace vqtest {
namespace {

using namespace platform::usb;
using vq::ZQException;
using vq::ZQTarvikUsbIF;

size_t occurrences(const std::string &text, const std::string &part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The driver's result for a request that got no reply in time, as the log shows it.
const std::string kTimedOut = std::to_string(kIOReturnTimeout);

TEST_F(UsbTransportTest, ConnectTakesTheScannersIdentity) {
    std::shared_ptr<vq::ZQXR02ConnectResponseTelegram> reply = transport->connect();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->commandId(), "XR");
    EXPECT_EQ(reply->commandNumber(), "02");
    EXPECT_EQ(reply->dataSize(), 80);
    EXPECT_EQ(reply->responseCode(), 0);
    EXPECT_TRUE(transport->connected());
    EXPECT_TRUE(transport->isUsb());
    EXPECT_EQ(transport->ipAddress(), "");
    EXPECT_EQ(transport->serialNumber(), "RVT82000001");
    EXPECT_EQ(transport->loggerName(), "RVT82000001");
    EXPECT_EQ(transport->deviceName(), "RVT820");
    EXPECT_EQ(transport->fwVersion(), "1.2.0.15");
    EXPECT_EQ(transport->frontImagePosition(), 3);
    EXPECT_EQ(transport->backImagePosition(), 7);
    // No access pass: the empty one is authenticated and the clock set.
    ASSERT_TRUE(scanner().waitForRequests(3));
    EXPECT_EQ(scanner().numbers(), (std::vector<std::string>{"01", "03", "07"}));
}

// The serial number and the image positions it may carry, read as reply 02 on the wire.
TEST_F(UsbTransportTest, TheSerialNumberIsCutOnlyWhenItCarriesTwoMoreCharacters) {
    const struct {
        std::string serial, positions, expected;
        int64_t front, back;
    } cases[] = {
        {"RVT82000001", "37", "RVT82000001", 3, 7},
        {"RVT820000012", "", "RVT820000012", 5, 5},  // 12 characters: uncut
        {"RVT82000001", "07", "RVT82000001", 5, 5},  // 0 is no position
        {"RVT82000001", "9", "RVT820000019", 5, 5},
        {"RVT82000001", "91x", "RVT82000001", 9, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.serial + c.positions);
        scanner().update([&](SimScannerState &s) {
            s.serialNumber = c.serial;
            s.imagePositions = c.positions;
        });
        transport = makeTransport();
        ASSERT_NE(transport->connect(), nullptr);
        EXPECT_EQ(transport->serialNumber(), c.expected);
        EXPECT_EQ(transport->frontImagePosition(), c.front);
        EXPECT_EQ(transport->backImagePosition(), c.back);
        transport->disconnect();
    }
}

TEST_F(UsbTransportTest, ConnectOnAConnectedTransportRaises) {
    ASSERT_NE(transport->connect(), nullptr);
    try {
        transport->connect();
        FAIL() << "no exception";
    } catch (const ZQException &e) {
        EXPECT_EQ(e.errorCode(), vq::kErrorParameter);
        EXPECT_EQ(e.localizedMessage(), "USB接続済み");
        EXPECT_EQ(e.appendix(), "");
    }
    EXPECT_TRUE(transport->connected());
}

TEST_F(UsbTransportTest, WithoutTheDriverConnectReturnsNothingQuietly) {
    rvt820::stopDriver();
    const std::string logBefore = readText(daemonLogPath());
    EXPECT_EQ(transport->connect(), nullptr);
    EXPECT_FALSE(transport->connected());
    EXPECT_EQ(readText(daemonLogPath()), logBefore);
    EXPECT_TRUE(scanner().requests().empty());
}

TEST_F(UsbTransportTest, ADriverHeldByAnotherProgramRefusesTheConnection) {
    io_service_t service = ZQTarvikUsbIF::findIOService();
    ASSERT_NE(service, 0u);
    io_connect_t other = 0;
    ASSERT_EQ(IOServiceOpen(service, mach_task_self(), 0, &other), kIOReturnSuccess);
    IOObjectRelease(service);

    EXPECT_EQ(transport->connect(), nullptr);
    EXPECT_FALSE(transport->connected());
    EXPECT_NE(readText(daemonLogPath()).find("IOServiceOpen returned 0xe00002bc\n"),
              std::string::npos);
    EXPECT_TRUE(scanner().requests().empty());
    IOServiceClose(other);
    // Once the other program has gone, the driver is the daemon's.
    EXPECT_NE(transport->connect(), nullptr);
}

TEST_F(UsbTransportTest, AConnectWithoutReplyIsLoggedAndTheConnectionClosed) {
    rvt820::RVT820DriverTimings::set(usbDriverTimings(milliseconds(100)));
    scanner().scriptEvery({});
    EXPECT_EQ(transport->connect(), nullptr);
    EXPECT_FALSE(transport->connected());
    const std::string log = readText(daemonLogPath());
    EXPECT_EQ(occurrences(log, "接続要求送信失敗(" + kTimedOut + ")"), 4u);
    EXPECT_NE(log.find("接続要求タイムアウト。"), std::string::npos);
    // Four connect requests, then the goodbye (unanswered, not repeated).
    EXPECT_EQ(scanner().numbers(), (std::vector<std::string>{"01", "01", "01", "01", "30"}));
    EXPECT_EQ(reports.count(), 0u);  // no serial number yet: nothing to report
    // The connection is closed: another program may open the driver.
    io_service_t service = ZQTarvikUsbIF::findIOService();
    io_connect_t other = 0;
    EXPECT_EQ(IOServiceOpen(service, mach_task_self(), 0, &other), kIOReturnSuccess);
    IOObjectRelease(service);
    IOServiceClose(other);
}

TEST_F(UsbTransportTest, ARequestNumberWithoutOperationReturnsNothingAndKeepsTheLink) {
    connectQuietly();
    EXPECT_EQ(
        transport->sendRequest(vq::ZQXR99SearchRequestTelegram(), "00", milliseconds(1000), 3),
        nullptr);
    EXPECT_TRUE(transport->connected());
    EXPECT_TRUE(newNumbers().empty());
    EXPECT_EQ(reports.count(), 0u);
}

// A re-send count of 3: the driver is called at most four times, a pause apart; then the link
// is disconnected and reported.
TEST_F(UsbTransportTest, ResendsComeAPauseApartAndThenTheLinkGoesDown) {
    connectQuietly();
    const milliseconds pause(250);
    vq::ZQDaemonTimings timings = vq::ZQDaemonTimings::current();
    timings.usb.resendPauseStep = milliseconds(25);
    timings.usb.resendPauseSteps = 10;
    vq::ZQDaemonTimings::set(timings);
    rvt820::RVT820DriverTimings::set(usbDriverTimings(milliseconds(100)));
    for (int i = 0; i < 4; ++i) scanner().script("13", {});

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(transport->getStatus(), nullptr);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 3 * pause + 4 * milliseconds(100));
    EXPECT_EQ(newNumbers(), (std::vector<std::string>{"13", "13", "13", "13", "30"}));
    const std::string log = readText(daemonLogPath());
    EXPECT_EQ(occurrences(log, "ステータス取得要求送信失敗(" + kTimedOut + ")"), 4u);
    EXPECT_NE(log.find("ステータス取得要求タイムアウト。"), std::string::npos);
    EXPECT_FALSE(transport->connected());
    EXPECT_EQ(reports.serials(), std::vector<std::string>{"RVT82000001"});
}

// The driver bounds the wait: a reply later than the time-out given still counts.
TEST_F(UsbTransportTest, TheTimeoutArgumentIsNotUsed) {
    connectQuietly();
    scanner().script("13", {SimStep::pause(milliseconds(300)), SimStep::answer()});
    auto reply =
        transport->sendRequest(vq::ZQXR13GetStatusRequestTelegram(), "14", milliseconds(1), 0);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->commandNumber(), "14");
    EXPECT_TRUE(transport->connected());
}

TEST_F(UsbTransportTest, DisconnectSaysGoodbyeReportsOnceAndForgetsTheSerial) {
    connectQuietly();
    transport->disconnect();
    EXPECT_FALSE(transport->connected());
    EXPECT_EQ(reports.serials(), std::vector<std::string>{"RVT82000001"});
    EXPECT_EQ(transport->serialNumber(), "");
    EXPECT_EQ(transport->loggerName(), "");
    EXPECT_EQ(newNumbers(), std::vector<std::string>{"30"});
    transport->disconnect();
    EXPECT_EQ(reports.count(), 1u);
    EXPECT_EQ(newNumbers(), std::vector<std::string>{"30"});
}

TEST_F(UsbTransportTest, DisconnectWithoutASerialNumberClosesAndReportsNothing) {
    connectQuietly();
    transport->setSerialNumber("");
    transport->disconnect();
    EXPECT_FALSE(transport->connected());
    EXPECT_EQ(reports.count(), 0u);
    EXPECT_EQ(newNumbers(), std::vector<std::string>{"30"});
}

TEST_F(UsbTransportTest, ForceInitializeReconnectsWithoutAReportAndKeepsTheSerial) {
    connectQuietly();
    auto reply = transport->forceInitialize();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->responseCode(), 0);
    EXPECT_TRUE(transport->connected());
    EXPECT_EQ(transport->serialNumber(), "RVT82000001");
    EXPECT_EQ(reports.count(), 0u);
    EXPECT_EQ(newNumbers(), (std::vector<std::string>{"30", "01", "03", "07", "24"}));
}

// A request waits in the driver; a disconnect from another thread closes the connection at
// once, which ends the call: the request returns nothing long before the scanner would answer.
TEST_F(UsbTransportTest, ADisconnectFromAnotherThreadEndsAWaitingRequest) {
    connectQuietly();
    scanner().script("13", {SimStep::pause(milliseconds(4000)), SimStep::answer()});
    std::shared_ptr<vq::ZQBaseTarvikTelegram> reply;
    std::atomic<bool> done{false};
    const auto start = std::chrono::steady_clock::now();
    std::thread request([&] {
        reply = transport->getStatus();
        done = true;
    });
    ASSERT_TRUE(scanner().waitForRequests(requestsBefore + 1));
    std::this_thread::sleep_for(milliseconds(50));  // the call is in the driver's wait
    transport->disconnect();
    request.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(reply, nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(3500));
    EXPECT_FALSE(transport->connected());
    EXPECT_EQ(reports.serials(), std::vector<std::string>{"RVT82000001"});
    // No goodbye over a request under way.
    EXPECT_EQ(newNumbers(), std::vector<std::string>{"13"});
}

TEST_F(UsbTransportTest, AnUnpluggedScannerFailsTheCallsAndTheLinkGoesDown) {
    connectQuietly();
    usb->device().unplug();
    EXPECT_EQ(transport->getStatus(), nullptr);
    EXPECT_FALSE(transport->connected());
    EXPECT_EQ(reports.count(), 1u);
    EXPECT_NE(readText(daemonLogPath()).find("ステータス取得要求送信失敗("), std::string::npos);
}

// Requests 03 and 05 go through the dumps of their structures with the pass masked, in the
// scanner's log and the daemon log.
TEST_F(UsbTransportTest, TheDumpsOfTheAccessPassRequestsHideThePass) {
    connectQuietly();
    ASSERT_NE(transport->changeAccessPass("s3cret"), nullptr);
    ASSERT_NE(transport->authAccessPass("s3cret"), nullptr);
    EXPECT_EQ(scanner().state().accessPass, "s3cret");
    const std::string scannerLog = readText(scannerLogPath("RVT82000001"));
    const std::string daemonLog = readText(daemonLogPath());
    for (const std::string &log : {scannerLog, daemonLog}) {
        EXPECT_NE(log.find("input struct ..."), std::string::npos);
        EXPECT_NE(log.find("output struct ..."), std::string::npos);
        EXPECT_NE(log.find("58 52 30 33 14 00 00 00 2A 2A 2A 2A"), std::string::npos);  // XR03
        EXPECT_NE(log.find("58 52 30 35 14 00 00 00 2A 2A 2A 2A"), std::string::npos);  // XR05
        EXPECT_EQ(log.find("s3cret"), std::string::npos);
        EXPECT_EQ(log.find("73 33 63 72 65 74"), std::string::npos);
    }
}

// An error-log reply with another result carries no entries, whatever count it announces:
// the binary data is its first 16 bytes.
TEST_F(UsbTransportTest, AnErrorLogReplyWithAnotherResultHasNoEntries) {
    connectQuietly();
    std::vector<uint8_t> entries(40, 0x01);
    std::vector<uint8_t> sent = Telegram("16").i32(5).i32(2).raw(entries).bytes();
    scanner().script("15", {SimStep::raw(sent)});
    auto reply = transport->getErrorLog();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->responseCode(), 5);
    EXPECT_EQ(reply->logCount(), 2);
    EXPECT_TRUE(reply->errorList().empty());
    EXPECT_EQ(reply->binaryData(), std::vector<uint8_t>(sent.begin(), sent.begin() + 16));
}

// A card image keeps each side that has bytes; an empty side stays empty.
TEST_F(UsbTransportTest, ACardImageKeepsEachSideWithBytes) {
    SimCard frontOnly;
    frontOnly.front = {1, 2, 3};
    SimCard backOnly;
    backOnly.back = {4, 5};
    scanner().update([&](SimScannerState &s) { s.cards = {frontOnly, backOnly}; });
    connectQuietly();
    auto front = transport->getNameCardImage(1, 0);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->frontImageDataSize(), 3);
    EXPECT_EQ(front->backImageDataSize(), 0);
    EXPECT_EQ(front->frontImageData(), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(front->backImageData().empty());
    auto back = transport->getNameCardImage(1, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->frontImageData().empty());
    EXPECT_EQ(back->backImageData(), (std::vector<uint8_t>{4, 5}));
}

// Over USB an address text of fewer parts is sent with zeros where parts are missing.
TEST_F(UsbTransportTest, AnAddressOfFewerPartsIsSentWithZeros) {
    connectQuietly();
    ASSERT_NE(transport->enableNetworkSettings(8450, "192.168.7", "255.255", ""), nullptr);
    const std::vector<uint8_t> sent = scanner().requests().back().bytes;
    EXPECT_EQ(hexOf(sent), hexOf(Telegram("11")
                                     .i32(27)
                                     .u16(3)
                                     .u16(8450)
                                     .ip(192, 168, 7, 0)
                                     .ip(255, 255, 0, 0)
                                     .ip(0, 0, 0, 0)
                                     .bytes()));
    EXPECT_TRUE(transport->connected());
}

// The driver refuses a firmware file without bytes: the call fails, and with the firmware's
// single attempt the link goes down.
TEST_F(UsbTransportTest, AnEmptyFirmwareFileIsRefusedByTheDriver) {
    connectQuietly();
    const std::string path = std::string(std::getenv("HOME")) + "/empty-firmware.bin";
    std::ofstream(path, std::ios::trunc);
    EXPECT_EQ(transport->sendFirmwareFile(path), nullptr);
    EXPECT_NE(readText(daemonLogPath()).find("ファームウェアファイル送信要求送信失敗("),
              std::string::npos);
    EXPECT_FALSE(transport->connected());
}

TEST(UsbConversions, SetIpAddressFillsMissingPartsWithZero) {
    const struct {
        const char *text;
        std::array<uint8_t, 4> bytes;
    } cases[] = {
        {"192.168.0.5", {192, 168, 0, 5}},
        {"10.0.0", {10, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"1.2.3.4.5", {1, 2, 3, 4}},
        {"300.-1.x.4", {44, 255, 0, 4}},
        {" 7.8a..9", {7, 8, 0, 9}},
    };
    for (const auto &c : cases) {
        uint8_t bytes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        ZQTarvikUsbIF::setIpAddress(bytes, c.text);
        EXPECT_EQ((std::array<uint8_t, 4>{bytes[0], bytes[1], bytes[2], bytes[3]}), c.bytes)
            << c.text;
    }
}

TEST(UsbConversions, SetStringCutsOrPadsToTheWidth) {
    char field[6];
    std::memset(field, 'x', sizeof field);
    ZQTarvikUsbIF::setString(field, "ab", 5);
    EXPECT_EQ(std::string(field, 6), std::string("ab\0\0\0x", 6));
    ZQTarvikUsbIF::setString(field, "abcde", 5);  // the full width: no terminating zero
    EXPECT_EQ(std::string(field, 6), "abcdex");
    ZQTarvikUsbIF::setString(field, "abcdefgh", 5);
    EXPECT_EQ(std::string(field, 6), "abcdex");
}

TEST(UsbConversions, StringFromUtf8StopsAtZeroOrWidth) {
    EXPECT_EQ(ZQTarvikUsbIF::stringFromUTF8String("ab\0cd", 5), "ab");
    EXPECT_EQ(ZQTarvikUsbIF::stringFromUTF8String("abcdef", 4), "abcd");
    EXPECT_EQ(ZQTarvikUsbIF::stringFromUTF8String("\0bc", 3), "");
    EXPECT_EQ(ZQTarvikUsbIF::stringFromUTF8String("受付", 6), "受付");
    EXPECT_EQ(ZQTarvikUsbIF::stringFromUTF8String("受付", 5), "");  // a character cut: no text
    EXPECT_EQ(ZQTarvikUsbIF::stringFromUTF8String("a\xff", 2), "");
}

}  // namespace
}  // namespace vqtest
