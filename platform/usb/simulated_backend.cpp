/*
 * simulated_backend.cpp: the simulated device of one plug-in.
 *
 *   Life              SimulatedBackend, ~SimulatedBackend, markGone, stop
 *   The device        description, open, close, setConfiguration, claimInterface,
 *                     releaseInterface
 *   Transfers         write, read, status, clearStall, abort, completionLoop,
 *                     answerableLocked
 *   Driving it        apply, applyLocked, afterWrite, deliver
 *   The scanner       connectScanner
 *   What it saw       writes, waitForWrites, waitForPendingRead, bulkInWaiting, clearedStalls,
 *                     stalled, isOpen, interfaceClaimed, lastWriteTimeout
 */
#include "simulated_backend.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::usb {

// The other fields keep their defaults, since applyLocked looks only at those its kind uses.
// Applying the step appends the bytes to what is already waiting and replaces nothing.
SimulatedStep SimulatedStep::bytes(std::vector<uint8_t> data) {
    return {.kind = Kind::bytes, .data = std::move(data)};
}

// Each size caps one later read, in order. A size of 0 completes one read successfully with no
// bytes, even while bytes wait.
SimulatedStep SimulatedStep::readSizes(std::vector<uint32_t> sizes) {
    return {.kind = Kind::readSizes, .sizes = std::move(sizes)};
}

// The endpoint is a full address, direction bit included, because applyLocked compares it with the
// addresses in the setup. An address that matches neither pipe changes nothing.
SimulatedStep SimulatedStep::stall(uint8_t endpoint) {
    return {.kind = Kind::stall, .endpoint = endpoint};
}

// The status is what a read gets once no bytes wait. kIOReturnSuccess means no such status is set,
// so applying it makes reads wait again.
SimulatedStep SimulatedStep::endOfData(IOReturn status) {
    return {.kind = Kind::endOfData, .status = status};
}

/* ---- life ---- */

SimulatedBackend::SimulatedBackend(const SimulatedDevice::Setup &setup) : setup_(setup) {
    // The thread starts in the constructor's body, when every member it uses is initialized. No
    // completion can compare threadId_ too early, as no read can be started before the constructor
    // returns.
    thread_ = std::thread(&SimulatedBackend::completionLoop, this);
    threadId_ = thread_.get_id();
}

SimulatedBackend::~SimulatedBackend() {
    stop();
    // The descriptor is closed here and not in stop, so the number scannerSocket returns stays
    // this connection's own for as long as the object lives.
    if (socket_ >= 0) ::close(socket_);
}

void SimulatedBackend::markGone() {
    std::unique_lock<std::mutex> hold(lock_);
    gone_ = true;
    // gone_ makes a read in flight answerable, so the completion thread must wake to fail it.
    changed_.notify_all();
    // The read in flight fails before the departure is told, as on a real bus.
    if (std::this_thread::get_id() == threadId_) return;
    // With gone_ set, read refuses new transfers, so lastSerial_ can't grow any more. If read 3 is
    // in flight and completedSerial_ is 2, the wait ends once the completion of read 3 has
    // returned.
    const uint64_t serial = lastSerial_;
    changed_.wait(hold, [&] { return completedSerial_ >= serial; });
}

void SimulatedBackend::stop() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        // gone_ is set along with stopping_ so that a read still in flight is answerable: the loop
        // completes it first and leaves on the next round.
        gone_ = stopping_ = true;
        changed_.notify_all();
    }
    // A completion may end up calling stop, and a thread can't join itself.
    if (thread_.joinable() && std::this_thread::get_id() != threadId_) thread_.join();
    // Shutting down wakes a thread blocked in recv on this socket, which then sees the end of the
    // connection.
    if (socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
}

/* ---- the device ---- */

DeviceDescription SimulatedBackend::description() const {
    DeviceDescription description;
    description.vendorId = setup_.vendorId;
    description.productId = setup_.productId;
    // Configuration values count from 1: two configurations get the values 1 and 2. With zero
    // configurations the description has none.
    for (uint8_t c = 0; c < setup_.configurations; ++c) {
        ConfigurationDescriptor configuration;
        configuration.configurationValue = static_cast<uint8_t>(c + 1);
        InterfaceDescriptor interface;
        // An address of 0 means that the device lacks this endpoint.
        if (setup_.bulkIn != 0) {
            interface.endpoints.push_back({.address = setup_.bulkIn, .type = TransferType::bulk});
        }
        if (setup_.bulkOut != 0) {
            interface.endpoints.push_back({.address = setup_.bulkOut, .type = TransferType::bulk});
        }
        configuration.interfaces.push_back(interface);
        description.configurations.push_back(configuration);
    }
    return description;
}

