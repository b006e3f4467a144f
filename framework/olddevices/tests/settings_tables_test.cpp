// The version, device settings and identity tables of the second and third generations.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "database_test_support.h"
#include "vq/olddevices.h"

namespace {

using namespace vq;
using vqtest::raisedCode;
using vqtest::rowCount;

// Runs each settings test on an open database that starts without tables: the last test expects
// sqlite_master to be empty. The tests let a DAO create its table, change rows with plain SQL
// where the DAO has no method for it, and read back through the DAO. Failures are compared by
// code, where 0 means that nothing was raised.
class OlderSettingsTables : public vqtest::OpenDatabase {};

TEST_F(OlderSettingsTables, VersionTextsFollowTheStoredValue) {
    ZQOlmera2SysSetDao sysSet(db);
    sysSet.createTable();
    EXPECT_EQ(sysSet.version(), "1.00");
    // Both generations read the same SysSet table, so the third's DAO finds the row the second's
    // created.
    EXPECT_EQ(ZQOlmera3SysSetDao(db).version(), "1.00");

    // Four characters without a dot are split after the second, and one leading ASCII "0" is
    // dropped: "0012" becomes "00.12" and then "0.12". Other texts are returned as they are, also
    // "01.0", which has four characters but already a dot. Characters are counted, not bytes, and
    // a full-width zero is kept. NULL and binary values give an empty text.
    const struct {
        plist::Value stored;
        const char *version;
    } cases[] = {
        {"0100", "1.00"},
        {"1203", "12.03"},
        {"0012", "0.12"},
        {"1.2", "1.2"},
        {"12345", "12345"},
        {"123", "123"},
        {"01.0", "01.0"},
        {"abcd", "ab.cd"},
        {"", ""},
        {"１２３４", "１２.３４"},
        {"０１２３", "０１.２３"},
        {plist::Null(), ""},
        {plist::Data{0x30, 0x31}, ""},
    };
    for (const auto &c : cases) {
        // The value is bound as a parameter, so NULL and bytes reach the column with their own
        // type. The update needs no condition, as the table has one row.
        db->executeNonQuery("update SysSet set Version = ?;", {c.stored});
        EXPECT_EQ(sysSet.version(), c.version) << c.version;
    }
    db->executeNonQuery("delete from SysSet;");
    EXPECT_EQ(sysSet.version(), "");
    // A second create on the same database fails; the first row stays the only one.
    EXPECT_EQ(raisedCode([&] { sysSet.createTable(); }), 4);
    // The row was deleted above, so a count of 0 shows that the failed create did not insert
    // another.
    EXPECT_EQ(rowCount(*db, "SysSet"), 0);
}

TEST_F(OlderSettingsTables, VersionWithoutTheTableOrConnectionRaises) {
    // A missing table gives 4 and a closed connection 5, so a caller can tell the two apart.
    // Neither is turned into an empty version, which stands for a missing row.
    EXPECT_EQ(raisedCode([&] { ZQOlmera3SysSetDao(db).version(); }), 4);
    db->close();
    EXPECT_EQ(raisedCode([&] { ZQOlmera3SysSetDao(db).version(); }), 5);
}

// The columns of a table as "name type" texts, in order.
std::vector<std::string> columnsOf(ZQSQLite &db, const std::string &table) {
    std::vector<std::string> columns;
    for (const SQLiteRow &row : db.executeReadAll("PRAGMA table_info(" + table + ");")) {
        columns.push_back(*row.at("name").string() + " " + *row.at("type").string());
    }
    return columns;
}

TEST_F(OlderSettingsTables, ComSetHasEachGenerationsColumnsInOrderWithTheFirstValues) {
    ZQOlmera2ComSetDao(db).createTable();
    const std::vector<std::string> second = columnsOf(*db, "ComSet");
    // The count is asserted before the indexing below, which would run past the vector if columns
    // were missing.
    ASSERT_EQ(second.size(), 81u);
    EXPECT_EQ(second[0], "Ocr_Name INTEGER");
    EXPECT_EQ(second[10], "Ocr_English INTEGER");
    EXPECT_EQ(second[11], "OcrDis_Kabusiki INTEGER");
    EXPECT_EQ(second[25], "PwCheck INTEGER");
    EXPECT_EQ(second[26], "Password TEXT");
    EXPECT_EQ(second[46], "Backup_DispOrder INTEGER");
    EXPECT_EQ(second[47], "SendOthr_DispOrder INTEGER");
    EXPECT_EQ(second[63], "kw_kw TEXT");
    EXPECT_EQ(second[64], "cam_x INTEGER");
    EXPECT_EQ(second[65], "cam_y INTEGER");
    EXPECT_EQ(second[80], "dc_mail INTEGER");

    // createTable also inserts the one row of first values, so the settings can be read without a
    // separate insert.
    SQLiteRow row = *db->executeReadOne("select * from ComSet;");
    EXPECT_EQ(rowCount(*db, "ComSet"), 1);
    const struct {
        const char *column;
        int64_t value;
    } values2[] = {{"Ocr_Name", 1},
                   {"Ocr_English", 3},
                   {"OcrDis_Syuukyou", 1},
                   {"PwCheck", 0},
                   {"LCD_Level", 3},
                   {"KeySoundOn", 1},
                   {"CamSoundOn", 3},
                   {"QR_Tel", 1},
                   {"Mylist_DispOrder", 0},
                   {"Backup_DispOrder", 1},
                   {"kw_all", 1},
                   {"cam_x", 15},
                   {"cam_y", 9},
                   {"cam_w", 570},
                   {"cam_h", 342},
                   {"cam_range", 7},
                   {"dc_coyomi", 1},
                   {"dc_mail", 0}};
    for (const auto &v : values2) EXPECT_EQ(*row.at(v.column).integer(), v.value) << v.column;
    EXPECT_TRUE(row.at("Password").isNull());
    EXPECT_TRUE(row.at("kw_kw").isNull());
}

TEST_F(OlderSettingsTables, TheThirdGenerationsComSetLeavesTheYomiColumnsNull) {
    ZQOlmera3ComSetDao(db).createTable();
    const std::vector<std::string> third = columnsOf(*db, "ComSet");
    ASSERT_EQ(third.size(), 98u);
    EXPECT_EQ(third[10], "Ocr_Lang INTEGER");
    EXPECT_EQ(third[23], "OcrDis_KabusikiYomi INTEGER");
    EXPECT_EQ(third[34], "OcrDis_SyuukyouYomi INTEGER");
    EXPECT_EQ(third[38], "Password TEXT");
    EXPECT_EQ(third[57], "Mylist_DispOrder INTEGER");
    EXPECT_EQ(third[58], "engtab_open INTEGER");
    EXPECT_EQ(third[74], "cam_lt_x INTEGER");
    EXPECT_EQ(third[81], "cam_rb_y INTEGER");
    // The trailing space is what columnsOf leaves for the empty type.
    EXPECT_EQ(third[97], "EngWidthFull ");  // no declared type

    SQLiteRow row = *db->executeReadOne("select * from ComSet;");
    int nulls = 0;
    for (const auto &[name, value] : row) {
        if (value.isNull()) {
            ++nulls;
            EXPECT_TRUE(name.ends_with("Yomi") || name == "Password" || name == "kw_kw") << name;
        }
    }
    // The columns 23 to 34 are the 12 whose names end in "Yomi". With Password and kw_kw that
    // makes 14 NULL values.
    EXPECT_EQ(nulls, 14);
    const struct {
        const char *column;
        int64_t value;
    } values3[] = {{"Ocr_Lang", 3},     {"LCD_Level", 4},        {"KeySoundOn", 0},
                   {"CamSoundOn", 0},   {"Mylist_DispOrder", 1}, {"cam_rb_x", 0},
                   {"cam_w", 600},      {"cam_h", 360},          {"cam_range", 6},
                   {"EngWidthFull", 0}, {"FocusOnStar", 0},      {"QR_model_disp", 1}};
    for (const auto &v : values3) EXPECT_EQ(*row.at(v.column).integer(), v.value) << v.column;
    EXPECT_EQ(olmera23::comSetColumns(3).size(), 98u);
    size_t inserted = 0;
    for (const olmera23::ComSetColumn &column : olmera23::comSetColumns(3))
        inserted += column.inserted;
    // 98 columns less the 12 Yomi ones are 86. Password and kw_kw are among these, so they are
    // inserted as NULL, while the Yomi columns are not named in the insert at all.
    EXPECT_EQ(inserted, 86u);
}

TEST_F(OlderSettingsTables, ThePasswordMarkAndPasswordAreWrittenAndReadBack) {
    ZQOlmera3ComSetDao comSet(db);
    comSet.createTable();
    // The new row gives a record with mark 0 and no password. That differs from the last check of
    // this test, where the row is gone and there is no record at all.
    std::optional<ZQOlmera3SerialPasswordData> first = comSet.serialPasswordData();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->passwordMark(), 0);
    EXPECT_EQ(first->password(), std::nullopt);
    EXPECT_EQ(first->serialNumber(), std::nullopt);

