// The card tables NameCards of both generations: scrambled texts, plain dates, flags and
// numbers, the computed image flags, paging, tab numbers and the third generation's dates and
// zip codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database_test_support.h"
#include "device_serial.h"
#include "vq/olddevices.h"

namespace {

using namespace vq;
using vqtest::kDeviceSerial;
using vqtest::raisedCode;
using vqtest::rowCount;

// The text the third generation stores for an absent update or contact time. An absent creation
// time is stored as an empty text instead, so the two cases must not be merged.
const char *kMark = "####/##/## ##:##:##";

using Texts = std::vector<
    std::pair<void (ZQNameCardData::*)(OptionalText), OptionalText (ZQNameCardData::*)() const>>;
// Setter and getter pairs in one list, so that filling a card and comparing it field by field use
// the same index. The index also chooses the text through textOf, so moving an entry changes its
// text. A text field left out here is not checked by the loops below.
const Texts kTexts = {
    {&ZQNameCardData::setCompanyName, &ZQNameCardData::companyName},
    {&ZQNameCardData::setCompanyNameKana, &ZQNameCardData::companyNameKana},
    {&ZQNameCardData::setName, &ZQNameCardData::name},
    {&ZQNameCardData::setNameKana, &ZQNameCardData::nameKana},
    {&ZQNameCardData::setDepartment, &ZQNameCardData::department},
    {&ZQNameCardData::setTitle, &ZQNameCardData::title},
    {&ZQNameCardData::setZipCode1, &ZQNameCardData::zipCode1},
    {&ZQNameCardData::setZipCode2, &ZQNameCardData::zipCode2},
    {&ZQNameCardData::setAddress1, &ZQNameCardData::address1},
    {&ZQNameCardData::setAddress2, &ZQNameCardData::address2},
    {&ZQNameCardData::setTel1, &ZQNameCardData::tel1},
    {&ZQNameCardData::setTel2, &ZQNameCardData::tel2},
    {&ZQNameCardData::setTel3, &ZQNameCardData::tel3},
    {&ZQNameCardData::setFax1, &ZQNameCardData::fax1},
    {&ZQNameCardData::setFax2, &ZQNameCardData::fax2},
    {&ZQNameCardData::setFax3, &ZQNameCardData::fax3},
    {&ZQNameCardData::setUrl1, &ZQNameCardData::url1},
    {&ZQNameCardData::setUrl2, &ZQNameCardData::url2},
    {&ZQNameCardData::setMail1, &ZQNameCardData::mail1},
    {&ZQNameCardData::setMail2, &ZQNameCardData::mail2},
    {&ZQNameCardData::setMemo, &ZQNameCardData::memo},
};

// The plain text of the i-th field of the full card.
std::string textOf(size_t i) {
    // The number makes each field's text different, so a value read from the wrong column is
    // noticed. The kanji and the ASCII word are what the test of the raw database file searches
    // for.
    return "東京都千代田区" + std::to_string(i) + " Plainword" + std::to_string(i);
}

// The values differ from those of a new record where possible: a new record is enabled, so this
// one is disabled, and the own-card fields are set to show which generation keeps them.
ZQNameCardData fullCard() {
    ZQNameCardData card;
    for (size_t i = 0; i < kTexts.size(); ++i) (card.*kTexts[i].first)(textOf(i));
    // These must follow the loop, which has already given both readings a kanji text. The tab
    // numbers come from the first character of the reading, so the readings need katakana: カ gives
    // tab 1 or 5 and ヤ gives 7 or 35, by generation.
    card.setCompanyNameKana("カブシキガイシャ");
    card.setNameKana("ヤマダ");
    // The month has one digit on purpose: the card comes back with 2013/05/20, in the stored
    // two-digit form.
    card.setCreateTime("2013/5/20 14:30:00");
    card.setUpdateTime("2014/01/02 03:04:05");
    card.setContactTime("2015/06/07 08:09:10");
    card.setStar(true);
    card.setEnabled(false);
    card.setMyCard(true);
    card.setSendTarget(true);
    card.setDisplayOrder(3);
    card.setFrontImageAngle(90);
    card.setBackImageAngle(180);
    return card;
}

// A card with a name and otherwise the values of a new record, for tests that only need to tell
// rows apart.
ZQNameCardData namedCard(const std::string &name) {
    ZQNameCardData card;
    card.setName(name);
    return card;
}

// The fixture for both generations. The card dao is the parameter, and the matching back-image dao
// follows from it, so a test body is written once and branches on kThird only where the
// generations differ.
template <typename Dao>
class NameCards : public vqtest::OpenDatabase {
protected:
    static constexpr bool kThird = std::is_same_v<Dao, ZQOlmera3NameCardsDao>;
    using BkImage = std::conditional_t<kThird, ZQOlmera3BkImageDao, ZQOlmera2BkImageDao>;

