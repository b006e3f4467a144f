// The user client's sixteen selectors: what each refuses before the engine runs, the open
// and close of the driver, the notification port.
#include <gtest/gtest.h>

#include <cstdio>

#include "driver_fixture.h"

namespace rvt820test {
namespace {

// A request selector, its structure sizes and the names of its handler and engine messages.
struct RequestSelector {
    uint32_t selector;
    // The size refusals expect an exact match here: an input one byte longer is turned down.
    uint32_t inputSize;
    // A lower bound: one byte less is refused. Selector 2, for instance, is tried with 87 bytes of
    // output against its 88.
    uint32_t outputMinimum;
    const char *handler;     // "<handler> Enter." / "<handler> Exit.(0x...)"
    bool handlerExit;        // whether refused structures log the handler's exit
    const char *engineExit;  // "<engineExit>.(0x...)" at the end of a request
};

// The selectors whose sizes are checked in the engine. 0 and 1 (open and close) and 11 are left
// out because they answer without starting a request. The texts are matched literally against the
// log, so they must be spelled as the driver prints them, even where handler and engine names
// differ, as for selector 3.
const RequestSelector kRequests[] = {
    {2, 8, 88, "ConnectRequest", true, "ConnectRequest Exit"},
    {3, 28, 12, "AuthenticateAccessPassRequest", false, "AuthenticateAccessPath Exit"},
    {4, 28, 12, "ChangeAccessPassRequest", true, "ChangAccessPath Exit"},
    {5, 20, 12, "ChangeSystemTimeRequest", true, "ChangeSystemTimeRequest Exit"},
    {6, 64, 64, "ChangeDeviceSettingRequest", true, "ChangeDeviceSettingRequest Exit"},
    {7, 28, 28, "ChangeNetworkSettingRequest", true, "ChangeNetworkSettingRequest Exit"},
    {8, 8, 64, "GetStatusRequest", true, "GetStatusRequest Exit"},
    {9, 12, 24, "GetErrorLogRequest", true, "GetErrorLogRequest Exit"},
    {10, 12, 56, "GetScanImageRequest", true, "GetScanImageRequest Exit"},
    {12, 8, 12, "InitializeSettingRequest", true, "InitializeSettingRequest Exit"},
    {13, 8, 12, "BeginFirmwareUpdateRequest", true, "BeginFirmwareUpdateRequest Exit"},
    {14, 24, 12, "SendFirmwareFileRequest", true, "SendFirmwareFileRequest Exit"},
    {15, 8, 12, "DisconnectRequest", false, "DisconnectRequest Exit"},
};

// The result is printed as bare lower-case hexadecimal, so kIOReturnBadArgument ends the line with
// "(0xe00002c2)". The text must match a whole log line, brackets and final dot included.
std::string exitLine(const char *name, IOReturn result) {
    char text[128];
    std::snprintf(text, sizeof text, "[RVT820]:<-- %s.(0x%x)", name, result);
    return text;
}

// Lines that show the engine began a request.
size_t commandLines(const std::vector<std::string> &lines) {
    // Matches by substring, so the id printed after the equals sign does not matter, and a line
    // counts once.
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](const auto &line) {
        return line.find("CommandID = ") != std::string::npos;
    }));
}

using UserClientSelectors = DriverTest;

TEST_F(UserClientSelectors, Selector16IsUnsupportedAndLeavesTheEngineAlone) {
    open();
    // The whole log is compared below, so the lines written while opening must go first.
    log.clear();
    // The 0xAA fill makes any write to the output visible in the last check.
    Bytes input(8, 'X'), output(64, 0xAA);
    EXPECT_EQ(call(16, input, output), kIOReturnUnsupported);
    // 16 is the first number past the last selector and 200 lies far beyond it, so both the edge
    // of the range and a distant value are tried.
    EXPECT_EQ(call(200, input, output), kIOReturnUnsupported);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "[RVT820]:ExternalMethod(Selector No.16) Enter.",
                  "[RVT820]:--> Unsupporte Method(Selector No.16). returned 0xe00002c7.",
                  "[RVT820]:ExternalMethod(Selector No.200) Enter.",
                  "[RVT820]:--> Unsupporte Method(Selector No.200). returned 0xe00002c7."}));
    EXPECT_TRUE(device->writes().empty());
    EXPECT_EQ(output, Bytes(64, 0xAA));
}

TEST_F(UserClientSelectors, OpenAndCloseTakeNoStructures) {
    open();
    auto client = userClient();
    ASSERT_NE(client, nullptr);
    Bytes some(8, 1), none;
    // One refusal is provoked by an input and the other by an output, so each direction is covered
    // once.
    EXPECT_EQ(call(0, some, none), kIOReturnBadArgument);
    EXPECT_EQ(call(1, none, some), kIOReturnBadArgument);
    // Neither refused call may change the state, and the fixture's open() alone does not count as
    // opening the driver.
    EXPECT_FALSE(driver()->isOpen());

    log.clear();
    EXPECT_EQ(call(0, none, none), kIOReturnSuccess);
    // Asks whether this very client holds the driver; the call without an argument further down
    // asks whether anyone does.
    EXPECT_TRUE(driver()->isOpen(client.get()));
    EXPECT_EQ(call(1, none, none), kIOReturnSuccess);
    EXPECT_FALSE(driver()->isOpen());
    EXPECT_EQ(
        log.lines(),
        (std::vector<std::string>{
            "[RVT820]:ExternalMethod(Selector No.00) Enter.",
            "[RVT820]:--> TarvikUserClientOpen Enter.", "[RVT820]:----> DeviceCheck Enter.",
            "[RVT820]:<---- DeviceCheck Exit.(0x0)", "[RVT820]:<-- TarvikUserClientOpen Exit.(0x0)",
            "[RVT820]:ExternalMethod(Selector No.01) Enter.",
            "[RVT820]:--> TarvikUserClientClose Enter.",
            "[RVT820]:<-- TarvikUserClientClose Exit.(0x0)"}));

    // With the device gone the open fails; the close still answers.
    device->unplug();
    log.clear();
    // The caller receives kIOReturnNoDevice while the log line carries a different code,
    // 0xe00002d9, so the two are checked separately.
    EXPECT_EQ(call(0, none, none), kIOReturnNoDevice);
    EXPECT_EQ(log.count("[RVT820]:<---- DeviceCheck Failed. Device not attached.(0xe00002d9)"), 1u);
    EXPECT_EQ(call(1, none, none), kIOReturnSuccess);
}

