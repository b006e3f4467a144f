/*
 * spawn.cpp: starting a program without waiting for it.
 *
 *   Starting          spawnDetached
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/process.h"
#include "spawn_arguments.h"

// Starts a program and returns at once, with a detached thread left to collect its exit status.
extern char **environ;

namespace platform::process {

void spawnDetached(const std::string &program, const std::vector<std::string> &arguments) {
    std::vector<char *> argv = argumentVector(program, arguments);
    pid_t child = 0;
    int error = ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), "cannot start " + program);
    }
    // Without a wait the finished child would stay a zombie. The pid is captured by value because
    // this call's locals are gone while the thread still waits; the status itself is dropped.
    std::thread([child] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace platform::process
