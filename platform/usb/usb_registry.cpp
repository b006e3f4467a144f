/*
 * usb_registry.cpp: the process's devices, driver personalities, published services and the
 * handles programs hold.
 *
 *   Drivers           addDriverPersonality, removeDriverPersonality, startDriver
 *   Devices           deviceArrived, deviceLeft, presentDevices
 *   Publishing        publishService
 *   Finding services  IOServiceMatching, IOServiceGetMatchingServices, IOIteratorNext,
 *                     IOObjectRelease
 *   Connections       mach_task_self, IOServiceOpen, IOServiceClose, IOConnectCallMethod,
 *                     IOConnectCallStructMethod
 *
 * Two locks: the bus lock orders the changes that run driver code (arrivals, departures,
 * personalities, opens and closes), which may take long (a user client's start waits for
 * stale input); the list lock guards the lists and handles for a moment at a time. Calls on a
 * connection take neither while the user client works, so a close or an unplug can always
 * reach a call that waits for its device.
 */
#include <algorithm>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <variant>

#include "platform/usb_registry.h"
#include "usb_registry_internal.h"

namespace platform::usb {
namespace {

// One opened user client as the program's handle sees it. Calls count themselves in and out, and a
// close marks it closed, ends the client and then waits on idle until the count is zero. Both need
// the object to outlive its handle, so it is shared.
struct Connection {
    std::shared_ptr<UserClient> client;
    // Guards the members below and client. It is held only to count a call in or out or to close,
    // not while the client works.
    std::mutex lock;
    std::condition_variable idle;
    // The calls now inside the client; idle is notified when this falls to zero.
    int calls = 0;
    bool closed = false;
};

// A snapshot of the services that matched at one moment. It holds them strongly, so they stay
// valid objects even if they end before the program reaches them. The position is guarded by the
// registry's list lock.
struct Iterator {
    std::vector<std::shared_ptr<Service>> services;
    size_t next = 0;
};

using Handle =
    std::variant<std::shared_ptr<Service>, std::shared_ptr<Iterator>, std::shared_ptr<Connection>>;

struct Registry {
    // Recursive because addDriverPersonality calls removeDriverPersonality while holding it. Where
    // both locks are needed, this one is taken first; the list lock must not be held while waiting
    // for it.
    std::recursive_mutex bus;
    // Not recursive, and publishService takes it, so it must be free whenever driver code runs.
    std::mutex lock;
    std::vector<DriverPersonality> personalities;
    std::vector<std::shared_ptr<UsbDevice>> devices;
    // Weak, so being published does not keep a service alive; readers must expect entries that are
    // gone or inactive.
    std::vector<std::weak_ptr<Service>> published;
    // Strong, so an object lasts at least as long as a program holds a handle to it.
    std::map<io_object_t, Handle> handles;
    io_object_t lastHandle = 0;

    // A new handle (under lock).
    io_object_t add(Handle handle) {
        // Skips 0, which means no handle, and, once the counter has wrapped round, numbers that
        // are still in use. A released number therefore does not come back until the counter has
        // gone all the way round.
        do {
            ++lastHandle;
        } while (lastHandle == 0 || handles.count(lastHandle) != 0);
        handles.emplace(lastHandle, std::move(handle));
        return lastHandle;
    }

