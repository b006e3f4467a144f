// Every device operation against the simulated scanner: the bytes of the request it sends, the
// values of the reply it returns, the message it logs when no reply comes, and its refusal on
// a transport that is not connected.
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "card_jpeg.h"
#include "transport_test_support.h"

namespace vqtest {
namespace {

using vq::ZQBaseTarvikIF;
using vq::ZQException;

// One device operation: what it sends, and a check of what it returns.
struct Operation {
    // Label for SCOPED_TRACE, so a failure inside the shared loops tells which table entry it
    // belongs to.
    const char *name;
    // Runs the operation on the transport it is given and returns its reply, or null when none
    // came.
    std::function<std::shared_ptr<vq::ZQBaseTarvikTelegram>(ZQBaseTarvikIF &)> call;
    // The whole telegram expected on the wire, header included. The test without replies also
    // reads the command number out of it.
    std::vector<uint8_t> request;
    // Gets the reply and the scanner's state after the call, so an entry can test both the answer
    // and its effect on the device.
    std::function<void(const vq::ZQBaseTarvikTelegram &, const SimScannerState &)> check;
    // Searched for as a part of the daemon log. The four device settings operations share one
    // text, as do the three network settings ones.
    const char *timeoutMessage;
};

// The cast is to a reference, so a reply of another class throws std::bad_cast and fails the test
// instead of yielding a null pointer to check.
template <typename T>
const T &as(const vq::ZQBaseTarvikTelegram &reply) {
    return dynamic_cast<const T &>(reply);
}

// Gives the scanner two cards, one error log entry and a firmware file, the data that the expected
// values in operations() are built on.
class DeviceOperationsTest : public TcpTransportTest {
protected:
    void SetUp() override {
        TcpTransportTest::SetUp();
        // HOME must be set here, because a std::string cannot be built from a null pointer.
        firmwarePath = std::string(std::getenv("HOME")) + "/firmware.bin";
        // Four bytes, which sendFirmwareFile must announce as size 4. The temporary stream closes
        // at the end of this statement, so the file is complete before an operation reads it.
        std::ofstream(firmwarePath, std::ios::binary) << "FW\x01\x02";
        SimCard card;
        // Front and back differ in size and in the last argument, so that a reply with the two
        // sides swapped does not pass the image comparison.
        card.front = vqtest::cardJpeg(24, 16, 1);
        card.back = vqtest::cardJpeg(16, 8, 2);
        card.scanTime = {2013, 4, 5, 6, 7, 8, 500};
        SimErrorLogEntry entry;
        entry.errorDetail = 0x09;
        scanner->update([&](SimScannerState &s) {
            // Two untransferred cards give the image counts of 2 in getStatus and leave index 7 of
            // the later image request without a card.
            s.cards = {card, card};
            // This single entry has detail 0x09, which is 8 + 1 and so has two bits set. The
            // getErrorLog check expects a log count of 1 but two items in the error list.
            s.errorLog = {entry};
            // Makes the getStatus check see an error detail with the cover reported open.
            s.errorDetail = 0x01;
            s.totalFeedCount = 321;
        });
    }

