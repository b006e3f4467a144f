/*
 * platform/usb_registry.h: the process's registry of devices, drivers and services.
 *
 *   Drivers           DriverPersonality, addDriverPersonality, removeDriverPersonality
 *   Devices           deviceArrived, deviceLeft, presentDevices
 *   Finding services  io_object_t, io_service_t, io_iterator_t, io_connect_t,
 *                     kIOMainPortDefault, MatchingDictionary, IOServiceMatching,
 *                     IOServiceGetMatchingServices, IOIteratorNext, IOObjectRelease
 *   Connections       mach_task_self, IOServiceOpen, IOServiceClose, IOConnectCallMethod,
 *                     IOConnectCallStructMethod
 *
 * One registry per process. Drivers: a host program tells the layer which devices a driver
 * serves (its personality: vendor and product id); until it has, no device matches. Each
 * device that arrives while a personality fits it, and each present device when a fitting
 * personality is added, gets a new driver: init, attach, probe, start. A departing device
 * ends (platform/usb_service.h) with every driver and user client built on it.
 *
 * Programs find published services by class name and open a connection to one, which makes
 * a user client (the service's newUserClient). Calls on a connection reach the user client's
 * externalMethod on the caller's thread; calls may come from several threads at once.
 * IOServiceClose makes the user client close (clientClose) at once, even while a call on
 * another thread is running, and returns when every call on the connection has returned; a
 * call on a closed connection fails at once with kIOReturnNotOpen.
 *
 * Arrivals, departures, personality changes, opens and closes are done one at a time, on the
 * caller's thread.
 */
#ifndef PLATFORM_USB_REGISTRY_H
#define PLATFORM_USB_REGISTRY_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/usb_device.h"
#include "platform/usb_service.h"

namespace platform::usb {

/* Which devices a driver class serves, and how to make one. */
struct DriverPersonality {
    std::string className;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::function<std::shared_ptr<Service>()> make;
    int32_t probeScore = 0;
};

/* addDriverPersonality: the personality of its class (replacing an earlier one of the same
 * class, whose drivers end); drivers start at once on present devices that fit. */
VQ_PLATFORM_API void addDriverPersonality(DriverPersonality personality);
/* removeDriverPersonality: no device matches the class any more; its drivers end
 * (terminate). */
VQ_PLATFORM_API void removeDriverPersonality(const std::string &className);

/* deviceArrived: a backend's device is attached; the device service it became. */
VQ_PLATFORM_API std::shared_ptr<UsbDevice> deviceArrived(std::shared_ptr<DeviceBackend> backend);
/* deviceLeft: the backend's device has gone; nothing when it is not present. */
VQ_PLATFORM_API void deviceLeft(const DeviceBackend *backend);
/* presentDevices: the devices attached now, in order of arrival. */
VQ_PLATFORM_API std::vector<std::shared_ptr<UsbDevice>> presentDevices();

/* Handles of the registry's objects for programs; 0 is none. */
using io_object_t = uint32_t;
using io_service_t = io_object_t;
using io_iterator_t = io_object_t;
using io_connect_t = io_object_t;

inline constexpr uint32_t kIOMainPortDefault = 0;

/* What IOServiceGetMatchingServices looks for: services of one class name. */
struct MatchingDictionary {
    std::string className;
};

/* IOServiceMatching: the matching dictionary of a class name. */
VQ_PLATFORM_API MatchingDictionary IOServiceMatching(const char *name);

/* IOServiceGetMatchingServices: an iterator over the published, active services the
 * dictionary matches, in order of publication; kIOReturnBadArgument without an iterator. */
VQ_PLATFORM_API IOReturn IOServiceGetMatchingServices(uint32_t mainPort,
                                                      const MatchingDictionary &matching,
                                                      io_iterator_t *existing);
/* IOIteratorNext: a handle of the next service (released with IOObjectRelease), 0 at the end. */
VQ_PLATFORM_API io_object_t IOIteratorNext(io_iterator_t iterator);
/* IOObjectRelease: gives a service or iterator handle back; kIOReturnBadArgument for an
 * unknown one. */
VQ_PLATFORM_API IOReturn IOObjectRelease(io_object_t object);

/* mach_task_self: the calling program, as IOServiceOpen takes it. */
VQ_PLATFORM_API Task *mach_task_self();

/*
 * IOServiceOpen: a connection to a new user client of the service.
 *   Returns the service's newUserClient result (kIOReturnBadArgument for an unknown handle,
 *   kIOReturnNoDevice for a service that has ended); *connect is 0 on failure.
 */
VQ_PLATFORM_API IOReturn IOServiceOpen(io_service_t service, Task *owningTask, uint32_t type,
                                       io_connect_t *connect);
/* IOServiceClose: closes the connection (see the header's notes); kIOReturnNotOpen for one
 * that is not open. */
VQ_PLATFORM_API IOReturn IOServiceClose(io_connect_t connect);

/*
 * IOConnectCallMethod: one call of the user client's method selector with scalars and
 * structures; *outputStructureSize gives the output's capacity and receives the size filled.
 *   Returns the method's result; kIOReturnNotOpen for a connection that is not open,
 *   kIOReturnBadArgument for sizes or counts beyond 32 bits.
 */
VQ_PLATFORM_API IOReturn IOConnectCallMethod(io_connect_t connect, uint32_t selector,
                                             const uint64_t *input, uint32_t inputCount,
                                             const void *inputStructure, size_t inputStructureSize,
                                             uint64_t *output, uint32_t *outputCount,
                                             void *outputStructure, size_t *outputStructureSize);
/* IOConnectCallStructMethod: the same with structures alone (outputSize may be null when
 * there is no output). */
VQ_PLATFORM_API IOReturn IOConnectCallStructMethod(io_connect_t connect, uint32_t selector,
                                                   const void *input, size_t inputSize,
                                                   void *output, size_t *outputSize);

}  // namespace platform::usb

#endif
