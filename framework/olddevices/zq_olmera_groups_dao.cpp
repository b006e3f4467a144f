/*
 * zq_olmera_groups_dao.cpp: the bookmark and my-list tables of both generations.
 *
 *   Names             Names, namesOf
 *   Masters           mapping, createTable, selectByName, selectAll, insert, update, remove
 *   Links             createTable, selectGroupIds, insertCardId, removeCardId, removeGroupId
 *
 * The eight classes differ by the names of their tables and columns, by the third
 * generation's colour column and by how a new my-list link is numbered; their statements are
 * made from the names below.
 */
#include "record_values.h"
#include "vq/zq_olmera_groups.h"

namespace vq::olmera23 {
namespace {

// The members point to string literals, which live as long as the program, so a Names can be built
// at compile time and copied freely.
struct Names {
    const char *master;  // the master table
    const char *idKey;   // the master row id's result name
    const char *color;   // the third generation's colour column
    const char *link;    // the link table
    const char *linkId;  // the link table's group column
    int64_t kind;        // the group kind of the record
};

// Being constexpr, this lets each method settle its names at compile time from the Table
// parameter. These names are joined straight into the SQL text, because SQL cannot bind table or
// column names.
constexpr Names namesOf(GroupTable table) {
    return table == GroupTable::Bookmark
               ? Names{"BookmarkMaster", "bookmark_id", "BookmarkColor",
                       "Bookmark",       "BookmarkID",  kGroupKindBookmark}
               : Names{"MyListMaster", "mylist_id", "MyListColor",
                       "MyList",       "MyListID",  kGroupKindMyList};
}

// A group without an id binds NULL, and "rowid = NULL" is true for no row, so update and remove
// then change nothing.
plist::Value groupIdOrNull(const ZQGroupMasterData &group) {
    return records::orNull(group.groupId());
}

}  // namespace

template <int Generation, GroupTable Table>
GroupMasterDao<Generation, Table>::GroupMasterDao(std::shared_ptr<ZQSQLite> database)
    : db_(std::move(database)) {}

template <int Generation, GroupTable Table>
ZQGroupMasterData GroupMasterDao<Generation, Table>::mapping(const SQLiteRow &row) {
    constexpr Names names = namesOf(Table);
    ZQGroupMasterData group;
    // The id is found under the alias that selectByName and selectAll give to rowid. A query
    // without that alias would leave the group without an id.
    if (std::optional<int64_t> id = records::numberAt(row, names.idKey)) {
        group.setGroupId(std::to_string(*id));
    }
    if (std::optional<std::string> name = records::textAt(row, "Name")) group.setGroupName(name);
    group.setGroupKind(names.kind);
    // Only the bookmark master has a Filter column, so a my-list never gets attribute1 from its
    // row.
    if constexpr (Table == GroupTable::Bookmark) {
        auto filter = row.find("Filter");
        if (filter != row.end() && !filter->second.isNull()) group.setAttribute1(filter->second);
    }
    if (std::optional<int64_t> order = records::numberAt(row, "DisplayNo")) {
        group.setDisplayOrder(order);
    }
    if constexpr (Generation == 3) {
        if (std::optional<int64_t> color = records::numberAt(row, names.color)) {
            // The colour is held as decimal text, 3 as "3"; insert and update ask the record for
            // the integer form again.
            group.setColorCode(std::to_string(*color));
        }
    }
    return group;
}

template <int Generation, GroupTable Table>
void GroupMasterDao<Generation, Table>::createTable() {
    constexpr Names names = namesOf(Table);
    // For third-generation bookmarks the text becomes "CREATE TABLE main.BookmarkMaster ( Name
    // TEXT UNIQUE NOT NULL, DisplayNo INTEGER, Filter INTEGER, BookmarkColor INTEGER );". There is
    // no IF NOT EXISTS, so SQLite rejects it when the table already exists.
    std::string create = std::string("CREATE TABLE main.") + names.master +
                         " ( Name TEXT UNIQUE NOT NULL, DisplayNo INTEGER";
    if (Table == GroupTable::Bookmark) create += ", Filter INTEGER";
    if (Generation == 3) create += std::string(", ") + names.color + " INTEGER";
    db_->executeNonQuery(create + " );");
    if constexpr (Generation == 2) {
        // Index names share one space within a SQLite database, so the two masters need different
        // ones.
        const char *index = Table == GroupTable::Bookmark ? "idx_bmname" : "idx_mlname";
        db_->executeNonQuery(std::string("CREATE INDEX ") + index + " ON " + names.master +
                             " (Name);");
    }
}

template <int Generation, GroupTable Table>
std::optional<ZQGroupMasterData> GroupMasterDao<Generation, Table>::selectByName(
    const std::string &name) {
    constexpr Names names = namesOf(Table);
    // Name is UNIQUE, so one read is enough to find the only possible match. The name is bound, so
    // quotes in it need no escaping, and SQLite's default comparison is case-sensitive.
    std::optional<SQLiteRow> row =
        db_->executeReadOne(std::string("select rowid as ") + names.idKey + ", " + names.master +
                                ".* from " + names.master + " where Name = ?;",
                            {name});
    if (!row) return std::nullopt;
    return mapping(*row);
}

template <int Generation, GroupTable Table>
std::vector<ZQGroupMasterData> GroupMasterDao<Generation, Table>::selectAll() {
    constexpr Names names = namesOf(Table);
    std::vector<ZQGroupMasterData> groups;
    // Rows come back in display order, those with a NULL DisplayNo first, as SQLite sorts NULL
    // before numbers.
    for (const SQLiteRow &row :
         db_->executeReadAll(std::string("select rowid as ") + names.idKey + ", " + names.master +
                             ".* from " + names.master + " order by DisplayNo;")) {
        groups.push_back(mapping(row));
    }
    return groups;
}

template <int Generation, GroupTable Table>
int64_t GroupMasterDao<Generation, Table>::insert(const ZQGroupMasterData &group) {
    constexpr Names names = namesOf(Table);
    // The column list and the value list grow side by side and must stay in step. For
    // third-generation bookmarks they end as "Name, DisplayNo, Filter, BookmarkColor" and "?, ?,
    // 0, ?", with three bound parameters.
    std::string columns = "Name, DisplayNo", values = "?, ?";
    if (Table == GroupTable::Bookmark) {
        columns += ", Filter";
        // Filter is written as a literal 0 and takes no parameter, so the group's attribute1 is
        // not stored.
        values += ", 0";
    }
    SQLiteParams params{records::orNull(group.groupName()), records::orNull(group.displayOrder())};
    if constexpr (Generation == 3) {
        columns += std::string(", ") + names.color;
        values += ", ?";
        params.push_back(group.colorCodeInteger());
    }
    db_->executeNonQuery(
        std::string("insert into ") + names.master + "( " + columns + ") values( " + values + " );",
        params);
    // The id is per connection and changes with the next insert, so it is fetched at once.
    return db_->lastInsertRowId();
}

template <int Generation, GroupTable Table>
void GroupMasterDao<Generation, Table>::update(const ZQGroupMasterData &group) {
    constexpr Names names = namesOf(Table);
    // Filter is not among the columns set, so a bookmark keeps its stored filter whatever
    // attribute1 holds.
    std::string sets = "Name = ?, DisplayNo = ?";
    SQLiteParams params{records::orNull(group.groupName()), records::orNull(group.displayOrder())};
    if constexpr (Generation == 3) {
        sets += std::string(", ") + names.color + " = ?";
        params.push_back(group.colorCodeInteger());
    }
    // The id follows the optional colour because its question mark comes last in the statement.
    params.push_back(groupIdOrNull(group));
    db_->executeNonQuery(
        std::string("update ") + names.master + " set " + sets + " where rowid = ?;", params);
}

// Only the master row goes; the links stay until GroupLinkDao's removeGroupId deletes them. SQLite
// may give a freed rowid to a later row, and links left behind would then join to that other
// group.
template <int Generation, GroupTable Table>
void GroupMasterDao<Generation, Table>::remove(const ZQGroupMasterData &group) {
    db_->executeNonQuery(std::string("delete from ") + namesOf(Table).master + " where rowid = ?;",
                         {groupIdOrNull(group)});
}

template <int Generation, GroupTable Table>
GroupLinkDao<Generation, Table>::GroupLinkDao(std::shared_ptr<ZQSQLite> database)
    : db_(std::move(database)) {}

template <int Generation, GroupTable Table>
void GroupLinkDao<Generation, Table>::createTable() {
    if constexpr (Table == GroupTable::Bookmark) {
        db_->executeNonQuery("CREATE TABLE main.Bookmark ( CardID INTEGER, BookmarkID INTEGER );");
        // SQLite searches an index from its first column. The second generation's order therefore
        // serves lookups by bookmark, and the third's lookups by card, such as the one in
        // selectGroupIds.
        db_->executeNonQuery(Generation == 2
                                 ? "CREATE INDEX idx_bmcard ON Bookmark (BookmarkID, CardID);"
                                 : "CREATE INDEX idx_bmcard ON Bookmark (CardID, BookmarkID);");
    } else {
        db_->executeNonQuery(
            "CREATE TABLE main.MyList ( CardID INTEGER, MyListID INTEGER, DispNo INTEGER );");
        // CardID comes first here in both generations, which suits the lookup by card.
        db_->executeNonQuery("CREATE INDEX idx_mlcard ON MyList (CardID,MyListID,DispNo);");
    }
}

template <int Generation, GroupTable Table>
std::vector<int64_t> GroupLinkDao<Generation, Table>::selectGroupIds(int64_t cardId) {
    constexpr Names names = namesOf(Table);
    // The column is qualified with its table, for example "Bookmark.BookmarkID", to keep it apart
    // from the joined master's columns.
    const std::string link = names.link, linkId = link + "." + names.linkId;
    std::vector<int64_t> ids;
    // The inner join drops links whose group has no master row. The order is that of the master's
    // DisplayNo; the link's own DispNo is not used. The spelling CardId matches CardID because
    // SQLite ignores case in column names.
    for (const SQLiteRow &row :
         db_->executeReadAll("select " + linkId + " from " + link + " inner join " + names.master +
                                 " on " + linkId + " = " + names.master + ".rowid where " + link +
                                 ".CardId = ? order by " + names.master + ".DisplayNo;",
                             {cardId})) {
        // The result is looked up by the bare column name, although the query writes it with its
        // table in front.
        if (std::optional<int64_t> id = records::numberAt(row, names.linkId)) ids.push_back(*id);
    }
    return ids;
}

template <int Generation, GroupTable Table>
void GroupLinkDao<Generation, Table>::insertCardId(const OptionalInteger &cardId,
                                                   const OptionalInteger &groupId) {
    // Nothing here prevents duplicates: the link tables have no UNIQUE constraint, so linking the
    // same card and group twice stores two rows. An absent id is stored as NULL.
    if constexpr (Table == GroupTable::Bookmark) {
        db_->executeNonQuery("insert into Bookmark( CardID, BookmarkID) values( ?, ? );",
                             {records::orNull(cardId), records::orNull(groupId)});
    } else if constexpr (Generation == 2) {
        // The list id fills the named parameter too, which SQLite numbers 3.
        db_->executeNonQuery(
            "insert into MyList( CardID, MyListID, DispNo) values( ?, ?, (select Max(DispNo) + 1 "
            "from MyList where MyListID = @myListId) );",
            {records::orNull(cardId), records::orNull(groupId), records::orNull(groupId)});
    } else {
        // Every new link gets DispNo 0 in this generation, so the column does not tell the order
        // in which cards were added.
        db_->executeNonQuery("insert into MyList( CardID, MyListID, DispNo) values( ?, ?, 0 );",
                             {records::orNull(cardId), records::orNull(groupId)});
    }
}

template <int Generation, GroupTable Table>
void GroupLinkDao<Generation, Table>::removeCardId(const OptionalInteger &cardId) {
    // Removes the card from all groups of this kind. An absent id is bound as 0, not NULL, so it
    // does not match the links that insertCardId stored with a NULL card.
    db_->executeNonQuery(std::string("delete from ") + namesOf(Table).link + " where CardID = ?;",
                         {cardId.value_or(0)});
}

template <int Generation, GroupTable Table>
void GroupLinkDao<Generation, Table>::removeGroupId(const OptionalInteger &groupId) {
    constexpr Names names = namesOf(Table);
    // Removes every card's link to the group and leaves the master row alone. An absent id is
    // bound as 0 here as well.
    db_->executeNonQuery(
        std::string("delete from ") + names.link + " where " + names.linkId + " = ?;",
        {groupId.value_or(0)});
}

// The bodies are in this source file, so each pair of generation and table that other code uses
// has to be instantiated here.
template class GroupMasterDao<2, GroupTable::Bookmark>;
template class GroupMasterDao<3, GroupTable::Bookmark>;
template class GroupMasterDao<2, GroupTable::MyList>;
template class GroupMasterDao<3, GroupTable::MyList>;
template class GroupLinkDao<2, GroupTable::Bookmark>;
template class GroupLinkDao<3, GroupTable::Bookmark>;
template class GroupLinkDao<2, GroupTable::MyList>;
template class GroupLinkDao<3, GroupTable::MyList>;

}  // namespace vq::olmera23
