// Groups: the group record, its colour codes, and the group_master and group_relation tables.
#include "database_test_support.h"
#include "vq/zq_groups.h"

namespace {

using platform::raster::Color;
using vq::ZQGroupMasterDao;
using vq::ZQGroupMasterData;
using vq::ZQGroupRelationDao;

// Sets just the five fields given here. Without a code the record's colour code is null, which is
// a different state from code "0", the first colour of a table.
ZQGroupMasterData group(std::string id, int64_t kind, std::string name, int64_t order,
                        vq::OptionalText code = std::nullopt) {
    ZQGroupMasterData record;
    record.setGroupId(std::move(id));
    record.setGroupKind(kind);
    record.setGroupName(std::move(name));
    record.setDisplayOrder(order);
    record.setColorCode(std::move(code));
    return record;
}

TEST(GroupColors, TablesHoldNineColoursForBookmarksAndMyLists) {
    EXPECT_EQ(ZQGroupMasterData::colors(2).size(), 9u);
    EXPECT_EQ(ZQGroupMasterData::colors(3).size(), 9u);
    EXPECT_TRUE(ZQGroupMasterData::colors(1).empty());
    EXPECT_TRUE(ZQGroupMasterData::colors(0).empty());
    // 80, 176 and 64 are 0x50, 0xB0 and 0x40, so this is the same colour that the next test
    // expects as "50B040".
    EXPECT_EQ(ZQGroupMasterData::colors(2)[0], (Color{80 / 255.0, 176 / 255.0, 64 / 255.0, 1}));
    EXPECT_EQ(&ZQGroupMasterData::colors(3), &ZQGroupMasterData::colors(3));  // built once
}

TEST(GroupColors, ColourCodesGiveTheirColoursAndTexts) {
    struct Case {
        int64_t kind;
        vq::OptionalText code;
        int64_t integer;
        const char *hex;
    };
    // The code is text that is read as an index into the table of the record's kind. Indexes 9 and
    // -1 keep their integer but give no colour, as do kinds without a table. Null and empty codes
    // give integer 0 and no colour, so the integer alone cannot tell them from "0". The text "x"
    // also reads as 0 but does get the first colour, and a leading space is skipped.
    const Case cases[] = {
        {2, "0", 0, "50B040"}, {2, "1", 1, "C82828"},    {2, "8", 8, "E0D840"},
        {3, "0", 0, "185810"}, {3, "7", 7, "C04000"},    {3, "9", 9, ""},
        {3, "-1", -1, ""},     {2, std::nullopt, 0, ""}, {2, "", 0, ""},
        {1, "0", 0, ""},       {4, "1", 1, ""},          {2, " 2", 2, "3078F0"},
        {2, "x", 0, "50B040"},
    };
    for (const Case &c : cases) {
        ZQGroupMasterData record = group("g", c.kind, "Sales", 1, c.code);
        EXPECT_EQ(record.colorCodeInteger(), c.integer) << c.code.value_or("(null)");
        EXPECT_EQ(record.colorCodeHexString(), c.hex) << c.kind << "/" << c.code.value_or("-");
        // The brackets appear only around a colour, so a group without one shows its bare name:
        // "[50B040]Sales" against "Sales".
        std::string bracketed = *c.hex ? std::string("[") + c.hex + "]" : "";
        EXPECT_EQ(record.colorCodeString(), bracketed);
        EXPECT_EQ(record.groupNameWithColorCode(), bracketed + "Sales");
        EXPECT_EQ(record.color().has_value(), *c.hex != '\0');
    }
    ZQGroupMasterData record = group("g", 2, "x", 1);
    // The integer is stored as its decimal text, and subGroupId gives that same text.
    record.setColorCodeInteger(5);
    EXPECT_EQ(record.colorCode(), "5");
    EXPECT_EQ(record.subGroupId(), "5");
}

TEST(GroupColors, HexTextsSetTheCodeOfTheirTableColour) {
    struct Case {
        int64_t kind;
        const char *hex;
        const char *code;
    };
    // Letter case does not matter, but the length and each digit do. A text that is malformed, or
    // not in the table of the record's own kind, sets code "0": C82828 is entry 1 for kind 2 and
    // unknown for kind 3.
    const Case cases[] = {
        {2, "50B040", "0"}, {2, "C82828", "1"}, {2, "c82828", "1"}, {2, "E0D840", "8"},
        {3, "C04000", "7"}, {3, "C82828", "0"}, {2, "C8282", "0"},  {2, "C8282G", "0"},
        {2, "", "0"},       {1, "50B040", "0"}, {2, "123456", "0"}, {2, "C82828 ", "0"},
    };
    for (const Case &c : cases) {
        // Starting from code "5" shows that a text without a match overwrites the old code and
        // does not leave it in place.
        ZQGroupMasterData record = group("g", c.kind, "n", 1, "5");
        record.setColorCodeHexString(c.hex);
        EXPECT_EQ(record.colorCode(), c.code) << c.kind << " " << c.hex;
    }
    // Every table colour comes back in upper case.
    for (int64_t kind : {2, 3}) {
        for (int64_t i = 0; i < 9; ++i) {
            // Goes from index to hex text and back for each entry. This also needs the nine
            // colours of a table to differ, since two equal ones would come back as the same
            // index.
            ZQGroupMasterData record = group("g", kind, "n", 1, std::to_string(i));
            std::string hex = record.colorCodeHexString();
            ZQGroupMasterData again = group("g", kind, "n", 1);
            again.setColorCodeHexString(hex);
            EXPECT_EQ(again.colorCode(), std::to_string(i));
        }
    }
}

TEST(GroupRecord, EqualityRules) {
    ZQGroupMasterData a = group("g1", 2, "Sales", 1, "3");
    ZQGroupMasterData b = group("g1", 2, "Sales", 1, "3");
    EXPECT_TRUE(a.isEqual(b));
    // The card count separates the two comparisons: isEqual looks at it and isEqualToGroupData
    // does not.
    b.setNameCardCount(5);
    EXPECT_FALSE(a.isEqual(b));
    EXPECT_TRUE(a.isEqualToGroupData(b));
    // Fields outside the comparison.
    ZQGroupMasterData c = group("g1", 2, "Sales", 1, "3");
    c.setBeforeGroupName("Old");
    c.setChecked(true);
    c.setIsDummy(true);
    c.setParentId("p");
    c.setParentDataKind(4);
    c.setParentDeviceId(9);
    EXPECT_TRUE(a.isEqual(c));

    struct Change {
        const char *what;
        void (*apply)(ZQGroupMasterData &);
        bool equal;
        bool sameGroupData;
    };
    // Each of these changes breaks isEqual. Only name, display order and colour code also break
    // isEqualToGroupData, which therefore matches groups with different ids or even different
    // kinds. A value compared with an absent one counts as a difference.
    const Change changes[] = {
        {"id", [](ZQGroupMasterData &r) { r.setGroupId("g2"); }, false, true},
        {"name", [](ZQGroupMasterData &r) { r.setGroupName("Misc"); }, false, false},
        {"kind", [](ZQGroupMasterData &r) { r.setGroupKind(3); }, false, true},
        {"order", [](ZQGroupMasterData &r) { r.setDisplayOrder(2); }, false, false},
        {"order absent", [](ZQGroupMasterData &r) { r.setDisplayOrder(std::nullopt); }, false,
         false},
        {"primary", [](ZQGroupMasterData &r) { r.setPrimaryGroup(true); }, false, true},
        {"attribute", [](ZQGroupMasterData &r) { r.setAttribute1(plist::Value(3)); }, false, true},
        {"newest", [](ZQGroupMasterData &r) { r.setNewestRegDate("2010/01/01"); }, false, true},
        {"code", [](ZQGroupMasterData &r) { r.setColorCode("4"); }, false, false},
        {"code absent", [](ZQGroupMasterData &r) { r.setColorCode(std::nullopt); }, false, false},
    };
    for (const Change &change : changes) {
        // A fresh record for each case, so that one change cannot hide the effect of another.
        ZQGroupMasterData changed = group("g1", 2, "Sales", 1, "3");
        change.apply(changed);
        EXPECT_EQ(a.isEqual(changed), change.equal) << change.what;
        EXPECT_EQ(a.isEqualToGroupData(changed), change.sameGroupData) << change.what;
    }
    // A record without a name or display order never matches by group data.
    ZQGroupMasterData nameless = group("g1", 2, "Sales", 1, "3");
    nameless.setGroupName(std::nullopt);
    // Not even equal to itself, so this comparison must not be relied on for records that may lack
    // a name.
    EXPECT_FALSE(nameless.isEqualToGroupData(nameless));
    ZQGroupMasterData uncoloured = group("g1", 2, "Sales", 1);
    // An absent colour code, unlike an absent name, does match when both sides lack it. The
    // different id and kind play no part.
    EXPECT_TRUE(uncoloured.isEqualToGroupData(group("g9", 3, "Sales", 1)));
}

TEST(GroupRecord, DictionaryFormRoundTrips) {
    ZQGroupMasterData record = group("g1", 3, "マイリスト1", 4, "2");
    record.setNameCardCount(12);
    record.setPrimaryGroup(true);
    record.setAttribute1(plist::Value(plist::Dict{{"filter", "a"}}));
    record.setParentId("p");
    record.setParentDataKind(7);
    record.setNewestRegDate("2012/01/02 03:04:05");
    record.setChecked(true);
    plist::Dict dictionary = record.toDictionary();
    // Five entries come from group() and six from the setters after it. The checked flag is the
    // one value set here that is not written, which is why it reads back false.
    EXPECT_EQ(dictionary.size(), 11u);
    EXPECT_EQ(dictionary.at("primaryGroup"), plist::Value(true));
    ZQGroupMasterData back = ZQGroupMasterData::fromDictionary(dictionary);
    EXPECT_TRUE(back.isEqual(record));
    // The parent fields are checked one by one because isEqual does not compare them.
    EXPECT_EQ(back.parentId(), "p");
    EXPECT_EQ(back.parentDataKind(), 7);
    EXPECT_FALSE(back.checked());

    // Only the name and kind are needed; absent fields are left out.
    ZQGroupMasterData bare;
    bare.setGroupName("n");
    bare.setGroupKind(1);
    plist::Dict few = bare.toDictionary();
    // Five entries although two fields were set: three others are written even when nobody has
    // given them a value.
    EXPECT_EQ(few.size(), 5u);
    EXPECT_FALSE(few.contains("groupId"));
    EXPECT_TRUE(ZQGroupMasterData::fromDictionary(few).isEqual(bare));
    EXPECT_THROW(ZQGroupMasterData().toDictionary(), std::invalid_argument);

    // Reading is more lenient than writing. An empty dictionary gives a record with null fields
    // and a zero count, where toDictionary would refuse such a record.
    ZQGroupMasterData empty = ZQGroupMasterData::fromDictionary({});
    EXPECT_EQ(empty.groupId(), std::nullopt);
    EXPECT_EQ(empty.groupKind(), std::nullopt);
    EXPECT_EQ(empty.nameCardCount(), 0);
    EXPECT_FALSE(empty.attribute1());
}

class GroupTables : public vqtest::OpenDatabase {
protected:
    // The base class has to be set up before the tables are made, since statements need an open
    // database.
    void SetUp() override {
        OpenDatabase::SetUp();
        masters.createTable();
        relations.createTable();
    }
    std::vector<std::string> names(const std::vector<ZQGroupMasterData> &records) {
        std::vector<std::string> result;
        for (const ZQGroupMasterData &r : records) result.push_back(r.groupName().value_or("-"));
        return result;
    }
    // Both objects take db while the fixture is being constructed, before SetUp runs, so db must
    // already be set by the base class at that point.
    ZQGroupMasterDao masters{db};
    ZQGroupRelationDao relations{db};
};

TEST_F(GroupTables, GroupsAreListedByKindAndOrder) {
    masters.createTable();  // twice: nothing changes
    // Inserted against the display order, so that the listing below cannot pass by insertion
    // order.
    masters.insert(group("b2", 2, "Second", 2, "1"));
    masters.insert(group("b1", 2, "First", 1, "0"));
    masters.insert(group("m1", 3, "Mine", 1));
    EXPECT_EQ(names(masters.selectByGroupKind(2)), (std::vector<std::string>{"First", "Second"}));
    EXPECT_TRUE(masters.selectByGroupKind(1).empty());
    std::optional<ZQGroupMasterData> found = masters.selectByGroupKind(2, "Second");
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->isEqual(group("b2", 2, "Second", 2, "1")));
    EXPECT_FALSE(masters.selectByGroupKind(3, "Second"));

