// The registry: personalities and matching, the ending of a departed device's services,
// handles, connections and the method dispatch, with a toy driver on the simulated device.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/usb.h"

namespace {

using namespace platform::usb;

// What the toy services did, in order.
struct Events {
    // Guards the list, since services may report from another thread than the one that runs the
    // test.
    std::mutex lock;
    std::vector<std::string> list;
    void add(const std::string &event) {
        std::lock_guard<std::mutex> hold(lock);
        list.push_back(event);
    }
    // Returns the events so far and empties the list, so each check sees only what happened since
    // the last take.
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> hold(lock);
        return std::exchange(list, {});
    }
};
Events events;

// A user call that waits until the client is closed.
struct Gate {
    // Guards the three flags below; changed is notified when entered or open is set.
    std::mutex lock;
    std::condition_variable changed;
    // Set by the call once it is inside the client, so that a test can close the connection at a
    // moment when a call is surely running.
    bool entered = false;
    bool open = false;
    // Set by the call just before it returns, which lets a test see whether the close waited for
    // it.
    bool left = false;
};

class ToyClient : public UserClient {
public:
    ToyClient() : UserClient("ToyClient") {}
    Gate gate;

    IOReturn externalMethod(uint32_t selector, ExternalMethodArguments *arguments,
                            const ExternalMethodDispatch *, void *, void *reference) override {
        // The position is the selector. The numbers are the scalar inputs, the structure input
        // size, the scalar outputs and the structure output size: selector 0 takes structures of
        // differing sizes, 1 takes one scalar each way, and 2 takes nothing.
        static const ExternalMethodDispatch table[] = {
            {&sEcho, 0, kIOUCVariableStructureSize, 0, kIOUCVariableStructureSize},
            {&sScalar, 1, 0, 1, 0},
            {&sWait, 0, 0, 0, 0},
        };
        // Past the end of the table there is no record to point at, so the base class gets null
        // and answers that the selector is unsupported.
        if (selector >= 3)
            return UserClient::externalMethod(selector, arguments, nullptr, this, reference);
        // Passing this as the target is what lets the static functions, such as sWait, find their
        // client again.
        return UserClient::externalMethod(selector, arguments, &table[selector], this, reference);
    }
    // Lets a waiting sWait go before the client ends. IOServiceClose calls this first and then
    // waits until no call is left in the client, so a gate that stayed shut would make the close
    // wait forever.
    IOReturn clientClose() override {
        events.add("clientClose");
        {
            // The flag changes under the lock, so a waiter cannot test it, miss the notification
            // and then sleep on.
            std::lock_guard<std::mutex> hold(gate.lock);
            gate.open = true;
        }
        gate.changed.notify_all();
        terminate();
        return kIOReturnSuccess;
    }
    bool willTerminate(Service *provider, IOOptionBits options) override {
        events.add("client willTerminate");
        return UserClient::willTerminate(provider, options);
    }
    bool didTerminate(Service *provider, IOOptionBits options, bool *defer) override {
        events.add("client didTerminate");
        return UserClient::didTerminate(provider, options, defer);
    }
    IOReturn message(uint32_t type, Service *, void *) override {
        if (type == kIOMessageServiceIsTerminated) events.add("client message");
        return kIOReturnSuccess;
    }
    void stop(Service *provider) override {
        events.add("client stop");
        UserClient::stop(provider);
    }
    void free() override { events.add("client free"); }

private:
    static IOReturn sEcho(void *, void *, ExternalMethodArguments *arguments) {
        // Copies no more than both sides can hold: 8 bytes in with room for 32 gives 8, and 8
        // bytes in with room for 4 would give 4.
        uint32_t size = std::min(arguments->structureInputSize, arguments->structureOutputSize);
        // With no bytes to copy the pointers may be null, and memcpy must not be given null even
        // for a size of zero.
        if (size > 0) std::memcpy(arguments->structureOutput, arguments->structureInput, size);
        // The size goes back to the caller through the arguments, replacing the capacity that was
        // passed in.
        arguments->structureOutputSize = size;
        return kIOReturnSuccess;
    }
    static IOReturn sScalar(void *, void *, ExternalMethodArguments *arguments) {
        arguments->scalarOutput[0] = arguments->scalarInput[0] * 2;
        return kIOReturnSuccess;
    }
    static IOReturn sWait(void *target, void *, ExternalMethodArguments *) {
        // The first argument is the client that externalMethod passed as the target.
        Gate &gate = static_cast<ToyClient *>(target)->gate;
        std::unique_lock<std::mutex> hold(gate.lock);
        gate.entered = true;
        gate.changed.notify_all();
        // Waiting releases the lock, so the test can read entered and clientClose can set open.
        // The condition also covers a gate that was opened earlier and wakeups without a cause.
        gate.changed.wait(hold, [&] { return gate.open; });
        gate.left = true;
        return kIOReturnAborted;
    }
};

