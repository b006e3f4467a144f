/*
 * zq_olmera_db_set_dao.cpp: the identity table DBSet of both generations, in a named schema.
 *
 *   The schema        DBSetDao
 *   Table             createTable
 *   Rows              insert, updateHashId, getData
 *
 * The schema name is the one text put into these statements (SQL binds values, not names), so
 * it is checked once, when the object is made, and refused unless it is a plain identifier.
 */
#include "record_values.h"
#include "vq/zq_exception.h"
#include "vq/zq_olmera_settings_tables.h"

namespace vq::olmera23 {
template <int Generation>
DBSetDao<Generation>::DBSetDao(std::shared_ptr<ZQSQLite> database, std::string dbName)
    : db_(std::move(database)), dbName_(std::move(dbName)) {
    if (!ZQSQLite::isSchemaName(dbName_)) {
        ZQException::raise(kErrorParameter, "スキーマ名が不正", dbName_, "invalid schema name");
    }
}

template <int Generation>
void DBSetDao<Generation>::createTable() {
    const char *create = Generation == 3 ? "CREATE TABLE IF NOT EXISTS " : "CREATE TABLE ";
    db_->executeNonQuery(create + dbName_ + ".DBSet ( SerialNo TEXT, HashID TEXT );");
}

template <int Generation>
void DBSetDao<Generation>::insert(const OptionalText &serialNumber, const OptionalText &hash) {
    db_->executeNonQuery("insert into " + dbName_ + ".DBSet ( SerialNo, HashID ) values ( ?, ? );",
                         {records::orNull(serialNumber), records::orNull(hash)});
}

template <int Generation>
void DBSetDao<Generation>::updateHashId(const OptionalText &hash) requires(Generation == 3) {
    db_->executeNonQuery("update " + dbName_ + ".DBSet set HashID = ?;", {records::orNull(hash)});
}

template <int Generation>
std::optional<DBSetData<Generation>> DBSetDao<Generation>::getData() {
    std::optional<SQLiteRow> row =
        db_->executeReadOne("select * from " + dbName_ + ".DBSet limit 1;");
    if (!row) return std::nullopt;
    DBSetData<Generation> record;
    if (std::optional<std::string> serial = records::textAt(*row, "SerialNo")) {
        record.setSerialNumber(std::move(serial));
    }
    if (std::optional<std::string> hash = records::textAt(*row, "HashID")) {
        record.setHashId(std::move(hash));
    }
    return record;
}

template class DBSetDao<2>;
template class DBSetDao<3>;

}  // namespace vq::olmera23
