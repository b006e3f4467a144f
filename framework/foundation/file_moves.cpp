/*
 * file_moves.cpp: moving and copying files and folders without losing the destination.
 *
 *   Moving            rename, moveAside, moveInto, copyAcross
 *   Naming            autoRename, freeName
 *   Setting aside     setAside, restoreAside
 *   Failures          setFailureHook, failureInjected (builds with VQ_FAULT_INJECTION)
 *   Copying           copyFrom, copyItem
 *
 * An existing destination is never deleted before the new item is in place: a move sets the
 * old item aside under a unique name in the same folder and erases it only after the new one
 * has arrived (and moves it back when the move fails); a copy is written under a new name
 * beside the destination and renamed over it.
 */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "file_paths.h"
#include "platform/guarded.h"
#include "vq/zq_file.h"
#include "vq/zq_log.h"

namespace vq {
namespace fs = std::filesystem;
namespace {

// True when anything, a dangling link included, has the name.
bool occupied(const std::string &path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// A name beside the path that nothing uses yet: ".<name>.<tag>-<pid>-<n>".
std::string besideName(const std::string &path, const char *tag) {
    static std::atomic<unsigned long> counter{0};
    fs::path target(path);
    for (;;) {
        std::string name = "." + target.filename().string() + "." + tag + "-" +
                           std::to_string(::getpid()) + "-" + std::to_string(++counter);
        std::string candidate = (target.parent_path() / name).string();
        if (!occupied(candidate)) return candidate;
    }
}

// Renames without replacing anything; errno as the result, 0 on success.
int renameNoReplace(const std::string &from, const std::string &to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: test first.
    if (occupied(to)) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

#ifdef VQ_FAULT_INJECTION
platform::Guarded<ZQFile::FailureHook> &failureHook() {
    static platform::Guarded<ZQFile::FailureHook> hook;
    return hook;
}
#endif

// Moves the destination aside; the name it went to, or empty when there was nothing.
std::string moveAside(const std::string &source, const std::string &destination) {
    for (;;) {
        std::string aside = besideName(destination, "replaced");
        int error = renameNoReplace(destination, aside);
        if (error == 0) return aside;
        if (error == ENOENT) return std::string();
        if (error != EEXIST) {
            ZQException::raise(kErrorFileMove, "ファイルの移動に失敗", source,
                               paths::errorText(error));
        }
    }
}

// Copies a file system item to a name that is free, keeping links as links.
void copyAcross(const std::string &source, const std::string &target, std::error_code &error) {
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        std::error_code ignored;
        fs::remove_all(target, ignored);
    }
}

// Moves the source onto the free destination name; an error text, empty on success.
std::string moveInto(const std::string &source, const std::string &destination) {
    if (::rename(source.c_str(), destination.c_str()) == 0) return std::string();
    if (errno != EXDEV) return paths::errorText(errno);
    // Another file system: copy beside the destination, put it in place, delete the source.
    std::string copy = besideName(destination, "moving");
    std::error_code error;
    copyAcross(source, copy, error);
    if (error) return error.message();
    if (::rename(copy.c_str(), destination.c_str()) != 0) {
        std::string text = paths::errorText(errno);
        fs::remove_all(copy, error);
        return text;
    }
    fs::remove_all(source, error);
    return error ? error.message() : std::string();
}

// Copies one item that is not a folder over the destination, through a name beside it.
void copyItem(const std::string &source, const std::string &destination) {
    std::string copy = besideName(destination, "copying");
    std::error_code error;
    fs::file_status status = fs::symlink_status(source, error);
    if (!error) {
        if (fs::is_symlink(status)) {
            fs::copy_symlink(source, copy, error);
        } else {
            fs::copy_file(source, copy, error);
            fs::file_time_type modified;
            if (!error) modified = fs::last_write_time(source, error);
            if (!error) fs::last_write_time(copy, modified, error);
        }
    }
    if (!error && ::rename(copy.c_str(), destination.c_str()) != 0) {
        error = std::error_code(errno, std::generic_category());
    }
    if (error) {
        std::error_code ignored;
        fs::remove(copy, ignored);
        ZQException::raise(kErrorFileCreate, "ファイルコピーに失敗", destination, error.message());
    }
}

}  // namespace

void ZQFile::rename(const std::string &source, const std::string &destination) {
    if (source.empty() || destination.empty() || !occupied(source)) {
        ZQException::raise(kErrorFileMove, "ファイルの移動に失敗", source,
                           paths::errorText(ENOENT));
    }
    std::string aside = moveAside(source, destination);
    if (!aside.empty() && !occupied(source)) {
        // The source was the destination itself (by another name): nothing to move.
        ::rename(aside.c_str(), destination.c_str());
        return;
    }
    std::string failure = moveInto(source, destination);
    if (!failure.empty() && !occupied(destination)) {
        if (!aside.empty()) ::rename(aside.c_str(), destination.c_str());
        ZQException::raise(kErrorFileMove, "ファイルの移動に失敗", source, failure);
    }
    if (!aside.empty()) {
        std::error_code error;
        fs::remove_all(aside, error);
        if (error) {
            ZQLog::error("置き換えたファイルの削除に失敗。path=" + aside, error.message());
        }
    }
    if (!failure.empty()) {
        // The item arrived but its old place could not be emptied (another file system).
        ZQException::raise(kErrorFileMove, "ファイルの移動に失敗", source, failure);
    }
}

std::optional<std::string> ZQFile::setAside(const std::string &item) {
    std::string path = item;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty() || path == "/" || !occupied(path)) return std::nullopt;
    if (paths::failureInjected("setAside", path)) {
        ZQException::raise(kErrorFileMove, "ファイルの移動に失敗", path, paths::errorText(EACCES));
    }
    std::string aside = moveAside(path, path);
    if (aside.empty()) return std::nullopt;
    return aside;
}

bool ZQFile::restoreAside(const std::string &aside, const std::string &path) {
    int error =
        paths::failureInjected("restoreAside", path) ? EACCES : renameNoReplace(aside, path);
    if (error == EEXIST || error == ENOTEMPTY) return false;
    if (error != 0) {
        ZQException::raise(kErrorFileMove, "ファイルの移動に失敗", aside, paths::errorText(error));
    }
    return true;
}

#ifdef VQ_FAULT_INJECTION
void ZQFile::setFailureHook(FailureHook hook) {
    failureHook().set(std::move(hook));
}

bool paths::failureInjected(std::string_view operation, const std::string &path) {
    ZQFile::FailureHook hook = failureHook().get();
    return hook && hook(operation, path);
}
#endif

std::optional<std::string> ZQFile::autoRename(const std::string &path, const std::string &folder) {
    std::string name = paths::lastComponent(path);
    if (name.empty() || name == "." || name == ".." || name == "/") return std::nullopt;
    std::string candidate = paths::appendComponent(folder, name);
    if (!occupied(candidate)) return candidate;

    std::string base = candidate;
    std::string extension;
    if (!existsDir(path)) {
        extension = fs::path(name).extension().string();
        if (!extension.empty()) {
            base = candidate.substr(0, candidate.size() - extension.size());
            extension.erase(0, 1);
        }
    }
    for (int n = 2; n <= 9999; ++n) {
        std::string numbered = base + "(" + std::to_string(n) + ")";
        if (!extension.empty()) numbered += "." + extension;
        if (!occupied(numbered)) return numbered;
    }
    return std::nullopt;
}

void ZQFile::copyFrom(const std::string &source, const std::string &destination) {
    if (!isDir(source)) {
        copyItem(source, destination);
        return;
    }
    // The entries are listed before the destination is made, so a copy into the source's own
    // tree copies what was there, not itself.
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(source, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.') names.push_back(std::move(name));
    }
    if (error) {
        ZQException::raise(kErrorFileCreate, "ファイルコピーに失敗", destination, error.message());
    }
    if (!existsDir(destination)) createDir(destination);
    for (const std::string &name : names) {
        copyFrom(paths::appendComponent(source, name), paths::appendComponent(destination, name));
    }
}

}  // namespace vq
