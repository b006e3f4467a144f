// The controller's polling loop against the simulated scanner: authentication with and without
// access passes, the name check every tenth cycle, a failed cycle, a deleted record and stop.
#include <future>

#include "controller_test_support.h"

namespace {

using std::chrono::milliseconds;
using vqtest::eventually;
using vqtest::kScannerSerial;

class ControllerLoop : public vqtest::ControllerTest {
protected:
    // The controller the manager made for the scanner.
    std::shared_ptr<vq::ZQTarvikController> controller() const {
        return manager().getTarvikController(kScannerSerial);
    }
    std::string storedPassword() const {
        return model().deviceManagementData(kScannerSerial)->password().value_or("(null)");
    }
};

struct AuthCase {
    const char *name;
    std::string scannerPass;  // the pass the scanner has ("" for none)
    std::string storedPass;   // the pass stored for it
    bool accepted;
    std::vector<std::string> cycleOffers;  // the passes one cycle offers
    std::string storedAfter;
};

TEST_F(ControllerLoop, AuthenticationByTheScannersPassAndTheStoredOne) {
    const AuthCase cases[] = {
        {"no pass, none stored", "", "", true, {""}, ""},
        {"no pass, one stored (cleared)", "", "old", true, {""}, ""},
        {"a pass, none stored", "secret", "", false, {""}, ""},
        {"a pass, the same stored", "secret", "secret", true, {"", "secret"}, "secret"},
        {"a pass, another stored", "secret", "wrong", false, {"", "wrong"}, "wrong"},
    };
    useDaemonControllers();
    for (const AuthCase &c : cases) {
        SCOPED_TRACE(c.name);
        vqtest::SimScannerState state;
        state.accessPass = c.scannerPass;
        startScanner(state);
        storeRecord(kScannerSerial, c.storedPass);
        std::shared_ptr<vq::ZQTarvikTcpIF> link = connectScanner();
        std::shared_ptr<vq::ZQTarvikController> worker = controller();
        ASSERT_TRUE(worker);
        // A scanner without a pass is offered the empty one by the connect itself.
        std::vector<std::string> expected;
        if (c.scannerPass.empty()) expected.push_back("");

        if (c.accepted) {
            ASSERT_TRUE(eventually([&] { return countOf("13") >= 3; }));
            EXPECT_TRUE(worker->authenticated());
            EXPECT_EQ(worker->tarvikStatus(), vq::kTarvikStatusReady);
            // One authentication, then none while the status stays above 1.
            expected.insert(expected.end(), c.cycleOffers.begin(), c.cycleOffers.end());
            EXPECT_EQ(offeredPasses(), expected);
        } else {
            // Refused: status 1, and the next cycle tries again; no status is read.
            const size_t twoCycles = expected.size() + 2 * c.cycleOffers.size();
            ASSERT_TRUE(eventually([&] { return countOf("03") >= twoCycles; }));
            EXPECT_FALSE(worker->authenticated());
            EXPECT_EQ(worker->tarvikStatus(), vq::kTarvikStatusRefused);
            EXPECT_EQ(countOf("13"), 0u);
            for (int cycle = 0; cycle < 2; ++cycle) {
                expected.insert(expected.end(), c.cycleOffers.begin(), c.cycleOffers.end());
            }
            std::vector<std::string> offered = offeredPasses();
            offered.resize(expected.size());
            EXPECT_EQ(offered, expected);
        }
        EXPECT_EQ(storedPassword(), c.storedAfter);

        link->disconnect();
        ASSERT_TRUE(eventually([&] { return worker->threadTerminated(); }));
        model().deleteDeviceManagementData(*model().deviceManagementData(kScannerSerial));
        scanner.reset();
    }
}

TEST_F(ControllerLoop, ANameChangedOnTheScannerIsStoredOnTheTenthCycle) {
    vqtest::SimScannerState state;
    state.deviceName = "受付";
    startScanner(state);
    useDaemonControllers();
    connectScanner();
    ASSERT_EQ(model().deviceManagementData(kScannerSerial)->deviceName(), "受付");
    scanner->update([](vqtest::SimScannerState &s) { s.deviceName = "二階の受付"; });

    ASSERT_TRUE(eventually([&] {
        return model().deviceManagementData(kScannerSerial)->deviceName() == "二階の受付";
    }));
    // The settings were read once, after the tenth status poll, and only then.
    std::vector<std::string> numbers = scanner->numbers();
    auto settings = std::find(numbers.begin(), numbers.end(), "09");
    ASSERT_NE(settings, numbers.end());
    EXPECT_EQ(std::count(numbers.begin(), settings, "13"), 10);
}

TEST_F(ControllerLoop, ADeletedRecordDisconnectsTheScanner) {
    startScanner({});
    useDaemonControllers();
    std::shared_ptr<vq::ZQTarvikTcpIF> link = connectScanner();
    std::shared_ptr<vq::ZQTarvikController> worker = controller();
    ASSERT_TRUE(eventually([&] { return countOf("13") >= 1; }));

    model().deleteDeviceManagementData(*model().deviceManagementData(kScannerSerial));
    ASSERT_TRUE(eventually([&] { return worker->threadTerminated(); }));
    EXPECT_FALSE(link->connected());
    EXPECT_FALSE(monitor().isConnected(kScannerSerial));
    EXPECT_EQ(controller(), nullptr);
    EXPECT_TRUE(manager().deviceList().empty());
    EXPECT_EQ(countOf("30"), 1u);  // the goodbye
}

TEST_F(ControllerLoop, AFailedCycleResetsTheStatusAndTheNextOneAuthenticatesAgain) {
    startScanner({});
    useDaemonControllers();
    std::shared_ptr<vq::ZQTarvikTcpIF> link = connectScanner();
    std::shared_ptr<vq::ZQTarvikController> worker = controller();
    ASSERT_TRUE(eventually([&] { return worker->tarvikStatus() == vq::kTarvikStatusReady; }));

    // The record cannot be read while the database is closed.
    model().terminate();
    ASSERT_TRUE(eventually([&] { return worker->tarvikStatus() == vq::kTarvikStatusNotKnown; }));
    // The status is set first, then the failure is written to the scanner's log.
    EXPECT_TRUE(eventually([&] {
        return vqtest::readText(*link->logFilePath()).find("Tarvik制御クラスで例外発生") !=
               std::string::npos;
    }));
    EXPECT_TRUE(link->connected());

    const size_t offers = countOf("03");
    model().initialize();
    ASSERT_TRUE(eventually([&] { return worker->tarvikStatus() == vq::kTarvikStatusReady; }));
    EXPECT_EQ(countOf("03"), offers + 1);
    EXPECT_TRUE(worker->authenticated());
}

// A controller whose end leaves its scanner connected: only the running flag can end its wait.
class LinkKeepingController : public vq::ZQTarvikController {
public:
    using vq::ZQTarvikController::ZQTarvikController;
    void cleanup() override {}
};

TEST_F(ControllerLoop, StopEndsTheWaitWithinOneStep) {
    // A wait between cycles of weeks: only the stop can end it.
    vq::ZQDaemonTimings timings = vq::ZQDaemonTimings::current();
    timings.controller.sleepStep = milliseconds(5);
    timings.controller.networkSleepSteps = 1000000000;
    vq::ZQDaemonTimings::set(timings);
    startScanner({});

    for (bool keepLink : {false, true}) {
        SCOPED_TRACE(keepLink ? "the flag alone" : "the disconnect and the flag");
        vq::ZQDaemonFactories factories = vq::ZQDaemonFactories::current();
        factories.tarvikController = [keepLink](std::shared_ptr<vq::ZQBaseTarvikIF> transport)
            -> std::shared_ptr<vq::ZQTarvikController> {
            if (keepLink) return std::make_shared<LinkKeepingController>(std::move(transport));
            return std::make_shared<vq::ZQTarvikController>(std::move(transport));
        };
        vq::ZQDaemonFactories::set(factories);
        const size_t polls = countOf("13");
        std::shared_ptr<vq::ZQTarvikTcpIF> link = connectScanner();
        std::shared_ptr<vq::ZQTarvikController> worker = controller();
        ASSERT_TRUE(eventually([&] { return countOf("13") == polls + 1; }));

        auto stopped = std::async(std::launch::async, [&] { worker->stop(); });
        ASSERT_EQ(stopped.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_TRUE(worker->threadTerminated());
        EXPECT_EQ(link->connected(), keepLink);
        EXPECT_EQ(countOf("13"), polls + 1);
        link->disconnect();
    }
}

}  // namespace
