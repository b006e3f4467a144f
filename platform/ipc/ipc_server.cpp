/*
 * ipc_server.cpp: the service's end of the calls.
 *
 *   Registering       Server::registerName (the lock, a stale socket, bind, listen)
 *   Serving           Server::run, Server::serveOne, Server::serveConnection
 *   Stopping          Server::stop, Server::close
 *
 * Who holds the name is settled by an exclusive lock on "<name>.lock" beside the socket, held
 * for the server's life, so two servers starting together cannot both take it; the socket of a
 * server that ended without removing it is then known to be stale.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/ipc.h"

namespace platform::ipc {
namespace {

using Clock = std::chrono::steady_clock;

// How long a reply may take to leave (a client that reads nothing cannot hold the server).
constexpr int kReplySendSeconds = 30;

[[noreturn]] void fail(const std::string &what) {
    throw Error(what + ": " + std::strerror(errno));
}

// The request of a message: a dictionary with the text "selector" and the list "arguments".
std::optional<Request> requestOf(const std::vector<uint8_t> &bytes) {
    std::optional<plist::Value> value = plist::parse(bytes);
    if (!value) return std::nullopt;
    const plist::Value *selector = value->get("selector");
    const plist::Value *arguments = value->get("arguments");
    if (selector == nullptr || selector->string() == nullptr || arguments == nullptr ||
        arguments->array() == nullptr) {
        return std::nullopt;
    }
    return Request{*selector->string(), *arguments->array()};
}

}  // namespace

Server::Server(Handler handler) : handler_(std::move(handler)), credentials_(peerCredential) {}

Server::~Server() {
    close();
}

bool Server::registerName(const std::string &serviceName) {
    if (listenFd_ >= 0) throw Error("server already registered as " + path_);
    const std::string path = socketPath(serviceName);

    int lockFd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0) fail("lock of " + path);
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd);
        if (errno == EWOULDBLOCK) return false;
        fail("lock of " + path);
    }

    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            ::close(lockFd);
            throw Error(path + " exists and is not a socket");
        }
        int probe = detail::connectTo(path);
        if (probe >= 0) {  // a server without the lock answers: the name is taken
            ::close(probe);
            ::close(lockFd);
            return false;
        }
        ::unlink(path.c_str());
    }

    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::pipe2(wakeFd_, O_CLOEXEC | O_NONBLOCK) != 0) {
        int saved = errno;
        if (fd >= 0) ::close(fd);
        ::close(lockFd);
        errno = saved;
        fail("socket " + path);
    }
    listenFd_ = fd;
    lockFd_ = lockFd;
    path_ = path;
    stopped_ = false;
    return true;
}

void Server::run() {
    while (listenFd_ >= 0 && !stopped_) serveOne(std::chrono::milliseconds(-1));
}

bool Server::serveOne(std::chrono::milliseconds wait) {
    if (listenFd_ < 0 || stopped_) return false;
    pollfd entries[2] = {{listenFd_, POLLIN, 0}, {wakeFd_[0], POLLIN, 0}};
    const int waitMs = wait.count() < 0 ? -1 : static_cast<int>(wait.count());
    int ready = ::poll(entries, 2, waitMs);
    if (ready <= 0 || stopped_ || (entries[0].revents & POLLIN) == 0) return false;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return false;
    serveConnection(fd);
    // A request that stopped the server gives the name up before its caller sees the end of
    // the connection, so a new server started by that caller finds the name free.
    if (stopped_) close();
    ::close(fd);
    return true;
}

void Server::serveConnection(int fd) {
    std::optional<PeerCredential> peer = credentials_ ? credentials_(fd) : std::nullopt;
    if (!peer || peer->uid != ::geteuid()) return;

    std::optional<std::vector<uint8_t>> message =
        detail::readMessage(fd, Clock::now() + requestTimeout_);
    if (!message) return;
    std::optional<Request> request = requestOf(*message);
    if (!request) return;

    std::optional<plist::Value> reply;
    try {
        reply = handler_(*request);
    } catch (...) {
        return;
    }
    if (!reply) return;
    std::optional<std::vector<uint8_t>> bytes = plist::serialize(*reply, plist::Format::Binary);
    if (!bytes) return;
    timeval sendWait{kReplySendSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendWait, sizeof sendWait);
    detail::writeMessage(fd, *bytes);
}

void Server::stop() {
    stopped_ = true;
    if (wakeFd_[1] >= 0) {
        const char wake = 1;
        [[maybe_unused]] ssize_t ignored = ::write(wakeFd_[1], &wake, 1);
    }
}

void Server::close() {
    if (listenFd_ >= 0) {
        ::unlink(path_.c_str());
        ::close(listenFd_);
        listenFd_ = -1;
    }
    for (int &fd : wakeFd_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
    path_.clear();
}

}  // namespace platform::ipc
