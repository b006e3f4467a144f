/*
 * zq_stock_management_dao.cpp: the access object of the stock_management table.
 *
 *   Table             createTable
 *   Rows              mapping
 *   Writing           insert, update, remove, removeByLibraryId
 *   Reading           selectByLibraryId, selectOne, selectOneByStockName, maxDisplayNumber
 *
 * Every read joins the path of the stock's library as library_path; a stock whose library
 * has no row reads with a null libraryPath.
 */
#include "dao_reads.h"
#include "record_values.h"
#include "vq/zq_library_stock.h"

namespace vq {

using records::firstRecord;
using records::orNull;

// Shares ownership of the connection, so it lives at least as long as this object. The methods use
// the pointer without a check, so it must not be null.
ZQStockManagementDao::ZQStockManagementDao(std::shared_ptr<ZQSQLite> database)
    : db_(std::move(database)) {}

// Can run at every start: an existing table and its rows are left as they are. For the same reason
// a column added to this text does not reach a table that already exists.
void ZQStockManagementDao::createTable() {
    db_->executeNonQuery(
        "create table if not exists stock_management (         stock_id      TEXT,         "
        "stock_name    TEXT,         library_id    TEXT,         device_id     INTEGER,         "
        "serial_number TEXT,         display_order INTEGER,         PRIMARY KEY (stock_id)     );");
    // A separate call, since executeNonQuery compiles only the first statement of its text. The
    // column order fits selectByLibraryId, which filters on library_id and sorts by display_order,
    // and also serves the per-library maximum.
    db_->executeNonQuery(
        "create index if not exists IDX_STOCK_MANAGEMENT_DISPLAY_ORDER on         "
        "stock_management(library_id, display_order);");
}

// Copies a column only when it yields a value; otherwise the field keeps what a new record starts
// with. The keys are the column names of the select, so library_path depends on the alias in the
// joined queries. The table has no version column, so versionNumber is not set here.
ZQStockManagementData ZQStockManagementDao::mapping(const SQLiteRow &row) {
    using namespace records;
    ZQStockManagementData record;
    if (OptionalText id = textAt(row, "stock_id")) record.setStockId(id);
    if (OptionalText name = textAt(row, "stock_name")) record.setStockName(name);
    if (OptionalText library = textAt(row, "library_id")) record.setLibraryId(library);
    if (OptionalInteger kind = numberAt(row, "device_id")) record.setDeviceId(kind);
    if (OptionalText serial = textAt(row, "serial_number")) record.setSerialNumber(serial);
    if (OptionalInteger order = numberAt(row, "display_order")) record.setDisplayOrder(order);
    if (OptionalText folder = textAt(row, "library_path")) record.setLibraryPath(folder);
    return record;
}

// The six values must stay in the order of the column list. libraryPath and versionNumber have no
// column and are not stored. A stock_id that is already present breaks the primary key, and
// executeNonQuery raises.
void ZQStockManagementDao::insert(const ZQStockManagementData &record) {
    db_->executeNonQuery(
        "insert into stock_management(         stock_id,         stock_name,         library_id,   "
        "      device_id,         serial_number,         display_order       )       values(       "
        "  ?, ?, ?, ?, ?, ?       );",
        {orNull(record.stockId()), orNull(record.stockName()), orNull(record.libraryId()),
         orNull(record.deviceId()), orNull(record.serialNumber()), orNull(record.displayOrder())});
}

// Writes all five other columns, so pass a complete record: a field that is null in it replaces
// the stored value with NULL. The key is bound last because its placeholder stands in the where
// clause. When no row has the id, nothing changes and nothing is raised.
void ZQStockManagementDao::update(const ZQStockManagementData &record) {
    db_->executeNonQuery(
        "update stock_management set         stock_name    = ?,         library_id    = ?,         "
        "device_id     = ?,         serial_number = ?,         display_order = ?       where       "
        "  stock_id  = ?;",
        {orNull(record.stockName()), orNull(record.libraryId()), orNull(record.deviceId()),
         orNull(record.serialNumber()), orNull(record.displayOrder()), orNull(record.stockId())});
}

// Only the stock id of the record matters. A null id deletes nothing, because in SQL a comparison
// with NULL is not true.
void ZQStockManagementDao::remove(const ZQStockManagementData &record) {
    db_->executeNonQuery("delete from stock_management where stock_id  = ?;",
                         {orNull(record.stockId())});
}

// Deletes the library's stocks but leaves its row in library_management alone. A null id matches
// no row, not even stocks whose library_id is NULL.
void ZQStockManagementDao::removeByLibraryId(const OptionalText &libraryId) {
    db_->executeNonQuery("delete from stock_management where library_id = ?;", {orNull(libraryId)});
}

// Returns the stocks in ascending display_order; SQLite puts rows with a NULL order first. The
// left outer join keeps a stock whose library row is gone, where an inner join would drop it from
// the list.
std::vector<ZQStockManagementData> ZQStockManagementDao::selectByLibraryId(
    const OptionalText &libraryId) {
    return records::allRecords(
        *db_,
        "select         stock_management.*,         library_management.path as library_path   "
        "    from         stock_management           left outer join library_management on    "
        "         library_management.library_id = stock_management.library_id       where     "
        "    stock_management.library_id = ?       order by         "
        "stock_management.display_order;",
        {orNull(libraryId)}, &mapping);
}

// The id is the primary key, so a non-null id matches at most one row and the query needs no
// limit.
std::optional<ZQStockManagementData> ZQStockManagementDao::selectOne(const OptionalText &stockId) {
    return firstRecord(
        *db_,
        "select         stock_management.*,         library_management.path as library_path       "
        "from         stock_management           left outer join library_management on             "
        "library_management.library_id = stock_management.library_id       where         "
        "stock_management.stock_id = ?;",
        {orNull(stockId)}, &mapping);
}

// The placeholders come in the opposite order to the arguments: library first, then name. The
// table does not make names unique within a library, and without an order by, which of several
// equal names is returned is not defined.
std::optional<ZQStockManagementData> ZQStockManagementDao::selectOneByStockName(
    const OptionalText &stockName, const OptionalText &libraryId) {
    return firstRecord(
        *db_,
        "select         stock_management.*,         library_management.path as library_path       "
        "from         stock_management           left outer join library_management on             "
        "library_management.library_id = stock_management.library_id       where         "
        "stock_management.library_id = ? and         stock_management.stock_name = ?       limit "
        "1;",
        {orNull(libraryId), orNull(stockName)}, &mapping);
}

// With orders 1, 2 and 5 the result is 5. For a library without stocks max() still returns one row
// holding NULL, so maximum then contains a Null value, not nullopt, and scalarInteger turns it
// into the number returned.
int64_t ZQStockManagementDao::maxDisplayNumber(const OptionalText &libraryId) {
    std::optional<plist::Value> maximum = db_->executeScaler(
        "select         max(display_order)       from         stock_management       where         "
        "stock_management.library_id = ?;",
        {orNull(libraryId)});
    return records::scalarInteger(maximum);
}

}  // namespace vq
