// The request engine over the simulated device with the bytes the test gives: the flush at
// open, assembling replies from reads, one request at a time, time-outs and stalls, replies
// that are cut, long or malformed, the mapped error log and card images, the firmware file,
// a release while a request waits, and refused allocations.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "driver_fixture.h"
#include "memory_maps.h"
#include "platform/usb_faults.h"
#include "telegram_bytes.h"
#include "vq/telegram.h"

namespace rvt820test {
namespace {

using vqtest::Telegram;

// The request used wherever the kind does not matter.
Bytes statusRequest() {
    return vq::ZQXR13GetStatusRequestTelegram().toData();
}

// Builds a full 64-byte reply: 8 of header, 4 of result, 32 of numbers, 8 of zeros and 12 of date.
// That is the size of the status structure, so tests can compare the whole output with it. The
// year serves as a mark to tell one reply from another.
Bytes statusReply(int32_t result = 0, uint16_t year = 2013) {
    Telegram t("14");
    t.i32(result);
    // The values 1 to 8 all differ, so a field moved by one place would show.
    for (int i = 0; i < 8; ++i) t.i32(i + 1);
    t.raw(Bytes(8, 0)).date(year, 4, 5, 6, 7, 8);
    return t.bytes();
}

Bytes errorLogRequest() {
    return vq::ZQXR15GetErrorLogRequestTelegram().toData();
}

// Entries are 20 bytes each. The pattern runs 1, 4, 7 and repeats only after 256 bytes, so within
// three entries no byte value occurs twice and a shifted copy cannot match.
Bytes entries(size_t count) {
    Bytes bytes;
    for (size_t i = 0; i < count * 20; ++i) bytes.push_back(static_cast<uint8_t>(i * 3 + 1));
    return bytes;
}

// The count is given apart from the entry bytes, so a test can announce more entries than it
// sends. The head before the entries is 16 bytes long.
Bytes errorLogReply(int32_t result, int32_t count, const Bytes &entryBytes) {
    return Telegram("16").i32(result).i32(count).raw(entryBytes).bytes();
}

Bytes cardRequest() {
    return vq::ZQXR17GetNameCardImageRequestTelegram(0, 0).toData();
}

// A pattern in steps of 7 from the seed: seed 3 gives 3, 10, 17. Different seeds keep the front
// and the back apart.
Bytes image(size_t size, uint8_t seed) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

// A head of 36 bytes followed by the image data. The two sizes are written as given and not taken
// from the data, which lets a test announce images that are not there.
Bytes cardReply(int32_t result, int32_t frontSize, int32_t backSize, const Bytes &data) {
    return Telegram("18")
        .i32(result)
        .date(2013, 4, 5, 6, 7, 8)
        .u16(9)
        .u16(0)
        .i32(frontSize)
        .i32(backSize)
        .raw(data)
        .bytes();
}

// The little-endian value at offset of a structure.
uint64_t at64(const Bytes &bytes, size_t offset) {
    uint64_t value = 0;
    // Goes from the highest byte down, so bytes 34 12 followed by zeros give 0x1234. Working byte
    // by byte needs no alignment of the offset.
    for (int i = 7; i >= 0; --i) value = value << 8 | bytes[offset + i];
    return value;
}

using RequestEngine = DriverTest;

TEST_F(RequestEngine, OpeningThrowsStaleInputAwayAndWaitsAgainOnlyWhenSomeCame) {
    open();
    // The pipe was empty, so the flush ends after its first wait.
    EXPECT_EQ(log.count("[RVT820]:----> Stop Transfer Enter."), 1u);  // one flush wait
    IOServiceClose(connect);
    connect = 0;

    // Stale input: read and dropped, and a second wait follows.
    device->apply({SimulatedStep::bytes(Bytes(5000, 0x55)), SimulatedStep::bytes(statusReply())});
    // The first open logged a wait of its own; clearing makes the counts below those of the second
    // open.
    log.clear();
    io_service_t found = service();
    ASSERT_EQ(IOServiceOpen(found, mach_task_self(), 0, &connect), kIOReturnSuccess);
    IOObjectRelease(found);
    // Both pieces are gone, the well-formed status reply included: the flush does not look at what
    // it drops.
    EXPECT_EQ(device->bulkInWaiting(), 0u);
    EXPECT_EQ(log.count("[RVT820]:----> Stop Transfer Enter."), 2u);
    EXPECT_EQ(log.count("[RVT820]:<------ Cancel BulkIn request succeeded."), 2u);

    // The year 2031 marks the fresh reply; the dropped one carried 2013, so an answer from old
    // input would be noticed below.
    device->afterWrite({SimulatedStep::bytes(statusReply(0, 2031))});
    Bytes output(64, 0);
    ASSERT_EQ(call(8, statusRequest(), output), kIOReturnSuccess);
    EXPECT_EQ(output, statusReply(0, 2031));
}

// Checks that a request sleeps until the whole reply is in, however the device cuts it up.
TEST_F(RequestEngine, AReplyIsAssembledFromItsReadsBeforeTheRequestWakes) {
    open();
    const Bytes front = image(8256, 3);
    const Bytes reply = cardReply(0, 8256, 0, front);
    // 36 bytes of head and 8256 of image, which the read sizes below cover exactly: 4096 + 4096 +
    // 100 = 8292.
    ASSERT_EQ(reply.size(), 8292u);
    // 4096, a zero-length read (started again without a wake), 4096, 100.
    device->afterWrite(
        {SimulatedStep::readSizes({4096, 0, 4096, 100}), SimulatedStep::bytes(reply)});
    Bytes output(56, 0);
    ASSERT_EQ(call(10, cardRequest(), output), kIOReturnSuccess);
    // The structure holds the front's address at offset 40 and the back's at 48; the 0 below
    // stands for a side without bytes.
    EXPECT_EQ(mapped(at64(output, 40), 8256), front);
    EXPECT_EQ(at64(output, 48), 0u);
    // 8284 is the full length less the 8-byte header. A count of 1 shows that the header was
    // reported once and not for each read.
    EXPECT_EQ(log.count("[RVT820]:<-- CommandID = XR, CommandNumber = 18, DataSize = 8284"), 1u);
}

TEST_F(RequestEngine, ASecondRequestIsRefusedWhileOneRuns) {
    open();
    // Runs on a thread of its own, because the call does not return until the reply comes.
    auto first = std::async(std::launch::async, [&] {
        Bytes output(64, 0);
        IOReturn result = call(8, statusRequest(), output);
        return std::make_pair(result, output);
    });
    // Once the write is seen, the first request surely holds the engine; without this wait the
    // second call could get in first.
    ASSERT_TRUE(device->waitForWrites(1));
    // The 0xAA filler shows whether a refused call touched the caller's buffer.
    Bytes output(64, 0xAA);
    EXPECT_EQ(call(8, statusRequest(), output), kIOReturnError);
    EXPECT_EQ(output, Bytes(64, 0xAA));
    EXPECT_EQ(log.count("[RVT820]:<-- Other request proceeding."), 1u);
    EXPECT_EQ(device->writes().size(), 1u);

    // The write has already happened, so the reply is sent at once instead of being tied to a
    // write.
    device->apply({SimulatedStep::bytes(statusReply())});
    auto [result, reply] = first.get();
    EXPECT_EQ(result, kIOReturnSuccess);
    EXPECT_EQ(reply, statusReply());
}

TEST_F(RequestEngine, ASilentScannerTimesOutAndTheNextRequestWorks) {
    open();
    auto timings = rvt820::RVT820DriverTimings::current();
    // Shortened from the fixture's 5000 ms, so the time-out is reached in a tenth of a second.
    timings.replyWait = std::chrono::milliseconds(100);
    rvt820::RVT820DriverTimings::set(timings);
    device->afterWrite({SimulatedStep::stall(0x02)});  // silent, and the out pipe halts
    log.clear();
    Bytes output(64, 0);
    EXPECT_EQ(call(8, statusRequest(), output), kIOReturnTimeout);
    // The full list fixes the order of the clean-up: the waiting read is cancelled, then the
    // halted out pipe is reset, and only then does the request leave with its time-out code,
    // 0xe00002d6.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "[RVT820]:ExternalMethod(Selector No.08) Enter.",
                  "[RVT820]:--> GetStatusRequest Enter.",
                  "[RVT820]:--> CommandID = XR, CommandNumber = 13, DataSize = 0",
                  "[RVT820]:----> Stop Transfer Enter.",
                  "[RVT820]:<------ Cancel BulkIn request succeeded.",
                  "[RVT820]:<---- Stop Transfer Exit.(0x0)", "[RVT820]:----> Call ResetPipe Enter.",
                  "[RVT820]:<---- Call ResetPipe Exit(0x0).", "[RVT820]:<-- Submit Bulkin failed.",
                  "[RVT820]:<-- GetStatusRequest Exit.(0xe00002d6)"}));
    // Only the out pipe, 0x02, had halted, so only that one is cleared; the in pipe, 0x81, is left
    // alone.
    EXPECT_EQ(device->clearedStalls(0x02), 1);
    EXPECT_EQ(device->clearedStalls(0x81), 0);

    // The old read was cancelled, so this success shows that a new one was started for the next
    // reply.
    device->afterWrite({SimulatedStep::bytes(statusReply())});
    EXPECT_EQ(call(8, statusRequest(), output), kIOReturnSuccess);
    EXPECT_EQ(output, statusReply());
}