    // Gives null for an unknown handle and also for one of another kind, such as an iterator
    // passed as a service. It takes the list lock itself, so it must not be called with that lock
    // held; the shared pointer it returns stays good after the lock is released.
    template <typename T>
    std::shared_ptr<T> find(io_object_t object) {
        std::lock_guard<std::mutex> hold(lock);
        auto found = handles.find(object);
        if (found == handles.end()) return nullptr;
        auto *held = std::get_if<std::shared_ptr<T>>(&found->second);
        return held != nullptr ? *held : nullptr;
    }
};

// Kept for the whole life of the process: backends' threads may still report while static
// objects are being destroyed.
Registry &registry() {
    static Registry *instance = new Registry;
    return *instance;
}

bool fits(const DriverPersonality &personality, const UsbDevice &device) {
    // A personality without a maker fits nothing, which is why startDriver can call make without a
    // test.
    return personality.make && personality.vendorId == device.vendorId() &&
           personality.productId == device.productId();
}

// Makes and starts a driver of the personality on the device (under the bus lock).
void startDriver(const DriverPersonality &personality, const std::shared_ptr<UsbDevice> &device) {
    std::shared_ptr<Service> driver = personality.make();
    if (driver == nullptr || !driver->init(nullptr)) return;
    if (!driver->attach(device.get())) return;
    int32_t score = personality.probeScore;
    // From the attach on, the device lists the driver as a client, so a failed probe or start has
    // to undo it. The earlier returns need no such step.
    if (driver->probe(device.get(), &score) == nullptr || !driver->start(device.get())) {
        driver->detach(device.get());
    }
}

// Ends every driver of the class on every device (under the bus lock).
void endDrivers(const std::string &className, const std::vector<std::shared_ptr<UsbDevice>> &on) {
    for (const auto &device : on) {
        for (const auto &client : device->clients()) {
            if (client->className() == className) client->terminate();
        }
    }
}

// Returns a copy, so that callers can start and end drivers in a loop without holding the list
// lock.
std::vector<std::shared_ptr<UsbDevice>> devicesNow() {
    std::lock_guard<std::mutex> hold(registry().lock);
    return registry().devices;
}

}  // namespace

/* ---- drivers ---- */

void addDriverPersonality(DriverPersonality personality) {
    Registry &r = registry();
    std::lock_guard<std::recursive_mutex> bus(r.bus);
    // A class has one personality at a time. The old one and its drivers go first, under the same
    // hold of the bus lock, so no device can arrive between the two steps and miss both.
    removeDriverPersonality(personality.className);
    {
        std::lock_guard<std::mutex> hold(r.lock);
        // Stored as a copy, since the loop below still needs it.
        r.personalities.push_back(personality);
    }
    // Covers the devices already present; deviceArrived covers later ones. The bus lock keeps the
    // two apart, so a device is not served twice or left out.
    for (const auto &device : devicesNow()) {
        if (!device->isInactive() && fits(personality, *device)) startDriver(personality, device);
    }
}

void removeDriverPersonality(const std::string &className) {
    Registry &r = registry();
    std::lock_guard<std::recursive_mutex> bus(r.bus);
    {
        std::lock_guard<std::mutex> hold(r.lock);
        auto &list = r.personalities;
        auto gone = std::remove_if(list.begin(), list.end(),
                                   [&](const auto &p) { return p.className == className; });
        // For a class that was not registered nothing is ended, which makes this harmless for a
        // first addDriverPersonality.
        if (gone == list.end()) return;
        list.erase(gone, list.end());
    }
    // Done after the list lock is released, because ending a driver runs its code. Arrivals cannot
    // start new ones meanwhile, as the bus lock is still held.
    endDrivers(className, devicesNow());
}

/* ---- devices ---- */

std::shared_ptr<UsbDevice> deviceArrived(std::shared_ptr<DeviceBackend> backend) {
    if (backend == nullptr) return nullptr;
    Registry &r = registry();
    std::lock_guard<std::recursive_mutex> bus(r.bus);
    auto device = makeService<UsbDevice>(std::move(backend));
    device->init(nullptr);
    // The device is published before a driver is tried, so it can be found even when no
    // personality fits.
    device->registerService();
    std::vector<DriverPersonality> personalities;
    {
        std::lock_guard<std::mutex> hold(r.lock);
        r.devices.push_back(device);
        // Copied so that the drivers start without the list lock, which they need in order to
        // publish themselves.
        personalities = r.personalities;
    }
    for (const auto &personality : personalities) {
        // Every personality that fits gets its driver started; the search does not stop at the
        // first.
        if (fits(personality, *device)) startDriver(personality, device);
    }
    return device;
}

void deviceLeft(const DeviceBackend *backend) {
    Registry &r = registry();
    std::lock_guard<std::recursive_mutex> bus(r.bus);
    std::shared_ptr<UsbDevice> device;
    {
        std::lock_guard<std::mutex> hold(r.lock);
        // The backend's address identifies the device. One that is unknown, or has been reported
        // before, changes nothing.
        auto found = std::find_if(r.devices.begin(), r.devices.end(),
                                  [&](const auto &d) { return &d->backend() == backend; });
        if (found == r.devices.end()) return;
        // This reference keeps the device alive through terminate, after the list has let go of
        // it.
        device = *found;
        // Taken off the list before it ends, so driver code that runs during the ending no longer
        // finds it among the present devices.
        r.devices.erase(found);
    }
    device->terminate();
}

std::vector<std::shared_ptr<UsbDevice>> presentDevices() {
    return devicesNow();
}

/* ---- publishing ---- */

void publishService(const std::shared_ptr<Service> &service) {
    Registry &r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    auto &list = r.published;
    // Each publishing also clears out entries that are gone or ended, which keeps the list from
    // growing as devices come and go.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const auto &weak) {
                                  auto held = weak.lock();
                                  return held == nullptr || held->isInactive();
                              }),
               list.end());
    list.push_back(service);
}