IOReturn SimulatedBackend::open() {
    std::lock_guard<std::mutex> hold(lock_);
    if (gone_) return kIOReturnNoDevice;
    opened_ = true;
    return kIOReturnSuccess;
}

void SimulatedBackend::close() {
    std::lock_guard<std::mutex> hold(lock_);
    opened_ = false;
}

IOReturn SimulatedBackend::setConfiguration(uint8_t) {
    std::lock_guard<std::mutex> hold(lock_);
    // The requested value is not looked at; only the departure of the device makes this fail.
    return gone_ ? kIOReturnNoDevice : kIOReturnSuccess;
}

IOReturn SimulatedBackend::claimInterface(uint8_t) {
    std::lock_guard<std::mutex> hold(lock_);
    if (gone_) return kIOReturnNoDevice;
    // One claim at a time: a second one is refused until releaseInterface.
    if (claimed_) return kIOReturnExclusiveAccess;
    claimed_ = true;
    return kIOReturnSuccess;
}

void SimulatedBackend::releaseInterface(uint8_t) {
    std::lock_guard<std::mutex> hold(lock_);
    claimed_ = false;
}

/* ---- transfers ---- */

IOReturn SimulatedBackend::write(uint8_t endpoint, const uint8_t *bytes, uint32_t length,
                                 std::chrono::milliseconds timeout) {
    int scanner;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (gone_ || !opened_) return kIOReturnNoDevice;
        // The test for 0 keeps endpoint 0 from matching a device that has no bulk-out endpoint.
        if (endpoint != setup_.bulkOut || setup_.bulkOut == 0) return kIOReturnBadArgument;
        if (outStalled_) return kIOUSBPipeStalled;
        // The write is recorded before it is sent, so writes also lists one whose sending then
        // fails.
        writes_.emplace_back(bytes, bytes + length);
        lastTimeout_ = timeout;
        // Each accepted write uses up one batch; the refusals above use none. A stall in the batch
        // meets the next write, as this one is already past the check.
        if (!afterWrite_.empty()) {
            applyLocked(afterWrite_.front());
            afterWrite_.pop_front();
        }
        // Sending happens without the lock. Otherwise a send that blocks would keep deliver from
        // queuing the scanner's replies, and both sides could wait for each other.
        scanner = socket_;
        changed_.notify_all();
    }
    size_t sent = 0;
    while (scanner >= 0 && sent < length) {
        // send may take just part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return instead of a SIGPIPE that could end the process.
        ssize_t n = ::send(scanner, bytes + sent, length - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return kIOReturnNotResponding;
        sent += static_cast<size_t>(n);
    }
    return kIOReturnSuccess;
}

// On success the buffer must stay valid until done has run, which happens on the completion
// thread. With any other return value done is not called.
IOReturn SimulatedBackend::read(uint8_t endpoint, uint8_t *into, uint32_t capacity, ReadDone done) {
    std::lock_guard<std::mutex> hold(lock_);
    if (gone_ || !opened_) return kIOReturnNoDevice;
    if (endpoint != setup_.bulkIn || setup_.bulkIn == 0 || into == nullptr || capacity == 0) {
        return kIOReturnBadArgument;
    }
    if (pending_) return kIOReturnExclusiveAccess;
    // Serials start at 1 and rise by one per accepted read. With one read pending at a time,
    // completedSerial_ tells abort and markGone how far completions have come.
    pending_ = PendingRead{into, capacity, std::move(done), false, ++lastSerial_};
    changed_.notify_all();
    return kIOReturnSuccess;
}

IOReturn SimulatedBackend::status(uint8_t endpoint) {
    std::lock_guard<std::mutex> hold(lock_);
    if (gone_) return kIOReturnNoDevice;
    if (endpoint == setup_.bulkIn && inStalled_) return kIOUSBPipeStalled;
    if (endpoint == setup_.bulkOut && outStalled_) return kIOUSBPipeStalled;
    return kIOReturnSuccess;
}

