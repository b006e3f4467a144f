// The vq3-db tool, run as a program with HOME pointed at an empty folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tool_runs.h"
#include "vq/database.h"
#include "vq/zq_vessaro_file_constants.h"

namespace {

namespace fs = std::filesystem;
using vqtest::ToolRun;

// Each call is a run of its own, so one command's results reach the next only through the files
// below HOME.
vqtest::ToolRun runTool(const std::vector<std::string> &arguments) {
    return vqtest::runTool(VQ3_DB_PROGRAM, arguments);
}

using Vq3DbTool = vqtest::FreshHomeTest;

TEST_F(Vq3DbTool, InitMakesTheSystemDatabaseWithOwnerOnlyModes) {
    ToolRun run = runTool({"init"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string folder = home + "/Library/Application Support/TORVANE/VQ-3";
    const std::string file = folder + "/system.db";
    EXPECT_EQ(vq::ZQVessaroFileConstants::systemDatabaseFilePath(), file);
    EXPECT_NE(run.output.find("system database: " + file), std::string::npos);
    // init prints "type name" on each line. Matching the newline too makes the name match to its
    // end, so a longer name with the same start would not pass.
    for (const char *table : {"common_settings", "device_management", "library_management",
                              "serial_numbers", "stock_management", "system_settings"}) {
        EXPECT_NE(run.output.find(std::string("table ") + table + "\n"), std::string::npos)
            << table;
    }
    EXPECT_NE(run.output.find("index IDX_LIBRARY_MANAGEMENT_DISPLAY_ORDER\n"), std::string::npos);
    EXPECT_NE(run.output.find("index IDX_STOCK_MANAGEMENT_DISPLAY_ORDER\n"), std::string::npos);
    // The mask drops the bits beyond read, write and execute. Comparing for equality means that
    // any group or other permission fails the test.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::mask, fs::perms::owner_all);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write);

    ToolRun again = runTool({"init"});  // a second init changes nothing
    EXPECT_EQ(again.status, 0);
    ToolRun libraries = runTool({"libraries"});
    EXPECT_EQ(libraries.status, 0);
    // One library: "1<tab>ライブラリ<tab><the default card folder><tab><id>".
    EXPECT_EQ(libraries.output.rfind("1\tライブラリ\t" + home + "/Documents/VQ-3/ライブラリ\t", 0),
              0u)
        << libraries.output;
    // The command prints one line per library and one per stock, so a single newline means one
    // library without stocks, even after two inits.
    EXPECT_EQ(std::count(libraries.output.begin(), libraries.output.end(), '\n'), 1);
}

// The test writes the device through the model in its own process, then reads it back through the
// tool.
TEST_F(Vq3DbTool, DevicesShowNoAccessPass) {
    ASSERT_EQ(runTool({"init"}).status, 0);
    vq::ZQSystemDatabaseModel &model = vq::ZQSystemDatabaseModel::instance();
    model.initialize();
    vq::ZQDeviceManagementData device;
    device.setDeviceId(3);
    device.setSerialNumber("A1234567890");
    device.setDeviceName("受付");
    device.setPassword("very-secret-pass");
    device.setStaticIp("192.168.0.5");
    device.setStaticPortNumber(50000);
    model.insertDeviceManagementData(device);
    model.setCommonSettingsValue("isUseFemuro", "1");
    // Ends this process's use of the database before the tool opens the same file.
    model.terminate();

    ToolRun devices = runTool({"devices"});
    ASSERT_EQ(devices.status, 0);
    // The match starts at the serial number, which leaves out the kind column before it.
    EXPECT_NE(devices.output.find("A1234567890\t受付\tset\t192.168.0.5\t50000"), std::string::npos)
        << devices.output;
    EXPECT_EQ(devices.output.find("very-secret-pass"), std::string::npos);

    ToolRun settings = runTool({"settings"});
    ASSERT_EQ(settings.status, 0);
    // This line is printed only when a settings row exists, so it also shows that one is there
    // with no user id.
    EXPECT_NE(settings.output.find("user id: (null)\n"), std::string::npos);
    EXPECT_NE(settings.output.find("isUseFemuro = 1\n"), std::string::npos);
}

TEST_F(Vq3DbTool, ShowingCommandsNeedAnExistingDatabase) {
    for (const char *command : {"devices", "settings", "libraries"}) {
        EXPECT_EQ(runTool({command}).status, 1) << command;
    }
    // Status 1 could also come from a database error. The absent folder shows that the commands
    // made nothing.
    EXPECT_FALSE(fs::exists(home + "/Library"));
    // Bad usage is found before the check for the file, so it gives 2 even without a database.
    EXPECT_EQ(runTool({}).status, 2);
    EXPECT_EQ(runTool({"drop"}).status, 2);
}

}  // namespace