TEST_F(RequestEngine, AStalledReadFailsAndItsPipeIsCleared) {
    open();
    // Halts the in pipe after the write, so the read that is waiting for the reply is the one that
    // fails.
    device->afterWrite({SimulatedStep::stall(0x81)});
    log.clear();
    Bytes output(64, 0);
    // The caller gets the read's own code, not a general error.
    EXPECT_EQ(call(8, statusRequest(), output), kIOUSBPipeStalled);
    EXPECT_EQ(log.count("[RVT820]:<-- Submit Bulkin failed."), 1u);
    // The completion wakes the request first, then clears the pipe.
    EXPECT_TRUE(log.waitFor("[RVT820]:<---- Call ResetPipe Exit(0x0)."));
    EXPECT_EQ(log.count("[RVT820]:<---- PipeStalled Occured.(0xe000404f)"), 1u);
    EXPECT_EQ(device->clearedStalls(0x81), 1);
    device->afterWrite({SimulatedStep::bytes(statusReply())});
    // Works only because the in pipe was cleared and a read is waiting on it again, which is why
    // the test first waited for the reset's last line.
    EXPECT_EQ(call(8, statusRequest(), output), kIOReturnSuccess);
}

TEST_F(RequestEngine, AFailedWriteEndsTheRequestWithItsCode) {
    open();
    // Applied at once and not after a write, so the out pipe is already halted when the request
    // tries to send.
    device->apply({SimulatedStep::stall(0x02)});
    log.clear();
    Bytes output(12, 0);
    Bytes authenticate = vq::ZQXR03AuthAccessPassRequestTelegram("").toData();
    EXPECT_EQ(call(3, authenticate, output), kIOUSBPipeStalled);
    // The stall is reported once, for the write; the in pipe is not involved.
    EXPECT_EQ(log.count("[RVT820]:<---- PipeStalled Occured.(0xe000404f)"), 1u);
    EXPECT_EQ(
        log.count("[RVT820]:<-- AuthenticateAccessPath Exit.(0xe000404f) Submit Bulkout failed."),
        1u);
    // Authenticate logs its exit after the new read is in flight.
    EXPECT_EQ(log.lines().back(), "[RVT820]:<-- AuthenticateAccessPath Exit.(0xe000404f)");
    EXPECT_EQ(device->clearedStalls(0x02), 1);
}

