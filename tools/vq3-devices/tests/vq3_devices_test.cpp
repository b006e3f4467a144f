// The vq3-devices tool, run as a program with HOME pointed at an empty folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "simulated_scanner.h"
#include "tool_runs.h"

namespace {

namespace fs = std::filesystem;
using vqtest::ToolRun;

// Nothing but the files below HOME carries over from one call to the next.
vqtest::ToolRun runTool(const std::vector<std::string> &arguments) {
    return vqtest::runTool(VQ3_DEVICES_PROGRAM, arguments);
}

using Vq3DevicesTool = vqtest::FreshHomeTest;

TEST_F(Vq3DevicesTool, SettingsAreStoredAndShownPerScanner) {
    ToolRun empty = runTool({"settings"});
    ASSERT_EQ(empty.status, 0);
    // With no settings file yet, the list of auto-save texts is empty and the application's path
    // is a default.
    EXPECT_EQ(empty.output, "application: /Applications/VQ-3.app\n");
    // A scanner never stored: the defaults with its serial number; nothing is written.
    EXPECT_EQ(runTool({"settings", "S1"}).output, "S1\t0\t0\t0\t\t\t1\t0\t1\t0\t\n");
    EXPECT_FALSE(fs::exists(home + "/Library"));

    // The line has ten fields, the fewest accepted. Its first field, "other", gives way to the
    // serial argument S1, and the text shown has an eleventh, empty field, hence the tab at its
    // end.
    ToolRun stored = runTool({"settings", "S1", "other\t1\t1\t2\tid\tsub\t1\t0\t1\t0"});
    ASSERT_EQ(stored.status, 0);
    EXPECT_EQ(stored.output, "S1\t1\t1\t2\tid\tsub\t1\t0\t1\t0\t\n");
    runTool({"settings", "S2", "S2\t1\t0\t0\t\t\t1\t0\t1\t0"});
    // Storing S2 must leave S1's line as it was, and both must be read back from the file by a new
    // run.
    EXPECT_EQ(runTool({"settings"}).output,
              "application: /Applications/VQ-3.app\n"
              "S1\t1\t1\t2\tid\tsub\t1\t0\t1\t0\t\n"
              "S2\t1\t0\t0\t\t\t1\t0\t1\t0\t\n");
    EXPECT_TRUE(fs::exists(home + "/Library/Application Support/TORVANE/VQ-3/daemon.settings"));

    // Two fields are too few for a line, but the argument count is right, so this is a failure (1)
    // and not bad usage (2).
    EXPECT_EQ(runTool({"settings", "S3", "too\tshort"}).status, 1);
}

TEST_F(Vq3DevicesTool, ConnectRegistersTheScannerUntilItIsDisconnected) {
    vqtest::SimScannerState state;
    state.serialNumber = "RVT82000077";
    state.deviceName = "front desk";
    vqtest::SimulatedScanner scanner(state);
    // Without SECONDS the tool disconnects as soon as it has printed the first list.
    ToolRun run = runTool({"connect", "127.0.0.1", std::to_string(scanner.tcpPort())});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("connected: 1 device(s)\nRVT82000077\tfront desk\t"),
              std::string::npos)
        << run.output;
    // These are the columns after the kind, which neither check looks at.
    EXPECT_NE(run.output.find("\t127.0.0.1\tregistered\tcontroller\n"), std::string::npos)
        << run.output;
    // The second list follows disconnect() without a pause, so the scanner must be gone from it by
    // then.
    EXPECT_NE(run.output.find("disconnected: 0 device(s)\n"), std::string::npos) << run.output;
    // connect initializes the system database itself, with no earlier run of vq3-db.
    EXPECT_TRUE(fs::exists(home + "/Library/Application Support/TORVANE/VQ-3/system.db"));
}

TEST_F(Vq3DevicesTool, ProbeAsksTheScannerWhoItIs) {
    vqtest::SimScannerState state;
    state.serialNumber = "RVT82000078";
    state.deviceName = "front desk";
    // The probe is given no pass, yet it must still get its answer and report only that one is
    // set.
    state.accessPass = "secret";
    vqtest::SimulatedScanner scanner(state);
    ToolRun run = runTool({"probe", "127.0.0.1", std::to_string(scanner.tcpPort())});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              "response code: 0\nserial number: RVT82000078\nname: front desk\n"
              "firmware: 1.2.0.15\naccess pass: set\n");
    // The probe asks for the connection not to be kept, so the scanner must see it close.
    EXPECT_TRUE(scanner.waitForClosed(1));
}

TEST_F(Vq3DevicesTool, SearchListsTheScannersThatAnswer) {
    vqtest::SimScannerState state;
    state.serialNumber = "RVT82000079";
    vqtest::SimulatedScanner scanner(state);
    // Naming an address replaces the broadcast list, so the search goes to this machine only.
    ToolRun run = runTool(
        {"search", "--port", std::to_string(scanner.udpPort()), "--wait", "1", "127.0.0.1"});
    ASSERT_EQ(run.status, 0) << run.output;
    // No device name was set, and the serial number stands in its column. The port listed is the
    // scanner's TCP port, not the UDP port that was searched.
    EXPECT_EQ(run.output, "1 scanner(s) answered\nRVT82000079\tRVT82000079\t127.0.0.1\t" +
                              std::to_string(scanner.tcpPort()) + "\n");
}

TEST_F(Vq3DevicesTool, BadUsageAndAnAbsentScanner) {
    EXPECT_EQ(runTool({}).status, 2);
    EXPECT_EQ(runTool({"list"}).status, 2);
    EXPECT_EQ(runTool({"connect", "127.0.0.1"}).status, 2);
    // "port" is no whole number, so it is refused before a connection is tried.
    EXPECT_EQ(runTool({"connect", "127.0.0.1", "port"}).status, 2);
    EXPECT_EQ(runTool({"settings", "S", "line", "more"}).status, 2);
    EXPECT_EQ(runTool({"probe", "127.0.0.1"}).status, 2);
    // Zero parses as a number but is outside the accepted range of 1 to 65535.
    EXPECT_EQ(runTool({"search", "--port", "0"}).status, 2);
    EXPECT_EQ(runTool({"search", "--wait"}).status, 2);
    // A port nobody listens on.
    vqtest::SimulatedScanner scanner;
    // The number is read while the scanner still runs; stopping it then leaves the port without a
    // listener.
    const std::string port = std::to_string(scanner.tcpPort());
    scanner.stop();
    EXPECT_EQ(runTool({"connect", "127.0.0.1", port}).status, 1);
    EXPECT_EQ(runTool({"probe", "127.0.0.1", port}).status, 1);
}

}  // namespace
