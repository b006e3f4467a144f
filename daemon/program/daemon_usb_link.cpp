/*
 * daemon_usb_link.cpp: the USB driver inside the daemon program.
 *
 *   DaemonUsbLink::start, stop
 *
 * The driver runs in the daemon's own process (libRVT820Driver carries the USB layer); the
 * daemon gives it the scanner's ids from its settings and the devices to serve.
 */
#include "daemon_usb_link.h"

#include <optional>
#include <string>

#include "rvt820/rvt820_driver.h"
#include "vq/zq_daemon_program.h"
#include "vq/zq_daemon_settings.h"
#include "vq/zq_log.h"

namespace vq {
namespace {

constexpr const char *kLibusbFailure = "USBデバイスの監視開始に失敗";
constexpr const char *kSimulatorFailure = "USBシミュレータへの接続に失敗";

}  // namespace

void DaemonUsbLink::start() {
    ZQDaemonSettings &settings = ZQDaemonSettings::instance();
    const std::optional<uint16_t> vendor = settings.usbVendorId();
    const std::optional<uint16_t> product = settings.usbProductId();
    if (!vendor || !product) return;
    rvt820::startDriver(*vendor, *product);
    driverStarted_ = true;

    if (std::optional<ZQUsbSimulatorSettings> simulator = usbSimulatorSettings()) {
        platform::usb::SimulatedDevice::Setup setup;
        setup.vendorId = simulator->vendorId;
        setup.productId = simulator->productId;
        setup.scannerPort = simulator->scannerPort;
        simulated_ = std::make_unique<platform::usb::SimulatedDevice>(setup);
        if (!simulated_->plugIn()) {
            ZQLog::error(kSimulatorFailure, "port=" + std::to_string(simulator->scannerPort));
            simulated_.reset();
        }
        return;
    }
    std::string error;
    if (platform::usb::startLibusb(&error)) {
        libusbStarted_ = true;
    } else {
        ZQLog::error(kLibusbFailure, error);
    }
}

void DaemonUsbLink::stop() {
    if (driverStarted_) rvt820::stopDriver();
    driverStarted_ = false;
    simulated_.reset();
    if (libusbStarted_) platform::usb::stopLibusb();
    libusbStarted_ = false;
}

}  // namespace vq
