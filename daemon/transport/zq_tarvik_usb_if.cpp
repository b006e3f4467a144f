/*
 * zq_tarvik_usb_if.cpp: the USB link's life and its exchange.
 *
 *   Construction      ~ZQTarvikUsbIF, loggerName
 *   The driver        findIOService, openIOConnect
 *   Connecting        connect
 *   Disconnecting     disconnect, closeConnection
 *   The exchange      sendRequest, requestOperation
 *   One call          callStruct
 *
 * The request operations themselves, with the conversions between telegrams and structures,
 * are in usb_request_operations.cpp.
 */
#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>

#include "rvt820/rvt820_driver.h"
#include "vq/zq_daemon_timings.h"
#include "vq/zq_exception.h"
#include "vq/zq_log.h"
#include "vq/zq_tarvik_usb_if.h"

namespace vq {
namespace {

namespace usb = platform::usb;

// The reply number of the disconnect request: waiting for it never disconnects.
constexpr std::string_view kDisconnectReply = "31";

// A result as the log shows it: "0x" and eight lower-case hexadecimal digits.
std::string hexResult(usb::IOReturn result) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<uint32_t>(result));
    return text;
}

using RequestOperation = std::function<std::shared_ptr<ZQBaseTarvikTelegram>(
    ZQTarvikUsbIF &, const ZQBaseTarvikTelegram &)>;

// The request operation of a request number; empty for a number without one.
RequestOperation requestOperation(std::string_view number) {
    struct Entry {
        std::string_view number;
        RequestOperation operation;
    };
    using U = ZQTarvikUsbIF;
    static const Entry kOperations[] = {
        {"01", &U::onConnectRequest},
        {"03", &U::onAuthAccessPassRequest},
        {"05", &U::onChangeAccessPassRequest},
        {"07", &U::onChangeSystemTimeRequest},
        {"09", &U::onChangeDeviceSettingsRequest},
        {"11", &U::onChangeNetworkSettingsRequest},
        {"13", &U::onGetStatusRequest},
        {"15", &U::onGetErrorLogRequest},
        {"17", &U::onGetNameCardImageRequest},
        {"24", &U::onInitializeDeviceRequest},
        {"26", &U::onStartFirmwareUpdateRequest},
        {"28", &U::onSendFirmwareFileRequest},
        {"30", &U::onDisconnectRequest},
    };
    for (const Entry &entry : kOperations) {
        if (entry.number == number) return entry.operation;
    }
    return {};
}

}  // namespace

ZQTarvikUsbIF::~ZQTarvikUsbIF() {
    closeConnection();
}

std::string ZQTarvikUsbIF::loggerName() const {
    return serialNumber();
}

usb::io_service_t ZQTarvikUsbIF::findIOService() {
    usb::io_iterator_t iterator = 0;
    usb::IOReturn result = usb::IOServiceGetMatchingServices(
        usb::kIOMainPortDefault, usb::IOServiceMatching(rvt820::kDriverClassName), &iterator);
    if (result != usb::kIOReturnSuccess) {
        ZQLog::error("IOServiceGetMatchingServices returned " + hexResult(result) + "\n\n", "");
        return 0;
    }
    usb::io_service_t service = usb::IOIteratorNext(iterator);
    usb::IOObjectRelease(iterator);
    return service;
}

usb::io_connect_t ZQTarvikUsbIF::openIOConnect(usb::io_service_t service) {
    usb::io_connect_t connection = 0;
    usb::IOReturn result = usb::IOServiceOpen(service, usb::mach_task_self(), 0, &connection);
    if (result != usb::kIOReturnSuccess) {
        ZQLog::error("IOServiceOpen returned " + hexResult(result) + "\n", "");
        return 0;
    }
    return connection;
}

std::shared_ptr<ZQXR02ConnectResponseTelegram> ZQTarvikUsbIF::connect() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (connected()) ZQException::raise(kErrorParameter, "USB接続済み", "", "");
    usb::io_service_t service = findIOService();
    if (service == 0) return nullptr;
    usb::io_connect_t opened = openIOConnect(service);
    usb::IOObjectRelease(service);
    if (opened == 0) return nullptr;
    {
        std::lock_guard<std::mutex> io(ioLock_);
        connection_ = opened;
    }
    const ZQTarvikTimings timings = ZQDaemonTimings::current().tarvik;
    std::shared_ptr<ZQXR02ConnectResponseTelegram> reply =
        std::dynamic_pointer_cast<ZQXR02ConnectResponseTelegram>(sendRequest(
            ZQXR01ConnectRequestTelegram(), "02", timings.replyTimeout, timings.resendCount));
    if (!reply) {
        errorLog("接続要求タイムアウト。", nullptr);
        disconnect();
        return nullptr;
    }
    applyConnectReply(*reply);
    return reply;
}

