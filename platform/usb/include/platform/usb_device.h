/*
 * platform/usb_device.h: USB devices as a driver sees them.
 *
 *   Descriptors       TransferType, Direction, EndpointDescriptor, InterfaceDescriptor,
 *                     ConfigurationDescriptor, DeviceDescription
 *   The device        DeviceBackend: the one interface each kind of device implements
 *   Transfers         Completion, CompletionAction
 *   What drivers use  UsbDevice (getNumConfigurations, getFullConfigurationDescriptor,
 *                     setConfiguration, findNextInterface), UsbInterface (findNextPipe),
 *                     Pipe (write, read, getPipeStatus, clearPipeStall, abort);
 *                     FindInterfaceRequest, FindEndpointRequest, kIOUSBFindInterfaceDontCare
 *
 * A device arrives through a backend (libusb-1.0 for real devices, the simulated device for
 * tests, platform/usb_simulated.h) and becomes a UsbDevice service, on which the layer starts
 * the drivers whose personality matches (platform/usb_registry.h). A driver opens the device,
 * sets a configuration, finds and opens (claims) an interface and takes its pipes.
 *
 * Transfers. A write waits until its bytes are sent or its time-out passes. A read returns at
 * once; its completion runs later on the backend's own thread (never inside read), with the
 * status and the bytes not transferred. abort ends the transfers in flight on a pipe: their
 * completions (status kIOReturnAborted) have run when abort returns, unless abort was called
 * on the backend's completion thread itself. Once a device has gone, new transfers fail with
 * kIOReturnNoDevice and reads in flight complete with kIOReturnNotResponding.
 */
#ifndef PLATFORM_USB_DEVICE_H
#define PLATFORM_USB_DEVICE_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/export.h"
#include "platform/usb_return.h"
#include "platform/usb_service.h"

namespace platform::usb {

enum class TransferType : uint8_t { control = 0, isochronous = 1, bulk = 2, interrupt = 3 };
enum class Direction : uint8_t { out = 0, in = 1, any = 3 };

struct EndpointDescriptor {
    uint8_t address = 0; /* bit 7 set for an in endpoint */
    TransferType type = TransferType::bulk;
    uint16_t maxPacketSize = 512;
    uint8_t interval = 0;

    Direction direction() const { return (address & 0x80) != 0 ? Direction::in : Direction::out; }
};

struct InterfaceDescriptor {
    uint8_t number = 0;
    uint8_t alternateSetting = 0;
    uint8_t interfaceClass = 0xFF;
    uint8_t interfaceSubClass = 0;
    uint8_t interfaceProtocol = 0;
    std::vector<EndpointDescriptor> endpoints;
};

struct ConfigurationDescriptor {
    uint8_t configurationValue = 1; /* what setConfiguration selects it by */
    std::vector<InterfaceDescriptor> interfaces;
};

struct DeviceDescription {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::vector<ConfigurationDescriptor> configurations;
};

/* The one interface of a kind of device: what the layer asks of it. Every operation may be
 * called from any thread. */
class VQ_PLATFORM_API DeviceBackend {
public:
    /* The completion of a read: its status and the bytes transferred. */
    using ReadDone = std::function<void(IOReturn status, uint32_t transferred)>;

    virtual ~DeviceBackend();
    virtual DeviceDescription description() const = 0;
    /* open, close: the device for this process (a real device's node). */
    virtual IOReturn open() = 0;
    virtual void close() = 0;
    virtual IOReturn setConfiguration(uint8_t value) = 0;
    /* claimInterface, releaseInterface: the interface for this process alone. */
    virtual IOReturn claimInterface(uint8_t number) = 0;
    virtual void releaseInterface(uint8_t number) = 0;
    /* write: sends length bytes on a bulk-out endpoint, waiting at most timeout. */
    virtual IOReturn write(uint8_t endpoint, const uint8_t *bytes, uint32_t length,
                           std::chrono::milliseconds timeout) = 0;
    /* read: starts a read of up to capacity bytes into into (kept valid until done runs). */
    virtual IOReturn read(uint8_t endpoint, uint8_t *into, uint32_t capacity, ReadDone done) = 0;
    /* status: kIOReturnSuccess, or kIOUSBPipeStalled while the endpoint is halted. */
    virtual IOReturn status(uint8_t endpoint) = 0;
    /* clearStall: ends a halt of the endpoint (a request to the device). */
    virtual IOReturn clearStall(uint8_t endpoint) = 0;
    /* abort: ends the transfers in flight on the endpoint (see the header's notes). */
    virtual IOReturn abort(uint8_t endpoint) = 0;
};

/* The completion of a pipe's read: action(target, parameter, status, bytes not transferred). */
using CompletionAction = void (*)(void *target, void *parameter, IOReturn status,
                                  uint32_t bytesRemaining);
struct Completion {
    void *target = nullptr;
    CompletionAction action = nullptr;
    void *parameter = nullptr;
};

/* One endpoint of an interface. It belongs to its interface; retain and release count a
 * driver's references. */
class VQ_PLATFORM_API Pipe : public Object {
public:
    Pipe(std::shared_ptr<DeviceBackend> backend, EndpointDescriptor endpoint);

