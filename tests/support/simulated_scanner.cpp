/*
 * simulated_scanner.cpp: the simulated scanner's sockets, threads and scripts.
 *
 *   Life              SimulatedScanner, ~SimulatedScanner, stop, closeSockets
 *   Listening         acceptLoop, serveConnection, udpLoop, readExactly
 *   Scripts           SimStep makers, script, scriptEvery, scriptFor, runSteps, pauseFor
 *   Observing         state, update, requests, numbers, waitForRequests, acceptedCount,
 *                     closedCount, waitForClosed, dropConnections, setLogger
 *
 * One thread accepts TCP connections and starts a thread per connection; one thread serves
 * UDP. Every thread waits in poll on its socket and on an event descriptor that becomes
 * readable when the scanner stops, so stop never waits on a blocked call. A connection's
 * socket is closed only by its own thread, under the lock, so dropConnections never shuts
 * down a descriptor that has been reused.
 */
#include "simulated_scanner.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "simulated_scanner_answers.h"

namespace vqtest {
namespace {

// The largest request body the scanner reads (a firmware file); a larger one closes.
constexpr uint32_t kMaxRequestBody = 64u * 1024u * 1024u;
// The body size a huge-body step announces.
constexpr uint32_t kHugeBodySize = 0xFFFFFFF0u;
// The largest datagram read.
constexpr size_t kDatagramSize = 65536;

// Opens a TCP listener or a UDP socket and reports the port it really has in bound. With port 0
// the system picks a free one, which only getsockname can tell.
int openBound(int type, const std::string &address, uint16_t port, uint16_t &bound) {
    int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("simulated scanner: no socket");
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Without this option the system refuses to send a datagram to a broadcast address.
    if (type == SOCK_DGRAM) ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    socklen_t length = sizeof local;
    // The steps run left to right and stop at the first that fails. The address must be numeric,
    // since inet_aton looks up no host names.
    if (::inet_aton(address.c_str(), &local.sin_addr) == 0 ||
        ::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0 ||
        (type == SOCK_STREAM && ::listen(fd, 16) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("simulated scanner: cannot listen on " + address + ":" +
                                 std::to_string(port));
    }
    bound = ntohs(local.sin_port);
    return fd;
}

// Sends the first count bytes, looping because send may take only a part of them. An error ends it
// silently.
void sendAll(int fd, const std::vector<uint8_t> &bytes, size_t count) {
    size_t sent = 0;
    while (sent < count) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // end the whole test process.
        ssize_t n = ::send(fd, bytes.data() + sent, count - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

SimRequest parseRequest(std::vector<uint8_t> bytes, bool udp) {
    SimRequest request;
    // The request number is the two characters at offsets 2 and 3. A shorter request keeps an
    // empty number.
    if (bytes.size() >= 4) request.number.assign(bytes.begin() + 2, bytes.begin() + 4);
    request.telegram = vq::ZQBaseTarvikTelegram::requestFromBinary(bytes);
    // Moved only after the number and the telegram have been read from the bytes.
    request.bytes = std::move(bytes);
    request.udp = udp;
    return request;
}

}  // namespace

// Shared by the connections_ list and the serving thread. Once that thread has closed the socket,
// fd is -1; after the start it is changed under the lock.
struct SimulatedScanner::Connection {
    int fd = -1;
    std::thread thread;
};

/* ---- steps ---- */

SimStep SimStep::pause(std::chrono::milliseconds duration) {
    return {.kind = Kind::pause, .pauseFor = duration};
}

SimStep SimStep::wrongNumber(std::string number) {
    return {.kind = Kind::wrongNumber, .number = std::move(number)};
}

SimStep SimStep::wrongIdentifier() {
    return {.kind = Kind::wrongIdentifier};
}

SimStep SimStep::closeMidBody() {
    return {.kind = Kind::closeMidBody};
}

SimStep SimStep::hugeBody() {
    return {.kind = Kind::hugeBody};
}

SimStep SimStep::raw(std::vector<uint8_t> bytes) {
    return {.kind = Kind::raw, .bytes = std::move(bytes)};
}

SimStep SimStep::close() {
    return {.kind = Kind::close};
}

/* ---- life ---- */

SimulatedScanner::SimulatedScanner(SimScannerState state, uint16_t tcpPort, uint16_t udpPort,
                                   const std::string &bindAddress)
    : state_(std::move(state)) {
    // Written once by stop and never read, so it stays readable and wakes every polling thread,
    // not just the first.
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) throw std::runtime_error("simulated scanner: no event descriptor");
    try {
        listenFd_ = openBound(SOCK_STREAM, bindAddress, tcpPort, tcpPort_);
        udpFd_ = openBound(SOCK_DGRAM, bindAddress, udpPort, udpPort_);
    } catch (...) {
        // A constructor that throws gets no destructor call, so whatever was opened before the
        // failure is closed here.
        closeSockets();
        throw;
    }
    // The threads start last because they use the sockets and tcpPort_ set above.
    acceptThread_ = std::thread(&SimulatedScanner::acceptLoop, this);
    udpThread_ = std::thread(&SimulatedScanner::udpLoop, this);
}

SimulatedScanner::~SimulatedScanner() {
    stop();
}

void SimulatedScanner::closeSockets() {
    // Each descriptor becomes -1 after closing, so a socket that was never opened is skipped and a
    // second call does nothing.
    for (int *fd : {&listenFd_, &udpFd_, &wakeFd_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void SimulatedScanner::stop() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Lets the destructor run after an explicit stop. A second caller returns at once, even if
        // the first is still joining threads.
        if (stopped_) return;
        stopped_ = stopping_ = true;
    }
    // Two wake-ups are needed: the condition variable ends a pause step, and the event descriptor
    // ends the polls.
    changed_.notify_all();
    uint64_t one = 1;
    ssize_t ignored = ::write(wakeFd_, &one, sizeof one);
    (void)ignored;
    // The accept thread ends first, so no connection can be added after the list is copied below.
    if (acceptThread_.joinable()) acceptThread_.join();
    if (udpThread_.joinable()) udpThread_.join();
    std::vector<std::shared_ptr<Connection>> connections;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Joining works on a copy, without the lock: each connection thread needs the lock to
        // finish, so holding it here would deadlock.
        connections = connections_;
    }
    for (auto &connection : connections) {
        if (connection->thread.joinable()) connection->thread.join();
    }
    // Closed only after every join, since the threads poll wakeFd_ until they end.
    closeSockets();
}

/* ---- listening ---- */

bool SimulatedScanner::readExactly(int fd, uint8_t *into, size_t count) {
    // A count of 0, as for a request without a body, returns true without polling.
    size_t got = 0;
    while (got < count) {
        pollfd wait[2] = {{fd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (::poll(wait, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Checked before the socket, so stopping wins even when more data is waiting.
        if (wait[1].revents != 0) return false;
        ssize_t n = ::recv(fd, into + got, count - got, 0);
        if (n < 0 && errno == EINTR) continue;
        // 0 means the peer closed its side; a partly read telegram is then given up.
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

void SimulatedScanner::acceptLoop() {
    for (;;) {
        pollfd wait[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (::poll(wait, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (wait[1].revents != 0) return;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        auto connection = std::make_shared<Connection>();
        connection->fd = fd;
        {
            std::lock_guard<std::mutex> hold(lock_);
            ++accepted_;
            connections_.push_back(connection);
            // Started under the lock, so the new thread cannot count its closing before the
            // connection is counted and listed: closed_ never passes accepted_.
            connection->thread = std::thread(&SimulatedScanner::serveConnection, this, connection);
        }
        changed_.notify_all();
        log("tcp connection accepted");
    }
}

void SimulatedScanner::serveConnection(std::shared_ptr<Connection> connection) {
    const int fd = connection->fd;
    auto send = [fd](const std::vector<uint8_t> &bytes) { sendAll(fd, bytes, bytes.size()); };
    for (;;) {
        std::vector<uint8_t> bytes(vq::kTelegramHeaderSize);
        if (!readExactly(fd, bytes.data(), bytes.size())) break;
        // The body size is stored low byte first: 16, 1, 0, 0 means 16 + 256 = 272 bytes.
        uint32_t size = static_cast<uint32_t>(bytes[4]) | static_cast<uint32_t>(bytes[5]) << 8 |
                        static_cast<uint32_t>(bytes[6]) << 16 |
                        static_cast<uint32_t>(bytes[7]) << 24;
        // Checked before the resize, so an absurd size cannot force a huge allocation. Exactly 64
        // MiB still passes.
        if (size > kMaxRequestBody) break;
        bytes.resize(bytes.size() + size);
        // The pointer is taken afresh because the resize may have moved the buffer.
        if (!readExactly(fd, bytes.data() + vq::kTelegramHeaderSize, size)) break;
        SimRequest request = parseRequest(std::move(bytes), false);
        // The normal reply is always built first; the script then decides whether it is sent,
        // altered or dropped.
        std::vector<uint8_t> reply = handle(request);
        SimScript steps = scriptFor(request.number);
        log("tcp request " + request.number + " (" + std::to_string(request.bytes.size()) +
            " bytes)");
        // Recorded before the steps run, so a test can see the request while a pause still holds
        // back its answer. It comes after the lines above because it moves the request away.
        record(std::move(request));
        if (!runSteps(steps, reply, send)) break;
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        ::close(fd);
        connection->fd = -1;
        ++closed_;
    }
    changed_.notify_all();
    log("tcp connection closed");
}

void SimulatedScanner::udpLoop() {
    std::vector<uint8_t> buffer(kDatagramSize);
    for (;;) {
        pollfd wait[2] = {{udpFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (::poll(wait, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (wait[1].revents != 0) return;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        ssize_t n = ::recvfrom(udpFd_, buffer.data(), buffer.size(), 0,
                               reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (n < 0) continue;
        SimRequest request =
            parseRequest(std::vector<uint8_t>(buffer.begin(), buffer.begin() + n), true);
        std::vector<uint8_t> reply = handle(request);
        SimScript steps = scriptFor(request.number);
        log("udp request " + request.number + " (" + std::to_string(n) + " bytes)");
        record(std::move(request));
        // The result is ignored: a close step ends only this datagram's script, and after a stop
        // the next poll ends the loop. With one UDP thread, a pause also delays the datagrams
        // behind it.
        runSteps(steps, reply, [this, &from](const std::vector<uint8_t> &bytes) {
            ::sendto(udpFd_, bytes.data(), bytes.size(), 0,
                     reinterpret_cast<const sockaddr *>(&from), sizeof from);
        });
    }
}

/* ---- scripts ---- */

std::vector<uint8_t> SimulatedScanner::handle(const SimRequest &request) {
    // TCP and UDP threads share state_, so answers are made one at a time.
    std::lock_guard<std::mutex> hold(lock_);
    return answerRequest(state_, request, tcpPort_);
}

void SimulatedScanner::record(SimRequest request) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        requests_.push_back(std::move(request));
    }
    changed_.notify_all();
}

void SimulatedScanner::script(const std::string &number, SimScript steps) {
    std::lock_guard<std::mutex> hold(lock_);
    // Scripts queue up per number, and each serves one request.
    scripts_[number].push_back(std::move(steps));
}

void SimulatedScanner::scriptEvery(SimScript steps) {
    std::lock_guard<std::mutex> hold(lock_);
    everyScript_ = std::move(steps);
}

// A script queued for the number goes first and is used up, then the script for every request,
// then a plain answer. With two queued for a number, its third request falls through to the latter
// two.
SimScript SimulatedScanner::scriptFor(const std::string &number) {
    std::lock_guard<std::mutex> hold(lock_);
    auto queued = scripts_.find(number);
    if (queued != scripts_.end() && !queued->second.empty()) {
        SimScript steps = std::move(queued->second.front());
        queued->second.pop_front();
        return steps;
    }
    if (everyScript_) return *everyScript_;
    return {SimStep::answer()};
}

bool SimulatedScanner::pauseFor(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> hold(lock_);
    // Other events also signal changed_, but the predicate keeps the wait going until time runs
    // out (true) or the scanner stops (false).
    return !changed_.wait_for(hold, duration, [this] { return stopping_; });
}

// Plays the steps in order through send, which hides whether TCP or UDP carries them. False means
// the script closed or the scanner is stopping, and a TCP connection then ends.
bool SimulatedScanner::runSteps(const SimScript &steps, const std::vector<uint8_t> &reply,
                                const std::function<void(const std::vector<uint8_t> &)> &send) {
    for (const SimStep &step : steps) {
        // A fresh copy for each step, so that a changed number or identifier does not carry over
        // into the next one.
        std::vector<uint8_t> bytes = reply;
        switch (step.kind) {
            case SimStep::Kind::answer:
                if (!bytes.empty()) send(bytes);
                break;
            case SimStep::Kind::pause:
                if (!pauseFor(step.pauseFor)) return false;
                break;
            case SimStep::Kind::wrongNumber:
                // This leaves only the switch: a step that cannot be applied is skipped and the
                // script goes on.
                if (bytes.size() < 4 || step.number.size() != 2) break;
                bytes[2] = static_cast<uint8_t>(step.number[0]);
                bytes[3] = static_cast<uint8_t>(step.number[1]);
                send(bytes);
                break;
            case SimStep::Kind::wrongIdentifier:
                if (bytes.empty()) break;
                bytes[0] = 'Y';
                send(bytes);
                break;
            case SimStep::Kind::closeMidBody:
                if (bytes.size() >= vq::kTelegramHeaderSize) {
                    // Cuts the body but leaves the header as it was: a reply with a 100-byte body
                    // goes out as the header and 50 bytes.
                    bytes.resize(vq::kTelegramHeaderSize +
                                 (bytes.size() - vq::kTelegramHeaderSize) / 2);
                    send(bytes);
                }
                return false;
            case SimStep::Kind::hugeBody: {
                // Only 16 body bytes follow the header, far fewer than it announces, and the
                // connection stays open unless a later step closes it.
                std::vector<uint8_t> huge(vq::kTelegramHeaderSize + 16, 0);
                huge[0] = 'X';
                huge[1] = 'R';
                huge[2] = bytes.size() >= 4 ? bytes[2] : '0';
                huge[3] = bytes.size() >= 4 ? bytes[3] : '0';
                // Low byte first, so 0xFFFFFFF0 is written as F0 FF FF FF.
                for (int i = 0; i < 4; ++i)
                    huge[4 + i] = static_cast<uint8_t>(kHugeBodySize >> (8 * i));
                send(huge);
                break;
            }
            case SimStep::Kind::raw:
                send(step.bytes);
                break;
            case SimStep::Kind::close:
                return false;
        }
    }
    return true;
}

/* ---- observing ---- */

SimScannerState SimulatedScanner::state() const {
    std::lock_guard<std::mutex> hold(lock_);
    return state_;
}

void SimulatedScanner::update(const std::function<void(SimScannerState &)> &change) {
    std::lock_guard<std::mutex> hold(lock_);
    // Runs under the lock, so no answer sees a half-made change. The function must not call the
    // scanner's own locking methods, as the mutex is not recursive.
    change(state_);
}

std::vector<SimRequest> SimulatedScanner::requests() const {
    std::lock_guard<std::mutex> hold(lock_);
    return requests_;
}

std::vector<std::string> SimulatedScanner::numbers() const {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<std::string> numbers;
    for (const SimRequest &request : requests_) numbers.push_back(request.number);
    return numbers;
}

bool SimulatedScanner::waitForRequests(size_t count, std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> hold(lock_);
    // The count is the total since construction, TCP and UDP together, not the number of new
    // requests since this call.
    return changed_.wait_for(hold, wait, [&] { return requests_.size() >= count; });
}

size_t SimulatedScanner::acceptedCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return accepted_;
}

size_t SimulatedScanner::closedCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return closed_;
}

bool SimulatedScanner::waitForClosed(size_t count, std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, wait, [&] { return closed_ >= count; });
}

void SimulatedScanner::dropConnections() {
    std::lock_guard<std::mutex> hold(lock_);
    for (auto &connection : connections_) {
        // Shutdown makes the serving thread's next read fail, and that thread then closes the
        // socket itself. A thread in a pause step notices only afterwards.
        if (connection->fd >= 0) ::shutdown(connection->fd, SHUT_RDWR);
    }
}

void SimulatedScanner::setLogger(std::function<void(const std::string &)> logger) {
    std::lock_guard<std::mutex> hold(lock_);
    logger_ = std::move(logger);
}

void SimulatedScanner::log(const std::string &line) {
    std::function<void(const std::string &)> logger;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Copied so that it is called without the lock and may itself use the scanner's methods.
        // Several threads can call it at once, and a replaced logger may still finish a call.
        logger = logger_;
    }
    if (logger) logger(line);
}

}  // namespace vqtest