TEST_F(RequestEngine, RepliesCutShortOrTooLongAreRefused) {
    open();
    Bytes output(64, 0xAA);
    // A header announcing more than the buffer holds: the request wakes after one read.
    Bytes huge = {'X', 'R', '1', '4', 0xF0, 0xFF, 0xFF, 0xFF};
    // 24 bytes are sent, 8 of header and 16 of body, while the header announces 0xFFFFFFF0.
    // Waiting for the rest would end only with the time-out, and the code checked below is not
    // that of a time-out.
    huge.resize(24, 0);
    device->afterWrite({SimulatedStep::bytes(huge)});
    EXPECT_EQ(call(8, statusRequest(), output), kIOReturnError);
    EXPECT_EQ(log.count("[RVT820]:<-- Get command failed."), 1u);
    EXPECT_EQ(output, Bytes(64, 0xAA));

    // A reply that would overflow the buffer before its announced end is reached.
    Bytes filling = {'X', 'R', '1', '4'};
    // With the 8-byte header the announced end is at 3,999,998 bytes.
    const uint32_t body = 4000000 - 10;
    // Writes the size lowest byte first: 3,999,990 is 0x3D08F6 and becomes F6 08 3D 00.
    for (int i = 0; i < 4; ++i) filling.push_back(static_cast<uint8_t>(body >> (8 * i)));
    // Sends 1,002 bytes more than the header announces.
    filling.resize(4001000, 1);
    device->afterWrite({SimulatedStep::bytes(filling)});
    EXPECT_EQ(call(8, statusRequest(), output), kIOReturnError);
    // The log is not cleared in between, so the first refusal is still counted.
    EXPECT_EQ(log.count("[RVT820]:<-- Get command failed."), 2u);
    EXPECT_EQ(output, Bytes(64, 0xAA));
}

