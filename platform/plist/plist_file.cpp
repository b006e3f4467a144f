/*
 * plist_file.cpp: property-list files.
 *
 *   Files             readFile, writeFile
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>

#include "platform/plist.h"

namespace plist {
namespace {

// Reads the whole file; nothing on any failure or above 4 GiB.
std::optional<std::vector<uint8_t>> readAll(const std::string &path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        static_cast<uint64_t>(info.st_size) <= UINT32_MAX) {
        // Only a hint against regrowth: the loop below reads until read returns 0, so a file that
        // changes size meanwhile is still taken to its end.
        bytes.reserve(static_cast<size_t>(info.st_size));
    }
    uint8_t buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // The sum is checked before the chunk is appended, so bytes never grows past UINT32_MAX,
        // even when fstat gave a smaller size.
        if (got < 0 || bytes.size() + static_cast<size_t>(got) > UINT32_MAX) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(fd);
    return bytes;
}

bool writeAll(int fd, const std::vector<uint8_t> &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the next turn goes on from done.
        ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

}  // namespace

std::optional<Value> readFile(const std::string &path, std::string &why) {
    std::optional<std::vector<uint8_t>> bytes = readAll(path);
    if (!bytes) {
        why = "cannot be read";
        return std::nullopt;
    }
    return parse(bytes->data(), bytes->size(), why);
}

std::optional<Value> readFile(const std::string &path) {
    std::string why;
    return readFile(path, why);
}

// Replaces path in one step: the bytes go to a temporary file in the same folder, since rename
// cannot cross file systems, and are forced out by fsync before the rename, so a reader finds the
// old contents or the new.
bool writeFile(const std::string &path, const Value &value, Format format) {
    std::optional<std::vector<uint8_t>> bytes = serialize(value, format);
    if (!bytes || path.empty()) return false;
    std::filesystem::path target(path);
    // mkstemp writes the chosen name into pattern, which rename and unlink then use.
    std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    bool written = writeAll(fd, *bytes) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write; its own failure counts too.
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(pattern.c_str(), path.c_str()) != 0) {
        ::unlink(pattern.c_str());
        return false;
    }
    return true;
}

}  // namespace plist