IOReturn SimulatedBackend::clearStall(uint8_t endpoint) {
    std::lock_guard<std::mutex> hold(lock_);
    if (gone_) return kIOReturnNoDevice;
    if (endpoint == setup_.bulkIn) inStalled_ = false;
    if (endpoint == setup_.bulkOut) outStalled_ = false;
    // The count rises for each request, also when the endpoint was not stalled. Bytes that waited
    // behind the stall are still queued and go to later reads.
    ++cleared_[endpoint];
    return kIOReturnSuccess;
}

IOReturn SimulatedBackend::abort(uint8_t endpoint) {
    std::unique_lock<std::mutex> hold(lock_);
    // Writes finish inside write itself, so just the bulk-in endpoint can have a transfer in
    // flight.
    if (endpoint != setup_.bulkIn) return kIOReturnSuccess;
    // The read is only marked. The completion thread finishes it, so done runs on the same thread
    // as for any other read.
    if (pending_) pending_->aborted = true;
    changed_.notify_all();
    // Also a completion already under way must have returned.
    const uint64_t serial = lastSerial_;
    // Called from within a completion, the wait would be for that very completion to return and
    // would never end.
    if (std::this_thread::get_id() == threadId_) return kIOReturnSuccess;
    // With no read in flight and no completion running, the two serials are equal and this returns
    // at once.
    changed_.wait(hold, [&] { return completedSerial_ >= serial; });
    return kIOReturnSuccess;
}

bool SimulatedBackend::answerableLocked() const {
    if (!pending_) return false;
    // A next size above 0 doesn't make a read answerable by itself: it still needs bytes. These
    // conditions must match the cases in completionLoop, which decides the result.
    return pending_->aborted || gone_ || inStalled_ || waitingLocked() > 0 ||
           (!readSizes_.empty() && readSizes_.front() == 0) || failWhenEmpty_ != kIOReturnSuccess;
}

void SimulatedBackend::completionLoop() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [&] { return stopping_ || answerableLocked(); });
        // Without a read, the wake-up can be for stopping. A read still pending is completed
        // before the thread ends.
        if (!pending_) {
            if (stopping_) return;
            continue;
        }
        PendingRead read = std::move(*pending_);
        // The slot is emptied before done runs, so that done can start the next read without being
        // refused.
        pending_.reset();
        IOReturn status = kIOReturnSuccess;
        uint32_t transferred = 0;
        // The order decides when several cases hold: abort, departure, stall, due zero-length
        // read, then bytes. The first three leave both the bytes and the sizes untouched.
        if (read.aborted) {
            status = kIOReturnAborted;
        } else if (gone_) {
            status = kIOReturnNotResponding;
        } else if (inStalled_) {
            status = kIOUSBPipeStalled;
        } else if (!readSizes_.empty() && readSizes_.front() == 0) {
            readSizes_.pop_front();
        } else if (waitingLocked() > 0) {
            size_t most = read.capacity;
            if (!readSizes_.empty()) {
                // With 10000 bytes waiting, a capacity of 4096 and the sizes 4096, 100 and 0, five
                // reads get 4096, 100, 0, 4096 and 1708 bytes.
                most = std::min<size_t>(most, readSizes_.front());
                // A size serves one read even if fewer bytes wait: size 5 with 2 bytes waiting
                // gives 2, and the next read is not held to the remaining 3.
                readSizes_.pop_front();
            }
            transferred = static_cast<uint32_t>(std::min(most, waitingLocked()));
            std::memcpy(read.into, queue_.data() + queueStart_, transferred);
            queueStart_ += transferred;
            if (queueStart_ == queue_.size()) {
                queue_.clear();
                queueStart_ = 0;
            }
        } else {
            status = failWhenEmpty_;
        }
        // done may call back into read, write or abort, which all take this lock.
        hold.unlock();
        read.done(status, transferred);
        hold.lock();
        // Set after done has returned, not before, since abort and markGone promise their callers
        // that the completion is over.
        completedSerial_ = read.serial;
        changed_.notify_all();
    }
}

/* ---- driving it ---- */

