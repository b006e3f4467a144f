/*
 * vq/zq_olmera_pc_backups.h: the PC backup databases of the second and third generations.
 *
 *   Records           ZQOlmera2BackupMainData, ZQOlmera3BackupMainData (clone, icon,
 *                     formattedCardCount, byteSizeMB), ZQOlmera2BackupSubData,
 *                     ZQOlmera3BackupSubData (clone), ZQOlmera2BackupFileData
 *   Access objects    ZQOlmera2BackupMainDao, ZQOlmera3BackupMainDao, ZQOlmera2BackupSubDao,
 *                     ZQOlmera3BackupSubDao, ZQOlmera2BackupFileDao
 *   Writer            ZQOlmera2BackupDataFileWriter: createFile, close
 *   Constants         ZQOlmera2BackupDataFileConstants
 *
 * A backup of a device (whole, or chosen boxes or cards) is kept in an SQLite database: the
 * backups in Backup_main (the row id is the backup's id), the boxes of each backup in
 * Backup_sub, and, second generation, the backed-up files cut into parts in Backup_file and
 * the device's serial number and an identifying hash in DBSet. The second generation's
 * database is "budb/budb.db" in a folder the caller chooses and lists many backups; the third
 * generation's holds one backup, row id 0, at a time. The caller (the desktop application)
 * opens the database, decides what is written and in which transactions; the writer only
 * makes a new, empty second-generation database.
 *
 * Backup passwords are user data the format requires: stored and read as given, never
 * logged. Failures are the connection's ZQException (code 5 not open, code 4 a statement
 * failed: an existing table of the second generation, a box without a name, a part stored
 * twice, a second third-generation backup).
 */
#ifndef VQ_ZQ_OLMERA_PC_BACKUPS_H
#define VQ_ZQ_OLMERA_PC_BACKUPS_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app.h"
#include "vq/export.h"
#include "vq/zq_groups.h"
#include "vq/zq_olmera_settings_tables.h"
#include "vq/zq_property.h"
#include "vq/zq_sqlite.h"

namespace vq {
namespace olmera23 {

using OptionalGroups = std::optional<std::vector<ZQGroupMasterData>>;

/* One box of a backup (a Backup_sub row); the group lists and myCardCount are not stored. */
template <int Generation>
class VQ_API BackupSubData {
public:
    /* clone: a new record of the same values, with new group records (made from the groups'
     * dictionary forms) in each group list that is present. */
    BackupSubData clone() const;

    VQ_PROPERTY(OptionalInteger, backupId, setBackupId) /* the backup's row id */
    VQ_PROPERTY(OptionalInteger, boxId, setBoxId)
    VQ_PROPERTY(OptionalText, boxName, setBoxName)
    VQ_PROPERTY(OptionalInteger, byteSize, setByteSize)
    VQ_PROPERTY(OptionalGroups, myListList, setMyListList)
    VQ_PROPERTY(OptionalGroups, bookmarkList, setBookmarkList)
    VQ_PROPERTY(OptionalInteger, cardCount, setCardCount)

    /* The number of own cards of the box (second generation; not stored). */
    OptionalInteger myCardCount() const requires(Generation == 2) { return myCardCount_.get(); }
    void setMyCardCount(OptionalInteger value) requires(Generation == 2) {
        myCardCount_.set(value);
    }

    /* The registration date of the box's newest card (third generation). */
    OptionalText newestRegDate() const requires(Generation == 3) { return newestRegDate_.get(); }
    void setNewestRegDate(OptionalText value) requires(Generation == 3) {
        newestRegDate_.set(std::move(value));
    }

private:
    Property<OptionalInteger> myCardCount_;
    Property<OptionalText> newestRegDate_;
};

/* One backup (a Backup_main row); subList and beforeBackupName are not stored. */
template <int Generation>
class VQ_API BackupMainData {
public:
    using SubList = std::optional<std::vector<BackupSubData<Generation>>>;

    /* clone: a new record of the same values and, when subList is present, a new list of the
     * boxes' clones in order. */
    BackupMainData clone() const;

    /* icon: the image registered as "backup_icon" (platform::app::registerImage); none until
     * a program registers it. */
    static std::shared_ptr<const platform::app::NamedImage> icon();

    /* formattedCardCount: "<cardCount> 枚" (0 when absent). */
    std::string formattedCardCount() const;

    /* byteSizeMB: byteSize in MiB with one decimal, "5.0 MB" (0.0 when absent). */
    std::string byteSizeMB() const;

