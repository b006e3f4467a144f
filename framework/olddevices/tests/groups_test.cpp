// The bookmarks and my lists of both generations: master rows as group records, and the links
// of cards to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database_test_support.h"
#include "vq/olddevices.h"

namespace {

using namespace vq;
using vqtest::raisedCode;
using vqtest::rowCount;

// Builds a record without a group id, as for a group not yet stored. The colour code can be left
// out, which the tests use to see what gets written in its place.
ZQGroupMasterData group(const std::string &name, OptionalInteger order,
                        OptionalText colorCode = std::nullopt) {
    ZQGroupMasterData record;
    record.setGroupName(name);
    record.setDisplayOrder(order);
    record.setColorCode(std::move(colorCode));
    return record;
}

// Declared without a body, so a DAO type that the specialisation below does not match fails to
// compile.
template <typename Master>
struct MasterTraits;
// Takes a DAO type apart into its generation and table, from which the tests derive the table
// name, group kind and colour behaviour to expect. It matches only types that are themselves a
// GroupMasterDao; a class derived from one would not match.
template <int Generation, olmera23::GroupTable Table>
struct MasterTraits<olmera23::GroupMasterDao<Generation, Table>> {
    // Must stay ahead of table and kind, whose values are chosen by it.
    static constexpr bool bookmark = Table == olmera23::GroupTable::Bookmark;
    static constexpr const char *table = bookmark ? "BookmarkMaster" : "MyListMaster";
    static constexpr int64_t kind = bookmark ? kGroupKindBookmark : kGroupKindMyList;
    static constexpr int generation = Generation;
};

// Runs the same tests on the bookmark and my list masters of both generations. Where the outcome
// depends on the type, a test asks Traits.
template <typename Master>
class GroupMasters : public vqtest::OpenDatabase {
protected:
    using Traits = MasterTraits<Master>;
    void SetUp() override {
        vqtest::OpenDatabase::SetUp();
        masters.createTable();
    }
    Master masters{db};
};

using Masters = testing::Types<ZQOlmera2BookmarkMasterDao, ZQOlmera3BookmarkMasterDao,
                               ZQOlmera2MyListMasterDao, ZQOlmera3MyListMasterDao>;
TYPED_TEST_SUITE(GroupMasters, Masters);

// The group inserted second has the smaller display number, so ids 1 and 2 come back from
// selectAll in the order 2, 1.
TYPED_TEST(GroupMasters, GroupsAreInsertedSelectedByNameAndListedByDisplayNumber) {
    using Traits = typename TestFixture::Traits;
    EXPECT_TRUE(this->masters.selectAll().empty());
    EXPECT_EQ(this->masters.selectByName("営業"), std::nullopt);
    EXPECT_EQ(this->masters.insert(group("営業", 2, "5")), 1);
    EXPECT_EQ(this->masters.insert(group("総務", 1)), 2);
    std::optional<ZQGroupMasterData> read = this->masters.selectByName("営業");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->groupId(), "1");
    EXPECT_EQ(read->groupName(), "営業");
    EXPECT_EQ(read->groupKind(), Traits::kind);
    EXPECT_EQ(read->displayOrder(), 2);
    // An ordinary if is enough: every record has colorCode(), so both branches compile for all
    // types. In the second generation the "5" given above is not returned.
    if (Traits::generation == 3) {
        EXPECT_EQ(read->colorCode(), "5");
        // A record without a colour code stores the colour 0.
        EXPECT_EQ(this->masters.selectByName("総務")->colorCode(), "0");
    } else {
        EXPECT_EQ(read->colorCode(), std::nullopt);
    }
    if (Traits::kind == kGroupKindBookmark) {
        ASSERT_TRUE(read->attribute1());
        EXPECT_EQ(*read->attribute1()->integer(), 0);  // the filter is written 0
    } else {
        EXPECT_EQ(read->attribute1(), std::nullopt);
    }
    const std::vector<ZQGroupMasterData> all = this->masters.selectAll();
    // Stops the test here if the size is wrong, because the next lines index both elements.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].groupName(), "総務");
    EXPECT_EQ(all[1].groupName(), "営業");
}

TYPED_TEST(GroupMasters, NullColumnsLeaveTheirFieldsAbsent) {
    using Traits = typename TestFixture::Traits;
    // Plain SQL leaves the other columns null, which insert would not do: it writes 0 for a
    // bookmark's filter and for an absent colour. The group kind is still filled in, as it does
    // not come from a column.
    this->db->executeNonQuery(std::string("insert into ") + Traits::table +
                              " (Name) values ('bare');");
    const ZQGroupMasterData read = *this->masters.selectByName("bare");
    EXPECT_EQ(read.groupKind(), Traits::kind);
    EXPECT_EQ(read.displayOrder(), std::nullopt);
    EXPECT_EQ(read.attribute1(), std::nullopt);
    EXPECT_EQ(read.colorCode(), std::nullopt);
}

