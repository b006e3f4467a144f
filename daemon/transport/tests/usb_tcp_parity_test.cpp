// Every device operation against one simulated scanner, once over TCP and once over USB: both
// links send the same telegram bytes, and their reply objects agree field by field except for
// the differences the USB link has on purpose, each of which is asserted where it shows:
//   - the status counters are taken whatever the status result, and its date is not checked;
//   - the card-image reply's result is unsigned and its date has exact milliseconds.
#include <chrono>
#include <cstdlib>
#include <typeinfo>

#include "card_jpeg.h"
#include "platform/clock.h"
#include "usb_transport_test_support.h"
#include "vq/zq_daemon_ipc_codec.h"

namespace vqtest {
namespace {

using vq::ZQBaseTarvikIF;
using Reply = std::shared_ptr<vq::ZQBaseTarvikTelegram>;

// One operation run on both links, with what the scanner holds or does for it and the
// listed difference it shows (asserted, then taken out of the TCP reply's fields).
struct Case {
    const char *name;
    std::function<Reply(ZQBaseTarvikIF &)> call;
    std::function<void(SimScannerState &)> prepare = {};
    std::function<void(SimulatedScanner &)> script = {};
    std::function<void(plist::Dict &tcp, const plist::Dict &usb)> difference = {};
};

std::string text(const plist::Value &value) {
    std::optional<std::vector<uint8_t>> xml = plist::serialize(value, plist::Format::Xml);
    return xml ? std::string(xml->begin(), xml->end()) : "(unwritable)";
}

// The fields of both replies, key by key.
void expectSameFields(const plist::Dict &tcp, const plist::Dict &usb) {
    for (const auto &[key, value] : tcp) {
        auto found = usb.find(key);
        if (found == usb.end()) {
            ADD_FAILURE() << key << " only over TCP: " << text(value);
        } else {
            EXPECT_EQ(text(value), text(found->second)) << key;
        }
    }
    for (const auto &[key, value] : usb) {
        if (tcp.find(key) == tcp.end()) ADD_FAILURE() << key << " only over USB: " << text(value);
    }
}

int64_t integer(const plist::Dict &fields, const std::string &key) {
    auto found = fields.find(key);
    return found != fields.end() && found->second.integer() ? *found->second.integer() : -12345;
}

std::string textOf(const plist::Dict &fields, const std::string &key) {
    auto found = fields.find(key);
    return found != fields.end() && found->second.string() ? *found->second.string() : "(none)";
}

int64_t nanosecondsOf(vq::Date date) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(date.time_since_epoch()).count();
}

class UsbTcpParityTest : public UsbTransportTest {
protected:
    void SetUp() override {
        UsbTransportTest::SetUp();
        platform::setNowSource([] { return kDate; });
        firmwarePath = std::string(std::getenv("HOME")) + "/firmware.bin";
        std::ofstream(firmwarePath, std::ios::binary) << "FW\x01\x02\x03";
        SimCard first;
        first.front = vqtest::cardJpeg(24, 16, 1);
        first.back = vqtest::cardJpeg(16, 8, 2);
        first.scanTime = {2013, 4, 5, 6, 7, 8, 500};
        SimCard second;
        second.front = vqtest::cardJpeg(400, 300, 3);
        second.scanTime = {2013, 4, 5, 6, 7, 9, 123};
        SimErrorLogEntry cover;
        cover.errorDetail = vq::kErrorDetailOpenedCover;
        SimErrorLogEntry jam;
        jam.jamDetail = vq::kJamDetailMissFeed;
        scanner().update([&](SimScannerState &s) {
            s.cards = {first, second};
            s.errorLog = {cover, jam};
            s.errorDetail = 0x01;
            s.totalFeedCount = 321;
        });
        tcp = std::make_shared<vq::ZQTarvikTcpIF>("", "127.0.0.1", scanner().tcpPort());
    }
    void TearDown() override {
        tcp.reset();
        platform::resetNowSource();
        UsbTransportTest::TearDown();
    }

    // The reply of the call and the request telegrams the scanner received for it.
    std::pair<Reply, std::vector<std::string>> run(const Case &c, ZQBaseTarvikIF &link,
                                                   const SimScannerState &base) {
        scanner().update([&](SimScannerState &s) {
            s = base;
            if (c.prepare) c.prepare(s);
        });
        if (c.script) c.script(scanner());
        const size_t before = scanner().requests().size();
        Reply reply = c.call(link);
        std::vector<SimRequest> all = scanner().requests();
        std::vector<std::string> sent;
        for (size_t i = before; i < all.size(); ++i) sent.push_back(hexOf(all[i].bytes));
        return {reply, sent};
    }