    VQ_PROPERTY(OptionalInteger, backupId, setBackupId)
    VQ_PROPERTY(OptionalInteger, passwordMark, setPasswordMark)
    /* The backup's password: user data, stored and read unchanged, never logged. */
    VQ_PROPERTY(OptionalText, password, setPassword)
    VQ_PROPERTY(OptionalInteger, backupType, setBackupType)
    VQ_PROPERTY(OptionalText, backupName, setBackupName)
    VQ_PROPERTY(OptionalText, backupDate, setBackupDate)
    VQ_PROPERTY(OptionalInteger, byteSize, setByteSize)
    VQ_PROPERTY(OptionalInteger, cardCount, setCardCount)
    VQ_PROPERTY(SubList, subList, setSubList)
    /* The name before the caller changed it. */
    VQ_PROPERTY(OptionalText, beforeBackupName, setBeforeBackupName)
};

/* Table Backup_main of the generation. */
template <int Generation>
class VQ_API BackupMainDao {
public:
    explicit BackupMainDao(std::shared_ptr<ZQSQLite> database);

    /* mapping: backupId (backup_id), passwordMark (PWON; third generation PwCheck), password,
     * backupType, backupName, backupDate, byteSize, cardCount (CardNum; third CardCount), each
     * only when not NULL. */
    static BackupMainData<Generation> mapping(const SQLiteRow &row);

    /* createTable: the table and its index idx_bkupname (the third generation's IF NOT
     * EXISTS; the second's fails on an existing table). */
    void createTable();

    /* selectAll: every backup by row id. getData: the first, or nothing. */
    std::vector<BackupMainData<Generation>> selectAll();
    std::optional<BackupMainData<Generation>> getData();

    /*
     * insert: a row of the record's stored fields (absent: NULL); returns its row id.
     *   (1) Third generation: the row id 0 and BackupType 0 whatever the record holds; a second
     *       insert without removeAll fails with code 4.
     */
    int64_t insert(const BackupMainData<Generation> &backup);

    /* update: the stored fields of the row of backupId (second generation). */
    void update(const BackupMainData<Generation> &backup) requires(Generation == 2);

    /* removeByBackupId: the row of the id (second generation). */
    void removeByBackupId(const OptionalInteger &backupId) requires(Generation == 2);

    /* removeAll: every row (third generation). */
    void removeAll() requires(Generation == 3);

private:
    std::shared_ptr<ZQSQLite> db_;
};

/* Table Backup_sub of the generation. */
template <int Generation>
class VQ_API BackupSubDao {
public:
    explicit BackupSubDao(std::shared_ptr<ZQSQLite> database);

    /* mapping: backupId, boxId, boxName, byteSize, cardCount (and, third generation,
     * newestRegDate), each only when not NULL. */
    static BackupSubData<Generation> mapping(const SQLiteRow &row);

    /* createTable: the table (the third generation's IF NOT EXISTS). */
    void createTable();

    /* selectByBackupId: the boxes of the backup by row id. */
    std::vector<BackupSubData<Generation>> selectByBackupId(int64_t backupId);

    /* insert: a row of the box's stored fields; a box without a name fails with code 4. */
    int64_t insert(const BackupSubData<Generation> &box);

    /* removeByBackupId: the boxes of the backup (second generation). */
    void removeByBackupId(const OptionalInteger &backupId) requires(Generation == 2);

    /* removeAll: every row (third generation). */
    void removeAll() requires(Generation == 3);

private:
    std::shared_ptr<ZQSQLite> db_;
};

}  // namespace olmera23

using ZQOlmera2BackupSubData = olmera23::BackupSubData<2>;
using ZQOlmera3BackupSubData = olmera23::BackupSubData<3>;
using ZQOlmera2BackupMainData = olmera23::BackupMainData<2>;
using ZQOlmera3BackupMainData = olmera23::BackupMainData<3>;
using ZQOlmera2BackupMainDao = olmera23::BackupMainDao<2>;
using ZQOlmera3BackupMainDao = olmera23::BackupMainDao<3>;
using ZQOlmera2BackupSubDao = olmera23::BackupSubDao<2>;
using ZQOlmera3BackupSubDao = olmera23::BackupSubDao<3>;

/* One part of a backed-up file (a Backup_file row). */
class ZQOlmera2BackupFileData {
public:
    using OptionalBytes = std::optional<std::vector<uint8_t>>;

    VQ_PROPERTY(OptionalInteger, backupId, setBackupId)
    VQ_PROPERTY(OptionalInteger, boxId, setBoxId)
    VQ_PROPERTY(OptionalInteger, fileNumber, setFileNumber)
    VQ_PROPERTY(OptionalInteger, partNumber, setPartNumber)
    VQ_PROPERTY(OptionalBytes, fileData, setFileData)
};

/* Table Backup_file: a file is identified by backup, box and file number; its contents are
 * its parts' bytes in part-number order. */
class VQ_API ZQOlmera2BackupFileDao {
public:
    explicit ZQOlmera2BackupFileDao(std::shared_ptr<ZQSQLite> database);

