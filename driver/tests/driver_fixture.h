/*
 * driver_fixture.h: the driver on a simulated USB device, opened by the test (driver tests).
 *
 *   DriverTest: plug, open, call, driver, userClient, mapped, bytesOf, pointerText
 *
 * The device has no scanner behind it: the tests give the bytes it sends (after each write,
 * or at once). Timings are short, so a flush at open takes milliseconds; a test that waits for
 * a silent scanner shortens the reply wait itself. Every "[RVT820]:" line is captured.
 */
#ifndef RVT820_TESTS_DRIVER_FIXTURE_H
#define RVT820_TESTS_DRIVER_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "jp_torvane_rvt820_driver.h"
#include "jp_torvane_rvt820_user_client.h"
#include "rvt820/rvt820_driver.h"
#include "usb_log_capture.h"

namespace rvt820test {

using namespace platform::usb;
using Bytes = std::vector<uint8_t>;

class DriverTest : public testing::Test {
public:
    /* mapped: the length bytes of a copy mapped into the program at address. */
    static Bytes mapped(uint64_t address, size_t length) {
        const auto *bytes = reinterpret_cast<const uint8_t *>(address);
        return Bytes(bytes, bytes + length);
    }

    /* bytesOf: a structure's bytes. */
    template <typename Struct>
    static Bytes bytesOf(const Struct &structure) {
        const auto *bytes = reinterpret_cast<const uint8_t *>(&structure);
        return Bytes(bytes, bytes + sizeof structure);
    }

    /* pointerText: an address as the log writes it. */
    static std::string pointerText(const void *pointer) {
        char text[32];
        std::snprintf(text, sizeof text, "%p", pointer);
        return text;
    }

protected:
    void SetUp() override {
        rvt820::RVT820DriverTimings timings;
        timings.replyWait = std::chrono::milliseconds(5000);
        timings.flushWait = std::chrono::milliseconds(20);
        timings.staleFlushWait = std::chrono::milliseconds(20);
        rvt820::RVT820DriverTimings::set(timings);
    }

    void TearDown() override {
        if (connect != 0) IOServiceClose(connect);
        connect = 0;
        device.reset();
        rvt820::stopDriver();
        rvt820::RVT820DriverTimings::reset();
    }

    /* plug: a simulated device of the setup, plugged in, the driver started on its ids. */
    void plug(SimulatedDevice::Setup setup = {}) {
        device = std::make_unique<SimulatedDevice>(setup);
        ASSERT_TRUE(device->plugIn());
        rvt820::startDriver(setup.vendorId, setup.productId);
    }

    /* service: the published driver service's handle (0 when none; released by the caller). */
    static io_service_t service() {
        io_iterator_t iterator = 0;
        IOServiceGetMatchingServices(kIOMainPortDefault,
                                     IOServiceMatching(rvt820::kDriverClassName), &iterator);
        io_service_t found = IOIteratorNext(iterator);
        IOObjectRelease(iterator);
        return found;
    }

    /* open: plug and open a connection to the driver. */
    void open(SimulatedDevice::Setup setup = {}) {
        plug(setup);
        io_service_t found = service();
        ASSERT_NE(found, 0u);
        ASSERT_EQ(IOServiceOpen(found, mach_task_self(), 0, &connect), kIOReturnSuccess);
        IOObjectRelease(found);
    }

    /* call: one structure call; output keeps its size as the capacity. */
    IOReturn call(uint32_t selector, const Bytes &input, Bytes &output) {
        size_t size = output.size();
        return IOConnectCallStructMethod(connect, selector, input.empty() ? nullptr : input.data(),
                                         input.size(), output.empty() ? nullptr : output.data(),
                                         &size);
    }

    /* driver, userClient: the running driver on the device and its user client. */
    std::shared_ptr<jp_torvane_RVT820Driver> driver() const {
        auto usb = device->service();
        if (usb == nullptr || usb->clients().empty()) return nullptr;
        return std::dynamic_pointer_cast<jp_torvane_RVT820Driver>(usb->clients().front());
    }
    std::shared_ptr<jp_torvane_RVT820UserClient> userClient() const {
        auto running = driver();
        if (running == nullptr || running->clients().empty()) return nullptr;
        return std::dynamic_pointer_cast<jp_torvane_RVT820UserClient>(running->clients().front());
    }

    vqtest::UsbLogCapture log;
    std::unique_ptr<SimulatedDevice> device;
    io_connect_t connect = 0;
};

}  // namespace rvt820test

#endif
