/*
 * usb_nubs.cpp: the device, its interfaces and their pipes, over a backend.
 *
 *   Pipes             Pipe::write, read, getPipeStatus, clearPipeStall, abort
 *   Interfaces        UsbInterface::findNextPipe, handleOpen, handleClose
 *   Devices           UsbDevice::getNumConfigurations, getFullConfigurationDescriptor,
 *                     setConfiguration, findNextInterface, handleOpen, handleClose
 */
#include <algorithm>

#include "platform/usb_device.h"

namespace platform::usb {

DeviceBackend::~DeviceBackend() = default;

/* ---- pipes ---- */

Pipe::Pipe(std::shared_ptr<DeviceBackend> backend, EndpointDescriptor endpoint)
    : backend_(std::move(backend)), endpoint_(endpoint) {}

// The third parameter is ignored; only the completion timeout, in milliseconds, reaches the
// backend. An empty write is refused here and never sent.
IOReturn Pipe::write(const uint8_t *bytes, uint32_t length, uint32_t, uint32_t completionTimeout) {
    if (bytes == nullptr || length == 0) return kIOReturnBadArgument;
    return backend_->write(endpoint_.address, bytes, length,
                           std::chrono::milliseconds(completionTimeout));
}

// Hands the buffer's memory to the backend and reports the end through the completion. Only the
// completion and the length are captured, not the buffer, so the caller must keep the buffer alive
// until the action has run. When the arguments are refused, the action is not called.
IOReturn Pipe::read(Buffer *buffer, uint32_t length, Completion completion) {
    if (buffer == nullptr || length == 0 || length > buffer->capacity() ||
        completion.action == nullptr) {
        return kIOReturnBadArgument;
    }
    return backend_->read(endpoint_.address, buffer->bytes(), length,
                          [completion, length](IOReturn status, uint32_t transferred) {
                              // The action is told how many bytes are missing, not how many came:
                              // of 64 asked for with 10 transferred it gets 54. The minimum keeps
                              // the subtraction from wrapping to a huge number should a backend
                              // report more than was asked.
                              completion.action(completion.target, completion.parameter, status,
                                                length - std::min(transferred, length));
                          });
}

IOReturn Pipe::getPipeStatus() {
    return backend_->status(endpoint_.address);
}

// The flag is ignored, so both values clear the stall in the same way.
IOReturn Pipe::clearPipeStall(bool) {
    return backend_->clearStall(endpoint_.address);
}

IOReturn Pipe::abort() {
    return backend_->abort(endpoint_.address);
}

/* ---- interfaces ---- */

UsbInterface::UsbInterface(std::weak_ptr<Service> device, std::shared_ptr<DeviceBackend> backend,
                           InterfaceDescriptor descriptor)
    : Service("IOUSBInterface"),
      device_(std::move(device)),
      backend_(std::move(backend)),
      descriptor_(std::move(descriptor)) {
    // The pipes are made once, in descriptor order, and stay the same objects for the life of the
    // interface. findNextPipe depends on this, as it recognises the current pipe by its address.
    for (const EndpointDescriptor &endpoint : descriptor_.endpoints) {
        pipes_.push_back(std::make_shared<Pipe>(backend_, endpoint));
    }
}

// Finds the next pipe after current, or the first one when current is null, that fits the request.
// The request is also an output: it receives the packet size and interval of the pipe found. A
// caller going on with the same request must set them back to 0, or only pipes with those same
// values will fit.
std::shared_ptr<Pipe> UsbInterface::findNextPipe(const Pipe *current, FindEndpointRequest *request,
                                                 bool withRetain) {
    if (request == nullptr) return nullptr;
    auto at = pipes_.begin();
    if (current != nullptr) {
        at = std::find_if(pipes_.begin(), pipes_.end(),
                          [current](const auto &pipe) { return pipe.get() == current; });
        // A pipe of another interface ends the search; starting over from the first pipe could
        // make a caller's loop run forever.
        if (at == pipes_.end()) return nullptr;
        ++at;
    }
    for (; at != pipes_.end(); ++at) {
        const EndpointDescriptor &endpoint = (*at)->endpoint();
        // The type has no wildcard and must be equal. The direction may be any, and 0 leaves the
        // packet size or the interval open.
        if (endpoint.type != request->type) continue;
        if (request->direction != Direction::any && endpoint.direction() != request->direction) {
            continue;
        }
        if (request->maxPacketSize != 0 && request->maxPacketSize != endpoint.maxPacketSize) {
            continue;
        }
        if (request->interval != 0 && request->interval != endpoint.interval) continue;
        request->maxPacketSize = endpoint.maxPacketSize;
        request->interval = endpoint.interval;
        // This retain comes on top of the shared pointer that is returned, for callers that count
        // references themselves.
        if (withRetain) (*at)->retain();
        return *at;
    }
    return nullptr;
}

// The device is held weakly, so an interface may outlive it. Claiming is tried only while the
// device exists and is active, and a failed claim makes the open fail.
bool UsbInterface::handleOpen(Service *, IOOptionBits) {
    std::shared_ptr<Service> device = device_.lock();
    if (device == nullptr || device->isInactive()) return false;
    return backend_->claimInterface(descriptor_.number) == kIOReturnSuccess;
}

// Gives back the claim that handleOpen made.
void UsbInterface::handleClose(Service *, IOOptionBits) {
    backend_->releaseInterface(descriptor_.number);
}

/* ---- devices ---- */

UsbDevice::UsbDevice(std::shared_ptr<DeviceBackend> backend)
    : Service("IOUSBDevice"), backend_(std::move(backend)), description_(backend_->description()) {}

uint8_t UsbDevice::getNumConfigurations() const {
    // The count has to fit a byte. 300 configurations are reported as 255, where a bare cast would
    // give 44.
    return static_cast<uint8_t>(std::min<size_t>(description_.configurations.size(), 255));
}

// The index is a position in the list, counted from 0, and not the configuration value that
// setConfiguration takes. The caller gets a pointer, not a copy, and null past the end.
const ConfigurationDescriptor *UsbDevice::getFullConfigurationDescriptor(uint8_t index) const {
    if (index >= description_.configurations.size()) return nullptr;
    return &description_.configurations[index];
}

// Only the client that has the device open may choose. The backend switches first and the
// interface list is replaced after it has succeeded, so a refusal leaves the old interfaces in
// place.
IOReturn UsbDevice::setConfiguration(Service *forClient, uint8_t value, bool) {
    if (!isOpen(forClient)) return kIOReturnExclusiveAccess;
    auto chosen =
        std::find_if(description_.configurations.begin(), description_.configurations.end(),
                     [value](const auto &c) { return c.configurationValue == value; });
    if (chosen == description_.configurations.end()) return kIOReturnBadArgument;
    IOReturn result = backend_->setConfiguration(value);
    if (result != kIOReturnSuccess) return result;
    // The new interfaces are built before the lock is taken, so a search meanwhile sees either the
    // whole old list or the whole new one.
    std::vector<std::shared_ptr<UsbInterface>> made;
    for (const InterfaceDescriptor &interface : chosen->interfaces) {
        // Each interface gets only a weak reference to the device. The device owns its interfaces,
        // and a strong one back would keep both alive forever.
        made.push_back(makeService<UsbInterface>(weak_from_this(), backend_, interface));
    }
    std::lock_guard<std::mutex> hold(interfacesLock_);
    interfaces_ = std::move(made);
    return kIOReturnSuccess;
}

// Walks the interfaces of the chosen configuration in order; before setConfiguration has succeeded
// there are none to find. Unlike findNextPipe it leaves the request unchanged, so the same one can
// be used for every step.
std::shared_ptr<UsbInterface> UsbDevice::findNextInterface(const UsbInterface *current,
                                                           const FindInterfaceRequest *request) {
    if (request == nullptr) return nullptr;
    // The request's fields are 16 bits wide and the descriptor's 8, which leaves room for a
    // don't-care value besides the real ones.
    auto fits = [](uint16_t wanted, uint8_t value) {
        return wanted == kIOUSBFindInterfaceDontCare || wanted == value;
    };
    std::lock_guard<std::mutex> hold(interfacesLock_);
    auto at = interfaces_.begin();
    if (current != nullptr) {
        at = std::find_if(interfaces_.begin(), interfaces_.end(),
                          [current](const auto &interface) { return interface.get() == current; });
        // This also happens when current belongs to an earlier configuration, since
        // setConfiguration replaces the whole list.
        if (at == interfaces_.end()) return nullptr;
        ++at;
    }
    for (; at != interfaces_.end(); ++at) {
        const InterfaceDescriptor &d = (*at)->descriptor();
        if (fits(request->bInterfaceClass, d.interfaceClass) &&
            fits(request->bInterfaceSubClass, d.interfaceSubClass) &&
            fits(request->bInterfaceProtocol, d.interfaceProtocol) &&
            fits(request->bAlternateSetting, d.alternateSetting)) {
            return *at;
        }
    }
    return nullptr;
}

// The result decides whether the device counts as opened, so a backend that refuses makes the open
// fail for the client.
bool UsbDevice::handleOpen(Service *, IOOptionBits) {
    return backend_->open() == kIOReturnSuccess;
}

void UsbDevice::handleClose(Service *, IOOptionBits) {
    backend_->close();
}

}  // namespace platform::usb
