/*
 * zq_settings_tables_dao.cpp: the access objects of system_settings, serial_numbers and
 * common_settings.
 *
 *   Settings row      ZQSystemSettingsDao: createTable, mapping, insert, update, selectOne
 *   Serial numbers    ZQSerialNumbersDao: createTable, mapping, selectAll, insert, remove
 *   Keyed settings    ZQCommonSettingsDao: createTable, select, insert, update, remove
 */
#include "dao_reads.h"
#include "record_values.h"
#include "vq/zq_settings_tables.h"

namespace vq {

using records::orNull;
using records::textAt;

ZQSystemSettingsDao::ZQSystemSettingsDao(std::shared_ptr<ZQSQLite> database)
    : db_(std::move(database)) {}

// The table has no key, so SQLite does not hold it to one row. The methods below treat it as a
// single row, and the caller has to keep it so.
void ZQSystemSettingsDao::createTable() {
    db_->executeNonQuery(
        "create table if not exists system_settings (         user_id       TEXT,         "
        "user_name     TEXT     );");
}

// A NULL column is skipped, so the record keeps the value it was constructed with.
ZQSystemSettingsData ZQSystemSettingsDao::mapping(const SQLiteRow &row) {
    ZQSystemSettingsData record;
    if (OptionalText id = textAt(row, "user_id")) record.setUserId(id);
    if (OptionalText name = textAt(row, "user_name")) record.setUserName(name);
    return record;
}

// Adds a row even if one is there already. Check selectOne first, and use update when it returns a
// record.
void ZQSystemSettingsDao::insert(const ZQSystemSettingsData &record) {
    db_->executeNonQuery(
        "insert into system_settings(         user_id,         user_name       )       values(     "
        "      ?, ?       );",
        {orNull(record.userId()), orNull(record.userName())});
}

// There is no where clause: each row in the table gets these values. On an empty table nothing is
// changed or created, so the first save must be an insert.
void ZQSystemSettingsDao::update(const ZQSystemSettingsData &record) {
    db_->executeNonQuery(
        "update system_settings set         user_id       = ?,         user_name     = ?       ;",
        {orNull(record.userId()), orNull(record.userName())});
}

// Without an "order by" or a key, it is open which row comes first if there are several. An empty
// table gives no record.
std::optional<ZQSystemSettingsData> ZQSystemSettingsDao::selectOne() {
    return records::firstRecord(*db_, "select * from system_settings;", {}, &mapping);
}

ZQSerialNumbersDao::ZQSerialNumbersDao(std::shared_ptr<ZQSQLite> database)
    : db_(std::move(database)) {}

// The number is the whole row and also its key, so a serial number can be stored once. There is no
// update: a change is a remove followed by an insert.
void ZQSerialNumbersDao::createTable() {
    db_->executeNonQuery(
        "create table if not exists serial_numbers (         serial_number       TEXT,         "
        "PRIMARY KEY(serial_number)       );");
}

ZQSerialNumberData ZQSerialNumbersDao::mapping(const SQLiteRow &row) {
    ZQSerialNumberData record;
    if (OptionalText serial = textAt(row, "serial_number")) record.setSerialNumber(serial);
    return record;
}

// The column is text, so the order is by characters and not by value: "10" comes before "9".
std::vector<ZQSerialNumberData> ZQSerialNumbersDao::selectAll() {
    return records::allRecords(
        *db_,
        "select         *       from         serial_numbers       order by         serial_number;",
        {}, &mapping);
}

// A serial number that is already stored breaks the primary key, so the insert fails instead of
// being ignored.
void ZQSerialNumbersDao::insert(const ZQSerialNumberData &record) {
    db_->executeNonQuery(
        "insert into serial_numbers(         serial_number       )       values(         ?       "
        ");",
        {orNull(record.serialNumber())});
}

// A number that is not stored, or a null one, matches no row, and the call changes nothing.
void ZQSerialNumbersDao::remove(const ZQSerialNumberData &record) {
    db_->executeNonQuery("delete from serial_numbers where serial_number = ?;",
                         {orNull(record.serialNumber())});
}

ZQCommonSettingsDao::ZQCommonSettingsDao(std::shared_ptr<ZQSQLite> database)
    : db_(std::move(database)) {}

// One row per key. The values are text, so numbers or flags must be turned into text by the
// caller.
void ZQCommonSettingsDao::createTable() {
    db_->executeNonQuery(
        "create table if not exists common_settings (     settings_key       TEXT,     "
        "settings_value     TEXT,     PRIMARY KEY(settings_key)     );");
}

// A missing key and a value that is not text both give nullopt. A stored empty text is returned as
// an empty string, so it still counts as set.
std::optional<std::string> ZQCommonSettingsDao::select(const std::string &key) {
    std::optional<plist::Value> value = db_->executeScaler(
        "select     settings_value     from     common_settings     where     settings_key = ?;",
        {key});
    if (!value || value->string() == nullptr) return std::nullopt;
    return *value->string();
}

// Fails if the key exists, since settings_key is the primary key. select tells which call is
// needed: nullopt calls for insert, a value for update.
void ZQCommonSettingsDao::insert(const std::string &key, const std::string &value) {
    db_->executeNonQuery(
        "insert into common_settings(     settings_key, settings_value     )     values(     ?, ?  "
        "   );",
        {key, value});
}

// The value is bound first, the reverse of the parameter order, because its placeholder comes
// first. A key that is not stored changes nothing and adds no row.
void ZQCommonSettingsDao::update(const std::string &key, const std::string &value) {
    db_->executeNonQuery(
        "update common_settings set     settings_value = ?     where     settings_key = ?;",
        {value, key});
}

// Removing a key that is not stored is no error. A later select of the key gives nullopt.
void ZQCommonSettingsDao::remove(const std::string &key) {
    db_->executeNonQuery("delete from common_settings where settings_key = ?;", {key});
}

}  // namespace vq
