/*
 * ipc_server.cpp: the service's end of the calls.
 *
 *   Registering       Server::registerName (the lock, a stale socket, bind, listen)
 *   Waiting requests  Connections (read together, each with its deadline), requestOf
 *   Serving           Server::run, Server::acceptWaiting, Server::serveOne, Server::serveRequest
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

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>

#include "platform/ipc.h"

namespace platform::ipc {
namespace {

using Clock = std::chrono::steady_clock;

// How long a reply may take to leave (a client that reads nothing cannot hold the server).
constexpr int kReplySendSeconds = 30;
// How long a request may take to arrive once its first byte has come, and the extra time a
// large request is given: a client that trickles its bytes holds no one up for long.
constexpr std::chrono::milliseconds kTrickleWait{200};
constexpr uint32_t kBytesPerExtraMillisecond = 64 * 1024;
// Connections read at once; when more wait, the oldest is closed to make room.
constexpr size_t kMostPending = 128;
// Bytes one read takes.
constexpr size_t kReadStep = 65536;

[[noreturn]] void fail(const std::string &what) {
    throw Error(what + ": " + std::strerror(errno));
}

// The request of a message: a dictionary with the text "selector" and the list "arguments";
// nothing with the reason in *why otherwise.
std::optional<Request> requestOf(const std::vector<uint8_t> &bytes, std::string *why) {
    *why = plist::checkBytes(bytes.data(), bytes.size());
    if (!why->empty()) return std::nullopt;
    std::optional<plist::Value> value = plist::parse(bytes);
    const plist::Value *selector = value ? value->get("selector") : nullptr;
    const plist::Value *arguments = value ? value->get("arguments") : nullptr;
    if (selector == nullptr || selector->string() == nullptr || arguments == nullptr ||
        arguments->array() == nullptr) {
        *why = value ? "no selector and arguments" : "no property list";
        return std::nullopt;
    }
    return Request{*selector->string(), *arguments->array()};
}

// A connection whose request is still arriving.
struct Pending {
    int fd = -1;
    Clock::time_point accepted;
    std::optional<Clock::time_point> firstByte;
    std::vector<uint8_t> bytes;  // the length header, then the message
    bool whole = false;
};

// The length a header announces (bytes holds at least 4).
uint32_t announced(const std::vector<uint8_t> &bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
           uint32_t{bytes[3]};
}

}  // namespace

struct Server::Connections {
    std::vector<Pending> pending;  // in the order they came
    std::deque<Pending> ready;     // whole requests in the order they arrived

    ~Connections() {
        for (Pending &p : pending) ::close(p.fd);
        for (Pending &p : ready) ::close(p.fd);
    }

    // The moment the connection is given up, under the server's request time-out.
    static Clock::time_point deadline(const Pending &p, std::chrono::milliseconds total) {
        Clock::time_point end = p.accepted + total;
        if (p.firstByte) {
            auto wait = kTrickleWait;
            if (p.bytes.size() >= 4) {
                wait += std::chrono::milliseconds(announced(p.bytes) / kBytesPerExtraMillisecond);
            }
            end = std::min(end, *p.firstByte + wait);
        }
        return end;
    }

    // Reads what the connection has; false when it is to be closed (ended, failed, too long).
    static bool readSome(Pending &p) {
        for (;;) {
            size_t want = 4;
            if (p.bytes.size() >= 4) {
                const uint32_t length = announced(p.bytes);
                if (length > kMaxMessageSize) return false;
                want = 4 + size_t{length};
            }
            if (p.bytes.size() == want) {
                p.whole = true;
                return true;
            }
            const size_t filled = p.bytes.size();
            const size_t ask = std::min(want - filled, kReadStep);
            p.bytes.resize(filled + ask);
            ssize_t got = ::recv(p.fd, p.bytes.data() + filled, ask, MSG_DONTWAIT);
            p.bytes.resize(filled + static_cast<size_t>(std::max<ssize_t>(got, 0)));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
            if (got <= 0) return false;
            if (!p.firstByte) p.firstByte = Clock::now();
        }
    }

    // Moves whole requests to the ready queue and closes the broken and the late.
    void sweep(std::chrono::milliseconds total) {
        const Clock::time_point now = Clock::now();
        std::vector<Pending> still;
        for (Pending &p : pending) {
            if (p.whole) {
                ready.push_back(std::move(p));
            } else if (p.fd < 0) {
                continue;
            } else if (now >= deadline(p, total)) {
                ::close(p.fd);
            } else {
                still.push_back(std::move(p));
            }
        }
        pending = std::move(still);
    }

    // Time spent serving a call does not count against the connections that wait meanwhile.
    void shift(Clock::duration by) {
        for (Pending &p : pending) {
            p.accepted += by;
            if (p.firstByte) *p.firstByte += by;
        }
    }
};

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

    // Non-blocking: every waiting connection is accepted at once, until none is left.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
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

void Server::acceptWaiting() {
    for (;;) {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        std::optional<PeerCredential> peer = credentials_ ? credentials_(fd) : std::nullopt;
        if (!peer || peer->uid != ::geteuid()) {
            ::close(fd);
            continue;
        }
        std::vector<Pending> &pending = connections_->pending;
        if (pending.size() >= kMostPending) {
            ::close(pending.front().fd);
            pending.erase(pending.begin());
        }
        pending.push_back(Pending{fd, Clock::now(), std::nullopt, {}, false});
    }
}

bool Server::serveOne(std::chrono::milliseconds wait) {
    if (listenFd_ < 0 || stopped_) return false;
    if (!connections_) connections_ = std::make_unique<Connections>();
    Connections &c = *connections_;
    const std::optional<Clock::time_point> giveUp =
        wait.count() < 0 ? std::nullopt : std::optional(Clock::now() + wait);

    while (c.ready.empty()) {
        // Wait for a connection, a byte or the nearest deadline.
        Clock::time_point until = giveUp.value_or(Clock::time_point::max());
        for (const Pending &p : c.pending) {
            until = std::min(until, Connections::deadline(p, requestTimeout_));
        }
        int waitMs = -1;
        if (until != Clock::time_point::max()) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
            waitMs = static_cast<int>(std::clamp<int64_t>(left.count(), 0, 60000));
        }
        std::vector<pollfd> entries{{listenFd_, POLLIN, 0}, {wakeFd_[0], POLLIN, 0}};
        for (const Pending &p : c.pending) entries.push_back({p.fd, POLLIN, 0});
        int ready = ::poll(entries.data(), entries.size(), waitMs);
        if (ready < 0 && errno != EINTR) return false;
        if (stopped_) return false;
        for (size_t i = 0; ready > 0 && i < c.pending.size(); ++i) {
            if (entries[i + 2].revents == 0) continue;
            if (!Connections::readSome(c.pending[i])) {
                ::close(c.pending[i].fd);
                c.pending[i].fd = -1;
            }
        }
        c.sweep(requestTimeout_);
        if (ready > 0 && (entries[0].revents & POLLIN) != 0) acceptWaiting();
        if (c.ready.empty() && giveUp && Clock::now() >= *giveUp) return false;
    }

    Pending next = std::move(c.ready.front());
    c.ready.pop_front();
    const Clock::time_point started = Clock::now();
    serveRequest(next.fd, std::vector<uint8_t>(next.bytes.begin() + 4, next.bytes.end()));
    c.shift(Clock::now() - started);
    // A request that stopped the server gives the name up before its caller sees the end of
    // the connection, so a new server started by that caller finds the name free.
    if (stopped_) close();
    ::close(next.fd);
    return true;
}

void Server::serveRequest(int fd, const std::vector<uint8_t> &message) {
    std::string why;
    std::optional<Request> request = requestOf(message, &why);
    std::optional<plist::Value> reply;
    try {
        if (request) {
            reply = handler_(*request);
        } else if (refusal_) {
            reply = refusal_(why);
        }
    } catch (...) {
        return;
    }
    if (!reply) return;
    std::optional<std::vector<uint8_t>> bytes = plist::serialize(*reply, plist::Format::Binary);
    if (!bytes) return;
    // The reply is written blocking, within its own time limit.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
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
    connections_.reset();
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