    // The image tables are created even for tests without images, because selecting a card
    // computes its image flags from them and fails when one is missing. The free-hand memo table
    // belongs to the third generation only.
    void SetUp() override {
        vqtest::OpenDatabase::SetUp();
        cards.createTable();
        backImages.createTable();
        if constexpr (kThird) ZQOlmera3TeMemoDao(db, kDeviceSerial).createTable();
    }
    // Reads one stored value directly, without the card dao, so tests can see what is in the
    // column: texts come back still scrambled and flags as numbers. The column name is joined into
    // the statement because SQL parameters can only stand for values. Use it for integer and text
    // columns; an SQL NULL gives the text NULL, which differs from an empty text.
    std::string column(const std::string &name, int64_t id = 1) {
        std::optional<plist::Value> value =
            db->executeScaler("select " + name + " from NameCards where rowid = ?;", {id});
        if (!value || value->isNull()) return "NULL";
        if (value->integer()) return std::to_string(*value->integer());
        return *value->string();
    }
    // Both daos are built from the base class's db, which exists before the members of this class,
    // and before SetUp creates their tables.
    Dao cards{db, kDeviceSerial};
    BkImage backImages{db, kDeviceSerial};
};

using NameCardsGenerations = testing::Types<ZQOlmera2NameCardsDao, ZQOlmera3NameCardsDao>;
// Each typed test runs once per generation. The base class depends on the type parameter there, so
// the bodies must reach fixture members through this->.
TYPED_TEST_SUITE(NameCards, NameCardsGenerations);

TYPED_TEST(NameCards, ACardComesBackUnderItsSerialNumber) {
    const ZQNameCardData card = fullCard();
    EXPECT_EQ(this->cards.insert(card), 1);
    EXPECT_EQ(card.nameCardId(), std::nullopt);  // the record is not changed
    // A new dao object reads the row, so the result cannot come from anything the inserting one
    // holds.
    std::optional<ZQNameCardData> read = TypeParam(this->db, kDeviceSerial).selectOne(1);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->nameCardId(), "1");
    for (size_t i = 0; i < kTexts.size(); ++i) {
        EXPECT_EQ(((*read).*kTexts[i].second)(), (card.*kTexts[i].second)()) << i;
    }
    EXPECT_EQ(read->createTime(), "2013/05/20 14:30:00");
    EXPECT_EQ(read->updateTime(), "2014/01/02 03:04:05");
    EXPECT_TRUE(read->star());
    EXPECT_FALSE(read->enabled());
    EXPECT_EQ(read->frontImageAngle(), 90);
    EXPECT_EQ(read->backImageAngle(), 180);
    EXPECT_EQ(read->companyNameKanaTab(), 0);
    EXPECT_EQ(read->nameKanaTab(), 0);
    // The column has the opposite sense of the property: the card is not enabled, so 1 is stored.
    EXPECT_EQ(this->column("Souko"), "1");
    EXPECT_EQ(this->column("Star"), "1");
    // The tab numbers are stored, not read back.
    EXPECT_EQ(this->column("ComYomiTab"), this->kThird ? "5" : "1");
    // The reading starts with ヤ: the second generation numbers the kana row (7), the third the
    // single kana (35).
    EXPECT_EQ(this->column("NameYomiTab"), this->kThird ? "35" : "7");
    // The choice is made at compile time from the fixture's constant; the second generation keeps
    // the own-card fields but reads no contact time.
    if constexpr (TestFixture::kThird) {
        EXPECT_EQ(read->contactTime(), "2015/06/07 08:09:10");
        // The own-card fields are not kept.
        EXPECT_FALSE(read->myCard());
        EXPECT_FALSE(read->sendTarget());
        EXPECT_EQ(read->displayOrder(), 0);
    } else {
        EXPECT_TRUE(read->myCard());
        EXPECT_TRUE(read->sendTarget());
        EXPECT_EQ(read->displayOrder(), 3);
        EXPECT_EQ(read->contactTime(), std::nullopt);
    }
    // Updated, the row is rewritten.
    ZQNameCardData changed = *read;
    // The copy carries the id it was read with, and that id selects the row to rewrite. The
    // creation time goes back unchanged with it.
    changed.setName("別名");
    changed.setStar(false);
    this->cards.update(changed);
    read = this->cards.selectOne("1");
    EXPECT_EQ(read->name(), "別名");
    EXPECT_FALSE(read->star());
    EXPECT_EQ(read->createTime(), "2013/05/20 14:30:00");
}

