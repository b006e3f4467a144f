/*
 * program.cpp: the running program's path and version.
 *
 *   The program       programPath, setProgramPath, programVersion
 */
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/app.h"

#ifndef VQ_PROGRAM_VERSION
#define VQ_PROGRAM_VERSION "0.0.0"
#endif

namespace platform::app {
namespace {

std::mutex &pathLock() {
    static std::mutex lock;
    return lock;
}

std::string &chosenPath() {
    static std::string path;
    return path;
}

}  // namespace

std::string programPath() {
    {
        std::lock_guard<std::mutex> hold(pathLock());
        if (!chosenPath().empty()) return chosenPath();
    }
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.string();
}

void setProgramPath(std::string path) {
    std::lock_guard<std::mutex> hold(pathLock());
    chosenPath() = std::move(path);
}

std::string programVersion() {
    return VQ_PROGRAM_VERSION;
}

}  // namespace platform::app