void SimulatedBackend::applyLocked(const std::vector<SimulatedStep> &steps) {
    // The caller holds the lock for the whole list, so the completion thread sees all the steps or
    // none. Sizes and bytes given together therefore apply together.
    for (const SimulatedStep &step : steps) {
        switch (step.kind) {
            case SimulatedStep::Kind::bytes:
                // Bytes already read are dropped once they make up half of the queue, which bounds
                // the storage without moving the rest on each step. Of 10000 bytes, 4196 read stay
                // in place; 8292 read are erased.
                if (queueStart_ > 0 && queueStart_ >= queue_.size() / 2) {
                    queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(queueStart_));
                    queueStart_ = 0;
                }
                queue_.insert(queue_.end(), step.data.begin(), step.data.end());
                break;
            case SimulatedStep::Kind::readSizes:
                readSizes_.insert(readSizes_.end(), step.sizes.begin(), step.sizes.end());
                break;
            case SimulatedStep::Kind::stall:
                if (step.endpoint == setup_.bulkIn) inStalled_ = true;
                if (step.endpoint == setup_.bulkOut) outStalled_ = true;
                break;
            case SimulatedStep::Kind::endOfData:
                // The latest status replaces an earlier one. Bytes still waiting are read first.
                failWhenEmpty_ = step.status;
                break;
        }
    }
    changed_.notify_all();
}

void SimulatedBackend::apply(const std::vector<SimulatedStep> &steps) {
    std::lock_guard<std::mutex> hold(lock_);
    applyLocked(steps);
}

void SimulatedBackend::afterWrite(std::vector<SimulatedStep> steps) {
    std::lock_guard<std::mutex> hold(lock_);
    // One call is one batch for one write. An empty list also uses up a write, which then gets no
    // answer.
    afterWrite_.push_back(std::move(steps));
}

void SimulatedBackend::deliver(const uint8_t *bytes, size_t length) {
    // The bytes are copied, so the caller may reuse its buffer at once. They join the same queue
    // as bytes from apply and are cut by the same sizes.
    apply({SimulatedStep::bytes(std::vector<uint8_t>(bytes, bytes + length))});
}

/* ---- the scanner ---- */

bool SimulatedBackend::connectScanner(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    // This is set without the lock, so connect before handing the object to other threads, as
    // plugIn does. After a failure socket_ stays -1 and write just records.
    socket_ = fd;
    return true;
}

/* ---- what it saw ---- */

std::vector<std::vector<uint8_t>> SimulatedBackend::writes() const {
    std::lock_guard<std::mutex> hold(lock_);
    return writes_;
}

bool SimulatedBackend::waitForWrites(size_t count, std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> hold(lock_);
    // The count covers all writes accepted so far, so a count already reached returns true at
    // once.
    return changed_.wait_for(hold, wait, [&] { return writes_.size() >= count; });
}

bool SimulatedBackend::waitForPendingRead(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> hold(lock_);
    // A read that can be answered may be gone before this looks, so the wait suits a read that has
    // nothing to take.
    return changed_.wait_for(hold, wait, [&] { return pending_.has_value(); });
}

size_t SimulatedBackend::bulkInWaiting() const {
    std::lock_guard<std::mutex> hold(lock_);
    return waitingLocked();
}

int SimulatedBackend::clearedStalls(uint8_t endpoint) const {
    std::lock_guard<std::mutex> hold(lock_);
    // find is used because indexing the map would insert an entry, which a const method can't do.
    auto found = cleared_.find(endpoint);
    return found == cleared_.end() ? 0 : found->second;
}

bool SimulatedBackend::stalled(uint8_t endpoint) const {
    std::lock_guard<std::mutex> hold(lock_);
    return (endpoint == setup_.bulkIn && inStalled_) || (endpoint == setup_.bulkOut && outStalled_);
}

bool SimulatedBackend::isOpen() const {
    std::lock_guard<std::mutex> hold(lock_);
    return opened_;
}

bool SimulatedBackend::interfaceClaimed() const {
    std::lock_guard<std::mutex> hold(lock_);
    return claimed_;
}

std::chrono::milliseconds SimulatedBackend::lastWriteTimeout() const {
    std::lock_guard<std::mutex> hold(lock_);
    // Zero until the first write is accepted.
    return lastTimeout_;
}

}  // namespace platform::usb
