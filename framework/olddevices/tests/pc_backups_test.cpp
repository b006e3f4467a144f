// The PC backup databases of both generations: the writer of a new second-generation database,
// the backups, their boxes and file parts, the records' texts and copies, the constants.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "database_test_support.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "vq/olddevices.h"
#include "vq/zq_date.h"

namespace {

using namespace vq;
using vqtest::raisedCode;
using vqtest::rowCount;

// Joins the names of the tables with commas. The inner select sorts them, so the text does not
// depend on the order of creation. The database needs at least one table, because group_concat
// over no rows is NULL and there would be no string to return.
std::string tableNames(ZQSQLite &db) {
    return db
        .executeScaler(
            "select group_concat(name) from (select name from sqlite_master where type = 'table' "
            "order by name);")
        ->string()
        ->c_str();
}

// Prepares the place for a new backup database and pins the clock, since the identity row's hash
// depends on the time of creation. Only the outer folder is made here. A test that expects
// createFile to succeed has to make the folder of the database first.
class BackupWriter : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder);
        // createFile raises on a database that already has its tables, so a file left by an
        // earlier run must go.
        std::filesystem::remove(path);
        const Date pinned = *ZQDate::dateByString("2013/05/20 14:30:00", kDatabaseDateFormat);
        // The date is captured by value, because the source is called after SetUp has returned.
        platform::setNowSource([pinned] { return pinned; });
    }
    void TearDown() override { platform::resetNowSource(); }
    const std::string folder = vqtest::home() + "/backup";
    // Members are initialised in the order of their declaration, so folder has to stay above path,
    // which is formed from it.
    const std::string path = ZQOlmera2FileNameUtil::getBackupFilePath(folder);
};

TEST_F(BackupWriter, CreateFileMakesTheTablesAndTheIdentityRow) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ZQOlmera2BackupDataFileWriter writer(path, "L32-0042");
    EXPECT_EQ(writer.filePath(), path);
    EXPECT_EQ(writer.serialNumber(), "L32-0042");
    writer.createFile();
    ZQSQLite &db = *writer.db();
    EXPECT_EQ(tableNames(db), "Backup_main,Backup_sub,DBSet");
    EXPECT_EQ(rowCount(db, "DBSet"), 1);
    // The identity is read back through the settings DAO on the writer's own connection, in the
    // schema "main".
    std::optional<ZQOlmera2DBSetData> identity = ZQOlmera2DBSetDao(writer.db(), "main").getData();
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->serialNumber(), "L32-0042");
    // MD5 of the serial number and the pinned time "2013/05/20 14:30:00".
    EXPECT_EQ(identity->hashId(), "ed217595ee3c03659bc450fd66e91d40");
    EXPECT_EQ(db.transaction(), 0);

    // A second createFile raises and leaves the tables and rows as they were.
    ZQOlmera2BackupMainDao(writer.db()).insert(ZQOlmera2BackupMainData());
    EXPECT_EQ(raisedCode([&] { writer.createFile(); }), kErrorDatabase);
    // transaction() has to be 0 after the failure just as after the success, so a failed
    // createFile leaves the connection ready for further statements.
    EXPECT_EQ(db.transaction(), 0);
    EXPECT_EQ(tableNames(db), "Backup_main,Backup_sub,DBSet");
    EXPECT_EQ(rowCount(db, "DBSet"), 1);
    EXPECT_EQ(rowCount(db, "Backup_main"), 1);
    writer.close();
    // The reference taken from the writer is still used after close(), so close() must leave the
    // connection object alive and only end the connection.
    EXPECT_FALSE(db.isOpened());

    // A new writer with another serial number may not take over an existing file either. Its
    // connection can still be queried after the failure and shows the one identity row.
    ZQOlmera2BackupDataFileWriter again(path, "other");
    EXPECT_EQ(raisedCode([&] { again.createFile(); }), kErrorDatabase);
    EXPECT_EQ(rowCount(*again.db(), "DBSet"), 1);
}

// SQLite creates a missing database file but not a missing folder. The writer does not make up for
// that and raises the database error.
TEST_F(BackupWriter, AFolderThatIsMissingFails) {
    ZQOlmera2BackupDataFileWriter writer(folder + "/missing/budb.db", "L32-0042");
    EXPECT_EQ(raisedCode([&] { writer.createFile(); }), kErrorDatabase);
}