class ToyDriver : public Service {
public:
    ToyDriver() : Service("ToyDriver") {}

    bool start(Service *provider) override {
        if (!Service::start(provider)) return false;
        events.add("driver start");
        // Registering comes after the base start has succeeded, so a driver that could not start
        // is not offered to programs.
        registerService();
        return true;
    }
    void stop(Service *provider) override {
        events.add("driver stop");
        Service::stop(provider);
    }
    IOReturn message(uint32_t type, Service *, void *) override {
        if (type == kIOMessageServiceIsTerminated) events.add("driver message");
        return kIOReturnUnsupported;
    }
    bool didTerminate(Service *provider, IOOptionBits options, bool *defer) override {
        events.add("driver didTerminate");
        return Service::didTerminate(provider, options, defer);
    }
    void free() override { events.add("driver free"); }
    IOReturn newUserClient(Task *task, void *, uint32_t type, const Properties *,
                           std::shared_ptr<UserClient> *handler) override {
        auto client = makeService<ToyClient>();
        // The steps run in this order and stop at the first failure. The handler is filled in only
        // after all three, so a caller never receives a client that is half set up.
        if (!client->initWithTask(task, nullptr, type, nullptr) || !client->attach(this) ||
            !client->start(this)) {
            return kIOReturnError;
        }
        *handler = client;
        return kIOReturnSuccess;
    }
};

// The defaults fit the simulated device; a test passes another product to get a personality that
// must not match.
DriverPersonality toyPersonality(uint16_t vendor = kSimulatedVendorId,
                                 uint16_t product = kSimulatedProductId) {
    DriverPersonality personality;
    personality.className = "ToyDriver";
    personality.vendorId = vendor;
    personality.productId = product;
    personality.make = [] { return makeService<ToyDriver>(); };
    return personality;
}

// The published services of a class.
size_t servicesNamed(const char *name) {
    io_iterator_t iterator = 0;
    EXPECT_EQ(IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceMatching(name), &iterator),
              kIOReturnSuccess);
    size_t count = 0;
    // The iterator gives 0 at its end. Each service comes with a handle of its own, which is
    // released here so that counting leaves no handles behind.
    while (io_object_t service = IOIteratorNext(iterator)) {
        ++count;
        EXPECT_EQ(IOObjectRelease(service), kIOReturnSuccess);
    }
    EXPECT_EQ(IOObjectRelease(iterator), kIOReturnSuccess);
    return count;
}

// Gives 0 when no such service is published. The caller owns the handle and must release it; the
// iterator can go first because the service's handle does not depend on it.
io_service_t firstService(const char *name) {
    io_iterator_t iterator = 0;
    IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceMatching(name), &iterator);
    io_service_t service = IOIteratorNext(iterator);
    IOObjectRelease(iterator);
    return service;
}

class UsbRegistry : public testing::Test {
protected:
    // Drops events that an earlier test, or its clean-up, left in the shared list.
    void SetUp() override { events.take(); }
    // Personalities belong to the whole process, so one left behind would start toy drivers on the
    // devices of later tests.
    void TearDown() override { removeDriverPersonality("ToyDriver"); }
};

TEST_F(UsbRegistry, NoDeviceMatchesBeforeItsPersonalityIsGiven) {
    SimulatedDevice device;
    ASSERT_TRUE(device.plugIn());
    EXPECT_EQ(servicesNamed("ToyDriver"), 0u);
    // The device is published on its own account, whether or not a driver fits it.
    EXPECT_EQ(servicesNamed("IOUSBDevice"), 1u);

    // The vendor fits and the product does not, which is not enough: both must be equal.
    addDriverPersonality(toyPersonality(kSimulatedVendorId, 0x7777));  // another product
    EXPECT_EQ(servicesNamed("ToyDriver"), 0u);
    addDriverPersonality(toyPersonality());  // replaces it
    EXPECT_EQ(servicesNamed("ToyDriver"), 1u);
    // A single start shows that the first personality never started a driver and that the second
    // started exactly one on the device already present.
    EXPECT_EQ(events.take(), std::vector<std::string>{"driver start"});

    // A device arriving later is matched as it arrives.
    SimulatedDevice second;
    ASSERT_TRUE(second.plugIn());
    EXPECT_EQ(servicesNamed("ToyDriver"), 2u);
    EXPECT_EQ(presentDevices().size(), 2u);
}

