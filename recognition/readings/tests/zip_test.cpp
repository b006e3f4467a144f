// The postcode library over writer-made "words.dic" and "zip.dic": postcode candidates of an
// address, the split of an address, and the library's start and end.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "dictionary_fixtures.h"
#include "zip_internal.h"

#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using datafiles::PostcodeRecord;
using wqtest::Word;

// The leading digit of a stored value decides how the rest is shown: the tests expect 301000005 as
// "1000005", 100000100 as "100" and no candidate for 400000000.
constexpr int32_t kClass7 = 300000000;

// Prefectures 東京都 13, 大阪府 27, 神奈川県 14; cities with their prefecture; towns with their
// city. 一円 is a city's whole area.
std::vector<Word> addressWords() {
    // Each entry holds the text, the category, the number of the area it belongs to and its own
    // number. Some entries overlap on purpose: 府中市 exists under two prefectures, 丸の内 in two
    // cities, 大阪市 begins 大阪市北区, and 丸 begins 丸の内, so a lookup has to choose by parent and by
    // length.
    std::vector<Word> words{
        {"東京都", '0', 0, 13},       {"大阪府", '0', 0, 27},        {"神奈川県", '0', 0, 14},
        {"千代田区", '1', 13, 101},   {"港区", '1', 13, 103},        {"府中市", '1', 13, 206},
        {"府中市", '1', 34, 3400},    {"大阪市", '1', 27, 2700},     {"大阪市北区", '1', 27, 2727},
        {"横浜市", '1', 14, 1400},    {"丸の内", '2', 101, 1000001}, {"丸の内", '2', 103, 1030001},
        {"丸", '2', 101, 1000009},    {"一円", '2', 101, 1000000},   {"大手町", '2', 101, 1000002},
        {"梅田", '2', 2727, 5300001}, {"芝", '2', 103, 1050001}};
    // Eleven towns share one name and city and differ only in number, 2310001 to 2310011, so a
    // single address yields eleven town codes.
    for (int k = 1; k <= 11; ++k) words.push_back({"本町", '2', 1400, 2310000 + k});
    return words;
}

std::vector<PostcodeRecord> addressPostcodes() {
    // 1000005 is stored both for the town 1000001 and for the whole area 1000000, so merging the
    // two has a duplicate to remove. The whole area's values are stored out of order so that
    // sorting shows.
    std::vector<PostcodeRecord> records{{1000001, kClass7 + 1000005}, {1000000, kClass7 + 1000005},
                                        {1000000, 100000100},         {1000000, kClass7 + 1000004},
                                        {1030001, kClass7 + 1000006}, {5300001, kClass7 + 5300001},
                                        {1050001, 400000000},         {1000009, kClass7 + 1000009}};
    // Twenty-five values, 1000100 to 1000124, go past the twenty that one town lookup returns.
    for (int j = 0; j < 25; ++j) records.push_back({1000002, kClass7 + 1000100 + j});
    // Eleven towns of twenty postcodes each, descending in the order they are collected.
    for (int k = 1; k <= 11; ++k) {
        // Town 1 gets 2399900 down to 2399881 and town 11 gets 2398900 down to 2398881. The step
        // of 100 between towns keeps all 220 values distinct.
        for (int j = 0; j < 20; ++j)
            records.push_back({2310000 + k, kClass7 + 2400000 - (k * 100 + j)});
    }
    return records;
}

// Full-width digits of an ASCII digit text.
std::string fullWidth(const std::string &digits) {
    // Each full-width digit takes three bytes in UTF-8, so '5' is cut out at offset 15. Other
    // characters than digits would give a wrong offset.
    std::string out;
    for (char d : digits) out += std::string("０１２３４５６７８９").substr(3 * (d - '0'), 3);
    return out;
}

// SetUp writes both dictionaries but does not start the library, so that a test can replace or
// remove one first. TearDown ends the library even where a test has already done so; a repeated
// end returns 0.
class ZipFolder : public testing::Test {
protected:
    void SetUp() override {
        folder = wqtest::newFolder("data");
        wqtest::writeFile(folder + "/words.dic",
                          wqtest::wordDictionary(addressWords(), {wqdic::Layout::Long}));
        wqtest::writeFile(folder + "/zip.dic", wqtest::postcodeDictionary(addressPostcodes()));
    }
    void TearDown() override { TerminateZipdll(); }

    int start() { return InitZipdll(folder.c_str()); }

