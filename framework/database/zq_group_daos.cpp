/*
 * zq_group_daos.cpp: the access objects of group_master and group_relation.
 *
 *   Groups            ZQGroupMasterDao: createTable, mapping, selectByGroupKind, insert,
 *                     update, remove, truncate
 *   Memberships       ZQGroupRelationDao: createTable, insertCardId, removeCardId,
 *                     removeGroupId, selectGroupIdsByNameCardId, truncate
 */
#include "dao_reads.h"
#include "record_values.h"
#include "vq/zq_groups.h"

namespace vq {

using records::orNull;

ZQGroupMasterDao::ZQGroupMasterDao(std::shared_ptr<ZQSQLite> database) : db_(std::move(database)) {}

// group_id alone is the primary key, so an id cannot be reused under another kind. The index
// covers the filter and the sort order of selectByGroupKind.
void ZQGroupMasterDao::createTable() {
    db_->executeNonQuery(
        "create table if not exists group_master (         group_id       TEXT,         "
        "group_kind     INTEGER,         group_name     TEXT,         display_order  INTEGER,    "
        "     sub_group_id   TEXT,         PRIMARY KEY (group_id)       );");
    db_->executeNonQuery(
        "create index if not exists IDX_GROUP_MASTER_KIND_AND_ORDER on         "
        "group_master(group_kind, display_order);");
}

// Fills only the five columns of the table, and only those that yield a value. Fields such as
// nameCardCount or primaryGroup do not come from here and keep the record's defaults.
ZQGroupMasterData ZQGroupMasterDao::mapping(const SQLiteRow &row) {
    using namespace records;
    ZQGroupMasterData record;
    if (OptionalText id = textAt(row, "group_id")) record.setGroupId(id);
    if (OptionalText name = textAt(row, "group_name")) record.setGroupName(name);
    if (OptionalInteger kind = numberAt(row, "group_kind")) record.setGroupKind(kind);
    if (OptionalInteger order = numberAt(row, "display_order")) record.setDisplayOrder(order);
    if (OptionalText code = textAt(row, "sub_group_id")) record.setSubGroupId(code);
    return record;
}

// Rows of the same kind come back in display order. Groups that share a display_order have no
// fixed order among themselves, as the query names no second sort column.
std::vector<ZQGroupMasterData> ZQGroupMasterDao::selectByGroupKind(int32_t kind) {
    return records::allRecords(
        *db_,
        "select         *       from         group_master       where         group_kind = ?     "
        "  order by         display_order;",
        {kind}, &mapping);
}

// Group names are not unique in the table, so only one of several groups with the same name and
// kind is returned. A name bound as NULL finds nothing, even if a row holds NULL there.
std::optional<ZQGroupMasterData> ZQGroupMasterDao::selectByGroupKind(int32_t kind,
                                                                     const OptionalText &name) {
    return records::firstRecord(
        *db_,
        "select     *     from     group_master     where     group_kind = ?     and     "
        "group_name = ?;",
        {kind, orNull(name)}, &mapping);
}

// The bound values must follow the column list. A group_id already in the table breaks the primary
// key, so an existing group is changed through update.
void ZQGroupMasterDao::insert(const ZQGroupMasterData &record) {
    db_->executeNonQuery(
        "insert into group_master(         group_id,         group_kind,         group_name,     "
        "    display_order,         sub_group_id)       values(         ?,         ?,         ?, "
        "        ?,         ?       );",
        {orNull(record.groupId()), orNull(record.groupKind()), orNull(record.groupName()),
         orNull(record.displayOrder()), orNull(record.subGroupId())});
}

// The id and the kind select the row and are not changed. Since both must match, a record with the
// right id but another kind updates nothing. The new values come first in the list because the
// where clause is last in the statement.
void ZQGroupMasterDao::update(const ZQGroupMasterData &record) {
    db_->executeNonQuery(
        "update group_master set         group_name = ?,         display_order = ?,         "
        "sub_group_id = ?       where group_id = ?         and group_kind = ?;",
        {orNull(record.groupName()), orNull(record.displayOrder()), orNull(record.subGroupId()),
         orNull(record.groupId()), orNull(record.groupKind())});
}

// Deletes the group row only. The tables declare no foreign key between them, so the memberships
// stay in group_relation until removeGroupId is called for the same group and kind.
void ZQGroupMasterDao::remove(const ZQGroupMasterData &record) {
    db_->executeNonQuery("delete from group_master     where group_id = ?     and group_kind = ?;",
                         {orNull(record.groupId()), orNull(record.groupKind())});
}

// Removes the rows but keeps the table and its index, so createTable need not run again.
void ZQGroupMasterDao::truncate() {
    db_->executeNonQuery("delete from group_master;", {});
}

ZQGroupRelationDao::ZQGroupRelationDao(std::shared_ptr<ZQSQLite> database)
    : db_(std::move(database)) {}

// The three-column key lets a card be in a group once per kind. The first index serves lookups by
// card, as in selectGroupIdsByNameCardId and removeCardId, and the second lookups by group, as in
// removeGroupId.
void ZQGroupRelationDao::createTable() {
    db_->executeNonQuery(
        "create table if not exists group_relation (         group_kind      INTEGER,         "
        "group_id        TEXT,         name_card_id    TEXT,         group_order     INTEGER,    "
        "     name_card_order INTEGER,         PRIMARY KEY (group_kind, group_id, name_card_id)  "
        "     );");
    db_->executeNonQuery(
        "create index if not exists IDX_GROUP_RELATION_GROUP_ORDER on         "
        "group_relation(group_kind, name_card_id, group_order);");
    db_->executeNonQuery(
        "create index if not exists IDX_GROUP_RELATION_NAME_CARD_ORDER on         "
        "group_relation(group_kind, group_id, name_card_order);");
}

// Both order columns start at 0. The statement does not check that the group exists in
// group_master, and adding the same card to the same group and kind twice breaks the primary key.
void ZQGroupRelationDao::insertCardId(const OptionalText &cardId, const OptionalText &groupId,
                                      int32_t kind) {
    db_->executeNonQuery(
        "insert into group_relation(         group_kind,         group_id,         "
        "name_card_id,        group_order,         name_card_order)       values(         ?, ?, "
        "?, 0, 0       );",
        {kind, orNull(groupId), orNull(cardId)});
}

// Takes the card out of every group of this kind at once; its memberships under other kinds stay.
void ZQGroupRelationDao::removeCardId(const OptionalText &cardId, int32_t kind) {
    db_->executeNonQuery(
        "delete from group_relation       where         group_relation.group_kind = ?         "
        "and         group_relation.name_card_id = ?       ;",
        {kind, orNull(cardId)});
}

// The counterpart for a whole group: all its cards lose this membership, while the group's own row
// in group_master is not touched.
void ZQGroupRelationDao::removeGroupId(const OptionalText &groupId, int32_t kind) {
    db_->executeNonQuery(
        "delete from group_relation       where         group_relation.group_kind = ?         "
        "and         group_relation.group_id = ?     ;",
        {kind, orNull(groupId)});
}

// The inner join leaves out memberships whose group has no row in group_master, so the result can
// be shorter than the number of relation rows. The groups are sorted by the display_order of
// group_master; group_order plays no part. Because group_id is unique there, the join does not
// repeat an id.
std::vector<std::string> ZQGroupRelationDao::selectGroupIdsByNameCardId(const OptionalText &cardId,
                                                                        int32_t kind) {
    std::vector<std::string> ids;
    for (const SQLiteRow &row : db_->executeReadAll(
             "select         group_relation.group_id       from         group_relation           "
             "inner join group_master on             group_relation.group_id = "
             "group_master.group_id       where         group_relation.group_kind = ?         and "
             "        group_relation.name_card_id = ?       order by         "
             "group_master.display_order;",
             {kind, orNull(cardId)})) {
        if (OptionalText id = records::textAt(row, "group_id")) ids.push_back(*id);
    }
    return ids;
}

// Empties the memberships alone; group_master has its own truncate, so clearing both tables takes
// both calls.
void ZQGroupRelationDao::truncate() {
    db_->executeNonQuery("delete from group_relation;", {});
}

}  // namespace vq
