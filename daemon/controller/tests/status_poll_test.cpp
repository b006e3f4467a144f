// The controller's status poll against the simulated scanner: the status codes and trouble
// lists of status replies, the alternation of lasting states, replies that fail, and the start
// of the desktop application when images arrive.
#include "controller_test_support.h"
#include "telegram_bytes.h"

namespace {

using vqtest::kScannerSerial;
using vqtest::SimStep;

// Reply 14 with the given words, the counters 0.
std::vector<uint8_t> statusReply(uint32_t status, uint32_t errorDetail, uint32_t jamDetail) {
    // An errorDetail and a jamDetail in swapped places would still make a well-formed reply, but
    // name other troubles: the same bit 0x01 means code 8 in the first and 11 in the second.
    vqtest::Telegram t("14");
    t.i32(0).i32(status).i32(errorDetail).i32(jamDetail);
    for (int counter = 0; counter < 7; ++counter) t.i32(0);
    return t.date(2013, 4, 5, 6, 7, 8).bytes();
}

// Flags of the status word.
constexpr uint32_t kRunning = 0x01;
// Without this bit the detail words do not reach the status, yet they still fill the trouble list:
// status 0 with errorDetail 0x01 and jamDetail 0x04 gives code 2 and the list {8, 9}.
constexpr uint32_t kErrorDetail = 0x02;

// A controller of its own (not started, authenticated) for the registered scanner; the
// manager's controller is the registry's idle fake, so every poll is the test's.
class StatusPoll : public vqtest::ControllerTest {
protected:
    // Asks for no status itself. Each call replaces scanner, link and controller, so the first
    // reloadStatus() after it starts from kTarvikStatusNotKnown. The scanner has to run before
    // connectScanner(), which reads its port.
    void poll(const vqtest::SimScannerState &state = {}) {
        startScanner(state);
        link = connectScanner();
        controller = std::make_shared<vq::ZQTarvikController>(link);
        // No cycle() runs here to authenticate the controller, and without this reloadStatus()
        // would send nothing.
        controller->setAuthenticated(true);
    }
    // The controller shares the link, so it goes first, then the link; the base then tears down
    // the registry and destroys the scanner last.
    void TearDown() override {
        controller.reset();
        link.reset();
        vqtest::ControllerTest::TearDown();
    }

    // The status codes of the trouble entries the monitor holds for the scanner.
    std::vector<int32_t> troubles() const {
        std::vector<int32_t> codes;
        for (const vq::ZQTarvikErrorData &entry : monitor().errorlist()) {
            // EXPECT and not ASSERT, because a fatal assertion can only return from a function
            // that returns void.
            EXPECT_EQ(entry.serialNumber(), kScannerSerial);
            EXPECT_EQ(entry.ipAddress(), "127.0.0.1");
            EXPECT_FALSE(entry.isUsb());
            codes.push_back(entry.status());
        }
        return codes;
    }

    // The statuses after each of count polls.
    std::vector<int32_t> statusesOf(int count) {
        std::vector<int32_t> statuses;
        for (int i = 0; i < count; ++i) {
            // The status is read after each poll, since the next one may overwrite it even when
            // the scanner's state is unchanged.
            controller->reloadStatus();
            statuses.push_back(controller->tarvikStatus());
        }
        return statuses;
    }

