/*
 * platform/usb_service.h: services, the objects a driver is made of.
 *
 *   Counting          Object (retain, release, retainCount)
 *   Properties        PropertyValue, Properties, kIOUserClientClassKey
 *   Services          Service: init, probe, attach, detach, start, stop, message,
 *                     willTerminate, didTerminate, terminate, finalize, free, newUserClient,
 *                     registerService, open, close, isOpen, isInactive, getProvider, clients,
 *                     setProperty, getProperty; makeService
 *   User clients      UserClient: initWithTask, externalMethod, clientClose, clientDied,
 *                     registerNotificationPort; ExternalMethodArguments,
 *                     ExternalMethodDispatch, kIOUCVariableStructureSize
 *
 * A service is attached to the service it is built on (its provider): a driver to the USB
 * device it serves, a user client to the driver the program opened. A provider keeps the
 * services attached to it (its clients) alive until they are detached. The layer calls a
 * driver's operations in the order init, attach, probe, start; a started service that is
 * published (registerService) can be found and opened by programs (platform/usb_registry.h).
 *
 * Ending. When a service ends (terminate, or its device leaves), it becomes inactive and is no
 * longer found; each of its clients, depth first, receives kIOMessageServiceIsTerminated, then
 * willTerminate, then its own clients end, then didTerminate, stop and detach. A service that
 * ends by its own terminate is then stopped and detached from its provider.
 *
 * Services are made by makeService, whose last release calls free().
 *
 * Open. A provider is open for one client at a time (open, close): a second client's open
 * fails until the first has closed it.
 */
#ifndef PLATFORM_USB_SERVICE_H
#define PLATFORM_USB_SERVICE_H

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/export.h"
#include "platform/usb_memory.h"
#include "platform/usb_return.h"

namespace platform::usb {

using IOOptionBits = uint32_t;

/* The references holders have taken on an object, counted as the framework counts them. The
 * memory itself is kept by shared ownership, so a count left standing costs nothing. */
class VQ_PLATFORM_API Object {
public:
    virtual ~Object();
    void retain() const { ++retainCount_; }
    void release() const { --retainCount_; }
    int32_t retainCount() const { return retainCount_.load(); }

private:
    mutable std::atomic<int32_t> retainCount_{1};
};

using PropertyValue = std::variant<bool, int64_t, std::string>;
using Properties = std::map<std::string, PropertyValue>;

/* The property under which a service names the class of its user clients. */
inline constexpr const char *kIOUserClientClassKey = "IOUserClientClass";

class UserClient;

class VQ_PLATFORM_API Service : public Object, public std::enable_shared_from_this<Service> {
public:
    explicit Service(std::string className);
    ~Service() override;
    Service(const Service &) = delete;
    Service &operator=(const Service &) = delete;

    /* className: the name the service is matched and found by. */
    const std::string &className() const { return className_; }

    /* init: takes the properties (may be null); true. */
    virtual bool init(const Properties *properties);
    /* probe: the service that should be started on provider (this), or null to refuse it. */
    virtual Service *probe(Service *provider, int32_t *score);
    /* attach: becomes a client of provider, which keeps it until detach. */
    virtual bool attach(Service *provider);
    virtual void detach(Service *provider);
    /* start, stop: the service's work on provider begins and ends. */
    virtual bool start(Service *provider);
    virtual void stop(Service *provider);
    /* message: a notice from provider; kIOReturnUnsupported unless a subclass handles it. */
    virtual IOReturn message(uint32_t type, Service *provider, void *argument);
    /* willTerminate, didTerminate: before and after the clients of this service end, when its
     * provider ends. */
    virtual bool willTerminate(Service *provider, IOOptionBits options);
    virtual bool didTerminate(Service *provider, IOOptionBits options, bool *defer);
    /* terminate: ends the service (see the header's notes); false when it had ended. */
    virtual bool terminate(IOOptionBits options = 0);
    virtual bool finalize(IOOptionBits options);
    /* free: called once, when the last reference to a service made by makeService goes. */
    virtual void free();
    /* newUserClient: a user client for the program owningTask; kIOReturnUnsupported here. */
    virtual IOReturn newUserClient(Task *owningTask, void *securityID, uint32_t type,
                                   const Properties *properties,
                                   std::shared_ptr<UserClient> *handler);

