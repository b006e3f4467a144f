/*
 * tarvik_ioctl_transfers.cpp: the request engine's transfers.
 *
 *   Resources         jp_zorvek_Tarvik_Ioctl, ~jp_zorvek_Tarvik_Ioctl, initResource, setInfo,
 *                     freeInfo, staleDataSeen
 *   Writing           submitBulkOut
 *   Reading           submitBulkIn, setBulkIn, completeBulkIn,
 *                     completeBulkInForDeleteRemainData, the static trampolines
 *   Waiting           waitForReadCompletion, awakeFromWaitForReadComp, interruptWait,
 *                     waitUntilAwaitingReply
 *   Trouble           retErrValueManagement, callResetPipe, stopTransfer
 *
 * A reply is assembled from reads of at most 4096 bytes, each started again by the completion
 * of the one before until the length that the reply's header announces has come; then the
 * waiting request is woken. In flush mode (while the client starts) every byte read is thrown
 * away and nothing wakes a waiter.
 */
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "driver_log.h"
#include "jp_zorvek_tarvik_ioctl.h"
#include "rvt820/rvt820_timings.h"

using platform::usb::IOLog;
using platform::usb::IOReturn;
using platform::usb::kIOReturnError;
using platform::usb::kIOReturnNoResources;
using platform::usb::kIOReturnNotResponding;
using platform::usb::kIOReturnOverrun;
using platform::usb::kIOReturnSuccess;
using platform::usb::kIOReturnTimeout;
using platform::usb::kIOUSBPipeStalled;
using platform::usb::kIOUSBTransactionTimeout;
using rvt820::kLogStepIn;
using rvt820::kLogStepOut;
using rvt820::kLogTransfer;