TEST_F(RequestEngine, RepliesOfAnotherNumberOrIdentifierAreRefused) {
    open();
    Bytes output(64, 0xAA);
    Bytes wrong = statusReply();
    // Turns number 14 into 16, the number of an error log reply: well formed, but not the answer
    // to this request.
    wrong[3] = '6';
    device->afterWrite({SimulatedStep::bytes(wrong)});
    EXPECT_EQ(call(8, statusRequest(), output), kIOReturnError);
    EXPECT_EQ(log.count("[RVT820]:<-- Get command failed."), 1u);
    EXPECT_EQ(output, Bytes(64, 0xAA));

    Bytes authReply = Telegram("04").i32(0).bytes();
    // Breaks the identifier, "YR" for "XR", and leaves the number right, so the two are seen to be
    // checked separately.
    authReply[0] = 'Y';
    device->afterWrite({SimulatedStep::bytes(authReply)});
    Bytes result(12, 0xAA);
    EXPECT_EQ(call(3, vq::ZQXR03AuthAccessPassRequestTelegram("x").toData(), result),
              kIOReturnError);
    // This request's message has two blanks after the arrow, so it is a different line from the
    // one counted above.
    EXPECT_EQ(log.count("[RVT820]:<--  Get command failed."), 1u);
    EXPECT_EQ(result, Bytes(12, 0xAA));

    // The disconnect reply is copied whatever its number, and still fails, without a message.
    Bytes goodbye = Telegram("25").i32(7).bytes();
    device->afterWrite({SimulatedStep::bytes(goodbye)});
    // Without this the refusals above would be counted in the check for no message.
    log.clear();
    EXPECT_EQ(call(15, vq::ZQXR30DisconnectRequestTelegram().toData(), result), kIOReturnError);
    // All 12 bytes arrive, number 25 included, although the call returns an error; 31 would be the
    // matching number.
    EXPECT_EQ(result, goodbye);
    EXPECT_EQ(log.count("[RVT820]:<-- Get command failed."), 0u);
    EXPECT_EQ(log.lines().back(), "[RVT820]:<-- DisconnectRequest Exit.(0xe00002bc)");
}

