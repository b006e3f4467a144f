/*
 * vq/zq_olmera_settings_tables.h: the four small tables of the second and third older device
 * generations' databases.
 *
 *   Version           ZQOlmera2SysSetDao, ZQOlmera3SysSetDao: createTable, version
 *   Device settings   ZQOlmera2ComSetDao, ZQOlmera3ComSetDao: createTable, updatePassword,
 *                     serialPasswordData; comSetColumns
 *   Identity          ZQOlmera2DBSetDao, ZQOlmera3DBSetDao: createTable, insert, updateHashId
 *                     (third generation), getData
 *   Boxes             ZQOlmera2FolSetDao, ZQOlmera3FolSetDao: mapping, createTable, insert,
 *                     update, updateCardCount, updateNewestRegDate (third generation), remove,
 *                     nameCardCount, nameCardCountByBoxId, select, selectAll
 *
 * Every access object is handed an open connection by its caller (the desktop application,
 * the PC backup writer, the daemon's volume watch) and keeps it for its lifetime; it never
 * opens, attaches or closes one. createTable is meant for a new, empty database. Nothing is
 * caught: a failure is the connection's ZQException (code 5 not open, code 4 a statement
 * failed) and reaches the caller. Every value is bound; only the DBSet objects put a schema
 * name into their statements, and they accept only a plain identifier.
 *
 * A box is carried in the card database's group record (ZQGroupMasterData, kind 1): groupId is
 * the row id in decimal, attribute1 the theme colour, primaryGroup the current-box mark.
 */
#ifndef VQ_ZQ_OLMERA_SETTINGS_TABLES_H
#define VQ_ZQ_OLMERA_SETTINGS_TABLES_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vq/export.h"
#include "vq/zq_groups.h"
#include "vq/zq_olmera_records.h"
#include "vq/zq_property.h"
#include "vq/zq_sqlite.h"

namespace vq {
namespace olmera23 {

/* Table SysSet: the database's version, one row. */
template <int Generation>
class VQ_API SysSetDao {
public:
    explicit SysSetDao(std::shared_ptr<ZQSQLite> database);

    /* createTable: "CREATE TABLE SysSet ( Version TEXT );", then the row with "0100". */
    void createTable();

    /*
     * version: the version of the first row as text.
     *   (1) No row, a NULL value or one that is not text: the empty text.
     *   (2) A value with a point, or without one that is not four characters long, as it is.
     *   (3) Four characters without a point: the first two, less a leading 0, a point and the
     *       last two ("0100" gives "1.00", "1203" gives "12.03", "0012" gives "0.12").
     */
    std::string version();

private:
    std::shared_ptr<ZQSQLite> db_;
};

/* One column of a generation's ComSet: its name, its declared type ("" for none), whether the
 * row insert of createTable names it and the value it stores there (nothing for NULL). */
struct ComSetColumn {
    const char *name;
    const char *type;
    bool inserted;
    std::optional<int64_t> value;
};

/* comSetColumns: the columns of the generation's ComSet in the order of its statements: 81 in
 * the second generation, 98 in the third. */
VQ_API const std::vector<ComSetColumn> &comSetColumns(int generation);

/* Table ComSet: the device's settings, one row; only the password mark (PwCheck) and the
 * password are read and written after the row is made. */
template <int Generation>
class VQ_API ComSetDao {
public:
    explicit ComSetDao(std::shared_ptr<ZQSQLite> database);

    /*
     * createTable: the table with the generation's columns, then its one row with the first
     * values (NULL for Password and kw_kw). The third generation's insert leaves out the twelve
     * columns whose names end in Yomi, which stay NULL.
     */
    void createTable();

    /* updatePassword: PwCheck 1 or 0 by the mark and Password the text (absent as NULL), in
     * every row. */
    void updatePassword(const OptionalText &password, bool pwCheck);

    /* serialPasswordData: a record with passwordMark from PwCheck and password from Password of
     * the first row, each only when not NULL (the serial number stays unset); nothing without a
     * row. */
    std::optional<SerialPasswordData<Generation>> serialPasswordData();

private:
    std::shared_ptr<ZQSQLite> db_;
};

/*
 * Table DBSet, in the schema the caller names ("main" for the connection's own file): the
 * device's serial number and the identifier of the database instance.
 */
template <int Generation>
class VQ_API DBSetDao {
public:
    /*
     * DBSetDao: an access object for the table in the schema.
     *   (1) The schema name is put into the statements, so it must be a plain identifier
     *       ([A-Za-z_][A-Za-z0-9_]*); any other raises ZQException code 13
     *       "スキーマ名が不正" with the name as appendix.
     */
    DBSetDao(std::shared_ptr<ZQSQLite> database, std::string dbName);

