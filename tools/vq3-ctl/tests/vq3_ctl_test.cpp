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