TEST_F(RequestEngine, ErrorLogEntriesComeAsAReadOnlyMapping) {
    open();
    const Bytes three = entries(3);
    device->afterWrite({SimulatedStep::bytes(errorLogReply(0, 3, three))});
    Bytes output(24, 0);
    ASSERT_EQ(call(9, errorLogRequest(), output), kIOReturnSuccess);
    Bytes head = errorLogReply(0, 3, three);
    head.resize(16);
    EXPECT_EQ(Bytes(output.begin(), output.begin() + 16), head);
    // The address follows the 16-byte head.
    const uint64_t address = at64(output, 16);
    ASSERT_NE(address, 0u);
    // Three entries of 20 bytes.
    EXPECT_EQ(mapped(address, 60), three);
    EXPECT_EQ(vqtest::mapPermissions(address), "r--p");

    // No entries: 16 bytes, nothing mapped; the earlier mapping is released.
    device->afterWrite({SimulatedStep::bytes(errorLogReply(0, 0, {}))});
    // Larger than the 24 bytes of the structure and filled with 0xAA, so anything written after
    // the 16-byte head would show.
    Bytes empty(32, 0xAA);
    ASSERT_EQ(call(9, errorLogRequest(), empty), kIOReturnSuccess);
    EXPECT_EQ(Bytes(empty.begin() + 16, empty.end()), Bytes(16, 0xAA));
    // Asks only that the read-only mapping is gone, not that nothing is there, as the address may
    // be in use again for something else.
    EXPECT_NE(vqtest::mapPermissions(address), "r--p");

    // A result other than 0 maps nothing either.
    device->afterWrite({SimulatedStep::bytes(errorLogReply(5, 3, three))});
    Bytes failed(24, 0xAA);
    // The call succeeds even with result 5: the scanner's refusal is handed on in the structure,
    // and the entries sent with it are ignored.
    ASSERT_EQ(call(9, errorLogRequest(), failed), kIOReturnSuccess);
    EXPECT_EQ(at64(failed, 16), 0xAAAAAAAAAAAAAAAAu);
}

TEST_F(RequestEngine, ErrorLogEntriesPastTheReplyAreRefused) {
    open();
    // Five entries announced, three sent; and a count whose size would overflow 32 bits.
    for (int32_t count : {5, 0x7FFFFFFF}) {
        // Five entries need 100 bytes and 60 are sent. 0x7FFFFFFF entries need 42,949,672,940
        // bytes, which cut to 32 bits is 0xFFFFFFEC, or -20 when signed; a comparison in signed
        // 32-bit arithmetic would let that count pass.
        device->afterWrite({SimulatedStep::bytes(errorLogReply(0, count, entries(3)))});
        Bytes output(24, 0xAA);
        EXPECT_EQ(call(9, errorLogRequest(), output), kIOReturnError);
        EXPECT_EQ(at64(output, 16), 0xAAAAAAAAAAAAAAAAu);
    }
    EXPECT_EQ(log.count("[RVT820]:<-- Reply data is invalid."), 2u);
}

TEST_F(RequestEngine, CardImagesMapEachSideThatHasBytes) {
    open();
    const Bytes front = image(1000, 1), back = image(700, 2);
    // The back follows the front without a gap, so in the reply the front starts at byte 36 and
    // the back at 1036.
    Bytes both = front;
    both.insert(both.end(), back.begin(), back.end());
    device->afterWrite({SimulatedStep::bytes(cardReply(0, 1000, 700, both))});
    Bytes output(56, 0);
    ASSERT_EQ(call(10, cardRequest(), output), kIOReturnSuccess);
    EXPECT_EQ(mapped(at64(output, 40), 1000), front);
    EXPECT_EQ(mapped(at64(output, 48), 700), back);
    EXPECT_EQ(vqtest::mapPermissions(at64(output, 40)), "r--p");
    EXPECT_EQ(vqtest::mapPermissions(at64(output, 48)), "r--p");
    // Kept because the next reply is written into the same output.
    const uint64_t firstFront = at64(output, 40);

    // The front alone: the back's address is 0; the earlier images are released.
    device->afterWrite({SimulatedStep::bytes(cardReply(0, 1000, 0, front))});
    ASSERT_EQ(call(10, cardRequest(), output), kIOReturnSuccess);
    EXPECT_EQ(mapped(at64(output, 40), 1000), front);
    // The output still held the earlier back address, so a 0 here was written by the driver and
    // not left over.
    EXPECT_EQ(at64(output, 48), 0u);
    // The new front may be placed at the old address, and then that address is rightly mapped; the
    // release can be checked only when they differ.
    if (at64(output, 40) != firstFront) {
        EXPECT_NE(vqtest::mapPermissions(firstFront), "r--p");
    }

    // Images that reach past the reply: refused, nothing mapped, 36 bytes copied.
    device->afterWrite({SimulatedStep::bytes(cardReply(0, 1000, 700, front))});
    Bytes refused(56, 0xAA);
    EXPECT_EQ(call(10, cardRequest(), refused), kIOReturnError);
    EXPECT_EQ(log.count("[RVT820]:<-- Reply data is invalid."), 1u);
    // Bytes 36 to 55 cover both address fields, so a refused reply leaves no address that the
    // caller could follow.
    EXPECT_EQ(Bytes(refused.begin() + 36, refused.end()), Bytes(20, 0xAA));
    // The head is copied before the sizes are found wrong, so a failed call can still have changed
    // the output.
    EXPECT_EQ(Bytes(refused.begin(), refused.begin() + 4), (Bytes{'X', 'R', '1', '8'}));
}

