/*
 * settings_fields.h: the settings fields that requests 09 and 11 send and replies 10 and 12
 * return at the same offsets (private to the library).
 *
 *   Device settings     DeviceSettings, readDeviceSettings
 *   Network settings    NetworkSettings, readNetworkSettings
 */
#ifndef VQ_SETTINGS_FIELDS_H
#define VQ_SETTINGS_FIELDS_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vq::settingsfields {

/* The device name field: 48 bytes at 12. */
inline constexpr size_t kDeviceNameWidth = 48;

/* Device settings: name at 12, data count at 60, feed counter at 62 (2-byte integers). */
struct DeviceSettings {
    std::string deviceName;
    int64_t dataCount = 0;
    int64_t feedCounter = 0;
};
inline constexpr uint64_t kDeviceSettingsEnd = 64;

/* readDeviceSettings: the fields; the bytes hold kDeviceSettingsEnd. A name that is not
 * UTF-8 reads as empty. */
DeviceSettings readDeviceSettings(std::span<const uint8_t> bytes);

/* Network settings: enabled at 12 and port at 14 (2-byte integers), address, mask and gateway
 * at 16, 20 and 24 (IPv4). */
struct NetworkSettings {
    int64_t networkEnabled = 0;
    int64_t tcpPortNumber = 0;
    std::string ipv4;
    std::string subnetMask;
    std::string defaultGateway;
};
inline constexpr uint64_t kNetworkSettingsEnd = 28;

/* readNetworkSettings: the fields; the bytes hold kNetworkSettingsEnd. */
NetworkSettings readNetworkSettings(std::span<const uint8_t> bytes);

}  // namespace vq::settingsfields

#endif