TYPED_TEST(GroupMasters, UpdatesAndRemovalsByRowId) {
    this->masters.insert(group("a", 1));
    this->masters.insert(group("b", 2));
    ZQGroupMasterData unknown = group("z", 9, "3");
    // Only rows 1 and 2 exist, so neither update nor remove finds anything to change, just as with
    // the record below that has no id.
    unknown.setGroupId("7");
    this->masters.update(unknown);
    this->masters.remove(unknown);
    ZQGroupMasterData without = group("y", 8);
    this->masters.update(without);
    this->masters.remove(without);
    EXPECT_EQ(rowCount(*this->db, TestFixture::Traits::table), 2);
    EXPECT_EQ(this->masters.selectByName("a")->displayOrder(), 1);

    // The record read back carries its group id, and update finds the row by that. This is why the
    // name itself can be changed.
    ZQGroupMasterData a = *this->masters.selectByName("a");
    a.setGroupName("c");
    a.setDisplayOrder(5);
    a.setColorCode("2");
    this->masters.update(a);
    const ZQGroupMasterData c = *this->masters.selectByName("c");
    EXPECT_EQ(c.groupId(), "1");
    EXPECT_EQ(c.displayOrder(), 5);
    EXPECT_EQ(c.colorCode(),
              TestFixture::Traits::generation == 3 ? OptionalText("2") : std::nullopt);
    // A name that another group has, or none, is refused.
    EXPECT_EQ(raisedCode([&] { this->masters.insert(group("b", 3)); }), kErrorDatabase);
    EXPECT_EQ(raisedCode([&] { this->masters.insert(ZQGroupMasterData()); }), kErrorDatabase);
    this->masters.remove(c);
    EXPECT_EQ(this->masters.selectByName("c"), std::nullopt);
    // SetUp has already created the table, and createTable does not accept an existing one.
    EXPECT_EQ(raisedCode([&] { this->masters.createTable(); }), kErrorDatabase);
}

// A master and its link table of one kind and generation.
template <typename Master, typename Link>
struct Kind {
    using MasterDao = Master;
    using LinkDao = Link;
};

// Pairs a link table with its master table. The bookmark and my list link DAOs give their methods
// different names, so the helpers below pick the right one at compile time and the tests are
// written once for both.
template <typename K>
class GroupLinks : public vqtest::OpenDatabase {
protected:
    // Both tables are needed: looking up a card's groups draws on the links and also on the
    // masters, for the display number and to leave out removed groups.
    void SetUp() override {
        vqtest::OpenDatabase::SetUp();
        masters.createTable();
        links.createTable();
    }
    std::vector<int64_t> idsOf(int64_t card) {
        // The type of links depends on K, so a missing method makes the requires expression false
        // instead of stopping the build. The if constexpr then discards the branch that would not
        // compile for this DAO.
        if constexpr (requires { links.selectBookmarkIdsByNameCardId(card); }) {
            return links.selectBookmarkIdsByNameCardId(card);
        } else {
            return links.selectMyListIdsByNameCardId(card);
        }
    }
    // Chooses in the same way as idsOf, by whether the DAO has removeBookmarkId.
    void removeGroup(OptionalInteger id) {
        if constexpr (requires { links.removeBookmarkId(id); }) {
            links.removeBookmarkId(id);
        } else {
            links.removeMyListId(id);
        }
    }
    std::string linkTable() {
        return requires {
            links.selectBookmarkIdsByNameCardId(1);
        }
        ? "Bookmark" : "MyList";
    }
    typename K::MasterDao masters{db};
    typename K::LinkDao links{db};
};

using Links = testing::Types<Kind<ZQOlmera2BookmarkMasterDao, ZQOlmera2BookmarkDao>,
                             Kind<ZQOlmera3BookmarkMasterDao, ZQOlmera3BookmarkDao>,
                             Kind<ZQOlmera2MyListMasterDao, ZQOlmera2MyListDao>,
                             Kind<ZQOlmera3MyListMasterDao, ZQOlmera3MyListDao>>;
TYPED_TEST_SUITE(GroupLinks, Links);

