// Postal codes read from recognised characters and looked up in the postal file, and city
// names by city code.
#include <cstring>

#include "postal_dic_reader.h"
#include "correction/postal_stage.h"
#include "postal_fixture.h"

namespace {

using correctiontest::card;
using correctiontest::recgAt;
using postaltest::DicFolder;
using postaltest::linesCard;
using postaltest::plain;
using postaltest::sj;
using postaltest::textOf;

// Each test reads a postcode from a described card and looks it up in dictionaries written anew
// for it. A city code is the prefecture times 1000 plus the city's place in that prefecture's
// list, counted from 1, so 16002 is the second city of prefecture 16, 中央区.
class PostalLookup : public correctiontest::CorrectionTest {
protected:
    PostalLookup() {
        datafiles::CityNames names;
        names.cities[16] = {{0, sj("千代田区")}, {0, sj("中央区")}};
        // The number before a name picks the district name put in front of it, and 0 means none. 1
        // takes the first entry of districts[1], so city code 1001 reads 札幌市中央区.
        names.cities[1] = {{1, sj("中央区")}};
        names.districts[1] = {sj("札幌市")};
        folder_.write("tesq_toshi_gb.dic", datafiles::writeCityNameFile(names, nullptr));
        // The order matters: 1234599 stands before 1234500 so that the five-digit test can tell
        // the first record listed under 12345 from the one with the lowest code. 1230000 is the
        // record that a bare 123 finds, and the last two have prefectures 48 and 0, outside the 1
        // to 47 that have names.
        std::vector<datafiles::PostalRecord> records = {
            {"1234599", 16002, sj("銀座"), {}, {}},
            {"1234500", 16001, sj("大手町"), {}, {}},
            {"1234567", 16001, sj("丸の内"), sj("丸の内ビル"), sj("受付")},
            {"1230000", 1001, {}, {}, {}},
            {"0600001", 1001, sj("北一条西"), {}, {}},
            {"9990001", 48001, sj("外"), {}, {}},
            {"9980001", 0, sj("外"), {}, {}}};
        folder_.write("tesq_addr_b.dic", datafiles::writePostalFile(records, nullptr));
    }
    ~PostalLookup() override { freePostalResult(&result_); }

    // Looks up the code at the first character of a card of the given lines.
    int lookup(const std::vector<std::vector<std::string>> &lines, int at = 0) {
        // Kept in a member because the lookup can write into the card's characters, which a test
        // may inspect afterwards.
        card_ = card(linesCard(lines));
        // Both files close when this helper returns, so the texts in result_ have to outlive the
        // handles.
        auto cities = folder_.open("tesq_toshi_gb.dic");
        auto postal = folder_.open("tesq_addr_b.dic");
        return lookupPostalCode(card_->fields(), recgAt(card_->fields(), at), cities.file,
                                postal.file, &result_, &nameLength_);
    }

