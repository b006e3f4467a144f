// The box table FolSet of both generations, its boxes carried in group records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database_test_support.h"
#include "vq/olddevices.h"

namespace {

using namespace vq;
using vqtest::raisedCode;
using vqtest::rowCount;

// Leaves the group id unset, so update and remove ignore such a record until a test gives it one.
// The 4 in attribute1 is there to be found again after a round trip.
ZQGroupMasterData box(const std::string &name, std::optional<int64_t> order, bool current,
                      int64_t cards = 0) {
    ZQGroupMasterData record;
    record.setGroupName(name);
    record.setDisplayOrder(order);
    record.setPrimaryGroup(current);
    record.setNameCardCount(cards);
    record.setAttribute1(plist::Value(int64_t(4)));
    return record;
}

// Holds the tests that both generations must pass, so they may use only what the two DAOs share.
// What one generation has alone is tested further down.
template <typename Dao>
class FolSet : public vqtest::OpenDatabase {
protected:
    void SetUp() override {
        vqtest::OpenDatabase::SetUp();
        folSet.createTable();
    }
    Dao folSet{db};
};

using FolSetGenerations = testing::Types<ZQOlmera2FolSetDao, ZQOlmera3FolSetDao>;
// Each test runs once per generation with a fixture of its own, which is why the tests can count
// on row ids that begin at 1.
TYPED_TEST_SUITE(FolSet, FolSetGenerations);

// Follows one box through insert and select. The row id comes back as an integer from insert but
// as the text "1" in the record, and the group kind is supplied by the DAO, since box() never sets
// it.
TYPED_TEST(FolSet, ABoxIsInsertedAndMappedBack) {
    ZQGroupMasterData first = box("営業", 2, true, 17);
    const int64_t id = this->folSet.insert(first);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(first.groupId(), std::nullopt);  // the record is not changed
    std::optional<ZQGroupMasterData> read = this->folSet.select(id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->groupId(), "1");
    EXPECT_EQ(read->groupName(), "営業");
    EXPECT_EQ(read->groupKind(), kGroupKindBox);
    EXPECT_EQ(read->displayOrder(), 2);
    EXPECT_EQ(read->nameCardCount(), 17);
    EXPECT_TRUE(read->primaryGroup());
    ASSERT_TRUE(read->attribute1());
    EXPECT_EQ(*read->attribute1()->integer(), 4);
    EXPECT_EQ(*this->db->executeScaler("select Current from FolSet;")->integer(), 1);
}

TYPED_TEST(FolSet, CurrentIsReadAsTheOnMarkAndWrittenAsOneOrZero) {
    // Written by plain SQL because a record carries the mark as a bool and could not store a 2. On
    // reading, 2 does not count as current.
    this->db->executeNonQuery("insert into FolSet (Name, Current) values ('two', 2);");
    EXPECT_FALSE(this->folSet.select(1)->primaryGroup());
    this->folSet.insert(box("other", 1, false));
    EXPECT_EQ(*this->db->executeScaler("select Current from FolSet where rowid = 2;")->integer(),
              0);
}

// The raw row shows that the columns are really null; select then leaves the order and the
// attribute absent, while the card count reads as 0.
TYPED_TEST(FolSet, MissingValuesAreStoredNullAndReadBackAbsent) {
    ZQGroupMasterData bare;
    bare.setGroupName("bare");
    this->folSet.insert(bare);
    SQLiteRow row = *this->db->executeReadOne("select * from FolSet;");
    EXPECT_TRUE(row.at("DisplayNo").isNull());
    EXPECT_TRUE(row.at("ThemeColor").isNull());
    std::optional<ZQGroupMasterData> read = this->folSet.select(1);
    EXPECT_EQ(read->displayOrder(), std::nullopt);
    EXPECT_EQ(read->attribute1(), std::nullopt);
    EXPECT_EQ(read->nameCardCount(), 0);
}

// Without a group id neither call matches a row, and neither raises. The same record works once
// its id is set to "1", and one update then writes name, order, count and mark together.
TYPED_TEST(FolSet, UpdateAndRemoveWithoutAnIdTouchNoRow) {
    this->folSet.insert(box("a", 1, false, 3));
    ZQGroupMasterData changed = box("renamed", 5, true, 9);
    this->folSet.update(changed);
    this->folSet.remove(changed);
    EXPECT_EQ(this->folSet.select(1)->groupName(), "a");
    EXPECT_EQ(rowCount(*this->db, "FolSet"), 1);

    changed.setGroupId("1");
    this->folSet.update(changed);
    std::optional<ZQGroupMasterData> read = this->folSet.select(1);
    EXPECT_EQ(read->groupName(), "renamed");
    EXPECT_EQ(read->displayOrder(), 5);
    EXPECT_EQ(read->nameCardCount(), 9);
    EXPECT_TRUE(read->primaryGroup());
    this->folSet.remove(changed);
    EXPECT_EQ(rowCount(*this->db, "FolSet"), 0);
}

// In SQL a sum over no rows is null, but the DAO answers 0, as it does for the unknown box 3. With
// boxes of 3 and 4 cards the total is 7; after the second is set to 40 it is 43.
TYPED_TEST(FolSet, CountsAreZeroWithoutBoxesAndSumsOtherwise) {
    EXPECT_EQ(this->folSet.nameCardCount(), 0);
    EXPECT_EQ(this->folSet.nameCardCountByBoxId(1), 0);
    this->folSet.insert(box("a", 1, false, 3));
    this->folSet.insert(box("b", 2, false, 4));
    EXPECT_EQ(this->folSet.nameCardCount(), 7);
    EXPECT_EQ(this->folSet.nameCardCountByBoxId(2), 4);
    EXPECT_EQ(this->folSet.nameCardCountByBoxId(3), 0);
    // The count comes first and the box id second. Both are integers, so swapped arguments would
    // still compile.
    this->folSet.updateCardCount(40, 2);
    EXPECT_EQ(this->folSet.nameCardCountByBoxId(2), 40);
    EXPECT_EQ(this->folSet.nameCardCount(), 43);
}

// The boxes are inserted in another order than their display numbers, so a list in row order would
// give third, first, second and fail.
TYPED_TEST(FolSet, SelectAllOrdersByDisplayNo) {
    EXPECT_TRUE(this->folSet.selectAll().empty());
    this->folSet.insert(box("third", 30, false));
    this->folSet.insert(box("first", 10, true));
    this->folSet.insert(box("second", 20, false));
    std::vector<std::string> names;
    for (const ZQGroupMasterData &read : this->folSet.selectAll()) {
        names.push_back(read.groupName().value_or("?"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(this->folSet.select(9), std::nullopt);
}

// A record without a name is refused, and so is a second box of the same name. The final count
// shows that neither failed insert left a row behind.
TYPED_TEST(FolSet, NamesMustBeGivenAndUnique) {
    EXPECT_EQ(raisedCode([&] { this->folSet.insert(ZQGroupMasterData()); }), 4);
    this->folSet.insert(box("same", 1, false));
    EXPECT_EQ(raisedCode([&] { this->folSet.insert(box("same", 2, false)); }), 4);
    EXPECT_EQ(rowCount(*this->db, "FolSet"), 1);
}

// Opens a database file of its own, since it needs the second generation's table and no fixture
// for one type alone provides it.
TEST(FolSetGenerations, OnlyTheSecondHasTheNameIndexOnlyTheThirdTheNewestDate) {
    auto db = std::make_shared<ZQSQLite>(vqtest::home() + "/generations.db");
    // Has to happen before open: a file from an earlier run would still contain the table that is
    // about to be created.
    std::filesystem::remove(db->databasePath());
    db->open();
    ZQOlmera2FolSetDao(db).createTable();
    // The text is used as a table name but goes on with a where clause, which makes rowCount count
    // only the matching index.
    EXPECT_EQ(vqtest::rowCount(*db, "sqlite_master where type = 'index' and name = 'idx_folname'"),
              1);
    EXPECT_EQ(raisedCode([&] { db->executeReadAll("select NewestRegDate from FolSet;"); }), 4);
}

// Fixture for what only the third generation's DAO offers, the newest registration date.
class FolSet3 : public vqtest::OpenDatabase {
protected:
    void SetUp() override {
        vqtest::OpenDatabase::SetUp();
        folSet.createTable();
    }
    ZQOlmera3FolSetDao folSet{db};
};

TEST_F(FolSet3, TheNewestRegistrationDateIsStoredAndAnAbsentOneChangesNothing) {
    EXPECT_EQ(rowCount(*db, "sqlite_master where type = 'index' and name = 'idx_folname'"), 0);
    ZQGroupMasterData dated = box("dated", 1, false);
    dated.setNewestRegDate("2013/04/05 06:07:08");
    const int64_t id = folSet.insert(dated);
    EXPECT_EQ(folSet.select(id)->newestRegDate(), "2013/04/05 06:07:08");
    // An absent date leaves the stored one alone and does not clear it.
    folSet.updateNewestRegDate(std::nullopt, id);
    EXPECT_EQ(folSet.select(id)->newestRegDate(), "2013/04/05 06:07:08");
    folSet.updateNewestRegDate("2014/01/01 00:00:00", id);
    EXPECT_EQ(folSet.select(id)->newestRegDate(), "2014/01/01 00:00:00");
    // No box has this id. The call raises nothing, and the existing box keeps its date.
    folSet.updateNewestRegDate("2015/01/01 00:00:00", id + 1);
    EXPECT_EQ(folSet.select(id)->newestRegDate(), "2014/01/01 00:00:00");
}

}  // namespace
