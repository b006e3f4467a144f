// The launcher run as a program against a stub daemon: a shell script that records its
// arguments under its process id, sleeps, then marks its end.
#ifndef LAUNCHER_TESTS_LAUNCHER_RUN_H
#define LAUNCHER_TESTS_LAUNCHER_RUN_H

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace launchertest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A stub daemon in a folder of its own: each run writes "<folder>/run.<pid>" with its argument
// count and arguments, sleeps for the given seconds and then appends "end".
class StubDaemon {
public:
    StubDaemon(const fs::path &folder, int seconds) : folder_(folder) {
        fs::create_directories(folder_);
        path_ = folder_ / "vq-3_daemon";
        std::ofstream(path_) << "#!/bin/sh\n"
                             << "exec >/dev/null 2>&1 </dev/null\n"
                             << "record=\"" << folder_.string() << "/run.$$\"\n"
                             << "echo \"$# $*\" > \"$record\"\n"
                             << "sleep " << seconds << "\n"
                             << "echo end >> \"$record\"\n";
        fs::permissions(path_, fs::perms::owner_all);
    }
    ~StubDaemon() {
        for (pid_t pid : runs()) kill(pid, SIGKILL);
    }
    const fs::path &path() const { return path_; }

    // The process ids of the runs so far.
    std::vector<pid_t> runs() const {
        std::vector<pid_t> pids;
        for (const auto &entry : fs::directory_iterator(folder_)) {
            std::string name = entry.path().filename().string();
            if (name.rfind("run.", 0) == 0) pids.push_back(std::atoi(name.c_str() + 4));
        }
        return pids;
    }
    // Waits (a generous bound, not a timing test) until there are that many runs.
    bool waitForRuns(size_t count) const {
        for (int i = 0; i < 1000 && runs().size() < count; ++i) std::this_thread::sleep_for(10ms);
        return runs().size() >= count;
    }
    std::string record(pid_t pid) const {
        std::ifstream in(folder_ / ("run." + std::to_string(pid)));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    fs::path folder_;
    fs::path path_;
};

// How a launcher run ended: its status, everything it wrote to its standard output and error,
// and its process id.
struct LauncherRun {
    int status = -1;
    std::string output;
    pid_t pid = -1;
};

// Runs the launcher with the environment changed as given (an empty value removes the
// variable) and waits for its end.
inline LauncherRun runLauncher(const std::map<std::string, std::string> &changes,
                               const fs::path &outputFile) {
    std::vector<std::string> environment;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        std::string name = text.substr(0, text.find('='));
        if (changes.count(name) == 0) environment.push_back(text);
    }
    for (const auto &[name, value] : changes) {
        if (!value.empty()) environment.push_back(name + "=" + value);
    }
    std::vector<char *> envp;
    for (auto &entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = VQ3_LAUNCHER_PROGRAM;
    char *argv[] = {program.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    LauncherRun run;
    if (posix_spawn(&run.pid, program.c_str(), &actions, nullptr, argv, envp.data()) == 0) {
        int status = 0;
        while (waitpid(run.pid, &status, 0) < 0) {
        }
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(outputFile);
    run.output.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

}  // namespace launchertest

#endif
