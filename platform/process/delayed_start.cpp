/*
 * delayed_start.cpp: starting a program later, from a helper that outlives the caller.
 *
 *   Starting          spawnAfterDelay
 *
 * The helper is made by a double fork: the first child forks the helper and ends at once, so
 * the caller reaps it right away and the helper belongs to no one that could wait for it. In
 * the children only async-signal-safe calls are made, as the caller may have other threads.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include "platform/process.h"
#include "spawn_arguments.h"

extern char **environ;

namespace platform::process {
namespace {

// The helper's body: leave the session, drop inherited descriptors, wait, start the program.
[[noreturn]] void helper(const char *program, char *const *argv, timespec delay) {
    ::setsid();
    ::close_range(3, ~0U, 0);
    while (::nanosleep(&delay, &delay) != 0 && errno == EINTR) {
    }
    ::execve(program, argv, environ);
    ::_exit(127);
}

}  // namespace

void spawnAfterDelay(const std::string &program, const std::vector<std::string> &arguments,
                     std::chrono::milliseconds delay) {
    if (::access(program.c_str(), X_OK) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot start " + program);
    }
    std::vector<char *> argv = argumentVector(program, arguments);
    if (delay.count() < 0) delay = std::chrono::milliseconds(0);
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(delay.count() / 1000);
    wait.tv_nsec = static_cast<long>(delay.count() % 1000) * 1000000L;

    pid_t first = ::fork();
    if (first < 0) {
        throw std::system_error(errno, std::generic_category(), "cannot start " + program);
    }
    if (first == 0) {
        pid_t second = ::fork();
        if (second == 0) helper(program.c_str(), argv.data(), wait);
        ::_exit(second < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::system_error(EAGAIN, std::generic_category(), "cannot start " + program);
    }
}

}  // namespace platform::process
