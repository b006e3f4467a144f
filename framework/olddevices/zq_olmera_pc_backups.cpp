/*
 * zq_olmera_pc_backups.cpp: the PC backup databases of both generations.
 *
 *   Records           BackupSubData::clone, BackupMainData::clone, icon, formattedCardCount,
 *                     byteSizeMB
 *   Backups           BackupMainDao: mapping, createTable, selectAll, getData, insert, update,
 *                     removeByBackupId, removeAll
 *   Boxes             BackupSubDao: mapping, createTable, selectByBackupId, insert,
 *                     removeByBackupId, removeAll
 *   File parts        ZQOlmera2BackupFileDao
 *   Writer            ZQOlmera2BackupDataFileWriter
 *
 * The third generation's tables differ by column names (PwCheck, CardCount, the mixed-case
 * names of Backup_sub and its NewestRegDate) and keep one backup, row id 0.
 */
#include <cstdio>

#include "record_values.h"
#include "vq/zq_date.h"
#include "vq/zq_hash.h"
#include "vq/zq_olmera_pc_backups.h"

namespace vq::olmera23 {
namespace {

// The columns of Backup_main and Backup_sub that differ between the generations.
template <int Generation>
struct Columns {
    // These names serve both the select texts and the row lookups in mapping, which keeps the two
    // in step. The create, insert, update and delete statements spell the names out, so a renamed
    // column must be changed there too.
    static constexpr const char *passwordMark = Generation == 2 ? "PWON" : "PwCheck";
    static constexpr const char *mainCardCount = Generation == 2 ? "CardNum" : "CardCount";
    // In the second generation the column called id holds the number of the backup that owns the
    // box, not the box's own.
    static constexpr const char *subBackupId = Generation == 2 ? "id" : "BackupID";
    static constexpr const char *subBoxId = Generation == 2 ? "Folder_id" : "FolderID";
    static constexpr const char *subBoxName = Generation == 2 ? "Folder_name" : "FolderName";
    static constexpr const char *subCardCount = Generation == 2 ? "CardNum" : "CardCount";
};

// An absent list stays absent and an empty one stays empty. Each group is rebuilt from its
// dictionary form, so a copy carries exactly what that form carries.
std::optional<std::vector<ZQGroupMasterData>> cloneGroups(
    const std::optional<std::vector<ZQGroupMasterData>> &groups) {
    if (!groups) return std::nullopt;
    std::vector<ZQGroupMasterData> copies;
    for (const ZQGroupMasterData &group : *groups) {
        copies.push_back(ZQGroupMasterData::fromDictionary(group.toDictionary()));
    }
    return copies;
}

// Ends without a semicolon because selectAll closes the statement directly while getData first
// adds a limit. The alias backup_id is the name mapping looks for.
template <int Generation>
std::string mainSelect() {
    using C = Columns<Generation>;
    return std::string("select Backup_main.ROWID as backup_id, ") + C::passwordMark +
           ", Password, BackupType, BackupName, BackupDate, ByteSize, " + C::mainCardCount +
           " from Backup_main order by Backup_main.ROWID";
}

}  // namespace

// Copies field by field, so a field added to the class must be added here or clones will lack it.
template <int Generation>
BackupSubData<Generation> BackupSubData<Generation>::clone() const {
    BackupSubData copy;
    copy.setBackupId(backupId());
    copy.setBoxId(boxId());
    copy.setBoxName(boxName());
    copy.setByteSize(byteSize());
    copy.setCardCount(cardCount());
    // Each generation has one field of its own: the count of own cards in the second, the newest
    // registration date in the third.
    if constexpr (Generation == 2) {
        copy.setMyCardCount(myCardCount());
    } else {
        copy.setNewestRegDate(newestRegDate());
    }
    copy.setMyListList(cloneGroups(myListList()));
    copy.setBookmarkList(cloneGroups(bookmarkList()));
    return copy;
}

// Makes a deep copy: the boxes are cloned one by one, together with their group lists.
template <int Generation>
BackupMainData<Generation> BackupMainData<Generation>::clone() const {
    BackupMainData copy;
    copy.setBackupId(backupId());
    copy.setPasswordMark(passwordMark());
    copy.setPassword(password());
    copy.setBackupType(backupType());
    copy.setBackupName(backupName());
    copy.setBackupDate(backupDate());
    copy.setByteSize(byteSize());
    copy.setCardCount(cardCount());
    // This name has no column in Backup_main, so it passes from one record to another only in
    // memory.
    copy.setBeforeBackupName(beforeBackupName());
    // The list is held in a local for the whole loop. When there is none, the copy's list stays
    // unset and does not become empty.
    if (const SubList boxes = subList()) {
        std::vector<BackupSubData<Generation>> copies;
        for (const BackupSubData<Generation> &box : *boxes) copies.push_back(box.clone());
        copy.setSubList(std::move(copies));
    }
    return copy;
}

template <int Generation>
std::shared_ptr<const platform::app::NamedImage> BackupMainData<Generation>::icon() {
    return platform::app::imageNamed("backup_icon");
}

// An absent count is shown as "0 枚".
template <int Generation>
std::string BackupMainData<Generation>::formattedCardCount() const {
    return std::to_string(cardCount().value_or(0)) + " 枚";
}

// Counts 1048576 bytes to the megabyte and rounds to one decimal: 1572864 bytes give "1.5 MB", and
// an absent size gives "0.0 MB".
template <int Generation>
std::string BackupMainData<Generation>::byteSizeMB() const {
    // Large enough for any 64-bit size, whose megabyte figure has at most 13 digits before the
    // point.
    char text[64];
    std::snprintf(text, sizeof text, "%0.1f MB", double(byteSize().value_or(0)) / 1048576.0);
    return text;
}

template <int Generation>
BackupMainDao<Generation>::BackupMainDao(std::shared_ptr<ZQSQLite> database)
    : db_(std::move(database)) {}

// Fills only the fields the row has values for. The box list is not among them; the boxes are read
// separately through BackupSubDao::selectByBackupId.
template <int Generation>
BackupMainData<Generation> BackupMainDao<Generation>::mapping(const SQLiteRow &row) {
    using C = Columns<Generation>;
    BackupMainData<Generation> backup;
    if (auto id = records::numberAt(row, "backup_id")) backup.setBackupId(id);
    if (auto mark = records::numberAt(row, C::passwordMark)) backup.setPasswordMark(mark);
    if (auto password = records::textAt(row, "Password")) backup.setPassword(password);
    if (auto type = records::numberAt(row, "BackupType")) backup.setBackupType(type);
    if (auto name = records::textAt(row, "BackupName")) backup.setBackupName(name);
    if (auto date = records::textAt(row, "BackupDate")) backup.setBackupDate(date);
    if (auto size = records::numberAt(row, "ByteSize")) backup.setByteSize(size);
    if (auto count = records::numberAt(row, C::mainCardCount)) backup.setCardCount(count);
    return backup;
}

// The second generation's statements fail if the table or index exists. The third's leave an
// existing table and its rows alone, so they can be run again.
template <int Generation>
void BackupMainDao<Generation>::createTable() {
    if constexpr (Generation == 2) {
        db_->executeNonQuery(
            "CREATE TABLE Backup_main ( PWON INTEGER, Password TEXT, BackupType INTEGER, "
            "BackupName TEXT, BackupDate TEXT, ByteSize INTEGER, CardNum INTEGER );");
        db_->executeNonQuery("CREATE INDEX idx_bkupname ON Backup_main (BackupName);");
    } else {
        db_->executeNonQuery(
            "CREATE TABLE IF NOT EXISTS Backup_main ( PwCheck INTEGER, Password TEXT, BackupType "
            "INTEGER, BackupName TEXT, BackupDate TEXT, ByteSize INTEGER, CardCount INTEGER );");
        db_->executeNonQuery(
            "CREATE INDEX IF NOT EXISTS idx_bkupname ON Backup_main (BackupName);");
    }
}

// Returns the backups in ascending row id, without their boxes.
template <int Generation>
std::vector<BackupMainData<Generation>> BackupMainDao<Generation>::selectAll() {
    std::vector<BackupMainData<Generation>> backups;
    for (const SQLiteRow &row : db_->executeReadAll(mainSelect<Generation>() + ";")) {
        backups.push_back(mapping(row));
    }
    return backups;
}

// Takes the backup with the lowest row id, which in the third generation is the single one at 0.
// An empty table gives nullopt.
template <int Generation>
std::optional<BackupMainData<Generation>> BackupMainDao<Generation>::getData() {
    std::optional<SQLiteRow> row = db_->executeReadOne(mainSelect<Generation>() + " limit 1;");
    if (!row) return std::nullopt;
    return mapping(*row);
}

// The stored fields of a second-generation backup, in column order.
static SQLiteParams mainValues(const BackupMainData<2> &backup) {
    // The order is that of the columns in both insert and update, which share this list. Absent
    // fields go in as null.
    return {records::orNull(backup.passwordMark()), records::orNull(backup.password()),
            records::orNull(backup.backupType()),   records::orNull(backup.backupName()),
            records::orNull(backup.backupDate()),   records::orNull(backup.byteSize()),
            records::orNull(backup.cardCount())};
}

template <int Generation>
int64_t BackupMainDao<Generation>::insert(const BackupMainData<Generation> &backup) {
    if constexpr (Generation == 2) {
        db_->executeNonQuery(
            "INSERT INTO Backup_main ( PWON, Password, BackupType, BackupName, BackupDate, "
            "ByteSize, CardNum ) VALUES ( ?, ?, ?, ?, ?, ?, ? );",
            mainValues(backup));
    } else {
        // The row id and the backup type are fixed at 0, so the type in the given record is not
        // stored. Row ids are unique, so a second insert fails until removeAll has cleared the
        // table.
        db_->executeNonQuery(
            "INSERT INTO Backup_main ( ROWID, PwCheck, Password, BackupType, BackupName, "
            "BackupDate, ByteSize, CardCount ) VALUES ( 0, ?, ?, 0, ?, ?, ?, ? );",
            {records::orNull(backup.passwordMark()), records::orNull(backup.password()),
             records::orNull(backup.backupName()), records::orNull(backup.backupDate()),
             records::orNull(backup.byteSize()), records::orNull(backup.cardCount())});
    }
    // In the second generation this is the id SQLite chose, the one the boxes must carry as their
    // backup id; in the third it is the fixed 0.
    return db_->lastInsertRowId();
}

template <int Generation>
void BackupMainDao<Generation>::update(const BackupMainData<Generation> &backup) requires(
    Generation == 2) {
    // Guarded again for compilers that instantiate the member with the class though its
    // constraint fails.
    if constexpr (Generation == 2) {
        SQLiteParams values = mainValues(backup);
        // Bound to the last question mark, in the where clause. A null id equals no ROWID in SQL,
        // so a record without an id changes nothing.
        values.push_back(records::orNull(backup.backupId()));
        db_->executeNonQuery(
            "UPDATE Backup_main SET PWON = ?, Password = ?, BackupType = ?, BackupName = ?, "
            "BackupDate = ?, ByteSize = ?, CardNum = ? WHERE ROWID = ?;",
            values);
    }
}

// Deletes the backup's own row; its boxes need the matching call on BackupSubDao. A null id
// deletes nothing.
template <int Generation>
void BackupMainDao<Generation>::removeByBackupId(const OptionalInteger &backupId) requires(
    Generation == 2) {
    db_->executeNonQuery("DELETE FROM Backup_main WHERE ROWID = ?;", {records::orNull(backupId)});
}

// Clears the table, which frees row id 0 for the next insert.
template <int Generation>
void BackupMainDao<Generation>::removeAll() requires(Generation == 3) {
    db_->executeNonQuery("DELETE FROM Backup_main;");
}

template <int Generation>
BackupSubDao<Generation>::BackupSubDao(std::shared_ptr<ZQSQLite> database)
    : db_(std::move(database)) {}

// The group lists, and the second generation's count of own cards, have no column in Backup_sub
// and stay unset.
template <int Generation>
BackupSubData<Generation> BackupSubDao<Generation>::mapping(const SQLiteRow &row) {
    using C = Columns<Generation>;
    BackupSubData<Generation> box;
    if (auto id = records::numberAt(row, C::subBackupId)) box.setBackupId(id);
    if (auto id = records::numberAt(row, C::subBoxId)) box.setBoxId(id);
    if (auto name = records::textAt(row, C::subBoxName)) box.setBoxName(name);
    if (auto size = records::numberAt(row, "ByteSize")) box.setByteSize(size);
    if (auto count = records::numberAt(row, C::subCardCount)) box.setCardCount(count);
    if constexpr (Generation == 3) {
        if (auto date = records::textAt(row, "NewestRegDate")) box.setNewestRegDate(date);
    }
    return box;
}

// The folder name is NOT NULL in both forms, so inserting a box without a name fails. No key
// covers backup and folder, so the table itself accepts the same pair twice.
template <int Generation>
void BackupSubDao<Generation>::createTable() {
    if constexpr (Generation == 2) {
        db_->executeNonQuery(
            "CREATE TABLE Backup_sub ( id INTEGER, Folder_id INTEGER, Folder_name TEXT NOT NULL, "
            "ByteSize INTEGER, CardNum INTEGER );");
    } else {
        db_->executeNonQuery(
            "CREATE TABLE IF NOT EXISTS Backup_sub ( BackupID INTEGER, FolderID INTEGER, "
            "FolderName TEXT NOT NULL, ByteSize INTEGER, CardCount INTEGER, NewestRegDate TEXT "
            ");");
    }
}

// Gives the boxes of one backup in row id order, or an empty list when it has none.
template <int Generation>
std::vector<BackupSubData<Generation>> BackupSubDao<Generation>::selectByBackupId(
    int64_t backupId) {
    using C = Columns<Generation>;
    std::string sql = std::string("SELECT ") + C::subBackupId + ", " + C::subBoxId + ", " +
                      C::subBoxName + ", ByteSize, " + C::subCardCount;
    // The date column exists only in the third generation's table; naming it for the second would
    // make the statement fail.
    if (Generation == 3) sql += ", NewestRegDate";
    sql += std::string(" FROM Backup_sub WHERE ") + C::subBackupId + " = ? ORDER BY ROWID;";
    std::vector<BackupSubData<Generation>> boxes;
    for (const SQLiteRow &row : db_->executeReadAll(sql, {backupId})) boxes.push_back(mapping(row));
    return boxes;
}

// The caller must set the backup id in the box first; nothing here fills it in, and a null one
// would never be found by selectByBackupId.
template <int Generation>
int64_t BackupSubDao<Generation>::insert(const BackupSubData<Generation> &box) {
    SQLiteParams values{records::orNull(box.backupId()), records::orNull(box.boxId()),
                        records::orNull(box.boxName()), records::orNull(box.byteSize()),
                        records::orNull(box.cardCount())};
    if constexpr (Generation == 2) {
        db_->executeNonQuery(
            "INSERT INTO Backup_sub ( id, Folder_id, Folder_name, ByteSize, CardNum ) VALUES ( ?, "
            "?, ?, ?, ? );",
            values);
    } else {
        // Appended last because NewestRegDate is the sixth column of the statement below.
        values.push_back(records::orNull(box.newestRegDate()));
        db_->executeNonQuery(
            "INSERT INTO Backup_sub ( BackupID, FolderID, FolderName, ByteSize, CardCount, "
            "NewestRegDate ) VALUES ( ?, ?, ?, ?, ?, ? );",
            values);
    }
    // This is the row's own id in Backup_sub, which is separate from the box id stored in it.
    return db_->lastInsertRowId();
}

// Removes all the boxes of one backup, since id holds the backup's number. A null id matches no
// row.
template <int Generation>
void BackupSubDao<Generation>::removeByBackupId(const OptionalInteger &backupId) requires(
    Generation == 2) {
    db_->executeNonQuery("DELETE FROM Backup_sub WHERE id = ?;", {records::orNull(backupId)});
}

template <int Generation>
void BackupSubDao<Generation>::removeAll() requires(Generation == 3) {
    db_->executeNonQuery("DELETE FROM Backup_sub;");
}

// The definitions above are visible only in this source file, so both generations are instantiated
// here for the rest of the program to link to.
template class BackupSubData<2>;
template class BackupSubData<3>;
template class BackupMainData<2>;
template class BackupMainData<3>;
template class BackupMainDao<2>;
template class BackupMainDao<3>;
template class BackupSubDao<2>;
template class BackupSubDao<3>;

}  // namespace vq::olmera23

