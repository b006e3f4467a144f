/*
 * main.cpp: vq3-usb, the scanner's USB driver by hand.
 *
 *   vq3-usb [--vendor V --product P | --simulated PORT] [--flush-wait MS] list
 *   vq3-usb [--vendor V --product P | --simulated PORT] [--flush-wait MS] call SELECTOR HEX...
 *
 * Starts the driver (libRVT820Driver) on the scanner's ids: --vendor and --product (decimal, or
 * hexadecimal with 0x) for a real scanner, through libusb; --simulated PORT for a simulated USB
 * scanner in front of a running vq3-scanner-sim at 127.0.0.1:PORT (its ids are the simulated
 * device's unless given).
 *
 *   list    the devices with those ids, their bulk endpoints and whether the driver serves them
 *   call    opens the driver, sends one request structure (HEX, pairs of hexadecimal digits;
 *           for selector 14 the firmware file's bytes, which the tool puts behind an address)
 *           and prints the call's result and the reply structure field by field
 *
 * --flush-wait sets how long opening the driver waits for stale input (the driver's own 1000
 * ms by default; the second wait, when stale input came, is five times as long).
 *
 * Exit status: 0 done, 1 the call failed or no driver could be reached, 2 bad usage.
 */
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hex_text.h"
#include "reply_printing.h"
#include "rvt820/rvt820_driver.h"

