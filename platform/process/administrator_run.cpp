/*
 * administrator_run.cpp: a script run with administrator rights through pkexec.
 *
 *   With rights       runAsAdministrator
 *   Reading           Capture, readBoth
 *
 * The script's path and arguments travel as argv elements of pkexec and of /bin/sh, never as
 * a command text, so a blank, a quote or "$(...)" in a folder name stays part of that name.
 */
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/process.h"
#include "spawn_arguments.h"

extern char **environ;

namespace platform::process {
namespace {

// One output stream of the child: its pipe's read end and the bytes kept of it.
struct Capture {
    int fd = -1;
    std::string *kept = nullptr;
};

// Reads both streams until both have ended, keeping at most the limit of each.
void readBoth(Capture (&streams)[2]) {
    char buffer[16384];
    for (;;) {
        pollfd waiting[2];
        nfds_t count = 0;
        for (const Capture &stream : streams) {
            if (stream.fd >= 0) waiting[count++] = {stream.fd, POLLIN, 0};
        }
        if (count == 0) return;
        if (::poll(waiting, count, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (waiting[i].revents == 0) continue;
            Capture &stream = streams[0].fd == waiting[i].fd ? streams[0] : streams[1];
            ssize_t got = ::read(stream.fd, buffer, sizeof buffer);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (got <= 0) {
                ::close(stream.fd);
                stream.fd = -1;
                continue;
            }
            size_t room = kAdministratorCaptureLimit - stream.kept->size();
            stream.kept->append(buffer, std::min<size_t>(room, static_cast<size_t>(got)));
        }
    }
}

}  // namespace

AdministratorRun runAsAdministrator(const std::string &pkexec, const std::string &script,
                                    const std::vector<std::string> &arguments) {
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0) failToStart(errno, pkexec);
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        int error = errno;
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        failToStart(error, pkexec);
    }
    FileActions files;
    int error =
        ::posix_spawn_file_actions_addopen(&files.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (error == 0) {
        error = ::posix_spawn_file_actions_adddup2(&files.actions, outPipe[1], STDOUT_FILENO);
    }
    if (error == 0) {
        error = ::posix_spawn_file_actions_adddup2(&files.actions, errPipe[1], STDERR_FILENO);
    }
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    if (error == 0) error = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    if (error == 0) {
        std::vector<std::string> shellArguments;
        shellArguments.reserve(arguments.size() + 2);
        shellArguments.push_back("/bin/sh");
        shellArguments.push_back(script);
        shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
        std::vector<char *> argv = argumentVector(pkexec, shellArguments);
        error = ::posix_spawn(&child, pkexec.c_str(), &files.actions, &attributes, argv.data(),
                              environ);
    }
    ::posix_spawnattr_destroy(&attributes);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (error != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        failToStart(error, pkexec);
    }

    AdministratorRun run;
    Capture streams[2] = {{outPipe[0], &run.output}, {errPipe[0], &run.errorOutput}};
    readBoth(streams);
    while (::waitpid(child, &run.status, 0) < 0 && errno == EINTR) {
    }
    return run;
}

}  // namespace platform::process
