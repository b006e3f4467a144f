/*
 * daemon_overrides.cpp: shortened timings, broadcast targets, search port and a simulated USB
 * scanner from a property list, for tests and for running the daemon against the simulated
 * scanner.
 *
 *   The fields        kWaits, kCounts (group, key, member), kDriverWaits
 *   The USB scanner   readUsbSimulator, usbSimulatorSettings
 *   Applying them     applyDaemonOverrides
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/guarded.h"
#include "rvt820/rvt820_timings.h"
#include "vq/zq_daemon_program.h"
#include "vq/zq_daemon_timings.h"
#include "vq/zq_log.h"
#include "vq/zq_tarvik_udp_search_thread.h"

namespace vq {
namespace {

constexpr const char *kBadOverride = "デーモン設定上書きが不正";

// One field of ZQDaemonTimings: its group, its key and where it is.
template <typename T>
struct Field {
    std::string_view group;
    std::string_view key;
    T *(*at)(ZQDaemonTimings &);
};

#define VQ_FIELD(group, name)                                            \
    {                                                                    \
#group, #name, [](ZQDaemonTimings & t) { return &t.group.name; } \
    }

const Field<milliseconds> kWaits[] = {
    VQ_FIELD(tarvik, connectWait),
    VQ_FIELD(tarvik, socketReceiveTimeout),
    VQ_FIELD(tarvik, socketSendTimeout),
    VQ_FIELD(tarvik, replyTimeout),
    VQ_FIELD(tarvik, imageReplyTimeout),
    VQ_FIELD(tarvik, firmwareReplyTimeout),
    VQ_FIELD(tarvik, disconnectReplyTimeout),
    VQ_FIELD(tarvik, receivePause),
    VQ_FIELD(tarvik, readPause),
    VQ_FIELD(controller, sleepStep),
    VQ_FIELD(networkSearch, probeWaitStep),
    VQ_FIELD(networkSearch, receiveTimeout),
    VQ_FIELD(networkSearch, resultLifetime),
    VQ_FIELD(olderDeviceWatch, sleepStep),
    VQ_FIELD(usb, resendPauseStep),
    VQ_FIELD(usb, searchWaitStep),
};

const Field<int64_t> kCounts[] = {
    VQ_FIELD(tarvik, resendCount),           VQ_FIELD(tarvik, firmwareResendCount),
    VQ_FIELD(controller, usbSleepSteps),     VQ_FIELD(controller, networkSleepSteps),
    VQ_FIELD(networkSearch, probeWaitSteps), VQ_FIELD(networkSearch, receivePasses),
    VQ_FIELD(olderDeviceWatch, sleepSteps),  VQ_FIELD(usb, resendPauseSteps),
    VQ_FIELD(usb, searchWaitSteps),
};

#undef VQ_FIELD

// The waits of the USB driver's timing record (group "usbDriver").
struct DriverWait {
    std::string_view key;
    milliseconds rvt820::RVT820DriverTimings::*member;
};

const DriverWait kDriverWaits[] = {
    {"replyWait", &rvt820::RVT820DriverTimings::replyWait},
    {"flushWait", &rvt820::RVT820DriverTimings::flushWait},
    {"staleFlushWait", &rvt820::RVT820DriverTimings::staleFlushWait},
    {"writeNoDataTimeout", &rvt820::RVT820DriverTimings::writeNoDataTimeout},
    {"writeCompletionTimeout", &rvt820::RVT820DriverTimings::writeCompletionTimeout},
};

platform::Guarded<std::optional<ZQUsbSimulatorSettings>> &usbSimulator() {
    static platform::Guarded<std::optional<ZQUsbSimulatorSettings>> settings;
    return settings;
}

bool reject(const std::string &key) {
    ZQLog::error(kBadOverride, key);
    return false;
}

// Sets the field of the group named key from the value; false when there is none or the value
// is no integer of at least 0.
bool setField(ZQDaemonTimings &timings, std::string_view group, const std::string &key,
              const plist::Value &value) {
    const int64_t *number = value.integer();
    if (number == nullptr || *number < 0) return false;
    for (const auto &field : kWaits) {
        if (field.group == group && field.key == key) {
            *field.at(timings) = milliseconds(*number);
            return true;
        }
    }
    for (const auto &field : kCounts) {
        if (field.group == group && field.key == key) {
            *field.at(timings) = *number;
            return true;
        }
    }
    return false;
}

// Sets the driver's wait named key; false when there is none or the value is no integer of at
// least 0.
bool setDriverWait(rvt820::RVT820DriverTimings &timings, const std::string &key,
                   const plist::Value &value) {
    const int64_t *number = value.integer();
    if (number == nullptr || *number < 0) return false;
    for (const DriverWait &wait : kDriverWaits) {
        if (wait.key == key) {
            timings.*wait.member = milliseconds(*number);
            return true;
        }
    }
    return false;
}

// An integer of min to 65535 under the key, the fallback when the key is absent; nothing for
// anything else.
std::optional<uint16_t> portOrId(const plist::Dict &dict, std::string_view key, int64_t min,
                                 std::optional<uint16_t> fallback) {
    auto found = dict.find(key);
    if (found == dict.end()) return fallback;
    const int64_t *number = found->second.integer();
    if (number == nullptr || *number < min || *number > UINT16_MAX) return std::nullopt;
    return static_cast<uint16_t>(*number);
}

// The "usbSimulator" dictionary: "port" (required), "vendorId" and "productId"; nothing when
// it is malformed (the failing key in *bad).
std::optional<ZQUsbSimulatorSettings> readUsbSimulator(const plist::Value &value,
                                                       std::string *bad) {
    const plist::Dict *dict = value.dict();
    if (dict == nullptr) return std::nullopt;
    ZQUsbSimulatorSettings settings;
    for (const auto &[name, entry] : *dict) {
        if (name != "port" && name != "vendorId" && name != "productId") {
            *bad = "." + name;
            return std::nullopt;
        }
    }
    std::optional<uint16_t> port = portOrId(*dict, "port", 1, std::nullopt);
    std::optional<uint16_t> vendor = portOrId(*dict, "vendorId", 0, settings.vendorId);
    std::optional<uint16_t> product = portOrId(*dict, "productId", 0, settings.productId);
    if (!port) *bad = ".port";
    if (!vendor) *bad = ".vendorId";
    if (!product) *bad = ".productId";
    if (!port || !vendor || !product) return std::nullopt;
    settings.scannerPort = *port;
    settings.vendorId = *vendor;
    settings.productId = *product;
    return settings;
}

}  // namespace

std::optional<ZQUsbSimulatorSettings> usbSimulatorSettings() {
    return usbSimulator().get();
}

bool applyDaemonOverrides(const plist::Value &overrides) {
    if (overrides.dict() == nullptr) return reject("(root)");
    ZQDaemonTimings timings = ZQDaemonTimings::current();
    rvt820::RVT820DriverTimings driverTimings = rvt820::RVT820DriverTimings::current();
    std::optional<std::vector<std::string>> addresses;
    std::optional<uint16_t> port;
    std::optional<ZQUsbSimulatorSettings> simulator;

    for (const auto &[key, value] : *overrides.dict()) {
        if (key == "tarvik" || key == "controller" || key == "networkSearch" ||
            key == "olderDeviceWatch" || key == "usb") {
            if (value.dict() == nullptr) return reject(key);
            for (const auto &[name, entry] : *value.dict()) {
                if (!setField(timings, key, name, entry)) return reject(key + "." + name);
            }
        } else if (key == "usbDriver") {
            if (value.dict() == nullptr) return reject(key);
            for (const auto &[name, entry] : *value.dict()) {
                if (!setDriverWait(driverTimings, name, entry)) return reject(key + "." + name);
            }
        } else if (key == "usbSimulator") {
            std::string bad;
            simulator = readUsbSimulator(value, &bad);
            if (!simulator) return reject(key + bad);
        } else if (key == "broadcastAddresses") {
            if (value.array() == nullptr) return reject(key);
            addresses.emplace();
            for (const plist::Value &address : *value.array()) {
                if (address.string() == nullptr) return reject(key);
                addresses->push_back(*address.string());
            }
        } else if (key == "searchPort") {
            const int64_t *number = value.integer();
            if (number == nullptr || *number <= 0 || *number > UINT16_MAX) return reject(key);
            port = static_cast<uint16_t>(*number);
        } else {
            return reject(key);
        }
    }

    ZQDaemonTimings::set(timings);
    rvt820::RVT820DriverTimings::set(driverTimings);
    if (simulator) usbSimulator().set(simulator);
    ZQTarvikUdpSearchThread &search = ZQTarvikUdpSearchThread::instance();
    if (addresses) search.setBroadcastList(std::move(addresses));
    if (port) search.setSearchPort(*port);
    return true;
}

}  // namespace vq