namespace vq {

ZQOlmera2BackupFileDao::ZQOlmera2BackupFileDao(std::shared_ptr<ZQSQLite> database)
    : db_(std::move(database)) {}

ZQOlmera2BackupFileData ZQOlmera2BackupFileDao::mapping(const SQLiteRow &row) {
    ZQOlmera2BackupFileData part;
    if (auto id = records::numberAt(row, "BackupId")) part.setBackupId(id);
    if (auto id = records::numberAt(row, "BoxId")) part.setBoxId(id);
    if (auto number = records::numberAt(row, "FileNumber")) part.setFileNumber(number);
    if (auto number = records::numberAt(row, "PartNumber")) part.setPartNumber(number);
    // The bytes are looked up by hand, and a missing column or a value that holds no bytes leaves
    // the file data unset.
    auto data = row.find("FileData");
    if (data != row.end() && data->second.data() != nullptr) part.setFileData(*data->second.data());
    return part;
}

// The primary key allows one row per part of a file in a box of a backup, so inserting the same
// part twice fails. Its index also serves the lookups below, which all start with BackupId.
void ZQOlmera2BackupFileDao::createTable() {
    db_->executeNonQuery(
        "CREATE TABLE IF NOT EXISTS Backup_file ( BackupId INTEGER, BoxId INTEGER, FileNumber "
        "INTEGER, PartNumber INTEGER, FileData BLOB, PRIMARY KEY (BackupId, BoxId, FileNumber, "
        "PartNumber) );");
}

// The four numbers form the whole primary key, so at most one part matches; nullopt means that it
// is not stored.
std::optional<ZQOlmera2BackupFileData> ZQOlmera2BackupFileDao::getData(int64_t backupId,
                                                                       int64_t boxId,
                                                                       int64_t fileNumber,
                                                                       int64_t partNumber) {
    std::optional<SQLiteRow> row = db_->executeReadOne(
        "SELECT BackupId, BoxId, FileNumber, PartNumber, FileData FROM Backup_file WHERE "
        "BackupId = ? AND BoxId = ? AND FileNumber = ? AND PartNumber = ?;",
        {backupId, boxId, fileNumber, partNumber});
    if (!row) return std::nullopt;
    return mapping(*row);
}

// Counts parts, not files, over all the boxes of the backup: two files of three parts each give 6.
int64_t ZQOlmera2BackupFileDao::getCount(int64_t backupId) {
    return records::scalarInteger(
        db_->executeScaler("SELECT count(*) FROM Backup_file WHERE BackupId = ?;", {backupId}));
}

// Counts the stored parts of a single file, so 0 means that none of it is there.
int64_t ZQOlmera2BackupFileDao::getCount(int64_t backupId, int64_t boxId, int64_t fileNumber) {
    return records::scalarInteger(db_->executeScaler(
        "SELECT count(*) FROM Backup_file WHERE BackupId = ? AND BoxId = ? AND FileNumber = ?;",
        {backupId, boxId, fileNumber}));
}

int64_t ZQOlmera2BackupFileDao::insert(const ZQOlmera2BackupFileData &part) {
    // Read once into a local so that the test for presence and the stored value use the same
    // bytes. Absent data becomes null in the table.
    const ZQOlmera2BackupFileData::OptionalBytes data = part.fileData();
    db_->executeNonQuery(
        "INSERT INTO Backup_file ( BackupId, BoxId, FileNumber, PartNumber, FileData ) VALUES ( "
        "?, ?, ?, ?, ? );",
        {records::orNull(part.backupId()), records::orNull(part.boxId()),
         records::orNull(part.fileNumber()), records::orNull(part.partNumber()),
         data ? plist::Value(*data) : plist::Value(plist::Null())});
    // The table has a composite key, so this is SQLite's implicit row id and none of the four key
    // numbers.
    return db_->lastInsertRowId();
}

// The database takes its path from the member, because the parameter has already been moved from.
// Members are initialised in the order of their declaration, so filePath_ must be declared before
// db_, and db_ before the DAOs that share it.
ZQOlmera2BackupDataFileWriter::ZQOlmera2BackupDataFileWriter(std::string filePath,
                                                             std::string serialNumber)
    : filePath_(std::move(filePath)),
      serialNumber_(std::move(serialNumber)),
      db_(std::make_shared<ZQSQLite>(filePath_)),
      backupMainDao_(db_),
      backupSubDao_(db_),
      dbSetDao_(db_, "main") {}

// Opens the file and writes its tables and settings record in one transaction. The database stays
// open afterwards, so that rows can be added until close is called.
void ZQOlmera2BackupDataFileWriter::createFile() {
    db_->open();
    db_->inTransaction([&] {
        backupMainDao_.createTable();
        backupSubDao_.createTable();
        dbSetDao_.createTable();
        // The current time is joined to the serial number before hashing, so files made for the
        // same serial number at different formatted times get different hashes. The time itself is
        // not passed on.
        const std::string hash =
            ZQHash::md5(serialNumber_ +
                        ZQDate::nowString(ZQOlmera2BackupDataFileConstants::makingDateFormat()));
        // Needs the table created just above, so it must remain the last step.
        dbSetDao_.insert(serialNumber_, hash);
    });
}

// Ends the use of the connection that the three DAOs share, so it belongs after their last write.
void ZQOlmera2BackupDataFileWriter::close() {
    db_->close();
}

}  // namespace vq