/* ---- finding services ---- */

MatchingDictionary IOServiceMatching(const char *name) {
    return MatchingDictionary{name != nullptr ? name : ""};
}

IOReturn IOServiceGetMatchingServices(uint32_t, const MatchingDictionary &matching,
                                      io_iterator_t *existing) {
    // Without a place for the iterator its handle would be lost, so nothing is made.
    if (existing == nullptr) return kIOReturnBadArgument;
    auto iterator = std::make_shared<Iterator>();
    Registry &r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    for (const auto &weak : r.published) {
        auto service = weak.lock();
        // The class name must be equal. When nothing matches, the call still succeeds with an
        // iterator that gives 0 at once, and the caller has to release that one too.
        if (service != nullptr && !service->isInactive() &&
            service->className() == matching.className) {
            iterator->services.push_back(service);
        }
    }
    *existing = r.add(iterator);
    return kIOReturnSuccess;
}

io_object_t IOIteratorNext(io_iterator_t iterator) {
    Registry &r = registry();
    // Looked up before the lock below is taken, because find takes the same lock.
    std::shared_ptr<Iterator> held = r.find<Iterator>(iterator);
    std::lock_guard<std::mutex> hold(r.lock);
    // 0 stands both for the end and for a handle that is not an iterator.
    if (held == nullptr || held->next >= held->services.size()) return 0;
    // Each step makes a new handle that the caller must release. The service may have ended since
    // the search, which only shows when it is opened.
    return r.add(held->services[held->next++]);
}

IOReturn IOObjectRelease(io_object_t object) {
    Registry &r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    auto found = r.handles.find(object);
    // A connection cannot be given back this way: it has to go through IOServiceClose, which ends
    // its client and waits for running calls.
    if (found == r.handles.end() ||
        std::holds_alternative<std::shared_ptr<Connection>>(found->second)) {
        return kIOReturnBadArgument;
    }
    r.handles.erase(found);
    return kIOReturnSuccess;
}

/* ---- connections ---- */

Task *mach_task_self() {
    return currentTask();
}

IOReturn IOServiceOpen(io_service_t service, Task *owningTask, uint32_t type,
                       io_connect_t *connect) {
    if (connect == nullptr) return kIOReturnBadArgument;
    *connect = 0;
    Registry &r = registry();
    std::shared_ptr<Service> held = r.find<Service>(service);
    if (held == nullptr) return kIOReturnBadArgument;
    std::lock_guard<std::recursive_mutex> bus(r.bus);
    // Checked under the bus lock, as the device may have left while this call was waiting for it.
    // While the lock is held no departure can come between this check and the new client.
    if (held->isInactive()) return kIOReturnNoDevice;
    std::shared_ptr<UserClient> client;
    // The list lock is still free here, since a client's start may take long or publish services.
    IOReturn result = held->newUserClient(owningTask, nullptr, type, nullptr, &client);
    if (result != kIOReturnSuccess) return result;
    if (client == nullptr) return kIOReturnError;
    auto connection = std::make_shared<Connection>();
    connection->client = std::move(client);
    std::lock_guard<std::mutex> hold(r.lock);
    *connect = r.add(connection);
    return kIOReturnSuccess;
}

