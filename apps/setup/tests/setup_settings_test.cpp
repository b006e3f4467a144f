// The installer's settings: the defaults, and the file the environment names.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/plist.h"
#include "vq/zq_setup_constants.h"
#include "vq/zq_setup_settings.h"
#include "vq/zq_version.h"

namespace {

using vq::ZQSetupSettings;
using namespace std::chrono_literals;

// Fixture for settings that are shared by the whole process. A test writes a property list to
// file, names it in the environment variable, calls loadFromEnvironment() and reads the outcome
// through current(). Both the variable and the loaded settings outlive a test body, so TearDown
// clears the two of them.
class SetupSettings : public testing::Test {
protected:
    void TearDown() override {
        unsetenv(vq::kSetupSettingsVariable);
        ZQSetupSettings::reset();
    }
    // Needs HOME in the environment. This is only a path until a test writes to it.
    std::string file = std::string(std::getenv("HOME")) + "/setup.plist";
};

TEST_F(SetupSettings, TheDefaultsAreTheInstallersOwnValues) {
    ZQSetupSettings defaults;
    EXPECT_EQ(defaults.applicationsFolder, "/Applications/");
    EXPECT_EQ(defaults.daemonPath, "/usr/libexec/vq-3/bin/vq-3_daemon");
    EXPECT_EQ(defaults.systemVersionFile, "/System/Library/CoreServices/SystemVersion.plist");
    EXPECT_EQ(defaults.pkexecPath, "/usr/bin/pkexec");
    EXPECT_EQ(defaults.launchWait, 1000ms);
    EXPECT_EQ(defaults.daemonStopTimeout, 10000ms);
    // Before any load, current() has to agree with a freshly built object.
    EXPECT_EQ(ZQSetupSettings::current().pkexecPath, "/usr/bin/pkexec");
    EXPECT_EQ(vq::ZQSetupConstants::ZQSetupApplicationName, "VQ-3");
    EXPECT_EQ(vq::ZQSetupConstants::ZQSetupApplicationFileName, "VQ-3.app");
    EXPECT_EQ(vq::ZQSetupConstants::ZQSetupApplicationsFolderPath, "/Applications/");
}

TEST_F(SetupSettings, TheFileChangesItsGoodEntriesAndIgnoresTheRest) {
    // The last two keys match no setting, and the load must still succeed. "launchWait-typo"
    // begins like a real key and carries 1, so a lookup by prefix could turn the expected 5 ms
    // into 1 ms.
    plist::Dict entries{{"applicationsFolder", "/tmp/apps/"},
                        {"daemonPath", "/tmp/daemon"},
                        {"systemVersionFile", "/tmp/version.plist"},
                        {"pkexecPath", "/tmp/pkexec"},
                        {"launchWait", 5},
                        {"daemonStopTimeout", 50},
                        {"unknownKey", "x"},
                        {"launchWait-typo", 1}};
    ASSERT_TRUE(plist::writeFile(file, plist::Value(entries), plist::Format::Binary));
    setenv(vq::kSetupSettingsVariable, file.c_str(), 1);
    ASSERT_TRUE(ZQSetupSettings::loadFromEnvironment());
    ZQSetupSettings loaded = ZQSetupSettings::current();
    EXPECT_EQ(loaded.applicationsFolder, "/tmp/apps/");
    EXPECT_EQ(loaded.daemonPath, "/tmp/daemon");
    EXPECT_EQ(loaded.systemVersionFile, "/tmp/version.plist");
    EXPECT_EQ(loaded.pkexecPath, "/tmp/pkexec");
    // Plain integers in the file count milliseconds: 5 becomes 5ms and 50 becomes 50ms.
    EXPECT_EQ(loaded.launchWait, 5ms);
    EXPECT_EQ(loaded.daemonStopTimeout, 50ms);
    // The system version file reaches the version reader.
    EXPECT_EQ(vq::ZQVersion::systemVersionFile(), "/tmp/version.plist");

    // Bad values change nothing; the good entries beside them hold.
    ZQSetupSettings bad =
        ZQSetupSettings::fromValue(plist::Value(plist::Dict{{"pkexecPath", 3},
                                                            {"daemonPath", ""},
                                                            {"launchWait", -1},
                                                            {"daemonStopTimeout", "10"},
                                                            {"applicationsFolder", "/opt/apps/"}}));
    // A rejected entry falls back to the built-in default, not to what was loaded above: current()
    // still has /tmp/pkexec here, yet the result is /usr/bin/pkexec.
    EXPECT_EQ(bad.pkexecPath, "/usr/bin/pkexec");
    // An empty path counts as a bad value even though its type is right.
    EXPECT_EQ(bad.daemonPath, "/usr/libexec/vq-3/bin/vq-3_daemon");
    EXPECT_EQ(bad.launchWait, 1000ms);
    // The text "10" is not converted to a number, so the default of 10000 ms stays.
    EXPECT_EQ(bad.daemonStopTimeout, 10000ms);
    EXPECT_EQ(bad.applicationsFolder, "/opt/apps/");
    // A root that is an array instead of a dictionary has no entries to offer and leaves the
    // default in place.
    EXPECT_EQ(ZQSetupSettings::fromValue(plist::Value(plist::Array{})).pkexecPath,
              "/usr/bin/pkexec");
}

TEST_F(SetupSettings, AnUnreadableFileGivesTheDefaultsAndFalse) {
    // The variable is set but names a file that was never written, which is the case that returns
    // false.
    setenv(vq::kSetupSettingsVariable, (file + ".missing").c_str(), 1);
    EXPECT_FALSE(ZQSetupSettings::loadFromEnvironment());
    EXPECT_EQ(ZQSetupSettings::current().applicationsFolder, "/Applications/");
    unsetenv(vq::kSetupSettingsVariable);
    // With no variable there is nothing to read, and that counts as success. False is thus kept
    // apart for a file that was named but could not be loaded.
    EXPECT_TRUE(ZQSetupSettings::loadFromEnvironment());
}

}  // namespace
