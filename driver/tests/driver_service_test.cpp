// The driver service: probing, starting on a device (or refusing one), one client at a time,
// and what its stop leaves after an unplug; with the log lines of each case.
#include <gtest/gtest.h>

#include "driver_fixture.h"

namespace rvt820test {
namespace {

using DriverService = DriverTest;

// The lines "[RVT820]:<operation>(<address>) Enter." and "... Exit." of the driver.
std::vector<std::string> enterExit(const std::string &address,
                                   std::initializer_list<const char *> operations) {
    // Each operation's Exit follows its own Enter directly, so a comparison with this list also
    // proves that the operations did not nest. Four names give eight lines.
    std::vector<std::string> lines;
    for (const char *operation : operations) {
        lines.push_back(std::string("[RVT820]:") + operation + "(" + address + ") Enter.");
        lines.push_back(std::string("[RVT820]:") + operation + "(" + address + ") Exit.");
    }
    return lines;
}

TEST_F(DriverService, ProbeRefusesAProviderThatIsNoUsbDevice) {
    auto driver = makeService<jp_torvane_RVT820Driver>();
    auto other = makeService<Service>("IOResources");
    int32_t score = 0;
    // Drops whatever was logged while the two objects were made, leaving the lines of probe alone.
    log.clear();
    // A null return means the driver does not match. This path logs its reason in place of the
    // usual Exit line, which is why enterExit does not fit here.
    EXPECT_EQ(driver->probe(other.get(), &score), nullptr);
    const std::string address = pointerText(driver.get());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[RVT820]:probe(" + address + ") Enter.",
                               "[RVT820]:probe(" + address +
                                   ") Attached to non-IOUSBDevice provider!  Failing probe()"}));
}

TEST_F(DriverService, NothingIsPublishedBeforeTheIdsAreGiven) {
    device = std::make_unique<SimulatedDevice>();
    ASSERT_TRUE(device->plugIn());
    EXPECT_EQ(service(), 0u);
    rvt820::startDriver(kSimulatedVendorId, 0x4242);  // not this device's
    EXPECT_EQ(service(), 0u);
    // init logs too, so an empty log shows that for a wrong product id no driver object was even
    // set up.
    EXPECT_TRUE(log.lines().empty());

    rvt820::startDriver(kSimulatedVendorId, kSimulatedProductId);
    io_service_t found = service();
    EXPECT_NE(found, 0u);
    IOObjectRelease(found);
    const std::string address = pointerText(driver().get());
    // The exact list also fixes the order: the driver is attached before it is probed, and started
    // last.
    EXPECT_EQ(log.lines(), enterExit(address, {"init", "attach", "probe", "start"}));
    EXPECT_TRUE(device->isOpen());
    EXPECT_TRUE(device->interfaceClaimed());
    // The class name under this key is held in a variant, so std::get throws, and the test fails,
    // if the property is not a string.
    EXPECT_EQ(std::get<std::string>(*driver()->getProperty(kIOUserClientClassKey)),
              "jp_torvane_RVT820UserClient");
}

TEST_F(DriverService, ADeviceItCannotServeIsNotPublished) {
    // Each case's failure line: the text after "[RVT820]:start" (an address where it has one).
    struct Case {
        SimulatedDevice::Setup setup;
        bool withAddress;
        std::string failure;
    };
    // Each setup differs from the default in a single value, so each failure has one cause.
    SimulatedDevice::Setup noIn, noOut, noConfiguration;
    noIn.bulkIn = 0;
    noOut.bulkOut = 0;
    noConfiguration.configurations = 0;
    const Case cases[] = {{noIn, false, " Null InUsbPipe failure."},
                          {noOut, false, " Null InUsbPipe failure."},
                          {noConfiguration, true, ") Device Configurations failure."}};
    for (const Case &c : cases) {
        log.clear();
        // plug also starts the driver, so the refusal has already happened when it returns.
        plug(c.setup);
        EXPECT_EQ(service(), 0u);
        // No client on the device means that the refused driver has detached; driver() would
        // return null here.
        EXPECT_TRUE(device->service()->clients().empty());
        EXPECT_FALSE(device->isOpen());  // the failure exit stopped it
        EXPECT_FALSE(device->interfaceClaimed());
        const auto lines = log.lines();
        // A line without an address must match in full. For the other only the start and the end
        // are compared, because the driver that logged it is gone and its address is unknown.
        auto fits = [&](const std::string &line) {
            return c.withAddress ? line.starts_with("[RVT820]:start(") && line.ends_with(c.failure)
                                 : line == "[RVT820]:start" + c.failure;
        };
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), fits), 1);
        // The failure exit runs stop, which logs its own lines.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string &line) {
                                    return line.starts_with("[RVT820]:stop(") &&
                                           line.ends_with(") Exit.");
                                }),
                  1);
        // Takes the case down fully, so the next device meets a newly started driver.
        rvt820::stopDriver();
        device.reset();
    }
}

