/*
 * vq/zq_olmera_groups.h: the bookmarks and my lists of a second- or third-generation box
 * database.
 *
 *   Group kinds       GroupTable
 *   Masters           ZQOlmera2BookmarkMasterDao, ZQOlmera3BookmarkMasterDao,
 *                     ZQOlmera2MyListMasterDao, ZQOlmera3MyListMasterDao: mapping, createTable,
 *                     selectByName, selectAll, insert, update, remove
 *   Links             ZQOlmera2BookmarkDao, ZQOlmera3BookmarkDao, ZQOlmera2MyListDao,
 *                     ZQOlmera3MyListDao: createTable, selectBookmarkIdsByNameCardId /
 *                     selectMyListIdsByNameCardId, insertCardId, removeCardId,
 *                     removeBookmarkId / removeMyListId
 *
 * A group (a bookmark, a my list) is a master row (BookmarkMaster, MyListMaster) identified by
 * its row id; a card belongs to it through a link row (Bookmark, MyList) of the card's and the
 * group's row ids. Links have no key: a card linked twice is stored twice. Nothing cascades:
 * removing a master row leaves its links, which the link selects then leave out.
 *
 * A master row is carried in the group record ZQGroupMasterData: groupId the row id in
 * decimal, groupName, groupKind 2 (bookmark) or 3 (my list), displayOrder, a bookmark's Filter
 * as attribute1 (written 0, never updated) and, third generation, the colour code (written
 * from the record's colour code as an integer, 0 without one). The third generation has no
 * name indexes; its new my-list links get DispNo 0, the second generation's one more than the
 * list's largest (NULL for the first link of a list, the largest of no numbers being NULL).
 *
 * Groups come back by DisplayNo, which these classes never renumber. Failures are the
 * connection's ZQException: code 5 not open, code 4 a statement failed (among them a group
 * without a name or with another group's name).
 */
#ifndef VQ_ZQ_OLMERA_GROUPS_H
#define VQ_ZQ_OLMERA_GROUPS_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vq/export.h"
#include "vq/zq_groups.h"
#include "vq/zq_property.h"
#include "vq/zq_sqlite.h"

namespace vq {
namespace olmera23 {

enum class GroupTable { Bookmark, MyList };

/* The master table of the groups of one kind. */
template <int Generation, GroupTable Table>
class VQ_API GroupMasterDao {
public:
    explicit GroupMasterDao(std::shared_ptr<ZQSQLite> database);

    /* mapping: a group record from a master row; a NULL column leaves its field absent, the
     * kind is set in any case. */
    static ZQGroupMasterData mapping(const SQLiteRow &row);

    /* createTable: "main.BookmarkMaster" or "main.MyListMaster" and, second generation, its
     * name index. */
    void createTable();

    /* selectByName: the group of that name, or nothing. */
    std::optional<ZQGroupMasterData> selectByName(const std::string &name);

    /* selectAll: every group by DisplayNo. */
    std::vector<ZQGroupMasterData> selectAll();

    /* insert: a row of the group's name and display order (absent: NULL) and, third
     * generation, its colour code; returns the new row id. */
    int64_t insert(const ZQGroupMasterData &group);

    /* update: name, display order (and colour) of the row whose id is groupId; an unknown or
     * absent id changes nothing. */
    void update(const ZQGroupMasterData &group);

    /* remove: the row whose id is groupId; an unknown or absent id removes nothing. */
    void remove(const ZQGroupMasterData &group);

private:
    std::shared_ptr<ZQSQLite> db_;
};

/* The link table of the groups of one kind. */
template <int Generation, GroupTable Table>
class VQ_API GroupLinkDao {
public:
    explicit GroupLinkDao(std::shared_ptr<ZQSQLite> database);

    /* createTable: "main.Bookmark" or "main.MyList" and its index. */
    void createTable();

    /* selectBookmarkIdsByNameCardId, selectMyListIdsByNameCardId: the group ids of the card's
     * links, by the groups' DisplayNo; links whose group has no master row are left out. */
    std::vector<int64_t> selectBookmarkIdsByNameCardId(int64_t cardId) requires(
        Table == GroupTable::Bookmark) {
        return selectGroupIds(cardId);
    }
    std::vector<int64_t> selectMyListIdsByNameCardId(int64_t cardId) requires(Table ==
                                                                              GroupTable::MyList) {
        return selectGroupIds(cardId);
    }

    /* insertCardId: a link of the card to the group (either absent: NULL). */
    void insertCardId(const OptionalInteger &cardId, const OptionalInteger &groupId);

    /* removeCardId: every link of the card (an absent id counts as 0). */
    void removeCardId(const OptionalInteger &cardId);

    /* removeBookmarkId, removeMyListId: every link to the group (an absent id counts as 0). */
    void removeBookmarkId(const OptionalInteger &groupId) requires(Table == GroupTable::Bookmark) {
        removeGroupId(groupId);
    }
    void removeMyListId(const OptionalInteger &groupId) requires(Table == GroupTable::MyList) {
        removeGroupId(groupId);
    }

private:
    std::vector<int64_t> selectGroupIds(int64_t cardId);
    void removeGroupId(const OptionalInteger &groupId);

    std::shared_ptr<ZQSQLite> db_;
};

extern template class GroupMasterDao<2, GroupTable::Bookmark>;
extern template class GroupMasterDao<3, GroupTable::Bookmark>;
extern template class GroupMasterDao<2, GroupTable::MyList>;
extern template class GroupMasterDao<3, GroupTable::MyList>;
extern template class GroupLinkDao<2, GroupTable::Bookmark>;
extern template class GroupLinkDao<3, GroupTable::Bookmark>;
extern template class GroupLinkDao<2, GroupTable::MyList>;
extern template class GroupLinkDao<3, GroupTable::MyList>;

}  // namespace olmera23

using ZQOlmera2BookmarkMasterDao = olmera23::GroupMasterDao<2, olmera23::GroupTable::Bookmark>;
using ZQOlmera3BookmarkMasterDao = olmera23::GroupMasterDao<3, olmera23::GroupTable::Bookmark>;
using ZQOlmera2MyListMasterDao = olmera23::GroupMasterDao<2, olmera23::GroupTable::MyList>;
using ZQOlmera3MyListMasterDao = olmera23::GroupMasterDao<3, olmera23::GroupTable::MyList>;
using ZQOlmera2BookmarkDao = olmera23::GroupLinkDao<2, olmera23::GroupTable::Bookmark>;
using ZQOlmera3BookmarkDao = olmera23::GroupLinkDao<3, olmera23::GroupTable::Bookmark>;
using ZQOlmera2MyListDao = olmera23::GroupLinkDao<2, olmera23::GroupTable::MyList>;
using ZQOlmera3MyListDao = olmera23::GroupLinkDao<3, olmera23::GroupTable::MyList>;

}  // namespace vq

#endif