// Works in a fixed order: take the handle away, mark the connection closed, have the client end
// its work, and wait for the calls still inside. When it returns, no call is in the client through
// this connection.
IOReturn IOServiceClose(io_connect_t connect) {
    Registry &r = registry();
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard<std::mutex> hold(r.lock);
        auto found = r.handles.find(connect);
        if (found == r.handles.end()) return kIOReturnNotOpen;
        auto *held = std::get_if<std::shared_ptr<Connection>>(&found->second);
        if (held == nullptr) return kIOReturnNotOpen;
        connection = *held;
        // Removed at once, so of two closes at the same time only one goes on, and the other gets
        // kIOReturnNotOpen.
        r.handles.erase(found);
    }
    std::shared_ptr<UserClient> client;
    {
        std::lock_guard<std::mutex> hold(connection->lock);
        // Stops a call that found the connection before its handle went but has not counted itself
        // in yet.
        connection->closed = true;
        client = connection->client;
    }
    {
        std::lock_guard<std::recursive_mutex> bus(r.bus);
        // Comes before the wait below, because this is what makes a waiting call return. The bus
        // lock is released again before waiting, so a slow call does not hold up arrivals and
        // departures.
        client->clientClose();
    }
    std::unique_lock<std::mutex> hold(connection->lock);
    connection->idle.wait(hold, [&] { return connection->calls == 0; });
    connection->client.reset();
    return kIOReturnSuccess;
}

// Checks the sizes, counts itself into the connection, lets the client do the work without a
// registry or connection lock, and counts itself out. The output count and size serve both ways:
// capacity going in, amount coming back.
IOReturn IOConnectCallMethod(io_connect_t connect, uint32_t selector, const uint64_t *input,
                             uint32_t inputCount, const void *inputStructure,
                             size_t inputStructureSize, uint64_t *output, uint32_t *outputCount,
                             void *outputStructure, size_t *outputStructureSize) {
    constexpr size_t kLimit = std::numeric_limits<uint32_t>::max() - 1;
    const size_t outputCapacity = outputStructureSize != nullptr ? *outputStructureSize : 0;
    // Refused before the casts to 32 bits below, which would otherwise turn a size of 4294967297
    // into 1.
    if (inputStructureSize > kLimit || outputCapacity > kLimit) return kIOReturnBadArgument;
    std::shared_ptr<Connection> connection = registry().find<Connection>(connect);
    if (connection == nullptr) return kIOReturnNotOpen;
    std::shared_ptr<UserClient> client;
    {
        std::lock_guard<std::mutex> hold(connection->lock);
        // The test and the count are one step under the lock, so a close either sees this call and
        // waits for it, or this call sees the close and stays out.
        if (connection->closed) return kIOReturnNotOpen;
        ++connection->calls;
        client = connection->client;
    }
    ExternalMethodArguments arguments;
    arguments.selector = selector;
    arguments.scalarInput = input;
    // Without an array the count is taken as 0, whatever the caller passed, so a method that needs
    // a scalar refuses the call.
    arguments.scalarInputCount = input != nullptr ? inputCount : 0;
    arguments.structureInput = inputStructure;
    arguments.structureInputSize = static_cast<uint32_t>(inputStructureSize);
    arguments.scalarOutput = output;
    arguments.scalarOutputCount = outputCount != nullptr ? *outputCount : 0;
    arguments.structureOutput = outputStructure;
    arguments.structureOutputSize = static_cast<uint32_t>(outputCapacity);
    IOReturn result = client->externalMethod(selector, &arguments, nullptr, nullptr, nullptr);
    // Written back after a failure too, so the caller must look at the result before relying on
    // the count and size.
    if (outputCount != nullptr) *outputCount = arguments.scalarOutputCount;
    if (outputStructureSize != nullptr) *outputStructureSize = arguments.structureOutputSize;
    // Let go before the call is counted out, so once the close wakes up, this thread no longer
    // holds the client and does not become the one that frees it.
    client.reset();
    {
        std::lock_guard<std::mutex> hold(connection->lock);
        // Notified only by the last call to leave, and under the lock, so a close cannot miss it
        // between its test and its sleep.
        if (--connection->calls == 0) connection->idle.notify_all();
    }
    return result;
}

// The same call without scalars. A null outputSize counts as a capacity of 0.
IOReturn IOConnectCallStructMethod(io_connect_t connect, uint32_t selector, const void *input,
                                   size_t inputSize, void *output, size_t *outputSize) {
    return IOConnectCallMethod(connect, selector, nullptr, 0, input, inputSize, nullptr, nullptr,
                               output, outputSize);
}

}  // namespace platform::usb
