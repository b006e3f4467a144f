// The broadcast search against simulated scanners on loopback addresses of their own: answers
// collected and merged, the result list's life on the test clock, scanners left out, answers
// that are dropped, and a search with nowhere to search.
#include <atomic>

#include "search_test_support.h"
#include "telegram_bytes.h"

namespace {

using std::chrono::seconds;
using vqtest::eventually;
using vqtest::scannerNamed;
using vqtest::SimScannerState;

class UdpSearch : public vqtest::SearchTest {
protected:
    void SetUp() override {
        vqtest::SearchTest::SetUp();
        platform::setNowSource([this] { return platform::TimePoint(clock.load()); });
    }

    // Broadcasts to the addresses and returns once count more answers have been dealt with.
    void broadcastTo(const std::vector<std::string> &targets, size_t count) {
        const uint64_t before = search.handledDatagrams();
        search.setBroadcastList(targets);
        search.broadcastSearchRequest();
        ASSERT_TRUE(eventually([&] { return search.handledDatagrams() >= before + count; }));
    }

    void advance(std::chrono::milliseconds by) { clock = clock.load() + by; }

    std::atomic<std::chrono::system_clock::duration> clock{seconds(1700000000)};
};

TEST_F(UdpSearch, AnswersAreCollectedOncePerScanner) {
    vqtest::SimulatedScanner &first = addScanner(scannerNamed("RVT82000051"));
    addScanner(scannerNamed("RVT82000052"));
    startSearch();

    // The first scanner hears the search twice and answers twice.
    broadcastTo({addresses[0], addresses[1], addresses[0]}, 3);
    ASSERT_EQ(resultSerials(), (std::vector<std::string>{"RVT82000051", "RVT82000052"}));
    EXPECT_EQ(first.numbers(), (std::vector<std::string>{"99", "99"}));
    for (const vq::ZQDeviceManagementData &entry : search.getUdpBroadcastResult()) {
        const size_t which = entry.serialNumber() == "RVT82000051" ? 0 : 1;
        EXPECT_EQ(entry.deviceId(), vq::ZQDeviceIds::tarvik());
        EXPECT_EQ(entry.deviceName(), entry.serialNumber());
        EXPECT_EQ(entry.ipAddress(), addresses[which]);
        EXPECT_EQ(entry.staticIp(), addresses[which]);
        EXPECT_EQ(entry.staticPortNumber(), scanners[which]->tcpPort());
    }
    // Nothing is written to the database.
    EXPECT_TRUE(model().deviceManagementList().empty());
    EXPECT_EQ(vqtest::logCount("send..."), 3u);
    EXPECT_EQ(vqtest::logCount("receive..."), 3u);
}

TEST_F(UdpSearch, TheListIsEmptiedOnlyByABroadcastMoreThanTenSecondsAfterThePrevious) {
    addScanner(scannerNamed("RVT82000061"));
    addScanner(scannerNamed("RVT82000062"));
    startSearch();
    const std::vector<std::string> a = {addresses[0]}, b = {addresses[1]};

    broadcastTo(a, 1);
    EXPECT_EQ(resultSerials(), (std::vector<std::string>{"RVT82000061"}));
    advance(seconds(5));
    broadcastTo(b, 1);
    EXPECT_EQ(resultSerials(), (std::vector<std::string>{"RVT82000061", "RVT82000062"}));
    advance(seconds(10));  // exactly ten: still one list
    broadcastTo(a, 1);
    EXPECT_EQ(resultSerials(), (std::vector<std::string>{"RVT82000061", "RVT82000062"}));
    advance(seconds(11));
    broadcastTo(b, 1);
    EXPECT_EQ(resultSerials(), (std::vector<std::string>{"RVT82000062"}));
}

TEST_F(UdpSearch, ConnectedAndFixedAddressScannersAreLeftOut) {
    addScanner(scannerNamed("RVT82000071"));
    addScanner(scannerNamed("RVT82000072"));
    addScanner(scannerNamed("RVT82000073"));
    monitor().onConnected(vqtest::networkLink("RVT82000071"));
    storeScanner("RVT82000072", "192.168.0.9", 8500);
    storeScanner("RVT82000073", "", 0, "総務の名刺スキャナ");
    startSearch();

    broadcastTo(addresses, 3);
    std::vector<vq::ZQDeviceManagementData> found = search.getUdpBroadcastResult();
    ASSERT_EQ(found.size(), 1u);
    // A registered scanner without a fixed address comes with its stored record.
    EXPECT_EQ(found[0].serialNumber(), "RVT82000073");
    EXPECT_EQ(found[0].deviceName(), "総務の名刺スキャナ");
    EXPECT_EQ(found[0].staticIp(), addresses[2]);
    EXPECT_EQ(model().deviceManagementData("RVT82000073")->staticIp().value_or(""), "");
}

TEST_F(UdpSearch, AnAnswerFromAnotherAddressThanItAnnouncesIsDropped) {
    addScanner(scannerNamed("RVT82000081"), "10.9.8.7");
    addScanner(scannerNamed("RVT82000082"));
    startSearch();

    broadcastTo(addresses, 2);
    EXPECT_EQ(resultSerials(), (std::vector<std::string>{"RVT82000082"}));
    EXPECT_EQ(vqtest::logCount("送信元=127.0.0.2, 応答=10.9.8.7"), 1u);
}

TEST_F(UdpSearch, AnAnswerWithoutSerialNumberIsLoggedAndKept) {
    addScanner(scannerNamed(""));
    startSearch();
    broadcastTo(addresses, 1);
    EXPECT_EQ(resultSerials(), (std::vector<std::string>{""}));
    EXPECT_EQ(vqtest::logCount("シリアル番号が取得できませんでした。"), 1u);
}

TEST_F(UdpSearch, DatagramsThatAreNoAnswerAreDroppedAndTheSearchGoesOn) {
    vqtest::SimulatedScanner &scanner = addScanner(scannerNamed("RVT82000091"));
    vqtest::Telegram shortAnswer("00");
    shortAnswer.i32(0).text("RVT82000091", 20);
    std::vector<uint8_t> cutShort = shortAnswer.bytes();
    cutShort.resize(cutShort.size() - 4);  // less than the header announces
    vqtest::Telegram otherNumber("02");
    otherNumber.i32(0).text("RVT82000091", 20).text("RVT820", 48).i32(0).i32(0);
    scanner.script("99", {vqtest::SimStep::raw(cutShort)});
    scanner.script("99", {vqtest::SimStep::raw(shortAnswer.bytes())});
    scanner.script("99", {vqtest::SimStep::raw(otherNumber.bytes())});
    scanner.script("99", {vqtest::SimStep::raw({'X', 'R'})});
    startSearch();

    for (int i = 0; i < 4; ++i) broadcastTo(addresses, 1);
    EXPECT_TRUE(resultSerials().empty());
    // Only the whole telegram too short for an answer is a bad telegram; the rest is ignored.
    EXPECT_EQ(vqtest::logCount("受信電文不正"), 1u);
    broadcastTo(addresses, 1);
    EXPECT_EQ(resultSerials(), (std::vector<std::string>{"RVT82000091"}));
}

TEST_F(UdpSearch, WithNowhereToSearchNothingIsSentAndTheSearchStillStops) {
    addScanner(scannerNamed("RVT82000101"));
    search.setBroadcastList(std::vector<std::string>{});
    startSearch();
    search.broadcastSearchRequest();
    search.stop();
    EXPECT_FALSE(search.hasSocket());
    EXPECT_EQ(vqtest::logCount("send..."), 0u);
    EXPECT_TRUE(scanners[0]->requests().empty());
    // A search not running has no socket: a broadcast sends nothing.
    search.setBroadcastList(addresses);
    search.broadcastSearchRequest();
    EXPECT_EQ(vqtest::logCount("send..."), 0u);
}

}  // namespace
