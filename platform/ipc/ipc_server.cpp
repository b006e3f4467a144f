/*
 * ipc_server.cpp: the service's end of the calls.
 *
 *   Registering       Server::registerName (the lock, a stale socket, bind, listen)
 *   Connections       Connection (reading, working, sending), requestOf, Server::acceptWaiting,
 *                     Server::crowdOut
 *   Lanes             Server::Shared (jobs, busy lanes, finished replies), Server::work
 *   Serving           Server::run, Server::received, Server::finished, Server::writeSome
 *   Stopping          Server::stop, Server::close
 *
 * Who holds the name is settled by an exclusive lock on "<name>.lock" beside the socket, held
 * for the server's life, so two servers starting together cannot both take it; the socket of a
 * server that ended without removing it is then known to be stale.
 *
 * One thread (the one that runs the server) owns every connection: it accepts, reads requests,
 * writes replies as each socket drains and closes, never blocking on any one client. Handlers
 * run on worker threads, one request of a lane at a time, so a slow call holds up only the
 * calls of its own lane.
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
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/ipc.h"

namespace platform::ipc {
namespace {

using Clock = std::chrono::steady_clock;

// How long a request may take to arrive once its first byte has come, and the extra time a
// large request is given: a client that trickles its bytes holds no one up for long.
constexpr std::chrono::milliseconds kTrickleWait{200};
constexpr uint32_t kBytesPerExtraMillisecond = 64 * 1024;
// Bytes one read takes.
constexpr size_t kReadStep = 65536;
// How long accepting rests when the process has no descriptor left and no idle one to close.
constexpr std::chrono::milliseconds kAcceptRest{100};

[[noreturn]] void fail(const std::string &what) {
    throw Error(what + ": " + std::strerror(errno));
}

// The request of a message: a dictionary with the text "selector" and the list "arguments";
// nothing with the reason in *why otherwise.
std::optional<Request> requestOf(const std::vector<uint8_t> &bytes, size_t from, std::string *why) {
    std::optional<plist::Value> value =
        plist::parse(bytes.data() + from, bytes.size() - from, *why);
    const plist::Value *selector = value ? value->get("selector") : nullptr;
    const plist::Value *arguments = value ? value->get("arguments") : nullptr;
    if (selector == nullptr || selector->string() == nullptr || arguments == nullptr ||
        arguments->array() == nullptr) {
        if (value) *why = "no selector and arguments";
        if (why->empty()) *why = "no property list";
        return std::nullopt;
    }
    return Request{*selector->string(), *arguments->array()};
}

// The length a header announces (bytes holds at least 4).
uint32_t announced(const std::vector<uint8_t> &bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
           uint32_t{bytes[3]};
}

// A message with its length header, ready to be written.
std::vector<uint8_t> framed(const std::vector<uint8_t> &message) {
    const uint32_t length = static_cast<uint32_t>(message.size());
    std::vector<uint8_t> out{static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                             static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    out.insert(out.end(), message.begin(), message.end());
    return out;
}

}  // namespace

// One client's connection: its request arriving, its call under way, or its reply leaving.
// Not in an anonymous namespace: Server::Shared has external linkage, and a member of a type
// local to one translation unit would make its definition differ between units.
namespace detail {
struct Connection {
    enum class Phase { Reading, Working, Sending };
    int fd = -1;
    Phase phase = Phase::Reading;
    Clock::time_point accepted;
    Clock::time_point lastByte;  // the last time it sent anything (accepted when nothing)
    std::optional<Clock::time_point> firstByte;
    std::vector<uint8_t> bytes;  // the request with its header; then the reply with its own
    size_t sent = 0;
    Clock::time_point sendBy;
};
}  // namespace detail

using detail::Connection;

namespace {

// The moment a connection still sending its request is given up.
Clock::time_point requestDeadline(const Connection &c, std::chrono::milliseconds total) {
    Clock::time_point end = c.accepted + total;
    if (c.firstByte) {
        auto wait = kTrickleWait;
        if (c.bytes.size() >= 4) {
            wait += std::chrono::milliseconds(announced(c.bytes) / kBytesPerExtraMillisecond);
        }
        end = std::min(end, *c.firstByte + wait);
    }
    return end;
}

// Reads what the connection has: 1 once the request is whole, 0 for more to come, -1 when the
// connection is to be closed (ended, failed, too long).
int readSome(Connection &c) {
    for (;;) {
        size_t want = 4;
        if (c.bytes.size() >= 4) {
            const uint32_t length = announced(c.bytes);
            if (length > kMaxMessageSize) return -1;
            want = 4 + size_t{length};
        }
        if (c.bytes.size() == want) return 1;
        const size_t filled = c.bytes.size();
        const size_t ask = std::min(want - filled, kReadStep);
        c.bytes.resize(filled + ask);
        ssize_t got = ::recv(c.fd, c.bytes.data() + filled, ask, MSG_DONTWAIT);
        c.bytes.resize(filled + static_cast<size_t>(std::max<ssize_t>(got, 0)));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        if (got <= 0) return -1;
        c.lastByte = Clock::now();
        if (!c.firstByte) c.firstByte = c.lastByte;
    }
}

// Writes what the socket takes; false when the connection is done (all sent, or failed).
bool writeSome(Connection &c) {
    while (c.sent < c.bytes.size()) {
        ssize_t put = ::send(c.fd, c.bytes.data() + c.sent, c.bytes.size() - c.sent,
                             MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (put <= 0) return false;
        c.sent += static_cast<size_t>(put);
    }
    return false;
}

}  // namespace

// What the serving thread and the workers share, under one lock held only to move a job or a
// result.
struct Server::Shared {
    struct Job {
        uint64_t id;
        std::string lane;
        Request request;
    };
    struct Finished {
        uint64_t id;
        std::optional<std::vector<uint8_t>> reply;  // the message; nothing: close unanswered
    };

    std::mutex lock;
    std::condition_variable work;
    std::deque<Job> jobs;  // in the order their requests became whole
    std::set<std::string> busy;
    std::vector<Finished> finished;
    std::vector<std::thread> workers;
    size_t waiting = 0;  // workers waiting for a job
    bool ending = false;

    std::map<uint64_t, Connection> connections;  // serving thread only; ids rise with arrival
    uint64_t nextId = 1;
    Clock::time_point acceptAgain;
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

void Server::wake() {
    if (wakeFd_[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t ignored = ::write(wakeFd_[1], &byte, 1);
    }
}

// A worker: takes the oldest job whose lane is free, runs the handler outside the lock and
// hands the reply back to the serving thread.
void Server::work() {
    Shared &s = *shared_;
    std::unique_lock<std::mutex> hold(s.lock);
    for (;;) {
        auto job = std::find_if(s.jobs.begin(), s.jobs.end(),
                                [&](const Shared::Job &j) { return s.busy.count(j.lane) == 0; });
        if (job == s.jobs.end()) {
            if (s.ending) return;
            ++s.waiting;
            s.work.wait(hold);
            --s.waiting;
            continue;
        }
        Shared::Job taken = std::move(*job);
        s.jobs.erase(job);
        s.busy.insert(taken.lane);
        hold.unlock();

        std::optional<std::vector<uint8_t>> bytes;
        try {
            if (std::optional<plist::Value> reply = handler_(taken.request)) {
                bytes = plist::serialize(*reply, plist::Format::Binary);
            }
        } catch (...) {
            bytes.reset();
        }

        hold.lock();
        s.busy.erase(taken.lane);
        s.finished.push_back({taken.id, std::move(bytes)});
        wake();
        // A job of the lane just freed may wait for another worker.
        if (s.waiting > 0) s.work.notify_all();
    }
}

void Server::closeConnection(uint64_t id) {
    auto found = shared_->connections.find(id);
    if (found == shared_->connections.end()) return;
    ::close(found->second.fd);
    shared_->connections.erase(found);
}

// Starts the reply on its way: what the socket takes now is written, the rest as it drains.
void Server::startReply(uint64_t id, const std::vector<uint8_t> &message) {
    auto found = shared_->connections.find(id);
    if (found == shared_->connections.end()) return;
    Connection &c = found->second;
    if (message.size() > kMaxMessageSize) {
        closeConnection(id);
        return;
    }
    c.phase = Connection::Phase::Sending;
    c.bytes = framed(message);
    c.sent = 0;
    c.sendBy = Clock::now() + sendTimeout_;
    if (!writeSome(c)) closeConnection(id);
}

// A whole request: refused at once when it is none, else queued on its lane.
void Server::received(uint64_t id) {
    Connection &c = shared_->connections.at(id);
    std::string why;
    std::optional<Request> request = requestOf(c.bytes, 4, &why);
    c.bytes.clear();
    c.bytes.shrink_to_fit();
    c.phase = Connection::Phase::Working;
    if (!request) {
        std::optional<plist::Value> reply;
        try {
            if (refusal_) reply = refusal_(why);
        } catch (...) {
            reply.reset();
        }
        std::optional<std::vector<uint8_t>> bytes;
        if (reply) bytes = plist::serialize(*reply, plist::Format::Binary);
        if (bytes) {
            startReply(id, *bytes);
        } else {
            closeConnection(id);
        }
        return;
    }
    Shared &s = *shared_;
    std::string lane = lanes_ ? lanes_(*request) : std::string();
    std::lock_guard<std::mutex> hold(s.lock);
    s.jobs.push_back({id, std::move(lane), std::move(*request)});
    if (s.waiting == 0 && s.workers.size() < kMostWorkers) {
        s.workers.emplace_back([this] { work(); });
    }
    s.work.notify_all();
}

// Replies the workers have finished, in the order they finished.
void Server::finished() {
    std::vector<Shared::Finished> done;
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        done.swap(shared_->finished);
    }
    for (Shared::Finished &f : done) {
        if (f.reply) {
            startReply(f.id, *f.reply);
        } else {
            closeConnection(f.id);
        }
    }
}

// Closes the connection that has been idle longest among those still sending their request,
// after telling its client why (the refusal handler's reply, when there is one and it fits
// the socket at once). A connection whose request is whole is never chosen.
bool Server::crowdOut() {
    Connection *oldest = nullptr;
    uint64_t oldestId = 0;
    for (auto &[id, c] : shared_->connections) {
        if (c.phase != Connection::Phase::Reading) continue;
        if (oldest == nullptr || c.lastByte < oldest->lastByte) {
            oldest = &c;
            oldestId = id;
        }
    }
    if (oldest == nullptr) return false;
    std::optional<plist::Value> reply;
    try {
        if (refusal_) reply = refusal_(kCrowdedOut);
    } catch (...) {
        reply.reset();
    }
    if (reply) {
        if (std::optional<std::vector<uint8_t>> bytes =
                plist::serialize(*reply, plist::Format::Binary)) {
            const std::vector<uint8_t> message = framed(*bytes);
            [[maybe_unused]] ssize_t put =
                ::send(oldest->fd, message.data(), message.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
    }
    closeConnection(oldestId);
    return true;
}

void Server::acceptWaiting() {
    Shared &s = *shared_;
    for (;;) {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            // Out of descriptors: an idle connection makes room, or accepting rests a while
            // (the listening socket would otherwise wake the loop at once, again and again).
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                if (crowdOut()) continue;
                s.acceptAgain = Clock::now() + kAcceptRest;
            }
            return;
        }
        std::optional<PeerCredential> peer = credentials_ ? credentials_(fd) : std::nullopt;
        if (!peer || peer->uid != ::geteuid()) {
            ::close(fd);
            continue;
        }
        const Clock::time_point now = Clock::now();
        Connection c;
        c.fd = fd;
        c.accepted = now;
        c.lastByte = now;
        s.connections.emplace(s.nextId++, std::move(c));
        size_t reading = 0;
        for (const auto &entry : s.connections) {
            if (entry.second.phase == Connection::Phase::Reading) ++reading;
        }
        while (reading > kMostIdle && crowdOut()) --reading;
    }
}

void Server::run() {
    if (listenFd_ < 0) return;
    shared_ = std::make_unique<Shared>();
    Shared &s = *shared_;
    std::vector<pollfd> entries;
    std::vector<uint64_t> ids;
    while (!stopped_) {
        // Wait for a connection, a byte, room to write, a finished call or the nearest
        // deadline.
        const Clock::time_point now = Clock::now();
        Clock::time_point until = Clock::time_point::max();
        entries.assign({{wakeFd_[0], POLLIN, 0}});
        ids.assign({0});
        const bool accepting = now >= s.acceptAgain;
        if (accepting) {
            entries.push_back({listenFd_, POLLIN, 0});
            ids.push_back(0);
        } else {
            until = s.acceptAgain;
        }
        for (const auto &[id, c] : s.connections) {
            if (c.phase == Connection::Phase::Reading) {
                entries.push_back({c.fd, POLLIN, 0});
                until = std::min(until, requestDeadline(c, requestTimeout_));
            } else if (c.phase == Connection::Phase::Sending) {
                entries.push_back({c.fd, POLLOUT, 0});
                until = std::min(until, c.sendBy);
            } else {
                continue;
            }
            ids.push_back(id);
        }
        int waitMs = -1;
        if (until != Clock::time_point::max()) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
            waitMs = static_cast<int>(std::clamp<int64_t>(left.count(), 0, 60000));
        }
        int ready = ::poll(entries.data(), entries.size(), waitMs);
        if (ready < 0 && errno != EINTR) break;
        if (stopped_) break;
        if (ready > 0 && (entries[0].revents & POLLIN) != 0) {
            char drain[256];
            while (::read(wakeFd_[0], drain, sizeof drain) > 0) {
            }
        }
        finished();
        const size_t first = accepting ? 2 : 1;
        for (size_t i = first; ready > 0 && i < entries.size(); ++i) {
            if (entries[i].revents == 0) continue;
            auto found = s.connections.find(ids[i]);
            if (found == s.connections.end()) continue;
            Connection &c = found->second;
            if (c.phase == Connection::Phase::Reading) {
                const int state = readSome(c);
                if (state < 0) {
                    closeConnection(ids[i]);
                } else if (state > 0) {
                    received(ids[i]);
                }
            } else if (c.phase == Connection::Phase::Sending) {
                if (!writeSome(c)) closeConnection(ids[i]);
            }
        }
        // The late: a request not whole in time, a reply its client does not take in time.
        const Clock::time_point later = Clock::now();
        std::vector<uint64_t> late;
        for (const auto &[id, c] : s.connections) {
            if ((c.phase == Connection::Phase::Reading &&
                 later >= requestDeadline(c, requestTimeout_)) ||
                (c.phase == Connection::Phase::Sending && later >= c.sendBy)) {
                late.push_back(id);
            }
        }
        for (uint64_t id : late) closeConnection(id);
        if (accepting && ready > 0 && (entries[1].revents & POLLIN) != 0) acceptWaiting();
    }

    // A request that stopped the server gives the name up before its caller sees the end of
    // the connection, so a new server started by that caller finds the name free. Calls under
    // way end first; replies they leave get what the sockets take at once.
    giveUpName();
    {
        std::lock_guard<std::mutex> hold(s.lock);
        s.ending = true;
        s.jobs.clear();
    }
    s.work.notify_all();
    for (std::thread &worker : s.workers) worker.join();
    finished();
    for (auto &[id, c] : s.connections) ::close(c.fd);
    shared_.reset();
}

void Server::stop() {
    stopped_ = true;
    wake();
}

void Server::giveUpName() {
    if (listenFd_ >= 0) {
        ::unlink(path_.c_str());
        ::close(listenFd_);
        listenFd_ = -1;
    }
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

void Server::close() {
    giveUpName();
    for (int &fd : wakeFd_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    path_.clear();
}

}  // namespace platform::ipc
