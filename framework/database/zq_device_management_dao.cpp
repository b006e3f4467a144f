/*
 * zq_device_management_dao.cpp: the access object of the device_management table.
 *
 *   Table             createTable
 *   Rows              mapping
 *   Writing           insert, update, remove
 *   Reading           selectAll, selectOneBySerialNumber, selectOneByDeviceName, countByDeviceId
 */
#include "dao_reads.h"
#include "record_values.h"
#include "vq/zq_device_management.h"

namespace vq {

using records::orNull;

ZQDeviceManagementDao::ZQDeviceManagementDao(std::shared_ptr<ZQSQLite> database)
    : db_(std::move(database)) {}

// The key is the pair of device_id and serial_number, so one serial number may occur under two
// device ids. An existing table is left as it is, which means a column added to this text does not
// reach databases that already have the table.
void ZQDeviceManagementDao::createTable() {
    db_->executeNonQuery(
        "create table if not exists device_management (         device_id     INTEGER,         "
        "serial_number TEXT,         device_name   TEXT,         password      TEXT,         "
        "static_ip     TEXT,         static_port_number INTEGER,         PRIMARY KEY (device_id, "
        "serial_number)     );");
}

// Each setter runs only when the column yields a value, so a missing one leaves the record's own
// default. Only the six columns of the table are filled; fields such as ipAddress or
// firmwareVersion are not stored and keep their defaults.
ZQDeviceManagementData ZQDeviceManagementDao::mapping(const SQLiteRow &row) {
    using namespace records;
    ZQDeviceManagementData record;
    if (OptionalInteger kind = numberAt(row, "device_id")) record.setDeviceId(kind);
    if (OptionalText serial = textAt(row, "serial_number")) record.setSerialNumber(serial);
    if (OptionalText name = textAt(row, "device_name")) record.setDeviceName(name);
    if (OptionalText password = textAt(row, "password")) record.setPassword(password);
    if (OptionalText address = textAt(row, "static_ip")) record.setStaticIp(address);
    if (OptionalInteger port = numberAt(row, "static_port_number")) {
        record.setStaticPortNumber(*port);
    }
    return record;
}

// The values are bound by position and must follow the column list. A pair of device_id and
// serial_number that is already present breaks the primary key, so a known device has to go
// through update instead.
void ZQDeviceManagementDao::insert(const ZQDeviceManagementData &record) {
    db_->executeNonQuery(
        "insert into device_management(         device_id,         serial_number,         "
        "device_name,         password,         static_ip,         static_port_number       )  "
        "     values(         ?, ?, ?, ?, ?, ?       );",
        {orNull(record.deviceId()), orNull(record.serialNumber()), orNull(record.deviceName()),
         orNull(record.password()), orNull(record.staticIp()),
         plist::Value(record.staticPortNumber())});
}

// The pair in the where clause identifies the row and is bound last, after the four new values.
// The key itself cannot be changed here. When no row has the pair, SQL changes nothing and reports
// no error.
void ZQDeviceManagementDao::update(const ZQDeviceManagementData &record) {
    db_->executeNonQuery(
        "update device_management set         device_name = ?,         password = ?,         "
        "static_ip = ?,         static_port_number = ?       where         device_id = ?        "
        " and         serial_number = ?;",
        {orNull(record.deviceName()), orNull(record.password()), orNull(record.staticIp()),
         plist::Value(record.staticPortNumber()), orNull(record.deviceId()),
         orNull(record.serialNumber())});
}

// Both parts of the key must match. If either is bound as NULL nothing is deleted, because = is
// never true against NULL in SQL.
void ZQDeviceManagementDao::remove(const ZQDeviceManagementData &record) {
    db_->executeNonQuery("delete from device_management where device_id = ? and serial_number = ?;",
                         {orNull(record.deviceId()), orNull(record.serialNumber())});
}

std::vector<ZQDeviceManagementData> ZQDeviceManagementDao::selectAll() {
    return records::allRecords(*db_, "select * from device_management;", {}, &mapping);
}

// A serial number alone is not unique in this table, and the query sets no order, so callers
// should not rely on which row they get if several device ids share it.
std::optional<ZQDeviceManagementData> ZQDeviceManagementDao::selectOneBySerialNumber(
    const std::string &serialNumber) {
    return records::firstRecord(*db_,
                                "select * from device_management where serial_number = ? limit 1;",
                                {serialNumber}, &mapping);
}

// Device names carry no unique constraint; limit 1 keeps the result to a single record even when a
// name is repeated.
std::optional<ZQDeviceManagementData> ZQDeviceManagementDao::selectOneByDeviceName(
    const std::string &deviceName) {
    return records::firstRecord(*db_,
                                "select * from device_management where device_name = ? limit 1;",
                                {deviceName}, &mapping);
}

int64_t ZQDeviceManagementDao::countByDeviceId(int64_t deviceId) {
    // count(*) returns one row even when nothing matches, so a device id without records counts as
    // 0.
    std::optional<plist::Value> count = db_->executeScaler(
        "select count(*) from device_management where device_id = ?;", {deviceId});
    return records::scalarInteger(count);
}

}  // namespace vq