// The serial number is the key of the scrambled texts. A wrong one raises nothing, so a caller
// cannot rely on an exception to notice it; the dates are stored plain and still read correctly.
TYPED_TEST(NameCards, UnderAnotherSerialNumberTheTextsAreWrongOrEmptyWithoutAnError) {
    this->cards.insert(fullCard());
    std::optional<ZQNameCardData> read = TypeParam(this->db, "another").selectOne(1);
    ASSERT_TRUE(read);
    for (size_t i = 0; i < kTexts.size(); ++i) EXPECT_NE(((*read).*kTexts[i].second)(), textOf(i));
    EXPECT_EQ(read->createTime(), "2013/05/20 14:30:00");
}

TYPED_TEST(NameCards, TheStoredTextsAreNotReadableInTheFile) {
    this->cards.insert(fullCard());
    // The database is closed first, so that the file is read after the connection has finished
    // with it.
    this->db->close();
    std::ifstream file(this->db->databasePath(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find("Plainword"), std::string::npos);
    EXPECT_EQ(bytes.find("千代田"), std::string::npos);
    EXPECT_EQ(bytes.find("ヤマダ"), std::string::npos);
    // This also checks the search itself: if the card were not in the file, the three searches
    // above would pass for nothing, but this one would fail.
    EXPECT_NE(bytes.find("2013/05/20 14:30:00"), std::string::npos);  // dates are plain
}

// Absence is not kept through the database: a text without a value is stored as an empty text and
// comes back as one, not as nullopt. Code that reads cards must treat empty and absent alike.
TYPED_TEST(NameCards, AbsentTextsAndDates) {
    ZQNameCardData card;
    card.setName(std::nullopt);
    this->cards.insert(card);
    EXPECT_EQ(this->column("Name"), "");
    EXPECT_EQ(this->column("RegDate"), "");
    EXPECT_EQ(this->column("RefDate"), this->kThird ? kMark : "");
    std::optional<ZQNameCardData> read = this->cards.selectOne(1);
    for (size_t i = 0; i < kTexts.size(); ++i) EXPECT_EQ(((*read).*kTexts[i].second)(), "") << i;
    EXPECT_EQ(read->createTime(), "");
    EXPECT_EQ(read->updateTime(), this->kThird ? kMark : "");
    EXPECT_TRUE(read->enabled());
    EXPECT_EQ(this->column("Souko"), "0");
}

TYPED_TEST(NameCards, StoredFlagsOtherThanTheMarksAndNulls) {
    // Written in SQL to store values the dao tests do not produce. Souko 1 and 2 both read as
    // disabled, while Star is on for 1 but not for 2.
    this->db->executeNonQuery(
        "insert into NameCards (Souko, Star) values (1, 2), (2, 1), (NULL, NULL);");
    const std::vector<ZQNameCardData> read = this->cards.selectAll(10, 0);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_FALSE(read[0].enabled());
    EXPECT_FALSE(read[0].star());  // Star 2 is not the on mark
    EXPECT_FALSE(read[1].enabled());
    EXPECT_TRUE(read[1].star());
    EXPECT_TRUE(read[2].enabled());  // NULL leaves the new record's value
    EXPECT_FALSE(read[2].star());
    EXPECT_EQ(read[2].name(), "");
    // A NULL date stays without a value, unlike a NULL text, which reads as empty.
    EXPECT_EQ(read[2].createTime(), std::nullopt);
}

TYPED_TEST(NameCards, PagingByRowId) {
    for (const char *name : {"a", "b", "c"}) this->cards.insert(namedCard(name));
    EXPECT_TRUE(this->cards.selectAll(0, 0).empty());
    EXPECT_TRUE(this->cards.selectAll(5, 3).empty());
    // The first argument limits the rows and the second skips some: 5 and 1 over a, b and c give b
    // and c.
    const std::vector<ZQNameCardData> page = this->cards.selectAll(5, 1);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].name(), "b");
    EXPECT_EQ(page[1].nameCardId(), "3");
    EXPECT_EQ(this->cards.selectAll(1, 0).size(), 1u);
    EXPECT_EQ(this->cards.selectOne(4), std::nullopt);
}