    const EndpointDescriptor &endpoint() const { return endpoint_; }

    /*
     * write: sends length bytes and returns when they are sent.
     *   noDataTimeout, completionTimeout   milliseconds; a backend with one time-out per
     *                                      transfer uses the completion time-out
     *   Returns kIOReturnBadArgument without bytes.
     */
    IOReturn write(const uint8_t *bytes, uint32_t length, uint32_t noDataTimeout,
                   uint32_t completionTimeout);
    /* read: starts a read of up to length bytes into buffer; completion runs when it ends. */
    IOReturn read(Buffer *buffer, uint32_t length, Completion completion);
    IOReturn getPipeStatus();
    /* clearPipeStall: clears a halt (withDeviceRequest: also on the device). */
    IOReturn clearPipeStall(bool withDeviceRequest);
    IOReturn abort();

private:
    std::shared_ptr<DeviceBackend> backend_;
    EndpointDescriptor endpoint_;
};

/* The wildcard of a FindInterfaceRequest field. */
inline constexpr uint16_t kIOUSBFindInterfaceDontCare = 0xFFFF;

struct FindInterfaceRequest {
    uint16_t bInterfaceClass = kIOUSBFindInterfaceDontCare;
    uint16_t bInterfaceSubClass = kIOUSBFindInterfaceDontCare;
    uint16_t bInterfaceProtocol = kIOUSBFindInterfaceDontCare;
    uint16_t bAlternateSetting = kIOUSBFindInterfaceDontCare;
};

/* Which pipe to find: its type and direction; a maximum packet size and interval of 0 take
 * any, and are filled with the found endpoint's. */
struct FindEndpointRequest {
    TransferType type = TransferType::bulk;
    Direction direction = Direction::any;
    uint16_t maxPacketSize = 0;
    uint8_t interval = 0;
};

/* An interface of the device's selected configuration. Opening it claims it. */
class VQ_PLATFORM_API UsbInterface : public Service {
public:
    UsbInterface(std::weak_ptr<Service> device, std::shared_ptr<DeviceBackend> backend,
                 InterfaceDescriptor descriptor);

    const InterfaceDescriptor &descriptor() const { return descriptor_; }

    /* findNextPipe: the first pipe after current (null: from the start) that fits request;
     * retained once more when withRetain. Null when there is none. */
    std::shared_ptr<Pipe> findNextPipe(const Pipe *current, FindEndpointRequest *request,
                                       bool withRetain);
    /* pipes: every pipe of the interface, in endpoint order. */
    const std::vector<std::shared_ptr<Pipe>> &pipes() const { return pipes_; }

protected:
    bool handleOpen(Service *forClient, IOOptionBits options) override;
    void handleClose(Service *forClient, IOOptionBits options) override;

private:
    std::weak_ptr<Service> device_;
    std::shared_ptr<DeviceBackend> backend_;
    InterfaceDescriptor descriptor_;
    std::vector<std::shared_ptr<Pipe>> pipes_;
};

/* A USB device, the provider of the drivers that serve it. Opening it opens the device. */
class VQ_PLATFORM_API UsbDevice : public Service {
public:
    explicit UsbDevice(std::shared_ptr<DeviceBackend> backend);

    uint16_t vendorId() const { return description_.vendorId; }
    uint16_t productId() const { return description_.productId; }
    const DeviceDescription &description() const { return description_; }
    DeviceBackend &backend() const { return *backend_; }

    uint8_t getNumConfigurations() const;
    /* getFullConfigurationDescriptor: the configuration of that index, or null. */
    const ConfigurationDescriptor *getFullConfigurationDescriptor(uint8_t index) const;
    /* setConfiguration: selects the configuration of that value and makes its interfaces;
     * forClient must hold the device open (else kIOReturnExclusiveAccess). */
    IOReturn setConfiguration(Service *forClient, uint8_t value, bool startMatching = true);
    /* findNextInterface: the first interface after current (null: from the start) that fits
     * request; null when there is none. */
    std::shared_ptr<UsbInterface> findNextInterface(const UsbInterface *current,
                                                    const FindInterfaceRequest *request);

protected:
    bool handleOpen(Service *forClient, IOOptionBits options) override;
    void handleClose(Service *forClient, IOOptionBits options) override;

private:
    std::shared_ptr<DeviceBackend> backend_;
    DeviceDescription description_;
    mutable std::mutex interfacesLock_;
    std::vector<std::shared_ptr<UsbInterface>> interfaces_;
};

}  // namespace platform::usb

#endif
