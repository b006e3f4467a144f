/*
 * zq_olmera_fol_set_dao.cpp: the box table FolSet of both generations.
 *
 *   Rows to boxes     mapping
 *   Table             createTable
 *   Writing           insert, update, updateCardCount, updateNewestRegDate, remove
 *   Reading           nameCardCount, nameCardCountByBoxId, select, selectAll
 *
 * The third generation's table has one more column, NewestRegDate; the statements differ only
 * by it.
 */
#include "dao_reads.h"
#include "record_values.h"
#include "vq/zq_olmera_settings_tables.h"

namespace vq::olmera23 {
namespace {

// SQLite leaves rowid out of "FolSet.*", so it is selected by itself under the name box_id, which
// mapping looks up. The text ends without a space, so whatever is appended to it has to begin with
// one.
constexpr const char *kSelectColumns = "select rowid as box_id, FolSet.* from FolSet";

// The box's id: the integer of its groupId (0, which no row has, when absent).
int64_t rowIdOf(const ZQGroupMasterData &box) {
    return records::integerValue(box.groupId().value_or(std::string()));
}

}  // namespace

template <int Generation>
FolSetDao<Generation>::FolSetDao(std::shared_ptr<ZQSQLite> database) : db_(std::move(database)) {}

// Each column is set only when the row yields a value for it; otherwise the box keeps what a new
// record holds.
template <int Generation>
ZQGroupMasterData FolSetDao<Generation>::mapping(const SQLiteRow &row) {
    ZQGroupMasterData box;
    if (std::optional<int64_t> id = records::numberAt(row, "box_id")) {
        // The row id travels as decimal text, 7 as "7", and rowIdOf turns it back into a number
        // for update and remove.
        box.setGroupId(std::to_string(*id));
    }
    if (std::optional<std::string> name = records::textAt(row, "Name")) box.setGroupName(name);
    box.setGroupKind(kGroupKindBox);
    auto theme = row.find("ThemeColor");
    // The theme is handed over as the raw column value, without conversion, and boxValues binds it
    // again in the same form.
    if (theme != row.end() && !theme->second.isNull()) box.setAttribute1(theme->second);
    if (std::optional<int64_t> order = records::numberAt(row, "DisplayNo")) {
        box.setDisplayOrder(order);
    }
    if (std::optional<int64_t> count = records::numberAt(row, "CardCount")) {
        box.setNameCardCount(*count);
    }
    if (std::optional<int64_t> current = records::numberAt(row, "Current")) {
        // Only the generation's own on mark makes the box primary. Any other number sets false,
        // while a row without a number leaves the flag as it was.
        box.setPrimaryGroup(*current == CommonConstants<Generation>::onMark());
    }
    if constexpr (Generation == 3) {
        if (std::optional<std::string> date = records::textAt(row, "NewestRegDate")) {
            box.setNewestRegDate(date);
        }
    }
    return box;
}

// Neither form says IF NOT EXISTS, so SQLite rejects the statement when the table is already
// there.
template <int Generation>
void FolSetDao<Generation>::createTable() {
    if constexpr (Generation == 2) {
        db_->executeNonQuery(
            "CREATE TABLE FolSet ( Name TEXT UNIQUE NOT NULL, ThemeColor INTEGER, DisplayNo "
            "INTEGER, CardCount INTEGER, Current INTEGER );");
        db_->executeNonQuery("CREATE INDEX idx_folname ON FolSet (Name);");
    } else {
        db_->executeNonQuery(
            "CREATE TABLE FolSet ( Name TEXT UNIQUE NOT NULL, ThemeColor INTEGER, DisplayNo "
            "INTEGER, CardCount INTEGER, Current INTEGER, NewestRegDate TEXT );");
    }
}

// The values of a box's row, in the column order of insert and update.
template <int Generation>
static SQLiteParams boxValues(const ZQGroupMasterData &box) {
    // The values are bound by position, so this order has to match the column lists in insert and
    // update. A changed order would still run but would put values into the wrong columns.
    SQLiteParams values;
    values.push_back(records::orNull(box.groupName()));
    const OptionalValue theme = box.attribute1();
    // A missing theme still takes its place in the list as an explicit null; leaving it out would
    // shift the values after it.
    values.push_back(theme ? *theme : plist::Value(plist::Null()));
    values.push_back(records::orNull(box.displayOrder()));
    values.push_back(box.nameCardCount());
    values.push_back(box.primaryGroup() ? CommonConstants<Generation>::onMark()
                                        : CommonConstants<Generation>::offMark());
    // This makes six values for the third generation and five for the second, the same as the
    // question marks in their insert statements.
    if constexpr (Generation == 3) values.push_back(records::orNull(box.newestRegDate()));
    return values;
}

template <int Generation>
int64_t FolSetDao<Generation>::insert(const ZQGroupMasterData &box) {
    if constexpr (Generation == 2) {
        db_->executeNonQuery(
            "insert into FolSet ( Name, ThemeColor, DisplayNo, CardCount, Current ) values ( ?, "
            "?, ?, ?, ? );",
            boxValues<Generation>(box));
    } else {
        db_->executeNonQuery(
            "insert into FolSet ( Name, ThemeColor, DisplayNo, CardCount, Current, NewestRegDate "
            ") values ( ?, ?, ?, ?, ?, ? );",
            boxValues<Generation>(box));
    }
    // SQLite keeps this id per connection, so it must be read before anything else is inserted
    // through db_. It is the number that mapping later returns as the groupId.
    return db_->lastInsertRowId();
}

// Every column is rewritten from the box, so a box filled only in part overwrites stored values.
// An absent date is written as NULL here, unlike in updateNewestRegDate.
template <int Generation>
void FolSetDao<Generation>::update(const ZQGroupMasterData &box) {
    SQLiteParams values = boxValues<Generation>(box);
    // The row id goes last because "where rowid = ?" holds the last question mark: the sixth for
    // the second generation, the seventh for the third.
    values.push_back(rowIdOf(box));
    if constexpr (Generation == 2) {
        db_->executeNonQuery(
            "update FolSet set Name = ?, ThemeColor = ?, DisplayNo = ?, CardCount = ?, Current "
            "= ? where rowid = ?;",
            values);
    } else {
        db_->executeNonQuery(
            "update FolSet set Name = ?, ThemeColor = ?, DisplayNo = ?, CardCount = ?, Current "
            "= ?, NewestRegDate = ? where rowid = ?;",
            values);
    }
}

// Writes the one column, so the count can change without loading the box and passing it through
// update.
template <int Generation>
void FolSetDao<Generation>::updateCardCount(int64_t cardCount, int64_t boxId) {
    db_->executeNonQuery("update FolSet set CardCount = ? where rowid = ?;", {cardCount, boxId});
}

// The constraint keeps this method out of the second generation's class, whose table has no such
// column. The explicit instantiation below skips it there.
template <int Generation>
void FolSetDao<Generation>::updateNewestRegDate(const OptionalText &date,
                                                int64_t boxId) requires(Generation == 3) {
    // Without a date nothing is written (the column is not cleared).
    if (!date) return;
    db_->executeNonQuery("update FolSet set NewestRegDate = ? where rowid = ?;", {*date, boxId});
}

template <int Generation>
void FolSetDao<Generation>::remove(const ZQGroupMasterData &box) {
    // The row is found by id alone; the name and other fields of the box play no part.
    db_->executeNonQuery("delete from FolSet where rowid = ?;", {rowIdOf(box)});
}

template <int Generation>
int64_t FolSetDao<Generation>::nameCardCount() {
    // This adds up the stored counts and does not look at any cards, so it is only as current as
    // the last update or updateCardCount. SQL's sum gives NULL, not 0, when there are no rows, and
    // scalarInteger receives that.
    return records::scalarInteger(db_->executeScaler("select sum(CardCount) from FolSet;"));
}

template <int Generation>
int64_t FolSetDao<Generation>::nameCardCountByBoxId(int64_t boxId) {
    return records::scalarInteger(
        db_->executeScaler("select CardCount from FolSet where rowid = ?;", {boxId}));
}

template <int Generation>
std::optional<ZQGroupMasterData> FolSetDao<Generation>::select(int64_t boxId) {
    return records::firstRecord(*db_, std::string(kSelectColumns) + " where rowid = ?;", {boxId},
                                &FolSetDao::mapping);
}

template <int Generation>
std::vector<ZQGroupMasterData> FolSetDao<Generation>::selectAll() {
    // SQLite sorts NULL before any number, so boxes without a DisplayNo come first. Boxes with
    // equal numbers have no fixed order among themselves.
    return records::allRecords(*db_, std::string(kSelectColumns) + " order by DisplayNo;", {},
                               &FolSetDao::mapping);
}

// The method bodies are in this source file, so other files can link only against the generations
// instantiated here.
template class FolSetDao<2>;
template class FolSetDao<3>;

}  // namespace vq::olmera23
