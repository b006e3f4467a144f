// The system database model: first start, later starts, a failed first run, the operations
// that span tables and the states before initialize and after terminate.
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "database_test_support.h"
#include "vq/zq_common_settings.h"
#include "vq/zq_device_ids.h"
#include "vq/zq_system_database_model.h"
#include "vq/zq_vessaro_file_constants.h"

namespace {

namespace fs = std::filesystem;
using vq::ZQDeviceIds;
using vq::ZQSQLite;
using vq::ZQSystemDatabaseModel;
using vq::ZQVessaroFileConstants;
using vqtest::model;
using vqtest::raisedCode;

// getpwuid returns null when the user has no passwd entry, and the name is then empty. The
// first-start test compares this with the stored user_name.
std::string loginName() {
    passwd *entry = getpwuid(getuid());
    return entry != nullptr ? entry->pw_name : "";
}

// The mask keeps the permission, set-id and sticky bits, so a comparison with owner_all fails on
// an extra bit of these kinds too.
fs::perms modeOf(const std::string &path) {
    return fs::status(path).permissions() & fs::perms::mask;
}

// The names of the tables and indexes of the database, in name order.
std::vector<std::string> schemaNames(ZQSQLite &db, const std::string &type) {
    std::vector<std::string> names;
    // The name filter leaves out what SQLite makes for itself, such as the automatic indexes
    // behind primary keys. The order by gives the fixed order that the vector comparisons with
    // kTables and kIndexes need.
    for (const vq::SQLiteRow &row :
         db.executeReadAll("select name from sqlite_master where type = ? and name not like "
                           "'sqlite_%' order by name",
                           {type})) {
        names.push_back(*row.at("name").string());
    }
    return names;
}

// Kept in name order, because it is compared element by element with the sorted result of
// schemaNames. everyRow also walks this list, so a table left out here would not be compared
// between two starts.
const std::vector<std::string> kTables = {"common_settings",    "device_management",
                                          "library_management", "serial_numbers",
                                          "stock_management",   "system_settings"};
const std::vector<std::string> kIndexes = {"IDX_LIBRARY_MANAGEMENT_DISPLAY_ORDER",
                                           "IDX_STOCK_MANAGEMENT_DISPLAY_ORDER"};

// Every row of every table, as text, to see that a start changed nothing.
std::vector<vq::SQLiteRow> everyRow(ZQSQLite &db) {
    std::vector<vq::SQLiteRow> rows;
    for (const std::string &table : kTables) {
        for (vq::SQLiteRow &row : db.executeReadAll("select * from " + table)) {
            // The table name travels inside the row, so equal rows from two tables still differ.
            // The parentheses keep the key apart from the plain column names.
            row.insert_or_assign("(table)", table);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// Gives each test a terminated model and no Library folder under the test home. The model is one
// object for the whole process, so state left by one test would otherwise reach the next.
class SystemDatabase : public testing::Test {
protected:
    void SetUp() override {
        // Read by SystemDatabaseBeforeInitialize, which can check the untouched model only in a
        // process where no test of this fixture has run.
        vqtest::modelUsed = true;
        // Terminate comes before the removal, so that no connection of the model stays open on a
        // database file that is being deleted.
        model().terminate();
        fs::remove_all(vqtest::home() + "/Library");
    }
    void TearDown() override { model().terminate(); }

    // A connection of the test's own to "system.db", with the folder made.
    std::shared_ptr<ZQSQLite> ownConnection() {
        // The tests that call this prepare the file before the model sees it. They hold the
        // connection in an inner block, so their last reference is gone before initialize opens
        // the same file.
        fs::create_directories(folder);
        auto db = std::make_shared<ZQSQLite>(file);
        db->open();
        return db;
    }

    const std::string folder = ZQVessaroFileConstants::systemDatabaseFolderPath();
    const std::string file = ZQVessaroFileConstants::systemDatabaseFilePath();
    const std::string cards = ZQVessaroFileConstants::defaultNameCardDataFolderPath();
};

TEST_F(SystemDatabase, FirstStartMakesTheFolderTablesSettingsRowAndDefaultLibrary) {
    // Proves that the folder found below was made by initialize and was not left over.
    ASSERT_FALSE(fs::exists(folder));
    model().initialize();
    ASSERT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(modeOf(folder), fs::perms::owner_all);
    EXPECT_EQ(modeOf(file), fs::perms::owner_read | fs::perms::owner_write);

    std::shared_ptr<ZQSQLite> db = model().db();
    // An ASSERT, because the lines below dereference db and would crash on null.
    ASSERT_TRUE(db && db->isOpened());
    EXPECT_EQ(db->databasePath(), file);
    EXPECT_EQ(schemaNames(*db, "table"), kTables);
    EXPECT_EQ(schemaNames(*db, "index"), kIndexes);

    std::vector<vq::SQLiteRow> settings = db->executeReadAll("select * from system_settings");
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_TRUE(settings[0].at("user_id").isNull());
    EXPECT_EQ(settings[0].at("user_name"), plist::Value(loginName()));

    std::vector<vq::ZQLibraryManagementData> libraries = model().libraryManagementList();
    ASSERT_EQ(libraries.size(), 1u);
    EXPECT_EQ(libraries[0].libraryName(), "ライブラリ");
    EXPECT_EQ(libraries[0].path(), cards);
    EXPECT_EQ(libraries[0].displayOrder(), 1);
    // A missing id becomes an empty text and fails the size check instead of dereferencing an
    // empty optional.
    std::string id = libraries[0].libraryId().value_or("");
    // The id has the usual UUID text form: groups of 8, 4, 4, 4 and 12 lowercase hex digits and
    // four hyphens, 32 + 4 = 36 characters. The first hyphen is at index 8 and the last at 23. The
    // ASSERT on the size keeps those two index reads in range.
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef-"), std::string::npos);
    EXPECT_EQ(id[8], '-');
    EXPECT_EQ(id[23], '-');
    // No transaction may stay open after the first run; the count is 1 while one is open, as
    // WritesJoinACallersTransaction shows.
    EXPECT_EQ(db->transaction(), 0);
}

TEST_F(SystemDatabase, ALaterStartWritesNothingAndTightensTheModes) {
    model().initialize();
    // Taken before terminate, since db() returns null afterwards.
    std::vector<vq::SQLiteRow> before = everyRow(*model().db());
    model().terminate();
    // Widens the folder to 0774 and the file to 0604, so the checks below pass only if initialize
    // sets them back to 0700 and 0600 on an existing database.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);

    model().initialize();
    // The rows include the generated library id, so a default library deleted and made again would
    // show up as a difference.
    EXPECT_EQ(everyRow(*model().db()), before);
    EXPECT_EQ(modeOf(folder), fs::perms::owner_all);
    EXPECT_EQ(modeOf(file), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SystemDatabase, ASecondInitializeClosesTheFirstConnection) {
    model().initialize();
    // Holding this pointer keeps the first connection object alive. isOpened can then show that
    // initialize closed it, and the new object cannot reuse its address, which makes the EXPECT_NE
    // below meaningful.
    std::shared_ptr<ZQSQLite> first = model().db();
    model().initialize();
    EXPECT_FALSE(first->isOpened());
    EXPECT_NE(model().db(), first);
    EXPECT_TRUE(model().db()->isOpened());
    EXPECT_EQ(model().libraryManagementList().size(), 1u);
}

TEST_F(SystemDatabase, ALibraryAtTheDefaultFolderInAnyAsciiCaseMeansNoSecondOne) {
    {
        std::shared_ptr<ZQSQLite> db = ownConnection();
        vq::ZQLibraryManagementDao libraries(db);
        // Only the library table is made. With no settings row, initialize still treats this as a
        // first run and has to find the existing library by its path.
        libraries.createTable();
        vq::ZQLibraryManagementData existing;
        existing.setLibraryId("mine");
        existing.setLibraryName("my cards");
        std::string upper = cards;
        // The cast matters because toupper is undefined for negative values, which bytes of a
        // non-ASCII path can be where char is signed.
        for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // If the path had no lowercase letter, both spellings would be equal and the test would
        // prove nothing about case.
        ASSERT_NE(upper, cards);
        existing.setPath(upper);
        existing.setDisplayOrder(1);
        libraries.insert(existing);
    }
    model().initialize();
    // The settings row shows that the first run did take place and that just the default library
    // was skipped.
    EXPECT_TRUE(model().systemSettingsData());
    std::vector<vq::ZQLibraryManagementData> libraries = model().libraryManagementList();
    ASSERT_EQ(libraries.size(), 1u);
    EXPECT_EQ(libraries[0].libraryId(), "mine");
}

// The settings row is what marks a first run as done: with it present, an empty library table is
// left empty and the stored user name is kept.
TEST_F(SystemDatabase, ASettingsRowMeansNoFirstRunEvenWithoutTheDefaultLibrary) {
    {
        std::shared_ptr<ZQSQLite> db = ownConnection();
        vq::ZQSystemSettingsDao settings(db);
        settings.createTable();
        vq::ZQSystemSettingsData row;
        row.setUserName("earlier");
        settings.insert(row);
    }
    model().initialize();
    EXPECT_TRUE(model().libraryManagementList().empty());
    EXPECT_EQ(model().systemSettingsData()->userName(), "earlier");
}

TEST_F(SystemDatabase, AFailureBetweenBeginAndCommitLeavesNoFirstRunContent) {
    // A trigger makes the insert of the settings row, or of the library, fail.
    const char *failingTables[] = {"system_settings", "library_management"};
    // Failing each insert in turn covers both orders: whichever of the two runs second, the row
    // written by the other must be rolled back.
    for (const char *table : failingTables) {
        SCOPED_TRACE(table);
        // SetUp runs once per test, not per pass. The trigger is stored in the database file and
        // the model still holds a connection after the failed initialize, so both must go before
        // the next table is tried.
        model().terminate();
        fs::remove_all(vqtest::home() + "/Library");
        {
            std::shared_ptr<ZQSQLite> db = ownConnection();
            // A trigger can only be created on an existing table, so these two are made first.
            // initialize must therefore accept tables that are already there.
            vq::ZQSystemSettingsDao(db).createTable();
            vq::ZQLibraryManagementDao(db).createTable();
            // raise(abort) undoes just the failing statement and leaves the surrounding
            // transaction open, so the rollback checked below has to come from initialize itself.
            db->executeNonQuery(std::string("create trigger fail before insert on ") + table +
                                " begin select raise(abort, 'injected failure'); end");
        }
        try {
            model().initialize();
            // Reached only if nothing was thrown; FAIL records the failure and leaves the test.
            FAIL() << "initialize succeeded";
        } catch (const vq::ZQException &failure) {
            EXPECT_EQ(failure.errorCode(), 4);
            EXPECT_NE(failure.localizedDescription().find("injected failure"), std::string::npos);
        }
        // A failed first run leaves the model with a connection. The tables and indexes stay,
        // while the rows of the first run are gone and no transaction is open.
        std::shared_ptr<ZQSQLite> db = model().db();
        ASSERT_TRUE(db);
        EXPECT_EQ(db->transaction(), 0);
        EXPECT_EQ(schemaNames(*db, "table"), kTables);
        EXPECT_EQ(schemaNames(*db, "index"), kIndexes);
        EXPECT_EQ(vqtest::rowCount(*db, "system_settings"), 0);
        EXPECT_EQ(vqtest::rowCount(*db, "library_management"), 0);
    }
}

// Builds a record whose name follows from its serial number, so "A2" gives "name A2". The device
// id is the kind of device and may repeat; the serial number tells devices apart.
vq::ZQDeviceManagementData device(int64_t kind, const std::string &serial) {
    vq::ZQDeviceManagementData record;
    record.setDeviceId(kind);
    record.setSerialNumber(serial);
    record.setDeviceName("name " + serial);
    record.setPassword("secret");
    return record;
}

TEST_F(SystemDatabase, DevicesAreStoredLookedUpAndUpdated) {
    model().initialize();
    model().insertDeviceManagementData(device(ZQDeviceIds::tarvik(), "A1"));
    model().insertDeviceManagementData(device(ZQDeviceIds::tarvik(), "A2"));
    model().insertDeviceManagementData(device(ZQDeviceIds::olmera3(), "C1"));
    EXPECT_EQ(model().deviceManagementList().size(), 3u);
    // Counts by kind: A1 and A2 share one device id, C1 has another, so the result is 2 of 3.
    EXPECT_EQ(model().countDeviceManagementDataByDeviceId(ZQDeviceIds::tarvik()), 2);
    EXPECT_EQ(model().deviceManagementData("C1")->deviceId(), ZQDeviceIds::olmera3());
    EXPECT_EQ(model().deviceManagementDataByDeviceName("name A2")->serialNumber(), "A2");
    EXPECT_FALSE(model().deviceManagementData("none"));

    // A newly built record is enough for the update; it need not be read from the database first.
    vq::ZQDeviceManagementData changed = device(ZQDeviceIds::tarvik(), "A1");
    changed.setPassword("changed");
    changed.setStaticIp("10.0.0.2");
    changed.setStaticPortNumber(7);
    model().updateDeviceManagementData(changed);
    std::optional<vq::ZQDeviceManagementData> back = model().deviceManagementData("A1");
    EXPECT_EQ(back->password(), "changed");
    EXPECT_EQ(back->staticIp(), "10.0.0.2");
    EXPECT_EQ(back->staticPortNumber(), 7);
    // Inserting the same device again is an error, code 4, unlike insertSerialNumber, which
    // accepts a repeated number.
    EXPECT_EQ(raisedCode(
                  [&] { model().insertDeviceManagementData(device(ZQDeviceIds::tarvik(), "A1")); }),
              4);
}

TEST_F(SystemDatabase, DeletingADeviceDropsBothPositionKeysAndKeepsTheMarkers) {
    model().initialize();
    model().insertDeviceManagementData(device(ZQDeviceIds::tarvik(), "A1"));
    model().insertSerialNumber("A1");
    vq::ZQCommonSettings::setFrontImagePosition("A1",
                                                {.top = 1, .bottom = 2, .left = 3, .right = 4});
    vq::ZQCommonSettings::setBackImagePosition("A1",
                                               {.top = 1, .bottom = 2, .left = 3, .right = 4});
    vq::ZQCommonSettings::setIsAdjustWhiteBand(true, "A1");
    // Must hold before the deletion, or the EXPECT_FALSE at the end would say nothing about what
    // the deletion did.
    ASSERT_TRUE(vq::ZQCommonSettings::isImagePositionInitialized("A1"));

    // Only the device row and its two position values go. The two V3_20 markers, the white band
    // setting and the serial number outlive the device.
    model().deleteDeviceManagementData(device(ZQDeviceIds::tarvik(), "A1"));
    EXPECT_FALSE(model().deviceManagementData("A1"));
    EXPECT_EQ(model().commonSettingsValue("A1_FrontImagePosition"), std::nullopt);
    EXPECT_EQ(model().commonSettingsValue("A1_BackImagePosition"), std::nullopt);
    EXPECT_EQ(model().commonSettingsValue("A1_FrontImagePosition_V3_20"), "true");
    EXPECT_EQ(model().commonSettingsValue("A1_BackImagePosition_V3_20"), "true");
    EXPECT_TRUE(vq::ZQCommonSettings::isAdjustWhiteBand("A1"));
    EXPECT_EQ(model().serialNumberList().size(), 1u);
    // False although both markers still read "true", so the markers alone do not make a position
    // count as initialised.
    EXPECT_FALSE(vq::ZQCommonSettings::isImagePositionInitialized("A1"));
}

TEST_F(SystemDatabase, SerialNumbersAndSettingsAreUpserted) {
    model().initialize();
    model().insertSerialNumber("B2");
    model().insertSerialNumber("A1");
    // Repeating B2 leaves two rows, not three. The list comes back in serial number order, so A1
    // is first although it was inserted second.
    model().insertSerialNumber("B2");
    std::vector<vq::ZQSerialNumberData> serials = model().serialNumberList();
    ASSERT_EQ(serials.size(), 2u);
    EXPECT_EQ(serials[0].serialNumber(), "A1");

    EXPECT_EQ(model().commonSettingsValue("k"), std::nullopt);
    model().setCommonSettingsValue("k", "1");
    EXPECT_EQ(model().commonSettingsValue("k"), "1");
    model().setCommonSettingsValue("k", "2");
    EXPECT_EQ(model().commonSettingsValue("k"), "2");
    model().setCommonSettingsValue("k", "");  // an empty text is stored, and set again later
    model().setCommonSettingsValue("k", "3");
    EXPECT_EQ(model().commonSettingsValue("k"), "3");
}

TEST_F(SystemDatabase, WritesJoinACallersTransaction) {
    model().initialize();
    // This is the model's own connection, so a transaction begun here also covers the writes made
    // through the model.
    std::shared_ptr<ZQSQLite> db = model().db();
    db->begin();
    model().setCommonSettingsValue("k", "v");
    model().insertSerialNumber("S1");
    // Still 1 after two writes: the model neither commits nor ends the caller's transaction. That
    // is why the rollback can undo both.
    EXPECT_EQ(db->transaction(), 1);
    db->rollback();
    EXPECT_EQ(model().commonSettingsValue("k"), std::nullopt);
    EXPECT_TRUE(model().serialNumberList().empty());
}

// The library path of a stock is worked out from its library id. The mobile id gives the mobile
// folder, an id in library_management gives that library's path, and an unknown id gives none.
TEST_F(SystemDatabase, StocksOfTheMobileLibraryLiveInTheMobileFolder) {
    model().initialize();
    const std::string mobile = vq::ZQFemuroConstants::femuroLibraryId();
    const std::string mobileFolder = ZQVessaroFileConstants::femuroDatabaseFolderPath();
    auto stock = [](const std::string &id, const std::string &library, int64_t order) {
        vq::ZQStockManagementData record;
        record.setStockId(id);
        record.setStockName("stock " + id);
        record.setLibraryId(library);
        record.setDeviceId(ZQDeviceIds::femuro());
        record.setSerialNumber("F1");
        record.setDisplayOrder(order);
        return record;
    };
    model().insertStockManagementData(stock("M1", mobile, 1));
    model().insertStockManagementData(stock("M2", mobile, 2));
    // No library has the id "orphan"; the insert is accepted all the same, and the stock is read
    // back without a path.
    model().insertStockManagementData(stock("O1", "orphan", 1));
    // The id is generated at each first start, so it has to be read back from the model.
    std::string defaultLibrary = *model().libraryManagementList().at(0).libraryId();
    model().insertStockManagementData(stock("D1", defaultLibrary, 1));

    std::vector<vq::ZQStockManagementData> mobileStocks = model().stockManagementList(mobile);
    ASSERT_EQ(mobileStocks.size(), 2u);
    for (const vq::ZQStockManagementData &record : mobileStocks) {
        EXPECT_EQ(record.libraryPath(), mobileFolder);
    }
    EXPECT_EQ(model().stockManagementData("M1")->libraryPath(), mobileFolder);
    EXPECT_EQ(model().stockManagementDataByStockName("stock M2", mobile)->libraryPath(),
              mobileFolder);
    EXPECT_EQ(model().stockManagementList("orphan").at(0).libraryPath(), std::nullopt);
    EXPECT_EQ(model().stockManagementData("D1")->libraryPath(), cards);
    EXPECT_EQ(model().maxStockDisplayOrder(mobile), 2);

    // Deletes by library id only, so the stock of "orphan" must survive.
    model().deleteStockManagementDataByLibraryId(mobile);
    EXPECT_TRUE(model().stockManagementList(mobile).empty());
    EXPECT_EQ(model().stockManagementList("orphan").size(), 1u);
}

TEST_F(SystemDatabase, LibrariesThroughTheModel) {
    model().initialize();
    EXPECT_EQ(model().maxLibraryDisplayOrder(), 1);
    vq::ZQLibraryManagementData record;
    record.setLibraryId("L2");
    record.setLibraryName("second");
    record.setPath("/Users/a/Documents/X");
    // Order 3 leaves a gap after the default library's 1, so the maximum of 3 cannot be mistaken
    // for the number of libraries, which is 2.
    record.setDisplayOrder(3);
    model().insertLibraryManagementData(record);
    EXPECT_EQ(model().maxLibraryDisplayOrder(), 3);
    // Several letters differ in case from the stored path, and the lookup still finds the library.
    EXPECT_EQ(model().libraryManagementDataByPath("/users/A/documents/x")->libraryId(), "L2");
    EXPECT_EQ(model().libraryManagementDataByLibraryName("second")->libraryId(), "L2");
    record.setLibraryName("renamed");
    // The name has just changed, so the row is found by its library id.
    model().updateLibraryManagementData(record);
    EXPECT_EQ(model().libraryManagementDataByLibraryId("L2")->libraryName(), "renamed");
    model().deleteLibraryManagementData(record);
    EXPECT_FALSE(model().libraryManagementDataByLibraryId("L2"));
    vq::ZQSystemSettingsData settings;
    settings.setUserId("U");
    settings.setUserName("N");
    model().update(settings);
    EXPECT_EQ(model().systemSettingsData()->userId(), "U");
}

// Once terminated, the model raises code 5 for reads and writes alike, instead of the quiet
// defaults it gives before the first initialize. The typed settings go through the model and raise
// the same code.
TEST_F(SystemDatabase, AfterTerminateEveryOperationRaisesCode5) {
    model().initialize();
    model().terminate();
    EXPECT_EQ(model().db(), nullptr);
    const std::vector<std::function<void()>> operations = {
        [] { model().systemSettingsData(); },
        [] { model().libraryManagementList(); },
        [] { model().maxLibraryDisplayOrder(); },
        [] { model().stockManagementList("x"); },
        [] { model().deviceManagementList(); },
        [] { model().deviceManagementData("A1"); },
        [] { model().countDeviceManagementDataByDeviceId(3); },
        [] { model().insertDeviceManagementData(device(ZQDeviceIds::tarvik(), "A1")); },
        [] { model().deleteDeviceManagementData(device(ZQDeviceIds::tarvik(), "A1")); },
        [] { model().insertSerialNumber("A1"); },
        [] { model().commonSettingsValue("k"); },
        [] { model().setCommonSettingsValue("k", "v"); },
        [] { vq::ZQCommonSettings::qelDevideCount(); },
        [] { vq::ZQCommonSettings::setFrontImagePosition("A1", {}); },
    };
    for (size_t i = 0; i < operations.size(); ++i) {
        // The lambdas have no names, so a failure reports the index in the list, counted from 0;
        // operation 12 is the qelDevideCount call.
        EXPECT_EQ(raisedCode(operations[i]), 5) << "operation " << i;
    }
    model().terminate();  // a second terminate does nothing
}

// A plain TEST, because the fixture's SetUp would set modelUsed and call terminate. The checks run
// only if no fixture test came earlier in the process, for example when this test is selected
// alone.
TEST(SystemDatabaseBeforeInitialize, ReadsGiveNothingAndWritesAreLost) {
    if (vqtest::modelUsed)
        GTEST_SKIP() << "the model of this process was initialised by another test";
    ZQSystemDatabaseModel &fresh = model();
    EXPECT_EQ(fresh.db(), nullptr);
    // Writes before initialize are dropped without an exception; the empty reads below show that
    // they were not kept for later either.
    fresh.insertDeviceManagementData(device(ZQDeviceIds::tarvik(), "A1"));
    fresh.setCommonSettingsValue("k", "v");
    fresh.insertSerialNumber("A1");
    EXPECT_TRUE(fresh.deviceManagementList().empty());
    EXPECT_FALSE(fresh.deviceManagementData("A1"));
    EXPECT_EQ(fresh.commonSettingsValue("k"), std::nullopt);
    EXPECT_TRUE(fresh.serialNumberList().empty());
    EXPECT_FALSE(fresh.systemSettingsData());
    EXPECT_EQ(fresh.maxLibraryDisplayOrder(), 0);
    EXPECT_EQ(fresh.countDeviceManagementDataByDeviceId(3), 0);
    EXPECT_TRUE(fresh.stockManagementList(vq::ZQFemuroConstants::femuroLibraryId()).empty());
    // Typed settings give their defaults; first-time questions are always true.
    EXPECT_EQ(vq::ZQCommonSettings::qelDevideCount(), 1000);
    EXPECT_TRUE(vq::ZQCommonSettings::isFirstLaunch("x"));
    // Asked twice on purpose: nothing can be stored in this state, so the second answer is the
    // same as the first.
    EXPECT_TRUE(vq::ZQCommonSettings::isFirstLaunch("x"));
    // None of the calls above may create the database folder as a side effect.
    EXPECT_FALSE(fs::exists(vqtest::home() + "/Library"));
}

TEST(SystemDatabaseInstance, IsOneObjectForEveryThread) {
    // Sized before the threads start, so each thread writes its own element and the vector never
    // reallocates; no lock is needed.
    std::vector<ZQSystemDatabaseModel *> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        // The index is captured by value, because the loop changes i while the threads run.
        threads.emplace_back([&seen, i] { seen[i] = &ZQSystemDatabaseModel::instance(); });
    }
    // Joining first makes the pointers written by the threads visible to the comparison below.
    for (std::thread &thread : threads) thread.join();
    for (ZQSystemDatabaseModel *each : seen) EXPECT_EQ(each, &ZQSystemDatabaseModel::instance());
}

}  // namespace
