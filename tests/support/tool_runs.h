// Helpers of the tool tests: a tool run as a program, and a fixture with an empty home of the
// test's own.
#ifndef VQTEST_TOOL_RUNS_H
#define VQTEST_TOOL_RUNS_H

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process.h"

namespace vqtest {

// What a tool wrote to its standard output, and its exit status (-1 when it did not exit).
struct ToolRun {
    std::string output;
    int status;
};

inline ToolRun runTool(const std::string &program, const std::vector<std::string> &arguments) {
    platform::process::CapturedRun run = platform::process::runAndCapture(program, arguments, "");
    return {std::string(run.output.begin(), run.output.end()),
            WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1};
}

// Tests that run a tool with HOME pointed at an empty folder made for the test.
class FreshHomeTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::path(std::getenv("HOME")) / "home-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home = pattern;
        setenv("HOME", home.c_str(), 1);
    }
    std::string home;
};

}  // namespace vqtest

#endif