    // The quote and the semicolon would end the literal or the statement if the text were joined
    // into the SQL. They have to come back unchanged.
    comSet.updatePassword("pa ss'word;", true);
    EXPECT_EQ(*db->executeScaler("select PwCheck from ComSet;")->integer(), 1);
    std::optional<ZQOlmera3SerialPasswordData> set = comSet.serialPasswordData();
    EXPECT_EQ(set->passwordMark(), 1);
    EXPECT_EQ(set->password(), "pa ss'word;");

    // An absent password is stored as NULL and replaces the earlier one, so it does not linger
    // once the mark is off.
    comSet.updatePassword(std::nullopt, false);
    std::optional<ZQOlmera3SerialPasswordData> cleared = comSet.serialPasswordData();
    EXPECT_EQ(cleared->passwordMark(), 0);
    EXPECT_EQ(cleared->password(), std::nullopt);

    db->executeNonQuery("delete from ComSet;");
    EXPECT_EQ(comSet.serialPasswordData(), std::nullopt);
}

TEST_F(OlderSettingsTables, TheSecondGenerationsPasswordUpdateSetsEveryRow) {
    ZQOlmera2ComSetDao comSet(db);
    comSet.createTable();
    // A second row is added by hand to show that the update has no condition: both rows must carry
    // the new mark and password.
    db->executeNonQuery("insert into ComSet (Ocr_Name) values (5);");
    comSet.updatePassword("x", true);
    EXPECT_EQ(
        *db->executeScaler("select count(*) from ComSet where PwCheck = 1 and Password = 'x';")
             ->integer(),
        2);
}