    // The candidates of an address as UTF-8 texts.
    std::vector<std::string> postcodes(const std::string &address) {
        std::vector<ZIP_CAND> out(WQZIP_MAX_CANDS);
        const int n = VKT_GetZip(wqtest::sjisText(address).c_str(), out.data());
        EXPECT_GE(n, 0);
        std::vector<std::string> texts;
        for (int i = 0; i < n; ++i) {
            // The last of the 40 bytes has to stay zero, since the code is read as a terminated
            // text on the next line.
            EXPECT_EQ(out[i].code[39], 0);
            texts.push_back(wqtest::utf8(out[i].code));
        }
        return texts;
    }

    // The labels of an address, one letter per Shift_JIS byte ('-' untouched), and the result.
    std::string labels(const std::string &address, int *count) {
        const std::string sjis = wqtest::sjisText(address);
        // One byte more than the address serves as a guard: the library must label the address
        // bytes only and write no terminator after them.
        std::string out(sjis.size() + 1, '-');
        *count = VCgetAddress(sjis.c_str(), out.data());
        EXPECT_EQ(out.back(), '-');  // nothing past the address
        out.pop_back();
        return out;
    }

    std::string folder;
};

// Lengths are in Shift_JIS bytes, two for each kanji or kana, so 東京都 is a run of 6.
std::string run(char letter, size_t n) {
    return std::string(n, letter);
}

TEST_F(ZipFolder, PostcodeCandidatesOfAddresses) {
    ASSERT_EQ(start(), 1);
    // This is the merged result for the town (1000005) and the whole area (1000005, 100, 1000004).
    // "100" sorts first because it is the beginning of the other two. 1000009 is absent because
    // the shorter town word 丸 must not count beside 丸の内.
    const std::vector<std::string> chiyoda{fullWidth("100"), fullWidth("1000004"),
                                           fullWidth("1000005")};
    struct Case {
        std::string address;
        std::vector<std::string> postcodes;
    };
    // An address that ends after the city still gets the whole area's postcodes through 一円,
    // whereas a prefecture alone leads to no town code. 港区 has no 一円 record, so its 丸の内 gives just
    // the one postcode.
    const Case cases[] = {
        // The town's and the whole area's postcodes merged, without duplicates, ascending.
        {"東京都千代田区丸の内１－１", chiyoda},
        {"千代田区丸の内", chiyoda},                   // a city without prefecture
        {"東京都千代田区丸の内1-1 ABC", chiyoda},      // single bytes left out
        {"東京都（千代田区丸の内）", {}},              // text from "（" on is ignored
        {"神奈川県千代田区丸の内", {}},                // the city is of another prefecture
        {"東京都港区丸の内", {fullWidth("1000006")}},  // the town of that city only
        {"東京都港区芝", {}},                          // a value of class 4 gives none
        {"大阪府大阪市北区梅田", {fullWidth("5300001")}},
        {"東京都千代田区", {fullWidth("100"), fullWidth("1000004"), fullWidth("1000005")}},
        {"東京都", {}},
        {"", {}},
    };
    for (const Case &c : cases) EXPECT_EQ(postcodes(c.address), c.postcodes) << c.address;
}

TEST_F(ZipFolder, ATownWithTwentyFivePostcodesGivesTwenty) {
    ASSERT_EQ(start(), 1);
    // readZipCodes writes up to twenty texts of 40 bytes each, so this is the smallest buffer that
    // holds a full result.
    char out[20 * 40];
    EXPECT_EQ(wqzip::readZipCodes(1000002, out), 20);
    const std::vector<std::string> got = postcodes("東京都千代田区大手町");
    ASSERT_EQ(got.size(), 23u);  // and the three of the whole area
    EXPECT_EQ(got[0], fullWidth("100"));
    for (size_t i = 1; i < got.size(); ++i) EXPECT_LT(got[i - 1], got[i]);
    // The twenty kept are 1000100 to 1000119; the last five stored values are not returned.
    EXPECT_EQ(got.back(), fullWidth("1000119"));
}

TEST_F(ZipFolder, TwoHundredPostcodesEndTheCollectionUnsorted) {
    ASSERT_EQ(start(), 1);
    const std::vector<std::string> got = postcodes("神奈川県横浜市本町");
    ASSERT_EQ(got.size(), 200u);
    // In the order of collection: town 1's twenty, town 2's ... town 10's (each town's in the
    // order of its lookup); town 11 comes too late.
    for (int i = 0; i < 200; ++i) {
        // Twenty candidates belong to each town, so i = 0 to 19 gives town 1 and i = 199 gives
        // town 10. The check accepts any order within a town.
        const int k = i / 20 + 1;
        bool ofTown = false;
        for (int j = 0; j < 20; ++j) {
            ofTown = ofTown || got[i] == fullWidth(std::to_string(2400000 - (k * 100 + j)));
        }
        EXPECT_TRUE(ofTown) << i;
    }
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()).size(), 200u);
    // Town 1 holds the highest values and is collected first, so a sorted result would have to
    // begin with town 10 instead.
    EXPECT_FALSE(std::is_sorted(got.begin(), got.end()));
}