// Builds a record in which just the name, the cards and the bytes vary, in that order. Both
// numbers may be absent. The backup id is left unset, for the tables to assign.
ZQOlmera2BackupMainData backup(const std::string &name, OptionalInteger cards,
                               OptionalInteger bytes) {
    ZQOlmera2BackupMainData record;
    record.setPasswordMark(1);
    record.setPassword("secret");
    record.setBackupType(2);
    record.setBackupName(name);
    record.setBackupDate("2013/05/20 14:30:00");
    record.setByteSize(bytes);
    record.setCardCount(cards);
    return record;
}

// Provides the second generation's two tables, both empty. The base's SetUp runs first because the
// tables are created on its database. createTable may be called just once per database here, as a
// second call raises.
class SecondGenerationBackups : public vqtest::OpenDatabase {
protected:
    void SetUp() override {
        vqtest::OpenDatabase::SetUp();
        mains.createTable();
        subs.createTable();
    }
    ZQOlmera2BackupMainDao mains{db};
    ZQOlmera2BackupSubDao subs{db};
};

TEST_F(SecondGenerationBackups, BackupsByRowId) {
    // getData returns the first backup, or nothing when the table is empty. The tests below use it
    // to see which row is left.
    EXPECT_EQ(mains.getData(), std::nullopt);
    // insert returns the id of the new row, and the same number comes back as backupId.
    EXPECT_EQ(mains.insert(backup("first", 10, 2048)), 1);
    EXPECT_EQ(mains.insert(backup("second", 20, 4096)), 2);
    const std::vector<ZQOlmera2BackupMainData> all = mains.selectAll();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].backupId(), 1);
    EXPECT_EQ(all[1].backupId(), 2);
    EXPECT_EQ(all[1].backupName(), "second");
    EXPECT_EQ(all[1].password(), "secret");
    EXPECT_EQ(all[1].passwordMark(), 1);
    EXPECT_EQ(all[1].backupType(), 2);
    EXPECT_EQ(all[1].backupDate(), "2013/05/20 14:30:00");
    EXPECT_EQ(all[1].byteSize(), 4096);
    EXPECT_EQ(all[1].cardCount(), 20);
    EXPECT_EQ(mains.getData()->backupName(), "first");
    // An absent id must not turn into a removal of everything: "second" is still there after both
    // calls.
    mains.removeByBackupId(std::nullopt);
    mains.removeByBackupId(1);
    EXPECT_EQ(mains.getData()->backupName(), "second");

    // Starting from the stored record keeps its backupId and the other columns. update writes the
    // whole record, so a field left unset would be stored as absent, as happens to the password
    // here.
    ZQOlmera2BackupMainData renamed = *mains.getData();
    renamed.setBackupName("renamed");
    renamed.setPassword(std::nullopt);
    mains.update(renamed);
    const ZQOlmera2BackupMainData read = *mains.getData();
    EXPECT_EQ(read.backupName(), "renamed");
    // A NULL password reads back absent, not empty.
    EXPECT_EQ(read.password(), std::nullopt);
    EXPECT_EQ(read.cardCount(), 20);
    EXPECT_EQ(raisedCode([&] { mains.createTable(); }), kErrorDatabase);
}

TEST_F(SecondGenerationBackups, BoxesOfABackup) {
    ZQOlmera2BackupSubData box;
    box.setBackupId(1);
    box.setBoxId(3);
    box.setBoxName("営業");
    box.setByteSize(100);
    box.setCardCount(4);
    box.setMyCardCount(2);  // not stored
    // The same object is stored three times with one id changed in between, giving boxes 3 and 4
    // to backup 1 and box 4 to backup 2. The shared box id shows that a box is found by its backup
    // as well.
    EXPECT_EQ(subs.insert(box), 1);
    box.setBoxId(4);
    subs.insert(box);
    box.setBackupId(2);
    subs.insert(box);
    const std::vector<ZQOlmera2BackupSubData> boxes = subs.selectByBackupId(1);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].boxId(), 3);
    EXPECT_EQ(boxes[1].boxId(), 4);
    EXPECT_EQ(boxes[0].boxName(), "営業");
    EXPECT_EQ(boxes[0].byteSize(), 100);
    EXPECT_EQ(boxes[0].cardCount(), 4);
    EXPECT_EQ(boxes[0].myCardCount(), std::nullopt);
    // A box without a name cannot be stored.
    EXPECT_EQ(raisedCode([&] { subs.insert(ZQOlmera2BackupSubData()); }), kErrorDatabase);
    // Removal is bound to one backup: the box of backup 2 stays.
    subs.removeByBackupId(1);
    EXPECT_TRUE(subs.selectByBackupId(1).empty());
    EXPECT_EQ(subs.selectByBackupId(2).size(), 1u);
}