// The display numbers 9, 1 and 5 belong to ids 1, 2 and 3, so the order expected below can come
// neither from the ids nor from the order of linking.
TYPED_TEST(GroupLinks, ACardsGroupsByTheirDisplayNumber) {
    const int64_t late = this->masters.insert(group("late", 9));
    const int64_t early = this->masters.insert(group("early", 1));
    const int64_t gone = this->masters.insert(group("gone", 5));
    EXPECT_TRUE(this->idsOf(1).empty());
    for (int64_t id : {late, early, gone, late}) this->links.insertCardId(1, id);
    // A link of another card, which must not show up among the groups of card 1.
    this->links.insertCardId(2, early);
    // A card linked twice names the group twice.
    EXPECT_EQ(this->idsOf(1), (std::vector<int64_t>{early, gone, late, late}));
    // Links whose group was removed stay but are not returned.
    ZQGroupMasterData removed;
    // The id alone is enough for remove; the other fields stay unset.
    removed.setGroupId(std::to_string(gone));
    this->masters.remove(removed);
    EXPECT_EQ(this->idsOf(1), (std::vector<int64_t>{early, late, late}));
    // Four links of card 1 and one of card 2: removing the master row deleted none of them.
    EXPECT_EQ(rowCount(*this->db, this->linkTable()), 5);
}

// Three cards in two groups make 6 links. Removing card 2 leaves 4, and removing group 1 then
// leaves 2, those of cards 1 and 3 to group 2.
TYPED_TEST(GroupLinks, RemovingTheLinksOfACardOrOfAGroup) {
    for (int64_t card : {1, 2, 3}) {
        for (int64_t id : {1, 2}) this->links.insertCardId(card, id);
    }
    this->links.removeCardId(std::nullopt);  // counts as 0: no card
    this->removeGroup(std::nullopt);
    EXPECT_EQ(rowCount(*this->db, this->linkTable()), 6);
    this->links.removeCardId(2);
    EXPECT_EQ(rowCount(*this->db, this->linkTable()), 4);
    this->removeGroup(1);
    EXPECT_EQ(rowCount(*this->db, this->linkTable()), 2);
    // Nothing cascades: the links' master rows were never there.
    this->links.insertCardId(std::nullopt, std::nullopt);
    EXPECT_EQ(rowCount(*this->db, this->linkTable()), 3);
}

// For behaviour in which the generations differ. It creates no tables, as each test makes those of
// the generation it needs.
class OldDeviceGroupTables : public vqtest::OpenDatabase {
protected:
    // Lists the display numbers of one list's links in the order they were inserted. Null is
    // spelled out, so that it can be told apart from a stored 0.
    std::vector<std::string> dispNos(int64_t list) {
        std::vector<std::string> numbers;
        for (const SQLiteRow &row : db->executeReadAll(
                 "select DispNo from MyList where MyListID = ? order by rowid;", {list})) {
            const plist::Value &value = row.at("DispNo");
            numbers.push_back(value.isNull() ? "NULL" : std::to_string(*value.integer()));
        }
        return numbers;
    }
};

// The next number is the list's largest plus one. While no link of the list has a number there is
// no largest, so the first link gets null; only after the update to 4 does the next one get 5.
TEST_F(OldDeviceGroupTables, TheSecondGenerationNumbersAfterTheListsLargest) {
    ZQOlmera2MyListDao links(db);
    links.createTable();
    links.insertCardId(1, 7);
    EXPECT_EQ(dispNos(7), (std::vector<std::string>{"NULL"}));
    db->executeNonQuery("update MyList set DispNo = 4;");
    links.insertCardId(2, 7);
    links.insertCardId(3, 8);  // another list's numbers do not count
    EXPECT_EQ(dispNos(7), (std::vector<std::string>{"4", "5"}));
    EXPECT_EQ(dispNos(8), (std::vector<std::string>{"NULL"}));
}

// The same steps as for the second generation, but the existing 4 has no influence and the new
// link gets 0.
TEST_F(OldDeviceGroupTables, TheThirdGenerationNumbersEveryLinkZero) {
    ZQOlmera3MyListDao links(db);
    links.createTable();
    links.insertCardId(1, 7);
    db->executeNonQuery("update MyList set DispNo = 4;");
    links.insertCardId(2, 7);
    EXPECT_EQ(dispNos(7), (std::vector<std::string>{"4", "0"}));
}

TEST_F(OldDeviceGroupTables, NameIndexesOnlyInTheSecondGeneration) {
    // The DAOs are temporaries; the tables and indexes they create stay in the database.
    ZQOlmera2BookmarkMasterDao(db).createTable();
    ZQOlmera2MyListMasterDao(db).createTable();
    ZQOlmera2BookmarkDao(db).createTable();
    auto indexes = [&] {
        // The inner select sorts the names so that the joined text can be compared as a whole. At
        // least one index must exist, because group_concat over no rows gives null and the result
        // is dereferenced.
        return *db->executeScaler(
                      "select group_concat(name) from (select name from sqlite_master where type "
                      "= 'index' and name like 'idx_%' order by name);")
                    ->string();
    };
    EXPECT_EQ(indexes(), "idx_bmcard,idx_bmname,idx_mlname");
    ZQOlmera3BookmarkDao second(db);
    // Both generations call this table Bookmark, so the third cannot create its own in a database
    // that already has the second's.
    EXPECT_EQ(raisedCode([&] { second.createTable(); }), kErrorDatabase);
}

}  // namespace
