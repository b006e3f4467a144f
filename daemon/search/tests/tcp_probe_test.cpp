// Probes over TCP: the pass over the registered scanners, the pass asked for by doSearch, and
// the probe of a typed-in address with and without keeping the connection.
#include "search_test_support.h"

namespace {

using vqtest::eventually;
using vqtest::scannerNamed;
using vqtest::SimScannerState;

using TcpProbe = vqtest::SearchTest;

TEST_F(TcpProbe, OnePassConnectsTheRegisteredScannersThatAnswer) {
    vqtest::SimulatedScanner &present = addScanner(scannerNamed("RVT82000011", "二階"));
    vqtest::SimulatedScanner &refusing = addScanner(scannerNamed("RVT82000012"));
    refusing.update([](SimScannerState &s) { s.results["02"] = 7; });
    vqtest::SimulatedScanner &connected = addScanner(scannerNamed("RVT82000013"));
    vqtest::SimulatedScanner gone;
    const int64_t gonePort = gone.tcpPort();
    gone.stop();

    storeScanner("RVT82000010", "127.0.0.1", gonePort);  // nobody listens
    storeScanner("RVT82000012", addresses[1], refusing.tcpPort());
    storeScanner("RVT82000011", addresses[0], present.tcpPort());
    storeScanner("RVT82000013", addresses[2], connected.tcpPort());
    storeScanner("RVT82000014", "");  // no fixed address (reached over USB)
    monitor().onConnected(vqtest::networkLink("RVT82000013", addresses[2]));

    search.searchByTcpIF();

    ASSERT_TRUE(monitor().isConnected("RVT82000011"));
    std::shared_ptr<vq::ZQBaseTarvikIF> link = monitor().getTarvikIF("RVT82000011");
    EXPECT_EQ(link->deviceName(), "二階");
    EXPECT_EQ(link->ipAddress(), addresses[0]);
    EXPECT_TRUE(controllerOf("RVT82000011"));
    // The refusing scanner was asked, logged and let go; the connected one was not asked.
    EXPECT_FALSE(monitor().isConnected("RVT82000012"));
    EXPECT_EQ(vqtest::logCount("応答コードが成功以外。code=7"), 1u);
    EXPECT_TRUE(refusing.waitForClosed(1));
    EXPECT_EQ(connected.acceptedCount(), 0u);
    EXPECT_EQ(listedSerials(), (std::vector<std::string>{"RVT82000013", "RVT82000011"}));

    // A second pass leaves the connected scanners alone.
    search.searchByTcpIF();
    EXPECT_EQ(present.acceptedCount(), 1u);
    EXPECT_EQ(refusing.acceptedCount(), 2u);
}

TEST_F(TcpProbe, DoSearchStartsAPassWithinOneStep) {
    // A scanner that never lets itself be registered: every pass connects to it once more.
    vqtest::SimulatedScanner &refusing = addScanner(scannerNamed("RVT82000021"));
    refusing.update([](SimScannerState &s) { s.results["02"] = 1; });
    storeScanner("RVT82000021", addresses[0], refusing.tcpPort());
    search.setBroadcastList(std::vector<std::string>{});

    search.start();
    ASSERT_TRUE(eventually([&] { return refusing.acceptedCount() == 1; }));
    // The wait between passes is of weeks: only doSearch brings the next pass.
    search.doSearch();
    ASSERT_TRUE(eventually([&] { return refusing.acceptedCount() == 2; }));
    search.doSearch();
    ASSERT_TRUE(eventually([&] { return refusing.acceptedCount() == 3; }));
    search.stop();
    EXPECT_FALSE(search.isRunning());
    EXPECT_EQ(refusing.acceptedCount(), 3u);
}

TEST_F(TcpProbe, AManualProbeKeepsOrDropsTheConnectionByItsFlag) {
    vqtest::SimulatedScanner &scanner = addScanner(scannerNamed("RVT82000031", "受付"));

    // Without keeping: the reply, and no connection left.
    std::shared_ptr<vq::ZQXR02ConnectResponseTelegram> reply =
        search.searchByTcpIFManually(addresses[0], scanner.tcpPort(), false);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->serialNumber(), "RVT82000031");
    EXPECT_EQ(reply->deviceName(), "受付");
    EXPECT_TRUE(scanner.waitForClosed(1));
    EXPECT_FALSE(monitor().isConnected("RVT82000031"));
    EXPECT_FALSE(model().deviceManagementData("RVT82000031"));

    // Keeping it: the scanner is registered and stays connected.
    reply = search.searchByTcpIFManually(addresses[0], scanner.tcpPort(), true);
    ASSERT_TRUE(reply);
    ASSERT_TRUE(monitor().isConnected("RVT82000031"));
    EXPECT_TRUE(monitor().getTarvikIF("RVT82000031")->connected());
    EXPECT_EQ(model().deviceManagementData("RVT82000031")->staticIp(), addresses[0]);
    EXPECT_TRUE(controllerOf("RVT82000031"));
    EXPECT_EQ(scanner.closedCount(), 1u);
}

TEST_F(TcpProbe, AManualProbeOfAScannerThatRefusesOrOfNobody) {
    vqtest::SimulatedScanner &scanner = addScanner(scannerNamed("RVT82000041"));
    scanner.update([](SimScannerState &s) { s.results["02"] = 3; });

    // A reply of another code is handed back, but the scanner is not kept.
    std::shared_ptr<vq::ZQXR02ConnectResponseTelegram> reply =
        search.searchByTcpIFManually(addresses[0], scanner.tcpPort(), true);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->responseCode(), 3);
    EXPECT_FALSE(monitor().isConnected("RVT82000041"));
    EXPECT_TRUE(scanner.waitForClosed(1));
    EXPECT_EQ(vqtest::logCount("応答コードが成功以外。code=3"), 1u);

    // Nobody at the address, or no address at all: nothing.
    vqtest::SimulatedScanner gone;
    const int64_t gonePort = gone.tcpPort();
    gone.stop();
    for (bool keep : {false, true}) {
        EXPECT_EQ(search.searchByTcpIFManually("127.0.0.1", gonePort, keep), nullptr);
        EXPECT_EQ(search.searchByTcpIFManually("no address", gonePort, keep), nullptr);
    }
    EXPECT_TRUE(manager().deviceList().empty());
}

}  // namespace