TEST_F(RequestEngine, AFirmwareRequestSendsItsHeadAndTheFile) {
    open();
    // Must stay alive during the call, since the request holds only its address and length.
    const Bytes file = image(5000, 9);
    const TarvikSendFirmwareFileRequestStruct request =
        makeSendFirmwareFileRequest(file.data(), 5000);
    device->afterWrite({SimulatedStep::bytes(Telegram("29").i32(0).bytes())});
    Bytes output(12, 0);
    ASSERT_EQ(call(14, bytesOf(request), output), kIOReturnSuccess);
    ASSERT_EQ(device->writes().size(), 1u);
    Bytes sent = bytesOf(request);
    // On the wire go the first 12 bytes of the structure and then the file itself; the address in
    // the rest of the structure stays in the program.
    sent.resize(12);
    sent.insert(sent.end(), file.begin(), file.end());
    EXPECT_EQ(device->writes()[0], sent);
    // Equals the default writeCompletionTimeout, which the fixture leaves as it is when it
    // shortens the other waits.
    EXPECT_EQ(device->lastWriteTimeout(), std::chrono::milliseconds(300000));

    // No address, or no bytes: nothing is sent.
    TarvikSendFirmwareFileRequestStruct noAddress = request, noBytes = request;
    noAddress.fileAddress = 0;
    // dataSize also counts the 4 bytes between the header and the file, so 4 means a file of no
    // bytes.
    noBytes.header.dataSize = 4;
    for (const auto &bad : {noAddress, noBytes}) {
        EXPECT_EQ(call(14, bytesOf(bad), output), kIOReturnNoResources);
    }
    EXPECT_EQ(log.count("[RVT820]:<-- inStructData is invalid."), 2u);
    // An address the program does not have.
    TarvikSendFirmwareFileRequestStruct unmapped = request;
    // Not 0, so it passes the check for a missing address and fails only when the memory is
    // mapped. The caller sees kIOReturnNoResources; the mapping's own code appears in the log
    // alone.
    unmapped.fileAddress = 16;
    EXPECT_EQ(call(14, bytesOf(unmapped), output), kIOReturnNoResources);
    EXPECT_EQ(log.count("[RVT820]:<-- Mapping memory to KernelSpace failed(0xe00002c2)."), 1u);
    // Still the one write of the good request: the three bad ones were stopped before the pipe.
    EXPECT_EQ(device->writes().size(), 1u);
}

TEST_F(RequestEngine, ClosingWhileARequestWaitsEndsItAndTheDriverOpensAgain) {
    open();
    auto waiting = std::async(std::launch::async, [&] {
        Bytes output(64, 0);
        return call(8, statusRequest(), output);
    });
    // The close must meet a request that is already waiting for its reply; without this it could
    // run before the request was sent and test something else.
    ASSERT_TRUE(userClient()->engine().waitUntilAwaitingReply(std::chrono::seconds(5)));
    EXPECT_EQ(IOServiceClose(connect), kIOReturnSuccess);
    connect = 0;
    // The waiting call comes back on its own thread with a general error, which tells a close
    // apart from a time-out.
    EXPECT_EQ(waiting.get(), kIOReturnError);
    EXPECT_EQ(driver()->clientCount(), 0);
    EXPECT_EQ(log.count("[RVT820]:<-- Submit Bulkin failed."), 1u);

    // The service stays published after the close, and the new connection works at once: the
    // interrupted request left nothing behind that blocks it.
    io_service_t found = service();
    ASSERT_EQ(IOServiceOpen(found, mach_task_self(), 0, &connect), kIOReturnSuccess);
    IOObjectRelease(found);
    device->afterWrite({SimulatedStep::bytes(statusReply())});
    Bytes output(64, 0);
    EXPECT_EQ(call(8, statusRequest(), output), kIOReturnSuccess);
}

