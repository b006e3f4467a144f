// The simulated USB device through its pipes: reads and their sizes, stalls, aborts, unplug,
// steps after writes, and the link to a simulated scanner.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/usb.h"
#include "simulated_usb_scanner.h"

namespace {

using namespace platform::usb;

// One read's completion, waited for.
struct ReadResult {
    std::mutex lock;
    std::condition_variable changed;
    // Empty until the completion has run; wait and came both test this.
    std::optional<IOReturn> status;
    // Bytes of the request that were not filled: a read of 4096 that got 100 leaves 3996.
    uint32_t remaining = 0;

    // Static, so that it can be passed as a plain function pointer; target carries the ReadResult.
    // Notifying under the lock keeps a waiting test from seeing the status and destroying the
    // object before notify_all has been called.
    static void done(void *target, void *, IOReturn status, uint32_t remaining) {
        auto *self = static_cast<ReadResult *>(target);
        std::lock_guard<std::mutex> hold(self->lock);
        self->status = status;
        self->remaining = remaining;
        self->changed.notify_all();
    }
    bool wait() {
        std::unique_lock<std::mutex> hold(lock);
        // The limit makes a completion that doesn't come a test failure instead of a hang.
        return changed.wait_for(hold, std::chrono::seconds(5), [&] { return status.has_value(); });
    }
    bool came() {
        // This doesn't wait, so it can check that a completion ran before some other call
        // returned.
        std::lock_guard<std::mutex> hold(lock);
        return status.has_value();
    }
};

// A device plugged in, opened and configured by a plain client, with its two pipes.
class SimulatedPipes : public testing::Test {
protected:
    // Takes the device as a parameter so that a test can pass one with its own setup. A failing
    // ASSERT leaves this function only, not the calling test.
    void open(SimulatedDevice &on) {
        ASSERT_TRUE(on.plugIn());
        client = makeService<Service>("Tester");
        std::shared_ptr<UsbDevice> device = on.service();
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(device->open(client.get()));
        ASSERT_EQ(device->setConfiguration(client.get(), 1), kIOReturnSuccess);
        FindInterfaceRequest any;
        interface = device->findNextInterface(nullptr, &any);
        ASSERT_NE(interface, nullptr);
        ASSERT_TRUE(interface->open(client.get()));
        // Same transfer type, opposite directions: the direction is what tells the two pipes
        // apart.
        FindEndpointRequest request{TransferType::bulk, Direction::in, 0, 0};
        in = interface->findNextPipe(nullptr, &request, false);
        request = {TransferType::bulk, Direction::out, 0, 0};
        out = interface->findNextPipe(nullptr, &request, false);
        ASSERT_NE(in, nullptr);
        ASSERT_NE(out, nullptr);
    }
    IOReturn read(ReadResult &result) {
        // All reads share one buffer, so a test must copy the bytes out before it starts the next
        // read.
        return in->read(buffer.get(), 4096, {&result, &ReadResult::done, nullptr});
    }
    IOReturn write(const std::vector<uint8_t> &bytes) {
        // The two timeouts differ so that a test can tell which one reaches the device.
        return out->write(bytes.data(), static_cast<uint32_t>(bytes.size()), 180000, 300000);
    }