    // The same object the monitor registered and the controller polls, so a disconnect on either
    // side can be checked here.
    std::shared_ptr<vq::ZQTarvikTcpIF> link;
    std::shared_ptr<vq::ZQTarvikController> controller;
};

// code is the one status the controller takes, list the trouble entries of the same reply. They
// rank differently: jamDetail 0x04 | 0x02 gives code 9 but lists 10 before 9.
struct TroubleCase {
    const char *name;
    uint32_t status, errorDetail, jamDetail;
    int32_t code;
    std::vector<int32_t> list;
};

TEST_F(StatusPoll, TroubleFlagsGiveOneStatusAndTheListOfAll) {
    // The last row shows the whole list order: errorDetail 0x01 gives 8, then jamDetail 0x01,
    // 0x02, 0x04 give 11, 10, 9, then errorDetail 0x04, 0x08, 0x10, 0x20 give 13, 6, 7, 12.
    // errorDetail 0x02 adds no entry of its own, so with jamDetail 0 the list stays empty and the
    // code is 0.
    const TroubleCase cases[] = {
        {"nothing", 0, 0, 0, 2, {}},
        {"cover open and missed feed", kErrorDetail, 0x01 | 0x02, 0x01, 8, {8, 11}},
        {"card remaining and size error", kErrorDetail, 0x02, 0x04 | 0x02, 9, {10, 9}},
        {"flags without error detail", 0, 0x01, 0x04, 2, {8, 9}},
        {"error detail, no known flag", kErrorDetail, 0x02, 0, 0, {}},
        {"lamp, box full, memory full", kErrorDetail, 0x04 | 0x08 | 0x20, 0, 13, {13, 6, 12}},
        {"no box and memory full", kErrorDetail, 0x10 | 0x20, 0, 7, {7, 12}},
        {"size error alone", kErrorDetail, 0x02, 0x02, 10, {10}},
        {"every flag", kErrorDetail, 0x3F, 0x07, 8, {8, 11, 10, 9, 13, 6, 7, 12}},
    };
    poll();
    for (const TroubleCase &c : cases) {
        SCOPED_TRACE(c.name);
        // From status 2 (a clean reply), so a code other than 2 is a change.
        scanner->script("13", {SimStep::raw(statusReply(0, 0, 0))});
        // This poll also has to empty the trouble list, or entries of the previous case could pass
        // for those of this one.
        controller->reloadStatus();
        ASSERT_EQ(controller->tarvikStatus(), vq::kTarvikStatusReady);
        EXPECT_TRUE(troubles().empty());

        scanner->script("13", {SimStep::raw(statusReply(c.status, c.errorDetail, c.jamDetail))});
        controller->reloadStatus();
        EXPECT_EQ(controller->tarvikStatus(), c.code);
        EXPECT_EQ(troubles(), c.list);
    }
}

// A status that repeats is swapped for its partner at the next poll: an open cover reads 8, then 2
// when idle or 3 while scanning, then 8 again. Scanning itself starts with 2, not 3.
TEST_F(StatusPoll, LastingStatesAlternate) {
    struct Case {
        const char *name;
        uint32_t status, errorDetail;
        std::vector<int32_t> statuses;
    };
    // Four polls make two full rounds, which tells an alternation from a single change.
    const Case cases[] = {
        {"idle", 0, 0, {2, 2, 2, 2}},
        {"scanning", kRunning, 0, {2, 3, 2, 3}},
        {"cover open", 0, 0x01, {8, 2, 8, 2}},
        {"cover open while scanning", kRunning, 0x01, {8, 3, 8, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        vqtest::SimScannerState state;
        state.status = c.status;
        state.errorDetail = c.errorDetail;
        poll(state);
        EXPECT_EQ(statusesOf(4), c.statuses);
        // The trouble list is handed over at every poll, the same each time.
        EXPECT_EQ(troubles(), c.errorDetail ? std::vector<int32_t>{8} : std::vector<int32_t>{});
        // The next case registers a new link under the same serial number, so this one is let go
        // first.
        link->disconnect();
    }
}

// Results 5 and 117 leave the link up, 102 and 103 take it down. In both groups the content of the
// reply is dropped.
TEST_F(StatusPoll, RepliesThatFailChangeNothingAndSomeDisconnect) {
    struct Case {
        int64_t result;
        bool disconnects;
    };
    for (const Case c : {Case{5, false}, Case{117, false}, Case{102, true}, Case{103, true}}) {
        SCOPED_TRACE(c.result);
        poll();
        controller->reloadStatus();
        ASSERT_EQ(controller->tarvikStatus(), vq::kTarvikStatusReady);
        // The open cover would give status 8 and a trouble entry if the reply were used, so an
        // unchanged 2 and an empty list prove that it was not.
        scanner->update([&](vqtest::SimScannerState &s) {
            s.results["14"] = c.result;
            s.errorDetail = 0x01;
        });
        controller->reloadStatus();
        EXPECT_EQ(controller->tarvikStatus(), vq::kTarvikStatusReady);
        EXPECT_TRUE(troubles().empty());
        EXPECT_EQ(link->connected(), !c.disconnects);
        EXPECT_EQ(monitor().isConnected(kScannerSerial), !c.disconnects);
        link->disconnect();
    }
}

TEST_F(StatusPoll, NothingIsAskedUnlessAuthenticatedAndAGoneLinkRaises) {
    poll();
    controller->setAuthenticated(false);
    controller->reloadStatus();
    EXPECT_EQ(countOf("13"), 0u);
    EXPECT_EQ(controller->tarvikStatus(), vq::kTarvikStatusNotKnown);

    // Authenticated again, so that the poll gets as far as the link; before, it returned quietly
    // without asking.
    controller->setAuthenticated(true);
    link->disconnect();
    EXPECT_THROW(controller->reloadStatus(), vq::ZQException);
}

TEST_F(StatusPoll, ArrivingImagesStartTheApplicationWhenTheSettingsAskForIt) {
    struct Case {
        bool edited, autoSave, autoStart, launches;
    };
    // The first row has all three settings on, and each further row turns one off, so each proves
    // necessary by itself.
    const Case cases[] = {
        {true, true, true, true},
        {false, true, true, false},
        {true, false, true, false},
        {true, true, false, false},
    };
    vqtest::SimScannerState state;
    state.cards.push_back({});
    // One controller serves all cases, and it reacts to changes only. Each case therefore starts
    // with the card untransferred and ends with it transferred.
    poll(state);
    // A running total, as the launcher's record is not emptied between cases: it stays 1 after the
    // first.
    size_t launches = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.edited << c.autoSave << c.autoStart);
        vq::ZQTarvikAutoSaveSettingsData settings;
        settings.setEdited(c.edited);
        settings.setIsExecuteAutoSave(c.autoSave);
        settings.setIsAutoStart(c.autoStart);
        vq::ZQDaemonSettings::instance().setTarvikAutoSaveSettings(kScannerSerial, settings);
        scanner->update([](vqtest::SimScannerState &s) { s.cards[0].transferred = false; });
        // Reading the flag clears it, so this drops any change left by the set-up and the next
        // true comes from the poll.
        manager().deviceListChanged();

        // Images wait: noticed once.
        controller->reloadStatus();
        EXPECT_TRUE(controller->hasTransferImage());
        EXPECT_TRUE(manager().deviceListChanged());
        if (c.launches) ++launches;
        // Images still wait, but a second poll must neither report a change nor start the
        // application again.
        controller->reloadStatus();
        EXPECT_FALSE(manager().deviceListChanged());
        // Fatal on purpose: back() below must not run on an empty list.
        ASSERT_EQ(launcher->launches().size(), launches);
        if (c.launches) {
            EXPECT_EQ(launcher->launches().back(), vqtest::launchFor(kScannerSerial));
        }

        // Transferred: noticed once, nothing started.
        scanner->update([](vqtest::SimScannerState &s) { s.cards[0].transferred = true; });
        controller->reloadStatus();
        EXPECT_FALSE(controller->hasTransferImage());
        EXPECT_TRUE(manager().deviceListChanged());
        EXPECT_EQ(launcher->launches().size(), launches);
    }
}

}  // namespace
