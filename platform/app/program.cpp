/*
 * program.cpp: the running program's path and version.
 *
 *   The program       programPath, setProgramPath, programVersion
 */
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/app.h"
#include "platform/guarded.h"

#ifndef VQ_PROGRAM_VERSION
// Gives the program's path, chosen at run time or read from the process link, and its version,
// fixed at compile time; this value applies when the build defines none.
#define VQ_PROGRAM_VERSION "0.0.0"
#endif

namespace platform::app {
namespace {

Guarded<std::string> &chosenPath() {
    static Guarded<std::string> path;
    return path;
}

}  // namespace

std::string programPath() {
    std::string chosen = chosenPath().get();
    if (!chosen.empty()) return chosen;
    // With an error code the link lookup does not throw on failure, and the caller gets an empty
    // text.
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.string();
}

void setProgramPath(std::string path) {
    chosenPath().set(std::move(path));
}

std::string programVersion() {
    return VQ_PROGRAM_VERSION;
}

}  // namespace platform::app
