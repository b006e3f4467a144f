/*
 * fuzz_usb_engine.cpp: fuzzed replies through the driver's request engine, for every request
 * kind, over the simulated USB device with the bytes given (no scanner, no socket).
 *
 *   Input             byte 0: the request kind (one of the thirteen request selectors);
 *                     byte 1: the number of read sizes that follow (0 to 7), two bytes each
 *                     (little-endian, at most 4096); the rest: the reply the device sends
 *                     after the request's write, then every read fails
 *   Entry point       LLVMFuzzerTestOneInput
 *
 * Whatever the reply, the request ends with a result, reads nothing past what came (the
 * sanitizers watch) and maps only what the reply holds; the mapped copies are read through.
 */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rvt820/rvt820_driver.h"

namespace {

using namespace platform::usb;

// A request of each kind: its selector, its structure and its reply's size.
struct Kind {
    uint32_t selector;
    std::vector<uint8_t> request;
    size_t replySize;
};

std::vector<uint8_t> header(const char *number, uint32_t bodySize) {
    std::vector<uint8_t> bytes = {'X', 'R', static_cast<uint8_t>(number[0]),
                                  static_cast<uint8_t>(number[1])};
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(bodySize >> (8 * i)));
    bytes.resize(8 + bodySize, 0);
    return bytes;
}

const uint8_t kFirmware[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

std::vector<uint8_t> firmwareRequest() {
    const TarvikSendFirmwareFileRequestStruct request =
        makeSendFirmwareFileRequest(kFirmware, sizeof kFirmware);
    const auto *bytes = reinterpret_cast<const uint8_t *>(&request);
    return std::vector<uint8_t>(bytes, bytes + sizeof request);
}

const std::vector<Kind> &kinds() {
    static const std::vector<Kind> all = {
        {kTarvikConnect, header("01", 0), sizeof(TarvikConnectResponseStruct)},
        {kTarvikAuthenticateAccessPass, header("03", 20), sizeof(TarvikResultResponseStruct)},
        {kTarvikChangeAccessPass, header("05", 20), sizeof(TarvikResultResponseStruct)},
        {kTarvikChangeSystemTime, header("07", 12), sizeof(TarvikResultResponseStruct)},
        {kTarvikChangeDeviceSetting, header("09", 56),
         sizeof(TarvikChangeDeviceSettingResponseStruct)},
        {kTarvikChangeNetworkSetting, header("11", 20),
         sizeof(TarvikChangeNetworkSettingResponseStruct)},
        {kTarvikGetStatus, header("13", 0), sizeof(TarvikGetStatusRequestResponseStruct)},
        {kTarvikGetErrorLog, header("15", 4), sizeof(TarvikGetErrorLogResponseStruct)},
        {kTarvikGetScanImage, header("17", 4), sizeof(TarvikGetScanImageResponseStruct)},
        {kTarvikInitializeSetting, header("24", 0), sizeof(TarvikResultResponseStruct)},
        {kTarvikBeginFirmwareUpdate, header("26", 0), sizeof(TarvikResultResponseStruct)},
        {kTarvikSendFirmwareFile, firmwareRequest(), sizeof(TarvikResultResponseStruct)},
        {kTarvikDisconnect, header("30", 0), sizeof(TarvikResultResponseStruct)},
    };
    return all;
}

uint64_t at64(const std::vector<uint8_t> &bytes, size_t offset) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | bytes[offset + i];
    return value;
}

uint32_t at32(const std::vector<uint8_t> &bytes, size_t offset) {
    return static_cast<uint32_t>(at64(bytes, offset) & 0xFFFFFFFF);
}

// Reads every byte of a mapped copy, so the sanitizers see a mapping shorter than its size.
uint8_t touch(uint64_t address, uint64_t length) {
    const auto *bytes = reinterpret_cast<const volatile uint8_t *>(address);
    uint8_t sum = 0;
    for (uint64_t i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

bool setUp() {
    setLogSink([](const std::string &) {});
    rvt820::RVT820DriverTimings timings;
    timings.flushWait = std::chrono::milliseconds(1);
    timings.staleFlushWait = std::chrono::milliseconds(1);
    timings.replyWait = std::chrono::milliseconds(2000);
    rvt820::RVT820DriverTimings::set(timings);
    rvt820::startDriver(kSimulatedVendorId, kSimulatedProductId);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = setUp();
    (void)ready;
    if (size < 2) return 0;
    const Kind &kind = kinds()[data[0] % kinds().size()];
    const size_t sizeCount = data[1] % 8;
    if (size < 2 + 2 * sizeCount) return 0;
    std::vector<uint32_t> sizes;
    for (size_t i = 0; i < sizeCount; ++i) {
        sizes.push_back((data[2 + 2 * i] | data[3 + 2 * i] << 8) % 4097u);
    }
    const std::vector<uint8_t> reply(data + 2 + 2 * sizeCount, data + size);

    SimulatedDevice device;
    if (!device.plugIn()) return 0;
    io_iterator_t iterator = 0;
    IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceMatching(rvt820::kDriverClassName),
                                 &iterator);
    io_service_t service = IOIteratorNext(iterator);
    IOObjectRelease(iterator);
    io_connect_t connect = 0;
    if (IOServiceOpen(service, mach_task_self(), 0, &connect) != kIOReturnSuccess) {
        __builtin_trap();
    }
    IOObjectRelease(service);
    device.afterWrite({SimulatedStep::readSizes(sizes), SimulatedStep::bytes(reply),
                       SimulatedStep::endOfData(kIOReturnNotResponding)});

    std::vector<uint8_t> output(kind.replySize, 0);
    size_t filled = output.size();
    IOReturn result = IOConnectCallStructMethod(connect, kind.selector, kind.request.data(),
                                                kind.request.size(), output.data(), &filled);
    if (result == kIOReturnSuccess && kind.selector == kTarvikGetErrorLog) {
        if (at64(output, 16) != 0) touch(at64(output, 16), uint64_t{at32(output, 12)} * 20);
    }
    if (result == kIOReturnSuccess && kind.selector == kTarvikGetScanImage) {
        if (at64(output, 40) != 0) touch(at64(output, 40), at32(output, 28));
        if (at64(output, 48) != 0) touch(at64(output, 48), at32(output, 32));
    }
    IOServiceClose(connect);
    return 0;
}