namespace {

// An interrupted wait pauses this long before it gives up, so the abort it comes with can end.
constexpr std::chrono::milliseconds kInterruptPause{5};

// Unsigned, so a length with the top bit set reads as a very large number, which completeBulkIn
// then refuses. 00 10 00 00 gives 4096.
uint32_t littleEndian32(const uint8_t *bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

/* ---- resources ---- */

jp_zorvek_Tarvik_Ioctl::jp_zorvek_Tarvik_Ioctl() = default;

// freeInfo comes first: it clears active_, so no completion can start another read while the
// engine goes away.
jp_zorvek_Tarvik_Ioctl::~jp_zorvek_Tarvik_Ioctl() {
    freeInfo();
    // A completion that has taken its read may still be reacting to an error.
    std::unique_lock<std::mutex> hold(readLock_);
    wakeEvent_.wait(hold, [&] { return completing_ == 0; });
}

bool jp_zorvek_Tarvik_Ioctl::initResource() {
    std::lock_guard<std::mutex> hold(readLock_);
    // A repeated call keeps the buffer it already has.
    if (receiveBuffer_ == nullptr) receiveBuffer_ = Buffer::withCapacity(kReceiveBufferSize);
    dirty_ = 0;
    return receiveBuffer_ != nullptr;
}

// Each pointer given is stored even if another is missing, and a missing one leaves the earlier
// value alone. active_ and flushMode_ are set even when the result is false. Flush mode lasts
// until setBulkIn.
bool jp_zorvek_Tarvik_Ioctl::setInfo(std::shared_ptr<Pipe> bulkInPipe,
                                     std::shared_ptr<Pipe> bulkOutPipe,
                                     platform::usb::Task *owningTask) {
    std::lock_guard<std::mutex> hold(readLock_);
    active_ = true;
    flushMode_ = true;
    const bool all = bulkInPipe != nullptr && bulkOutPipe != nullptr && owningTask != nullptr;
    if (bulkInPipe != nullptr) bulkInPipe_ = std::move(bulkInPipe);
    if (bulkOutPipe != nullptr) bulkOutPipe_ = std::move(bulkOutPipe);
    if (owningTask != nullptr) owningTask_ = owningTask;
    return all;
}

// Takes the pipe out under the lock but aborts it after letting go, because the abort waits for a
// completion that needs the same lock. The local pointer keeps the pipe alive for the abort.
void jp_zorvek_Tarvik_Ioctl::freeInfo() {
    std::shared_ptr<Pipe> in;
    bool reading;
    {
        std::lock_guard<std::mutex> hold(readLock_);
        // Cleared before the abort, so the completion of the aborted read does not start a new
        // one.
        active_ = false;
        in = std::move(bulkInPipe_);
        bulkOutPipe_.reset();
        owningTask_ = nullptr;
        reading = bulkInPending_;
    }
    // A read started after the transfers were stopped must not outlive the engine.
    if (reading && in != nullptr) in->abort();
}

bool jp_zorvek_Tarvik_Ioctl::staleDataSeen() const {
    std::lock_guard<std::mutex> hold(readLock_);
    return staleDataSeen_;
}

/* ---- writing ---- */

IOReturn jp_zorvek_Tarvik_Ioctl::submitBulkOut(const uint8_t *bytes, uint32_t length) {
    std::shared_ptr<Pipe> out;
    {
        std::lock_guard<std::mutex> hold(readLock_);
        // Marks the write so that stopTransfer, called from another thread, knows to abort the
        // bulk-out pipe.
        bulkOutPending_ = true;
        // The copied shared pointer keeps the pipe alive through the write even if freeInfo drops
        // the engine's own.
        out = bulkOutPipe_;
    }
    if (bytes == nullptr || length == 0) {
        IOLog("%sAllocate buffer failed.(0x%x)", kLogTransfer, kIOReturnNoResources);
        return kIOReturnNoResources;
    }
    if (out == nullptr) {
        IOLog("%sUsing resource invalid.(0x%x)", kLogTransfer, kIOReturnNoResources);
        return kIOReturnNoResources;
    }
    const rvt820::RVT820DriverTimings timings = rvt820::RVT820DriverTimings::current();
    // Runs without the read lock, so the completions can go on taking in data during a long write.
    IOReturn result =
        out->write(bytes, length, static_cast<uint32_t>(timings.writeNoDataTimeout.count()),
                   static_cast<uint32_t>(timings.writeCompletionTimeout.count()));
    if (result != kIOReturnSuccess) {
        // bulkOutPending_ is still true here, so if the reaction leads to stopTransfer, it aborts
        // the bulk-out pipe as well.
        retErrValueManagement(result);
        return result;
    }
    std::lock_guard<std::mutex> hold(readLock_);
    bulkOutPending_ = false;
    return kIOReturnSuccess;
}

/* ---- reading ---- */

IOReturn jp_zorvek_Tarvik_Ioctl::submitBulkIn() {
    std::lock_guard<std::mutex> hold(readLock_);
    return submitBulkInLocked();
}

// Starts at most one read, and the caller must hold the read lock. An inactive engine also returns
// success, so success does not prove that a read is in flight.
IOReturn jp_zorvek_Tarvik_Ioctl::submitBulkInLocked() {
    // A read in flight already serves (a request that ended before its wait leaves one).
    if (!active_ || bulkInPending_) return kIOReturnSuccess;
    bulkInPending_ = true;
    std::unique_ptr<Buffer> buffer = Buffer::withCapacity(kReadSize);
    if (buffer == nullptr) {
        IOLog("%sAllocate buffer failed.(0x%x)", kLogTransfer, kIOReturnNoResources);
        bulkInPending_ = false;
        return kIOReturnNoResources;
    }
    if (bulkInPipe_ == nullptr) {
        IOLog("%sUsing resource invalid.(0x%x)", kLogTransfer, kIOReturnNoResources);
        bulkInPending_ = false;
        return kIOReturnNoResources;
    }
    platform::usb::Completion completion;
    completion.target = this;
    // The choice is fixed when the read starts. A read begun in flush mode still throws its bytes
    // away if setBulkIn ends the mode meanwhile; the read that follows it then gets the normal
    // completion.
    completion.action = flushMode_ ? &sCompleteBulkInForDeleteRemainData : &sCompleteBulkIn;
    // The raw pointer serves the completion as a mark to compare with readBuffer_, which owns the
    // buffer while the read is in flight.
    completion.parameter = buffer.get();
    readBuffer_ = std::move(buffer);
    // The completion runs on another thread and takes the read lock, so it waits for this.
    IOReturn result = bulkInPipe_->read(readBuffer_.get(), kReadSize, completion);
    // A read that did not start is undone here, otherwise bulkInPending_ would block every later
    // one.
    if (result != kIOReturnSuccess) {
        IOLog("%sUsing resource invalid.(0x%x)", kLogTransfer, result);
        readBuffer_.reset();
        bulkInPending_ = false;
    }
    return result;
}

// Ends flush mode and prepares an empty receive buffer for the first reply. The mode is cleared
// before the submit, which looks at it to pick the completion.
IOReturn jp_zorvek_Tarvik_Ioctl::setBulkIn() {
    std::lock_guard<std::mutex> hold(readLock_);
    clearReceivedLocked();
    readDone_ = false;
    flushMode_ = false;
    readStatus_ = kIOReturnSuccess;
    return submitBulkInLocked();
}

void jp_zorvek_Tarvik_Ioctl::clearReceivedLocked() {
    // Only the part that received data is cleared: after an 88-byte reply that is 88 bytes instead
    // of 4,000,000.
    if (receiveBuffer_ != nullptr && dirty_ > 0) {
        std::memset(receiveBuffer_->bytes(), 0, static_cast<size_t>(dirty_));
    }
    dirty_ = 0;
    received_ = 0;
}

void jp_zorvek_Tarvik_Ioctl::sCompleteBulkIn(void *target, void *parameter, IOReturn status,
                                             uint32_t bufferSizeRemaining) {
    if (target == nullptr) return;
    static_cast<jp_zorvek_Tarvik_Ioctl *>(target)->completeBulkIn(static_cast<Buffer *>(parameter),
                                                                  status, bufferSizeRemaining);
}

void jp_zorvek_Tarvik_Ioctl::sCompleteBulkInForDeleteRemainData(void *target, void *parameter,
                                                                IOReturn status,
                                                                uint32_t bufferSizeRemaining) {
    if (target == nullptr) return;
    static_cast<jp_zorvek_Tarvik_Ioctl *>(target)->completeBulkInForDeleteRemainData(
        static_cast<Buffer *>(parameter), status, bufferSizeRemaining);
}

// Appends what one read brought to the receive buffer and then either starts the next read or
// wakes the waiting request. It runs under the read lock except while it reacts to an error.
void jp_zorvek_Tarvik_Ioctl::completeBulkIn(Buffer *buffer, IOReturn status,
                                            uint32_t bufferSizeRemaining) {
    std::unique_lock<std::mutex> hold(readLock_);
    // Ignores a completion that does not belong to the current read; the pointer is compared but
    // not followed.
    if (readBuffer_ == nullptr || readBuffer_.get() != buffer) return;
    // Taking the buffer out frees readBuffer_ for the next read, which may be submitted further
    // down in this method.
    std::unique_ptr<Buffer> held = std::move(readBuffer_);
    bulkInPending_ = false;
    readStatus_ = status;
    if (status != kIOReturnSuccess) {
        held.reset();
        awakeLocked();
        // Counted before the lock is let go, so the destructor waits for this reaction to end. The
        // lock must be released because retErrValueManagement can reach stopTransfer and
        // callResetPipe, which take it themselves.
        ++completing_;
        hold.unlock();
        retErrValueManagement(status);
        hold.lock();
        if (--completing_ == 0) wakeEvent_.notify_all();
        return;
    }
    // An empty read carries no part of the reply, so another is started. The test also keeps the
    // subtraction below from going negative.
    if (bufferSizeRemaining >= kReadSize) {
        submitBulkInLocked();
        return;
    }
    const uint32_t count = kReadSize - bufferSizeRemaining;
    // Bytes that would run past the buffer are dropped and the waiter is woken; exchange then
    // measures received_ against the announced length.
    if (received_ + count > kReceiveBufferSize || receiveBuffer_ == nullptr) {
        awakeLocked();
        return;
    }
    std::memcpy(receiveBuffer_->bytes() + received_, held->bytes(), count);
    received_ += count;
    dirty_ = std::max(dirty_, received_);
    // For an announced 5000 bytes this is 5008, reached by reads of 4096 and 912 bytes. While the
    // header is incomplete the sum is still at least 8 and so above received_, which keeps the
    // reading going.
    const uint64_t expected = uint64_t{littleEndian32(receiveBuffer_->bytes() + 4)} + 8;
    held.reset();
    // Such a reply can never be complete, so the waiter is woken at once instead of running into
    // its time-out. The read status is success, and exchange refuses the reply because received_
    // is short.
    if (expected > kReceiveBufferSize) {
        awakeLocked();
    } else if (received_ < expected) {
        submitBulkInLocked();
    } else {
        awakeLocked();
    }
}

// Frees the bytes unread and only notes that some came. A failed read ends the flushing without
// waking anyone or starting another.
void jp_zorvek_Tarvik_Ioctl::completeBulkInForDeleteRemainData(Buffer *buffer, IOReturn status,
                                                               uint32_t bufferSizeRemaining) {
    std::lock_guard<std::mutex> hold(readLock_);
    if (readBuffer_ == nullptr || readBuffer_.get() != buffer) return;
    readBuffer_.reset();
    bulkInPending_ = false;
    if (status != kIOReturnSuccess) return;
    if (bufferSizeRemaining < kReadSize) staleDataSeen_ = true;
    submitBulkInLocked();
}

/* ---- waiting ---- */

IOReturn jp_zorvek_Tarvik_Ioctl::waitForReadCompletion(uint32_t milliseconds) {
    std::unique_lock<std::mutex> hold(readLock_);
    // The reply, or a failure, can arrive before the request gets here; then there is nothing to
    // wait for.
    if (readDone_) return readStatus_;
    waiting_ = true;
    interrupted_ = false;
    // Wakes waitUntilAwaitingReply, which sleeps on the same condition variable.
    wakeEvent_.notify_all();
    // A fixed point on the steady clock, so neither early wake-ups nor changes of the system time
    // alter the total wait.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    wakeEvent_.wait_until(hold, deadline, [&] { return !waiting_ || interrupted_; });
    // A release wins over the wake of the abort that comes with it.
    if (!interrupted_ && !waiting_) return readStatus_;
    waiting_ = false;
    if (interrupted_) {
        interrupted_ = false;
        // Stops further reads, including the one request would start in its clean-up.
        active_ = false;
        // The lock is free during the pause so that the aborted read's completion can take it.
        // That completion may store a status of its own, which is why readStatus_ is set only
        // afterwards.
        hold.unlock();
        std::this_thread::sleep_for(kInterruptPause);
        hold.lock();
        readStatus_ = kIOReturnError;
        return kIOReturnError;
    }
    readStatus_ = kIOReturnTimeout;
    // stopTransfer and callResetPipe take the read lock, and the abort waits for a completion that
    // needs it too.
    hold.unlock();
    stopTransfer();
    {
        std::lock_guard<std::mutex> again(readLock_);
        // stopTransfer switched the engine off; it is switched on again so that request can start
        // a fresh read at its end. If freeInfo has taken the pipe meanwhile, it stays off.
        if (bulkInPipe_ != nullptr) active_ = true;
    }
    callResetPipe();
    // The aborted read's completion stored its own status; the request ends by the time-out.
    hold.lock();
    readStatus_ = kIOReturnTimeout;
    return kIOReturnTimeout;
}

void jp_zorvek_Tarvik_Ioctl::awakeFromWaitForReadComp() {
    std::lock_guard<std::mutex> hold(readLock_);
    awakeLocked();
}

void jp_zorvek_Tarvik_Ioctl::awakeLocked() {
    // Set even when nobody waits, so that a wait begun later returns immediately.
    readDone_ = true;
    if (waiting_) {
        waiting_ = false;
        // Notifies all, because the destructor and waitUntilAwaitingReply use this condition
        // variable as well and a single wake could go to the wrong sleeper.
        wakeEvent_.notify_all();
    }
}

bool jp_zorvek_Tarvik_Ioctl::waitUntilAwaitingReply(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> hold(readLock_);
    return wakeEvent_.wait_for(hold, limit, [&] { return waiting_; });
}

void jp_zorvek_Tarvik_Ioctl::interruptWait() {
    std::lock_guard<std::mutex> hold(readLock_);
    // An interrupt without a waiting request is not remembered, so it cannot end a later wait.
    if (!waiting_) return;
    interrupted_ = true;
    wakeEvent_.notify_all();
}

/* ---- trouble ---- */

void jp_zorvek_Tarvik_Ioctl::retErrValueManagement(IOReturn code) {
    // Must be called without the read lock, since two of the reactions take it. Time-outs are only
    // logged, an overrun or a stall leads to a pipe reset, and a device that does not respond
    // stops the transfers. Other codes pass without a log line.
    switch (code) {
        case kIOReturnTimeout:
            IOLog("%sTimeout Occured.(0x%x)\n", kLogStepOut, code);
            break;
        case kIOReturnOverrun:
            IOLog("%sOverrun Occured.(0x%x)\n", kLogStepOut, code);
            callResetPipe();
            break;
        case kIOReturnNotResponding:
            IOLog("%sDevice not responding.(0x%x)\n", kLogStepOut, code);
            stopTransfer();
            break;
        case kIOUSBPipeStalled:
            IOLog("%sPipeStalled Occured.(0x%x)\n", kLogStepOut, code);
            callResetPipe();
            break;
        case kIOUSBTransactionTimeout:
            IOLog("%sTransactionTimeout Occured.(0x%x)\n", kLogStepOut, code);
            break;
        default:
            break;
    }
}

IOReturn jp_zorvek_Tarvik_Ioctl::callResetPipe() {
    IOLog("%sCall ResetPipe Enter.\n", kLogStepIn);
    std::shared_ptr<Pipe> in, out;
    {
        std::lock_guard<std::mutex> hold(readLock_);
        in = bulkInPipe_;
        out = bulkOutPipe_;
    }
    // Holds the last failure: if both pipes fail to clear, the bulk-out code is returned.
    IOReturn failure = kIOReturnSuccess;
    // Only a pipe that reports a stall is cleared, so a call with no stalled pipe changes nothing
    // and returns success.
    if (in != nullptr && in->getPipeStatus() == kIOUSBPipeStalled) {
        IOReturn result = in->clearPipeStall(true);
        if (result != kIOReturnSuccess) {
            IOLog("%sResetPipe(In) failed.(0x%x)\n", kLogTransfer, result);
            failure = result;
        }
    }
    if (out != nullptr && out->getPipeStatus() == kIOUSBPipeStalled) {
        IOReturn result = out->clearPipeStall(true);
        if (result != kIOReturnSuccess) {
            IOLog("%sResetPipe(Out) failed.(0x%x)\n", kLogTransfer, result);
            failure = result;
        }
    }
    IOLog("%sCall ResetPipe Exit(0x%x).\n", kLogStepOut, failure);
    return failure;
}

IOReturn jp_zorvek_Tarvik_Ioctl::stopTransfer() {
    std::shared_ptr<Pipe> in, out;
    bool reading, writing;
    {
        std::lock_guard<std::mutex> hold(readLock_);
        // Comes before the aborts, since a completion running during them could otherwise submit a
        // new read. The engine stays off until setInfo or the time-out path of
        // waitForReadCompletion sets it again.
        active_ = false;
        in = bulkInPipe_;
        out = bulkOutPipe_;
        // The pending flags are copied together with the pipes, so the aborts work from one
        // consistent state without holding the lock.
        reading = bulkInPending_;
        writing = bulkOutPending_;
    }
    IOLog("%sStop Transfer Enter.\n", kLogStepIn);
    if (reading && in != nullptr) {
        // The aborted read's completion clears bulk-in pending: called on the completion
        // thread, the abort returns before that completion has run.
        if (in->abort() == kIOReturnSuccess) {
            IOLog("%sCancel BulkIn request succeeded.\n", kLogTransfer);
        } else {
            IOLog("%sCancel BulkIn request failed.\n", kLogTransfer);
        }
    }
    if (writing && out != nullptr) {
        if (out->abort() == kIOReturnSuccess) {
            {
                std::lock_guard<std::mutex> hold(readLock_);
                // A write has no completion in this engine that would clear the flag, so it is
                // done here, and only after a successful abort.
                bulkOutPending_ = false;
            }
            IOLog("%sCancel BulkOut request succeeded.\n", kLogTransfer);
        } else {
            IOLog("%sCancel BulkOut request failed.\n", kLogTransfer);
        }
    }
    IOLog("%sStop Transfer Exit.(0x%x)\n", kLogStepOut, 0);
    // A failed abort shows only in the log, not in the result.
    return kIOReturnSuccess;
}
