/*
 * zip_extract.cpp: unpacking an archive below a destination folder.
 *
 *   Unpacking         ZQZip::unzip, Extraction::run
 *   Names             entryComponents, isUtf8
 *   Folders           Extraction::enterFolders, insideDestination
 *   Files             Extraction::writeFile, defaultFileMode
 *   Dates             setDate
 *
 * Nothing is written outside the destination: entry names are split into components, ".."
 * and absolute names are refused, and every folder on the way is checked as it is entered
 * (a link is followed only when it leads to a folder inside the destination). A file is
 * written under a temporary name in its folder and renamed over its target only once the
 * archive layer has checked its CRC or AES code.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "file_paths.h"
#include "platform/text.h"
#include "platform/zip.h"
#include "vq/zq_log.h"
#include "vq/zq_zip.h"
#include "zip_passwords.h"

namespace vq {
namespace {

constexpr size_t kExtractBlock = 4096;
constexpr mode_t kPermissionMask = 0777;

bool isUtf8(const std::string &text) {
    return platform::text::toUtf16(text).has_value();
}

// The components of an entry name, "\\" read as "/", empty and "." components dropped;
// nothing for an absolute name or one with a ".." component.
std::optional<std::vector<std::string>> entryComponents(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name.front() == '/') return std::nullopt;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

// The permissions a new file gets from the process's file mode mask (0666 without it).
mode_t defaultFileMode() {
    static const mode_t mode = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("Umask:", 0) == 0) {
                return static_cast<mode_t>(0666 & ~std::stoul(line.substr(6), nullptr, 8));
            }
        }
        return static_cast<mode_t>(0644);
    }();
    return mode;
}

// Sets the item's modification (and access) time from a DOS date; failures are noted only.
void setDate(const std::string &path, uint32_t dosDateTime) {
    std::optional<time_t> moment = platform::zip::fromDosDateTime(dosDateTime);
    struct timespec times[2] = {};
    if (moment) {
        times[0].tv_sec = *moment;
        times[1].tv_sec = *moment;
    }
    if (!moment || ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        ZQLog::warn("日付を設定できません。path=" + path);
    }
}

bool isZipName(const std::string &name) {
    if (name.size() < 4) return false;
    std::string extension = name.substr(name.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return extension == ".zip";
}

class Extraction {
public:
    Extraction(std::optional<std::string> password, int depth)
        : password_(std::move(password)), depth_(depth) {}

    bool run(const std::string &zipPath, const std::string &destination,
             const ZQZip::Callback &callback) {
        std::unique_ptr<platform::zip::Reader> reader = platform::zip::Reader::open(zipPath);
        if (!reader) return zip::failed("cannot open the archive " + zipPath);
        if (!reader->first()) return zip::failed("the archive holds no entry");
        std::error_code error;
        std::filesystem::create_directories(destination, error);
        char *real = ::realpath(destination.c_str(), nullptr);
        if (real == nullptr) {
            return zip::failed("cannot make the destination " + destination + ": " +
                               paths::errorText(errno));
        }
        root_ = real;
        ::free(real);
        const uint64_t count = reader->entryCount();
        for (uint64_t number = 1; number <= count; ++number) {
            if (number > 1 && !reader->next()) return zip::failed("damaged entry list");
            if (!extractEntry(*reader)) return false;
            if (callback) callback(static_cast<double>(number * 100 / count));
        }
        for (const auto &[path, date] : dated_) setDate(path, date);
        return true;
    }

private:
    bool extractEntry(platform::zip::Reader &reader) {
        std::optional<platform::zip::EntryInfo> info = reader.info();
        if (!info) return zip::failed("damaged entry in the archive");
        if (!reader.openEntry(zip::usablePassword(password_))) {
            return zip::failed("wrong password or damaged entry: " + info->name);
        }
        std::optional<std::vector<std::string>> parts =
            isUtf8(info->name) ? entryComponents(info->name) : std::nullopt;
        if (!parts) {
            ZQLog::warn("展開できない名前です。name=" + info->name);
            return zip::failed("entry name not allowed (absolute, \"..\" or not UTF-8): " +
                               info->name);
        }
        const char last = info->name.back();
        if (last == '/' || last == '\\') {
            std::optional<std::string> folder =
                enterFolders(*parts, parts->size(), info->dosDateTime);
            if (!folder) return zip::failed("cannot make the folder of " + info->name);
            dated_.emplace_back(*folder, info->dosDateTime);
            reader.closeEntry();
            return true;
        }
        if (parts->empty()) return zip::failed("entry without a name");
        std::optional<std::string> folder =
            enterFolders(*parts, parts->size() - 1, info->dosDateTime);
        if (!folder) return zip::failed("cannot make the folder of " + info->name);
        const std::string target = paths::appendComponent(*folder, parts->back());
        if (!writeFile(reader, *info, *folder, target)) {
            return zip::failed("cannot unpack " + info->name +
                               " (wrong password, damaged entry or a failed write)");
        }
        if (isZipName(target) && depth_ < ZQZip::kMaxNestedArchiveDepth) {
            Extraction nested(password_, depth_ + 1);
            if (nested.run(target, *folder, nullptr)) {
                ::unlink(target.c_str());
                return true;
            }
        }
        dated_.emplace_back(target, info->dosDateTime);
        return true;
    }

    bool insideDestination(const std::string &path) const {
        return path == root_ || path.rfind(root_ + "/", 0) == 0 || root_ == "/";
    }

    // Enters the first count components below the destination, making missing folders (dated
    // by the entry); the real path reached, or nothing when a component is no folder or leads
    // outside the destination.
    std::optional<std::string> enterFolders(const std::vector<std::string> &parts, size_t count,
                                            uint32_t dosDateTime) {
        std::string current = root_;
        for (size_t i = 0; i < count; ++i) {
            const std::string next = paths::appendComponent(current, parts[i]);
            struct stat info {};
            if (::lstat(next.c_str(), &info) != 0) {
                if (errno != ENOENT || (::mkdir(next.c_str(), 0777) != 0 && errno != EEXIST)) {
                    return std::nullopt;
                }
                if (::lstat(next.c_str(), &info) != 0) return std::nullopt;
                if (S_ISDIR(info.st_mode)) dated_.emplace_back(next, dosDateTime);
            }
            if (S_ISDIR(info.st_mode)) {
                current = next;
                continue;
            }
            char *real = S_ISLNK(info.st_mode) ? ::realpath(next.c_str(), nullptr) : nullptr;
            std::string resolved = real != nullptr ? real : "";
            ::free(real);
            struct stat target {};
            if (resolved.empty() || !insideDestination(resolved) ||
                ::stat(resolved.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) {
                ZQLog::warn("展開先の外を指すフォルダです。path=" + next);
                return std::nullopt;
            }
            current = resolved;
        }
        return current;
    }

    // Writes the open entry to a temporary file in the folder and renames it over the target
    // once the entry has been read whole and checked.
    bool writeFile(platform::zip::Reader &reader, const platform::zip::EntryInfo &info,
                   const std::string &folder, const std::string &target) {
        std::string temporary = paths::appendComponent(folder, ".vq3-unzip-XXXXXX");
        const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) return false;
        std::vector<uint8_t> block(kExtractBlock);
        bool ok = true;
        for (;;) {
            const int64_t got = reader.read(block.data(), block.size());
            if (got < 0) ok = false;
            if (got <= 0) break;
            for (size_t done = 0; ok && done < static_cast<size_t>(got);) {
                const ssize_t put =
                    ::write(fd, block.data() + done, static_cast<size_t>(got) - done);
                if (put < 0 && errno == EINTR) continue;
                if (put <= 0) ok = false;
                if (put > 0) done += static_cast<size_t>(put);
            }
            if (!ok) break;
        }
        ok = reader.closeEntry() && ok;
        const uint32_t attributes = info.externalAttributes >> platform::zip::kAttributeShift;
        const mode_t mode =
            attributes != 0 ? static_cast<mode_t>(attributes & kPermissionMask) : defaultFileMode();
        if (ok && ::fchmod(fd, mode) != 0) ZQLog::warn("権限を設定できません。path=" + target);
        ok = ::close(fd) == 0 && ok;
        if (ok) setDate(temporary, info.dosDateTime);
        if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) ok = false;
        if (!ok) {
            ::unlink(temporary.c_str());
            ZQLog::warn("ファイルを展開できません。path=" + target);
        }
        return ok;
    }

    std::optional<std::string> password_;
    int depth_;
    std::string root_;
    std::vector<std::pair<std::string, uint32_t>> dated_;
};

}  // namespace

bool ZQZip::unzip(const std::string &zipPath, const std::optional<std::string> &password,
                  const std::string &destination, const Callback &callback) {
    zip::failureText().clear();
    const bool ok = Extraction(password, 0).run(zipPath, destination, callback);
    if (ok) zip::failureText().clear();  // a nested archive that stayed a file is no failure
    return ok;
}

}  // namespace vq
