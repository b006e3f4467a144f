/*
 * zq_file.cpp: creating and deleting files and folders, tests, attributes, type identifiers.
 *
 *   Creating          createFile, createDir
 *   Deleting          eraseFile, eraseDir, removeFile, removeDir
 *   Tests             isDir, isAlias, isSamePathX (existsFile and existsDir: zq_file_info.cpp)
 *   Attributes        sizeOfFile, createTime, updateTime, fileSystemSize, fileSystemFreeSize
 *   Type identifiers  UTIfromFilename, UTIfromFilenameExtension
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "file_paths.h"
#include "platform/filetypes.h"
#include "vq/zq_file.h"

namespace vq {
namespace fs = std::filesystem;
namespace {

// The sum is in nanoseconds. The cast has to be explicit because chrono does not convert
// implicitly to a coarser tick.
Date fromTimespec(int64_t seconds, int64_t nanoseconds) {
    return Date(std::chrono::duration_cast<Date::duration>(std::chrono::seconds(seconds) +
                                                           std::chrono::nanoseconds(nanoseconds)));
}

// A path without "~", without empty and "." parts, with ".." resolved, without a final "/".
std::string standardized(const std::string &path) {
    // The work is on the text alone and reads no disk: "a/b/../c" becomes "a/c" even if b is a
    // link. lexically_normal keeps a final "/", so "/x/docs/" still needs the loop below, whose
    // size test leaves the root "/" whole.
    std::string normal = fs::path(paths::expandTilde(path)).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

}  // namespace

void ZQFile::createFile(const std::string &path) {
    // A file already at the path is emptied, not refused, because O_TRUNC is given without O_EXCL.
    // The folder above it must exist, and the process umask can take bits away from 0644.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) ZQException::raise(kErrorFileCreate, "ファイル作成に失敗", path, "");
    ::close(fd);
}

void ZQFile::createDir(const std::string &path) {
    std::error_code error;
    fs::create_directories(path, error);
    // A folder that is already there is no error. The second test catches a path that still does
    // not lead to a folder although no error was set; error then has no message, so the ENOTDIR
    // text is used.
    if (error || !existsDir(path)) {
        std::string text = error ? error.message() : paths::errorText(ENOTDIR);
        ZQException::raise(kErrorFileCreate, "ファイル作成に失敗", path, text);
    }
}

void ZQFile::eraseFile(const std::string &path) {
    // A missing file counts as already deleted, and a folder at the path is left alone without an
    // exception.
    if (!existsFile(path)) return;
    // An injected failure sets errno itself, so it reaches the same raise as a real unlink
    // failure. On success the method returns before that raise. For a link to a file, unlink
    // removes the link and not its target.
    if (paths::failureInjected("eraseFile", path))
        errno = EACCES;
    else if (::unlink(path.c_str()) == 0)
        return;
    ZQException::raise(kErrorFileDelete, "ファイル削除に失敗", path, paths::errorText(errno));
}

void ZQFile::eraseDir(const std::string &path) {
    if (!existsDir(path)) return;
    // A link to a folder goes alone; the folder it names stays.
    std::error_code error;
    if (paths::failureInjected("eraseDir", path)) {
        error = std::make_error_code(std::errc::permission_denied);
    } else {
        // Deletion is not undone on failure: entries removed before the error stay removed, so a
        // raised exception can leave a partly emptied folder.
        fs::remove_all(path, error);
    }
    if (error) ZQException::raise(kErrorFileDelete, "ファイル削除に失敗", path, error.message());
}

void ZQFile::removeFile(const std::string &path) {
    eraseFile(path);
}

void ZQFile::removeDir(const std::string &path) {
    eraseDir(path);
}

// lstat does not follow links, so a link to a folder gives false here while existsDir, which uses
// stat, gives true.
bool ZQFile::isDir(const std::string &path) {
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The link itself is examined, so a link whose target is gone still counts.
bool ZQFile::isAlias(const std::string &path) {
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Compares spelling, not files: "/a/./b/" matches "/a/b", but a link does not match its target,
// and a relative path does not match its absolute form.
bool ZQFile::isSamePathX(const std::string &x, const std::string &y) {
    return standardized(x) == standardized(y);
}

// 0 means either an empty file or a path that could not be read; callers cannot tell them apart.
// For a link the size is the link's own.
uint64_t ZQFile::sizeOfFile(const std::string &path) {
    struct stat info {};
    if (path.empty() || ::lstat(path.c_str(), &info) != 0) return 0;
    return static_cast<uint64_t>(info.st_size);
}

std::optional<Date> ZQFile::createTime(const std::string &path) {
    struct statx info {};
    if (path.empty() || ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW,
                                STATX_BTIME | STATX_MTIME, &info) != 0) {
        return std::nullopt;
    }
    // Not every file system records a creation time. stx_mask tells which fields were really
    // filled in, so the birth time is used only when its bit is set; otherwise the modification
    // time takes its place.
    if (info.stx_mask & STATX_BTIME) {
        return fromTimespec(info.stx_btime.tv_sec, info.stx_btime.tv_nsec);
    }
    return fromTimespec(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
}

std::optional<Date> ZQFile::updateTime(const std::string &path) {
    struct stat info {};
    if (path.empty() || ::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return fromTimespec(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
}

std::optional<uint64_t> ZQFile::fileSystemSize(const std::string &path) {
    struct statvfs info {};
    if (path.empty() || ::statvfs(path.c_str(), &info) != 0) return std::nullopt;
    // f_blocks counts units of f_frsize, not of f_bsize. Widening before the product keeps it in
    // 64 bits: 2,000,000 blocks of 4096 bytes are 8,192,000,000 bytes, too many for 32 bits.
    return static_cast<uint64_t>(info.f_blocks) * info.f_frsize;
}

std::optional<uint64_t> ZQFile::fileSystemFreeSize(const std::string &path) {
    struct statvfs info {};
    if (path.empty() || ::statvfs(path.c_str(), &info) != 0) return std::nullopt;
    // f_bavail counts what an unprivileged process may use, so blocks reserved for root are left
    // out.
    return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

std::string ZQFile::UTIfromFilename(const std::string &fileName) {
    // Only the last suffix counts: "a.tar.gz" gives "gz". A name such as ".profile" has no
    // extension, and "name." yields just the dot, so both pass on an empty text.
    std::string extension = fs::path(fileName).extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    return UTIfromFilenameExtension(extension);
}

std::string ZQFile::UTIfromFilenameExtension(const std::string &extension) {
    return platform::typeIdentifierForExtension(extension);
}

}  // namespace vq