TEST_F(UserClientSelectors, Selector11AnswersAtOnceAndLeavesTheOutput) {
    open();
    Bytes input(8, 'X'), output(20, 0xAA);
    EXPECT_EQ(call(11, input, output), kIOReturnSuccess);
    EXPECT_EQ(output, Bytes(20, 0xAA));
    EXPECT_TRUE(device->writes().empty());
    // The structure check still comes before the immediate answer, so an empty input is refused
    // even though no request would be sent.
    EXPECT_EQ(call(11, {}, output), kIOReturnBadArgument);
}

TEST_F(UserClientSelectors, MissingStructuresAreRefusedBeforeTheEngine) {
    open();
    std::vector<RequestSelector> all(std::begin(kRequests), std::end(kRequests));
    // Selector 11 shares the structure check, so it joins the list for this test only. Its engine
    // text stays empty because this loop never reads that field.
    all.push_back({11, 8, 8, "ReceiveScanImageRequest", true, ""});
    for (const RequestSelector &request : all) {
        SCOPED_TRACE(request.selector);
        Bytes input(request.inputSize, 0), output(request.outputMinimum, 0);
        // Output only, input only, then neither: one missing structure is enough for a refusal.
        const std::pair<Bytes, Bytes> missing[] = {{{}, output}, {input, {}}, {{}, {}}};
        for (const auto &[in, out] : missing) {
            log.clear();
            // The pair is const and the call takes its output as a writable buffer, so each round
            // works on a copy.
            Bytes into = out;
            EXPECT_EQ(call(request.selector, in, into), kIOReturnBadArgument);
            std::vector<std::string> expected = {
                "[RVT820]:ExternalMethod(Selector No." +
                    std::string(request.selector < 10 ? "0" : "") +
                    std::to_string(request.selector) + ") Enter.",
                std::string("[RVT820]:--> ") + request.handler + " Enter.",
                "[RVT820]:<-- checkParameter receive invalid parameter."};
            // Selectors 3 and 15 log no handler exit after a refusal, so their expected log stops
            // one line earlier.
            if (request.handlerExit) {
                expected.push_back(std::string("[RVT820]:<-- ") + request.handler +
                                   " Exit.(0xe00002c2)");
            }
            // Comparing the complete log also proves that no engine line was written.
            EXPECT_EQ(log.lines(), expected);
        }
    }
    EXPECT_TRUE(device->writes().empty());
}

TEST_F(UserClientSelectors, WrongSizesAreRefusedWithTheirMessages) {
    open();
    for (const RequestSelector &request : kRequests) {
        SCOPED_TRACE(request.selector);
        // Only one size is wrong at a time: the long input goes with a valid output, and the short
        // output with a valid input, so each message can be tied to its cause.
        Bytes longer(request.inputSize + 1, 0), right(request.inputSize, 0);
        Bytes output(request.outputMinimum, 0), shorter(request.outputMinimum - 1, 0);
        log.clear();
        EXPECT_EQ(call(request.selector, longer, output), kIOReturnBadArgument);
        EXPECT_EQ(log.count("[RVT820]:<-- inStructSize is invalid."), 1u);
        EXPECT_EQ(log.count(exitLine(request.engineExit, kIOReturnBadArgument)), 1u);
        log.clear();
        EXPECT_EQ(call(request.selector, right, shorter), kIOReturnBadArgument);
        EXPECT_EQ(log.count("[RVT820]:<-- outStructSize is invalid."), 1u);
        // Unlike a missing structure, a wrong size is found after the engine has begun the
        // request, so its command line appears once although the call fails.
        EXPECT_EQ(commandLines(log.lines()), 1u);
    }
    // Beginning a request is not sending it: the refusals must come before anything is written to
    // the device.
    EXPECT_TRUE(device->writes().empty());
    EXPECT_TRUE(device->waitForPendingRead());  // each request left a read in flight
}

TEST_F(UserClientSelectors, OneNotificationPortAtATime) {
    open();
    auto client = userClient();
    // With nothing registered there is nothing to release, and that is reported as an error, not
    // ignored.
    EXPECT_EQ(client->unRegisterNotificationPort(), kIOReturnError);
    EXPECT_EQ(client->registerNotificationPort(7, 0, 0), kIOReturnSuccess);
    // A second port does not replace the first; it is refused until the first is unregistered.
    EXPECT_EQ(client->registerNotificationPort(8, 0, 0), kIOReturnError);
    EXPECT_EQ(log.count("[RVT820]:registerNotificationPort Driver port already registered."), 1u);
    EXPECT_EQ(client->unRegisterNotificationPort(), kIOReturnSuccess);
    // The port refused above is now accepted, which shows that unregistering really frees the
    // place.
    EXPECT_EQ(client->registerNotificationPort(8, 0, 0), kIOReturnSuccess);
}

}  // namespace
}  // namespace rvt820test
