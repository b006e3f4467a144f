// vq3-ctl run as a program against the daemon and the simulated scanner.
#include <gtest/gtest.h>

#include "card_jpeg.h"
#include "daemon_process.h"
#include "tool_runs.h"

namespace vqtest {
namespace {

ToolRun ctl(const std::vector<std::string> &arguments) {
    return runTool(VQ3_CTL_PROGRAM, arguments);
}

// vq3-ctl's exit status and standard error, its standard output sent to the file named (the
// arguments are plain words).
struct CtlErrors {
    int status;
    std::string errors;
};
CtlErrors ctlInto(const std::string &output, const std::vector<std::string> &arguments,
                  const std::string &home) {
    std::string command = VQ3_CTL_PROGRAM;
    for (const std::string &argument : arguments) command += " '" + argument + "'";
    const std::string errors = home + "/ctl-errors";
    const int status = std::system((command + " >" + output + " 2>" + errors).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(errors)};
}

using Vq3CtlTool = DaemonServiceTest;

TEST_F(Vq3CtlTool, DrivesTheDaemonFromTheCommandLine) {
    auto daemon = startDaemon();
    const std::vector<uint8_t> front = cardJpeg(24, 16, 1);
    scanner.update([&](SimScannerState &s) { s.cards = {SimCard{front, {}, {}, false}}; });
    const std::string port = std::to_string(scanner.tcpPort());

    ToolRun connected =
        ctl({"connectDeviceManually:portNumber:keepConnection:", "127.0.0.1", port, "true"});
    ASSERT_EQ(connected.status, 0);
    EXPECT_NE(connected.output.find("serialNumber: RVT82000001\n"), std::string::npos);
    EXPECT_NE(connected.output.find("commandNumber: 02\n"), std::string::npos);
    ASSERT_TRUE(eventually([] {
        return ctl({"listDevices"}).output.find("serialNumber: RVT82000001") != std::string::npos;
    }));

    ToolRun named = ctl({"changeDeviceName:deviceName:", "RVT82000001", "Desk"});
    ASSERT_EQ(named.status, 0);
    EXPECT_NE(named.output.find("deviceName: Desk\n"), std::string::npos);
    EXPECT_EQ(scanner.state().deviceName, "Desk");

    const std::string folder = home + "/images";
    std::filesystem::create_directory(folder);
    ToolRun image =
        ctl({"--save", folder, "getNameCardImage:getMethod:index:", "RVT82000001", "1", "0"});
    ASSERT_EQ(image.status, 0);
    EXPECT_NE(image.output.find("frontImageData: <" + std::to_string(front.size()) + " bytes> -> "),
              std::string::npos);
    EXPECT_EQ(readText(folder + "/frontImageData"), std::string(front.begin(), front.end()));

    // Nothing where a result was expected (no such scanner) is a failure, reported on the
    // standard error.
    ToolRun nothing = ctl({"getStatus:", "NOSUCH"});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.output, "");
    EXPECT_EQ(ctl({"deviceListChanged"}).status, 0);

    // A port beyond 16 bits is refused (code 13), not cut: exit status 1.
    EXPECT_EQ(ctl({"connectDeviceManually:portNumber:keepConnection:", "127.0.0.1",
                   std::to_string(scanner.tcpPort() + 65536), "true"})
                  .status,
              1);

    // A ZQException of the daemon: exit status 1.
    EXPECT_EQ(ctl({"enableNetworkSettings:tcpPortNumber:ipAddress:subnetMask:defaultGateway:",
                   "RVT82000001", "5000", "1.2.3", "255.0.0.0", "0.0.0.0"})
                  .status,
              1);

    // The refused settings above may have the daemon connect to the scanner again: wait until
    // it is connected, so the next call reaches the scanner.
    ASSERT_TRUE(eventually(
        [] { return ctl({"listDevices"}).output.find("isConnected: true") != std::string::npos; }));

    // Every way a call fails is a non-zero status with the reason on the standard error: no
    // card at the index (the scanner's responseCode 1, the reply still printed), port 0, and a
    // result that cannot be written.
    struct Failure {
        std::vector<std::string> arguments;
        std::string output;
        std::string reason;
    };
    const Failure failures[] = {
        {{"--save", folder, "getNameCardImage:getMethod:index:", "RVT82000001", "1", "5"},
         home + "/image-out",
         "failed: the scanner answered responseCode 1"},
        {{"enableNetworkSettings:tcpPortNumber:ipAddress:subnetMask:defaultGateway:", "RVT82000001",
          "0", "127.0.0.1", "255.0.0.0", "0.0.0.0"},
         home + "/out",
         "tcpPortNumber"},
        {{"listDevices"}, "/dev/full", "could not write the result: No space left on device"},
    };
    for (const Failure &f : failures) {
        SCOPED_TRACE(f.arguments[0]);
        CtlErrors run = ctlInto(f.output, f.arguments, home);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find(f.reason), std::string::npos) << run.errors;
    }
    EXPECT_NE(readText(home + "/image-out").find("responseCode: 1\n"), std::string::npos);

    // Bad usage: exit status 2, nothing called.
    EXPECT_EQ(ctl({}).status, 2);
    EXPECT_EQ(ctl({"noSuchOperation"}).status, 2);
    EXPECT_EQ(ctl({"getStatus:"}).status, 2);
    EXPECT_EQ(ctl({"getNameCardImage:getMethod:index:", "S", "one", "0"}).status, 2);
    EXPECT_EQ(ctl({"connectDeviceManually:portNumber:keepConnection:", "h", "1", "maybe"}).status,
              2);
    ToolRun operations = ctl({"operations"});
    EXPECT_EQ(operations.status, 0);
    EXPECT_EQ(std::count(operations.output.begin(), operations.output.end(), '\n'), 28);

    ToolRun stopped = ctl({"terminateDaemonProgram"});
    EXPECT_EQ(stopped.status, 0);
    EXPECT_EQ(stopped.output, "(nothing)\n");
    EXPECT_EQ(daemon->exitStatus(), 0);
    EXPECT_EQ(ctl({"listDevices"}).status, 1);
}

// The scanner on the simulated USB device: listed without an address.
TEST_F(Vq3CtlTool, ListsAScannerOnUsbWithAnEmptyAddress) {
    useUsbScanner();
    auto daemon = startDaemon();
    ASSERT_TRUE(eventually([&] { return client.listDevices().size() == 1; }));
    ToolRun listed = ctl({"listDevices"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.output.find("  serialNumber: RVT82000001\n"), std::string::npos);
    EXPECT_NE(listed.output.find("  ipAddress: \n"), std::string::npos);
    EXPECT_NE(listed.output.find("  isConnected: true\n"), std::string::npos);
    client.terminateDaemonProgram();
    EXPECT_EQ(daemon->exitStatus(), 0);
}

}  // namespace
}  // namespace vqtest