    SimulatedDevice device;
    std::shared_ptr<Service> client;
    std::shared_ptr<UsbInterface> interface;
    std::shared_ptr<Pipe> in, out;
    std::unique_ptr<Buffer> buffer = Buffer::withCapacity(4096);
};

TEST_F(SimulatedPipes, ReadsTakeWhatWaitsCutToTheGivenSizes) {
    open(device);
    std::vector<uint8_t> reply(10000);
    // The values repeat every 256 bytes, which makes lost or reordered bytes show up in the final
    // comparison.
    for (size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<uint8_t>(i);
    // Both steps go in one call, before any read is started, so the first read already finds its
    // size and its bytes.
    device.apply({SimulatedStep::readSizes({4096, 100, 0}), SimulatedStep::bytes(reply)});
    std::vector<uint8_t> got;
    // The first three reads follow the given sizes. After that the capacity is the limit: 10000 -
    // 4196 leaves 5804, which is 4096 and then 1708.
    for (uint32_t expected : {4096u, 100u, 0u, 4096u, 1708u}) {
        ReadResult result;
        ASSERT_EQ(read(result), kIOReturnSuccess);
        ASSERT_TRUE(result.wait());
        EXPECT_EQ(*result.status, kIOReturnSuccess);
        EXPECT_EQ(4096 - result.remaining, expected);
        got.insert(got.end(), buffer->bytes(), buffer->bytes() + (4096 - result.remaining));
    }
    // The zero-length read in the middle must not have cost any bytes.
    EXPECT_EQ(got, reply);
    EXPECT_EQ(device.bulkInWaiting(), 0u);
    // Nothing waits: the next read stays in flight.
    ReadResult idle;
    ASSERT_EQ(read(idle), kIOReturnSuccess);
    EXPECT_TRUE(device.waitForPendingRead());
    // The refused read doesn't run its completion, so idle can be passed again without being
    // touched.
    EXPECT_EQ(read(idle), kIOReturnExclusiveAccess);
    EXPECT_FALSE(idle.came());
    EXPECT_EQ(in->abort(), kIOReturnSuccess);
    EXPECT_TRUE(idle.came());  // the completion ran before abort returned
    EXPECT_EQ(*idle.status, kIOReturnAborted);
}

TEST_F(SimulatedPipes, StallsFailTransfersUntilCleared) {
    open(device);
    ReadResult pending;
    // Nothing waits, so this read is in flight when the stall comes and must be failed by it.
    ASSERT_EQ(read(pending), kIOReturnSuccess);
    // 0x81 is the bulk-in endpoint and 0x02 the bulk-out one.
    device.apply({SimulatedStep::stall(0x81), SimulatedStep::stall(0x02)});
    ASSERT_TRUE(pending.wait());
    EXPECT_EQ(*pending.status, kIOUSBPipeStalled);
    EXPECT_EQ(in->getPipeStatus(), kIOUSBPipeStalled);
    EXPECT_EQ(out->getPipeStatus(), kIOUSBPipeStalled);
    EXPECT_EQ(write({1, 2, 3}), kIOUSBPipeStalled);
    // A write refused by a stall is not recorded.
    EXPECT_TRUE(device.writes().empty());

    EXPECT_EQ(out->clearPipeStall(true), kIOReturnSuccess);
    EXPECT_EQ(in->clearPipeStall(true), kIOReturnSuccess);
    // Each pipe's clear is counted under its own address.
    EXPECT_EQ(device.clearedStalls(0x81), 1);
    EXPECT_EQ(device.clearedStalls(0x02), 1);
    EXPECT_EQ(in->getPipeStatus(), kIOReturnSuccess);
    EXPECT_EQ(write({1, 2, 3}), kIOReturnSuccess);
    EXPECT_EQ(device.writes(), (std::vector<std::vector<uint8_t>>{{1, 2, 3}}));
    // The second of the two timeouts given to the pipe arrives.
    EXPECT_EQ(device.lastWriteTimeout(), std::chrono::milliseconds(300000));
}

TEST_F(SimulatedPipes, StepsAfterAWriteAnswerIt) {
    open(device);
    // Two calls make two batches, each answering one write.
    device.afterWrite({SimulatedStep::bytes({'X', 'R'})});
    device.afterWrite({SimulatedStep::bytes({'3', '1'})});
    ASSERT_EQ(write({9}), kIOReturnSuccess);
    // Exactly 2: the second batch must wait for its own write.
    EXPECT_EQ(device.bulkInWaiting(), 2u);
    ASSERT_EQ(write({9}), kIOReturnSuccess);
    ASSERT_EQ(write({9}), kIOReturnSuccess);  // none left for the third
    // No read has taken anything, so the bytes of both batches add up.
    EXPECT_EQ(device.bulkInWaiting(), 4u);
    EXPECT_TRUE(device.waitForWrites(3));
}

TEST_F(SimulatedPipes, AReadFailsAtOnceWhenTheGivenBytesAreSpent) {
    open(device);
    // The first read takes both bytes although the failure is already set; only the second finds
    // the queue empty and gets the status.
    device.apply({SimulatedStep::bytes({1, 2}), SimulatedStep::endOfData(kIOReturnNotResponding)});
    ReadResult first, second;
    ASSERT_EQ(read(first), kIOReturnSuccess);
    ASSERT_TRUE(first.wait());
    EXPECT_EQ(*first.status, kIOReturnSuccess);
    ASSERT_EQ(read(second), kIOReturnSuccess);
    ASSERT_TRUE(second.wait());
    EXPECT_EQ(*second.status, kIOReturnNotResponding);
}

TEST_F(SimulatedPipes, UnpluggingFailsTheReadInFlightAndLaterTransfers) {
    open(device);
    ReadResult pending;
    ASSERT_EQ(read(pending), kIOReturnSuccess);
    device.unplug();
    // Tested without waiting, because unplug returns after the completion has run.
    ASSERT_TRUE(pending.came());
    EXPECT_EQ(*pending.status, kIOReturnNotResponding);
    EXPECT_EQ(device.service(), nullptr);
    ReadResult later;
    // Refused at the start, so later gets no completion to wait for.
    EXPECT_EQ(read(later), kIOReturnNoDevice);
    EXPECT_EQ(write({1}), kIOReturnNoDevice);
    EXPECT_EQ(in->getPipeStatus(), kIOReturnNoDevice);

    // Plugged in again it is a new device; the old pipes keep failing.
    device.apply({SimulatedStep::bytes({7})});  // waits for the plug-in
    ASSERT_TRUE(device.plugIn());
    // Already plugged in, so the second call changes nothing and returns false.
    EXPECT_FALSE(device.plugIn());
    // The byte given while unplugged was handed to the new device before it arrived.
    EXPECT_EQ(device.bulkInWaiting(), 1u);
    // The pipe still belongs to the first plug-in, which stays gone.
    EXPECT_EQ(write({1}), kIOReturnNoDevice);
}

TEST_F(SimulatedPipes, ADeviceWithoutAnEndpointLacksItsPipe) {
    SimulatedDevice::Setup setup;
    // Address 0 leaves the endpoint out of the descriptors.
    setup.bulkOut = 0;
    SimulatedDevice lacking(setup);
    ASSERT_TRUE(lacking.plugIn());
    auto usb = lacking.service();
    ASSERT_EQ(usb->getNumConfigurations(), 1);
    const ConfigurationDescriptor *configuration = usb->getFullConfigurationDescriptor(0);
    ASSERT_NE(configuration, nullptr);
    // Just the bulk-in endpoint remains.
    EXPECT_EQ(configuration->interfaces.at(0).endpoints.size(), 1u);
    // With one configuration, 0 is the last valid index.
    EXPECT_EQ(usb->getFullConfigurationDescriptor(1), nullptr);

    // The first device holds its own copy of the setup, so this change doesn't reach it.
    setup.configurations = 0;
    SimulatedDevice bare(setup);
    ASSERT_TRUE(bare.plugIn());
    EXPECT_EQ(bare.service()->getNumConfigurations(), 0);
}

TEST_F(SimulatedPipes, WithAScannerWritesReachItAndItsRepliesComeBack) {
    vqtest::SimulatedScanner scanner;
    SimulatedDevice::Setup setup;
    // A port other than 0 makes plugIn connect to the scanner.
    setup.scannerPort = scanner.tcpPort();
    SimulatedDevice linked(setup);
    open(linked);
    // One size only: it cuts the first read, and later reads are limited by the buffer alone.
    linked.apply({SimulatedStep::readSizes({5})});
    // The status request (telegram 13): its header alone, with an empty body.
    const std::vector<uint8_t> getStatus = {0x58, 0x52, 0x31, 0x33, 0x00, 0x00, 0x00, 0x00};
    ASSERT_EQ(write(getStatus), kIOReturnSuccess);
    std::vector<uint8_t> reply;
    // The reply may arrive in several pieces, so the test reads on until it has at least 64 bytes.
    while (reply.size() < 64) {
        ReadResult result;
        ASSERT_EQ(read(result), kIOReturnSuccess);
        ASSERT_TRUE(result.wait());
        ASSERT_EQ(*result.status, kIOReturnSuccess);
        if (reply.empty()) {
            EXPECT_EQ(4096 - result.remaining, 5u);
        }
        reply.insert(reply.end(), buffer->bytes(), buffer->bytes() + (4096 - result.remaining));
    }
    EXPECT_EQ(std::string(reply.begin(), reply.begin() + 4), "XR14");
    // The scanner got the one request and nothing else.
    EXPECT_EQ(scanner.numbers(), std::vector<std::string>{"13"});

    // The scanner closing the connection unplugs the device.
    scanner.dropConnections();
    // The departure runs on the thread that reads the connection, so the test has to wait for it
    // here.
    EXPECT_TRUE(linked.waitForUnplug());
    EXPECT_EQ(linked.service(), nullptr);
    EXPECT_EQ(write({1}), kIOReturnNoDevice);
}

TEST_F(SimulatedPipes, APlugInFailsWhenNoScannerListens) {
    uint16_t port;
    {
        // The scanner lives only in this block; afterwards its port is a number on which it no
        // longer listens.
        vqtest::SimulatedScanner gone;
        port = gone.tcpPort();
    }
    SimulatedDevice::Setup setup;
    setup.scannerPort = port;
    SimulatedDevice orphan(setup);
    // The connection is tried before the device is announced, so a failure leaves nothing plugged
    // in.
    EXPECT_FALSE(orphan.plugIn());
    EXPECT_FALSE(orphan.pluggedIn());
}

TEST(SimulatedUsbScanner, PlugsInADeviceLinkedToTheScanner) {
    vqtest::SimulatedUsbScanner usb;
    // The helper has plugged its device in by the time its constructor returns; the test makes no
    // plugIn call.
    EXPECT_TRUE(usb.device().pluggedIn());
    EXPECT_EQ(usb.device().setup().scannerPort, usb.scanner().tcpPort());
}

}  // namespace
