/*
 * vq/zq_database_settings.h: the settings row of a card database (table database_settings).
 *
 *   Access object     ZQDatabaseSettingsDao: createTable, update, serialNumber, password
 *
 * Every card database carries one row with a password and a serial number, stored and given
 * back as the application hands them over. The password is kept as given because the
 * application reads it back; it is never logged.
 */
#ifndef VQ_ZQ_DATABASE_SETTINGS_H
#define VQ_ZQ_DATABASE_SETTINGS_H

#include <memory>

#include "vq/export.h"
#include "vq/zq_property.h"
#include "vq/zq_sqlite.h"

namespace vq {

class VQ_API ZQDatabaseSettingsDao {
public:
    explicit ZQDatabaseSettingsDao(std::shared_ptr<ZQSQLite> database);

    /*
     * createTable: the table, when missing, and its row of two NULLs when it has no row (so a
     * database keeps one row however often it is opened). One statement each: a failure
     * leaves as ZQException.
     */
    void createTable();

    /* update: the password and the serial number of every row (absent values as NULL). */
    void update(const OptionalText &serialNumber, const OptionalText &password);

    /* serialNumber, password: the value of the first row; nothing without a row, for NULL or
     * for a value that is not text. */
    OptionalText serialNumber();
    OptionalText password();

private:
    std::shared_ptr<ZQSQLite> db_;
};

}  // namespace vq

#endif