    /* registerService: publishes the service under its class name. */
    void registerService();
    /* open: opens the service for forClient; false when it is inactive, open for another
     * client, or the device refuses. close: closes it, when forClient holds it open. */
    bool open(Service *forClient, IOOptionBits options = 0);
    void close(Service *forClient, IOOptionBits options = 0);
    /* isOpen: open for forClient, or for anybody when forClient is null. */
    bool isOpen(const Service *forClient = nullptr) const;

    bool isInactive() const { return inactive_.load(); }
    Service *getProvider() const;
    /* clients: the services attached to this one. */
    std::vector<std::shared_ptr<Service>> clients() const;

    void setProperty(const std::string &key, PropertyValue value);
    std::optional<PropertyValue> getProperty(const std::string &key) const;

protected:
    /* handleOpen, handleClose: what opening means for the service (a device is opened, an
     * interface claimed); the base accepts. */
    virtual bool handleOpen(Service *forClient, IOOptionBits options);
    virtual void handleClose(Service *forClient, IOOptionBits options);

private:
    bool markInactive();
    void endClients(IOOptionBits options);

    const std::string className_;
    mutable std::mutex lock_;
    Properties properties_;
    Service *provider_ = nullptr;
    Service *openedBy_ = nullptr;
    std::vector<std::shared_ptr<Service>> clients_;
    std::atomic<bool> inactive_{false};
    std::atomic<bool> started_{false};
};

/* makeService: a new service of type T whose last release calls free() before it goes. */
template <typename T, typename... Arguments>
std::shared_ptr<T> makeService(Arguments &&...arguments) {
    return std::shared_ptr<T>(new T(std::forward<Arguments>(arguments)...), [](T *service) {
        service->free();
        delete service;
    });
}

/* The arguments of one call of a user client's method. */
struct ExternalMethodArguments {
    uint32_t selector = 0;
    const uint64_t *scalarInput = nullptr;
    uint32_t scalarInputCount = 0;
    const void *structureInput = nullptr;
    uint32_t structureInputSize = 0;
    uint64_t *scalarOutput = nullptr;
    uint32_t scalarOutputCount = 0;
    void *structureOutput = nullptr;
    uint32_t structureOutputSize = 0; /* in: the capacity; out: the size filled */
};

using ExternalMethodAction = IOReturn (*)(void *target, void *reference,
                                          ExternalMethodArguments *arguments);

/* A structure size in a dispatch record that accepts any size. */
inline constexpr uint32_t kIOUCVariableStructureSize = 0xFFFFFFFF;

/* One entry of a user client's method table: the handler and the argument counts and sizes it
 * accepts (exactly, or any for kIOUCVariableStructureSize). */
struct ExternalMethodDispatch {
    ExternalMethodAction function = nullptr;
    uint32_t checkScalarInputCount = 0;
    uint32_t checkStructureInputSize = 0;
    uint32_t checkScalarOutputCount = 0;
    uint32_t checkStructureOutputSize = 0;
};

class VQ_PLATFORM_API UserClient : public Service {
public:
    using Service::Service;

    /* initWithTask: the program the client serves; the base calls init with properties. */
    virtual bool initWithTask(Task *owningTask, void *securityID, uint32_t type,
                              const Properties *properties);
    /*
     * externalMethod: one call of the program.
     *   The base checks the arguments against dispatch (kIOReturnBadArgument when a count or a
     *   size does not match) and calls its handler with target and reference; without a
     *   dispatch record it answers kIOReturnUnsupported.
     */
    virtual IOReturn externalMethod(uint32_t selector, ExternalMethodArguments *arguments,
                                    const ExternalMethodDispatch *dispatch, void *target,
                                    void *reference);
    /* clientClose: the program closed its connection; kIOReturnUnsupported here. */
    virtual IOReturn clientClose();
    /* clientDied: the program went without closing; the base calls clientClose. */
    virtual IOReturn clientDied();
    /* registerNotificationPort: kIOReturnUnsupported here. */
    virtual IOReturn registerNotificationPort(uint32_t port, uint32_t type, uint64_t reference);
};

}  // namespace platform::usb

#endif
