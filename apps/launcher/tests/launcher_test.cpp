// VQ-3DaemonHelper against a stub daemon: started with no arguments and left running, a
// missing daemon ignored in silence, a second daemon started beside a running one, and no
// display needed.
#include <gtest/gtest.h>

#include "launcher_run.h"
#include "zq_app_delegate.h"

namespace {

using namespace launchertest;

// HOME must be set, because a path cannot be built from a null pointer.
fs::path home() {
    return std::getenv("HOME");
}

TEST(Launcher, StartsTheDaemonWithNoArgumentsAndEndsBeforeIt) {
    StubDaemon stub(home() / "stub1", 20);
    LauncherRun run = runLauncher({{"VQ3_LAUNCHER_DAEMON", stub.path().string()}}, home() / "out1");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    ASSERT_TRUE(stub.waitForRuns(1));
    // The shell creates the run file before echo fills it, so a counted run may still have an
    // empty record; hence the second wait below.
    pid_t daemon = stub.runs()[0];
    // The record shows no arguments, and the daemon is still running: not at its end.
    for (int i = 0; i < 500 && stub.record(daemon).empty(); ++i) std::this_thread::sleep_for(10ms);
    // The stub writes "$# $*": a count of 0, the space, no arguments and a newline. A finished
    // stub would have added "end".
    EXPECT_EQ(stub.record(daemon), "0 \n");
    // Signal 0 delivers nothing and only checks that the process exists.
    EXPECT_EQ(kill(daemon, 0), 0);
}

TEST(Launcher, AMissingDaemonIsIgnoredInSilence) {
    // Two ways to fail: a path where nothing exists, and a folder, which exists but cannot be
    // executed.
    for (const std::string &path : {(home() / "no such daemon").string(), home().string()}) {
        LauncherRun run = runLauncher({{"VQ3_LAUNCHER_DAEMON", path}}, home() / "out2");
        EXPECT_EQ(run.status, 0) << path;
        EXPECT_EQ(run.output, "") << path;
    }
}

TEST(Launcher, ASecondDaemonStartsBesideARunningOne) {
    StubDaemon stub(home() / "stub3", 20);
    ASSERT_EQ(runLauncher({{"VQ3_LAUNCHER_DAEMON", stub.path().string()}}, home() / "out3").status,
              0);
    // The first daemon has to be up before the second launch, otherwise the two would not be shown
    // to run side by side.
    ASSERT_TRUE(stub.waitForRuns(1));
    ASSERT_EQ(kill(stub.runs()[0], 0), 0);
    ASSERT_EQ(runLauncher({{"VQ3_LAUNCHER_DAEMON", stub.path().string()}}, home() / "out3").status,
              0);
    ASSERT_TRUE(stub.waitForRuns(2));
    // Run files outlast their processes, so the count alone does not show that both daemons are
    // alive.
    for (pid_t daemon : stub.runs()) EXPECT_EQ(kill(daemon, 0), 0) << daemon;
}

TEST(Launcher, NeedsNoDisplay) {
    StubDaemon stub(home() / "stub4", 20);
    // The empty values make runLauncher leave both display variables out of the environment
    // altogether.
    LauncherRun run = runLauncher(
        {{"VQ3_LAUNCHER_DAEMON", stub.path().string()}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
        home() / "out4");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(stub.waitForRuns(1));
}

TEST(Launcher, TheDaemonPathIsTheBundlesUnlessReplaced) {
    const char *saved = std::getenv("VQ3_LAUNCHER_DAEMON");
    // Copied now because changing the environment may invalidate the pointer from getenv;
    // afterwards the pointer is only compared with null.
    std::string keep = saved != nullptr ? saved : "";
    unsetenv("VQ3_LAUNCHER_DAEMON");
    EXPECT_EQ(launcher::daemonPath(),
              "/Applications/VQ-3.app/Contents/Resources/daemon/bin/vq-3_daemon");
    setenv("VQ3_LAUNCHER_DAEMON", "/tmp/stub", 1);
    EXPECT_EQ(launcher::daemonPath(), "/tmp/stub");
    if (saved != nullptr) {
        setenv("VQ3_LAUNCHER_DAEMON", keep.c_str(), 1);
    } else {
        unsetenv("VQ3_LAUNCHER_DAEMON");
    }
}

}  // namespace
