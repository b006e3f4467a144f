/*
 * platform/ipc.h: the daemon's named service between processes of one user.
 *
 *   Failures          Error
 *   Where it lives    runtimeFolder, socketPath
 *   Peers             PeerCredential, peerCredential, CredentialSource
 *   One call          Request
 *   The server        Server: registerName, run, stop, setRequestTimeout, setSendTimeout,
 *                     setLanes, setRefusalHandler, setCredentialSource
 *   The client        call
 *
 * A service is a Unix-domain socket named after it in the user's runtime folder. One call is
 * one connection: the client sends one request (the operation's selector and its arguments as
 * a binary property list), the server sends one reply (a property list) or closes the
 * connection without one. Every message is a 4-byte big-endian length and that many bytes.
 *
 * The server's own thread (the one that runs it) owns every connection and never waits on one
 * client: it reads every waiting connection at once and writes each reply as its socket
 * drains. A connection that has not sent its whole request within 200 ms of its first byte
 * (longer for a large request), or within the request time-out in all, is closed; so is one
 * whose client does not take its reply within the send time-out. Past kMostIdle connections
 * still sending their request, the one idle longest is closed, after being sent the refusal
 * handler's reply for kCrowdedOut; a connection whose request is whole is never closed to make
 * room. Handlers run on worker threads (at most kMostWorkers): requests of one lane (see
 * setLanes) are served one after another in the order they became whole, requests of
 * different lanes at the same time.
 * Both ends accept only a peer of their own user (SO_PEERCRED): the folder is 0700 and the
 * socket 0600 as well.
 */
#ifndef PLATFORM_IPC_H
#define PLATFORM_IPC_H

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/plist.h"

namespace platform::ipc {

/* The largest message either end reads or sends (a reply queued for a client is at most one
 * such message). */
inline constexpr uint32_t kMaxMessageSize = 64u * 1024u * 1024u;
/* Connections still sending their request that the server keeps; past them the idlest goes. */
inline constexpr size_t kMostIdle = 128;
/* Threads that run handlers at once. */
inline constexpr size_t kMostWorkers = 16;
/* The reason given to the refusal handler for a connection closed to make room. */
inline constexpr const char *kCrowdedOut = "too many idle connections";

/* A service that cannot be reached or offered, or a message that is broken. */
class VQ_PLATFORM_API Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/*
 * runtimeFolder: the user's runtime folder: $XDG_RUNTIME_DIR when it is set to an absolute
 * path, else "/tmp/vq3-<uid>", which is made (0700) when missing.
 *   Throws Error when the folder is a symbolic link, not a folder, owned by another user or not
 *   exactly 0700 (rwx for its owner alone), or cannot be made.
 */
VQ_PLATFORM_API std::string runtimeFolder();

/*
 * socketPath: the socket of the service in the runtime folder (runtimeFolder checks apply).
 *   Throws Error for an empty service name, one with "/" or a NUL, "." or "..", or a path too
 *   long for a Unix-domain socket.
 */
VQ_PLATFORM_API std::string socketPath(const std::string &serviceName);

/* Who is at the other end of a connection. */
struct PeerCredential {
    pid_t pid = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

/* peerCredential: the credential the kernel reports for a connected socket; nothing when the
 * kernel gives none. */
VQ_PLATFORM_API std::optional<PeerCredential> peerCredential(int fd);

/* Where the server learns who a connection's peer is (peerCredential by default; tests give
 * their own). */
using CredentialSource = std::function<std::optional<PeerCredential>(int fd)>;

/* One call: the operation's selector ("getStatus:") and its arguments in order. */
struct Request {
    std::string selector;
    plist::Array arguments;
};

/*
 * The server's handler of one request: the reply, or nothing to close the connection without
 * one. An exception it throws closes the connection without a reply as well. It runs on a
 * worker thread, at the same time as the handler of requests of other lanes.
 */
using Handler = std::function<std::optional<plist::Value>(const Request &)>;

/*
 * The server's answer to a message that is no request (refused by plist::checkBytes, or not a
 * dictionary with "selector" and "arguments"), or to a connection closed to make room (the
 * reason kCrowdedOut): the reply, or nothing to close the connection. The reason says what was
 * wrong. It runs on the server's own thread and must not wait.
 */
using RefusalHandler = std::function<std::optional<plist::Value>(const std::string &reason)>;

/* The lane of a request: requests of one lane are served in order, one at a time. */
using LaneOf = std::function<std::string(const Request &)>;

class VQ_PLATFORM_API Server {
public:
    /* Server: a server of the handler, not registered yet. */
    explicit Server(Handler handler);
    /* ~Server: closes the socket and removes its file (when registered). */
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    /*
     * registerName: offers the service under the name.
     *   Returns false when a live server already holds the name (its lock is held, or its
     *   socket answers). A stale socket of an ended server is removed and replaced.
     *   Throws Error when the folder is unsafe (runtimeFolder), a file that is no socket has
     *   the socket's name, or the socket cannot be made.
     */
    bool registerName(const std::string &serviceName);

