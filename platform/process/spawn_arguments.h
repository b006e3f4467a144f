/*
 * spawn_arguments.h: the argument vector and the file actions of a started program, and the
 * error thrown when it cannot start (private to the process layer).
 */
#ifndef PLATFORM_SPAWN_ARGUMENTS_H
#define PLATFORM_SPAWN_ARGUMENTS_H

#include <spawn.h>

#include <string>
#include <system_error>
#include <vector>

namespace platform::process {

// argv for exec: the program path, the arguments, a terminating null. The pointers refer to
// the strings given, which must outlive the vector.
inline std::vector<char *> argumentVector(const std::string &program,
                                          const std::vector<std::string> &arguments) {
    std::vector<char *> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// posix_spawn file actions that free themselves.
struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { ::posix_spawn_file_actions_init(&actions); }
    ~FileActions() { ::posix_spawn_file_actions_destroy(&actions); }
    FileActions(const FileActions &) = delete;
    FileActions &operator=(const FileActions &) = delete;
};

// Thrown when the pipes or the child of a program cannot be made.
[[noreturn]] inline void failToStart(int error, const std::string &program) {
    throw std::system_error(error, std::generic_category(), "cannot start " + program);
}

}  // namespace platform::process

#endif