TEST_F(ZipFolder, AtMost128TownCodes) {
    std::vector<Word> words{{"横浜市", '1', 14, 1400}};
    for (int k = 0; k < 130; ++k) words.push_back({"本町", '2', 1400, 5000 + k});
    // The dictionary is replaced before the start, because the library reads from the file it
    // opens there.
    wqtest::writeFile(folder + "/words.dic", wqtest::wordDictionary(words, {wqdic::Layout::Long}));
    ASSERT_EQ(start(), 1);
    EXPECT_EQ(wqzip::collectPostcodeKeys(wqtest::sjisText("横浜市本町").c_str()), 128);
    const wqzip::ZipContext &c = wqzip::context();
    EXPECT_EQ(c.townCodes[0], 5000);
    // Codes are kept in the order of the records: 5000 to 5127 fill the list, and 5128 and 5129
    // are dropped.
    EXPECT_EQ(c.townCodes[127], 5127);
}

TEST_F(ZipFolder, AddressSplits) {
    ASSERT_EQ(start(), 1);
    struct Case {
        std::string address;
        std::string labels;
        int count;
    };
    // Q marks the prefecture, R the city and S the rest, including single bytes: 丸の内1-1 is 6 + 3 =
    // 9. The count is the number of cities that qualify. 府中市 alone matches two records, while 東京都
    // before it leaves only the one with parent 13. A city that does not belong to the prefecture
    // falls into the rest and counts 0.
    const Case cases[] = {
        {"東京都港区芝公園", run('Q', 6) + run('R', 4) + run('S', 6), 1},
        {"大阪府大阪市北区梅田", run('Q', 6) + run('R', 10) + run('S', 4), 1},  // the ward counts
        {"大阪市北区", run('R', 10), 1},
        {"港区芝公園", run('R', 4) + run('S', 6), 1},
        {"東京都芝公園", run('Q', 6) + run('S', 6), 0},  // a prefecture without city
        {"大阪府港区", run('Q', 6) + run('S', 4), 0},    // a city of another prefecture
        {"府中市宮西町", run('R', 6) + run('S', 6), 2},  // both cities qualify
        {"東京都府中市", run('Q', 6) + run('R', 6), 1},
        {"東京都千代田区丸の内1-1", run('Q', 6) + run('R', 8) + run('S', 9), 1},
        {"神奈川県横浜市", run('Q', 8) + run('R', 6), 1},
        {"芝公園", run('-', 6), 0},  // neither: untouched
        {"", "", 0},
    };
    for (const Case &c : cases) {
        int count = -1;
        EXPECT_EQ(labels(c.address, &count), c.labels) << c.address;
        EXPECT_EQ(count, c.count) << c.address;
    }
}

TEST_F(ZipFolder, StartAndEnd) {
    const int before = wqtest::openFileCount();
    ASSERT_EQ(start(), 1);
    EXPECT_EQ(wqtest::openFileCount(), before + 2);
    EXPECT_EQ(std::string(wqzip::context().wordsPath), folder + "/words.dic");
    EXPECT_EQ(std::string(wqzip::context().zipPath), folder + "/zip.dic");
    // A second start releases what the first holds.
    ASSERT_EQ(InitZipdll((folder + "/").c_str()), 1);
    EXPECT_EQ(wqtest::openFileCount(), before + 2);
    EXPECT_EQ(std::string(wqzip::context().zipPath), folder + "/zip.dic");
    EXPECT_EQ(TerminateZipdll(), 0);
    EXPECT_EQ(wqtest::openFileCount(), before);
    EXPECT_EQ(wqzip::context().buffer, nullptr);
    EXPECT_EQ(TerminateZipdll(), 0);

    std::filesystem::remove(folder + "/zip.dic");
    EXPECT_EQ(start(), -121);
    EXPECT_EQ(wqtest::openFileCount(), before + 1);  // the buffer and "words.dic" stay
    // With "words.dic" open but "zip.dic" missing, a query still returns normally and just has no
    // candidates.
    EXPECT_EQ(postcodes("東京都千代田区丸の内"), std::vector<std::string>{});
    TerminateZipdll();
    std::filesystem::remove(folder + "/words.dic");
    EXPECT_EQ(start(), -121);
    EXPECT_EQ(wqtest::openFileCount(), before);
    TerminateZipdll();

    // 1014 characters and the 10 of "/words.dic" make 1024, which leaves no byte for the
    // terminator. The shorter "/zip.dic" would fit, so the longer name sets the limit.
    EXPECT_EQ(InitZipdll(std::string(1024 - std::strlen("/words.dic"), 'd').c_str()), -121);
    EXPECT_EQ(InitZipdll(nullptr), -121);
    EXPECT_EQ(wqzip::context().buffer, nullptr);
    EXPECT_EQ(wqtest::openFileCount(), before);
}