TEST_F(RequestEngine, UnpluggingWhileARequestWaitsEndsIt) {
    open();
    auto waiting = std::async(std::launch::async, [&] {
        Bytes output(64, 0);
        return call(8, statusRequest(), output);
    });
    ASSERT_TRUE(userClient()->engine().waitUntilAwaitingReply(std::chrono::seconds(5)));
    device->unplug();
    // An unplug has its own code, unlike the close above, which gives kIOReturnError.
    EXPECT_EQ(waiting.get(), kIOReturnNotResponding);
    EXPECT_EQ(log.count("[RVT820]:<---- Device not responding.(0xe00002ed)"), 1u);
    Bytes output(64, 0);
    // The connection handle is still open but its device is gone: a later call has to fail and not
    // wait.
    EXPECT_NE(call(8, statusRequest(), output), kIOReturnSuccess);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(RequestEngine, RefusedAllocationsFailTheRequestCleanly) {
    open();
    const Bytes front = image(300, 1), back = image(200, 2);
    Bytes both = front;
    both.insert(both.end(), back.begin(), back.end());
    const Bytes reply = cardReply(0, 300, 200, both);
    // Each round lets one more allocation through than the last: round 0 refuses the first, round
    // 1 the second, and so on until a round refuses none. In this way every allocation on the path
    // is refused once, without the test knowing how many there are.
    for (long allowed = 0;; ++allowed) {
        SCOPED_TRACE(allowed);
        device->afterWrite({SimulatedStep::bytes(reply)});
        Bytes output(56, 0);
        failAllocationsAfter(allowed);
        IOReturn result = call(10, cardRequest(), output);
        // Read before the refusals are switched off by the -1 below, so the number belongs to this
        // call.
        const long refused = refusedAllocationCount();
        failAllocationsAfter(-1);
        // A refusal fails the request with kIOReturnNoResources, unless only the read started
        // at its end was refused.
        if (result == kIOReturnSuccess) {
            EXPECT_EQ(mapped(at64(output, 40), 300), front);
            EXPECT_EQ(mapped(at64(output, 48), 200), back);
        } else {
            EXPECT_EQ(result, kIOReturnNoResources);
            // The address fields keep the zeros of the fresh output, so no failed round hands out
            // an address.
            EXPECT_EQ(Bytes(output.begin() + 36, output.end()), Bytes(20, 0));
        }
        // With nothing refused the request has to succeed, and the loop ends here.
        if (refused == 0) {
            EXPECT_EQ(result, kIOReturnSuccess);
            break;
        }
        // Whatever failed, the next request works.
        device->afterWrite({SimulatedStep::bytes(statusReply())});
        Bytes status(64, 0);
        ASSERT_EQ(call(8, statusRequest(), status), kIOReturnSuccess);
        // Ends the test if a round without refusals never comes, so the loop cannot run for ever.
        ASSERT_LT(allowed, 20);
    }
}

TEST_F(RequestEngine, AnOpenWithoutItsReceiveBufferFails) {
    // Not open(), which asserts success: here the open itself has to fail.
    plug();
    // Zero refuses from the very first allocation on.
    failAllocationsAfter(0);
    io_service_t found = service();
    EXPECT_EQ(IOServiceOpen(found, mach_task_self(), 0, &connect), kIOReturnError);
    failAllocationsAfter(-1);
    IOObjectRelease(found);
    EXPECT_EQ(connect, 0u);
    const auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string &line) {
                                // Only the start and the end are compared, because the user client
                                // that logged the line is gone and its address is not known.
                                return line.rfind("[RVT820]:start(", 0) == 0 &&
                                       line.ends_with(") Allocate resource failed");
                            }),
              1);
    // The failed open has given its place back; otherwise the next one would be refused as a
    // second program.
    EXPECT_EQ(driver()->clientCount(), 0);
    found = service();
    EXPECT_EQ(IOServiceOpen(found, mach_task_self(), 0, &connect), kIOReturnSuccess);
    IOObjectRelease(found);
}
#endif

}  // namespace
}  // namespace rvt820test
