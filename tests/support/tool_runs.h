// Helpers of the tool tests: a tool run as a program (with text on its standard input when
// asked), and a fixture with an empty home of the test's own.
#ifndef VQTEST_TOOL_RUNS_H
#define VQTEST_TOOL_RUNS_H

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A tool run with the text as its standard input: the test process's standard input points at
// a file holding the text for the time of the run, and the tool inherits it.
inline ToolRun runToolWithInput(const std::string &program,
                                const std::vector<std::string> &arguments,
                                const std::string &input) {
    std::string path = (std::filesystem::temp_directory_path() / "vq3-tool-input-XXXXXX").string();
    const int fd = mkstemp(path.data());
    if (fd < 0) return {"", -1};
    unlink(path.c_str());
    const bool written =
        write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size());
    const int saved = dup(STDIN_FILENO);
    ToolRun run{"", -1};
    if (written && saved >= 0 && lseek(fd, 0, SEEK_SET) == 0 && dup2(fd, STDIN_FILENO) >= 0) {
        run = runTool(program, arguments);
        dup2(saved, STDIN_FILENO);
    }
    if (saved >= 0) close(saved);
    close(fd);
    return run;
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
