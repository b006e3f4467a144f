/*
 * volume_files.cpp: paths and log texts of a volume's files.
 *
 *   Paths             isPlainFile, isFolder, staysInside
 *   Logging           printable
 */
#include "watch/volume_files.h"

#include <cstdio>
#include <filesystem>

namespace vq::watch {

namespace fs = std::filesystem;

// Answers questions about paths and prepares text for the log. The file tests pass an error code,
// so a missing or unreadable path gives false instead of an exception.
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
    // Only direct entries pass, judged by text alone: for folder "/m/a/", "/m/a/x/../b" becomes
    // "/m/a/b" and passes, while "/m/a/x/b" has the parent "/m/a/x" and fails.
    return normal.has_filename() && normal.filename() != ".." && normal.parent_path() == base;
}

std::string printable(std::string_view text) {
    std::string shown;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\') {
            // Four characters and the terminating null.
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
