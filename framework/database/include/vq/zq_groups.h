/*
 * vq/zq_groups.h: the groups of a card database (tables group_master and group_relation).
 *
 *   Group kinds       kGroupKindBox, kGroupKindBookmark, kGroupKindMyList
 *   The group         ZQGroupMasterData (dictionary form, equality, colour code and colours)
 *   Membership        ZQGroupRelationData
 *   Access objects    ZQGroupMasterDao, ZQGroupRelationDao
 *
 * A card database sorts cards into named groups of three kinds: boxes, bookmarks and my lists.
 * A card belongs to a group only through a group_relation row. A group's colour code (kept in
 * group_master.sub_group_id) is the decimal index of its colour in the fixed table of its
 * kind: nine colours for bookmarks, nine for my lists, none for boxes. The group record is
 * also the group shape of the card record's bookmark and my-list lists and of the older
 * devices' readers.
 */
#ifndef VQ_ZQ_GROUPS_H
#define VQ_ZQ_GROUPS_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/plist.h"
#include "platform/raster.h"
#include "vq/export.h"
#include "vq/zq_property.h"
#include "vq/zq_sqlite.h"

namespace vq {

inline constexpr int64_t kGroupKindBox = 1;
inline constexpr int64_t kGroupKindBookmark = 2;
inline constexpr int64_t kGroupKindMyList = 3;

/* Any value, or none. */
using OptionalValue = std::optional<plist::Value>;

class VQ_API ZQGroupMasterData {
public:
    /* A new record: every text, boxed number and attribute1 absent, numbers 0, flags false. */
    ZQGroupMasterData() = default;

    /*
     * fromDictionary: "groupId", "groupName", "subGroupId", "parentId", "newestRegDate" (texts),
     * "groupKind", "displayOrder" (numbers) and "attribute1" (any value) as they are, absent
     * when missing or of another type; "nameCardCount" and "parentDataKind" as integers and
     * "primaryGroup" as a truth value (0 and false when missing).
     */
    static ZQGroupMasterData fromDictionary(const plist::Dict &dictionary);

    /*
     * toDictionary: "groupName", "groupKind", "nameCardCount", "primaryGroup" and
     * "parentDataKind" always; "groupId", "displayOrder", "subGroupId", "attribute1",
     * "parentId" and "newestRegDate" when present.
     *   (1) A record without a name or a kind throws std::invalid_argument.
     */
    plist::Dict toDictionary() const;

    /*
     * isEqual: groupId, groupName, groupKind, displayOrder, nameCardCount, primaryGroup,
     * attribute1, newestRegDate and colorCode all agree (two absent values agree).
     */
    bool isEqual(const ZQGroupMasterData &other) const;
    bool operator==(const ZQGroupMasterData &other) const { return isEqual(other); }

    /*
     * isEqualToGroupData: the same name, display order and colour code (two absent colour
     * codes agree); a record without a name or display order matches nothing.
     */
    bool isEqualToGroupData(const ZQGroupMasterData &other) const;

    /* colorCode, setColorCode: another name of subGroupId. */
    OptionalText colorCode() const { return subGroupId(); }
    void setColorCode(OptionalText code) { setSubGroupId(std::move(code)); }

    /* colorCodeInteger: the integer reading of the colour code; 0 when absent or empty.
     * setColorCodeInteger stores the decimal text. */
    int64_t colorCodeInteger() const;
    void setColorCodeInteger(int64_t code);

    /* color: the entry of the kind's colour table the code names; nothing when the code is
     * absent, empty or outside the table (always nothing for boxes). */
    std::optional<platform::raster::Color> color() const;

    /* colorCodeString: "[RRGGBB]" (upper-case hexadecimal) of color; colorCodeHexString the
     * six digits alone; both empty without a colour. */
    std::string colorCodeString() const;
    std::string colorCodeHexString() const;

    /*
     * setColorCodeHexString: the index of the kind's table colour that six hexadecimal digits
     * (either case) spell.
     *   (1) The code becomes "0" first; a text that is not six hexadecimal digits, a colour
     *       not in the table and any text on a kind without a table leave it "0".
     */
    void setColorCodeHexString(std::string_view hex);

    /* groupNameWithColorCode: colorCodeString followed by the name ("[50B040]Sales"). */
    std::string groupNameWithColorCode() const;

    /* colors: the colour table of the kind: nine colours for bookmarks and for my lists, an
     * empty table for any other kind. */
    static const std::vector<platform::raster::Color> &colors(int64_t kind);

