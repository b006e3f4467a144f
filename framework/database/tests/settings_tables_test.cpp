// The settings row, the serial-number set and the keyed settings tables.
#include "database_test_support.h"
#include "vq/zq_settings_tables.h"

namespace {

using vq::ZQCommonSettingsDao;
using vq::ZQSerialNumberData;
using vq::ZQSerialNumbersDao;
using vq::ZQSystemSettingsDao;
using vq::ZQSystemSettingsData;

class SettingsTables : public vqtest::OpenDatabase {
protected:
    // The DAOs take db while the fixture is being constructed, before this runs. Their tables can
    // be created only after the base class has done its own set-up, so that call must stay first.
    void SetUp() override {
        OpenDatabase::SetUp();
        systemSettings.createTable();
        serialNumbers.createTable();
        commonSettings.createTable();
    }
    ZQSystemSettingsDao systemSettings{db};
    ZQSerialNumbersDao serialNumbers{db};
    ZQCommonSettingsDao commonSettings{db};
};

ZQSerialNumberData serial(const std::string &text) {
    ZQSerialNumberData record;
    record.setSerialNumber(text);
    return record;
}

TEST_F(SettingsTables, SystemSettingsRowIsReadAndUpdatedWhole) {
    // An empty table gives no record, so callers can tell it from a row whose columns are unset.
    EXPECT_FALSE(systemSettings.selectOne());
    ZQSystemSettingsData first;
    first.setUserName("taro");
    systemSettings.insert(first);
    std::optional<ZQSystemSettingsData> row = systemSettings.selectOne();
    ASSERT_TRUE(row);
    // A field that was never set comes back absent and not as empty text.
    EXPECT_EQ(row->userId(), std::nullopt);
    EXPECT_EQ(row->userName(), "taro");

    // update writes every row of the table.
    systemSettings.insert(first);
    ZQSystemSettingsData changed;
    changed.setUserId("U1");
    changed.setUserName("hanako");
    // The update names no key, which is why both copies inserted above end up with the new id and
    // name.
    systemSettings.update(changed);
    std::vector<vq::SQLiteRow> rows = db->executeReadAll("select * from system_settings");
    ASSERT_EQ(rows.size(), 2u);
    for (const vq::SQLiteRow &each : rows) {
        EXPECT_EQ(each.at("user_id"), plist::Value("U1"));
        EXPECT_EQ(each.at("user_name"), plist::Value("hanako"));
    }
}

TEST_F(SettingsTables, SerialNumbersListInByteOrderAndAreStoredOnce) {
    EXPECT_TRUE(serialNumbers.selectAll().empty());
    for (const char *text : {"A9", "B1", "A10"}) serialNumbers.insert(serial(text));
    std::vector<std::string> listed;
    for (const ZQSerialNumberData &record : serialNumbers.selectAll()) {
        listed.push_back(*record.serialNumber());
    }
    // Order goes byte by byte and not by number: "A10" comes before "A9" because '1' is less than
    // '9'.
    EXPECT_EQ(listed, (std::vector<std::string>{"A10", "A9", "B1"}));
    // A repeated serial number is refused with the database error code and is not skipped in
    // silence.
    EXPECT_EQ(vqtest::raisedCode([&] { serialNumbers.insert(serial("A9")); }), 4);
    serialNumbers.remove(serial("A9"));
    // Removing a number that is not stored raises nothing, so two of the three remain.
    serialNumbers.remove(serial("absent"));
    EXPECT_EQ(serialNumbers.selectAll().size(), 2u);
}

// insert and update do not stand in for each other: update on a missing key adds no row, and
// insert on an existing key raises. A caller that does not know whether the key exists has to ask
// with select first.
TEST_F(SettingsTables, CommonSettingsKeepTextUnderKeys) {
    EXPECT_EQ(commonSettings.select("key"), std::nullopt);
    commonSettings.update("key", "lost");  // no row: nothing
    EXPECT_EQ(commonSettings.select("key"), std::nullopt);
    commonSettings.insert("key", "value");
    EXPECT_EQ(commonSettings.select("key"), "value");
    EXPECT_EQ(vqtest::raisedCode([&] { commonSettings.insert("key", "again"); }), 4);
    commonSettings.update("key", "");
    // Empty text is a stored value and stays distinct from a missing key.
    EXPECT_EQ(commonSettings.select("key"), "");
    // A value that is not text reads as absent.
    db->executeNonQuery("insert into common_settings values ('null', NULL), ('number', 5)");
    EXPECT_EQ(commonSettings.select("null"), std::nullopt);
    EXPECT_EQ(commonSettings.select("number"), "5");  // TEXT affinity stores the text "5"
    commonSettings.remove("key");
    EXPECT_EQ(commonSettings.select("key"), std::nullopt);
}

}  // namespace
