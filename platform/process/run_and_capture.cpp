/*
 * run_and_capture.cpp: running a program to its end with its output collected.
 *
 *   Running           runAndCapture
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/process.h"
#include "spawn_arguments.h"

// Starts a program with its standard output on a pipe, reads that pipe to its end and then
// collects the exit status.
extern char **environ;

namespace platform::process {

CapturedRun runAndCapture(const std::string &program, const std::vector<std::string> &arguments,
                          const std::string &workingFolder) {
    int pipeEnds[2];
    // Close-on-exec keeps the two original descriptors out of the child; the copy that dup2 puts
    // on standard output does not carry the flag.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) failToStart(errno, program);
    FileActions files;
    int error = ::posix_spawn_file_actions_adddup2(&files.actions, pipeEnds[1], STDOUT_FILENO);
    if (error == 0 && !workingFolder.empty()) {
        error = ::posix_spawn_file_actions_addchdir_np(&files.actions, workingFolder.c_str());
    }
    pid_t child = 0;
    if (error == 0) {
        std::vector<char *> argv = argumentVector(program, arguments);
        error =
            ::posix_spawn(&child, program.c_str(), &files.actions, nullptr, argv.data(), environ);
    }
    ::close(pipeEnds[1]);
    if (error != 0) {
        ::close(pipeEnds[0]);
        failToStart(error, program);
    }

    CapturedRun run;
    uint8_t buffer[16384];
    // The end of the pipe is reported only once no write end is open, so the parent's own had to
    // be closed before this loop. Reading comes before waitpid because a child with more output
    // than the pipe holds would block and never exit.
    for (;;) {
        ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        run.output.insert(run.output.end(), buffer, buffer + got);
    }
    ::close(pipeEnds[0]);
    while (::waitpid(child, &run.status, 0) < 0 && errno == EINTR) {
    }
    return run;
}

}  // namespace platform::process
