/*
 * zq_library_management_dao.cpp: the access object of the library_management table.
 *
 *   Table             createTable
 *   Rows              mapping
 *   Writing           insert, update, remove
 *   Reading           selectAll, selectOneByLibraryId, selectOneByLibraryName, selectOneByPath,
 *                     maxDisplayNumber
 */
#include "dao_reads.h"
#include "record_values.h"
#include "vq/zq_library_stock.h"

namespace vq {

using records::firstRecord;
using records::orNull;

// The connection is held through a shared pointer, so other access objects can work on it in the
// same transaction.
ZQLibraryManagementDao::ZQLibraryManagementDao(std::shared_ptr<ZQSQLite> database)
    : db_(std::move(database)) {}

// Both statements say "if not exists", so a second call leaves an existing table and its rows
// alone. library_id is the sole unique column: two libraries may share a name, a path or a display
// order.
void ZQLibraryManagementDao::createTable() {
    db_->executeNonQuery(
        "create table if not exists library_management (         library_id    TEXT,         "
        "library_name  TEXT,         path          TEXT,         display_order INTEGER,         "
        "PRIMARY KEY (library_id)     );");
    // This index serves the "order by display_order" of selectAll and the max() of
    // maxDisplayNumber.
    db_->executeNonQuery(
        "create index if not exists IDX_LIBRARY_MANAGEMENT_DISPLAY_ORDER on         "
        "library_management(display_order);");
}

// Handed as a plain function to firstRecord and allRecords, one call per row. A column that yields
// no value is skipped, so the record keeps the value it was constructed with.
ZQLibraryManagementData ZQLibraryManagementDao::mapping(const SQLiteRow &row) {
    using namespace records;
    ZQLibraryManagementData record;
    if (OptionalText id = textAt(row, "library_id")) record.setLibraryId(id);
    if (OptionalText name = textAt(row, "library_name")) record.setLibraryName(name);
    if (OptionalText folder = textAt(row, "path")) record.setPath(folder);
    if (OptionalInteger order = numberAt(row, "display_order")) record.setDisplayOrder(order);
    return record;
}

// The values are bound by position, so their order has to follow the column list. An id already in
// the table breaks the primary key and the insert fails.
void ZQLibraryManagementDao::insert(const ZQLibraryManagementData &record) {
    db_->executeNonQuery(
        "insert into library_management(         library_id,         library_name,         path,   "
        "      display_order       )       values(         ?, ?, ?, ?       );",
        {orNull(record.libraryId()), orNull(record.libraryName()), orNull(record.path()),
         orNull(record.displayOrder())});
}

// The id is bound last because its placeholder stands in the where clause, after the three new
// values. The row is found by id, so an id cannot be changed here. An id that is not in the table
// changes nothing and is no SQL error.
void ZQLibraryManagementDao::update(const ZQLibraryManagementData &record) {
    db_->executeNonQuery(
        "update library_management set         library_name = ?,         path = ?,         "
        "display_order = ?       where library_id = ?;",
        {orNull(record.libraryName()), orNull(record.path()), orNull(record.displayOrder()),
         orNull(record.libraryId())});
}

// Only the id of the record counts. A null id is compared as "= NULL", which is not true for any
// row, so nothing is deleted.
void ZQLibraryManagementDao::remove(const ZQLibraryManagementData &record) {
    db_->executeNonQuery("delete from library_management where library_id = ?;",
                         {orNull(record.libraryId())});
}

// SQLite sorts NULL before numbers, so libraries without a display order come first. Rows with the
// same order come in no fixed sequence.
std::vector<ZQLibraryManagementData> ZQLibraryManagementDao::selectAll() {
    return records::allRecords(*db_, "select * from library_management order by display_order;", {},
                               &mapping);
}

std::optional<ZQLibraryManagementData> ZQLibraryManagementDao::selectOneByLibraryId(
    const OptionalText &libraryId) {
    return firstRecord(*db_, "select * from library_management where library_id = ? limit 1;",
                       {orNull(libraryId)}, &mapping);
}

// Names are not unique, and without an "order by" it is open which of several equal names is
// returned.
std::optional<ZQLibraryManagementData> ZQLibraryManagementDao::selectOneByLibraryName(
    const OptionalText &name) {
    return firstRecord(*db_, "select * from library_management where library_name = ? limit 1;",
                       {orNull(name)}, &mapping);
}

// Both sides are folded with upper(), so "Data/Cards" finds "data/CARDS". SQLite's built-in
// upper() folds ASCII letters only; other letters must match exactly.
std::optional<ZQLibraryManagementData> ZQLibraryManagementDao::selectOneByPath(
    const OptionalText &path) {
    return firstRecord(*db_,
                       "select * from library_management where upper(path) = upper(?) limit 1;",
                       {orNull(path)}, &mapping);
}

// max() skips NULL: orders 1, 4 and NULL give 4. On an empty table it still returns one row,
// holding NULL, and scalarInteger settles the number for that case.
int64_t ZQLibraryManagementDao::maxDisplayNumber() {
    std::optional<plist::Value> maximum = db_->executeScaler(
        "select         max(display_order)       from         library_management;");
    return records::scalarInteger(maximum);
}

}  // namespace vq
