// The settings row of a card database.
#include "database_test_support.h"
#include "vq/zq_database_settings.h"

namespace {

// The base class deletes the file and opens the connection before each test but makes no table, so
// each test decides how database_settings comes about. The access object shares db, so typed calls
// and raw statements see the same rows. It is built before SetUp opens the connection, so its
// constructor must not need an open one.
class DatabaseSettings : public vqtest::OpenDatabase {
protected:
    vq::ZQDatabaseSettingsDao settings{db};
};

TEST_F(DatabaseSettings, OneRowHowOftenTheTableIsMade) {
    settings.createTable();
    EXPECT_EQ(settings.serialNumber(), std::nullopt);
    EXPECT_EQ(settings.password(), std::nullopt);
    // The second call must neither fail nor add another row.
    settings.createTable();
    EXPECT_EQ(vqtest::rowCount(*db, "database_settings"), 1);
    settings.update("A1234567890", "secret");
    // Nor may it reset a row that already has values.
    settings.createTable();
    EXPECT_EQ(vqtest::rowCount(*db, "database_settings"), 1);
    EXPECT_EQ(settings.serialNumber(), "A1234567890");
    EXPECT_EQ(settings.password(), "secret");
}

TEST_F(DatabaseSettings, ValuesAreStoredAsHandedOver) {
    settings.createTable();
    // A missing value is written as null; it does not mean "leave as it is".
    settings.update("S", std::nullopt);
    EXPECT_EQ(settings.serialNumber(), "S");
    EXPECT_EQ(settings.password(), std::nullopt);
    settings.update(std::nullopt, "パスワード");
    EXPECT_EQ(settings.serialNumber(), std::nullopt);
    EXPECT_EQ(settings.password(), "パスワード");

    // Rows made elsewhere: update changes every row, the reads take the first; a number is no
    // text.
    db->executeNonQuery("insert into database_settings values (5, 'other')");
    // Two rows exist now, and the first still answers.
    EXPECT_EQ(settings.password(), "パスワード");
    settings.update("T", "p");
    for (const vq::SQLiteRow &row : db->executeReadAll("select * from database_settings")) {
        EXPECT_EQ(row.at("serial_number"), plist::Value("T"));
        EXPECT_EQ(row.at("password"), plist::Value("p"));
    }
    db->executeNonQuery("update database_settings set password = 12");
    EXPECT_EQ(settings.password(), "12");  // TEXT affinity keeps a number as its text
    // Column affinity does not convert a blob, so this is no text and reads as nothing.
    db->executeNonQuery("update database_settings set password = x'00'");
    EXPECT_EQ(settings.password(), std::nullopt);
}

TEST_F(DatabaseSettings, NoRowReadsAsNothing) {
    // Made by hand, because createTable would also add the row.
    db->executeNonQuery("create table database_settings (password TEXT, serial_number TEXT)");
    EXPECT_EQ(settings.serialNumber(), std::nullopt);
    EXPECT_EQ(settings.password(), std::nullopt);
    db->close();
    // 5 is the code raised for a connection that is not open.
    EXPECT_EQ(vqtest::raisedCode([&] { settings.createTable(); }), 5);
}

}  // namespace
