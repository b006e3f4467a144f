// The card record: first values, the Brisko index pair, the creation-time caches, the
// dictionary form, clone and equality, the group lists.
#include <gtest/gtest.h>

#include "database_test_support.h"
#include "memo_block.h"
#include "vq/zq_name_card_data.h"

namespace {

using vq::ZQGroupMasterData;
using vq::ZQNameCardData;

// Checks the card record on its own, without a database: its first values, the setters that change
// more than one field, its dictionary form, cloning, equality and the group lists. A full sample
// card runs through most of this, going to a dictionary, through a binary property list and back,
// or being changed in one field and compared. The key list here and the list of texts below both
// have 21 entries in the same order, and the expected dictionary size counts them. A new text
// field therefore has to be added to both lists, to that size and to the equality table.
const std::vector<std::string> kTextKeys = {"companyName", "companyNameKana",
                                            "name",        "nameKana",
                                            "department",  "title",
                                            "zipCode1",    "zipCode2",
                                            "address1",    "address2",
                                            "tel1",        "tel2",
                                            "tel3",        "fax1",
                                            "fax2",        "fax3",
                                            "url1",        "url2",
                                            "mail1",       "mail2",
                                            "memo"};

// The 21 texts of a record, in field order.
std::vector<vq::OptionalText> texts(const ZQNameCardData &card) {
    // Nulls are kept as they are, because the tests must tell an empty text from a missing one.
    return {card.companyName(), card.companyNameKana(),
            card.name(),        card.nameKana(),
            card.department(),  card.title(),
            card.zipCode1(),    card.zipCode2(),
            card.address1(),    card.address2(),
            card.tel1(),        card.tel2(),
            card.tel3(),        card.fax1(),
            card.fax2(),        card.fax3(),
            card.url1(),        card.url2(),
            card.mail1(),       card.mail2(),
            card.memo()};
}

// The id is made from the name, so two calls with the same arguments give equal groups. Kind 2 is
// fixed even where the group goes into a my-list.
ZQGroupMasterData bookmark(const std::string &name, const std::string &code) {
    ZQGroupMasterData group;
    group.setGroupId("id-" + name);
    group.setGroupKind(2);
    group.setGroupName(name);
    group.setDisplayOrder(1);
    group.setColorCode(code);
    return group;
}

// A card with every keyed field set.
ZQNameCardData fullCard() {
    // Each call builds a new card with equal content, including a new memo object. The tests use
    // this to compare a changed card with an untouched one.
    ZQNameCardData card;
    card.setNameCardId("6f1c3a52-0d4e-4b8a-9c1f-2a3b4c5d6e7f");
    card.setCreateTime("2010/04/01 09:05:00");
    card.setUpdateTime("2011/05/02 10:06:01");
    card.setDeviceId(4);
    card.setCompanyName("株式会社サンプル");
    card.setCompanyNameKana("サンプル");
    card.setName("山田太郎");
    card.setNameKana("ヤマダタロウ");
    card.setMemo("メモ\n二行目");
    card.setTel2("03-1234-5678");
    card.setStar(true);
    // The second bookmark has an empty colour code, and the my-lists are empty, so both cases go
    // through the dictionary form as well.
    card.setBookmarkList({bookmark("Sales", "1"), bookmark("Misc", "")});
    card.setMyListList({});
    card.setEnabled(false);
    card.setMyCard(true);
    card.setSendTarget(true);
    card.setDisplayOrder(3);
    card.setFrontImageAngle(90);
    card.setBackImageAngle(-90);
    card.setHasBackImage(true);
    card.setHasFreeHandMemo(true);
    card.setCompanyNameKanaSeion("サンフル");
    card.setNameKanaSeion("ヤマタタロウ");
    card.setCompanyNameKanaTab(11);
    card.setNameKanaTab(36);
    // This also sets the row to 28, since letters 32 to 36 belong to it; the row is not set
    // anywhere else in this card.
    card.setBriskoSubIndex(33);
    card.setBriskoGroupIndex(2);
    card.setBriskoNameCardIndex(7);
    card.setBriskoStarIndex(1);
    card.setBriskoCreateDateIndex(5);
    card.setIsBriskoGoupClassified(true);
    card.setContactTime("2012/06/03 11:07:02");
    vqtest::MemoBlock block;
    // Draw mode 0, width code 1 and two points make the first word 0 << 15 | 1 << 13 | 2 = 0x2002.
    block.stroke(0, 1, 0xF800, {{1, 2}, {3, 4}});
    card.setFreeHandMemoData(std::make_shared<vq::ZQFreeHandMemoData>(block.bytes()));
    return card;
}

TEST(NameCardRecord, InitAndEmptyDictionaryStartDifferently) {
    ZQNameCardData card;
    // A newly made card has empty texts, while its id, times and device id are null. Code that
    // tests for a missing text must not expect null here.
    for (const vq::OptionalText &text : texts(card)) EXPECT_EQ(text, "");
    EXPECT_TRUE(card.enabled());
    EXPECT_TRUE(card.bookmarkList().empty());
    EXPECT_TRUE(card.myListList().empty());
    EXPECT_EQ(card.nameCardId(), std::nullopt);
    EXPECT_EQ(card.createTime(), std::nullopt);
    EXPECT_EQ(card.contactTime(), std::nullopt);
    EXPECT_EQ(card.deviceId(), std::nullopt);
    EXPECT_FALSE(card.freeHandMemoData());
    EXPECT_EQ(card.briskoRowIndex(), 0);
    EXPECT_EQ(card.number(), 0);

    // An absent key overrides the constructor's value: the texts become null and enabled becomes
    // false, although a new card starts as enabled.
    ZQNameCardData fromEmpty = ZQNameCardData::fromDictionary({});
    for (const vq::OptionalText &text : texts(fromEmpty)) EXPECT_EQ(text, std::nullopt);
    EXPECT_FALSE(fromEmpty.enabled());
    EXPECT_TRUE(fromEmpty.bookmarkList().empty());
    EXPECT_TRUE(fromEmpty.myListList().empty());
}

TEST(NameCardRecord, BriskoRowAndLetterStayCoupled) {
    // Holds one setter call and the pair expected after it. The steps share one card, so a step's
    // result depends on the ones before it, and their order must be kept.
    struct Step {
        const char *what;
        void (*apply)(ZQNameCardData &);
        int64_t row, sub;
    };
    // Setting a row moves the letter to the row's first one if it lies outside: row 28 turns
    // letter 0 into 32, and row 27 turns 35 into 27. Setting a letter looks up its row, 63 giving
    // 34, and gives row 0 outside the table. Row 40 is beyond the table, so the letter stays at
    // -1. Setting -1 again then does nothing; a new lookup would have reset the row to 0.
    const Step steps[] = {
        {"row か moves the letter into it", [](ZQNameCardData &c) { c.setBriskoRowIndex(28); }, 28,
         32},
        {"the same row again", [](ZQNameCardData &c) { c.setBriskoRowIndex(28); }, 28, 32},
        {"letter け inside the row", [](ZQNameCardData &c) { c.setBriskoSubIndex(35); }, 28, 35},
        {"row か keeps a letter inside", [](ZQNameCardData &c) { c.setBriskoRowIndex(27); }, 27,
         27},
        {"letter 63 is in row や", [](ZQNameCardData &c) { c.setBriskoSubIndex(63); }, 34, 63},
        {"letter 73 is no letter", [](ZQNameCardData &c) { c.setBriskoSubIndex(73); }, 0, 73},
        {"letter -1", [](ZQNameCardData &c) { c.setBriskoSubIndex(-1); }, 0, -1},
        {"row 40 is stored alone", [](ZQNameCardData &c) { c.setBriskoRowIndex(40); }, 40, -1},
        {"the same letter changes nothing", [](ZQNameCardData &c) { c.setBriskoSubIndex(-1); }, 40,
         -1},
        {"row A", [](ZQNameCardData &c) { c.setBriskoRowIndex(1); }, 1, 1},
        {"row わ", [](ZQNameCardData &c) { c.setBriskoRowIndex(36); }, 36, 70},
        {"letter ん", [](ZQNameCardData &c) { c.setBriskoSubIndex(72); }, 36, 72},
    };
    // Starts at row 0 and letter 0, and is deliberately not reset between the steps.
    ZQNameCardData card;
    for (const Step &step : steps) {
        step.apply(card);
        EXPECT_EQ(card.briskoRowIndex(), step.row) << step.what;
        EXPECT_EQ(card.briskoSubIndex(), step.sub) << step.what;
    }

    // The tables are each other's inverse.
    const auto &ranges = ZQNameCardData::briskoRowIndexToSubIndexTable();
    const auto &rows = ZQNameCardData::briskoSubIndexToRowIndexTable();
    // Walks the rows 0 to 36 and looks up each letter of a row's range, which must lead back to
    // that row. Ranges that overlapped would fail, as a letter can name just one row.
    for (int64_t row = 0; row < 37; ++row) {
        for (int64_t sub = ranges[size_t(row)].minValue(); sub <= ranges[size_t(row)].maxValue();
             ++sub) {
            EXPECT_EQ(rows[size_t(sub)], row);
        }
    }
    // Rows differ in size: 34 has the three letters 62 to 64, while row 28 has the five from 32 to
    // 36. A letter can therefore not be computed from its row by a fixed step.
    EXPECT_EQ(ranges[34].minValue(), 62);
    EXPECT_EQ(ranges[34].maxValue(), 64);
    EXPECT_EQ(ranges[36].maxValue(), 72);
    EXPECT_EQ(rows[26], 26);
}

TEST(NameCardRecord, DictionaryLetterDecidesTheBriskoPair) {
    // Holds the pair put into the dictionary and the pair the card must have after reading it.
    struct Case {
        int64_t row, sub, expectedRow, expectedSub;
    };
    // The stored row is ignored if the two disagree: 1 with 40 becomes row 29, and 40 with 5
    // becomes row 5. Letter 0 leads to row 0 even though 28 was stored, and letter 80, which is
    // outside the table, is kept but also gets row 0.
    const Case cases[] = {{1, 40, 29, 40}, {28, 32, 28, 32}, {40, 5, 5, 5},
                          {28, 0, 0, 0},   {2, 2, 2, 2},     {30, 80, 0, 80}};
    for (const Case &c : cases) {
        ZQNameCardData card =
            ZQNameCardData::fromDictionary({{"briskoRowIndex", c.row}, {"briskoSubIndex", c.sub}});
        EXPECT_EQ(card.briskoRowIndex(), c.expectedRow) << c.row << "/" << c.sub;
        EXPECT_EQ(card.briskoSubIndex(), c.expectedSub) << c.row << "/" << c.sub;
    }
}

TEST(NameCardRecord, CreationTimeDropsItsCachesOnlyForANewTime) {
    ZQNameCardData card;
    // Without a creation time the date is the empty text; compare the unreadable time at the end
    // of this test, which gives null.
    EXPECT_EQ(card.createDate(), "");
    card.setCreateTime("2009/12/31 23:00:00");
    // The two caches are filled with values that could not come from the time itself, so it is
    // visible whether a later call kept or dropped them.
    card.setCreateDate("cached");
    card.setBriskoCreateTime("2009年12月31日");
    card.setCreateTime("");
    EXPECT_EQ(card.createDate(), "cached");  // an empty time keeps the cache
    // The time is the same as the first one, but an empty one was set in between, so it counts as
    // new. Both caches are dropped, and the date is worked out again as 20091231.
    card.setCreateTime("2009/12/31 23:00:00");
    EXPECT_EQ(card.createDate(), "20091231");
    EXPECT_EQ(card.briskoCreateTime(), std::nullopt);
    card.setCreateDate("cached");
    card.setBriskoCreateTime("kept");
    // Neither null nor the empty text touches the caches, so the date can outlive the time it was
    // made from.
    card.setCreateTime(std::nullopt);
    card.setCreateTime("");
    EXPECT_EQ(card.createDate(), "cached");
    EXPECT_EQ(card.briskoCreateTime(), "kept");
    card.setCreateTime("2010/04/01 09:00:00");
    EXPECT_EQ(card.createDate(), "20100401");
    EXPECT_EQ(card.briskoCreateTime(), std::nullopt);
    // A text that is no time still counts as a new value: the cached 20100401 is dropped, and
    // there is nothing to replace it.
    card.setCreateTime("not a time");
    EXPECT_EQ(card.createDate(), std::nullopt);
}

TEST(NameCardRecord, DictionaryFormCarriesTheKeyedFields) {
    ZQNameCardData card = fullCard();
    // Set so that the dictionary has it as true; the card read back below must still have it as
    // false.
    card.setSelected(true);
    plist::Dict dictionary = card.toDictionary();
    for (const std::string &key : kTextKeys) EXPECT_TRUE(dictionary.contains(key)) << key;
    EXPECT_EQ(dictionary.at("selected"), plist::Value(true));
    EXPECT_EQ(dictionary.at("deviceId"), plist::Value(4));
    EXPECT_EQ(dictionary.at("free_hand_memo_data").data()->size(), 16384u);
    EXPECT_EQ(dictionary.at("bookmarkList").array()->size(), 2u);
    // Four fields are the id, the two times and the device id, 21 are the texts, and 25 are the
    // rest: flags, numbers, lists, the seion texts, the contact time and the memo block. The exact
    // size catches a key that was added or lost unnoticed.
    EXPECT_EQ(dictionary.size(), 4u + 21u + 25u);

    // Through a binary property list and back.
    std::optional<std::vector<uint8_t>> bytes =
        plist::serialize(plist::Value(dictionary), plist::Format::Binary);
    ASSERT_TRUE(bytes);
    std::optional<plist::Value> parsed = plist::parse(*bytes);
    ASSERT_TRUE(parsed && parsed->dict());
    ZQNameCardData back = ZQNameCardData::fromDictionary(*parsed->dict());
    EXPECT_TRUE(back.isEqual(card));
    EXPECT_FALSE(back.selected());  // written, never read
    // Checked one by one because isEqual does not compare the device id, the group index, the
    // classified flag or the memo record.
    EXPECT_EQ(back.deviceId(), 4);
    EXPECT_EQ(back.briskoGroupIndex(), 2);
    EXPECT_TRUE(back.isBriskoGoupClassified());
    ASSERT_TRUE(back.freeHandMemoData());
    EXPECT_EQ(back.freeHandMemoData()->binaryData(), card.freeHandMemoData()->binaryData());
    EXPECT_EQ(back.freeHandMemoData()->lineList().size(), 1u);
    EXPECT_EQ(back.bookmarkList()[0].colorCode(), "1");

    // Null texts and objects are left out; flags and numbers are always there.
    ZQNameCardData sparse = ZQNameCardData::fromDictionary({{"nameCardId", "x"}});
    plist::Dict few = sparse.toDictionary();
    EXPECT_FALSE(few.contains("companyName"));
    EXPECT_FALSE(few.contains("free_hand_memo_data"));
    EXPECT_FALSE(few.contains("deviceId"));
    EXPECT_EQ(few.at("briskoStarIndex"), plist::Value(0));
    // The 21 here are not the texts, which are null and left out. They are the 25 other fields
    // less the two seion texts, the contact time and the memo block.
    EXPECT_EQ(few.size(), 1u + 21u);

    // Both calls need an id, which a new card does not have; set one before saving or cloning.
    EXPECT_THROW(ZQNameCardData().toDictionary(), std::invalid_argument);
    EXPECT_THROW(ZQNameCardData().clone(), std::invalid_argument);
    // A memo block of another length is refused.
    EXPECT_EQ(vqtest::raisedCode([] {
                  // 100 bytes instead of 16,384 make the whole reading fail, so the caller gets no
                  // card with just the memo missing.
                  ZQNameCardData::fromDictionary({{"free_hand_memo_data", plist::Data(100, 0)}});
              }),
              4);
    // Values of other kinds are read by their own readings.
    ZQNameCardData read = ZQNameCardData::fromDictionary(
        {{"star", "1"}, {"displayOrder", "12"}, {"enabled", 2}, {"name", 5}});
    EXPECT_TRUE(read.star());
    EXPECT_EQ(read.displayOrder(), 12);
    EXPECT_TRUE(read.enabled());
    EXPECT_EQ(read.name(), std::nullopt);
}

TEST(NameCardRecord, CloneLeavesTheTransientFieldsBehind) {
    // Starts from a card with the stored fields set and adds the ones that belong to a single use,
    // such as the export path and the cached image.
    ZQNameCardData card = fullCard();
    card.setSelected(true);
    card.setExportFrontImagePath("/tmp/00001.jpg");
    card.setNumber(5);
    card.setErrorFlag(true);
    card.setCachedFrontImage(std::make_shared<platform::raster::Image>(2, 2));
    ZQNameCardData copy = card.clone();
    EXPECT_TRUE(copy.isEqual(card));
    EXPECT_FALSE(copy.selected());
    EXPECT_EQ(copy.exportFrontImagePath(), std::nullopt);
    EXPECT_EQ(copy.number(), 0);
    EXPECT_FALSE(copy.errorFlag());
    EXPECT_FALSE(copy.cachedFrontImage());
    // The memo is a new record of the same block.
    EXPECT_NE(copy.freeHandMemoData(), card.freeHandMemoData());
    EXPECT_EQ(copy.freeHandMemoData()->binaryData(), card.freeHandMemoData()->binaryData());
}

TEST(NameCardRecord, EqualityComparesTheStoredFields) {
    // Holds a change to one field and whether the card must still count as equal after it.
    struct Change {
        const char *what;
        void (*apply)(ZQNameCardData &);
        bool equal;
    };
    // The first eight rows are fields that equality leaves out. Row 50 is used for the Brisko row
    // because it lies beyond the table: a row inside it could move the letter, which is compared.
    // Letter 34 in the later row stays within row 28, so the difference comes from the letter
    // alone.
    const Change changes[] = {
        {"deviceId", [](ZQNameCardData &c) { c.setDeviceId(9); }, true},
        {"briskoGroupIndex", [](ZQNameCardData &c) { c.setBriskoGroupIndex(9); }, true},
        {"briskoRowIndex alone", [](ZQNameCardData &c) { c.setBriskoRowIndex(50); }, true},
        {"classified", [](ZQNameCardData &c) { c.setIsBriskoGoupClassified(false); }, true},
        {"selected", [](ZQNameCardData &c) { c.setSelected(true); }, true},
        {"memo record", [](ZQNameCardData &c) { c.setFreeHandMemoData(nullptr); }, true},
        {"export path", [](ZQNameCardData &c) { c.setExportBackImagePath("x"); }, true},
        {"memo null", [](ZQNameCardData &c) { c.setMemo(std::nullopt); }, false},
        {"memo empty", [](ZQNameCardData &c) { c.setMemo(""); }, false},
        {"id", [](ZQNameCardData &c) { c.setNameCardId("other"); }, false},
        {"create time", [](ZQNameCardData &c) { c.setCreateTime("2010/04/01 09:05:01"); }, false},
        {"update time", [](ZQNameCardData &c) { c.setUpdateTime(std::nullopt); }, false},
        {"mail2", [](ZQNameCardData &c) { c.setMail2("a@b"); }, false},
        {"star", [](ZQNameCardData &c) { c.setStar(false); }, false},
        {"bookmarks", [](ZQNameCardData &c) { c.setBookmarkList({bookmark("Sales", "1")}); },
         false},
        {"bookmark colour",
         [](ZQNameCardData &c) {
             // Same number of groups with the same ids and names; one colour code differs, so the
             // lists must be compared by content and not just by size.
             c.setBookmarkList({bookmark("Sales", "2"), bookmark("Misc", "")});
         },
         false},
        {"my lists", [](ZQNameCardData &c) { c.setMyListList({bookmark("L", "")}); }, false},
        {"enabled", [](ZQNameCardData &c) { c.setEnabled(true); }, false},
        {"myCard", [](ZQNameCardData &c) { c.setMyCard(false); }, false},
        {"sendTarget", [](ZQNameCardData &c) { c.setSendTarget(false); }, false},
        {"sub index", [](ZQNameCardData &c) { c.setBriskoSubIndex(34); }, false},
        {"card index", [](ZQNameCardData &c) { c.setBriskoNameCardIndex(8); }, false},
        {"star index", [](ZQNameCardData &c) { c.setBriskoStarIndex(2); }, false},
        {"date index", [](ZQNameCardData &c) { c.setBriskoCreateDateIndex(6); }, false},
        {"display order", [](ZQNameCardData &c) { c.setDisplayOrder(4); }, false},
        {"front angle", [](ZQNameCardData &c) { c.setFrontImageAngle(0); }, false},
        {"back angle", [](ZQNameCardData &c) { c.setBackImageAngle(0); }, false},
        {"back image", [](ZQNameCardData &c) { c.setHasBackImage(false); }, false},
        {"memo flag", [](ZQNameCardData &c) { c.setHasFreeHandMemo(false); }, false},
        {"company seion", [](ZQNameCardData &c) { c.setCompanyNameKanaSeion(std::nullopt); },
         false},
        {"name seion", [](ZQNameCardData &c) { c.setNameKanaSeion(""); }, false},
        {"company tab", [](ZQNameCardData &c) { c.setCompanyNameKanaTab(0); }, false},
        {"name tab", [](ZQNameCardData &c) { c.setNameKanaTab(0); }, false},
        {"contact time", [](ZQNameCardData &c) { c.setContactTime(std::nullopt); }, false},
    };
    const ZQNameCardData card = fullCard();
    for (const Change &change : changes) {
        // A new card for each change, so that earlier changes do not add up and hide which field
        // made the difference.
        ZQNameCardData changed = fullCard();
        change.apply(changed);
        EXPECT_EQ(card.isEqual(changed), change.equal) << change.what;
        // Compared in both directions, since a field that is null on one side could be handled
        // differently from the other.
        EXPECT_EQ(changed.isEqual(card), change.equal) << change.what;
    }
}

TEST(NameCardRecord, GroupListsByKind) {
    ZQNameCardData card = fullCard();
    // Kind 2 selects the bookmarks and kind 3 the my-lists; another kind, such as 1, gives an
    // empty list and no error.
    EXPECT_EQ(card.groupList(2).size(), 2u);
    EXPECT_TRUE(card.groupList(3).empty());
    ZQNameCardData::GroupList other = card.groupList(1);
    EXPECT_TRUE(other.empty());
    // Adding to the list obtained for an unknown kind leaves the card as it was, so a change has
    // to go back through a setter.
    other.push_back(bookmark("x", ""));
    EXPECT_TRUE(card.groupList(1).empty());
    card.setGroupList({bookmark("Only", "0")}, 3);
    EXPECT_EQ(card.myListList().size(), 1u);
    card.setGroupList({}, 2);
    EXPECT_TRUE(card.bookmarkList().empty());
    // Setting a list for an unknown kind is silently dropped, and neither of the two real lists
    // changes.
    card.setGroupList({bookmark("Lost", "0")}, 1);
    EXPECT_TRUE(card.bookmarkList().empty());
    EXPECT_EQ(card.myListList().size(), 1u);

    plist::Array list = ZQNameCardData::toPropertyList({bookmark("A", "1"), bookmark("B", "")});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(*list[0].dict()->at("groupName").string(), "A");
    plist::Array mixed = list;
    // Puts a text between the two groups, so that the reading has to step over an entry that is no
    // dictionary.
    mixed.insert(mixed.begin() + 1, plist::Value("not a group"));
    ZQNameCardData::GroupList groups = ZQNameCardData::toGroupList(&mixed);
    ASSERT_EQ(groups.size(), 2u);
    // The second group moved up into the gap with its order and content intact; the entry that was
    // skipped leaves no empty group behind.
    EXPECT_TRUE(groups[1].isEqual(bookmark("B", "")));
    // A null pointer stands for an absent list and gives an empty one, so callers can pass on a
    // failed lookup as it is.
    EXPECT_TRUE(ZQNameCardData::toGroupList(nullptr).empty());
}

}  // namespace