TEST_F(DriverService, OneProgramAtATime) {
    open();
    io_service_t found = service();
    io_connect_t second = 0;
    // Leaves out the lines of the first open, so the list below belongs to the refused one.
    log.clear();
    EXPECT_EQ(IOServiceOpen(found, mach_task_self(), 0, &second), kIOReturnError);
    EXPECT_EQ(second, 0u);
    const std::string address = pointerText(driver().get());
    // Nothing follows the refusal: no user client is created or started for the second program.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"[RVT820]:newUserClient(" + address + ") Enter.",
                                        "[RVT820]:newUserClient Application Already Opened."}));
    // Still 1: the refused open neither took a place nor gave up the first program's.
    EXPECT_EQ(driver()->clientCount(), 1);

    EXPECT_EQ(IOServiceClose(connect), kIOReturnSuccess);
    // The handle is closed, so TearDown must not find it if the next open fails.
    connect = 0;
    EXPECT_EQ(driver()->clientCount(), 0);
    // The service handle outlives the connection, so the same one serves both opens and is
    // released only at the end.
    ASSERT_EQ(IOServiceOpen(found, mach_task_self(), 0, &connect), kIOReturnSuccess);
    EXPECT_EQ(driver()->clientCount(), 1);
    IOObjectRelease(found);
}

TEST_F(DriverService, AfterAnUnplugStopLeavesThePipesAndClosesTheInterface) {
    open();
    // This reference keeps the driver object alive after the unplug, so that its getters can still
    // be asked.
    auto running = driver();
    // Both pipes must be fetched now, since the driver's getters return null once it has stopped.
    std::shared_ptr<Pipe> in = running->bulkInPipe(), out = running->bulkOutPipe();
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->retainCount(), 2);  // the interface's and the driver's
    log.clear();
    device->unplug();
    EXPECT_FALSE(running->devicePresent());
    // Still 2, although the driver's own pointers below are null: a stop after an unplug forgets
    // the pipes without lowering their counts. The stop on a present device, at the end of this
    // test, takes the count from 2 to 1.
    EXPECT_EQ(in->retainCount(), 2);
    EXPECT_EQ(out->retainCount(), 2);
    EXPECT_EQ(running->bulkInPipe(), nullptr);
    EXPECT_EQ(running->usbInterface(), nullptr);
    EXPECT_EQ(running->usbDevice(), nullptr);
    EXPECT_EQ(service(), 0u);
    const std::string address = pointerText(running.get());
    EXPECT_EQ(log.count("[RVT820]:message(" + address + ") Enter."), 1u);
    EXPECT_EQ(log.count("[RVT820]:stop(" + address + ") Exit."), 1u);
    EXPECT_EQ(log.count("[RVT820]:detach(" + address + ") Exit."), 1u);
    EXPECT_EQ(running->clientCount(), 0);  // the user client let the driver go

    // Stopped while the device is present, the driver gives its pipes back.
    device->plugIn();
    // Plugging in again is enough for a new driver to start, as the ids given earlier still hold.
    auto again = driver();
    ASSERT_NE(again, nullptr);
    in = again->bulkInPipe();
    rvt820::stopDriver();
    // Only the interface's hold on the pipe is left.
    EXPECT_EQ(in->retainCount(), 1);
    EXPECT_FALSE(device->interfaceClaimed());
    EXPECT_FALSE(device->isOpen());
}

}  // namespace
}  // namespace rvt820test