    std::vector<Case> cases() {
        using namespace vq;
        return {
            {"authAccessPass", [](ZQBaseTarvikIF &t) { return t.authAccessPass("secret"); }},
            {"authAccessPass refused", [](ZQBaseTarvikIF &t) { return t.authAccessPass("guess"); },
             [](SimScannerState &s) { s.accessPass = "secret"; }},
            {"changeAccessPass", [](ZQBaseTarvikIF &t) { return t.changeAccessPass("newpass"); }},
            {"changeSystemTime", [](ZQBaseTarvikIF &t) { return t.changeSystemTime(kDate); }},
            {"getDeviceSettings", [](ZQBaseTarvikIF &t) { return t.getDeviceSettings(); }},
            {"changeDeviceName", [](ZQBaseTarvikIF &t) { return t.changeDeviceName("受付"); }},
            {"changeDataSaveCount", [](ZQBaseTarvikIF &t) { return t.changeDataSaveCount(12); }},
            {"changeFeedCounter", [](ZQBaseTarvikIF &t) { return t.changeFeedCounter(34); }},
            {"getNetworkSettings", [](ZQBaseTarvikIF &t) { return t.getNetworkSettings(); }},
            {"enableNetworkSettings from the network",
             [](ZQBaseTarvikIF &t) {
                 return t.enableNetworkSettings(8450, "0.0.0.0", "255.255.255.0", "192.168.0.1");
             }},
            {"enableNetworkSettings fixed",
             [](ZQBaseTarvikIF &t) {
                 return t.enableNetworkSettings(8450, "192.168.0.5", "255.255.255.0",
                                                "192.168.0.1");
             }},
            {"getStatus", [](ZQBaseTarvikIF &t) { return t.getStatus(); }},
            {"getStatus with result 117", [](ZQBaseTarvikIF &t) { return t.getStatus(); },
             [](SimScannerState &s) { s.results["14"] = kStatusResultWithFields; }},
            {"getStatus with another result and its fields",
             [](ZQBaseTarvikIF &t) { return t.getStatus(); },
             {},
             [](SimulatedScanner &scanner) {
                 scanner.script("13", {SimStep::raw(Telegram("14")
                                                        .i32(1)
                                                        .i32(0x13)
                                                        .i32(0x01)
                                                        .i32(0x04)
                                                        .i32(2)
                                                        .i32(321)
                                                        .i32(1)
                                                        .i32(2)
                                                        .i32(4000000)
                                                        .i32(0)
                                                        .i32(0)
                                                        .date(2013, 4, 5, 6, 7, 8)
                                                        .bytes())});
             },
             [](plist::Dict &tcp, const plist::Dict &usb) {
                 // Over TCP another result leaves the fields out; over USB they are taken.
                 const std::pair<const char *, int64_t> counters[] = {
                     {"status", 0x13},     {"errorDetail", 0x01},    {"jamDetail", 0x04},
                     {"errorLogCount", 2}, {"totalFeedCount", 321},  {"transferImageCount", 1},
                     {"imageCount", 2},    {"romFreeSpace", 4000000}};
                 for (const auto &[key, value] : counters) {
                     EXPECT_EQ(integer(tcp, key), 0) << key;
                     EXPECT_EQ(integer(usb, key), value) << key;
                     tcp[key] = value;
                 }
                 EXPECT_EQ(textOf(tcp, "dateTime"), "");
                 EXPECT_EQ(textOf(usb, "dateTime"), "2013/04/05 06:07:08");
                 tcp["dateTime"] = textOf(usb, "dateTime");
             }},
            {"getStatus with a clock that is no date",
             [](ZQBaseTarvikIF &t) { return t.getStatus(); },
             [](SimScannerState &s) { s.clock = {2013, 13, 5, 6, 7, 8}; },
             {},
             [](plist::Dict &tcp, const plist::Dict &usb) {
                 // Over TCP the date is checked; over USB it is written as it came.
                 EXPECT_EQ(textOf(tcp, "dateTime"), "");
                 EXPECT_EQ(textOf(usb, "dateTime"), "2013/13/05 06:07:08");
                 tcp["dateTime"] = textOf(usb, "dateTime");
             }},
            {"getErrorLog", [](ZQBaseTarvikIF &t) { return t.getErrorLog(); }},
            {"getErrorLog empty", [](ZQBaseTarvikIF &t) { return t.getErrorLog(); },
             [](SimScannerState &s) { s.errorLog.clear(); }},
            {"getErrorLog with another result", [](ZQBaseTarvikIF &t) { return t.getErrorLog(); },
             [](SimScannerState &s) { s.results["16"] = 5; }},
            {"getNameCardImage by index",
             [](ZQBaseTarvikIF &t) { return t.getNameCardImage(1, 0); }},
            {"getNameCardImage method 0",
             [](ZQBaseTarvikIF &t) { return t.getNameCardImage(0, 7); }},
            {"getNameCardImage without a back and with milliseconds",
             [](ZQBaseTarvikIF &t) { return t.getNameCardImage(1, 1); },
             {},
             {},
             [](plist::Dict &tcp, const plist::Dict &usb) {
                 // Over USB the date is read with its milliseconds exactly; over TCP they are
                 // added in single precision.
                 const int64_t exact =
                     nanosecondsOf(*vq::ZQDate::dateWithYear(2013, 4, 5, 6, 7, 9) +
                                   std::chrono::milliseconds(123));
                 EXPECT_EQ(integer(usb, "dateTime"), exact);
                 EXPECT_NE(integer(tcp, "dateTime"), exact);
                 EXPECT_LT(std::abs(integer(tcp, "dateTime") - exact), 1000);
                 tcp["dateTime"] = exact;
             }},
            {"getNameCardImage of no card",
             [](ZQBaseTarvikIF &t) { return t.getNameCardImage(1, 9); }},
            {"getNameCardImage with a negative result",
             [](ZQBaseTarvikIF &t) { return t.getNameCardImage(1, 0); },
             [](SimScannerState &s) { s.results["18"] = -2; },
             {},
             [](plist::Dict &tcp, const plist::Dict &usb) {
                 // Over USB the card-image result is unsigned.
                 EXPECT_EQ(integer(tcp, "responseCode"), -2);
                 EXPECT_EQ(integer(usb, "responseCode"), 4294967294);
                 tcp["responseCode"] = integer(usb, "responseCode");
             }},
            {"initializeDevice", [](ZQBaseTarvikIF &t) { return t.initializeDevice(); }},
            {"startFirmwareUpdate", [](ZQBaseTarvikIF &t) { return t.startFirmwareUpdate(); }},
            {"sendFirmwareFile",
             [this](ZQBaseTarvikIF &t) { return t.sendFirmwareFile(firmwarePath); }},
            {"forceInitialize", [](ZQBaseTarvikIF &t) { return t.forceInitialize(); }},
        };
    }