TYPED_TEST(NameCards, TheBackImageFlag) {
    this->cards.insert(namedCard("a"));
    this->cards.insert(namedCard("b"));
    // A row without image data does not set the flag, so the flag depends on the image and not on
    // the row. It is computed at each select, which is why the cards are selected again after an
    // insert.
    this->backImages.insertImage(std::nullopt, 1);
    EXPECT_FALSE(this->cards.selectOne(1)->hasBackImage());
    this->backImages.insertImage(std::vector<uint8_t>{1, 2, 3}, 2);
    EXPECT_TRUE(this->cards.selectOne(2)->hasBackImage());
    EXPECT_FALSE(this->cards.selectOne(1)->hasBackImage());
    // Without the back-image table every select fails.
    this->db->executeNonQuery("drop table BkImage;");
    EXPECT_EQ(raisedCode([&] { this->cards.selectAll(1, 0); }), kErrorDatabase);
}

TYPED_TEST(NameCards, CountsUpdatesAndRemovals) {
    EXPECT_EQ(this->cards.cardCount(), 0);
    this->cards.insert(namedCard("a"));
    this->cards.insert(namedCard("b"));
    EXPECT_EQ(this->cards.cardCount(), 2);
    // A record without an id changes no row.
    ZQNameCardData stray = namedCard("x");
    this->cards.update(stray);
    this->cards.remove(stray);
    EXPECT_EQ(this->cards.cardCount(), 2);
    EXPECT_EQ(this->cards.selectOne(1)->name(), "a");
    ZQNameCardData first = *this->cards.selectOne(1);
    this->cards.remove(first);
    EXPECT_EQ(this->cards.cardCount(), 1);
    // Creating the table a second time is an error, so a caller must know whether it exists.
    EXPECT_EQ(raisedCode([&] { this->cards.createTable(); }), kErrorDatabase);
}

