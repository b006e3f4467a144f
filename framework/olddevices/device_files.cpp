/*
 * device_files.cpp: bounded reads of an older device's files.
 *
 *   Reading           readDeviceFile
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "vq/zq_older_device_files.h"

namespace vq {

std::optional<ZQDeviceFile> readDeviceFile(const std::string &path, uint64_t limit) {
    // Not blocking: a named pipe must not hold the reader; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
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
    if (got < wanted) {
        file.bytes.resize(got);
        file.size = got;
    }
    return file;
}

}  // namespace vq