    DicFolder folder_;
    std::unique_ptr<vqtest::DescribedCard> card_;
    PostalLookupResult result_{};
    // Starts at -1, which no name length can be, so a lookup that leaves it unwritten shows up.
    int16_t nameLength_ = -1;
};

TEST_F(PostalLookup, SevenDigitsWithOrWithoutHyphen) {
    for (const char *text : {"１２３－４５６７", "１２３４５６７", "１２３－４５６７番地"}) {
        SCOPED_TRACE(text);
        // The result owns its texts, so the previous round's are released before the next lookup
        // fills it. In the first round it is still all zero.
        freePostalResult(&result_);
        ASSERT_EQ(lookup({plain(text)}), 1);
        EXPECT_STREQ(result_.digits, "1234567");
        EXPECT_EQ(result_.cityCode, 16001);
        EXPECT_EQ(textOf(result_.prefecture), "東京都");
        EXPECT_EQ(textOf(result_.city), "千代田区");
        EXPECT_EQ(textOf(result_.text1), "丸の内");
        EXPECT_EQ(textOf(result_.text2), "丸の内ビル");
        EXPECT_EQ(textOf(result_.text3), "受付");
        // Prefecture, city and text1 count towards the length (東京都, 千代田区, 丸の内: 10); text2 and
        // text3 do not.
        EXPECT_EQ(nameLength_, 3 + 4 + 3);
    }
}

TEST_F(PostalLookup, DashLookAlikeBetweenTheBlocksBecomesMinus) {
    ASSERT_EQ(lookup({plain("１２３ー４５６７")}), 1);
    EXPECT_STREQ(result_.digits, "1234567");
    // 0x817C is the full-width minus in Shift_JIS. The lookup stores it as the replacement code of
    // the fourth character, the long vowel mark, so the correction stays on the card.
    EXPECT_EQ(recgAt(card_->fields(), 3)->outCode, 0x817C);
}

TEST_F(PostalLookup, FiveDigitsTakeTheFirstRecordOfTheirTwoDigits) {
    ASSERT_EQ(lookup({plain("１２３－４５Ａ")}), 1);
    // Two digits of the second block are padded with 00, but the city comes from the first record
    // listed under 12345, which is 1234599 with 16002, not from 1234500 with 16001. The town texts
    // stay null because five digits do not settle a town.
    EXPECT_STREQ(result_.digits, "1234500");
    EXPECT_EQ(result_.cityCode, 16002);
    EXPECT_EQ(textOf(result_.prefecture), "東京都");
    EXPECT_EQ(textOf(result_.city), "中央区");
    EXPECT_EQ(result_.text1, nullptr);
    EXPECT_EQ(result_.text2, nullptr);
    EXPECT_EQ(nameLength_, 3 + 3);
}

TEST_F(PostalLookup, ThreeDigitsAtTheEndTakeTheAreaRecord) {
    // Starts at index 1, behind the 〒, since the first character looked at must be a digit.
    ASSERT_EQ(lookup({plain("〒１２３")}, 1), 1);
    EXPECT_STREQ(result_.digits, "123");
    EXPECT_EQ(result_.cityCode, 1001);
    EXPECT_EQ(textOf(result_.prefecture), "北海道");
    EXPECT_EQ(textOf(result_.city), "札幌市中央区");
    EXPECT_EQ(nameLength_, 3 + 6);
}

TEST_F(PostalLookup, CodeBrokenOverTwoLinesIsLevelTwo) {
    // The return value tells how the code was found: 1 within one line, 2 when it continues on the
    // next line.
    ASSERT_EQ(lookup({plain("０６０－"), plain("０００１")}), 2);
    EXPECT_STREQ(result_.digits, "0600001");
    EXPECT_EQ(textOf(result_.text1), "北一条西");
}

TEST_F(PostalLookup, NoCode) {
    struct Case {
        const char *text;
        int start;
    } cases[] = {
        {"１２十－４５６７", 0},   // ten is no digit
        {"１２", 0},               // the text ends before the third digit
        {"１２Ａ４５６７", 0},     // a letter in the first block
        {"５５５－１２３４", 0},   // no such area
        {"Ａ１２３－４５６７", 0}  // no digit at the start
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lookup({plain(c.text)}, c.start), 0);
        EXPECT_EQ(result_.prefecture, nullptr);
    }
    // An assigned character is no start.
    EXPECT_EQ(lookup({{"１:100 kind=C", "２:100", "３:100"}}), 0);
}

TEST_F(PostalLookup, PrefectureOutsideTheTableTouchesNoCityFile) {
    for (const char *text : {"９９９－０００１", "９９８－０００１"}) {
        SCOPED_TRACE(text);
        card_ = card(linesCard({plain(text)}));
        auto cities = folder_.open("tesq_toshi_gb.dic");
        auto postal = folder_.open("tesq_addr_b.dic");
        // Moves the handle off its start, so that even a rewind by the lookup would change the
        // position checked below.
        ASSERT_EQ(std::fseek(cities.file, 5, SEEK_SET), 0);
        EXPECT_EQ(lookupPostalCode(card_->fields(), recgAt(card_->fields(), 0), cities.file,
                                   postal.file, &result_, &nameLength_),
                  0);
        EXPECT_EQ(std::ftell(cities.file), 5);
        EXPECT_EQ(result_.prefecture, nullptr);
    }
}