TEST_F(OlderSettingsTables, DBSetKeepsTheIdentityInTheNamedSchema) {
    ZQOlmera2DBSetDao dbSet(db, "main");
    dbSet.createTable();
    // createTable inserts no row here, unlike those of SysSet and ComSet. The identity is missing
    // until insert is called.
    EXPECT_EQ(dbSet.getData(), std::nullopt);
    dbSet.insert("SER-1", "0123456789abcdef0123456789abcdef");
    std::optional<ZQOlmera2DBSetData> data = dbSet.getData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->serialNumber(), "SER-1");
    EXPECT_EQ(data->hashId(), "0123456789abcdef0123456789abcdef");
    // The second generation's second create fails.
    EXPECT_EQ(raisedCode([&] { dbSet.createTable(); }), 4);

    // Absent values are stored NULL and read back absent.
    db->executeNonQuery("delete from DBSet;");
    dbSet.insert(std::nullopt, std::nullopt);
    data = dbSet.getData();
    // The row exists, so getData gives a record whose fields are absent, and not an absent record.
    EXPECT_EQ(data->serialNumber(), std::nullopt);
    EXPECT_EQ(data->hashId(), std::nullopt);
}

TEST_F(OlderSettingsTables, TheThirdGenerationsDBSetIsCreatedOnceAndItsHashUpdated) {
    const std::string other = vqtest::home() + "/backup.db";
    // The file must go before it is attached. This createTable keeps existing rows, so those of an
    // earlier run would raise the count of 2 below.
    std::filesystem::remove(other);
    db->attach(other, "backup");
    ZQOlmera3DBSetDao dbSet(db, "backup");
    dbSet.createTable();
    dbSet.insert("S3", "old");
    dbSet.insert("S3b", "older");
    dbSet.createTable();  // changes nothing
    EXPECT_EQ(rowCount(*db, "backup.DBSet"), 2);
    // The new hash is written to each row, while getData still returns the first one, "S3".
    dbSet.updateHashId("new");
    EXPECT_EQ(
        *db->executeScaler("select count(*) from backup.DBSet where HashID = 'new';")->integer(),
        2);
    EXPECT_EQ(dbSet.getData()->serialNumber(), "S3");
    // The table lives in the attached file, not in the connection's own.
    EXPECT_EQ(raisedCode([&] { ZQOlmera3DBSetDao(db, "main").getData(); }), 4);
}

// A schema name cannot be bound as a parameter and becomes part of the SQL text, so the
// constructor checks it before any statement is formed. Refused are empty names, a leading digit,
// spaces, quotes, a trailing line feed and full-width letters.
TEST_F(OlderSettingsTables, ASchemaNameThatIsNotAPlainIdentifierIsRefused) {
    for (const char *name :
         {"main.DBSet; drop table x; --", "a b", "x'y", "", "1abc", "m\"n", "main\n", "ｍａｉｎ"}) {
        EXPECT_EQ(raisedCode([&] { ZQOlmera2DBSetDao(db, name); }), 13) << name;
        EXPECT_EQ(raisedCode([&] { ZQOlmera3DBSetDao(db, name); }), 13) << name;
    }
    // No schema called "_Backup2" is attached, yet nothing is raised: the constructor checks the
    // spelling and not whether the schema exists.
    EXPECT_EQ(raisedCode([&] { ZQOlmera3DBSetDao(db, "_Backup2"); }), 0);
    EXPECT_TRUE(db->executeReadAll("select name from sqlite_master;").empty());
}

}  // namespace