TEST(NameCardTabs, BothGenerations) {
    struct Case {
        OptionalText reading;
        int64_t second;
        int64_t third;
    };
    // Second generation: kana rows count 0 to 9, the full-width letters 10 to 35, anything else
    // 36. Third generation: single kana count 0 to 45, the letters 46 to 71, anything else 72.
    // Small and voiced kana count as their base: ッ is ツ (17), ポ is ホ (29), ヴ is ウ (2). Half-width
    // letters and kana, hiragana, the long-vowel mark, empty or absent readings and invalid UTF-8
    // fall into the last tab.
    const Case cases[] = {
        {"ヴィラ", 0, 2},      {"ッ", 3, 17},          {"ヮ", 9, 43},  {"ヲ", 9, 44},
        {"ンジャメナ", 9, 45}, {"ａｂｃ", 10, 46},     {"Ｚ", 35, 71}, {"Abc", 36, 72},
        {"あいう", 36, 72},    {std::nullopt, 36, 72}, {"", 36, 72},   {"ｱ", 36, 72},
        {"ー", 36, 72},        {"ア", 0, 0},           {"ポ", 5, 29},  {"\xff", 36, 72},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ZQOlmera2NameCardsDao::tabValue(c.reading), c.second) << c.reading.value_or("-");
        EXPECT_EQ(ZQOlmera3NameCardsDao::tabValue(c.reading), c.third) << c.reading.value_or("-");
    }
}

// Fixes the generation, so plain TEST_F tests can call functions of this dao and use the members
// without this->.
class SecondGenerationCards : public NameCards<ZQOlmera2NameCardsDao> {};

TEST_F(SecondGenerationCards, OwnCardsByTheirDisplayNumber) {
    EXPECT_EQ(cards.myCardCount(), 0);
    // Inserted out of order, so that the result shows sorting by display number and not by row.
    for (int64_t order : {3, 1, 2}) {
        ZQNameCardData card = namedCard("own" + std::to_string(order));
        card.setMyCard(true);
        card.setDisplayOrder(order);
        cards.insert(card);
    }
    cards.insert(namedCard("other"));
    const std::vector<ZQNameCardData> own = cards.selectMyCard();
    ASSERT_EQ(own.size(), 3u);
    EXPECT_EQ(own[0].name(), "own1");
    EXPECT_EQ(own[1].name(), "own2");
    EXPECT_EQ(own[2].name(), "own3");
    EXPECT_EQ(cards.myCardCount(), 3);
}

class ThirdGenerationCards : public NameCards<ZQOlmera3NameCardsDao> {};

// The mark is handed out as an ordinary text, so it returns to the dao when a read card is
// updated. It must be stored again as it is, though it is no date.
TEST_F(ThirdGenerationCards, TheEmptyDateMarkRoundTrips) {
    cards.insert(namedCard("a"));
    EXPECT_EQ(column("MetDate"), kMark);
    ZQNameCardData read = *cards.selectOne(1);
    EXPECT_EQ(read.updateTime(), kMark);
    EXPECT_EQ(read.contactTime(), kMark);
    cards.update(read);
    EXPECT_EQ(column("RefDate"), kMark);
    EXPECT_EQ(column("MetDate"), kMark);
    EXPECT_EQ(column("RegDate"), "");
}

// An empty table gives the mark, but a table whose only card has no date gives that card's empty
// text. The newest date is inserted between the other two, so neither the first nor the last row
// would pass.
TEST_F(ThirdGenerationCards, TheNewestRegistrationDate) {
    EXPECT_EQ(cards.newestRegDate(), kMark);
    cards.insert(namedCard("no date"));
    EXPECT_EQ(cards.newestRegDate(), "");
    for (const char *date : {"2012/12/31 23:59:59", "2013/01/02 00:00:00", "2013/01/01 12:00:00"}) {
        ZQNameCardData card = namedCard(date);
        card.setCreateTime(date);
        cards.insert(card);
    }
    EXPECT_EQ(cards.newestRegDate(), "2013/01/02 00:00:00");
}

TEST_F(ThirdGenerationCards, ClearingTheContactAndUpdateTimes) {
    cards.insert(fullCard());
    cards.clearUpdateTime();
    ZQNameCardData read = *cards.selectOne(1);
    EXPECT_EQ(read.updateTime(), kMark);
    EXPECT_EQ(read.contactTime(), "2015/06/07 08:09:10");
    EXPECT_EQ(read.createTime(), "2013/05/20 14:30:00");
    cards.clearContactTime();
    EXPECT_EQ(cards.selectOne(1)->contactTime(), kMark);
}