    // The order of the entries matters, because the scanner keeps its state from one to the next:
    // the default name is read before it is changed, the clock is set before getStatus reads it,
    // and initializeDevice, which removes the cards, comes after the status and image requests.
    // Insert a new entry where it does not disturb the values that later ones expect.
    std::vector<Operation> operations() {
        using namespace vq;
        return {
            {"authAccessPass", [](ZQBaseTarvikIF &t) { return t.authAccessPass("secret"); },
             Telegram("03").text("secret", 20).bytes(),
             [](auto &r, auto &) {
                 EXPECT_EQ(as<ZQXR04AuthAccessPassResponseTelegram>(r).authResult(), 0);
             },
             "アクセスパス認証要求タイムアウト。"},
            {"changeAccessPass", [](ZQBaseTarvikIF &t) { return t.changeAccessPass("newpass"); },
             Telegram("05").text("newpass", 20).bytes(),
             [](auto &r, auto &s) {
                 EXPECT_EQ(as<ZQXR06ChangeAccessPassResponseTelegram>(r).result(), 0);
                 // The reply carries just a result code, so the new pass is confirmed in the
                 // scanner's state.
                 EXPECT_EQ(s.accessPass, "newpass");
             },
             "アクセスパス変更要求タイムアウト。"},
            {"changeSystemTime", [](ZQBaseTarvikIF &t) { return t.changeSystemTime(kDate); },
             Telegram("07").date(2013, 5, 1, 10, 20, 30).bytes(),
             [](auto &r, auto &s) {
                 EXPECT_EQ(as<ZQXR08ChangeSystemTimeResponseTelegram>(r).result(), 0);
                 EXPECT_EQ(s.clock, (std::array<uint16_t, 6>{2013, 5, 1, 10, 20, 30}));
             },
             "時刻設定変更要求タイムアウト。"},
            {"getDeviceSettings", [](ZQBaseTarvikIF &t) { return t.getDeviceSettings(); },
             Telegram("09").i32(0).text("", 48).u16(0).u16(0).bytes(),
             [](auto &r, auto &) {
                 // Command 09 serves four operations. Its first field is 0 to read, 1 for the
                 // name, 2 for the data count and 3 for the feed counter, and the fields that are
                 // not being changed go out empty or as 0.
                 auto &reply = as<ZQXR10ChangeDeviceSettingsResponseTelegram>(r);
                 EXPECT_EQ(reply.deviceName(), "RVT820");
             },
             "本体設定変更要求タイムアウト。"},
            {"changeDeviceName", [](ZQBaseTarvikIF &t) { return t.changeDeviceName("受付"); },
             Telegram("09").i32(1).text("受付", 48).u16(0).u16(0).bytes(),
             [](auto &r, auto &s) {
                 EXPECT_EQ(as<ZQXR10ChangeDeviceSettingsResponseTelegram>(r).deviceName(), "受付");
                 EXPECT_EQ(s.deviceName, "受付");
             },
             "本体設定変更要求タイムアウト。"},
            {"changeDataSaveCount", [](ZQBaseTarvikIF &t) { return t.changeDataSaveCount(12); },
             Telegram("09").i32(2).text("", 48).u16(12).u16(0).bytes(),
             [](auto &r, auto &) {
                 EXPECT_EQ(as<ZQXR10ChangeDeviceSettingsResponseTelegram>(r).dataCount(), 12);
             },
             "本体設定変更要求タイムアウト。"},
            {"changeFeedCounter", [](ZQBaseTarvikIF &t) { return t.changeFeedCounter(34); },
             Telegram("09").i32(3).text("", 48).u16(0).u16(34).bytes(),
             [](auto &r, auto &) {
                 EXPECT_EQ(as<ZQXR10ChangeDeviceSettingsResponseTelegram>(r).feedCounter(), 34);
             },
             "本体設定変更要求タイムアウト。"},
            {"getNetworkSettings", [](ZQBaseTarvikIF &t) { return t.getNetworkSettings(); },
             Telegram("11")
                 .i32(0)
                 .u16(0)
                 .u16(0)
                 .ip(0, 0, 0, 0)
                 .ip(0, 0, 0, 0)
                 .ip(0, 0, 0, 0)
                 .bytes(),
             [this](auto &r, auto &) {
                 // The entry captures the fixture because the expected port is the one the
                 // simulated scanner listens on, which is not a constant of this table.
                 auto &reply = as<ZQXR12ChangeNetworkSettingsResponseTelegram>(r);
                 EXPECT_EQ(reply.ipv4(), "127.0.0.1");
                 EXPECT_EQ(reply.subnetMask(), "255.0.0.0");
                 EXPECT_EQ(reply.tcpPortNumber(), scanner->tcpPort());
                 EXPECT_EQ(reply.networkEnabled(), 1);
             },
             "ネットワーク設定変更要求タイムアウト。"},
            {"enableNetworkSettings from the network",
             [](ZQBaseTarvikIF &t) {
                 return t.enableNetworkSettings(8450, "0.0.0.0", "255.255.255.0", "192.168.0.1");
             },
             Telegram("11")
                 .i32(27)
                 .u16(1)
                 .u16(8450)
                 .ip(0, 0, 0, 0)
                 .ip(255, 255, 255, 0)
                 .ip(192, 168, 0, 1)
                 .bytes(),
             [](auto &r, auto &) {
                 auto &reply = as<ZQXR12ChangeNetworkSettingsResponseTelegram>(r);
                 EXPECT_EQ(reply.networkEnabled(), 1);
                 EXPECT_EQ(reply.defaultGateway(), "192.168.0.1");
             },
             "ネットワーク設定変更要求タイムアウト。"},
            {"enableNetworkSettings fixed",
             [](ZQBaseTarvikIF &t) {
                 return t.enableNetworkSettings(8450, "192.168.0.5", "255.255.255.0",
                                                "192.168.0.1");
             },
             Telegram("11")
                 .i32(27)
                 .u16(3)
                 .u16(8450)
                 .ip(192, 168, 0, 5)
                 .ip(255, 255, 255, 0)
                 .ip(192, 168, 0, 1)
                 .bytes(),
             [](auto &r, auto &) {
                 auto &reply = as<ZQXR12ChangeNetworkSettingsResponseTelegram>(r);
                 EXPECT_EQ(reply.networkEnabled(), 3);
                 EXPECT_EQ(reply.tcpPortNumber(), 8450);
                 EXPECT_EQ(reply.formattedIpAddress(), "192:168:000:005");
             },
             "ネットワーク設定変更要求タイムアウト。"},
            {"getStatus", [](ZQBaseTarvikIF &t) { return t.getStatus(); }, Telegram("13").bytes(),
             [](auto &r, auto &) {
                 auto &reply = as<ZQXR14GetStatusResponseTelegram>(r);
                 EXPECT_EQ(reply.result(), 0);
                 EXPECT_TRUE(reply.hasErrorDetail());
                 EXPECT_TRUE(reply.hasErrorLog());
                 EXPECT_TRUE(reply.hasTransferImage());
                 EXPECT_TRUE(reply.errorOpenedCover());
                 EXPECT_EQ(reply.errorLogCount(), 1);
                 // Both cards still count here because the image request that marks the first one
                 // as transferred comes later in the table.
                 EXPECT_EQ(reply.transferImageCount(), 2);
                 EXPECT_EQ(reply.imageCount(), 2);
                 EXPECT_EQ(reply.totalFeedCount(), 321);
                 EXPECT_EQ(reply.dateTime(), "2013/05/01 10:20:30");  // set by changeSystemTime
             },
             "ステータス取得要求タイムアウト。"},
            {"getErrorLog", [](ZQBaseTarvikIF &t) { return t.getErrorLog(); },
             Telegram("15").u8(1).u8(0).u8(0).u8(0).bytes(),
             [](auto &r, auto &) {
                 auto &reply = as<ZQXR16GetErrorLogResponseTelegram>(r);
                 EXPECT_EQ(reply.logCount(), 1);
                 ASSERT_EQ(reply.errorList().size(), 2u);
                 EXPECT_EQ(reply.errorList()[0].status(), 8);
                 EXPECT_EQ(reply.errorList()[1].status(), 6);
             },
             "エラーログ取得要求タイムアウト。"},
            {"getNameCardImage method 0",
             [](ZQBaseTarvikIF &t) { return t.getNameCardImage(0, 7); },
             Telegram("17").u16(0).u16(0).bytes(),
             [](auto &r, auto &s) {
                 // With method 0 the index is not passed on: the call gives 7, yet the request
                 // carries 0 in both fields. The reply holds the first card.
                 auto &reply = as<ZQXR18GetNameCardImageResponseTelegram>(r);
                 EXPECT_EQ(reply.responseCode(), 0);
                 EXPECT_EQ(reply.frontImageData(), s.cards[0].front);
                 EXPECT_EQ(reply.backImageData(), s.cards[0].back);
                 EXPECT_TRUE(s.cards[0].transferred);
             },
             "名刺画像取得要求タイムアウト。"},
            {"getNameCardImage by index",
             [](ZQBaseTarvikIF &t) { return t.getNameCardImage(2, 7); },
             Telegram("17").u16(2).u16(7).bytes(),
             [](auto &r, auto &) {
                 // With method 2 the index 7 is sent as given. The scanner holds two cards, so a
                 // reply still comes, but with code 1, and the operation returns it like a
                 // successful one.
                 EXPECT_EQ(as<ZQXR18GetNameCardImageResponseTelegram>(r).responseCode(), 1);
             },
             "名刺画像取得要求タイムアウト。"},
            {"initializeDevice", [](ZQBaseTarvikIF &t) { return t.initializeDevice(); },
             Telegram("24").bytes(),
             [](auto &r, auto &s) {
                 EXPECT_EQ(as<ZQXR25InitializeDeviceResponseTelegram>(r).responseCode(), 0);
                 EXPECT_TRUE(s.cards.empty());
             },
             "本体初期化要求タイムアウト。"},
            {"startFirmwareUpdate", [](ZQBaseTarvikIF &t) { return t.startFirmwareUpdate(); },
             Telegram("26").bytes(),
             [](auto &r, auto &s) {
                 EXPECT_EQ(as<ZQXR27StartFirmwareUpdateResponseTelegram>(r).responseCode(), 0);
                 EXPECT_TRUE(s.firmwareUpdateStarted);
             },
             "ファームウェア更新開始要求タイムアウト。"},
            {"sendFirmwareFile",
             [this](ZQBaseTarvikIF &t) { return t.sendFirmwareFile(firmwarePath); },
             Telegram("28").i32(4).raw({'F', 'W', 1, 2}).bytes(),
             [](auto &r, auto &s) {
                 // The request body is the file size as a 32-bit number, here 4, followed by the
                 // file's bytes unchanged.
                 EXPECT_EQ(as<ZQXR29SendFirmwareFileResponseTelegram>(r).responseCode(), 0);
                 EXPECT_EQ(s.firmwareFile, (std::vector<uint8_t>{'F', 'W', 1, 2}));
             },
             "ファームウェアファイル送信要求タイムアウト。"},
        };
    }