    /* mapping: the five columns to the fields, each only when not NULL. */
    static ZQOlmera2BackupFileData mapping(const SQLiteRow &row);

    /* createTable: the table (IF NOT EXISTS), keyed by the four numbers. */
    void createTable();

    /* getData: the part, or nothing. */
    std::optional<ZQOlmera2BackupFileData> getData(int64_t backupId, int64_t boxId,
                                                   int64_t fileNumber, int64_t partNumber);

    /* getCount: the number of parts of the backup, of one of its files. */
    int64_t getCount(int64_t backupId);
    int64_t getCount(int64_t backupId, int64_t boxId, int64_t fileNumber);

    /* insert: a row of the part; a part stored twice fails with code 4. Returns its row id. */
    int64_t insert(const ZQOlmera2BackupFileData &part);

private:
    std::shared_ptr<ZQSQLite> db_;
};

/* Makes a new second-generation PC backup database. */
class VQ_API ZQOlmera2BackupDataFileWriter {
public:
    /* ZQOlmera2BackupDataFileWriter: a connection to the file (not yet opened) and the access
     * objects of Backup_main, Backup_sub and DBSet (schema "main") on it. */
    ZQOlmera2BackupDataFileWriter(std::string filePath, std::string serialNumber);

    /*
     * createFile: opens the file (made when missing; its folder must exist) and, in one
     * transaction, creates Backup_main, Backup_sub and DBSet and stores the DBSet row: the
     * serial number and the MD5 (32 lower-case hexadecimal digits) of the serial number
     * followed by the time (platform clock) as "yyyy/MM/dd HH:mm:ss".
     *   (1) A failure rolls the transaction back and raises again: a database that already has
     *       the tables is left as it was.
     */
    void createFile();

    /* close: closes the connection (rolling back an open transaction). */
    void close();

    const std::string &filePath() const { return filePath_; }
    const std::string &serialNumber() const { return serialNumber_; }

    /* The connection, for the caller that goes on to write a backup. */
    const std::shared_ptr<ZQSQLite> &db() const { return db_; }

private:
    std::string filePath_;
    std::string serialNumber_;
    std::shared_ptr<ZQSQLite> db_;
    ZQOlmera2BackupMainDao backupMainDao_;
    ZQOlmera2BackupSubDao backupSubDao_;
    ZQOlmera2DBSetDao dbSetDao_;
};

/* The names and prefixes of the kinds of backup, the date formats and the longest file
 * name. */
class ZQOlmera2BackupDataFileConstants {
public:
    static constexpr int64_t fileNameMaxLength() { return 62; }
    static constexpr const char *backupTypeNameAll() { return "すべてのデータ"; }
    static constexpr const char *backupTypeNameUsing() { return "活用名刺"; }
    static constexpr const char *backupTypeNameWarehouse() { return "倉庫名刺"; }
    static constexpr const char *backupTypeNameCompany() { return "会社名選択"; }
    static constexpr const char *backupTypeNameMyList() { return "マイリスト選択"; }
    static constexpr const char *backupTypeNameBox() { return "ボックス選択"; }
    static constexpr const char *backupTypeNameSelect() { return "選択名刺"; }
    static constexpr const char *backupTypePrefixAll() { return "全データ"; }
    static constexpr const char *backupTypePrefixUsing() { return "活用"; }
    static constexpr const char *backupTypePrefixWarehouse() { return "倉庫"; }
    static constexpr const char *backupTypePrefixCompanyMulti() { return "会社"; }
    static constexpr const char *backupTypePrefixBoxMulti() { return "ボックス"; }
    static constexpr const char *backupTypePrefixSelect() { return "選択"; }
    static constexpr const char *makingDateFormat() { return "yyyy/MM/dd HH:mm:ss"; }
    /* Opens with the left single quotation mark U+2018, a plain character of the pattern, and
     * has full-width colons: 20 May 2013 14:30:00 gives "‘13年05月20日14：30：00". */
    static constexpr const char *fileNameDateFormat() { return "‘yy年MM月dd日HH：mm：ss"; }
};

extern template class olmera23::BackupSubData<2>;
extern template class olmera23::BackupSubData<3>;
extern template class olmera23::BackupMainData<2>;
extern template class olmera23::BackupMainData<3>;
extern template class olmera23::BackupMainDao<2>;
extern template class olmera23::BackupMainDao<3>;
extern template class olmera23::BackupSubDao<2>;
extern template class olmera23::BackupSubDao<3>;

}  // namespace vq

#endif
