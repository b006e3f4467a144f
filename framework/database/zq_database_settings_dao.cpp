/*
 * zq_database_settings_dao.cpp: the access object of a card database's settings row.
 *
 *   Table             createTable
 *   Values            update, serialNumber, password
 */
#include "record_values.h"
#include "vq/zq_database_settings.h"

namespace vq {
namespace {

OptionalText textOf(const std::optional<plist::Value> &value) {
    if (!value || value->string() == nullptr) return std::nullopt;
    return *value->string();
}

}  // namespace

ZQDatabaseSettingsDao::ZQDatabaseSettingsDao(std::shared_ptr<ZQSQLite> database)
    : db_(std::move(database)) {}

void ZQDatabaseSettingsDao::createTable() {
    db_->executeNonQuery(
        "create table if not exists database_settings (         password        TEXT,         "
        "serial_number   TEXT       );");
    // The first row only: another open of the same database adds none.
    db_->executeNonQuery(
        "insert into database_settings (password, serial_number) select null, null where not "
        "exists (select 1 from database_settings);");
}

void ZQDatabaseSettingsDao::update(const OptionalText &serialNumber, const OptionalText &password) {
    db_->executeNonQuery(
        "update database_settings set         password      = ?,         serial_number = ?       "
        ";",
        {records::orNull(password), records::orNull(serialNumber)});
}

OptionalText ZQDatabaseSettingsDao::serialNumber() {
    return textOf(db_->executeScaler(
        "select         serial_number       from         database_settings       limit 1;", {}));
}

OptionalText ZQDatabaseSettingsDao::password() {
    return textOf(db_->executeScaler(
        "select         password       from         database_settings       limit 1;", {}));
}

}  // namespace vq
