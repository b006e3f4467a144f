/*
 * tcp_socket_io.cpp: the TCP link's socket calls.
 *
 *   Opening           ZQTarvikTcpIF::openSocket
 *   Closing           closeSocket, shutdownSocket
 *   Sending           send
 *   Receiving         receive, readData, receiveSome
 *
 * Every socket call and the close run under ioLock_, so the descriptor is never released (and
 * possibly reused by another open) while a call on it runs. A shutdown from another thread
 * takes only descriptorLock_, so it can end a receive that blocks under ioLock_.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "transport/socket_timeout.h"
#include "vq/zq_daemon_timings.h"
#include "vq/zq_tarvik_tcp_if.h"

namespace vq {
namespace {

// No socket call asks for more bytes than this.
constexpr size_t kReadStep = 65536;
// readData gives up after this many socket calls (only interrupted calls repeat without data).
constexpr int kReadPasses = 5000;
// readData pauses after every this many socket calls, so nothing spins.
constexpr int kReadPauseEvery = 100;

// Waits until the connecting socket is writable; false on time-out or failure.
bool waitWritable(int fd, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{fd, POLLOUT, 0};
        int ready = ::poll(&entry, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

uint32_t bodySizeOf(const std::vector<uint8_t> &header) {
    return static_cast<uint32_t>(header[4]) | static_cast<uint32_t>(header[5]) << 8 |
           static_cast<uint32_t>(header[6]) << 16 | static_cast<uint32_t>(header[7]) << 24;
}

}  // namespace

bool ZQTarvikTcpIF::openSocket() {
    const ZQTarvikTimings timings = ZQDaemonTimings::current().tarvik;
    // A port outside 1..65535 is refused, never cut to 16 bits.
    if (portNumber_ < 1 || portNumber_ > 65535) return false;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(portNumber_));
    if (::inet_aton(ipAddress_.c_str(), &peer.sin_addr) == 0) return false;

    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) return false;
    auto fail = [fd] {
        ::close(fd);
        return false;
    };
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return fail();
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&peer), sizeof peer) != 0 &&
        errno != EINPROGRESS && errno != EINTR) {
        return fail();
    }
    if (!waitWritable(fd, timings.connectWait)) return fail();
    // Writable also means failed: a refused connection is no connection.
    int pending = 0;
    socklen_t length = sizeof pending;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &length) != 0 || pending != 0) {
        return fail();
    }
    if (::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) return fail();
    timeval receiveTimeout = socketTimeout(timings.socketReceiveTimeout);
    timeval sendTimeout = socketTimeout(timings.socketSendTimeout);
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &receiveTimeout, sizeof receiveTimeout) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout) != 0) {
        return fail();
    }
    std::lock_guard<std::mutex> io(ioLock_);
    std::lock_guard<std::mutex> descriptor(descriptorLock_);
    linkBroken_ = false;
    sock_ = fd;
    return true;
}

void ZQTarvikTcpIF::closeSocket() {
    std::lock_guard<std::mutex> io(ioLock_);
    std::lock_guard<std::mutex> descriptor(descriptorLock_);
    int fd = sock_.exchange(-1);
    if (fd != -1) ::close(fd);
}

void ZQTarvikTcpIF::shutdownSocket() {
    std::lock_guard<std::mutex> descriptor(descriptorLock_);
    int fd = sock_;
    if (fd != -1) ::shutdown(fd, SHUT_RDWR);
}

void ZQTarvikTcpIF::send(std::span<const uint8_t> bytes) {
    if (!connected()) return;
    dump("send...", bytes);
    size_t sent = 0;
    while (sent < bytes.size()) {
        std::lock_guard<std::mutex> io(ioLock_);
        int fd = sock_;
        if (fd == -1) return;
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

long ZQTarvikTcpIF::receiveSome(uint8_t *into, size_t count) {
    std::lock_guard<std::mutex> io(ioLock_);
    int fd = sock_;
    if (fd == -1) {
        errno = EBADF;
        return -1;
    }
    return ::recv(fd, into, count, 0);
}

bool ZQTarvikTcpIF::readData(std::vector<uint8_t> &buffer, uint64_t length) {
    const std::chrono::milliseconds pause = ZQDaemonTimings::current().tarvik.readPause;
    uint64_t remaining = length;
    for (int pass = 0; pass < kReadPasses && remaining > 0; ++pass) {
        size_t ask = static_cast<size_t>(std::min<uint64_t>(remaining, kReadStep));
        size_t filled = buffer.size();
        buffer.resize(filled + ask);
        long got = receiveSome(buffer.data() + filled, ask);
        buffer.resize(filled + static_cast<size_t>(std::max<long>(got, 0)));
        if (got > 0) {
            remaining -= static_cast<uint64_t>(got);
            if (remaining == 0) return true;
        } else if (got == 0) {
            linkBroken_ = true;  // the peer closed the connection
            return false;
        } else if (errno != EINTR) {
            // A time-out before the first byte leaves the stream whole; any other failure,
            // or one in the middle of the bytes, does not.
            bool timedOut = errno == EAGAIN || errno == EWOULDBLOCK;
            if (!timedOut || remaining != length) linkBroken_ = true;
            return false;
        }
        if (pass % kReadPauseEvery == 0) std::this_thread::sleep_for(pause);
    }
    return remaining == 0;
}

std::vector<uint8_t> ZQTarvikTcpIF::receive() {
    if (!connected()) return {};
    std::vector<uint8_t> telegram;
    bool whole = readData(telegram, kTelegramHeaderSize);
    if (whole) {
        uint32_t bodySize = bodySizeOf(telegram);
        if (bodySize > kMaxTelegramBodySize) {
            errorLog("受信電文サイズ不正(" + std::to_string(bodySize) + ")", nullptr);
            linkBroken_ = true;
            whole = false;
        } else {
            whole = readData(telegram, bodySize);
            // A header without its body leaves the stream out of step.
            if (!whole) linkBroken_ = true;
        }
    }
    if (!whole) {
        disconnect();
        return {};
    }
    dump("receive...", telegram);
    return telegram;
}

}  // namespace vq
