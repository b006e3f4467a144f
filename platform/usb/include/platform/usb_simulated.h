/*
 * platform/usb_simulated.h: a simulated USB scanner for tests and for running by hand.
 *
 *   Device steps      SimulatedStep (bytes, readSizes, stall, endOfData)
 *   The device        SimulatedDevice: Setup, plugIn, unplug, waitForUnplug, pluggedIn,
 *                     service
 *   Driving it        apply, afterWrite
 *   What it saw       writes, waitForWrites, waitForPendingRead, bulkInWaiting,
 *                     clearedStalls, stalled, isOpen, interfaceClaimed, lastWriteTimeout
 *
 * The device presents the ids and the bulk endpoints of its setup (one configuration with one
 * interface) and arrives in the registry when plugged in, so drivers start on it as on a real
 * device. Its transfers complete on a thread of its own.
 *
 * With a scanner port, the device is a USB link to a simulated scanner (vqtest's
 * SimulatedScanner, or vq3-scanner-sim) listening on 127.0.0.1: plugging in connects to it,
 * each bulk-out write is sent to it, and the bytes it sends back are handed to bulk-in reads,
 * so its state, request record and scripts serve the USB link as they serve TCP. The scanner
 * closing the connection unplugs the device. Without a scanner port the device sends only
 * the bytes the test gives it.
 *
 * Reads. A read completes as soon as bulk-in bytes are waiting, with as many as fit (at most
 * the size of the next readSizes entry, while there is one); an entry of 0 completes the next
 * read at once with no bytes; after an endOfData step a read that finds nothing waiting fails
 * at once with its status. A halted bulk-in pipe fails the read in flight and every later
 * one with kIOUSBPipeStalled, a halted bulk-out pipe every write, until the stall is cleared.
 * Unplugged, reads in flight complete with kIOReturnNotResponding and new transfers fail with
 * kIOReturnNoDevice. Writes complete at once.
 *
 * Each plug-in makes a new device for the registry: handles on the device of an earlier
 * plug-in keep failing. Steps applied while unplugged wait for the next plug-in.
 */
#ifndef PLATFORM_USB_SIMULATED_H
#define PLATFORM_USB_SIMULATED_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/export.h"
#include "platform/usb_device.h"
#include "platform/usb_return.h"

namespace platform::usb {

/* The ids a simulated device presents unless told otherwise (the pid.codes test ids). */
inline constexpr uint16_t kSimulatedVendorId = 0x1209;
inline constexpr uint16_t kSimulatedProductId = 0x0001;

/* One thing the device does. */
struct SimulatedStep {
    enum class Kind { bytes, readSizes, stall, endOfData };
    Kind kind = Kind::bytes;
    std::vector<uint8_t> data{};        /* bytes: what becomes readable */
    std::vector<uint32_t> sizes{};      /* readSizes: the most the next reads deliver */
    uint8_t endpoint = 0;               /* stall: the endpoint that halts */
    IOReturn status = kIOReturnSuccess; /* endOfData: how reads fail */

    /* bytes: the bytes become readable on the bulk-in pipe, after those already waiting. */
    static SimulatedStep bytes(std::vector<uint8_t> data);
    /* readSizes: the next reads deliver at most these many bytes each (0: a zero-length
     * read). */
    static SimulatedStep readSizes(std::vector<uint32_t> sizes);
    /* stall: the endpoint halts. */
    static SimulatedStep stall(uint8_t endpoint);
    /* endOfData: once the bytes waiting are read, every read fails at once with status (the
     * end of what a test gives); kIOReturnSuccess turns it off. */
    static SimulatedStep endOfData(IOReturn status);
};

class SimulatedBackend;

class VQ_PLATFORM_API SimulatedDevice {
public:
    struct Setup {
        uint16_t vendorId = kSimulatedVendorId;
        uint16_t productId = kSimulatedProductId;
        uint8_t bulkIn = 0x81;      /* the bulk-in endpoint; 0: none */
        uint8_t bulkOut = 0x02;     /* the bulk-out endpoint; 0: none */
        uint8_t configurations = 1; /* 0: a device without configurations */
        uint16_t scannerPort = 0;   /* the scanner's TCP port on 127.0.0.1; 0: none */
    };

    explicit SimulatedDevice(Setup setup);
    SimulatedDevice();
    /* ~SimulatedDevice: unplugs, and waits for the device's threads. */
    ~SimulatedDevice();
    SimulatedDevice(const SimulatedDevice &) = delete;
    SimulatedDevice &operator=(const SimulatedDevice &) = delete;

    const Setup &setup() const { return setup_; }

    /*
     * plugIn: connects to the scanner (when it has a port) and arrives in the registry; the
     * drivers that match have started when it returns.
     *   Returns false when it is plugged in already or the scanner cannot be reached.
     */
    bool plugIn();
    /* unplug: the device leaves; the drivers on it have ended when it returns. */
    void unplug();
    /* waitForUnplug: true once the device is unplugged (by unplug or by the scanner) and its
     * departure is done; false after the wait. */
    bool waitForUnplug(std::chrono::milliseconds wait = std::chrono::seconds(5));
    bool pluggedIn() const { return plugged_.load(); }
    /* service: the device as the registry holds it while plugged in, else null. */
    std::shared_ptr<UsbDevice> service() const;

    /* apply: the steps now (at the next plug-in while unplugged). */
    void apply(std::vector<SimulatedStep> steps);
    /* afterWrite: the steps done right after the next bulk-out write that has none queued;
     * successive calls serve successive writes. */
    void afterWrite(std::vector<SimulatedStep> steps);

    /* writes: every bulk-out write of the present plug-in, in order. */
    std::vector<std::vector<uint8_t>> writes() const;
    /* waitForWrites: true once count writes have come. */
    bool waitForWrites(size_t count, std::chrono::milliseconds wait = std::chrono::seconds(5));
    /* waitForPendingRead: true once a read is in flight on the bulk-in pipe. */
    bool waitForPendingRead(std::chrono::milliseconds wait = std::chrono::seconds(5));
    /* bulkInWaiting: bulk-in bytes not read yet. */
    size_t bulkInWaiting() const;
    /* clearedStalls: the stalls cleared on the endpoint so far; stalled: whether it halts. */
    int clearedStalls(uint8_t endpoint) const;
    bool stalled(uint8_t endpoint) const;
    /* isOpen, interfaceClaimed: whether a driver holds the device and its interface. */
    bool isOpen() const;
    bool interfaceClaimed() const;
    /* lastWriteTimeout: the time-out the last write was given. */
    std::chrono::milliseconds lastWriteTimeout() const;

private:
    std::shared_ptr<SimulatedBackend> backend() const;
    void depart(const std::shared_ptr<SimulatedBackend> &expected);
    void readScanner(std::shared_ptr<SimulatedBackend> backend);

    const Setup setup_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::shared_ptr<SimulatedBackend> backend_;
    std::weak_ptr<UsbDevice> service_;
    std::vector<SimulatedStep> early_;
    std::vector<std::vector<SimulatedStep>> earlyAfterWrite_;
    std::thread reader_;
    std::atomic<bool> plugged_{false};
    bool departing_ = false;
};

}  // namespace platform::usb

#endif