// As with the back image, the flag needs image data. After the table is dropped even the card
// without a memo cannot be selected.
TEST_F(ThirdGenerationCards, TheFreeHandMemoFlag) {
    cards.insert(namedCard("a"));
    cards.insert(namedCard("b"));
    ZQOlmera3TeMemoDao memos(db, kDeviceSerial);
    memos.insertImage(std::nullopt, 1);
    memos.insertImage(std::vector<uint8_t>{9, 9}, 2);
    EXPECT_FALSE(cards.selectOne(1)->hasFreeHandMemo());
    EXPECT_TRUE(cards.selectOne(2)->hasFreeHandMemo());
    db->executeNonQuery("drop table TeMemo;");
    EXPECT_EQ(raisedCode([&] { cards.selectOne(1); }), kErrorDatabase);
}

TEST_F(ThirdGenerationCards, LongZipCodesAreCountedAndCutAtACharacterBoundary) {
    ZQNameCardData ten = namedCard("ten"), nine = namedCard("nine"), wide = namedCard("wide");
    ten.setZipCode1("1234567890");
    nine.setZipCode1("123456789");
    nine.setZipCode2("987654321");
    wide.setZipCode2("ab１２３");  // 2 + 3 x 3 bytes
    for (const ZQNameCardData &card : {ten, nine, wide}) cards.insert(card);
    // A scrambled text takes two characters per byte: ten digits are stored as 20.
    EXPECT_EQ(column("ZipCode1").size(), 20u);
    // The limit is nine bytes, or 18 stored characters. The cards ten and wide exceed it; nine has
    // exactly that length in both fields and is not counted.
    EXPECT_EQ(cards.countZipCodeLengthOver(), 2);
    cards.updateForZipCodeLengthOver();
    EXPECT_EQ(cards.countZipCodeLengthOver(), 0);
    EXPECT_EQ(cards.selectOne(1)->zipCode1(), "123456789");
    EXPECT_EQ(cards.selectOne(2)->zipCode1(), "123456789");
    EXPECT_EQ(cards.selectOne(2)->zipCode2(), "987654321");
    // The text has 2 + 9 = 11 bytes. A cut after nine would leave one byte of ３, so it moves back
    // to eight, stored as 16 characters.
    EXPECT_EQ(cards.selectOne(3)->zipCode2(), "ab１２");
    EXPECT_EQ(column("ZipCode2", 3).size(), 16u);
}

TEST_F(ThirdGenerationCards, AZipCodeThatDoesNotUnscrambleKeepsEighteenStoredCharacters) {
    cards.insert(namedCard("a"));
    // Ten bytes 0xFF scrambled: no UTF-8 text.
    const ZQCipher cipher(kDeviceSerial);
    std::string stored;
    // The byte 0xFF occurs in no UTF-8 text, so there is no character boundary to cut at. The ten
    // bytes make 20 stored characters, and the stored text itself is cut to 18.
    for (int i = 0; i < 10; ++i) stored += cipher.textPair(0xFF);
    db->executeNonQuery("update NameCards set ZipCode1 = ?;", {stored});
    EXPECT_EQ(cards.countZipCodeLengthOver(), 1);
    // Inside a caller's transaction the cut only nests: the caller's rollback undoes it.
    db->begin();
    cards.updateForZipCodeLengthOver();
    db->rollback();
    EXPECT_EQ(column("ZipCode1"), stored);
    // With no outer transaction open, the same cut is now kept.
    cards.updateForZipCodeLengthOver();
    EXPECT_EQ(column("ZipCode1"), stored.substr(0, 18));
    EXPECT_EQ(cards.countZipCodeLengthOver(), 0);
}

}  // namespace
