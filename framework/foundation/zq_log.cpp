/*
 * zq_log.cpp: the process's plain-text log.
 *
 *   The log file      setPath, path
 *   Writing lines     debug, info, warn, dump, error, logging
 *   Helpers           rotateIfFull, appendLine
 *
 * The size test, the move to the backup and the append run under one process-wide lock, so
 * two writers never both move a full file (which would make the second move fail). The lock
 * is recursive: a line written while a file operation of the rotation logs goes through.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>

#include "platform/clock.h"
#include "platform/guarded.h"
#include "vq/zq_date.h"
#include "vq/zq_file.h"
#include "vq/zq_log.h"

namespace vq {
namespace {

constexpr std::string_view kTimeFormat = "yyyy-MM-dd HH:mm:ss.fff";

// Never destroyed: a worker may still log while the process ends.
platform::Guarded<std::optional<std::string>> &currentPath() {
    static auto *path = new platform::Guarded<std::optional<std::string>>();
    return *path;
}

std::recursive_mutex &writeLock() {
    static auto *lock = new std::recursive_mutex();
    return *lock;
}

// Moves a file over the limit to "<path>.backup", replacing an older backup. The move's
// failure (code 2) leaves through the caller.
void rotateIfFull(const std::string &path) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status)) return;
    uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size <= kLogRotationBytes) return;
    std::string backup = path + ".backup";
    if (std::filesystem::is_regular_file(std::filesystem::status(backup, error))) {
        try {
            ZQFile::eraseFile(backup);
        } catch (const ZQException &) {
            // The move below replaces the backup all the same.
        }
    }
    ZQFile::rename(path, backup);
}

// Appends the line; a failure loses it silently.
void appendLine(const std::string &path, const std::string &line) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    size_t done = 0;
    while (done < line.size()) {
        ssize_t put = ::write(fd, line.data() + done, line.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        done += static_cast<size_t>(put);
    }
    ::close(fd);
}

}  // namespace

void ZQLog::setPath(std::optional<std::string> path) {
    currentPath().set(std::move(path));
}

std::optional<std::string> ZQLog::path() {
    return currentPath().get();
}

void ZQLog::debug(std::string_view) {}

void ZQLog::info(std::string_view message) {
    logging("info ", message, "", path());
}

void ZQLog::info(std::string_view message, const std::string &path) {
    logging("info ", message, "", path);
}

void ZQLog::warn(std::string_view message) {
    logging("warn ", message, "", path());
}

void ZQLog::dump(std::string_view message) {
    logging("dump ", message, "", path());
}

void ZQLog::dump(std::string_view message, const std::string &path) {
    logging("dump ", message, "", path);
}

void ZQLog::error(std::string_view message, std::string_view description) {
    logging("error", message, description, path());
}

void ZQLog::error(std::string_view message, std::string_view description, const std::string &path) {
    logging("error", message, description, path);
}

void ZQLog::logging(std::string_view level, std::string_view message, std::string_view description,
                    const std::optional<std::string> &path) {
    if (!path || path->empty()) return;
    std::filesystem::path folder = std::filesystem::path(*path).parent_path();
    if (folder.empty()) folder = ".";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        try {
            ZQFile::createDir(folder.string());
        } catch (const ZQException &) {
            // Tested below: the line is lost.
        }
        if (!std::filesystem::is_directory(folder, error)) return;
    }

    std::string line = ZQDate::stringByDate(platform::now(), kTimeFormat);
    line += " [";
    line += level;
    line += "] ";
    line += message;
    line += " - ";
    line += description;
    line += '\n';

    std::lock_guard<std::recursive_mutex> hold(writeLock());
    rotateIfFull(*path);
    appendLine(*path, line);
}

}  // namespace vq
