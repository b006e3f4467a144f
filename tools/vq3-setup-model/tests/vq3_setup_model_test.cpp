// vq3-setup-model run as a program over a settings file and a resources folder of the test's own.
#include <gtest/gtest.h>

#include "setup_tree.h"
#include "tool_runs.h"

namespace vqtest {
namespace {

// Runs the built tool as a program and checks its exit status and printed text against a tree made
// by the base fixture. The settings that fixture holds in memory are written to a property list,
// and an environment variable names that list for the tool. Each test then changes the installed
// application, the system version or the resources folder between runs, so the order of steps
// within a test matters.
class Vq3SetupModelTool : public SetupTreeTest {
protected:
    void SetUp() override {
        SetupTreeTest::SetUp();
        const std::string file = root + "/setup.plist";
        plist::writeFile(
            file, plist::Value(plist::Dict{{"applicationsFolder", settings.applicationsFolder},
                                           {"systemVersionFile", settings.systemVersionFile},
                                           {"pkexecPath", settings.pkexecPath},
                                           {"daemonStopTimeout", 500}}));
        setenv(vq::kSetupSettingsVariable, file.c_str(), 1);
        carryApplication(plist::Dict{{"CFBundleVersion", "1.3"}});
    }
    void TearDown() override {
        // Runs after a failed assertion too, so the next test in this process doesn't inherit the
        // path, including the missing one set below.
        unsetenv(vq::kSetupSettingsVariable);
        SetupTreeTest::TearDown();
    }
    static ToolRun tool(const std::vector<std::string> &arguments) {
        return runTool(VQ3_SETUP_MODEL_PROGRAM, arguments);
    }
};

TEST_F(Vq3SetupModelTool, StatusTellsTheFlowOfEachKindOfTree) {
    ToolRun fresh = tool({"status"});
    EXPECT_EQ(fresh.status, 0);
    EXPECT_EQ(fresh.output,
              "installed: no\ninstalledVersion: (none)\ncarriedVersion: 1.3\n"
              "canUpgrade: no\nflow: install\n");

    installApplication(plist::Dict{{"CFBundleVersion", "1.2"}});
    ToolRun older = tool({"status"});
    EXPECT_EQ(older.status, 0);
    EXPECT_EQ(older.output,
              "installed: yes\ninstalledVersion: 1.2\ncarriedVersion: 1.3\n"
              "canUpgrade: yes\nflow: upgrade\n");

    // Equal versions leave nothing to upgrade: with 1.3 installed and 1.3 carried, the tool falls
    // through to uninstall.
    installApplication(plist::Dict{{"CFBundleVersion", "1.3"}});
    ToolRun same = tool({"status"});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.output,
              "installed: yes\ninstalledVersion: 1.3\ncarriedVersion: 1.3\n"
              "canUpgrade: no\nflow: uninstall\n");
}

TEST_F(Vq3SetupModelTool, InstallArgsPrintsTheFiveArguments) {
    plist::writeFile(settings.systemVersionFile,
                     plist::Value(plist::Dict{{"ProductVersion", "10.10"}}));
    ToolRun run = tool({"install-args"});
    EXPECT_EQ(run.status, 0);
    // The resources folder comes first, then four lines of 1, three of them for the three true
    // flags the tool passes.
    EXPECT_EQ(run.output, resources + "\n1\n1\n1\n1\n");
    // Nothing ran.
    EXPECT_FALSE(arguments("pkexec"));
}

TEST_F(Vq3SetupModelTool, StopDaemonWithNoneAndBadUsage) {
    ToolRun stop = tool({"stop-daemon"});
    EXPECT_EQ(stop.status, 0);
    EXPECT_EQ(stop.output, "stopped\n");
    EXPECT_EQ(tool({}).status, 2);
    EXPECT_EQ(tool({"install"}).status, 2);
    setupfs::remove(resources + "/install_script.sh");
    EXPECT_EQ(tool({"install-args"}).status, 1);
    // Kept last: once the settings can't be read, every valid command exits with 1 before reaching
    // the model.
    setenv(vq::kSetupSettingsVariable, (root + "/missing.plist").c_str(), 1);
    EXPECT_EQ(tool({"status"}).status, 1);
}

}  // namespace
}  // namespace vqtest
