// The libusb backend starts and stops (on a machine without USB it reports why it cannot).
#include <gtest/gtest.h>

#include <string>

#include "platform/usb.h"

namespace {

using namespace platform::usb;

TEST(UsbLibusb, StartsAndStopsOrSaysWhyNot) {
    std::string error;
    if (!startLibusb(&error)) {
        EXPECT_FALSE(error.empty());
        stopLibusb();  // nothing to stop
        return;
    }
    EXPECT_TRUE(startLibusb());  // running already
    // No personality matches the machine's devices, so no driver starts.
    for (const auto &device : presentDevices()) EXPECT_TRUE(device->clients().empty());
    stopLibusb();
    EXPECT_TRUE(presentDevices().empty());  // every device has left
    stopLibusb();
}

}  // namespace
