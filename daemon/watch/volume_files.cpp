/*
 * volume_files.cpp: atomic replacement of a volume's files, paths and log texts.
 *
 *   Writing           writeAll, replaceVolumeFile
 *   Paths             isPlainFile, isFolder, staysInside
 *   Logging           printable
 */
#include "watch/volume_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace vq::watch {
namespace {

namespace fs = std::filesystem;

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

std::optional<std::string> replaceVolumeFile(const std::string &path,
                                             const std::vector<uint8_t> &bytes) {
    const fs::path target(path);
    std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return std::string(std::strerror(errno));
    struct stat info {};
    bool written = writeAll(fd, bytes);
    int error = written ? 0 : errno;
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

bool isPlainFile(const std::string &path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool isFolder(const std::string &path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool staysInside(const std::string &path, const std::string &folder) {
    const fs::path normal = fs::path(path).lexically_normal();
    fs::path base = fs::path(folder).lexically_normal();
    if (!base.has_filename()) base = base.parent_path();  // "a/b/" is the folder "a/b"
    return normal.has_filename() && normal.filename() != ".." && normal.parent_path() == base;
}

std::string printable(std::string_view text) {
    std::string shown;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\') {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace vq::watch