    // A NULL colour code reads as no colour.
    std::optional<ZQGroupMasterData> mine = masters.selectByGroupKind(3, "Mine");
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->colorCode(), std::nullopt);
    EXPECT_EQ(mine->colorCodeInteger(), 0);
    EXPECT_FALSE(mine->color());
    EXPECT_EQ(mine->groupNameWithColorCode(), "Mine");

    // Display order 0 moves this group ahead of "First", which has 1.
    ZQGroupMasterData renamed = group("b2", 2, "Renamed", 0, "8");
    masters.update(renamed);
    EXPECT_EQ(names(masters.selectByGroupKind(2)), (std::vector<std::string>{"Renamed", "First"}));
    masters.update(group("b2", 3, "Wrong kind", 9));  // id and kind must both match
    EXPECT_EQ(masters.selectByGroupKind(2, "Renamed")->colorCode(), "8");
    // A second row with the same id and kind is refused with code 4 and does not replace the
    // first.
    EXPECT_EQ(vqtest::raisedCode([&] { masters.insert(group("b1", 2, "Again", 5)); }), 4);

    // The blank name and order 0 do not match the stored row, which is removed all the same: the
    // record serves only as a key here.
    masters.remove(group("b1", 2, "", 0));
    EXPECT_EQ(names(masters.selectByGroupKind(2)), (std::vector<std::string>{"Renamed"}));
    masters.truncate();
    EXPECT_EQ(vqtest::rowCount(*db, "group_master"), 0);
}

