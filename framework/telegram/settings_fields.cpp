/*
 * settings_fields.cpp: the settings fields of requests 09 and 11 and replies 10 and 12.
 *
 *   Device settings     readDeviceSettings
 *   Network settings    readNetworkSettings
 */
#include "settings_fields.h"

#include "vq/zq_base_tarvik_telegram.h"

namespace vq::settingsfields {

// Both readers pick fields at fixed offsets counted from the start of the telegram, so they take
// the whole telegram, not its body alone. Neither compares the span's length with the end of its
// fields; the caller does that first.
DeviceSettings readDeviceSettings(std::span<const uint8_t> bytes) {
    DeviceSettings fields;
    fields.deviceName =
        ZQBaseTarvikTelegram::getString(bytes, 12, kDeviceNameWidth).value_or(std::string());
    // The name's 48 bytes from 12 end at 60, so changing kDeviceNameWidth would make it overlap or
    // miss this field.
    fields.dataCount = ZQBaseTarvikTelegram::getInt32(bytes, 60, 2);
    fields.feedCounter = ZQBaseTarvikTelegram::getInt32(bytes, 62, 2);
    return fields;
}

NetworkSettings readNetworkSettings(std::span<const uint8_t> bytes) {
    NetworkSettings fields;
    fields.networkEnabled = ZQBaseTarvikTelegram::getInt32(bytes, 12, 2);
    fields.tcpPortNumber = ZQBaseTarvikTelegram::getInt32(bytes, 14, 2);
    // The three addresses lie 4 bytes apart, the last ending at 28.
    fields.ipv4 = ZQBaseTarvikTelegram::getIpAddress(bytes, 16);
    fields.subnetMask = ZQBaseTarvikTelegram::getIpAddress(bytes, 20);
    fields.defaultGateway = ZQBaseTarvikTelegram::getIpAddress(bytes, 24);
    return fields;
}

}  // namespace vq::settingsfields
