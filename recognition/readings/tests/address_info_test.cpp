// The address information library: its exports, and the reader of "jyuusho.dic" over files of
// the data-file writer: names of address codes and the cache that serves ascending codes, the
// postcode pairs of the code index, and damaged or missing files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "address_info.h"
#include "datafiles/address_info_writer.h"
#include "platform/text.h"
#include "wq_address.h"

namespace {

namespace fs = std::filesystem;
using datafiles::AddressCodeRecord;

std::string utf8(const char *sjis) {
    const auto text = platform::text::decode(reinterpret_cast<const uint8_t *>(sjis),
                                             std::char_traits<char>::length(sjis),
                                             platform::text::CodePage::ShiftJis);
    return text ? *text : "?";
}

const std::vector<datafiles::AddressInfoPrefecture> kPrefectures{
    {"北海道", {{"札幌市", {"北一条西", "北二条西"}}, {"伊達市", {"松ヶ枝町"}}}},
    {"青森県",
     {{"青森市", {"新町", "本町", "安方", "橋本", "古川", "長島", "堤町", "浜田", "港町"}}}},
    {"東京都", {{"千代田区", {"丸の内", "大手町"}}}},
};

// Both postcodes of most codes, in either order; 020010003 has only its new one.
std::vector<AddressCodeRecord> records() {
    std::vector<AddressCodeRecord> r{{"010010001", "060"},   {"010010001", "0600001"},
                                     {"010010002", "0600002"}, {"010010002", "060"},
                                     {"010020001", "05206"}, {"010020001", "0520021"},
                                     {"030010001", "100"},   {"030010001", "1000005"},
                                     {"030010002", "1000004"}, {"030010002", "100"}};
    for (int t = 1; t <= 9; ++t) {
        const std::string code = "02001000" + std::to_string(t);
        const std::string postcode = "03008" + std::to_string(t) + "0";
        if (t != 3) r.push_back({code, "030"});
        r.push_back({code, postcode});
    }
    return r;
}

std::vector<uint8_t> dictionary() {
    std::string error;
    const auto bytes = datafiles::writeAddressInfoDic(kPrefectures, records(), &error);
    EXPECT_TRUE(bytes) << error;
    return bytes.value_or(std::vector<uint8_t>{});
}

class AddressInfo : public testing::Test {
protected:
    void SetUp() override {
        wqaddress::resetAddressInfoForTests();
        folder_ = fs::path(std::getenv("HOME")) / "address";
        fs::create_directories(folder_);
        write(dictionary());
    }
    void TearDown() override { wqaddress::resetAddressInfoForTests(); }