TEST_F(UsbRegistry, RemovingThePersonalityEndsItsDrivers) {
    SimulatedDevice device;
    ASSERT_TRUE(device.plugIn());
    addDriverPersonality(toyPersonality());
    // Discards the start, so that only the ending is compared below.
    events.take();
    removeDriverPersonality("ToyDriver");
    EXPECT_EQ(servicesNamed("ToyDriver"), 0u);
    // Here the driver itself is terminated and its device stays, so it gets neither the message
    // nor the didTerminate that tell of a provider's end.
    EXPECT_EQ(events.take(), (std::vector<std::string>{"driver stop", "driver free"}));
    EXPECT_TRUE(device.service()->clients().empty());
}

TEST_F(UsbRegistry, ADepartingDeviceEndsItsDriverAndItsClientsInOrder) {
    SimulatedDevice device;
    ASSERT_TRUE(device.plugIn());
    addDriverPersonality(toyPersonality());
    io_service_t service = firstService("ToyDriver");
    io_connect_t connect = 0;
    ASSERT_EQ(IOServiceOpen(service, mach_task_self(), 0, &connect), kIOReturnSuccess);
    // The connection does not need the service's handle any more, so it can be given back while
    // the connection stays open.
    IOObjectRelease(service);
    events.take();

    device.unplug();
    // The news travels from the driver down to the client, and the ending comes back up: the
    // client is stopped before the driver it stands on. There is no "client free" yet, because the
    // open connection still holds the client.
    EXPECT_EQ(events.take(),
              (std::vector<std::string>{"driver message", "client message", "client willTerminate",
                                        "client didTerminate", "client stop", "driver didTerminate",
                                        "driver stop", "driver free"}));
    EXPECT_EQ(servicesNamed("ToyDriver"), 0u);
    EXPECT_EQ(servicesNamed("IOUSBDevice"), 0u);
    // The program's connection stays until it is closed; the client goes with it.
    EXPECT_EQ(IOServiceClose(connect), kIOReturnSuccess);
    // The close still calls clientClose on a client that has already ended. Dropping the
    // connection then gives up the last reference, which frees the client.
    EXPECT_EQ(events.take(), (std::vector<std::string>{"clientClose", "client free"}));
}

TEST_F(UsbRegistry, HandlesAreCheckedAndGivenBack) {
    EXPECT_EQ(IOObjectRelease(0), kIOReturnBadArgument);
    // Handles are numbered upwards from 1, so a number this high has not been given out.
    EXPECT_EQ(IOObjectRelease(0xFFFFFFF0), kIOReturnBadArgument);
    EXPECT_EQ(IOIteratorNext(0xFFFFFFF0), 0u);
    EXPECT_EQ(IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceMatching("x"), nullptr),
              kIOReturnBadArgument);
    // Starts at a value other than zero, so the check below proves that a failed open clears it.
    io_connect_t connect = 5;
    EXPECT_EQ(IOServiceOpen(0xFFFFFFF0, mach_task_self(), 0, &connect), kIOReturnBadArgument);
    EXPECT_EQ(connect, 0u);
    EXPECT_EQ(IOServiceClose(0xFFFFFFF0), kIOReturnNotOpen);

    // A service handle outlives its service: opening it then fails.
    SimulatedDevice device;
    ASSERT_TRUE(device.plugIn());
    addDriverPersonality(toyPersonality());
    io_service_t service = firstService("ToyDriver");
    ASSERT_NE(service, 0u);
    device.unplug();
    // The handle is still valid and keeps the service object, so the answer is that the device is
    // gone, not that the argument is bad.
    EXPECT_EQ(IOServiceOpen(service, mach_task_self(), 0, &connect), kIOReturnNoDevice);
    EXPECT_EQ(IOObjectRelease(service), kIOReturnSuccess);
    // The first release removed the handle, so a second one finds nothing.
    EXPECT_EQ(IOObjectRelease(service), kIOReturnBadArgument);
}

// Gives each test a plugged-in device, a started driver and an open connection, together with a
// direct view of the client behind it.
class UsbConnection : public UsbRegistry {
protected:
    void SetUp() override {
        UsbRegistry::SetUp();
        ASSERT_TRUE(device.plugIn());
        addDriverPersonality(toyPersonality());
        io_service_t service = firstService("ToyDriver");
        ASSERT_EQ(IOServiceOpen(service, mach_task_self(), 0, &connect), kIOReturnSuccess);
        IOObjectRelease(service);
        // The device's first client is the driver, and the driver's first client is the user
        // client made by the open. The reference kept here lets a test look at the gate and the
        // state after the connection has closed.
        client = std::dynamic_pointer_cast<ToyClient>(
            device.service()->clients().at(0)->clients().at(0));
        ASSERT_NE(client, nullptr);
    }
    void TearDown() override {
        // A test may have closed the connection already; the result is then kIOReturnNotOpen and
        // is ignored. Closing comes before the personality is removed, so the client is closed
        // while its driver still runs.
        IOServiceClose(connect);
        client.reset();
        UsbRegistry::TearDown();
    }
    SimulatedDevice device;
    io_connect_t connect = 0;
    std::shared_ptr<ToyClient> client;
};