    // Written by SetUp. The firmware tests empty this file or add a suffix to its path to get
    // their special cases.
    std::string firmwarePath;
};

// Runs the whole table over one connection, so an operation that drops the link or leaves unread
// bytes behind also disturbs those after it.
TEST_F(DeviceOperationsTest, EachOperationSendsItsRequestAndReturnsItsReply) {
    connectQuietly();
    for (const Operation &op : operations()) {
        SCOPED_TRACE(op.name);
        // Connecting has already sent requests, so the count is taken before each call. Growth by
        // exactly one also shows that nothing was sent a second time.
        size_t before = scanner->requests().size();
        std::shared_ptr<vq::ZQBaseTarvikTelegram> reply = op.call(*transport);
        ASSERT_NE(reply, nullptr);
        std::vector<SimRequest> requests = scanner->requests();
        // Has to stop the test on a mismatch, since the next line takes the last request from the
        // list.
        ASSERT_EQ(requests.size(), before + 1);
        // Compared as hex text, so that a failure prints both telegrams readably.
        EXPECT_EQ(hexOf(requests.back().bytes), hexOf(op.request));
        op.check(*reply, scanner->state());
    }
    EXPECT_TRUE(transport->connected());
    EXPECT_EQ(reports.count(), 0u);
}

// Without a reply each operation logs its own message, and the link goes down.
TEST_F(DeviceOperationsTest, EachOperationWithoutReplyLogsItsMessage) {
    vq::ZQDaemonTimings::set(silentTimings());
    for (const Operation &op : operations()) {
        SCOPED_TRACE(op.name);
        // Every pass connects anew, because the unanswered operation of the pass before has taken
        // the link down.
        ASSERT_NE(transport->connect(), nullptr);
        // The command number is the two characters after the two-byte identifier, for example "03"
        // for authAccessPass. An empty script for that number leaves this request unanswered,
        // while connecting still works.
        scanner->script(std::string(reinterpret_cast<const char *>(op.request.data()) + 2, 2), {});
        EXPECT_EQ(op.call(*transport), nullptr);
        EXPECT_FALSE(transport->connected());
        EXPECT_NE(readText(daemonLogPath()).find(op.timeoutMessage), std::string::npos);
    }
    // One report for each operation: a lost reply is reported once, however many attempts were
    // made.
    EXPECT_EQ(reports.count(), operations().size());
}

TEST_F(DeviceOperationsTest, NoOperationRunsOnATransportNotConnected) {
    for (const Operation &op : operations()) {
        SCOPED_TRACE(op.name);
        try {
            op.call(*transport);
            // Not a fatal failure, so the remaining operations are still tried.
            ADD_FAILURE() << "no exception";
        } catch (const ZQException &e) {
            EXPECT_EQ(e.errorCode(), vq::kErrorParameter);
            EXPECT_EQ(e.localizedMessage(), "接続していない");
            EXPECT_EQ(e.appendix(), "");
        }
    }
    // The refusal must come before any socket work; an operation may not connect on its own.
    EXPECT_EQ(scanner->acceptedCount(), 0u);
}

// An address that is no dotted quad fails while the request is built: code 13 reaches the
// caller, nothing is sent, and the link is disconnected.
TEST_F(DeviceOperationsTest, ABadAddressRaisesAndDisconnects) {
    connectQuietly();
    try {
        // The device address has three parts instead of four, while the mask and the gateway are
        // valid, so the exception can come from that address alone.
        transport->enableNetworkSettings(8450, "192.168.0", "255.255.255.0", "192.168.0.1");
        FAIL() << "no exception";
    } catch (const ZQException &e) {
        EXPECT_EQ(e.errorCode(), vq::kErrorParameter);
    }
    EXPECT_FALSE(transport->connected());
    EXPECT_EQ(reports.count(), 1u);
    std::vector<SimRequest> sent = newRequests();
    ASSERT_EQ(sent.size(), 1u);
    // Command 30 is the disconnect request. It being the sole telegram shows that the settings
    // request, 11, did not go out.
    EXPECT_EQ(sent[0].number, "30");
}

// A firmware file that cannot be read is not sent (not even as an empty file), nor one larger
// than the request's 32-bit size field holds (a sparse file: refused before it is read); the
// link stays.
TEST_F(DeviceOperationsTest, AnUnreadableFirmwareFileSendsNothing) {
    connectQuietly();
    const std::string huge = firmwarePath + ".huge";
    { std::ofstream(huge, std::ios::binary); }
    // UINT32_MAX - 3 is 4294967292. With the 4-byte size field in front, the body would be
    // 4294967296 bytes, one more than a 32-bit body size can express.
    std::filesystem::resize_file(huge, uintmax_t{UINT32_MAX} - 3);
    // Three ways to fail: a path that does not exist, a directory, which Linux may open but does
    // not let a program read as a file, and the oversized file.
    for (std::string path : {firmwarePath + ".missing", std::string(std::getenv("HOME")), huge}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(transport->sendFirmwareFile(path), nullptr);
        // The path is part of the text searched for, so a message logged in an earlier pass cannot
        // satisfy a later one.
        EXPECT_NE(readText(daemonLogPath()).find("ファームウェアファイル読込失敗。path=" + path),
                  std::string::npos);
    }
    EXPECT_TRUE(newRequests().empty());
    EXPECT_TRUE(transport->connected());
    EXPECT_EQ(reports.count(), 0u);
    std::filesystem::remove(huge);
}

TEST_F(DeviceOperationsTest, AnEmptyFirmwareFileIsSent) {
    connectQuietly();
    // Empties the file that SetUp wrote and closes it at once.
    std::ofstream(firmwarePath, std::ios::trunc);
    ASSERT_NE(transport->sendFirmwareFile(firmwarePath), nullptr);
    std::vector<SimRequest> sent = newRequests();
    ASSERT_EQ(sent.size(), 1u);
    // An empty file is valid input: the request goes out with size 0 and no bytes after it, unlike
    // an unreadable file, which gives a null reply.
    EXPECT_EQ(sent[0].bytes, Telegram("28").i32(0).bytes());
}

}  // namespace
}  // namespace vqtest