    VQ_PROPERTY(OptionalText, groupId, setGroupId)
    VQ_PROPERTY(OptionalInteger, groupKind, setGroupKind)
    VQ_PROPERTY(OptionalText, groupName, setGroupName)
    /* The name before an edit, kept for the application; not stored. */
    VQ_PROPERTY(OptionalText, beforeGroupName, setBeforeGroupName)
    VQ_PROPERTY(OptionalInteger, displayOrder, setDisplayOrder)
    VQ_PROPERTY(OptionalText, subGroupId, setSubGroupId)
    /* Not stored: filled by the callers that list groups. */
    VQ_PROPERTY(int64_t, nameCardCount, setNameCardCount)
    /* Not stored: the current box of an older device. */
    VQ_PROPERTY(bool, primaryGroup, setPrimaryGroup)
    /* Not stored: an older device's extra group attribute (a theme colour, a filter). */
    VQ_PROPERTY(OptionalValue, attribute1, setAttribute1)
    VQ_PROPERTY(bool, checked, setChecked)
    VQ_PROPERTY(bool, isDummy, setIsDummy)
    VQ_PROPERTY(OptionalText, parentId, setParentId)
    VQ_PROPERTY(int32_t, parentDataKind, setParentDataKind)
    VQ_PROPERTY(OptionalInteger, parentDeviceId, setParentDeviceId)
    VQ_PROPERTY(OptionalText, newestRegDate, setNewestRegDate)
};

/* One group_relation row, for callers; no access object reads or writes it whole. */
class VQ_API ZQGroupRelationData {
public:
    VQ_PROPERTY(OptionalInteger, groupKind, setGroupKind)
    VQ_PROPERTY(OptionalText, groupId, setGroupId)
    VQ_PROPERTY(OptionalText, nameCardId, setNameCardId)
    VQ_PROPERTY(OptionalInteger, groupOrder, setGroupOrder)
    VQ_PROPERTY(OptionalInteger, nameCardOrder, setNameCardOrder)
};

/*
 * The access objects keep the card database's opened connection for their lifetime and run
 * single statements; statement failures leave as ZQException (codes 4 and 5). Absent values
 * are bound as NULL.
 */
class VQ_API ZQGroupMasterDao {
public:
    explicit ZQGroupMasterDao(std::shared_ptr<ZQSQLite> database);

    /* createTable: group_master and its index IDX_GROUP_MASTER_KIND_AND_ORDER. */
    void createTable();

    /* mapping: group_id, group_name, group_kind, display_order and sub_group_id, each only
     * when present and not NULL. */
    static ZQGroupMasterData mapping(const SQLiteRow &row);

    /* selectByGroupKind: the groups of the kind by display order. */
    std::vector<ZQGroupMasterData> selectByGroupKind(int32_t kind);

    /* selectByGroupKind: the first group of the kind with that name, or nothing. */
    std::optional<ZQGroupMasterData> selectByGroupKind(int32_t kind, const OptionalText &name);

    void insert(const ZQGroupMasterData &record);

    /* update: name, display order and colour code, by id and kind. */
    void update(const ZQGroupMasterData &record);

    /* remove: the group row by id and kind; its memberships stay (removeGroupId). */
    void remove(const ZQGroupMasterData &record);

    /* truncate: every group. */
    void truncate();

private:
    std::shared_ptr<ZQSQLite> db_;
};

class VQ_API ZQGroupRelationDao {
public:
    explicit ZQGroupRelationDao(std::shared_ptr<ZQSQLite> database);

    /* createTable: group_relation and its indexes IDX_GROUP_RELATION_GROUP_ORDER and
     * IDX_GROUP_RELATION_NAME_CARD_ORDER. */
    void createTable();

    /* insertCardId: the card into the group, both orders 0; code 4 when it is already in. */
    void insertCardId(const OptionalText &cardId, const OptionalText &groupId, int32_t kind);

    /* removeCardId: the card out of every group of the kind. */
    void removeCardId(const OptionalText &cardId, int32_t kind);

    /* removeGroupId: every card out of the group. */
    void removeGroupId(const OptionalText &groupId, int32_t kind);

    /* selectGroupIdsByNameCardId: the ids of the groups of the kind that hold the card, by
     * the groups' display order; memberships of groups no longer in group_master left out. */
    std::vector<std::string> selectGroupIdsByNameCardId(const OptionalText &cardId, int32_t kind);

    /* truncate: every membership. */
    void truncate();

private:
    std::shared_ptr<ZQSQLite> db_;
};

}  // namespace vq

#endif
