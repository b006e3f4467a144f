// The vq3-usb tool, run as a program in a home of its own, in front of a simulated scanner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulated_scanner.h"
#include "tool_runs.h"

namespace {

using vqtest::ToolRun;

// A run with a short wait for stale input when the driver opens.
ToolRun runTool(std::vector<std::string> arguments) {
    // Goes in front because main reads options only up to the first argument that doesn't start
    // with "--"; after the command it would count as part of the call. 30 ms also makes the second
    // wait 5 * 30 = 150 ms.
    arguments.insert(arguments.begin(), {"--flush-wait", "30"});
    return vqtest::runTool(VQ3_USB_PROGRAM, arguments);
}

using Vq3UsbTool = vqtest::FreshHomeTest;

// Compares the whole output, so a changed label, field order or number format fails here.
TEST_F(Vq3UsbTool, CallPrintsTheStatusReplysFields) {
    vqtest::SimScannerState state;
    state.totalFeedCount = 1234;
    state.cards.push_back({});
    vqtest::SimulatedScanner scanner(state);
    // The request is a bare header: 58 52 31 33 is the text "XR13" and the four zero bytes are a
    // data size of 0. The tool joins the two arguments into one byte string.
    ToolRun run = runTool({"--simulated", std::to_string(scanner.tcpPort()), "call", "8",
                           "58 52 31 33", "00 00 00 00"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              "call: 0x00000000 (success)\n"
              "commandId: XR\ncommandNumber: 14\ndataSize: 56\nresult: 0\n"
              "status: 0x00000010\nerrorDetail: 0x00000000\njamDetail: 0x00000000\n"
              "errorLogCount: 0\ntotalFeedCount: 1234\ntransferImageCount: 1\nimageCount: 1\n"
              "romFreeSpace: 4000000\n"
              "year: 2013\nmonth: 4\nday: 5\nhour: 6\nminute: 7\nsecond: 8\n");
    // Just the one command reached the scanner, so starting and opening the driver sent no
    // numbered command of their own. The reply's number is 14, the request's 13.
    EXPECT_EQ(scanner.numbers(), std::vector<std::string>{"13"});
}

TEST_F(Vq3UsbTool, CallShowsTheSizesOfMappedEntriesAndImages) {
    vqtest::SimScannerState state;
    state.errorLog.resize(3);
    vqtest::SimCard card;
    card.front = std::vector<uint8_t>(1500, 1);
    state.cards.push_back(card);
    vqtest::SimulatedScanner scanner(state);
    const std::string port = std::to_string(scanner.tcpPort());
    // Header "XR15" with data size 4 (04 00 00 00, lowest byte first), then the four data bytes 01
    // 00 00 00. The three log entries at 20 bytes each give the expected 60.
    ToolRun log = runTool({"--simulated", port, "call", "9", "5852313504000000", "01000000"});
    ASSERT_EQ(log.status, 0) << log.output;
    EXPECT_NE(log.output.find("logCount: 3\nlogAddress: 60 bytes mapped\n"), std::string::npos)
        << log.output;
    ToolRun image = runTool({"--simulated", port, "call", "10",
                             "58 52 31 37 04 00 00 00 00 00 "
                             "00 00"});
    ASSERT_EQ(image.status, 0) << image.output;
    // The card has no back image, so its size is 0 and its address is zero, which prints as "none"
    // and not as "0 bytes mapped".
    EXPECT_NE(image.output.find("frontImageSize: 1500\nbackImageSize: 0\n"
                                "frontImageAddress: 1500 bytes mapped\nbackImageAddress: none\n"),
              std::string::npos)
        << image.output;
    // The firmware file given as bytes travels behind an address.
    ToolRun firmware = runTool({"--simulated", port, "call", "14", "01 02 03"});
    ASSERT_EQ(firmware.status, 0) << firmware.output;
    // The scanner must hold the three file bytes themselves, not the request structure that
    // carried their address.
    EXPECT_EQ(scanner.state().firmwareFile, (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(Vq3UsbTool, ListShowsTheSimulatedDeviceAndItsEndpoints) {
    vqtest::SimulatedScanner scanner;
    ToolRun run = runTool({"--simulated", std::to_string(scanner.tcpPort()), "list"});
    ASSERT_EQ(run.status, 0) << run.output;
    // No ids are given, so these are the simulated device's defaults. "served" shows that the
    // driver was started before the listing and has attached to the device.
    EXPECT_EQ(run.output, "1 device(s)\n0x1209:0x0001 bulk-in 0x81 bulk-out 0x02 served\n");
}

TEST_F(Vq3UsbTool, FailuresAndBadUsage) {
    vqtest::SimulatedScanner scanner;
    const std::string port = std::to_string(scanner.tcpPort());
    // A request the driver refuses: the call's result, status 1.
    ToolRun refused = runTool({"--simulated", port, "call", "8", "58 52 31 33"});
    EXPECT_EQ(refused.status, 1);
    // The comparison is exact, which also shows that no reply fields follow a failed call.
    EXPECT_EQ(refused.output, "call: 0xe00002c2\n");

    EXPECT_EQ(runTool({"list"}).status, 2);  // no scanner named
    // A vendor without a product is refused, since the two ids only work as a pair.
    EXPECT_EQ(runTool({"--vendor", "0x1209", "list"}).status, 2);
    // Three digits don't make whole byte pairs.
    EXPECT_EQ(runTool({"--simulated", port, "call", "8", "585"}).status, 2);
    // 70000 is above 0xFFFF, the largest USB id, and is refused instead of being cut down to 16
    // bits.
    EXPECT_EQ(runTool({"--simulated", port, "--vendor", "70000", "--product", "1", "list"}).status,
              2);
    // The port was taken from the scanner while it ran, so the same arguments are still well
    // formed and only the connection fails: status 1, not 2.
    scanner.stop();
    EXPECT_EQ(runTool({"--simulated", port, "list"}).status, 1);
}

}  // namespace
