/*
 * file_paths.cpp: path texts.
 *
 *   Home              homeFolder, loginName, expandTilde
 *   Components        appendComponent, lastComponent
 *   Errors            errorText
 */
#include "file_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace vq::paths {
namespace {

// The password database's entry of the user the process runs as: its name and home folder.
struct Account {
    std::string name;
    std::string home;
};

Account account() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    Account result;
    // A missing entry also returns 0, but with found null, so both tests are needed. On failure
    // both fields stay empty, which the callers take as their cue to fall back.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr) {
        // The entry's pointers lead into buffer, which dies with this call, hence the copies into
        // strings.
        if (found->pw_name != nullptr) result.name = found->pw_name;
        if (found->pw_dir != nullptr) result.home = found->pw_dir;
    }
    return result;
}

}  // namespace

std::string homeFolder() {
    const char *home = std::getenv("HOME");
    // A HOME that is set but empty counts as unset.
    if (home != nullptr && home[0] != '\0') return home;
    std::string entry = account().home;
    return entry.empty() ? "/" : entry;
}

std::string loginName() {
    // The database comes first, so the environment matters only when it yields no name.
    std::string entry = account().name;
    if (!entry.empty()) return entry;
    for (const char *variable : {"LOGNAME", "USER"}) {
        const char *name = std::getenv(variable);
        if (name != nullptr && name[0] != '\0') return name;
    }
    return std::to_string(getuid());
}

std::string expandTilde(const std::string &path) {
    if (path == "~") return homeFolder();
    // Only the user's own home is expanded: "~/docs" becomes "/home/u/docs" for home "/home/u",
    // while "~bob/docs" comes back unchanged.
    if (path.rfind("~/", 0) == 0) return appendComponent(homeFolder(), path.substr(2));
    return path;
}

std::string appendComponent(std::string_view folder, std::string_view component) {
    std::string joined(folder);
    // Without this an empty folder would turn the relative "b" into the absolute "/b".
    if (joined.empty()) return std::string(component);
    if (joined.back() != '/') joined += '/';
    joined += component;
    return joined;
}

std::string lastComponent(const std::string &path) {
    size_t end = path.find_last_not_of('/');
    // No character but slashes: "//" gives "/", and the empty path stays empty.
    if (end == std::string::npos) return path.empty() ? std::string() : std::string("/");
    // Searching back from end skips trailing slashes: for "a/b/" end is 2 and the slash found is
    // at 1, so start becomes 2 and one character, "b", is returned.
    size_t start = path.find_last_of('/', end);
    start = start == std::string::npos ? 0 : start + 1;
    return path.substr(start, end - start + 1);
}

std::string errorText(int error) {
    return std::generic_category().message(error);
}

}  // namespace vq::paths