TEST_F(GroupTables, MembershipsFollowTheGroupsDisplayOrder) {
    masters.insert(group("late", 2, "Late", 5));
    masters.insert(group("early", 2, "Early", 1));
    masters.insert(group("middle", 2, "Middle", 3));
    relations.insertCardId("card", "late", 2);
    relations.insertCardId("card", "early", 2);
    relations.insertCardId("card", "middle", 2);
    relations.insertCardId("other", "early", 2);
    EXPECT_EQ(relations.selectGroupIdsByNameCardId("card", 2),
              (std::vector<std::string>{"early", "middle", "late"}));
    EXPECT_TRUE(relations.selectGroupIdsByNameCardId("card", 3).empty());
    // The repeated membership is refused and adds no row, so the count further down is still 4:
    // three for "card" and one for "other".
    EXPECT_EQ(vqtest::raisedCode([&] { relations.insertCardId("card", "early", 2); }), 4);
    // Both order columns start at 0.
    std::vector<vq::SQLiteRow> rows =
        db->executeReadAll("select group_order, name_card_order from group_relation");
    // With both columns at 0 in the rows, the order early, middle, late (1, 3, 5) can only have
    // come from the display order in group_master.
    for (const vq::SQLiteRow &row : rows) {
        EXPECT_EQ(row.at("group_order"), plist::Value(0));
        EXPECT_EQ(row.at("name_card_order"), plist::Value(0));
    }

    // Removing a group leaves its memberships, which the list then leaves out.
    masters.remove(group("middle", 2, "Middle", 3));
    EXPECT_EQ(vqtest::rowCount(*db, "group_relation"), 4);
    EXPECT_EQ(relations.selectGroupIdsByNameCardId("card", 2),
              (std::vector<std::string>{"early", "late"}));

    // Takes the rows of both cards in "early", 4 - 2 = 2. The two left belong to "card", one of
    // them for the removed group "middle", and removeCardId clears that one as well.
    relations.removeGroupId("early", 2);
    EXPECT_EQ(relations.selectGroupIdsByNameCardId("other", 2), std::vector<std::string>{});
    relations.removeCardId("card", 2);
    EXPECT_EQ(vqtest::rowCount(*db, "group_relation"), 0);
    // Gives truncate a row to delete, as the table is empty by now.
    relations.insertCardId("card", "late", 2);
    relations.truncate();
    EXPECT_EQ(vqtest::rowCount(*db, "group_relation"), 0);
}

TEST_F(GroupTables, StatementsOnAClosedDatabaseRaiseCode5) {
    // A closed database gives code 5 for a read and a write alike, apart from the code 4 that a
    // refused insert gives.
    db->close();
    EXPECT_EQ(vqtest::raisedCode([&] { masters.selectByGroupKind(2); }), 5);
    EXPECT_EQ(vqtest::raisedCode([&] { relations.insertCardId("c", "g", 2); }), 5);
}

}  // namespace