    std::shared_ptr<vq::ZQTarvikTcpIF> tcp;
    std::string firmwarePath;
};

TEST_F(UsbTcpParityTest, TheConnectRepliesAgree) {
    auto overTcp = tcp->connect();
    auto overUsb = transport->connect();
    ASSERT_NE(overTcp, nullptr);
    ASSERT_NE(overUsb, nullptr);
    expectSameFields(vq::telegramToDictionary(*overTcp), vq::telegramToDictionary(*overUsb));
    EXPECT_EQ(tcp->serialNumber(), transport->serialNumber());
    EXPECT_EQ(tcp->frontImagePosition(), transport->frontImagePosition());
    EXPECT_EQ(tcp->backImagePosition(), transport->backImagePosition());
}

TEST_F(UsbTcpParityTest, EveryOperationGivesTheSameReplyOverBothLinks) {
    ASSERT_NE(tcp->connect(), nullptr);
    ASSERT_NE(transport->connect(), nullptr);
    ASSERT_TRUE(scanner().waitForRequests(6));
    const SimScannerState base = scanner().state();
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        auto [overTcp, tcpSent] = run(c, *tcp, base);
        auto [overUsb, usbSent] = run(c, *transport, base);
        EXPECT_EQ(tcpSent, usbSent);
        ASSERT_NE(overTcp, nullptr);
        ASSERT_NE(overUsb, nullptr);
        const vq::ZQBaseTarvikTelegram &tcpReply = *overTcp, &usbReply = *overUsb;
        EXPECT_EQ(typeid(tcpReply), typeid(usbReply));
        plist::Dict tcpFields = vq::telegramToDictionary(*overTcp);
        const plist::Dict usbFields = vq::telegramToDictionary(*overUsb);
        if (c.difference) c.difference(tcpFields, usbFields);
        expectSameFields(tcpFields, usbFields);
        EXPECT_TRUE(tcp->connected());
        EXPECT_TRUE(transport->connected());
    }
    EXPECT_EQ(reports.count(), 0u);
}

}  // namespace
}  // namespace vqtest
