/*
 * simulated_device.cpp: the simulated USB device as tests and tools hold it.
 *
 *   Presence          SimulatedDevice, ~SimulatedDevice, plugIn, unplug, depart,
 *                     waitForUnplug, service
 *   The scanner       readScanner
 *   Driving it        apply, afterWrite
 *   What it saw       writes, waitForWrites, waitForPendingRead, bulkInWaiting, clearedStalls,
 *                     stalled, isOpen, interfaceClaimed, lastWriteTimeout
 *
 * Each plug-in makes a new SimulatedBackend. A departure runs on the thread that caused it
 * (the test's unplug, or the scanner connection's reader when the scanner closes it) and is
 * done once; a second caller waits for it. The reader thread of a plug-in is joined by the
 * next plug-in or by the destructor, never by the departure, which may run on it.
 */
#include <sys/socket.h>

#include <cerrno>

#include "platform/usb_registry.h"
#include "simulated_backend.h"

namespace platform::usb {

SimulatedDevice::SimulatedDevice(Setup setup) : setup_(setup) {}

SimulatedDevice::SimulatedDevice() : SimulatedDevice(Setup{}) {}

SimulatedDevice::~SimulatedDevice() {
    std::shared_ptr<SimulatedBackend> present = backend();
    if (present) depart(present);
    std::thread reader;
    {
        std::lock_guard<std::mutex> hold(lock_);
        reader = std::move(reader_);
    }
    if (reader.joinable()) reader.join();
}

/* ---- presence ---- */

bool SimulatedDevice::plugIn() {
    std::thread old;
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return !departing_; });
        if (plugged_) return false;
        old = std::move(reader_);
    }
    if (old.joinable()) old.join();
    auto made = std::make_shared<SimulatedBackend>(setup_);
    if (setup_.scannerPort != 0 && !made->connectScanner(setup_.scannerPort)) return false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        made->apply(early_);
        for (auto &steps : earlyAfterWrite_) made->afterWrite(std::move(steps));
        early_.clear();
        earlyAfterWrite_.clear();
        backend_ = made;
        plugged_ = true;
        if (made->scannerSocket() >= 0) {
            reader_ = std::thread(&SimulatedDevice::readScanner, this, made);
        }
    }
    std::shared_ptr<UsbDevice> arrived = deviceArrived(made);
    std::unique_lock<std::mutex> hold(lock_);
    if (backend_ == made && plugged_) {
        service_ = arrived;
    } else {
        // The scanner closed the connection before the device had arrived.
        hold.unlock();
        deviceLeft(made.get());
    }
    return true;
}

void SimulatedDevice::unplug() {
    std::shared_ptr<SimulatedBackend> present = backend();
    if (present) depart(present);
}

void SimulatedDevice::depart(const std::shared_ptr<SimulatedBackend> &expected) {
    {
        std::unique_lock<std::mutex> hold(lock_);
        if (!plugged_ || backend_ != expected) {
            changed_.wait(hold, [&] { return !departing_; });
            return;
        }
        plugged_ = false;
        departing_ = true;
    }
    expected->markGone();
    deviceLeft(expected.get());
    expected->stop();
    std::lock_guard<std::mutex> hold(lock_);
    departing_ = false;
    service_.reset();
    changed_.notify_all();
}

bool SimulatedDevice::waitForUnplug(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, wait, [&] { return !plugged_ && !departing_; });
}

std::shared_ptr<UsbDevice> SimulatedDevice::service() const {
    std::lock_guard<std::mutex> hold(lock_);
    return service_.lock();
}

std::shared_ptr<SimulatedBackend> SimulatedDevice::backend() const {
    std::lock_guard<std::mutex> hold(lock_);
    return backend_;
}

/* ---- the scanner ---- */

void SimulatedDevice::readScanner(std::shared_ptr<SimulatedBackend> from) {
    uint8_t buffer[16384];
    for (;;) {
        ssize_t n = ::recv(from->scannerSocket(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        from->deliver(buffer, static_cast<size_t>(n));
    }
    depart(from);
}

/* ---- driving it ---- */

void SimulatedDevice::apply(std::vector<SimulatedStep> steps) {
    std::lock_guard<std::mutex> hold(lock_);
    if (plugged_) {
        backend_->apply(steps);
    } else {
        early_.insert(early_.end(), steps.begin(), steps.end());
    }
}

void SimulatedDevice::afterWrite(std::vector<SimulatedStep> steps) {
    std::lock_guard<std::mutex> hold(lock_);
    if (plugged_) {
        backend_->afterWrite(std::move(steps));
    } else {
        earlyAfterWrite_.push_back(std::move(steps));
    }
}

/* ---- what it saw ---- */

std::vector<std::vector<uint8_t>> SimulatedDevice::writes() const {
    auto present = backend();
    return present ? present->writes() : std::vector<std::vector<uint8_t>>{};
}

bool SimulatedDevice::waitForWrites(size_t count, std::chrono::milliseconds wait) {
    auto present = backend();
    return present && present->waitForWrites(count, wait);
}

bool SimulatedDevice::waitForPendingRead(std::chrono::milliseconds wait) {
    auto present = backend();
    return present && present->waitForPendingRead(wait);
}

size_t SimulatedDevice::bulkInWaiting() const {
    auto present = backend();
    return present ? present->bulkInWaiting() : 0;
}

int SimulatedDevice::clearedStalls(uint8_t endpoint) const {
    auto present = backend();
    return present ? present->clearedStalls(endpoint) : 0;
}

bool SimulatedDevice::stalled(uint8_t endpoint) const {
    auto present = backend();
    return present && present->stalled(endpoint);
}

bool SimulatedDevice::isOpen() const {
    auto present = backend();
    return present && present->isOpen();
}

bool SimulatedDevice::interfaceClaimed() const {
    auto present = backend();
    return present && present->interfaceClaimed();
}

std::chrono::milliseconds SimulatedDevice::lastWriteTimeout() const {
    auto present = backend();
    return present ? present->lastWriteTimeout() : std::chrono::milliseconds(0);
}

}  // namespace platform::usb
