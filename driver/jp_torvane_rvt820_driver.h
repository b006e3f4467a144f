/*
 * jp_torvane_rvt820_driver.h: the driver service (private to the driver).
 *
 *   jp_torvane_RVT820Driver: init, probe, start, stop, message, newUserClient, terminate,
 *   attach, detach, free; bulkInPipe, bulkOutPipe, raiseClientCount, lowerClientCount,
 *   clientCount, devicePresent
 *
 * Started by the USB layer on a scanner whose ids match: it opens the device, selects its
 * first configuration, opens (claims) the first interface, takes the first bulk-in and bulk-out
 * pipes and publishes itself under its class name. It admits one user client at a time; the
 * service itself sends and receives nothing.
 */
#ifndef RVT820_JP_TORVANE_RVT820_DRIVER_H
#define RVT820_JP_TORVANE_RVT820_DRIVER_H

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/usb.h"

class jp_torvane_RVT820Driver : public platform::usb::Service {
public:
    using IOReturn = platform::usb::IOReturn;
    using Service = platform::usb::Service;

    jp_torvane_RVT820Driver();
    ~jp_torvane_RVT820Driver() override;

    bool init(const platform::usb::Properties *properties) override;
    Service *probe(Service *provider, int32_t *score) override;
    bool start(Service *provider) override;
    void stop(Service *provider) override;
    IOReturn message(uint32_t type, Service *provider, void *argument) override;
    IOReturn newUserClient(platform::usb::Task *owningTask, void *securityID, uint32_t type,
                           const platform::usb::Properties *properties,
                           std::shared_ptr<platform::usb::UserClient> *handler) override;
    bool terminate(platform::usb::IOOptionBits options = 0) override;
    bool attach(Service *provider) override;
    void detach(Service *provider) override;
    void free() override;

    /* The pipes the user client's engine uses; null before start and after stop. */
    std::shared_ptr<platform::usb::Pipe> bulkInPipe() const;
    std::shared_ptr<platform::usb::Pipe> bulkOutPipe() const;
    /* The started user clients (one at most). */
    void raiseClientCount() { ++clientCount_; }
    void lowerClientCount() { --clientCount_; }
    int32_t clientCount() const { return clientCount_.load(); }
    /* False once the device has been reported gone. */
    bool devicePresent() const { return devicePresent_.load(); }
    /* The device and interface while started (for tests). */
    std::shared_ptr<platform::usb::UsbDevice> usbDevice() const;
    std::shared_ptr<platform::usb::UsbInterface> usbInterface() const;

private:
    mutable std::mutex lock_;
    std::shared_ptr<platform::usb::UsbDevice> usbDevice_;
    std::shared_ptr<platform::usb::UsbInterface> usbInterface_;
    platform::usb::FindInterfaceRequest interfaceRequest_;
    platform::usb::FindEndpointRequest endpointRequest_;
    std::atomic<bool> devicePresent_{false};
    std::shared_ptr<platform::usb::Pipe> bulkInPipe_;
    std::shared_ptr<platform::usb::Pipe> bulkOutPipe_;
    std::atomic<int32_t> clientCount_{0};
};

#endif
