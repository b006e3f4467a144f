/*
 * vq/zq_device_management.h: the devices the system knows (table device_management).
 *
 *   The record        ZQDeviceManagementData: properties, fromDictionary, toDictionary,
 *                     deviceIdName, iconImageName, formattedIpAddress, isUsb
 *   Access object     ZQDeviceManagementDao: createTable, mapping, insert, update, remove,
 *                     selectAll, selectOneBySerialNumber, selectOneByDeviceName, countByDeviceId
 *
 * A device is one row keyed by device kind (a ZQDeviceIds identifier) and serial number
 * together, holding its name, access pass, fixed IPv4 address and TCP port. The record also
 * carries live fields that are never stored: the daemon keeps its device list in these
 * records and hands them to the desktop application.
 */
#ifndef VQ_ZQ_DEVICE_MANAGEMENT_H
#define VQ_ZQ_DEVICE_MANAGEMENT_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/plist.h"
#include "vq/export.h"
#include "vq/zq_property.h"
#include "vq/zq_sqlite.h"

namespace vq {

class VQ_API ZQDeviceManagementData {
public:
    /* A new record: null texts and kind, port 0, every flag false. */
    ZQDeviceManagementData() = default;

    /*
     * fromDictionary: a record from its dictionary form (keys as toDictionary writes them).
     *   (1) Absent keys leave null; the four flags are read as truth values (absent: false),
     *       "staticPortNumber" as an integer (absent: 0).
     *   (2) A null access pass becomes the empty text.
     */
    static ZQDeviceManagementData fromDictionary(const plist::Dict &dictionary);

    /*
     * toDictionary: the record as a dictionary keyed by property name.
     *   (1) "deviceId", "serialNumber" and "deviceName" always: a null one throws
     *       std::invalid_argument.
     *   (2) "password", "staticIp", "firmwareVersion", "rootPath", "statusName",
     *       "beforeDeviceName", "ipAddress" only when set; "registerd", "hasImportData",
     *       "authenticated", "isConnected" as booleans; "staticPortNumber" as an integer.
     *       `checked` has no key.
     */
    plist::Dict toDictionary() const;

    /* deviceIdName: the display name of the kind (ZQDeviceIds::name). */
    std::string deviceIdName() const;

    /* iconImageName: "icon_rvt820", "icon_rvl32", "icon_rvl41", "icon_brisko" by kind;
     * "spacer" for any other kind (Femuro, -1 and none included). */
    std::string iconImageName() const;

    /* formattedIpAddress: "%03ld:%03ld:%03ld:%03ld" of the four parts of ipAddress;
     * "---:---:---:---" when it is null, empty or not four parts split at ".". */
    std::string formattedIpAddress() const;

    /* isUsb: every kind but Tarvik; a Tarvik without a current four-part address. */
    bool isUsb() const;

    /* Stored properties. */
    OptionalInteger deviceId() const { return deviceId_.get(); }
    void setDeviceId(OptionalInteger value) { deviceId_.set(value); }
    OptionalText serialNumber() const { return serialNumber_.get(); }
    void setSerialNumber(OptionalText value) { serialNumber_.set(std::move(value)); }
    OptionalText deviceName() const { return deviceName_.get(); }
    void setDeviceName(OptionalText value) { deviceName_.set(std::move(value)); }
    OptionalText password() const { return password_.get(); }
    void setPassword(OptionalText value) { password_.set(std::move(value)); }
    OptionalText staticIp() const { return staticIp_.get(); }
    void setStaticIp(OptionalText value) { staticIp_.set(std::move(value)); }
    int64_t staticPortNumber() const { return staticPortNumber_.get(); }
    void setStaticPortNumber(int64_t value) { staticPortNumber_.set(value); }

    /* Live properties, never stored. */
    bool registerd() const { return registerd_.get(); }
    void setRegisterd(bool value) { registerd_.set(value); }
    OptionalText firmwareVersion() const { return firmwareVersion_.get(); }
    void setFirmwareVersion(OptionalText value) { firmwareVersion_.set(std::move(value)); }
    OptionalText rootPath() const { return rootPath_.get(); }
    void setRootPath(OptionalText value) { rootPath_.set(std::move(value)); }
    OptionalText statusName() const { return statusName_.get(); }
    void setStatusName(OptionalText value) { statusName_.set(std::move(value)); }
    OptionalText beforeDeviceName() const { return beforeDeviceName_.get(); }
    void setBeforeDeviceName(OptionalText value) { beforeDeviceName_.set(std::move(value)); }
    bool hasImportData() const { return hasImportData_.get(); }
    void setHasImportData(bool value) { hasImportData_.set(value); }
    OptionalText ipAddress() const { return ipAddress_.get(); }
    void setIpAddress(OptionalText value) { ipAddress_.set(std::move(value)); }
    bool authenticated() const { return authenticated_.get(); }
    void setAuthenticated(bool value) { authenticated_.set(value); }
    bool checked() const { return checked_.get(); }
    void setChecked(bool value) { checked_.set(value); }
    bool isConnected() const { return connected_.get(); }
    void setConnected(bool value) { connected_.set(value); }

private:
    Property<OptionalInteger> deviceId_;
    Property<OptionalText> serialNumber_;
    Property<OptionalText> deviceName_;
    Property<OptionalText> password_;
    Property<OptionalText> staticIp_;
    Property<int64_t> staticPortNumber_;
    Property<bool> registerd_;
    Property<OptionalText> firmwareVersion_;
    Property<OptionalText> rootPath_;
    Property<OptionalText> statusName_;
    Property<OptionalText> beforeDeviceName_;
    Property<bool> hasImportData_;
    Property<OptionalText> ipAddress_;
    Property<bool> authenticated_;
    Property<bool> checked_;
    Property<bool> connected_;
};

class VQ_API ZQDeviceManagementDao {
public:
    /* An access object on the opened connection, kept for its lifetime. */
    explicit ZQDeviceManagementDao(std::shared_ptr<ZQSQLite> database);

    /* createTable: the table when it does not exist yet. */
    void createTable();

    /* mapping: a record from a row; each of the six columns that is present and not NULL
     * sets its property; the live fields keep their defaults. */
    static ZQDeviceManagementData mapping(const SQLiteRow &row);

    /* insert: a new row from the record (null properties as NULL). Code 4 when the kind and
     * serial number are already stored. */
    void insert(const ZQDeviceManagementData &record);

    /* update: name, access pass, fixed address and port of the row with the record's kind and
     * serial number; nothing when either is null or no row matches. */
    void update(const ZQDeviceManagementData &record);

    /* remove: the row with the record's kind and serial number. */
    void remove(const ZQDeviceManagementData &record);

    /* selectAll: every row, in the order SQLite gives them. */
    std::vector<ZQDeviceManagementData> selectAll();

    /* selectOneBySerialNumber, selectOneByDeviceName: the first row with that serial number
     * or name, or nothing. */
    std::optional<ZQDeviceManagementData> selectOneBySerialNumber(const std::string &serialNumber);
    std::optional<ZQDeviceManagementData> selectOneByDeviceName(const std::string &deviceName);

    /* countByDeviceId: the number of rows of the kind. */
    int64_t countByDeviceId(int64_t deviceId);

private:
    std::shared_ptr<ZQSQLite> db_;
};

}  // namespace vq

#endif