void ZQTarvikUsbIF::closeConnection() {
    usb::io_connect_t closing;
    {
        std::lock_guard<std::mutex> io(ioLock_);
        closing = connection_.exchange(0);
    }
    // Outside the lock: the close waits for a call under way, which it ends first.
    if (closing != 0) usb::IOServiceClose(closing);
}

void ZQTarvikUsbIF::disconnect() {
    if (!connected() || disconnecting_.exchange(true)) return;
    struct Unmark {
        std::atomic<bool> &flag;
        ~Unmark() { flag = false; }
    } unmark{disconnecting_};
    // Only the disconnect that claimed the mark closes; the link may have closed in between.
    if (!connected()) return;
    std::unique_lock<std::recursive_mutex> owner(lock_, std::try_to_lock);
    if (owner.owns_lock()) {
        try {
            const ZQTarvikTimings timings = ZQDaemonTimings::current().tarvik;
            sendRequest(ZQXR30DisconnectRequestTelegram(), kDisconnectReply,
                        timings.disconnectReplyTimeout, 0);
        } catch (const std::exception &) {
            // The goodbye is a courtesy: whatever it meets, the connection closes.
        }
    }
    // Without the lock another thread waits in a request: the close ends its call now.
    closeConnection();
    if (owner.owns_lock()) owner.unlock();
    if (!serialNumber().empty() && !isForceInitializing()) {
        reportDisconnected();
        setSerialNumber(std::string());
    }
}

std::shared_ptr<ZQBaseTarvikTelegram> ZQTarvikUsbIF::sendRequest(
    const ZQBaseTarvikTelegram &request, std::string_view expected, std::chrono::milliseconds,
    int64_t retryCount) {
    const bool disconnects = expected != kDisconnectReply;
    const ZQUsbTimings timings = ZQDaemonTimings::current().usb;
    try {
        for (int64_t attempt = 0; attempt <= retryCount; ++attempt) {
            if (!connected()) return nullptr;
            RequestOperation operation = requestOperation(request.commandNumber());
            if (!operation) return nullptr;
            // The driver has checked the reply's identifier and number.
            if (std::shared_ptr<ZQBaseTarvikTelegram> reply = operation(*this, request)) {
                return reply;
            }
            if (retryCount <= 0 || attempt == retryCount) break;
            for (int64_t step = 0; step < timings.resendPauseSteps; ++step) {
                std::this_thread::sleep_for(timings.resendPauseStep);
                if (!connected()) return nullptr;
            }
        }
    } catch (...) {
        if (disconnects) disconnect();
        throw;
    }
    if (disconnects) disconnect();
    return nullptr;
}

bool ZQTarvikUsbIF::callStruct(uint32_t selector, const void *input, size_t inputSize, void *output,
                               size_t outputSize, std::string_view failure, bool dumpInputAfter) {
    auto dumpBytes = [this](std::string_view label, const void *bytes, size_t size) {
        try {
            dump(label, std::span(static_cast<const uint8_t *>(bytes), size));
        } catch (const std::exception &) {
            // A dump that cannot be made or written does not stop the request.
        }
    };
    if (!dumpInputAfter) dumpBytes("input struct ...", input, inputSize);
    usb::io_connect_t handle;
    {
        std::lock_guard<std::mutex> io(ioLock_);
        handle = connection_;
    }
    size_t filled = outputSize;
    usb::IOReturn result =
        usb::IOConnectCallStructMethod(handle, selector, input, inputSize, output, &filled);
    if (dumpInputAfter) dumpBytes("input struct ...", input, inputSize);
    if (result != usb::kIOReturnSuccess) {
        errorLog(std::string(failure) + "(" + std::to_string(result) + ")", nullptr);
        return false;
    }
    dumpBytes("output struct ...", output, std::min(filled, outputSize));
    return true;
}

}  // namespace vq
