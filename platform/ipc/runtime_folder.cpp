/*
 * runtime_folder.cpp: where the services of the user live, and who is at the other end.
 *
 *   The folder        runtimeFolder
 *   A service         socketPath
 *   The peer          peerCredential
 *
 * The folder is the user's own: any check that fails refuses it rather than repairing it, since
 * a folder someone else made or can write could hold a socket of theirs under the name.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/ipc.h"

namespace platform::ipc {
namespace {

constexpr mode_t kFolderMode = 0700;

// The folder checked as the user's own private folder; throws Error when it is not.
void requirePrivateFolder(const std::string &folder) {
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) {
        throw Error("runtime folder " + folder + ": " + std::strerror(errno));
    }
    if (S_ISLNK(info.st_mode)) throw Error("runtime folder " + folder + " is a symbolic link");
    if (!S_ISDIR(info.st_mode)) throw Error("runtime folder " + folder + " is not a folder");
    if (info.st_uid != geteuid()) throw Error("runtime folder " + folder + " has another owner");
    if ((info.st_mode & 07777) != kFolderMode) {
        throw Error("runtime folder " + folder + " is not private (mode 0700)");
    }
}

}  // namespace

std::string runtimeFolder() {
    const char *xdg = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (xdg != nullptr && xdg[0] == '/') {
        folder = xdg;
    } else {
        folder = "/tmp/vq3-" + std::to_string(geteuid());
        if (mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) {
            throw Error("runtime folder " + folder + ": " + std::strerror(errno));
        }
    }
    requirePrivateFolder(folder);
    return folder;
}

std::string socketPath(const std::string &serviceName) {
    if (serviceName.empty() || serviceName == "." || serviceName == ".." ||
        serviceName.find('/') != std::string::npos || serviceName.find('\0') != std::string::npos) {
        throw Error("bad service name \"" + serviceName + "\"");
    }
    std::string path = runtimeFolder() + "/" + serviceName;
    if (path.size() >= sizeof(sockaddr_un::sun_path)) {
        throw Error("socket path too long: " + path);
    }
    return path;
}

std::optional<PeerCredential> peerCredential(int fd) {
    ucred credential{};
    socklen_t length = sizeof credential;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credential, &length) != 0 ||
        length != sizeof credential) {
        return std::nullopt;
    }
    return PeerCredential{credential.pid, credential.uid, credential.gid};
}

}  // namespace platform::ipc
