/*
 * zq_device_management_data.cpp: the device record.
 *
 *   Dictionary form   fromDictionary, toDictionary
 *   Display           deviceIdName, iconImageName, formattedIpAddress, isUsb
 */
#include <cstdio>
#include <stdexcept>

#include "record_values.h"
#include "vq/zq_device_ids.h"
#include "vq/zq_device_management.h"

namespace vq {
namespace {

// The four parts of a dotted address; nothing when it is absent or not four parts.
std::optional<std::vector<std::string>> addressParts(const OptionalText &address) {
    if (!address || address->empty()) return std::nullopt;
    std::vector<std::string> parts = records::split(*address, '.');
    if (parts.size() != 4) return std::nullopt;
    return parts;
}

// Leaves the key out when there is no value, so a reader can tell an absent text from an empty
// one.
void putText(plist::Dict &dictionary, const char *key, const OptionalText &value) {
    if (value) dictionary.insert_or_assign(key, plist::Value(*value));
}

// The result refers into the argument. toDictionary copies it into a plist::Value within the same
// expression; keeping the reference longer could leave it pointing at a temporary that is gone.
const std::string &required(const OptionalText &value, const char *key) {
    if (!value) throw std::invalid_argument(std::string("toDictionary: no ") + key);
    return *value;
}

}  // namespace

// Reads the keys that toDictionary writes, so the two must be changed together, including the
// spelling "registerd" and the key "isConnected" for the connected state.
ZQDeviceManagementData ZQDeviceManagementData::fromDictionary(const plist::Dict &dictionary) {
    using namespace records;
    ZQDeviceManagementData record;
    record.setDeviceId(numberAt(dictionary, "deviceId"));
    record.setSerialNumber(textAt(dictionary, "serialNumber"));
    record.setDeviceName(textAt(dictionary, "deviceName"));
    // The one text with a default: a missing password becomes an empty text. A record without a
    // password therefore comes back from toDictionary and fromDictionary with an empty one.
    record.setPassword(textAt(dictionary, "password").value_or(""));
    record.setStaticIp(textAt(dictionary, "staticIp"));
    record.setStaticPortNumber(integerAt(dictionary, "staticPortNumber"));
    record.setRegisterd(truthAt(dictionary, "registerd"));
    record.setFirmwareVersion(textAt(dictionary, "firmwareVersion"));
    record.setRootPath(textAt(dictionary, "rootPath"));
    record.setStatusName(textAt(dictionary, "statusName"));
    record.setBeforeDeviceName(textAt(dictionary, "beforeDeviceName"));
    record.setHasImportData(truthAt(dictionary, "hasImportData"));
    record.setIpAddress(textAt(dictionary, "ipAddress"));
    record.setAuthenticated(truthAt(dictionary, "authenticated"));
    record.setConnected(truthAt(dictionary, "isConnected"));
    return record;
}

// Needs a device id, a serial number and a device name, and throws std::invalid_argument if one is
// absent. The other texts are optional and left out when absent, while the flags and the port are
// always written.
plist::Dict ZQDeviceManagementData::toDictionary() const {
    OptionalInteger kind = deviceId();
    if (!kind) throw std::invalid_argument("toDictionary: no deviceId");
    plist::Dict dictionary;
    dictionary.insert_or_assign("deviceId", plist::Value(*kind));
    dictionary.insert_or_assign("serialNumber",
                                plist::Value(required(serialNumber(), "serialNumber")));
    dictionary.insert_or_assign("deviceName", plist::Value(required(deviceName(), "deviceName")));
    putText(dictionary, "password", password());
    putText(dictionary, "staticIp", staticIp());
    putText(dictionary, "firmwareVersion", firmwareVersion());
    putText(dictionary, "rootPath", rootPath());
    putText(dictionary, "statusName", statusName());
    putText(dictionary, "beforeDeviceName", beforeDeviceName());
    putText(dictionary, "ipAddress", ipAddress());
    dictionary.insert_or_assign("registerd", plist::Value(registerd()));
    dictionary.insert_or_assign("hasImportData", plist::Value(hasImportData()));
    dictionary.insert_or_assign("authenticated", plist::Value(authenticated()));
    dictionary.insert_or_assign("isConnected", plist::Value(isConnected()));
    dictionary.insert_or_assign("staticPortNumber", plist::Value(staticPortNumber()));
    return dictionary;
}

std::string ZQDeviceManagementData::deviceIdName() const {
    // A record with no device id is looked up under 0.
    return ZQDeviceIds::name(deviceId().value_or(0));
}

std::string ZQDeviceManagementData::iconImageName() const {
    OptionalInteger kind = deviceId();
    // An empty optional equals no device id, so a record without one passes every test and gets
    // "spacer", as does a kind not listed here.
    if (kind == ZQDeviceIds::tarvik()) return "icon_rvt820";
    if (kind == ZQDeviceIds::olmera() || kind == ZQDeviceIds::olmera2()) return "icon_rvl32";
    if (kind == ZQDeviceIds::olmera3()) return "icon_rvl41";
    if (kind == ZQDeviceIds::brisko()) return "icon_brisko";
    return "spacer";
}

std::string ZQDeviceManagementData::formattedIpAddress() const {
    std::optional<std::vector<std::string>> parts = addressParts(ipAddress());
    if (!parts) return "---:---:---:---";
    std::string text;
    for (const std::string &part : *parts) {
        // Room enough for the widest 64-bit number, which takes 20 characters with its sign, plus
        // the closing zero.
        char field[24];
        std::snprintf(field, sizeof field, "%03lld",
                      static_cast<long long>(records::integerValue(part)));
        if (!text.empty()) text += ':';
        text += field;
    }
    return text;
}

bool ZQDeviceManagementData::isUsb() const {
    // An absent device id also differs from tarvik, so such a record counts as USB. For tarvik the
    // answer depends on ipAddress having four parts; staticIp is not consulted.
    if (deviceId() != ZQDeviceIds::tarvik()) return true;
    return !addressParts(ipAddress());
}

}  // namespace vq
