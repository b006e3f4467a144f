/*
 * message_io.cpp: the messages of a call on a connected socket.
 *
 *   Sending           detail::writeMessage
 *   Receiving         detail::readMessage (with a deadline)
 *   Connecting        detail::connectTo
 *
 * A message is its length as 4 bytes, most significant first, then the bytes. Reads wait with
 * poll so that a deadline holds however the peer trickles its bytes.
 */
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/ipc.h"

namespace platform::ipc::detail {
namespace {

using Clock = std::chrono::steady_clock;

// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a peer that has gone away
// into a false return instead of a SIGPIPE that could end the process. A count of 0 succeeds
// without a send, which an empty message relies on.
bool writeAll(int fd, const uint8_t *bytes, size_t count) {
    while (count > 0) {
        ssize_t sent = ::send(fd, bytes, count, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes += sent;
        count -= static_cast<size_t>(sent);
    }
    return true;
}

// Reads count bytes; false when the connection ends (ended set), fails or the deadline passes
// first.
bool readAll(int fd, uint8_t *into, size_t count, std::optional<Clock::time_point> deadline,
             bool &ended) {
    while (count > 0) {
        int waitMs = -1;
        if (deadline) {
            // Rounded up, so that 0.4 ms left still waits 1 ms; rounding down would give up before
            // the deadline.
            auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0) return false;
            // The cap keeps the value within poll's int. A deadline 150 s away is waited for in
            // turns of 60, 60 and 30 s.
            waitMs = static_cast<int>(std::min<int64_t>(left.count(), 60000));
        }
        pollfd entry{fd, POLLIN, 0};
        int ready = ::poll(&entry, 1, waitMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        if (ready == 0) continue;  // the deadline is looked at again
        ssize_t got = ::recv(fd, into, count, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // An orderly close and a reset both count as the end; a passed deadline or another error
        // leaves ended as it was.
        if (got == 0 || (got < 0 && errno == ECONNRESET)) ended = true;
        if (got <= 0) return false;
        into += got;
        count -= static_cast<size_t>(got);
    }
    return true;
}

}  // namespace

bool writeMessage(int fd, const std::vector<uint8_t> &bytes) {
    if (bytes.size() > kMaxMessageSize) return false;
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    // A length of 300 goes out as 0, 0, 1, 44.
    const uint8_t header[4] = {static_cast<uint8_t>(length >> 24),
                               static_cast<uint8_t>(length >> 16),
                               static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    // On false, part of the message may already be sent, so the connection can't carry another
    // one.
    return writeAll(fd, header, sizeof header) && writeAll(fd, bytes.data(), bytes.size());
}

std::optional<std::vector<uint8_t>> readMessage(int fd, std::optional<Clock::time_point> deadline,
                                                bool *endedBeforeAny) {
    uint8_t header[4];
    bool ended = false;
    if (endedBeforeAny != nullptr) *endedBeforeAny = false;
    // The first byte is read alone to tell a peer that ended between messages from one that
    // stopped inside a message; only the former sets endedBeforeAny.
    if (!readAll(fd, header, 1, deadline, ended)) {
        if (endedBeforeAny != nullptr) *endedBeforeAny = ended;
        return std::nullopt;
    }
    if (!readAll(fd, header + 1, sizeof header - 1, deadline, ended)) return std::nullopt;
    const uint32_t length = (uint32_t{header[0]} << 24) | (uint32_t{header[1]} << 16) |
                            (uint32_t{header[2]} << 8) | uint32_t{header[3]};
    // Checked before the allocation, so a peer can't claim a huge buffer with four bytes.
    if (length > kMaxMessageSize) return std::nullopt;
    // A length of 0 returns an empty vector, distinct from nullopt.
    std::vector<uint8_t> bytes(length);
    if (!readAll(fd, bytes.data(), bytes.size(), deadline, ended)) return std::nullopt;
    return bytes;
}

int connectTo(const std::string &path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that exactly fills sun_path is refused too, as the copy below includes the
    // terminating null.
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int result;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // close may change errno, and the caller needs the one from connect.
        int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

}  // namespace platform::ipc::detail