    /*
     * run: serves connections until stop. Does nothing before registerName.
     *   (1) A peer of another user is refused: the connection is closed unread.
     *   (2) A request not whole in time or too long is dropped; one that is not a request
     *       property list (a dictionary with the text "selector" and the list "arguments") gets
     *       the refusal handler's reply, or is dropped when there is none.
     *   (3) Once stopped, run waits for the handlers under way, then closes every connection.
     */
    void run();

    /*
     * stop: makes run return once the calls under way have ended; from any thread or a
     * handler.
     *   (1) Stopped from a handler, the server gives up its name (socket and lock) before the
     *       caller's connection is closed.
     */
    void stop();

    /* setRequestTimeout: how long a client may take to send its request (2 s by default). */
    void setRequestTimeout(std::chrono::milliseconds timeout) { requestTimeout_ = timeout; }

    /* setSendTimeout: how long a client may take to read its reply (30 s by default). */
    void setSendTimeout(std::chrono::milliseconds timeout) { sendTimeout_ = timeout; }
    /* setLanes: the lane of each request (without: one lane, every call in order). */
    void setLanes(LaneOf lanes) { lanes_ = std::move(lanes); }
    /* setRefusalHandler: what a message that is no request is answered (nothing by default). */
    void setRefusalHandler(RefusalHandler refusal) { refusal_ = std::move(refusal); }

    /* setCredentialSource: who tells the peer of a connection (peerCredential by default). */
    void setCredentialSource(CredentialSource source) { credentials_ = std::move(source); }

    /* path: the socket's path; empty before registerName. */
    const std::string &path() const { return path_; }

private:
    struct Shared;

    void acceptWaiting();
    bool crowdOut();
    void received(uint64_t id);
    void finished();
    void work();
    void startReply(uint64_t id, const std::vector<uint8_t> &message);
    void closeConnection(uint64_t id);
    void wake();
    void giveUpName();
    void close();

    Handler handler_;
    RefusalHandler refusal_;
    LaneOf lanes_;
    CredentialSource credentials_;
    std::unique_ptr<Shared> shared_;
    std::chrono::milliseconds requestTimeout_{2000};
    std::chrono::milliseconds sendTimeout_{30000};
    std::string path_;
    int listenFd_ = -1;
    int lockFd_ = -1;
    int wakeFd_[2] = {-1, -1};
    std::atomic<bool> stopped_{false};
};

/*
 * call: one request to the service and its reply.
 *   serviceName   the name the server registered
 *   request       selector and arguments
 *   replyTimeout  how long to wait for the reply; 0 waits as long as it takes
 *   Returns the reply, or nothing when the server closed the connection without one.
 *   Throws Error when no server answers on the name, the server is of another user, the
 *   request cannot be written as a property list, the reply does not come within replyTimeout
 *   or is broken.
 */
VQ_PLATFORM_API std::optional<plist::Value> call(
    const std::string &serviceName, const Request &request,
    std::chrono::milliseconds replyTimeout = std::chrono::milliseconds(0));

namespace detail {

/* writeMessage: the length and the bytes; false when the connection fails. */
bool writeMessage(int fd, const std::vector<uint8_t> &bytes);

/* readMessage: one whole message within the deadline (none: no deadline); nothing when the
 * connection ends first, the deadline passes or the length is above kMaxMessageSize.
 * endedBeforeAny (when given) tells whether the peer closed before sending a byte. */
std::optional<std::vector<uint8_t>> readMessage(
    int fd, std::optional<std::chrono::steady_clock::time_point> deadline,
    bool *endedBeforeAny = nullptr);

/* connectTo: a connected socket to the path, or -1 (errno set). */
int connectTo(const std::string &path);

}  // namespace detail

}  // namespace platform::ipc

#endif
