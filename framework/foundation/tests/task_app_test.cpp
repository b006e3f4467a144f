// Running programs and restarting the application.
#include <sys/stat.h>

#include <atomic>
#include <system_error>
#include <thread>

#include "platform/app.h"
#include "test_support.h"
#include "vq/zq_app.h"
#include "vq/zq_task.h"

namespace {

using vq::ZQApp;
using vq::ZQTask;

// Runs real programs to check how ZQTask passes output, working folder and start failures, and how
// ZQApp restarts the application. A program started without waiting shows its progress only
// through a marker file, so the tests poll for that file. The program path and the terminate
// handler are process-wide settings, which the restart tests put back at their end.
bool appears(const std::string &path) {
    // At most 1000 waits of 10 ms, about ten seconds. The bound matters only when the file does
    // not come.
    for (int i = 0; i < 1000; ++i) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The doubled backslashes reach printf as escapes, and printf writes the raw bytes.
TEST(Task, ShiftJisOutputIsDecoded) {
    std::optional<std::string> output;
    // "名刺" in Shift_JIS, then a NUL and bytes that are not read.
    EXPECT_EQ(
        ZQTask::executeAndWait("/usr/bin/printf", {"\\x96\\xbc\\x8e\\x68\\x00\\xff"}, "", &output),
        0);
    EXPECT_EQ(output, "名刺");
}

TEST(Task, EmptyOutputLeavesTheOutParameter) {
    std::optional<std::string> output = "before";
    EXPECT_EQ(ZQTask::executeAndWait("/bin/true", {}, "", &output), 0);
    EXPECT_EQ(output, "before");
    // /bin/false exits with 1, yet the result is 0: the return value does not carry the program's
    // exit status.
    EXPECT_EQ(ZQTask::executeAndWait("/bin/false", {}, "", &output), 0);
    EXPECT_EQ(output, "before");
}

// 0x81 is the first byte of a two-byte code with nothing after it. Failed decoding clears the
// parameter, whereas empty output leaves it alone.
TEST(Task, OutputThatIsNotShiftJisGivesNothing) {
    std::optional<std::string> output = "before";
    ZQTask::executeAndWait("/usr/bin/printf", {"\\x81"}, "", &output);
    EXPECT_EQ(output, std::nullopt);
}

TEST(Task, RunsInTheWorkingFolder) {
    // pwd prints the resolved path, so a home folder behind a symbolic link would not compare
    // equal without this.
    std::string folder = std::filesystem::canonical(vqtest::home()).string();
    std::optional<std::string> output;
    ZQTask::executeAndWait("/bin/pwd", {}, folder, &output);
    EXPECT_EQ(output, folder + "\n");
}

TEST(Task, ExecuteCommandReturnsAtOnceAndTheProgramRuns) {
    std::string marker = vqtest::home() + "/started";
    EXPECT_EQ(ZQTask::executeCommand("/usr/bin/touch", {marker}), 0);
    EXPECT_TRUE(appears(marker));
    // A program that cannot be started is reported by an exception, not by the return value.
    EXPECT_THROW(ZQTask::executeCommand("/no/such/program", {}), std::system_error);
}

TEST(TaskApp, RestartDelayDefaultsToThreeSeconds) {
    EXPECT_EQ(vq::ZQAppTimings().restartDelay, std::chrono::milliseconds(3000));
}

TEST(TaskApp, RestartStartsTheProgramAgainAndTerminates) {
    // A stand-in program that leaves a marker with its arguments.
    std::string marker = vqtest::home() + "/restarted";
    std::string program = vqtest::home() + "/program";
    vqtest::writeText(program, "#!/bin/sh\necho \"$#\" > '" + marker + "'\n");
    chmod(program.c_str(), 0755);
    platform::app::setProgramPath(program);
    std::atomic<int> terminations{0};
    platform::app::setTerminateHandler([&terminations] { ++terminations; });
    // Short enough for a quick test, long enough to see below that the marker is not there yet.
    ZQApp::timings().restartDelay = std::chrono::milliseconds(200);

    EXPECT_FALSE(ZQApp::isTerminating());
    ZQApp::restart();
    EXPECT_TRUE(ZQApp::isTerminating());
    EXPECT_EQ(terminations, 1);
    EXPECT_FALSE(std::filesystem::exists(marker));  // it waits first
    ASSERT_TRUE(appears(marker));
    // The shell creates the file before echo writes into it, so its existence does not yet mean it
    // has content.
    for (int i = 0; i < 100 && vqtest::readText(marker).empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(vqtest::readText(marker), "0\n");  // started without arguments

    // The handler refers to a local counter and must be gone before the test returns.
    platform::app::setTerminateHandler({});
    platform::app::setProgramPath("");
}

TEST(TaskApp, RestartOfAProgramThatCannotStartDoesNotTerminate) {
    platform::app::setProgramPath(vqtest::home() + "/missing");
    int terminations = 0;
    platform::app::setTerminateHandler([&terminations] { ++terminations; });
    // The start fails before termination is requested, so the running application stays alive.
    EXPECT_THROW(ZQApp::restart(), std::system_error);
    EXPECT_EQ(terminations, 0);
    platform::app::setTerminateHandler({});
    platform::app::setProgramPath("");
}

}  // namespace