TEST_F(ZipFolder, CallsOutsideTheOpenStateWriteNothing) {
    std::vector<ZIP_CAND> out(WQZIP_MAX_CANDS);
    std::memset(out.data(), 'x', sizeof(ZIP_CAND) * out.size());
    const std::string address = wqtest::sjisText("東京都千代田区丸の内");
    std::string split(address.size(), '-');
    // The first round runs before any start and the second after TerminateZipdll; both closed
    // states must behave alike.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(VKT_GetZip(address.c_str(), out.data()), 0);
        EXPECT_EQ(out[0].code[0], 'x');
        EXPECT_EQ(VCgetAddress(address.c_str(), split.data()), 0);
        EXPECT_EQ(split, std::string(address.size(), '-'));
        ASSERT_EQ(start(), 1);
        EXPECT_EQ(VKT_GetZip(address.c_str(), out.data()), 3);
        EXPECT_EQ(VKT_GetZip(nullptr, out.data()), 0);
        EXPECT_EQ(VKT_GetZip(address.c_str(), nullptr), 0);
        EXPECT_EQ(VCgetAddress(nullptr, split.data()), 0);
        TerminateZipdll();
        // The successful call wrote candidates, so the fill is renewed for the next round. The
        // split text needs no renewal, as no call in the loop labels it.
        std::memset(out.data(), 'x', sizeof(ZIP_CAND) * out.size());
    }
}

TEST_F(ZipFolder, DamagedDictionariesGiveFewerCandidates) {
    const wqtest::Bytes words = wqtest::wordDictionary(addressWords(), {wqdic::Layout::Long});
    const wqtest::Bytes zip = wqtest::postcodeDictionary(addressPostcodes());
    // The first round leaves an empty "zip.dic". The start still succeeds, since it does not judge
    // the contents; damage shows only as missing candidates, never more than the three of the
    // intact file.
    for (size_t keep = 0; keep < zip.size(); keep += 97) {
        wqtest::writeFile(folder + "/zip.dic", wqtest::Bytes(zip.begin(), zip.begin() + keep));
        ASSERT_EQ(start(), 1);
        EXPECT_LE(postcodes("東京都千代田区丸の内").size(), 3u);
        TerminateZipdll();
    }
    // The intact "zip.dic" goes back so that the second loop tests damage to "words.dic" alone.
    wqtest::writeFile(folder + "/zip.dic", zip);
    // Cuts begin after the index, so the index stays whole and the damage falls on the data behind
    // it.
    for (size_t keep = wqdic::kIndexBytes; keep < words.size(); keep += 23) {
        wqtest::writeFile(folder + "/words.dic",
                          wqtest::Bytes(words.begin(), words.begin() + keep));
        ASSERT_EQ(start(), 1);
        EXPECT_LE(postcodes("東京都千代田区丸の内").size(), 3u);
        int count = 0;
        labels("東京都千代田区丸の内", &count);
        // Only one 千代田区 record exists, so a damaged dictionary may lose the city but must not
        // produce a second one.
        EXPECT_LE(count, 1);
        TerminateZipdll();
    }
}

#ifdef VQ_FAULT_INJECTION
TEST_F(ZipFolder, NoMemoryForTheBuffer) {
    const int before = wqtest::openFileCount();
    vktalloc9FailAfter(0);
    const int status = start();
    vktalloc9FailAfter(-1);
    EXPECT_EQ(status, -110);
    // The buffer is allocated before any dictionary is opened, so a refusal leaves no file open;
    // InitRuby keeps its three open in the same case.
    EXPECT_EQ(wqtest::openFileCount(), before);
    EXPECT_EQ(postcodes("東京都千代田区丸の内"), std::vector<std::string>{});
    // No TerminateZipdll is needed between the failed start and this one.
    EXPECT_EQ(start(), 1);
    EXPECT_EQ(postcodes("東京都千代田区丸の内").size(), 3u);
}
#endif

}  // namespace
