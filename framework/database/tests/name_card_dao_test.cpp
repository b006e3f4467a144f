// The card tables of a card database: cards, their attribute rows and images, scrambled by
// the stock id.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "database_test_support.h"
#include "memo_block.h"
#include "vq/zq_database_settings.h"
#include "vq/zq_groups.h"
#include "vq/zq_name_card_dao.h"

namespace {

using vq::ZQCipher;
using vq::ZQNameCardDao;
using vq::ZQNameCardData;
using Bytes = std::vector<uint8_t>;

// Drives the card DAO against an open database and checks both what it reads back and what it
// leaves in the tables. The fixture creates the card, group and settings tables before a test
// starts; the tests then write sample cards through the DAO and use plain SQL where the stored
// form matters. The stock id given to the DAO keys the scrambling, so two DAOs on one database
// store different text for the same card. A card written by insert is one summary row, 35
// attribute rows spread over three row ids, and a row for each image given.
const std::string kStock = "f47ac10b-58cc-4372-a567-0e02b2c3d479";
const std::string kOtherStock = "0c9f3e2a-7b41-4d6e-8f05-a1b2c3d4e5f6";

// Byte i is seed + i * 13 cut to 8 bits, so seed 1 starts 1, 14, 27. Two different seeds below 256
// differ at every position, so an image read back under the wrong kind would not compare equal.
Bytes imageBytes(size_t size, uint8_t seed) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(seed + i * 13);
    return bytes;
}

// A card with Japanese texts, empty and null texts, flags, numbers and times in the
// database form.
ZQNameCardData sampleCard(const std::string &id) {
    // Zip code 2, tel 2, fax 1, fax 3 and url 2 are not set here and keep the record's first
    // value, the empty text. Other tests rely on these gaps and on the exact values below, so a
    // change here means changing their expected rows too.
    ZQNameCardData card;
    card.setNameCardId(id);
    card.setCreateTime("2010/04/01 09:05:00");
    card.setUpdateTime("2011/05/02 10:06:01");
    card.setCompanyName("株式会社サンプル商事");
    card.setCompanyNameKana("サンプルショウジ");
    card.setName("山田 太郎");
    card.setNameKana("ヤマダ タロウ");
    card.setDepartment(std::nullopt);  // comes back empty
    card.setTitle("部長");
    card.setZipCode1("100-0001");
    card.setAddress1("東京都千代田区千代田1-1");
    card.setAddress2("ＡＢＣビル　５Ｆ");
    card.setTel1("03-1234-5678");
    card.setTel3("090-0000-1111");
    card.setFax2("03-1234-5679");
    card.setUrl1("https://example.jp/");
    card.setMail1("taro@example.jp");
    card.setMail2("😀@example.jp");
    card.setMemo("二行の\nメモ");
    card.setStar(true);
    card.setEnabled(false);
    card.setMyCard(true);
    card.setSendTarget(true);
    card.setDisplayOrder(4);
    card.setFrontImageAngle(90);
    card.setBackImageAngle(-90);
    // Setting the letter also sets the row: 33 lies between 32 and 36, the letters of row 28, so
    // no separate row call is needed.
    card.setBriskoSubIndex(33);  // row 28
    card.setBriskoGroupIndex(3);
    card.setBriskoNameCardIndex(12);
    card.setBriskoStarIndex(2);
    card.setBriskoCreateDateIndex(7);
    card.setContactTime("2012/06/03 11:07:02");
    return card;
}

// A null id becomes "-", so a card that lost its id shows up in a failed list comparison instead
// of throwing.
std::vector<std::string> ids(const std::vector<ZQNameCardData> &cards) {
    std::vector<std::string> result;
    for (const ZQNameCardData &card : cards) result.push_back(card.nameCardId().value_or("-"));
    return result;
}

