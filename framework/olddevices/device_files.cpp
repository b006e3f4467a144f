/*
 * device_files.cpp: bounded reads of an older device's files.
 *
 *   Reading           readDeviceFile
 *   Writing           replaceDeviceFile
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "vq/zq_older_device_files.h"

namespace vq {
namespace {

// Reads a device file up to a limit and replaces one by way of a temporary file. Reading accepts
// regular files only and reports the file's size beside the bytes. Replacing writes, syncs and
// closes the new content before renaming it over the target, so a failure before the rename leaves
// the old file as it was; the result is empty on success and an error text otherwise.
bool writeAll(int fd, const std::vector<uint8_t> &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

}  // namespace

std::optional<ZQDeviceFile> readDeviceFile(const std::string &path, uint64_t limit) {
    // Not blocking: a named pipe must not hold the reader; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    // Checks the opened descriptor, not the path, so the file examined is the one read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    ZQDeviceFile file;
    file.size = static_cast<uint64_t>(info.st_size);
    const uint64_t wanted = std::min(limit, file.size);
    file.bytes.resize(static_cast<size_t>(wanted));
    size_t got = 0;
    while (got < wanted) {
        const ssize_t read = ::read(fd, file.bytes.data() + got, wanted - got);
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (read == 0) break;
        got += static_cast<size_t>(read);
    }
    ::close(fd);
    // The file shrank while being read, so the size follows the bytes received. Otherwise it keeps
    // the full length: a limit of 100 on 250 bytes gives 100 bytes and size 250.
    if (got < wanted) {
        file.bytes.resize(got);
        file.size = got;
    }
    return file;
}

std::optional<std::string> replaceDeviceFile(const std::string &path,
                                             const std::vector<uint8_t> &bytes) {
    const std::filesystem::path target(path);
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return std::string(std::strerror(errno));
    struct stat info {};
    bool written = writeAll(fd, bytes);
    // Saved at once, since later calls may overwrite errno.
    int error = written ? 0 : errno;
    // mkstemp creates the file for its owner only, so an existing target's permission bits are
    // carried over.
    if (written && ::stat(path.c_str(), &info) == 0) ::fchmod(fd, info.st_mode & 07777);
    if (written && ::fsync(fd) != 0) {
        written = false;
        error = errno;
    }
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(pattern.c_str(), path.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(pattern.c_str());
        return std::string(error != 0 ? std::strerror(error) : "short write");
    }
    return std::nullopt;
}

}  // namespace vq
