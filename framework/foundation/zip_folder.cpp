/*
 * zip_folder.cpp: packing a folder into an archive.
 *
 *   Packing           ZQZip::zip
 *   The walk          Item, walkFolder
 *   Entries           addFile, addPlaceholder, crcOfFile
 *   The archive file  newArchiveBeside
 *
 * The archive is written under a new name beside its path and renamed over it once it is
 * complete, so an existing archive survives a failure and no partial archive is left.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "file_paths.h"
#include "platform/clock.h"
#include "platform/zip.h"
#include "vq/zq_log.h"
#include "vq/zq_zip.h"
#include "zip_passwords.h"

namespace vq {
namespace fs = std::filesystem;
namespace {

constexpr size_t kBlock = 16384;
constexpr uint32_t kRegularFile = 0x8000;
constexpr mode_t kPlaceholderMode = 0644;
constexpr char kPlaceholder[] = ".DS_Store";

// One item below the folder: its path, its entry name and what it adds.
struct Item {
    enum class Kind { File, EmptyFolder, Nothing };
    std::string path;
    std::string name;
    Kind kind = Kind::Nothing;
};

// Appends the items below the folder, depth first, names in byte order; false when a folder
// cannot be read.
bool walkFolder(const std::string &folder, const std::string &prefix, std::vector<Item> &items) {
    DIR *dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        const std::string why = paths::errorText(errno);
        ZQLog::warn("フォルダを読めません。path=" + folder + " - " + why);
        return zip::failed("cannot read the folder " + folder + ": " + why);
    }
    std::vector<std::string> names;
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
        return zip::failed("cannot read the folder " + folder + ": " + paths::errorText(error));
    }
    std::sort(names.begin(), names.end());
    for (const std::string &name : names) {
        Item item{paths::appendComponent(folder, name), prefix + "/" + name};
        struct stat own {};
        struct stat target {};
        if (::lstat(item.path.c_str(), &own) != 0) {
            return zip::failed("cannot read " + item.path + ": " + paths::errorText(errno));
        }
        const bool isFolder = S_ISDIR(own.st_mode);
        if (isFolder) {
            const size_t before = items.size();
            items.push_back(item);
            if (!walkFolder(item.path, item.name, items)) return false;
            if (items.size() == before + 1) items[before].kind = Item::Kind::EmptyFolder;
        } else {
            // Links to files are read as the files; anything else adds nothing.
            if (::stat(item.path.c_str(), &target) == 0 && S_ISREG(target.st_mode)) {
                item.kind = Item::Kind::File;
            }
            items.push_back(item);
        }
    }
    return true;
}

// Reads the whole open file in blocks, handing each to the sink; the byte count, or nothing
// when a read fails.
template <typename Sink>
std::optional<uint64_t> readBlocks(int fd, std::vector<uint8_t> &block, Sink sink) {
    if (::lseek(fd, 0, SEEK_SET) != 0) return std::nullopt;
    uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return total;
        if (!sink(block.data(), static_cast<size_t>(got))) return std::nullopt;
        total += static_cast<uint64_t>(got);
    }
}

uint32_t crcUpdate(uint32_t crc, const uint8_t *bytes, size_t length) {
    return static_cast<uint32_t>(crc32_z(crc, bytes, length));
}

// Adds one file: its CRC first (it keys the encryption header), then its bytes. The CRC is
// taken again while writing: a file that changed in between fails rather than giving an
// entry that would not read back.
bool addFile(platform::zip::Writer &writer, const Item &item,
             const std::optional<std::string_view> &password) {
    const int fd = ::open(item.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const std::string why = paths::errorText(errno);
        ZQLog::warn("ファイルを読めません。path=" + item.path + " - " + why);
        return zip::failed("cannot read " + item.path + ": " + why);
    }
    std::vector<uint8_t> block(kBlock);
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    uint32_t crc = 0;
    std::optional<uint64_t> size;
    if (ok) {
        size = readBlocks(fd, block, [&crc](const uint8_t *bytes, size_t length) {
            crc = crcUpdate(crc, bytes, length);
            return true;
        });
        ok = size.has_value();
    }
    if (ok) {
        platform::zip::NewEntry entry;
        entry.name = item.name;
        entry.dosDateTime = platform::zip::toDosDateTime(info.st_mtime);
        entry.externalAttributes = ((static_cast<uint32_t>(info.st_mode) & 07777) | kRegularFile)
                                   << platform::zip::kAttributeShift;
        if (password) entry.password = std::string(*password);
        entry.crc = crc;
        entry.large = *size >= 0xFFFFFFFFu;
        uint32_t written = 0;
        ok = writer.openEntry(entry);
        std::optional<uint64_t> again;
        if (ok) {
            again = readBlocks(fd, block, [&](const uint8_t *bytes, size_t length) {
                written = crcUpdate(written, bytes, length);
                return writer.write(bytes, length);
            });
        }
        ok = writer.closeEntry() && ok && again == size && written == crc;
    }
    if (!ok) {
        ZQLog::warn("ファイルを圧縮できません。path=" + item.path);
        zip::failed("cannot pack " + item.path + " (a failed read or write, or it changed)");
    }
    ::close(fd);
    return ok;
}

// Adds the empty placeholder entry that keeps an empty folder, dated now.
bool addPlaceholder(platform::zip::Writer &writer, const Item &item,
                    const std::optional<std::string_view> &password) {
    platform::zip::NewEntry entry;
    entry.name = item.name + "/" + kPlaceholder;
    entry.dosDateTime =
        platform::zip::toDosDateTime(std::chrono::system_clock::to_time_t(platform::now()));
    entry.externalAttributes = (kPlaceholderMode | kRegularFile) << platform::zip::kAttributeShift;
    if (password) entry.password = std::string(*password);
    entry.crc = 0;
    const bool opened = writer.openEntry(entry);
    return writer.closeEntry() && opened;
}

// A new empty file beside the path, made with the default permissions; empty on failure.
std::string newArchiveBeside(const std::string &path) {
    static std::atomic<unsigned long> counter{0};
    const fs::path target(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate =
            (target.parent_path() / ("." + target.filename().string() + ".zipping-" +
                                     std::to_string(::getpid()) + "-" + std::to_string(++counter)))
                .string();
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST) return std::string();
    }
    return std::string();
}

}  // namespace

bool ZQZip::zip(const std::string &zipPath, const std::optional<std::string> &password,
                const std::string &directory, const Callback &callback) {
    zip::failureText().clear();
    if (password && !zip::isAscii(*password)) {
        return zip::failed("the password holds characters beyond 7-bit ASCII");
    }
    const std::optional<std::string_view> usable = zip::usablePassword(password);
    std::error_code error;
    const fs::path folder = fs::absolute(paths::expandTilde(directory), error).lexically_normal();
    std::string folderPath = folder.string();
    while (folderPath.size() > 1 && folderPath.back() == '/') folderPath.pop_back();
    const std::string prefix = paths::lastComponent(folderPath);
    if (error || prefix.empty() || prefix == "/" || !fs::is_directory(folderPath, error)) {
        return zip::failed("no folder " + directory);
    }
    std::vector<Item> items;
    if (!walkFolder(folderPath, prefix, items)) return false;

    const std::string archive = newArchiveBeside(zipPath);
    if (archive.empty()) {
        return zip::failed("cannot write beside " + zipPath + ": " + paths::errorText(errno));
    }
    bool ok = false;
    if (std::unique_ptr<platform::zip::Writer> writer = platform::zip::Writer::create(archive)) {
        ok = true;
        for (size_t done = 0; ok && done < items.size(); ++done) {
            const Item &item = items[done];
            if (item.kind == Item::Kind::File) ok = addFile(*writer, item, usable);
            if (item.kind == Item::Kind::EmptyFolder) ok = addPlaceholder(*writer, item, usable);
            if (ok && callback) {
                callback(static_cast<double>(done + 1) * 100.0 / static_cast<double>(items.size()));
            }
        }
        if (!writer->close() && ok) ok = zip::failed("cannot write the archive " + archive);
    } else {
        zip::failed("cannot write the archive " + archive);
    }
    if (ok && ::rename(archive.c_str(), zipPath.c_str()) != 0) {
        ok =
            zip::failed("cannot rename the archive to " + zipPath + ": " + paths::errorText(errno));
    }
    if (!ok) ::unlink(archive.c_str());
    return ok;
}

}  // namespace vq