class CardTables : public vqtest::OpenDatabase {
protected:
    // The base set-up runs before the first statement on db. The group and settings tables are
    // needed by the truncate test, which checks that their rows stay.
    void SetUp() override {
        OpenDatabase::SetUp();
        cards.createTable();
        groups.createTable();
        settings.createTable();
    }

    // The stored attribute value of a row.
    plist::Value attribute(const std::string &rowId, int kind, int number = 1) {
        // A missing row gives the marker text, which keeps it apart from a row that holds NULL or
        // the empty text.
        return db
            ->executeScaler(
                "select attribute_value from name_card_attribute where name_card_id = ? and "
                "attribute_kind = ? and attribute_number = ?",
                {rowId, kind, number})
            .value_or(plist::Value("(no row)"));
    }

    // The stored (scrambled) bytes of an image row.
    Bytes storedImage(const std::string &id, int kind) {
        // Goes around the DAO, so the bytes are still scrambled. A missing row and a NULL image
        // both give empty bytes here.
        std::optional<plist::Value> value = db->executeScaler(
            "select image_binary from name_card_image where name_card_id = ? and image_kind = ?",
            {id, kind});
        return value && value->data() ? *value->data() : Bytes();
    }

    // These members are built with the fixture object, before SetUp runs, so the tables do not
    // exist yet at this point.
    ZQNameCardDao cards{db, kStock};
    vq::ZQGroupMasterDao groups{db};
    vq::ZQDatabaseSettingsDao settings{db};
};

