/*
 * vq/zq_settings_tables.h: the settings row, the serial-number set and the keyed settings of
 * the system database (tables system_settings, serial_numbers, common_settings).
 *
 *   Settings row      ZQSystemSettingsData, ZQSystemSettingsDao
 *   Serial numbers    ZQSerialNumberData, ZQSerialNumbersDao
 *   Keyed settings    ZQCommonSettingsDao
 *
 * system_settings keeps the one row written on the first run (the login name of the user the
 * database was made for); serial_numbers a set of serial number texts; common_settings text
 * values under text keys, the settings store of every program (the typed keys of
 * ZQCommonSettings among them). The access objects keep the opened connection for their
 * lifetime and run single statements; they do not choose between insert and update.
 */
#ifndef VQ_ZQ_SETTINGS_TABLES_H
#define VQ_ZQ_SETTINGS_TABLES_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vq/export.h"
#include "vq/zq_property.h"
#include "vq/zq_sqlite.h"

namespace vq {

class VQ_API ZQSystemSettingsData {
public:
    /* A new record has both properties null. */
    OptionalText userId() const { return userId_.get(); }
    void setUserId(OptionalText value) { userId_.set(std::move(value)); }
    OptionalText userName() const { return userName_.get(); }
    void setUserName(OptionalText value) { userName_.set(std::move(value)); }

private:
    Property<OptionalText> userId_;
    Property<OptionalText> userName_;
};

class VQ_API ZQSerialNumberData {
public:
    OptionalText serialNumber() const { return serialNumber_.get(); }
    void setSerialNumber(OptionalText value) { serialNumber_.set(std::move(value)); }

private:
    Property<OptionalText> serialNumber_;
};

class VQ_API ZQSystemSettingsDao {
public:
    explicit ZQSystemSettingsDao(std::shared_ptr<ZQSQLite> database);
    void createTable();
    static ZQSystemSettingsData mapping(const SQLiteRow &row);
    void insert(const ZQSystemSettingsData &record);
    /* update: writes both values into every row. */
    void update(const ZQSystemSettingsData &record);
    /* selectOne: the first row, or nothing when the table is empty. */
    std::optional<ZQSystemSettingsData> selectOne();

private:
    std::shared_ptr<ZQSQLite> db_;
};

class VQ_API ZQSerialNumbersDao {
public:
    explicit ZQSerialNumbersDao(std::shared_ptr<ZQSQLite> database);
    void createTable();
    static ZQSerialNumberData mapping(const SQLiteRow &row);
    /* selectAll: every serial number, in ascending order of its bytes. */
    std::vector<ZQSerialNumberData> selectAll();
    /* insert: code 4 when the serial number is already stored. */
    void insert(const ZQSerialNumberData &record);
    void remove(const ZQSerialNumberData &record);

private:
    std::shared_ptr<ZQSQLite> db_;
};

class VQ_API ZQCommonSettingsDao {
public:
    explicit ZQCommonSettingsDao(std::shared_ptr<ZQSQLite> database);
    void createTable();
    /* select: the value stored under the key when it is text; nothing when the key is absent
     * or its value is NULL (or not text). */
    std::optional<std::string> select(const std::string &key);
    /* insert: a new row; code 4 when the key is already stored. */
    void insert(const std::string &key, const std::string &value);
    /* update: the value of the key's row; nothing when the key is absent. */
    void update(const std::string &key, const std::string &value);
    void remove(const std::string &key);

private:
    std::shared_ptr<ZQSQLite> db_;
};

}  // namespace vq

#endif
