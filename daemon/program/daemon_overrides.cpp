/*
 * daemon_overrides.cpp: shortened timings, broadcast targets and search port from a property
 * list, for tests and for running the daemon against the simulated scanner.
 *
 *   The fields        kWaits, kCounts (group, key, member)
 *   Applying them     applyDaemonOverrides
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
};

const Field<int64_t> kCounts[] = {
    VQ_FIELD(tarvik, resendCount),           VQ_FIELD(tarvik, firmwareResendCount),
    VQ_FIELD(controller, usbSleepSteps),     VQ_FIELD(controller, networkSleepSteps),
    VQ_FIELD(networkSearch, probeWaitSteps), VQ_FIELD(networkSearch, receivePasses),
    VQ_FIELD(olderDeviceWatch, sleepSteps),
};

#undef VQ_FIELD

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

}  // namespace

bool applyDaemonOverrides(const plist::Value &overrides) {
    if (overrides.dict() == nullptr) return reject("(root)");
    ZQDaemonTimings timings = ZQDaemonTimings::current();
    std::optional<std::vector<std::string>> addresses;
    std::optional<uint16_t> port;

    for (const auto &[key, value] : *overrides.dict()) {
        if (key == "tarvik" || key == "controller" || key == "networkSearch" ||
            key == "olderDeviceWatch") {
            if (value.dict() == nullptr) return reject(key);
            for (const auto &[name, entry] : *value.dict()) {
                if (!setField(timings, key, name, entry)) return reject(key + "." + name);
            }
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
    ZQTarvikUdpSearchThread &search = ZQTarvikUdpSearchThread::instance();
    if (addresses) search.setBroadcastList(std::move(addresses));
    if (port) search.setSearchPort(*port);
    return true;
}

}  // namespace vq