TEST_F(SecondGenerationBackups, FileParts) {
    ZQOlmera2BackupFileDao files(db);
    files.createTable();
    files.createTable();  // IF NOT EXISTS
    EXPECT_EQ(files.getCount(1), 0);
    ZQOlmera2BackupFileData part;
    part.setBackupId(1);
    part.setBoxId(2);
    part.setFileNumber(3);
    for (int64_t number : {0, 1}) {
        part.setPartNumber(number);
        // The bytes are the part number plus one, so part 0 holds ones and part 1 holds twos.
        // Reading the wrong part would show.
        part.setFileData(std::vector<uint8_t>(5, uint8_t(number + 1)));
        files.insert(part);
    }
    // With three arguments getCount counts the parts of one file, with one argument those of the
    // whole backup.
    EXPECT_EQ(files.getCount(1, 2, 3), 2);
    EXPECT_EQ(files.getCount(1, 2, 4), 0);
    EXPECT_EQ(files.getCount(1), 2);
    // After the loop, part still has number 1. Storing the same backup, box, file and part number
    // again raises instead of replacing the bytes.
    EXPECT_EQ(raisedCode([&] { files.insert(part); }), kErrorDatabase);
    std::optional<ZQOlmera2BackupFileData> read = files.getData(1, 2, 3, 1);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fileData(), std::vector<uint8_t>(5, 2));
    EXPECT_EQ(read->partNumber(), 1);
    EXPECT_EQ(read->fileNumber(), 3);
    // A part number past the last one gives no record and raises nothing, so a reader can tell the
    // end of a file by it.
    EXPECT_EQ(files.getData(1, 2, 3, 2), std::nullopt);
}

TEST(PcBackupRecords, CardCountAndSizeTexts) {
    // 5242880 bytes are 5 * 1048576, hence "5.0 MB". The card count has no thousands separator,
    // and absent numbers are shown as 0.
    EXPECT_EQ(backup("a", 1234, 5242880).formattedCardCount(), "1234 枚");
    EXPECT_EQ(backup("a", 1234, 5242880).byteSizeMB(), "5.0 MB");
    EXPECT_EQ(backup("a", std::nullopt, std::nullopt).byteSizeMB(), "0.0 MB");
    EXPECT_EQ(backup("a", std::nullopt, std::nullopt).formattedCardCount(), "0 枚");
    EXPECT_EQ(ZQOlmera3BackupMainData().byteSizeMB(), "0.0 MB");
}

TEST(PcBackupRecords, ClonesGetNewGroupRecords) {
    ZQGroupMasterData mark;
    mark.setGroupId("4");
    mark.setGroupName("重要");
    mark.setGroupKind(kGroupKindBookmark);
    mark.setColorCode("2");
    ZQOlmera2BackupSubData box;
    box.setBoxName("営業");
    box.setMyCardCount(1);
    // Only the bookmark list is set. The copy has to keep an absent list absent, and further down
    // an empty list empty, because the two are different values.
    box.setBookmarkList(std::vector<ZQGroupMasterData>{mark});
    ZQOlmera2BackupMainData main = backup("a", 3, 4);
    main.setBeforeBackupName("before");
    main.setSubList(std::vector<ZQOlmera2BackupSubData>{box});

    const ZQOlmera2BackupMainData copy = main.clone();
    EXPECT_EQ(copy.backupName(), "a");
    EXPECT_EQ(copy.password(), "secret");
    EXPECT_EQ(copy.beforeBackupName(), "before");
    // boxCopy below refers into this local list, so the list has to be kept as long as the
    // reference is used.
    const ZQOlmera2BackupMainData::SubList boxes = copy.subList();
    ASSERT_TRUE(boxes);
    ASSERT_EQ(boxes->size(), 1u);
    const ZQOlmera2BackupSubData &boxCopy = boxes->front();
    EXPECT_EQ(boxCopy.boxName(), "営業");
    EXPECT_EQ(boxCopy.myCardCount(), 1);
    EXPECT_EQ(boxCopy.myListList(), std::nullopt);
    ASSERT_TRUE(boxCopy.bookmarkList());
    EXPECT_EQ(*boxCopy.bookmarkList(), std::vector<ZQGroupMasterData>{mark});
    EXPECT_EQ(ZQOlmera2BackupMainData().clone().subList(), std::nullopt);

    ZQOlmera3BackupSubData third;
    third.setNewestRegDate("2013/05/20 14:30:00");
    third.setMyListList(std::vector<ZQGroupMasterData>{});
    const ZQOlmera3BackupSubData thirdCopy = third.clone();
    EXPECT_EQ(thirdCopy.newestRegDate(), "2013/05/20 14:30:00");
    EXPECT_EQ(thirdCopy.myListList(), std::vector<ZQGroupMasterData>{});
    EXPECT_EQ(thirdCopy.bookmarkList(), std::nullopt);
}