TEST_F(CardTables, EveryStoredFieldSurvivesInsertAndRead) {
    const ZQNameCardData card = sampleCard("card-1");
    // Three of the sizes reach past the 567 scrambled bytes and one, 300, stays inside them, so
    // both a partly and a wholly scrambled image make the round trip.
    const Bytes frontOrg = imageBytes(2000, 1), front = imageBytes(900, 2),
                backOrg = imageBytes(300, 3), back = imageBytes(1500, 4);
    cards.insert(card, frontOrg, front, backOrg, back);
    vqtest::MemoBlock memo;
    // The stroke's first word is 1 << 15 | 2 << 13 | 2 points = 0xC002. With the colour word and
    // two points of four bytes it takes 12 bytes from offset 4.
    memo.stroke(1, 2, 0x001F, {{10, 10}, {200, 100}});
    cards.insertNameCardImage("card-1", memo.bytes(), ZQNameCardDao::kImageMemo);

    std::optional<ZQNameCardData> read = cards.selectOne("card-1");
    ASSERT_TRUE(read);
    // The record read back differs from the one written in three ways: the null department was
    // stored as an empty text, and the two flags follow from the image rows present, not from the
    // card passed to insert.
    ZQNameCardData expected = card;
    expected.setDepartment("");
    expected.setHasBackImage(true);
    expected.setHasFreeHandMemo(true);
    EXPECT_TRUE(read->isEqual(expected));
    EXPECT_EQ(read->companyName(), "株式会社サンプル商事");
    EXPECT_EQ(read->mail2(), "😀@example.jp");
    EXPECT_EQ(read->zipCode2(), "");
    EXPECT_EQ(read->briskoRowIndex(), 28);
    EXPECT_EQ(read->briskoGroupIndex(), 3);
    EXPECT_EQ(read->deviceId(), std::nullopt);
    EXPECT_EQ(cards.frontImageOrg("card-1"), frontOrg);
    EXPECT_EQ(cards.frontImage("card-1"), front);
    EXPECT_EQ(cards.backImageOrg("card-1"), backOrg);
    EXPECT_EQ(cards.backImage("card-1"), back);
    EXPECT_EQ(cards.memoImage("card-1"), memo.bytes());
    // Parsing the block again shows that the bytes still form a valid memo with the one stroke
    // drawn above.
    EXPECT_EQ(vq::ZQFreeHandMemoData(*cards.memoImage("card-1")).lineList().size(), 1u);
    EXPECT_EQ(cards.count(), 1);
    EXPECT_FALSE(cards.selectOne("card-2"));
    EXPECT_FALSE(cards.frontImage("card-2"));

    // Other time forms are stored in the database form; unreadable ones as the empty text.
    ZQNameCardData times = sampleCard("card-times");
    // A date without a clock time is completed with midnight, so this one is stored as 2010/04/01
    // 00:00:00.
    times.setCreateTime("2010年4月1日");
    times.setUpdateTime("unreadable");
    times.setContactTime(std::nullopt);
    cards.insert(times, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    ZQNameCardData back2 = *cards.selectOne("card-times");
    EXPECT_EQ(back2.createTime(), "2010/04/01 00:00:00");
    EXPECT_EQ(back2.updateTime(), "");
    EXPECT_EQ(back2.contactTime(), std::nullopt);
    EXPECT_FALSE(back2.hasBackImage());
    // A null contact time still gets its row, holding NULL; without a row, attribute() would
    // return its marker text instead.
    EXPECT_EQ(attribute("card-times_02", 26), plist::Value(plist::Null{}));
}

TEST_F(CardTables, AttributeRowsAreScrambledTextsAndPlainValues) {
    ZQNameCardData card = sampleCard("c");
    card.setCompanyName("ABC");
    card.setTitle("");
    cards.insert(card, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // The 35 rows are 31 under the card's own id, one under the id with _02 for the contact time,
    // and three under the id with _03 for the letter, card and star indexes.
    EXPECT_EQ(vqtest::rowCount(*db, "name_card_attribute"), 35);
    EXPECT_EQ(*db->executeScaler("select count(*) from name_card_attribute where name_card_id = "
                                 "'c_02'")
                   ->integer(),
              1);
    EXPECT_EQ(*db->executeScaler("select count(*) from name_card_attribute where name_card_id = "
                                 "'c_03'")
                   ->integer(),
              3);
    // Three letters are stored as six characters. A separately built cipher with the same stock id
    // gives the same text, so the scrambling depends on nothing but key and text.
    const std::string company = *attribute("c", 1).string();
    EXPECT_EQ(company.size(), 6u);
    EXPECT_EQ(company, ZQCipher(kStock).encryptText("ABC"));
    EXPECT_EQ(attribute("c", 6), plist::Value(""));
    EXPECT_EQ(attribute("c", 5), plist::Value(""));  // a null text is stored empty too
    // The expected values are texts even for flags and numbers, because that is how the attribute
    // column returns them.
    struct Plain {
        std::string rowId;
        int kind;
        const char *value;
    };
    // Kinds 14 to 20 are the flags, display order and image angles; 23 is the Brisko row, 24 the
    // group index and 25 the creation date index. The row 28 was never set by the sample but comes
    // from its letter 33, which is stored separately as kind 27.
    const Plain plain[] = {
        {"c", 14, "1"},
        {"c", 15, "0"},
        {"c", 16, "1"},
        {"c", 17, "1"},
        {"c", 18, "4"},
        {"c", 19, "90"},
        {"c", 20, "-90"},
        {"c", 23, "28"},
        {"c", 24, "3"},
        {"c", 25, "7"},
        {"c_02", 26, "2012/06/03 11:07:02"},
        {"c_03", 27, "33"},
        {"c_03", 28, "12"},
        {"c_03", 29, "2"},
    };
    for (const Plain &p : plain) {
        EXPECT_EQ(attribute(p.rowId, p.kind), plist::Value(p.value)) << p.kind;
    }
    // No row is written for kind 21, although the kinds on either side, 20 and 23, have theirs.
    EXPECT_EQ(attribute("c", 21), plist::Value("(no row)"));
    // The summary row: its times plain, the unused columns NULL.
    vq::SQLiteRow summary = *db->executeReadOne("select * from name_card_summary");
    EXPECT_EQ(summary.at("create_time"), plist::Value("2010/04/01 09:05:00"));
    EXPECT_EQ(summary.at("update_time"), plist::Value("2011/05/02 10:06:01"));
    for (const char *column : {"user_id", "user_name", "device_id", "serial_number"}) {
        EXPECT_TRUE(summary.at(column).isNull()) << column;
    }
}

TEST_F(CardTables, StoredTextsAndImageHeadsCannotBeReadInTheFile) {
    ZQNameCardData card = sampleCard("plain-check");
    card.setCompanyName("PlainCompanyName");
    // A uniform fill makes the border searchable: of 800 bytes the first 567 are scrambled, which
    // leaves a run of 800 - 567 = 233 plain ones.
    const Bytes front(800, 'Q');
    cards.insert(card, std::nullopt, front, std::nullopt, std::nullopt);
    // The database is closed before its file is read as raw bytes; the path is still available
    // from the closed object.
    db->close();
    std::ifstream file(db->databasePath(), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
    for (const char *plain : {"PlainCompanyName", "山田 太郎", "taro@example.jp", "部長"}) {
        EXPECT_EQ(content.find(plain), std::string::npos) << plain;
    }
    EXPECT_NE(content.find("2012/06/03 11:07:02"), std::string::npos);  // stored plain
    // The first 567 image bytes are scrambled, the rest stored as they are.
    EXPECT_EQ(content.find(std::string(567, 'Q')), std::string::npos);
    EXPECT_NE(content.find(std::string(233, 'Q')), std::string::npos);
}

TEST_F(CardTables, StockIdsKeyTheScrambling) {
    // The stock ids must give different keys for texts and images first, since the comparisons
    // below mean nothing otherwise. ASSERT ends the test here if they do not.
    ZQCipher one(kStock), other(kOtherStock);
    ASSERT_NE(one.textEncryptKey(), other.textEncryptKey());
    ASSERT_NE(one.imageEncryptKey(), other.imageEncryptKey());
    ASSERT_NE(one.imageEncryptKey(), 0);
    ASSERT_NE(other.imageEncryptKey(), 0);

    // Both DAOs write to the same tables, and the two cards differ in nothing but their id, so a
    // difference between stored values comes from the stock id.
    ZQNameCardDao otherCards(db, kOtherStock);
    const Bytes front = imageBytes(700, 9);
    cards.insert(sampleCard("a"), std::nullopt, front, std::nullopt, std::nullopt);
    otherCards.insert(sampleCard("b"), std::nullopt, front, std::nullopt, std::nullopt);
    for (int kind = 1; kind <= 13; ++kind) {
        // attribute() looks at number 1 of a kind. The sample leaves the department null and the
        // first fax unset, and an empty text is stored as empty under either key.
        if (kind == 5 || kind == 10) continue;  // empty on both
        EXPECT_NE(attribute("a", kind), attribute("b", kind)) << kind;
    }
    const Bytes storedA = storedImage("a", 3), storedB = storedImage("b", 3);
    EXPECT_NE(storedA, storedB);
    EXPECT_NE(storedA, front);
    // Of the 700 bytes, the last 133 are stored unchanged, so they are equal to the input whatever
    // the key.
    EXPECT_TRUE(std::equal(storedA.begin() + 567, storedA.end(), front.begin() + 567));
    EXPECT_EQ(otherCards.frontImage("b"), front);

    // Read with the wrong stock id, the texts do not come back.
    std::optional<ZQNameCardData> wrong = otherCards.selectOne("a");
    // A wrong stock id is not reported: the card is found and returned as usual, and just its
    // texts are unreadable.
    ASSERT_TRUE(wrong);
    EXPECT_NE(wrong->name(), "山田 太郎");
    EXPECT_NE(otherCards.frontImage("a"), front);
}

TEST_F(CardTables, MobileCardsKeepTheirDeviceAndLeaveOutOwnCardFields) {
    ZQNameCardData card = sampleCard("mobile");
    card.setDeviceId(6);
    // Takes one front and one back image, stored as kinds 3 and 4; kinds 1 and 2, the original
    // images, get no row.
    cards.insertForFemuro(card, imageBytes(50, 1), imageBytes(60, 2));
    // Four rows fewer than the 35 of insert: enabled, own card, send target and display order are
    // left out.
    EXPECT_EQ(vqtest::rowCount(*db, "name_card_attribute"), 31);
    EXPECT_EQ(attribute("mobile", 15), plist::Value("(no row)"));
    EXPECT_EQ(*db->executeScaler("select device_id from name_card_summary")->integer(), 6);
    EXPECT_EQ(*db->executeScaler("select group_concat(image_kind) from name_card_image")->string(),
              "3,4");
    ZQNameCardData read = *cards.selectOne("mobile");
    // The sample had these fields as false, true, true and 4. With no rows to read, they come back
    // as true, false, false and 0.
    EXPECT_TRUE(read.enabled());
    EXPECT_FALSE(read.myCard());
    EXPECT_FALSE(read.sendTarget());
    EXPECT_EQ(read.displayOrder(), 0);
    EXPECT_EQ(read.deviceId(), 6);
    EXPECT_EQ(read.name(), "山田 太郎");
    EXPECT_TRUE(read.hasBackImage());

    card.setName("変更後");
    card.setDeviceId(7);
    // The matching update must also skip the four left-out fields; writing them would raise the
    // row count from 31 to 35.
    cards.updateTextForFemuro(card);
    EXPECT_EQ(vqtest::rowCount(*db, "name_card_attribute"), 31);
    read = *cards.selectOne("mobile");
    EXPECT_EQ(read.name(), "変更後");
    EXPECT_EQ(read.deviceId(), 6);  // the device id is never updated
    EXPECT_TRUE(read.enabled());
}

TEST_F(CardTables, UpdateRewritesTextsAndTimesButNotImages) {
    ZQNameCardData card = sampleCard("u");
    cards.insert(card, std::nullopt, imageBytes(100, 1), std::nullopt, std::nullopt);
    card.setCompanyName("新社名");
    card.setTel1("");
    card.setUpdateTime("2020/01/01 00:00:00");
    card.setCreateTime(std::nullopt);
    card.setContactTime(std::nullopt);
    // Letter 70 is the first of row 36, so the update has to store a new row as well as the new
    // letter.
    card.setBriskoSubIndex(70);
    cards.updateText(card);
    ZQNameCardData read = *cards.selectOne("u");
    EXPECT_EQ(read.companyName(), "新社名");
    EXPECT_EQ(read.tel1(), "");
    EXPECT_EQ(read.updateTime(), "2020/01/01 00:00:00");
    EXPECT_EQ(read.createTime(), std::nullopt);
    EXPECT_EQ(read.contactTime(), std::nullopt);
    EXPECT_EQ(read.briskoRowIndex(), 36);
    EXPECT_EQ(cards.frontImage("u"), imageBytes(100, 1));
    // Still 35, so the update replaced the existing rows and did not add a second set.
    EXPECT_EQ(vqtest::rowCount(*db, "name_card_attribute"), 35);

    // A card without rows gets attribute rows but no summary row.
    cards.updateText(sampleCard("ghost"));
    // 35 rows of the first card and 35 of the new one. count() and selectOne() go by the summary
    // row, so the new card stays invisible to both.
    EXPECT_EQ(vqtest::rowCount(*db, "name_card_attribute"), 70);
    EXPECT_EQ(cards.count(), 1);
    EXPECT_FALSE(cards.selectOne("ghost"));
}

TEST_F(CardTables, RemoveTakesOnlyTheCardsOwnRows) {
    // The other two ids both begin with this one, and the third even looks like the start of its
    // _02 and _03 rows. Removal must therefore match exact row ids, not a prefix or pattern.
    cards.insert(sampleCard("abc"), imageBytes(10, 1), std::nullopt, std::nullopt,
                 imageBytes(10, 2));
    cards.insert(sampleCard("abcd"), imageBytes(10, 1), std::nullopt, std::nullopt, std::nullopt);
    cards.insert(sampleCard("abc_0"), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    cards.remove(sampleCard("abc"));
    EXPECT_EQ(cards.count(), 2);
    // Two remaining cards with 35 rows each; a removal that reached too far would leave fewer.
    EXPECT_EQ(vqtest::rowCount(*db, "name_card_attribute"), 70);
    EXPECT_EQ(vqtest::rowCount(*db, "name_card_image"), 1);
    EXPECT_TRUE(cards.selectOne("abcd"));
    EXPECT_EQ(cards.selectOne("abc_0")->name(), "山田 太郎");

    ZQNameCardData abcd = sampleCard("abcd");
    // Kind 1 is the original front image, the one image this card was inserted with.
    cards.removeImage(abcd, 1);
    EXPECT_EQ(vqtest::rowCount(*db, "name_card_image"), 0);
}

TEST_F(CardTables, StoredLetterDecidesTheBriskoRow) {
    // The sample stores letter 33 and row 28. The next two updates make the stored pair disagree,
    // which a record's own setters would not allow for these values.
    cards.insert(sampleCard("b"), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    cards.updateAttribute("b", 23, 1, "28");     // row か (letters 32-36)
    cards.updateAttribute("b_03", 27, 1, "40");  // letter す of row さ
    ZQNameCardData read = *cards.selectOne("b");
    // On reading, the letter wins: 40 belongs to row 29, so the stored row 28 is overruled.
    EXPECT_EQ(read.briskoSubIndex(), 40);
    EXPECT_EQ(read.briskoRowIndex(), 29);
    // Values are stored as given: a text written unscrambled reads back as no text.
    cards.updateAttribute("b", 3, 1, "plain");
    EXPECT_EQ(cards.selectOne("b")->name(), "");
    // updateAttribute does not scramble, so a caller writing a text has to pass it through the
    // cipher of the same stock id first.
    cards.updateAttribute("b", 3, 1, ZQCipher(kStock).encryptText("花子"));
    EXPECT_EQ(cards.selectOne("b")->name(), "花子");
    // A null value or row id changes nothing.
    cards.updateAttribute("b", 3, 1, std::nullopt);
    cards.updateAttribute(std::nullopt, 3, 1, "x");
    EXPECT_EQ(cards.selectOne("b")->name(), "花子");
}

TEST_F(CardTables, PagesFollowInsertionOrder) {
    EXPECT_EQ(cards.count(), 0);
    EXPECT_TRUE(cards.selectAll(10, 0).empty());
    // The ids are inserted in reverse alphabetical order, so a select sorted by id would fail the
    // pages below.
    for (const char *id : {"e", "d", "c", "b", "a"}) {
        cards.insert(sampleCard(id), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
    struct Page {
        int64_t limit, offset;
        std::vector<std::string> expected;
    };
    // Limit 0 gives no cards, a negative limit means no limit, and an offset equal to the number
    // of cards gives an empty page.
    const Page before[] = {
        {0, 0, {}},  {-1, 0, {"e", "d", "c", "b", "a"}}, {2, 1, {"d", "c"}}, {-1, 3, {"b", "a"}},
        {10, 5, {}},
    };
    for (const Page &page : before) {
        EXPECT_EQ(ids(cards.selectAll(page.limit, page.offset)), page.expected)
            << page.limit << "/" << page.offset;
    }
    cards.remove(sampleCard("c"));
    // The offset counts the cards that are left: with c gone, offset 2 starts at b, so the removal
    // leaves no hole in the paging.
    const Page after[] = {
        {2, 0, {"e", "d"}},
        {2, 2, {"b", "a"}},
        {-5, 1, {"d", "b", "a"}},
    };
    for (const Page &page : after) {
        EXPECT_EQ(ids(cards.selectAll(page.limit, page.offset)), page.expected)
            << page.limit << "/" << page.offset;
    }
    for (const ZQNameCardData &card : cards.selectAll(-1, 0)) {
        EXPECT_EQ(card.name(), "山田 太郎");
    }
}

TEST_F(CardTables, WritesAreAllOrNothing) {
    cards.insert(sampleCard("dup"), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // The first card has no images, so an image row found afterwards could only come from the
    // failed second insert.
    EXPECT_EQ(vqtest::raisedCode([&] {
                  cards.insert(sampleCard("dup"), imageBytes(10, 1), std::nullopt, std::nullopt,
                               std::nullopt);
              }),
              4);
    EXPECT_EQ(vqtest::rowCount(*db, "name_card_image"), 0);

    // Attribute rows without a summary row: the summary insert is undone with the failure.
    db->executeNonQuery("delete from name_card_summary");
    // With the summary row gone, the new summary row can be inserted and the clash comes later, at
    // the old attribute rows. The count of 0 shows that the summary row was taken back.
    EXPECT_EQ(vqtest::raisedCode([&] {
                  cards.insert(sampleCard("dup"), std::nullopt, std::nullopt, std::nullopt,
                               std::nullopt);
              }),
              4);
    EXPECT_EQ(cards.count(), 0);
    // The failed insert must also close its own transaction, or the next begin would only nest
    // inside it.
    EXPECT_EQ(db->transaction(), 0);

    // Inside a caller's transaction the writes only nest: the caller's rollback undoes them.
    db->begin();
    cards.insert(sampleCard("nested"), imageBytes(5, 1), std::nullopt, std::nullopt, std::nullopt);
    cards.remove(sampleCard("dup"));
    // Both writes opened and closed their own level and left the caller's open, so the depth is
    // back at 1.
    EXPECT_EQ(db->transaction(), 1);
    db->rollback();
    EXPECT_EQ(cards.count(), 0);
    // These are the 35 leftover rows of the first card: its removal was undone, and the rows of
    // the nested card are gone.
    EXPECT_EQ(vqtest::rowCount(*db, "name_card_attribute"), 35);

    // A card without an identifier is refused before anything is written.
    ZQNameCardData anonymous = sampleCard("x");
    // Both insert and updateText need the identifier for their rows, and report its absence with a
    // standard exception and not with a database code.
    anonymous.setNameCardId(std::nullopt);
    EXPECT_THROW(cards.insert(anonymous, std::nullopt, std::nullopt, std::nullopt, std::nullopt),
                 std::invalid_argument);
    EXPECT_THROW(cards.updateText(anonymous), std::invalid_argument);
    EXPECT_EQ(vqtest::rowCount(*db, "name_card_attribute"), 35);
}

TEST_F(CardTables, ImageRowsAndTheirFlags) {
    // The third image argument is the original back image, kind 2; the order is original front,
    // front, original back, back.
    cards.insert(sampleCard("i"), std::nullopt, std::nullopt, imageBytes(20, 1), std::nullopt);
    EXPECT_TRUE(cards.selectOne("i")->hasBackImage());  // kind 2 counts as a back image
    EXPECT_FALSE(cards.selectOne("i")->hasFreeHandMemo());
    // A block of zeros has no strokes but still sets the flag, which depends on the row of kind 5
    // and not on its content.
    cards.insertNameCardImage("i", Bytes(16384, 0), 5);
    EXPECT_TRUE(cards.selectOne("i")->hasFreeHandMemo());
    ZQNameCardData card = sampleCard("i");
    cards.removeImage(card, 5);
    cards.removeImage(card, 2);
    ZQNameCardData read = *cards.selectOne("i");
    EXPECT_FALSE(read.hasFreeHandMemo());
    EXPECT_FALSE(read.hasBackImage());
    // No bytes: a NULL image, which reads as none.
    cards.insertNameCardImage("i", std::nullopt, 4);
    // The flag and the image disagree here: the row exists, so the card has a back image, but its
    // NULL gives no bytes. Callers must be ready for the flag being true and the image missing.
    EXPECT_TRUE(cards.selectOne("i")->hasBackImage());
    EXPECT_FALSE(cards.backImage("i"));
    // The NULL row still occupies its id and kind, so a second insert of kind 4 fails; it would
    // have to be removed first.
    EXPECT_EQ(vqtest::raisedCode([&] { cards.insertNameCardImage("i", Bytes{1}, 4); }), 4);
}

TEST_F(CardTables, TruncateEmptiesOnlyTheCardTables) {
    cards.createTable();  // twice: the rows stay
    cards.insert(sampleCard("t"), imageBytes(10, 1), std::nullopt, std::nullopt, std::nullopt);
    // One group row and one settings row act as witnesses that truncate leaves other tables of the
    // same database alone.
    vq::ZQGroupMasterData group;
    group.setGroupId("g");
    group.setGroupKind(2);
    groups.insert(group);
    settings.update("S1", "pass");
    cards.truncate();
    EXPECT_EQ(cards.count(), 0);
    EXPECT_EQ(vqtest::rowCount(*db, "name_card_attribute"), 0);
    EXPECT_EQ(vqtest::rowCount(*db, "name_card_image"), 0);
    EXPECT_EQ(vqtest::rowCount(*db, "group_master"), 1);
    EXPECT_EQ(settings.serialNumber(), "S1");
}

TEST_F(CardTables, TheSelectIsOneStatementEndingInBlanks) {
    const std::string &sql = ZQNameCardDao::queryForSelect();
    // The statement has no parameters of its own, and the blank at its end lets a further clause
    // be appended directly.
    EXPECT_EQ(sql.find('?'), std::string::npos);
    EXPECT_EQ(sql.back(), ' ');
    EXPECT_NE(sql.find("name_card_summary.name_card_id || '_02'"), std::string::npos);
    EXPECT_NE(sql.find("as brisko_star_index"), std::string::npos);
    // Repeated calls return the same string object, so the reference stays usable between calls
    // and the text is not built anew.
    EXPECT_EQ(&sql, &ZQNameCardDao::queryForSelect());
}

TEST_F(CardTables, ScramblingCopiesAndUnscramblesInPlace) {
    ZQNameCardData card = sampleCard("s");
    ZQNameCardData scrambled = cards.encryptNameCardData(card);
    EXPECT_EQ(card.name(), "山田 太郎");  // the caller's record is not changed
    // Scrambling changes the texts and turns a null one into an empty one, while the contact time
    // passes through as it is.
    EXPECT_EQ(scrambled.name(), ZQCipher(kStock).encryptText("山田 太郎"));
    EXPECT_EQ(scrambled.department(), "");
    EXPECT_EQ(scrambled.contactTime(), card.contactTime());
    // Unlike the scrambling, this works on the record given and returns a reference to it, so the
    // scrambled form is lost. The department stays empty, as its null cannot be recovered.
    ZQNameCardData &back = cards.decryptNameCardData(scrambled);
    EXPECT_EQ(&back, &scrambled);
    EXPECT_EQ(back.name(), "山田 太郎");
    EXPECT_EQ(back.department(), "");
}

TEST_F(CardTables, StatementsOnAClosedDatabaseRaiseCode5) {
    // The DAO keeps its handle to the closed database, so the failure appears at the next
    // statement; reads and writes report the same code.
    db->close();
    EXPECT_EQ(vqtest::raisedCode([&] { cards.count(); }), 5);
    EXPECT_EQ(vqtest::raisedCode([&] { cards.selectOne("x"); }), 5);
    EXPECT_EQ(vqtest::raisedCode([&] {
                  cards.insert(sampleCard("x"), std::nullopt, std::nullopt, std::nullopt,
                               std::nullopt);
              }),
              5);
}

}  // namespace
