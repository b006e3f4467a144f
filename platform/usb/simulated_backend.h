/*
 * simulated_backend.h: the simulated device of one plug-in (private to the layer).
 *
 *   The device        SimulatedBackend: the DeviceBackend operations
 *   Driving it        apply, afterWrite, deliver, markGone, stop
 *   The scanner       connectScanner, scannerSocket
 *   What it saw       writes, waitForWrites, waitForPendingRead, bulkInWaiting, clearedStalls,
 *                     stalled, isOpen, interfaceClaimed, lastWriteTimeout
 *
 * One thread completes the read in flight once the device can answer it (bytes waiting, a
 * zero-length read due, a halt, an abort, the device gone). Completions run without the
 * device's lock, so they may start the next read.
 */
#ifndef PLATFORM_USB_SIMULATED_BACKEND_H
#define PLATFORM_USB_SIMULATED_BACKEND_H

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/usb_simulated.h"

namespace platform::usb {

class SimulatedBackend : public DeviceBackend {
public:
    explicit SimulatedBackend(const SimulatedDevice::Setup &setup);
    ~SimulatedBackend() override;

    DeviceDescription description() const override;
    IOReturn open() override;
    void close() override;
    IOReturn setConfiguration(uint8_t value) override;
    IOReturn claimInterface(uint8_t number) override;
    void releaseInterface(uint8_t number) override;
    IOReturn write(uint8_t endpoint, const uint8_t *bytes, uint32_t length,
                   std::chrono::milliseconds timeout) override;
    IOReturn read(uint8_t endpoint, uint8_t *into, uint32_t capacity, ReadDone done) override;
    IOReturn status(uint8_t endpoint) override;
    IOReturn clearStall(uint8_t endpoint) override;
    IOReturn abort(uint8_t endpoint) override;

    void apply(const std::vector<SimulatedStep> &steps);
    void afterWrite(std::vector<SimulatedStep> steps);
    /* deliver: bytes the scanner sent become readable. */
    void deliver(const uint8_t *bytes, size_t length);
    /* markGone: the device is unplugged: the read in flight fails (its completion has run
     * when markGone returns), new transfers fail. */
    void markGone();
    /* stop: ends the completion thread and shuts the scanner connection down. */
    void stop();

    /* connectScanner: connects to 127.0.0.1:port; false when nobody listens there. */
    bool connectScanner(uint16_t port);
    int scannerSocket() const { return socket_; }

    std::vector<std::vector<uint8_t>> writes() const;
    bool waitForWrites(size_t count, std::chrono::milliseconds wait);
    bool waitForPendingRead(std::chrono::milliseconds wait);
    size_t bulkInWaiting() const;
    int clearedStalls(uint8_t endpoint) const;
    bool stalled(uint8_t endpoint) const;
    bool isOpen() const;
    bool interfaceClaimed() const;
    std::chrono::milliseconds lastWriteTimeout() const;

private:
    struct PendingRead {
        uint8_t *into = nullptr;
        uint32_t capacity = 0;
        ReadDone done;
        bool aborted = false;
        uint64_t serial = 0;
    };

    void completionLoop();
    bool answerableLocked() const;
    void applyLocked(const std::vector<SimulatedStep> &steps);
    size_t waitingLocked() const { return queue_.size() - queueStart_; }

    const SimulatedDevice::Setup setup_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::optional<PendingRead> pending_;
    uint64_t lastSerial_ = 0;
    uint64_t completedSerial_ = 0;
    std::vector<uint8_t> queue_;
    size_t queueStart_ = 0;
    std::deque<uint32_t> readSizes_;
    std::deque<std::vector<SimulatedStep>> afterWrite_;
    IOReturn failWhenEmpty_ = kIOReturnSuccess;
    bool gone_ = false;
    bool stopping_ = false;
    bool opened_ = false;
    bool claimed_ = false;
    bool inStalled_ = false;
    bool outStalled_ = false;
    std::map<uint8_t, int> cleared_;
    std::vector<std::vector<uint8_t>> writes_;
    std::chrono::milliseconds lastTimeout_{0};
    int socket_ = -1;
    std::thread thread_;
    std::thread::id threadId_;
};

}  // namespace platform::usb

#endif