TEST_F(PostalLookup, MalformedPostalFile) {
    // A root that is no digit node, and a leaf whose record runs past its block.
    folder_.write("bad_root.dic", std::vector<uint8_t>{0x00, 0x02, 9, 0});
    std::vector<uint8_t> leafy =
        *datafiles::writePostalFile({{"1234567", 16001, sj("丸"), {}, {}}}, nullptr);
    // Counted from the end of the file, where the single record lies, so the index fits only this
    // record. The new length reaches past the 12 bytes left from there.
    leafy[leafy.size() - 12] = 0x40;  // the record's length
    folder_.write("bad_leaf.dic", leafy);
    for (const char *name : {"bad_root.dic", "bad_leaf.dic"}) {
        SCOPED_TRACE(name);
        card_ = card(linesCard({plain("１２３－４５６７")}));
        auto cities = folder_.open("tesq_toshi_gb.dic");
        auto postal = folder_.open(name);
        // A broken file gives -123, distinct from the 0 of a code that is not found.
        EXPECT_EQ(lookupPostalCode(card_->fields(), recgAt(card_->fields(), 0), cities.file,
                                   postal.file, &result_, &nameLength_),
                  -123);
    }
}

TEST_F(PostalLookup, AddressCodesInOneArray) {
    card_ = card(linesCard({plain("１２３－４５６７")}));
    auto cities = folder_.open("tesq_toshi_gb.dic");
    auto postal = folder_.open("tesq_addr_b.dic");
    // Room for seven digits and the closing zero.
    char digits[8] = {};
    uint16_t *codes = nullptr;
    int16_t length = 0;
    ASSERT_EQ(lookupPostalAddressCodes(card_->fields(), recgAt(card_->fields(), 0), cities.file,
                                       postal.file, digits, &codes, &length),
              1);
    EXPECT_STREQ(digits, "1234567");
    // The same three parts as nameLength_ counts, joined into one zero-terminated array that the
    // caller frees: 3 + 4 + 3 = 10 codes.
    EXPECT_EQ(textOf(codes), "東京都千代田区丸の内");
    EXPECT_EQ(length, 10);
    std::free(codes);
}

TEST_F(PostalLookup, CityNames) {
    auto cities = folder_.open("tesq_toshi_gb.dic");
    struct Case {
        int cityCode;
        int status;
        const char *name;
        const char *full;
    } cases[] = {{16001, 1, "千代田区", "東京都千代田区"},
                 {16002, 1, "中央区", "東京都中央区"},
                 {1001, 1, "札幌市中央区", "北海道札幌市中央区"},
                 {16003, -123, "", ""},  // no such record
                 {16000, 0, "", ""},
                 {48001, 0, "", ""}};
    // Prefecture 16 lists two cities, so 16003 points past its list and is an error, while city
    // number 0 and prefecture 48 are merely no city and give 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cityCode);
        uint16_t *codes = nullptr;
        int count = -1;
        ASSERT_EQ(getCityNameCodes(cities.file, c.cityCode, &codes, &count), c.status);
        if (c.status == 1) {
            EXPECT_EQ(textOf(codes), c.name);
            // Each character of these names takes three bytes in UTF-8, so 札幌市中央区 has 18 bytes and
            // 6 codes.
            EXPECT_EQ(count, static_cast<int>(std::strlen(c.name) / 3));
            // Each successful call hands over a new array, so this one is freed before the pointer
            // is used again for the full name.
            std::free(codes);
            ASSERT_EQ(getFullCityNameCodes(cities.file, c.cityCode, &codes, &count), 1);
            EXPECT_EQ(textOf(codes), c.full);
            std::free(codes);
        }
    }
    uint16_t *codes = nullptr;
    int count = 0;
    EXPECT_EQ(getCityNameCodes(nullptr, 16001, &codes, &count), 0);
    EXPECT_EQ(getPrefectureNameByNumber(0, &codes, &count), 0);
    EXPECT_EQ(getPrefectureNameByNumber(48, &codes, &count), 0);
    // The numbers do not follow the JIS prefecture codes, where 13 is 東京都: here 13 is 神奈川県, and
    // 東京都 has city codes from 16001.
    ASSERT_EQ(getPrefectureNameByNumber(13, &codes, &count), 1);
    EXPECT_EQ(textOf(codes), "神奈川県");
    EXPECT_EQ(count, 4);
    std::free(codes);
}

}  // namespace