TEST(PcBackupRecords, TheIconIsTheRegisteredBackupIcon) {
    // The images are registered outside any fixture, so the test clears them before and after.
    // Without that, an icon registered elsewhere could hide the null result, or this one could
    // reach other tests.
    platform::app::clearImages();
    EXPECT_EQ(ZQOlmera2BackupMainData::icon(), nullptr);
    platform::app::registerImage("backup_icon", {0x89, 'P', 'N', 'G'});
    // The image was registered once by name, and the third generation's record finds it just as
    // the second's looked for it above.
    std::shared_ptr<const platform::app::NamedImage> icon = ZQOlmera3BackupMainData::icon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->bytes, (std::vector<uint8_t>{0x89, 'P', 'N', 'G'}));
    platform::app::clearImages();
}

TEST(BackupConstants, NamesAndTheFileNameDate) {
    using C = ZQOlmera2BackupDataFileConstants;
    EXPECT_EQ(C::fileNameMaxLength(), 62);
    // These constants are C strings. EXPECT_STREQ compares their text, where EXPECT_EQ would
    // compare the pointers.
    EXPECT_STREQ(C::backupTypeNameAll(), "すべてのデータ");
    EXPECT_STREQ(C::backupTypePrefixBoxMulti(), "ボックス");
    const Date date = *ZQDate::dateByString("2013/05/20 14:30:00", C::makingDateFormat());
    // The year has two digits and the time uses full-width colons, so the result contains neither
    // "/" nor an ASCII ":".
    EXPECT_EQ(ZQDate::stringByDate(date, C::fileNameDateFormat()), "‘13年05月20日14：30：00");
}

// Provides the third generation's two tables. Each is created twice to show that, unlike the
// second generation's, a repeated createTable is accepted.
class ThirdGenerationBackups : public vqtest::OpenDatabase {
protected:
    void SetUp() override {
        vqtest::OpenDatabase::SetUp();
        mains.createTable();
        mains.createTable();  // IF NOT EXISTS
        subs.createTable();
        subs.createTable();
    }
    ZQOlmera3BackupMainDao mains{db};
    ZQOlmera3BackupSubDao subs{db};
};

TEST_F(ThirdGenerationBackups, OneBackupAtATime) {
    ZQOlmera3BackupMainData record;
    record.setBackupType(5);
    record.setBackupName("only");
    record.setPasswordMark(0);
    record.setCardCount(7);
    // The id is 0 and not a row number, and the type 5 set above is read back as 0. Since the id
    // does not change, a second insert collides with the first until removeAll has emptied the
    // table.
    EXPECT_EQ(mains.insert(record), 0);
    const ZQOlmera3BackupMainData read = *mains.getData();
    EXPECT_EQ(read.backupId(), 0);
    EXPECT_EQ(read.backupType(), 0);
    EXPECT_EQ(read.backupName(), "only");
    EXPECT_EQ(read.cardCount(), 7);
    EXPECT_EQ(read.password(), std::nullopt);
    EXPECT_EQ(raisedCode([&] { mains.insert(record); }), kErrorDatabase);
    mains.removeAll();
    EXPECT_EQ(mains.insert(record), 0);
    EXPECT_EQ(mains.selectAll().size(), 1u);
}

TEST_F(ThirdGenerationBackups, BoxesWithTheirNewestDate) {
    ZQOlmera3BackupSubData box;
    // 0 is the id that a third-generation backup gets, so the boxes are stored and looked up under
    // it.
    box.setBackupId(0);
    box.setBoxId(2);
    box.setBoxName("箱");
    box.setCardCount(3);
    box.setNewestRegDate("2013/05/20 14:30:00");
    subs.insert(box);
    const std::vector<ZQOlmera3BackupSubData> boxes = subs.selectByBackupId(0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].boxName(), "箱");
    EXPECT_EQ(boxes[0].newestRegDate(), "2013/05/20 14:30:00");
    // A size that was not set stays absent and does not become 0. A record without any field is
    // refused, as in the second generation.
    EXPECT_EQ(boxes[0].byteSize(), std::nullopt);
    EXPECT_EQ(raisedCode([&] { subs.insert(ZQOlmera3BackupSubData()); }), kErrorDatabase);
    subs.removeAll();
    EXPECT_TRUE(subs.selectByBackupId(0).empty());
}

}  // namespace