TEST_F(UsbConnection, StructureCallsFillTheOutputAndReportItsSize) {
    const char input[] = "telegram";
    char output[32] = {};
    size_t size = sizeof output;
    // Selector 0 echoes. The length of 8 leaves out the terminating zero of the input, so 8 is
    // also the size that comes back, in place of the 32 offered.
    ASSERT_EQ(IOConnectCallStructMethod(connect, 0, input, 8, output, &size), kIOReturnSuccess);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(std::string(output, 8), "telegram");
    // Without structures at all.
    size = 0;
    // Null pointers with sizes of zero are a valid call for a method whose structures may have
    // differing sizes.
    EXPECT_EQ(IOConnectCallStructMethod(connect, 0, nullptr, 0, nullptr, &size), kIOReturnSuccess);
}

TEST_F(UsbConnection, TheDispatchRecordRefusesOtherCountsAndSizes) {
    uint64_t in = 21, out = 0;
    // The count says how many scalars the output has room for, and selector 1 wants exactly one.
    // Its result is the input doubled, 21 to 42.
    uint32_t outCount = 1;
    size_t none = 0;
    EXPECT_EQ(IOConnectCallMethod(connect, 1, &in, 1, nullptr, 0, &out, &outCount, nullptr, &none),
              kIOReturnSuccess);
    EXPECT_EQ(out, 42u);
    // A scalar where none is taken, a structure where none is taken, a missing scalar.
    EXPECT_EQ(IOConnectCallMethod(connect, 0, &in, 1, "x", 1, nullptr, nullptr, nullptr, &none),
              kIOReturnBadArgument);
    char output[4];
    size_t size = sizeof output;
    EXPECT_EQ(IOConnectCallStructMethod(connect, 2, "x", 1, nullptr, nullptr),
              kIOReturnBadArgument);
    // Offering room for 4 bytes is refused too, since selector 2 declares a structure output of
    // size 0.
    EXPECT_EQ(IOConnectCallStructMethod(connect, 2, nullptr, 0, output, &size),
              kIOReturnBadArgument);
    EXPECT_EQ(
        IOConnectCallMethod(connect, 1, nullptr, 0, nullptr, 0, &out, &outCount, nullptr, &none),
        kIOReturnBadArgument);
    // A selector without a dispatch record, and sizes beyond 32 bits.
    EXPECT_EQ(IOConnectCallStructMethod(connect, 3, nullptr, 0, nullptr, nullptr),
              kIOReturnUnsupported);
    // 2 to the power of 33 becomes 0 when cut to 32 bits, so it has to be refused before it is
    // narrowed, or it would pass as an empty output.
    size_t huge = size_t{1} << 33;
    EXPECT_EQ(IOConnectCallStructMethod(connect, 0, "x", 1, output, &huge), kIOReturnBadArgument);
}

TEST_F(UsbConnection, CloseEndsARunningCallFirstAndRefusesLaterOnes) {
    // Starts as success, so the kIOReturnAborted checked below can only have come from the call.
    IOReturn waited = kIOReturnSuccess;
    std::thread caller(
        [&] { waited = IOConnectCallStructMethod(connect, 2, nullptr, 0, nullptr, nullptr); });
    {
        std::unique_lock<std::mutex> hold(client->gate.lock);
        // Without this wait the close could win the race, and the call would be refused at the
        // door instead of being ended while it runs.
        client->gate.changed.wait(hold, [&] { return client->gate.entered; });
    }
    EXPECT_EQ(IOServiceClose(connect), kIOReturnSuccess);
    {
        // Close returned: the call has left the client.
        std::lock_guard<std::mutex> hold(client->gate.lock);
        EXPECT_TRUE(client->gate.left);
    }
    // Joining comes before waited is read, because the other thread writes it.
    caller.join();
    EXPECT_EQ(waited, kIOReturnAborted);
    EXPECT_EQ(IOConnectCallStructMethod(connect, 0, "x", 1, nullptr, nullptr), kIOReturnNotOpen);
    EXPECT_EQ(IOServiceClose(connect), kIOReturnNotOpen);
    // The fixture's own reference keeps the client alive here, although the connection has let go
    // of it.
    EXPECT_TRUE(client->isInactive());
}

}  // namespace