    /* createTable: "CREATE TABLE <schema>.DBSet ( SerialNo TEXT, HashID TEXT );"; the third
     * generation's has IF NOT EXISTS (a second create changes nothing), the second's fails
     * with code 4. */
    void createTable();

    /* insert: one row with the serial number and hash (absent as NULL). */
    void insert(const OptionalText &serialNumber, const OptionalText &hash);

    /* updateHashId: HashID of every row (third generation). */
    void updateHashId(const OptionalText &hash) requires(Generation == 3);

    /* getData: the first row's record (each text only when not NULL); nothing without a row. */
    std::optional<DBSetData<Generation>> getData();

    const std::string &dbName() const { return dbName_; }

private:
    std::shared_ptr<ZQSQLite> db_;
    std::string dbName_;
};

/* Table FolSet: the boxes of the device, one row each; the row id is the box id. */
template <int Generation>
class VQ_API FolSetDao {
public:
    explicit FolSetDao(std::shared_ptr<ZQSQLite> database);

    /*
     * mapping: a box record from a row: groupId the box_id in decimal, groupName, groupKind 1,
     * attribute1 the ThemeColor as read, displayOrder, nameCardCount, primaryGroup exactly when
     * Current is onMark, and (third generation) newestRegDate; a column that is absent or NULL
     * leaves its field as a new record has it.
     */
    static ZQGroupMasterData mapping(const SQLiteRow &row);

    /* createTable: the table (the third generation with NewestRegDate), and the index
     * idx_folname on Name in the second generation. */
    void createTable();

    /*
     * insert: a row from the box: Name, ThemeColor, DisplayNo, CardCount, Current (onMark when
     * primaryGroup, else offMark) and (third generation) NewestRegDate; absent values as NULL.
     * Returns the new row id, the box's id; the record is not changed.
     *   (1) A box without a name or with another box's name fails with code 4.
     */
    int64_t insert(const ZQGroupMasterData &box);

    /* update: the same columns of the row whose id is the integer of groupId (a box without an
     * id touches no row). */
    void update(const ZQGroupMasterData &box);

    /* updateCardCount: CardCount of the box. */
    void updateCardCount(int64_t cardCount, int64_t boxId);

    /* updateNewestRegDate: NewestRegDate of the box (third generation); an absent date
     * changes no row. */
    void updateNewestRegDate(const OptionalText &date, int64_t boxId) requires(Generation == 3);

    /* remove: the row whose id is the integer of groupId (a box without an id touches none). */
    void remove(const ZQGroupMasterData &box);

    /* nameCardCount: the sum of CardCount over the boxes; 0 for none. */
    int64_t nameCardCount();

    /* nameCardCountByBoxId: CardCount of the box; 0 when there is no such box. */
    int64_t nameCardCountByBoxId(int64_t boxId);

    /* select: the box, or nothing. selectAll: every box by DisplayNo. */
    std::optional<ZQGroupMasterData> select(int64_t boxId);
    std::vector<ZQGroupMasterData> selectAll();

private:
    std::shared_ptr<ZQSQLite> db_;
};

extern template class SysSetDao<2>;
extern template class SysSetDao<3>;
extern template class ComSetDao<2>;
extern template class ComSetDao<3>;
extern template class DBSetDao<2>;
extern template class DBSetDao<3>;
extern template class FolSetDao<2>;
extern template class FolSetDao<3>;

}  // namespace olmera23

using ZQOlmera2SysSetDao = olmera23::SysSetDao<2>;
using ZQOlmera3SysSetDao = olmera23::SysSetDao<3>;
using ZQOlmera2ComSetDao = olmera23::ComSetDao<2>;
using ZQOlmera3ComSetDao = olmera23::ComSetDao<3>;
using ZQOlmera2DBSetDao = olmera23::DBSetDao<2>;
using ZQOlmera3DBSetDao = olmera23::DBSetDao<3>;
using ZQOlmera2FolSetDao = olmera23::FolSetDao<2>;
using ZQOlmera3FolSetDao = olmera23::FolSetDao<3>;

}  // namespace vq

#endif