namespace {

using namespace platform::usb;

int usage() {
    std::cerr
        << "usage: vq3-usb [--vendor V --product P | --simulated PORT] [--flush-wait MS] list\n"
           "       vq3-usb [--vendor V --product P | --simulated PORT] [--flush-wait MS]\n"
           "               call SELECTOR HEX...\n";
    return 2;
}

std::optional<uint32_t> numberOf(const std::string &text, uint32_t most) {
    try {
        size_t used = 0;
        unsigned long value = std::stoul(text, &used, 0);
        if (used != text.size() || value > most) return std::nullopt;
        return static_cast<uint32_t>(value);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::string hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*x", digits, value);
    return text;
}

int list(uint16_t vendor, uint16_t product) {
    std::vector<std::shared_ptr<UsbDevice>> matching;
    for (const auto &device : presentDevices()) {
        if (device->vendorId() == vendor && device->productId() == product) {
            matching.push_back(device);
        }
    }
    std::cout << matching.size() << " device(s)\n";
    for (const auto &device : matching) {
        std::cout << hex(device->vendorId(), 4) << ":" << hex(device->productId(), 4);
        const ConfigurationDescriptor *configuration = device->getFullConfigurationDescriptor(0);
        if (configuration != nullptr && !configuration->interfaces.empty()) {
            for (const EndpointDescriptor &endpoint : configuration->interfaces[0].endpoints) {
                if (endpoint.type != TransferType::bulk) continue;
                std::cout << (endpoint.direction() == Direction::in ? " bulk-in " : " bulk-out ")
                          << hex(endpoint.address, 2);
            }
        }
        std::cout << (device->clients().empty() ? " not served" : " served") << "\n";
    }
    return 0;
}

int call(uint32_t selector, std::vector<uint8_t> input) {
    io_iterator_t iterator = 0;
    IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceMatching(rvt820::kDriverClassName),
                                 &iterator);
    io_service_t service = IOIteratorNext(iterator);
    IOObjectRelease(iterator);
    if (service == 0) {
        std::cerr << "vq3-usb: no scanner is served by the driver\n";
        return 1;
    }
    io_connect_t connect = 0;
    IOReturn opened = IOServiceOpen(service, mach_task_self(), 0, &connect);
    IOObjectRelease(service);
    if (opened != kIOReturnSuccess) {
        std::cerr << "vq3-usb: the driver refused the connection (" << hex(opened, 8) << ")\n";
        return 1;
    }
    std::vector<uint8_t> file;
    if (selector == kTarvikSendFirmwareFile) {
        file = std::move(input);
        const TarvikSendFirmwareFileRequestStruct request =
            makeSendFirmwareFileRequest(file.data(), static_cast<uint32_t>(file.size()));
        const auto *bytes = reinterpret_cast<const uint8_t *>(&request);
        input.assign(bytes, bytes + sizeof request);
    }
    std::vector<uint8_t> reply(replyCapacity(selector), 0);
    size_t filled = reply.size();
    IOReturn result =
        IOConnectCallStructMethod(connect, selector, input.empty() ? nullptr : input.data(),
                                  input.size(), reply.empty() ? nullptr : reply.data(), &filled);
    std::cout << "call: " << hex(static_cast<uint32_t>(result), 8)
              << (result == kIOReturnSuccess ? " (success)" : "") << "\n";
    if (result == kIOReturnSuccess) {
        reply.resize(std::min(filled, reply.size()));
        if (reply.size() == replyCapacity(selector)) printReply(std::cout, selector, reply);
    }
    IOServiceClose(connect);
    return result == kIOReturnSuccess ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::optional<uint32_t> vendor, product, port, flushWait;
    size_t at = 0;
    while (at < arguments.size() && arguments[at].starts_with("--")) {
        const std::string option = arguments[at];
        if (at + 1 >= arguments.size()) return usage();
        const std::string value = arguments[at + 1];
        at += 2;
        if (option == "--vendor") {
            vendor = numberOf(value, 0xFFFF);
            if (!vendor) return usage();
        } else if (option == "--product") {
            product = numberOf(value, 0xFFFF);
            if (!product) return usage();
        } else if (option == "--flush-wait") {
            flushWait = numberOf(value, 600000);
            if (!flushWait) return usage();
        } else if (option == "--simulated") {
            port = numberOf(value, 0xFFFF);
            if (!port || *port == 0) return usage();
        } else {
            return usage();
        }
    }
    if (vendor.has_value() != product.has_value()) return usage();
    if (!port && !vendor) return usage();
    if (at >= arguments.size()) return usage();
    const std::string command = arguments[at++];
    std::optional<uint32_t> selector;
    std::vector<uint8_t> input;
    if (command == "call") {
        if (at >= arguments.size()) return usage();
        selector = numberOf(arguments[at++], 0xFFFFFFFF);
        if (!selector) return usage();
        std::string text;
        for (; at < arguments.size(); ++at) text += arguments[at] + " ";
        std::optional<std::vector<uint8_t>> bytes = bytesFromHex(text);
        if (!bytes) return usage();
        input = std::move(*bytes);
    } else if (command != "list" || at != arguments.size()) {
        return usage();
    }

    if (flushWait) {
        rvt820::RVT820DriverTimings timings = rvt820::RVT820DriverTimings::current();
        timings.flushWait = std::chrono::milliseconds(*flushWait);
        timings.staleFlushWait = std::chrono::milliseconds(*flushWait * 5);
        rvt820::RVT820DriverTimings::set(timings);
    }
    const uint16_t vendorId = static_cast<uint16_t>(vendor.value_or(kSimulatedVendorId));
    const uint16_t productId = static_cast<uint16_t>(product.value_or(kSimulatedProductId));
    std::unique_ptr<SimulatedDevice> simulated;
    if (port) {
        SimulatedDevice::Setup setup;
        setup.vendorId = vendorId;
        setup.productId = productId;
        setup.scannerPort = static_cast<uint16_t>(*port);
        simulated = std::make_unique<SimulatedDevice>(setup);
        if (!simulated->plugIn()) {
            std::cerr << "vq3-usb: no simulated scanner listens at 127.0.0.1:" << *port << "\n";
            return 1;
        }
    } else {
        std::string error;
        if (!startLibusb(&error)) {
            std::cerr << "vq3-usb: USB is not available: " << error << "\n";
            return 1;
        }
    }
    rvt820::startDriver(vendorId, productId);
    int status = command == "list" ? list(vendorId, productId) : call(*selector, input);
    rvt820::stopDriver();
    simulated.reset();
    stopLibusb();
    return status;
}
