// The driver in front of the simulated scanner over the simulated USB device: every request
// selector returns the scanner's reply in its structure, and the error log and card images
// arrive as read-only mappings that the next request of the same kind releases.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "driver_fixture.h"
#include "memory_maps.h"
#include "simulated_usb_scanner.h"
#include "vq/telegram.h"

namespace rvt820test {
namespace {

// Reads the bytes in place as Struct, without a copy or a size check. The vector must hold at
// least sizeof(Struct) bytes and must outlive the reference; refilling it by another call changes
// what the reference shows.
template <typename Struct>
const Struct &as(const Bytes &bytes) {
    return *reinterpret_cast<const Struct *>(bytes.data());
}

// strnlen stops at the field's width, so a name that fills its field without a closing zero is not
// read past the end. "reception" in a 48-byte field gives 9 characters.
std::string text(const char *field, size_t width) {
    return std::string(field, strnlen(field, width));
}

// The starting state the checks below rely on: two error log entries and one card. The two sides
// differ in both length and fill (3000 of 0x11, 2000 of 0x22), so swapped or shifted images cannot
// pass.
vqtest::SimScannerState scannerState() {
    vqtest::SimScannerState state;
    state.serialNumber = "RVT82000044";
    state.deviceName = "reception";
    vqtest::SimErrorLogEntry entry;
    entry.errorDetail = 0x09;
    // Both entries are copies with errorDetail 0x09; only the second then gets a jamDetail, which
    // tells the entries apart.
    state.errorLog = {entry, entry};
    state.errorLog[1].jamDetail = 0x04;
    vqtest::SimCard card;
    card.front = Bytes(3000, 0x11);
    card.back = Bytes(2000, 0x22);
    state.cards = {card};
    return state;
}

class DriverWithScanner : public DriverTest {
protected:
    // Takes the place of plug and open, because the simulated scanner brings its own USB device.
    // The fixture's device therefore stays null, and driver() and userClient(), which read it,
    // must not be used in these tests. The base SetUp comes first so that the short flush waits
    // already hold when the connection opens.
    void SetUp() override {
        DriverTest::SetUp();
        usb = std::make_unique<vqtest::SimulatedUsbScanner>(scannerState());
        rvt820::startDriver(kSimulatedVendorId, kSimulatedProductId);
        io_service_t found = service();
        ASSERT_NE(found, 0u);
        ASSERT_EQ(IOServiceOpen(found, mach_task_self(), 0, &connect), kIOReturnSuccess);
        IOObjectRelease(found);
    }
    // Closes the connection while the scanner still exists, then drops the scanner. Setting
    // connect to 0 keeps the base TearDown from closing the same handle a second time; the base
    // then stops the driver and restores the timings.
    void TearDown() override {
        if (connect != 0) IOServiceClose(connect);
        connect = 0;
        usb.reset();
        DriverTest::TearDown();
    }
    std::unique_ptr<vqtest::SimulatedUsbScanner> usb;
};

// One row for a selector: how to build its request, the exact size of its reply structure, and a
// check that sees both the returned bytes and the scanner's own state.
struct SelectorCase {
    uint32_t selector;
    // A function rather than ready bytes, so each telegram is built when its row runs, not while
    // the static table is being initialised.
    std::function<Bytes()> request;
    size_t outputSize;
    std::function<void(const Bytes &output, vqtest::SimulatedScanner &scanner)> check;
};

// Has to live as long as the table is used: the firmware request carries this buffer's address,
// not its contents.
const Bytes kFirmware(777, 0x5A);

Bytes firmwareRequest() {
    return DriverTest::bytesOf(
        makeSendFirmwareFileRequest(kFirmware.data(), static_cast<uint32_t>(kFirmware.size())));
}

// The order of the rows matters, since they share one scanner and each leaves its changes behind.
// Selector 8 reads the clock that selector 5 set, and selector 12 undoes the name that selector 6
// gave.
const SelectorCase kCases[] = {
    {2, [] { return vq::ZQXR01ConnectRequestTelegram().toData(); }, 88,
     [](const Bytes &out, vqtest::SimulatedScanner &) {
         const auto &reply = as<TarvikConnectResponseStruct>(out);
         // Four characters from commandId run on into the command number behind it, so this checks
         // "XR" and "02" at once.
         EXPECT_EQ(std::string(reply.header.commandId, 4), "XR02");
         EXPECT_EQ(reply.result, 0);
         EXPECT_EQ(text(reply.serialNumber, 20), "RVT82000044");
         EXPECT_EQ(text(reply.deviceName, 48), "reception");
         EXPECT_EQ(Bytes(reply.fwVersion, reply.fwVersion + 4), (Bytes{1, 2, 0, 15}));
         EXPECT_EQ(reply.statusAccessPass, 0);
     }},
    {3, [] { return vq::ZQXR03AuthAccessPassRequestTelegram("").toData(); }, 12,
     [](const Bytes &out, vqtest::SimulatedScanner &) {
         EXPECT_EQ(std::string(as<TarvikResultResponseStruct>(out).header.commandNumber, 2), "04");
         EXPECT_EQ(as<TarvikResultResponseStruct>(out).result, 0);
     }},
    {4, [] { return vq::ZQXR05ChangeAccessPassRequestTelegram("secret").toData(); }, 12,
     [](const Bytes &out, vqtest::SimulatedScanner &scanner) {
         EXPECT_EQ(as<TarvikResultResponseStruct>(out).result, 0);
         // Looks into the scanner as well as the reply: a result of 0 alone would not show that
         // the new pass arrived intact.
         EXPECT_EQ(scanner.state().accessPass, "secret");
     }},
    {5, [] { return vq::ZQXR07ChangeSystemTimeRequestTelegram(2024, 2, 29, 23, 59, 58).toData(); },
     12,
     [](const Bytes &out, vqtest::SimulatedScanner &scanner) {
         EXPECT_EQ(as<TarvikResultResponseStruct>(out).result, 0);
         // A leap day with six different values, so that two fields in the wrong order would show.
         EXPECT_EQ(scanner.state().clock, (std::array<uint16_t, 6>{2024, 2, 29, 23, 59, 58}));
     }},
    {6, [] { return vq::ZQXR09ChangeDeviceSettingsRequestTelegram(1, "front desk").toData(); }, 64,
     [](const Bytes &out, vqtest::SimulatedScanner &) {
         const auto &reply = as<TarvikChangeDeviceSettingResponseStruct>(out);
         EXPECT_EQ(reply.result, 0);
         EXPECT_EQ(text(reply.deviceName, 48), "front desk");
     }},
    {7, [] { return vq::ZQXR11ChangeNetworkSettingsRequestTelegram(0).toData(); }, 28,
     [](const Bytes &out, vqtest::SimulatedScanner &scanner) {
         const auto &reply = as<TarvikChangeNetworkSettingResponseStruct>(out);
         EXPECT_EQ(reply.result, 0);
         EXPECT_EQ(reply.networkEnabled, 1);
         // The port is asked of the scanner rather than written here as a fixed number.
         EXPECT_EQ(reply.tcpPortNumber, scanner.tcpPort());
         EXPECT_EQ(Bytes(reply.ipv4, reply.ipv4 + 4), (Bytes{127, 0, 0, 1}));
         EXPECT_EQ(Bytes(reply.subnetMask, reply.subnetMask + 4), (Bytes{255, 0, 0, 0}));
     }},
    {8, [] { return vq::ZQXR13GetStatusRequestTelegram().toData(); }, 64,
     [](const Bytes &out, vqtest::SimulatedScanner &) {
         const auto &reply = as<TarvikGetStatusRequestResponseStruct>(out);
         EXPECT_EQ(reply.result, 0);
         // Compares the whole word, 0x14, so a further status bit would fail too. Both bits come
         // from the log and the card in scannerState, which no earlier row removes.
         EXPECT_EQ(reply.status, 0x04u | 0x10u);  // an error log, a card to transfer
         EXPECT_EQ(reply.romFreeSpace, 4000000u);
         EXPECT_EQ(reply.year, 2024);  // the clock set by selector 5
         EXPECT_EQ(reply.second, 58);
     }},
    {9, [] { return vq::ZQXR15GetErrorLogRequestTelegram().toData(); }, 24,
     [](const Bytes &out, vqtest::SimulatedScanner &) {
         const auto &reply = as<TarvikGetErrorLogResponseStruct>(out);
         EXPECT_EQ(reply.result, 0);
         // Stops this check before the mapping is read if the count is wrong; the ASSERT leaves
         // only the lambda, and the loop goes on to the next row.
         ASSERT_EQ(reply.logCount, 2u);
         // Two entries of 20 bytes each.
         Bytes entries = DriverTest::mapped(reply.logAddress, 40);
         // The entry starts with its year in little-endian order: 2013 is 0x7DD, so the first byte
         // is 0xDD.
         EXPECT_EQ(entries[0], 2013 & 0xFF);
         EXPECT_EQ(entries[12], 0x09);
         // Byte 16 of the second entry, which is byte 36 of the mapping.
         EXPECT_EQ(entries[20 + 16], 0x04);
     }},
    {10, [] { return vq::ZQXR17GetNameCardImageRequestTelegram(0, 0).toData(); }, 56,
     [](const Bytes &out, vqtest::SimulatedScanner &) {
         const auto &reply = as<TarvikGetScanImageResponseStruct>(out);
         EXPECT_EQ(reply.result, 0);
         EXPECT_EQ(reply.year, 2013);
         // The sizes are asserted first because the reads below take exactly that many bytes from
         // the mapped addresses, and a shorter mapping could not be read that far.
         ASSERT_EQ(reply.frontImageSize, 3000u);
         ASSERT_EQ(reply.backImageSize, 2000u);
         EXPECT_EQ(DriverTest::mapped(reply.frontImageAddress, 3000), Bytes(3000, 0x11));
         EXPECT_EQ(DriverTest::mapped(reply.backImageAddress, 2000), Bytes(2000, 0x22));
     }},
    {12, [] { return vq::ZQXR24InitializeDeviceRequestTelegram().toData(); }, 12,
     [](const Bytes &out, vqtest::SimulatedScanner &scanner) {
         EXPECT_EQ(std::string(as<TarvikResultResponseStruct>(out).header.commandNumber, 2), "25");
         // By now the name is "front desk" from selector 6, so the comparison shows that the reset
         // reached the scanner.
         EXPECT_EQ(scanner.state().deviceName, scanner.state().factoryDeviceName);
     }},
    {13, [] { return vq::ZQXR26StartFirmwareUpdateRequestTelegram().toData(); }, 12,
     [](const Bytes &out, vqtest::SimulatedScanner &scanner) {
         EXPECT_EQ(as<TarvikResultResponseStruct>(out).result, 0);
         EXPECT_TRUE(scanner.state().firmwareUpdateStarted);
     }},
    {14, firmwareRequest, 12,
     [](const Bytes &out, vqtest::SimulatedScanner &scanner) {
         EXPECT_EQ(std::string(as<TarvikResultResponseStruct>(out).header.commandNumber, 2), "29");
         EXPECT_EQ(scanner.state().firmwareFile, kFirmware);
     }},
    {15, [] { return vq::ZQXR30DisconnectRequestTelegram().toData(); }, 12,
     [](const Bytes &out, vqtest::SimulatedScanner &) {
         EXPECT_EQ(std::string(as<TarvikResultResponseStruct>(out).header.commandNumber, 2), "31");
     }},
};

// Runs the table over a single connection, so each request also shows that the one before left the
// driver ready.
TEST_F(DriverWithScanner, EveryRequestSelectorReturnsTheScannersReply) {
    size_t sent = 0;
    for (const SelectorCase &c : kCases) {
        SCOPED_TRACE(c.selector);
        Bytes output(c.outputSize, 0);
        ASSERT_EQ(call(c.selector, c.request(), output), kIOReturnSuccess);
        // The scanner's count is cumulative: the first row waits for 1 request, the thirteenth for
        // 13. Waiting comes before the check because the check reads the scanner's state.
        ASSERT_TRUE(usb->scanner().waitForRequests(++sent));
        c.check(output, usb->scanner());
    }
    // Thirteen rows, thirteen telegrams, in table order: none was sent twice and none was answered
    // by the driver alone.
    EXPECT_EQ(usb->scanner().numbers(),
              (std::vector<std::string>{"01", "03", "05", "07", "09", "11", "13", "15", "17", "24",
                                        "26", "28", "30"}));
}

TEST_F(DriverWithScanner, MappedRegionsAreReadOnlyAndTheNextRequestReleasesThem) {
    // This log is the reply buffer and hides the fixture's log capture inside the test. The sizes
    // leave room for the addresses: one at offset 16 of 24 bytes, two at 40 and 48 of 56.
    Bytes log(24, 0), card(56, 0);
    const Bytes logRequest = vq::ZQXR15GetErrorLogRequestTelegram().toData();
    const Bytes cardRequest = vq::ZQXR17GetNameCardImageRequestTelegram(1, 0).toData();
    ASSERT_EQ(call(9, logRequest, log), kIOReturnSuccess);
    ASSERT_EQ(call(10, cardRequest, card), kIOReturnSuccess);
    // The addresses are kept as plain numbers, because the later calls overwrite both reply
    // buffers.
    const uint64_t entries = as<TarvikGetErrorLogResponseStruct>(log).logAddress;
    const uint64_t front = as<TarvikGetScanImageResponseStruct>(card).frontImageAddress;
    const uint64_t back = as<TarvikGetScanImageResponseStruct>(card).backImageAddress;
    // "r--p" means readable, not writable, not executable, and private.
    for (uint64_t address : {entries, front, back})
        EXPECT_EQ(vqtest::mapPermissions(address), "r--p");

    // The scanner's log now empty: the next error-log request maps nothing and releases it.
    usb->scanner().update([](vqtest::SimScannerState &state) {
        state.errorLog.clear();
        // Clearing the cards now has no effect on the images already mapped; it prepares the card
        // request further down.
        state.cards.clear();
    });
    ASSERT_EQ(call(9, logRequest, log), kIOReturnSuccess);
    EXPECT_EQ(as<TarvikGetErrorLogResponseStruct>(log).logCount, 0u);
    // An empty string means that no mapping covers the address any more.
    EXPECT_EQ(vqtest::mapPermissions(entries), "");
    EXPECT_EQ(vqtest::mapPermissions(front), "r--p");  // another kind's mappings stay
    ASSERT_EQ(call(10, cardRequest, card), kIOReturnSuccess);
    // The call succeeds although there is no card: the scanner's own refusal travels in the result
    // field, not in the return code.
    EXPECT_EQ(as<TarvikGetScanImageResponseStruct>(card).result, 1);
    EXPECT_EQ(vqtest::mapPermissions(front), "");
    EXPECT_EQ(vqtest::mapPermissions(back), "");
}

TEST_F(DriverWithScanner, ScannerScriptsServeTheUsbLink) {
    Bytes output(64, 0);
    const Bytes status = vq::ZQXR13GetStatusRequestTelegram().toData();
    // A status request expects reply number 14; the scripted 16 makes the driver refuse it.
    usb->scanner().script("13", {vqtest::SimStep::wrongNumber("16")});
    EXPECT_EQ(call(8, status, output), kIOReturnError);
    // A reply in pieces, through reads cut to odd sizes.
    usb->device().apply({SimulatedStep::readSizes({3, 5, 7})});
    usb->scanner().script(
        "13", {vqtest::SimStep::pause(std::chrono::milliseconds(5)), vqtest::SimStep::answer()});
    EXPECT_EQ(call(8, status, output), kIOReturnSuccess);
    // No test step set the clock here, so the year is the simulated scanner's own 2013.
    EXPECT_EQ(as<TarvikGetStatusRequestResponseStruct>(output).year, 2013);

    // The scanner closing the connection unplugs the device: the driver goes.
    usb->scanner().script("13", {vqtest::SimStep::closeMidBody()});
    EXPECT_NE(call(8, status, output), kIOReturnSuccess);
    // Waits for the unplug before looking for the service, so the lookup cannot run ahead of it.
    EXPECT_TRUE(usb->device().waitForUnplug());
    EXPECT_EQ(service(), 0u);
}

}  // namespace
}  // namespace rvt820test