    void write(const std::vector<uint8_t> &bytes) {
        std::ofstream(folder_ / "jyuusho.dic", std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    int open() { return wqaddress::openAddressInfoDic(folder_.c_str()); }

    struct Names {
        int status;
        std::string prefecture, city, town;
        int prefectureLength, cityLength, townLength;
    };
    static Names names(const char *code) {
        char p[wqaddress::kAddressNameBytes] = "x", c[wqaddress::kAddressNameBytes] = "x",
             t[wqaddress::kAddressNameBytes] = "x";
        Names n{};
        n.status = wqaddress::getAddressNames(code, p, &n.prefectureLength, c, &n.cityLength, t,
                                              &n.townLength);
        n.prefecture = utf8(p);
        n.city = utf8(c);
        n.town = utf8(t);
        return n;
    }
    // The counters' change over one lookup.
    static wqaddress::AddressInfoCounters delta(const char *code, const char *town) {
        const auto before = wqaddress::addressInfoCounters();
        const Names n = names(code);
        EXPECT_EQ(n.status, 1) << code;
        EXPECT_EQ(n.town, town) << code;
        const auto after = wqaddress::addressInfoCounters();
        return {after.seeks - before.seeks, after.nameRecords - before.nameRecords};
    }

    fs::path folder_;
};

TEST_F(AddressInfo, ExportsReturnOne) {
    EXPECT_EQ(VKT_init_address_info(), 1);
    EXPECT_EQ(VKT_post_address_info(), 1);
}

TEST_F(AddressInfo, NamesOfAddressCodes) {
    ASSERT_EQ(open(), 1);
    Names n = names("010010001");
    EXPECT_EQ(n.status, 1);
    EXPECT_EQ(n.prefecture, "北海道");
    EXPECT_EQ(n.city, "札幌市");
    EXPECT_EQ(n.town, "北一条西");
    EXPECT_EQ(n.prefectureLength, 6);
    EXPECT_EQ(n.cityLength, 6);
    EXPECT_EQ(n.townLength, 8);
    n = names("010020001");
    EXPECT_EQ(n.status, 1);
    EXPECT_EQ(n.city + n.town, "伊達市松ヶ枝町");
    n = names("030010002");
    EXPECT_EQ(n.prefecture + n.city + n.town, "東京都千代田区大手町");

    // Bad codes and numbers outside their lists: 0 with empty outputs.
    for (const char *code : {"000010001", "010000001", "010010000", "01001000", "0100100011",
                             "01001000a", "040010001", "010030001", "010010003", "020010010"}) {
        n = names(code);
        EXPECT_EQ(n.status, 0) << code;
        EXPECT_EQ(n.prefecture + n.city + n.town, "") << code;
        EXPECT_EQ(n.prefectureLength + n.cityLength + n.townLength, 0) << code;
    }
    EXPECT_EQ(wqaddress::getAddressNames(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr),
              0);
}

TEST_F(AddressInfo, CacheServesAscendingCodes) {
    ASSERT_EQ(open(), 1);
    // The first town of a city: the prefecture, city and town lists are walked.
    auto d = delta("020010005", "古川");
    EXPECT_EQ(d.nameRecords, 2 + 1 + 5);  // 2 prefectures passed, the city, 5 towns
    // The next town: one record read at the cached position.
    d = delta("020010006", "長島");
    EXPECT_EQ(d.seeks, 1);
    EXPECT_EQ(d.nameRecords, 1);
    // A later town: on from the cached position.
    d = delta("020010009", "港町");
    EXPECT_EQ(d.seeks, 1);
    EXPECT_EQ(d.nameRecords, 3);
    // An earlier town: from the start of the town list.
    d = delta("020010002", "本町");
    EXPECT_EQ(d.seeks, 1);
    EXPECT_EQ(d.nameRecords, 2);
    // Another prefecture, and back: the names are read again.
    EXPECT_EQ(delta("010010002", "北二条西").nameRecords, 1 + 1 + 2);
    EXPECT_EQ(names("020010007").prefecture, "青森県");
}

TEST_F(AddressInfo, PostcodesOfAddressCodes) {
    ASSERT_EQ(open(), 1);
    struct Case {
        const char *code;
        int status;
        const char *oldPostcode, *newPostcode;
    } const cases[] = {
        {"010010001", 1, "060", "0600001"},
        {"010010002", 1, "060", "0600002"},
        {"010020001", 1, "05206", "0520021"},
        {"020010001", 1, "030", "0300810"},
        {"020010003", 0, "", "0300830"},  // one record: its postcode written, 0
        {"020010009", 1, "030", "0300890"},
        {"030010001", 1, "100", "1000005"},
        {"030010002", 1, "100", "1000004"},
        {"030010003", 0, "", ""},
        {"000000000", 0, "", ""},
        {"999999999", 0, "", ""},
    };
    for (const Case &c : cases) {
        char oldPostcode[wqaddress::kPostcodeBytes] = "x", newPostcode[wqaddress::kPostcodeBytes] = "x";
        EXPECT_EQ(wqaddress::getPostcodesOfAddressCode(c.code, oldPostcode, newPostcode), c.status)
            << c.code;
        EXPECT_STREQ(oldPostcode, c.oldPostcode) << c.code;
        EXPECT_STREQ(newPostcode, c.newPostcode) << c.code;
    }
    // Every code of the index, whichever record of its pair the search meets first.
    for (int t = 1; t <= 9; ++t) {
        if (t == 3) continue;
        const std::string code = "02001000" + std::to_string(t);
        char o[wqaddress::kPostcodeBytes], n[wqaddress::kPostcodeBytes];
        EXPECT_EQ(wqaddress::getPostcodesOfAddressCode(code.c_str(), o, n), 1) << code;
        EXPECT_EQ(std::string(n), "03008" + std::to_string(t) + "0");
    }
}

TEST_F(AddressInfo, DamagedAndMissingFiles) {
    const std::vector<uint8_t> whole = dictionary();
    char o[wqaddress::kPostcodeBytes], n[wqaddress::kPostcodeBytes];
    // Truncated inside the town lists and inside the code index.
    std::vector<uint8_t> bytes(whole.begin(), whole.begin() + 60);
    write(bytes);
    ASSERT_EQ(open(), 1);
    EXPECT_EQ(names("020010009").status, 0);
    EXPECT_EQ(wqaddress::getPostcodesOfAddressCode("010010001", o, n), 0);
    bytes.assign(whole.begin(), whole.end() - 4);
    write(bytes);
    ASSERT_EQ(open(), 1);
    EXPECT_EQ(names("020010009").status, 1);
    EXPECT_EQ(wqaddress::getPostcodesOfAddressCode("010010001", o, n), 0);
    // Offsets past the end: the prefecture list, and the code index.
    for (const int at : {8, 4}) {
        bytes = whole;
        bytes[at + 2] = 0x7F;
        write(bytes);
        ASSERT_EQ(open(), 1);
        EXPECT_EQ(names("010010001").status, at == 8 ? 0 : 1);
        EXPECT_EQ(wqaddress::getPostcodesOfAddressCode("010010001", o, n), at == 8 ? 1 : 0);
    }
    // A record with a digit value above 11 cannot be read.
    bytes = whole;
    const size_t index = bytes[4] | (bytes[5] << 8);
    for (size_t i = index + 4; i < bytes.size(); ++i) bytes[i] = 0xCC;
    write(bytes);
    ASSERT_EQ(open(), 1);
    EXPECT_EQ(wqaddress::getPostcodesOfAddressCode("010010001", o, n), 0);

    // Without the file, or with a path too long: -121; lookups on a closed reader give 0.
    fs::remove(folder_ / "jyuusho.dic");
    EXPECT_EQ(open(), -121);
    EXPECT_EQ(names("010010001").status, 0);
    EXPECT_EQ(wqaddress::getPostcodesOfAddressCode("010010001", o, n), 0);
    const std::string longFolder(wqaddress::kAddressInfoPathBytes, 'a');
    EXPECT_EQ(wqaddress::openAddressInfoDic(longFolder.c_str()), -121);
    EXPECT_EQ(wqaddress::closeAddressInfoDic(), 1);
}

TEST_F(AddressInfo, PathsAndFolders) {
    char path[wqaddress::kAddressInfoPathBytes];
    EXPECT_EQ(wqaddress::buildAddressInfoPath(folder_.c_str(), path), 1);
    EXPECT_EQ(std::string(path), (folder_ / "jyuusho.dic").string());
    const std::string withSlash = folder_.string() + "/";
    EXPECT_EQ(wqaddress::buildAddressInfoPath(withSlash.c_str(), path), 1);
    EXPECT_EQ(std::string(path), (folder_ / "jyuusho.dic").string());
    // A read-only dictionary opens: a lookup never writes.
    fs::permissions(folder_ / "jyuusho.dic", fs::perms::owner_read);
    EXPECT_EQ(open(), 1);
    EXPECT_TRUE(wqaddress::seekPrefectureList());
    EXPECT_EQ(names("030010001").town, "丸の内");
    fs::permissions(folder_ / "jyuusho.dic", fs::perms::owner_read | fs::perms::owner_write);
}

TEST(AddressRecords, UnpackAndFullWidth) {
    // 0 1 0 0 1 0 0 0 1 | 0 6 0 0 0 0 1: values d + 2.
    const uint8_t record[8] = {0x23, 0x22, 0x32, 0x22, 0x32, 0x82, 0x22, 0x23};
    char code[10], postcode[wqaddress::kPostcodeBytes];
    ASSERT_TRUE(wqaddress::unpackAddressRecord(record, code, postcode));
    EXPECT_STREQ(code, "010010001");
    EXPECT_STREQ(postcode, "0600001");
    char first[8], second[10];
    ASSERT_TRUE(wqaddress::unpackAddressRecordValueFirst(record, first, second));
    EXPECT_STREQ(first, "0100100");
    EXPECT_STREQ(second, "010600001");
    // A value of 0 or 1 ends a text; one above 11 fails.
    const uint8_t shortPostcode[8] = {0x23, 0x22, 0x32, 0x22, 0x32, 0x82, 0x10, 0x00};
    ASSERT_TRUE(wqaddress::unpackAddressRecord(shortPostcode, code, postcode));
    EXPECT_STREQ(postcode, "060");
    const uint8_t bad[8] = {0x23, 0x22, 0x32, 0x22, 0xC2, 0x82, 0x22, 0x23};
    EXPECT_FALSE(wqaddress::unpackAddressRecord(bad, code, postcode));

    char out[32];
    EXPECT_EQ(wqaddress::toFullWidthDigits("1230", out), 8u);
    EXPECT_EQ(utf8(out), "１２３０");
}

}  // namespace
