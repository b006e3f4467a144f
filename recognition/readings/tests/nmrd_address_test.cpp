// The name-reading library's address side over dictionaries made by the data-file writers:
// the fuzzy word match and the best word of a table, block numbers, the start and stop, and
// whole addresses (prefecture, city, ōaza, town, postcode, block number, the cities two
// prefectures share).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/dictionary_writers.h"
#include "datafiles/postal_writers.h"
#include "nmrd_internal.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;
using nmrd::Positions;
using nmrd::WordMatch;

datafiles::Codes sj(const std::string &utf8) {
    return datafiles::sjisCodes(utf8).value();
}

std::string sjBytes(const std::string &utf8) {
    const auto bytes = platform::text::encode(utf8, platform::text::CodePage::ShiftJis).value();
    return std::string(bytes.begin(), bytes.end());
}

std::string utf8(const char *sjis) {
    return platform::text::decode(reinterpret_cast<const uint8_t *>(sjis), std::strlen(sjis),
                                  platform::text::CodePage::ShiftJis)
        .value_or("?");
}

// Positions of step candidates each: every inner list is one position's candidates.
std::vector<uint8_t> positions(const std::vector<std::vector<std::string>> &cands, int step) {
    std::vector<uint8_t> out;
    for (const auto &pos : cands) {
        for (int k = 0; k < step; ++k) {
            const uint16_t code = k < static_cast<int>(pos.size()) ? sj(pos[k])[0] : 0;
            out.push_back(static_cast<uint8_t>(code >> 8));
            out.push_back(static_cast<uint8_t>(code));
        }
    }
    return out;
}

std::vector<uint8_t> plainText(const std::string &text) {
    std::vector<uint8_t> out;
    for (uint16_t c : sj(text)) {
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c));
    }
    return out;
}

TEST(FuzzyWordMatch, StepsOfTheWalk) {
    const struct {
        const char *word;
        const char *text;
        int mode;
        int consumed;
        double ratio;
        int score;
    } cases[] = {
        {"丸の内", "丸の内", 0, 3, 1.0, 100},
        {"神奈川県", "神奈州県", 0, 4, 0.75, 100},       // a substituted character
        {"神奈川県", "神奈県市", 0, 3, 0.75, 100},       // a missing character
        {"神奈川県", "神奈米川県", 0, 5, 1.0, 150},      // an extra character, 200 for it
        {"神奈川県", "神奈・川県", 0, 5, 1.125, 125},    // a separator: 100 and half a character
        {"神奈川県", "神奈川・県", 0, 5, 1.125, 100},    // past n - 1 positions: no score
        {"東京都", "京都", 0, 0, 0.0, 0x7FFF},           // a short word whose first code misses
        {"神奈川県", "米奈川県", 0, 4, 0.75, 100},       // a longer one goes on
        {"丁目", "丁目、、米", 0, 4, 1.0, 100},          // separators after the word
        {"丁目", "丁一目", 0, 3, 1.0, 100},              // 一 a separator in mode 0
        {"丁目", "丁一目", 1, 2, 0.5, 100},              // and a character in mode 1
    };
    for (const auto &c : cases) {
        const auto text = plainText(c.text);
        const auto word = sj(c.word);
        const Positions in{text.data(), static_cast<int>(text.size() / 2), 1};
        const WordMatch m =
            nmrd::fuzzyMatchWord(in, 0, word.data(), static_cast<int>(word.size()), c.mode);
        EXPECT_EQ(m.consumed, c.consumed) << c.word << " " << c.text;
        EXPECT_DOUBLE_EQ(m.ratio, c.ratio) << c.word << " " << c.text;
        EXPECT_EQ(m.score, c.score) << c.word << " " << c.text;
    }
}

TEST(FuzzyWordMatch, FurtherCandidatesAndLookalikes) {
    const auto text = positions({{"米", "丸"}, {"の"}, {"内"}}, 2);
    const Positions in{text.data(), 3, 2};
    const auto word = sj("丸の内");
    EXPECT_EQ(nmrd::fuzzyMatchWord(in, 0, word.data(), 3, 0).score, (200 + 100 + 100) / 3);
    // 町 recognised as 田 and 丁: one word code over two positions, only by look-alike.
    const auto split = plainText("田丁");
    const Positions pieces{split.data(), 2, 1};
    const uint16_t town = sj("町")[0];
    EXPECT_EQ(nmrd::fuzzyMatchWord(pieces, 0, &town, 1, 0).consumed, 0);
    EXPECT_EQ(nmrd::fuzzyMatchWordLookalike(pieces, 0, &town, 1, 0).consumed, 2);
}

TEST(FuzzyWordMatch, BestWordOfATable) {
    const nmrd::WordTable prefectures = nmrd::prefectureTable();
    const auto wakayama = plainText("和歌山市");
    WordMatch m = nmrd::fuzzyMatchBestWord(Positions{wakayama.data(), 4, 1}, 0, prefectures, 0);
    EXPECT_EQ(m.index, 21); // 和歌山県, read at 3/4 and ending on 市
    EXPECT_EQ(m.consumed, 4);
    const auto kyoto = plainText("京都市");
    m = nmrd::fuzzyMatchBestWord(Positions{kyoto.data(), 3, 1}, 0, prefectures, 0);
    EXPECT_EQ(m.index, -1); // 2/3 is not above 0.7
    EXPECT_EQ(m.consumed, 0);
    EXPECT_EQ(m.score, 0x7FFF);
    // A lower score wins only with as many positions: 大字 over 字 at 大字.
    const nmrd::WordTable oaza{&nmrd::kOazaWords[0][0], 2, 2};
    const auto text = plainText("大字本");
    m = nmrd::fuzzyMatchBestWordLookalike(Positions{text.data(), 3, 1}, 0, oaza, 0);
    EXPECT_EQ(m.index, 0);
    EXPECT_EQ(m.consumed, 2);
}

TEST(BlockNumber, DigitsKanjiAndEndings) {
    const struct {
        const char *text;
        int read;
        const char *out;
    } cases[] = {
        {"１２３", 3, "１２３"},  {"三丁目", 1, "三"},      {"１２一３", 4, "１２－３"},
        {"十二", 2, "十二"},      {"１２三", 2, "１２"},    {"三１", 1, "三"},
        {"１十", 1, "１"},        {"丁目", 0, ""},
    };
    for (const auto &c : cases) {
        const auto text = plainText(c.text);
        char field[64] = {};
        nmrd::CodeText out(field, sizeof field - 1);
        EXPECT_EQ(nmrd::parseBlockNumber(Positions{text.data(), static_cast<int>(text.size() / 2), 1},
                                         0, &out),
                  c.read)
            << c.text;
        EXPECT_EQ(utf8(field), c.out) << c.text;
    }
}

TEST(BlockNumber, ALookalikeAmongFiveCandidates) {
    const auto text = positions({{"米", "米", "米", "米", "ニ"}, {"米", "米", "米", "米", "米", "三"}}, 6);
    char field[16] = {};
    nmrd::CodeText out(field, sizeof field - 1);
    EXPECT_EQ(nmrd::parseBlockNumber(Positions{text.data(), 2, 6}, 0, &out), 1);
    EXPECT_EQ(utf8(field), "二");
}

TEST(TownNode, PineNodeReadsAs306Entries) {
    std::vector<uint8_t> block(1 + 13 * 306, 0);
    block[0] = 50;
    block[1] = 0x8F;
    block[2] = 0xBC;
    EXPECT_EQ(nmrd::readTownNodeCount(block.data(), static_cast<uint32_t>(block.size())), 306);
    // Only when the node holds them; else as the count byte says.
    EXPECT_EQ(nmrd::readTownNodeCount(block.data(), 1 + 13 * 50), 50);
    block[1] = 0x93;
    EXPECT_EQ(nmrd::readTownNodeCount(block.data(), static_cast<uint32_t>(block.size())), 50);
    // A count the block cannot hold gives no entries.
    EXPECT_EQ(nmrd::readTownNodeCount(block.data(), 1 + 13 * 49), 0);
}

// The data folder: a few prefectures' cities, towns and postcodes, the block words 丁目,
// 番地 and 番, and a reading dictionary.
class AddressData : public testing::Test {
protected:
    AddressData() : folder_(fs::path(std::getenv("HOME")) / "nmrd_address") {
        fs::create_directories(folder_);
        datafiles::CityNames names;
        names.cities[16] = {{0, sj("千代田区")}, {0, sj("府中市")}};
        names.cities[31] = {{0, sj("府中市")}};
        write("NMRDtoshi_mb.dic", datafiles::writeCityNameFile(names, nullptr));
        write("NMRDtoshi_b.dic",
              datafiles::writeCityTree({{sj("千代田区"), 16001},
                                        {sj("府中市"), 16002},
                                        {sj("府中市"), 31001},
                                        {sj("伊達市"), 1001},
                                        {sj("伊達市"), 7001},
                                        {sj("和歌山市"), 22001},
                                        {sj("京都市"), 25001},
                                        {sj("横浜市中区"), 13002}},
                                       47, nullptr));
        std::vector<datafiles::ZipTown> pines;
        for (int i = 0; i < 306; ++i) {
            const uint16_t code = i == 0 ? 0x8FBC : static_cast<uint16_t>(0x9340 + i);
            const std::string number = std::to_string(i);
            pines.push_back({{code}, "4" + std::string(6 - number.size(), '0') + number});
        }
        write("NMRDzip_b.dic",
              datafiles::writeZipFile({{16001, "1000000", {{sj("丸の内"), "1000005"}}},
                                       {16002, "1830000", {{sj("宮町"), "1830023"}, {sj("本町"), "1830027"}}},
                                       {31001, "7260000", {{sj("府川町"), "7260001"}, {sj("上下町"), "7293431"}}},
                                       {1001, "0520000", {{sj("梅本町"), "0520011"}, {sj("末永町"), "0520012"}}},
                                       {7001, "9600600", {{sj("梁川町"), "9600700"}, {sj("保原町"), "9600600"}}},
                                       {22001, "6400000", {{sj("本町"), "6408033"}}},
                                       {25001, "6000000", {}},
                                       {13002, "2310000", {{sj("本町"), "2310005"}}},
                                       {13003, "", pines}},
                                      nullptr));
        write("NMRDaddr_b.dic",
              datafiles::writePostalFile(
                  {{"1000000", 16001, sj("以下に掲載がない場合"), {}, {}},
                   {"1000005", 16001, sj("丸の内"), sj("一丁目"), sj("二番")},
                   {"1000006", 16001, sj("有楽町"), {}, {}},
                   {"1830001", 16002, sj("浅間町"), {}, {}},
                   {"1830002", 16002, sj("多磨町"), sj("一丁目"), {}}},
                  nullptr));
        write("NMRDruby_b.dic",
              datafiles::writeWordListTree({{sj("佐藤"), {sjBytes("さとう")}}}, nullptr));
        write("NMRDbanchi.dic",
              datafiles::writeBlockWords({sj("丁目"), sj("番地"), sj("番"), sj("号")}));
    }
    ~AddressData() override {
        NMRDlib_close();
        fs::remove_all(folder_);
    }
    void write(const std::string &name, const std::optional<std::vector<uint8_t>> &bytes) {
        ASSERT_TRUE(bytes.has_value()) << name;
        ASSERT_TRUE(datafiles::writeDataFile((folder_ / name).string(), *bytes));
    }

    fs::path folder_;
};

struct Analysed {
    int status;
    std::string postcode, prefecture, address, normalised;
};

Analysed analyse(std::vector<uint8_t> text, int step, int mode, int blockMode) {
    AddressResult r;
    std::memset(&r, 0x5A, sizeof r);
    const int status = NMRDProcessAddressForString(
        text.data(), static_cast<int>(text.size() / 2 / step), step, mode, &r, blockMode);
    return {status, std::string(r.postcode, strnlen(r.postcode, sizeof r.postcode)),
            utf8(r.prefecture), utf8(r.address), utf8(r.normalised)};
}

TEST_F(AddressData, WholeAddresses) {
    ASSERT_EQ(NMRDlib_init(folder_.c_str()), NMRD_OK);
    const struct {
        const char *text;
        int mode, blockMode;
        Analysed want;
    } cases[] = {
        {"東京都千代田区丸の内三丁目二番地", 0, 1,
         {1, "1000005", "東京都", "千代田区丸の内三丁目二番地", "千代田区丸の内三－二"}},
        {"東京都千代田区丸の内三丁目二番地", 0, 0,
         {1, "1000005", "東京都", "千代田区丸の内三丁目二番地", "千代田区丸の内三丁目二番地"}},
        {"東京都　千代田区丸の内１２一３", 0, 1,
         {1, "1000005", "東京都", "千代田区丸の内１２一３", "千代田区丸の内１２－３"}},
        // No prefecture: it comes from the unique city.
        {"千代田区丸の内１丁目５番", 0, 1,
         {10, "1000005", "東京都", "千代田区丸の内１丁目５番", "千代田区丸の内１－５"}},
        // 和歌山県 read up to 市 does not count; the name stays in its field.
        {"和歌山市本町二丁目", 0, 1,
         {10, "6408033", "和歌山県", "和歌山市本町二丁目", "和歌山市本町二"}},
        {"京都市三条", 0, 1, {10, "6000000", "京都府", "京都市三条", "京都市三条"}},
        {"横浜市中区本町", 0, 1, {10, "2310005", "神奈川県", "横浜市中区本町", "横浜市中区本町"}},
        {"千代田区大字丸の内", 0, 1,
         {10, "1000005", "東京都", "千代田区大字丸の内", "千代田区大字丸の内"}},
        // Two prefectures' 府中市 and 伊達市: the other is taken when its town is found there.
        {"府中市宮町一丁目", 0, 1, {10, "1830023", "東京都", "府中市宮町一丁目", "府中市宮町一"}},
        {"府中市府川町", 0, 1, {10, "7260001", "広島県", "府中市府川町", "府中市府川町"}},
        {"伊達市梅本町", 0, 1, {10, "0520011", "北海道", "伊達市梅本町", "伊達市梅本町"}},
        {"伊達市梁川町", 0, 1, {10, "9600700", "福島県", "伊達市梁川町", "伊達市梁川町"}},
        {"府中市緑町", 0, 1, {10, "7260000", "広島県", "府中市緑町", "府中市緑"}}, // 町 a second stray
        {"名古屋市中区", 0, 1, {-33, "", "", "", ""}},
    };
    for (const auto &c : cases) {
        const Analysed got = analyse(plainText(c.text), 1, c.mode, c.blockMode);
        EXPECT_EQ(got.status, c.want.status) << c.text;
        if (got.status < 0) continue;
        EXPECT_EQ(got.postcode, c.want.postcode) << c.text;
        EXPECT_EQ(got.prefecture, c.want.prefecture) << c.text;
        EXPECT_EQ(got.address, c.want.address) << c.text;
        EXPECT_EQ(got.normalised, c.want.normalised) << c.text;
    }
}

TEST_F(AddressData, ThePineNodeOf306Entries) {
    // The 306th town of 横浜市西区 (13003) lies past the 50 entries its count byte tells.
    write("NMRDtoshi_b.dic", datafiles::writeCityTree({{sj("横浜市西区"), 13003}}, 47, nullptr));
    ASSERT_EQ(NMRDlib_init(folder_.c_str()), NMRD_OK);
    std::vector<uint8_t> text = plainText("神奈川県横浜市西区");
    text.push_back(static_cast<uint8_t>((0x9340 + 305) >> 8));
    text.push_back(static_cast<uint8_t>(0x9340 + 305));
    const Analysed got = analyse(text, 1, 0, 1);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.postcode, "4000305");
}

TEST_F(AddressData, CandidatesAndCodesBelowTheFullWidthRange) {
    ASSERT_EQ(NMRDlib_init(folder_.c_str()), NMRD_OK);
    // 丸 only as a second candidate; an ASCII "1" among the candidates becomes 〓.
    std::vector<uint8_t> text = positions(
        {{"千"}, {"代"}, {"田"}, {"区"}, {"米", "丸"}, {"の"}, {"内"}, {"三"}}, 2);
    text[3] = '1';
    AddressResult r;
    ASSERT_EQ(NMRDProcessAddressForString(text.data(), 8, 2, 0, &r, 1), 10);
    EXPECT_EQ(utf8(r.address), "千代田区丸の内三");
    EXPECT_EQ(text[2], 0x81);
    EXPECT_EQ(text[3], 0xAC);
    EXPECT_EQ(text[text.size() - 2], 0x81); // the padding of 三's list too
}

TEST_F(AddressData, LongAddressesStopAtTheirBounds) {
    ASSERT_EQ(NMRDlib_init(folder_.c_str()), NMRD_OK);
    std::string text = "東京都千代田区丸の内";
    for (int i = 0; i < 600; ++i) text += "１";
    AddressResult r;
    auto bytes = plainText(text);
    ASSERT_EQ(NMRDProcessAddressForString(bytes.data(), static_cast<int>(bytes.size() / 2), 1, 0,
                                          &r, 1),
              1);
    EXPECT_EQ(std::strlen(r.address), 1020u);
    EXPECT_EQ(std::strlen(r.normalised), 1022u); // the next two-byte code would pass 1,023
}

TEST_F(AddressData, StartAndStop) {
    AddressResult r;
    std::memset(&r, 0x5A, sizeof r);
    auto text = plainText("千代田区");
    EXPECT_EQ(NMRDProcessAddressForString(text.data(), 4, 1, 0, &r, 1), NMRD_ERR_NOT_OPEN);
    EXPECT_EQ(static_cast<uint8_t>(r.postcode[0]), 0x5A);

    fs::rename(folder_ / "NMRDzip_b.dic", folder_ / "zip");
    EXPECT_EQ(NMRDlib_init(folder_.c_str()), NMRD_ERR_OPEN);
    const nmrd::NmrdState &s = nmrd::state();
    EXPECT_NE(s.cityTree, nullptr);
    EXPECT_NE(s.cityNames, nullptr);
    EXPECT_EQ(s.zip, nullptr);
    EXPECT_EQ(s.postal, nullptr);
    EXPECT_EQ(s.open, 0);
    EXPECT_EQ(NMRDlib_close(), 0);
    EXPECT_EQ(s.cityTree, nullptr);
    EXPECT_EQ(s.cityNames, nullptr);
    fs::rename(folder_ / "zip", folder_ / "NMRDzip_b.dic");

    fs::rename(folder_ / "NMRDbanchi.dic", folder_ / "banchi");
    EXPECT_EQ(NMRDlib_init(folder_.c_str()), NMRD_ERR_OPEN);
    EXPECT_NE(s.postal, nullptr);
    EXPECT_EQ(s.rubyDic, nullptr);
    fs::rename(folder_ / "banchi", folder_ / "NMRDbanchi.dic");

    // A path past 1,024 bytes: refused before anything is opened or closed.
    EXPECT_EQ(NMRDlib_init(std::string(1100, 'a').c_str()), NMRD_ERR_OPEN);
    EXPECT_NE(s.postal, nullptr);
    NMRDlib_close();
    ASSERT_EQ(NMRDruby_init(folder_.c_str()), NMRD_OK);
    ASSERT_EQ(NMRDlib_init(folder_.c_str()), NMRD_OK);
    ASSERT_EQ(NMRDlib_init(folder_.c_str()), NMRD_OK); // again: the first files are closed
    EXPECT_EQ(s.open, 1);
    EXPECT_EQ(s.blockRows, 4);
    EXPECT_EQ(s.blockWidth, 2);
    NameRubyResult name;
    auto sato = plainText("佐藤");
    ASSERT_EQ(NMRDProcessNameForString(sato.data(), 2, 1, 0, &name), NMRD_OK);
    EXPECT_EQ(name.last_ruby_num, 1);
    EXPECT_EQ(NMRDlib_close(), 0);
    EXPECT_EQ(s.open, 0);
    EXPECT_EQ(NMRDProcessAddressForString(text.data(), 4, 1, 0, &r, 1), NMRD_ERR_NOT_OPEN);
}

std::string codes(const uint16_t *text) {
    std::string bytes;
    for (; *text != 0; ++text) {
        bytes += static_cast<char>(*text >> 8);
        bytes += static_cast<char>(*text & 0xFF);
    }
    return utf8(bytes.c_str());
}

TEST_F(AddressData, AddressesOfAPostcode) {
    nmrd::PostcodeAddress found[4];
    EXPECT_EQ(nmrd::lookupAddressesOfPostcode("1000005", found, 4), NMRD_ERR_NOT_OPEN);
    ASSERT_EQ(NMRDlib_init(folder_.c_str()), NMRD_OK);
    ASSERT_EQ(nmrd::lookupAddressesOfPostcode("1000005", found, 4), 1);
    EXPECT_STREQ(found[0].postcode, "1000005");
    EXPECT_EQ(codes(found[0].prefecture), "東京都");
    EXPECT_EQ(codes(found[0].city), "千代田区");
    EXPECT_EQ(codes(found[0].town), "丸の内");
    EXPECT_EQ(codes(found[0].extra), "一丁目／二番");
    // No record of the last four digits: the whole-area record.
    ASSERT_EQ(nmrd::lookupAddressesOfPostcode("1000077", found, 4), 1);
    EXPECT_EQ(codes(found[0].town), "以下に掲載がない場合");
    // Nor a whole-area record: every record of the leaf, as many as there is room for.
    ASSERT_EQ(nmrd::lookupAddressesOfPostcode("1830077", found, 4), 2);
    EXPECT_EQ(codes(found[0].city), "府中市");
    EXPECT_EQ(codes(found[1].town), "多磨町");
    EXPECT_EQ(codes(found[1].extra), "一丁目");
    EXPECT_EQ(nmrd::lookupAddressesOfPostcode("1830077", found, 1), 1);
    EXPECT_EQ(nmrd::lookupAddressesOfPostcode("9990000", found, 4), 0);
    EXPECT_EQ(nmrd::lookupAddressesOfPostcode("100-005", found, 4), 0);
    ASSERT_EQ(nmrd::lookupFirstAddressOfPostcode("1000006", found), NMRD_OK);
    EXPECT_EQ(codes(found[0].town), "有楽町");
}

TEST_F(AddressData, BlockWordFile) {
    const std::string lines = "# a heading\n" + sjBytes("丁目") + "\r\n\n" + sjBytes("番") +
                              "x\n" + "plain\n" + sjBytes("番地") + "\n";
    write("NMRDbanchi.dic", std::vector<uint8_t>(lines.begin(), lines.end()));
    ASSERT_EQ(NMRDlib_init(folder_.c_str()), NMRD_OK);
    const nmrd::NmrdState &s = nmrd::state();
    ASSERT_EQ(s.blockRows, 3);
    ASSERT_EQ(s.blockWidth, 2);
    EXPECT_EQ(s.blockWords[2], sj("番")[0]);
    EXPECT_EQ(s.blockWords[3], 0);
    // A file without words gives an empty table: block words are then copied as they stand.
    write("NMRDbanchi.dic", std::vector<uint8_t>{'#', '\n'});
    ASSERT_EQ(NMRDlib_init(folder_.c_str()), NMRD_OK);
    EXPECT_EQ(s.blockRows, 0);
    const Analysed got = analyse(plainText("千代田区丸の内三丁目"), 1, 0, 1);
    EXPECT_EQ(got.normalised, "千代田区丸の内三丁"); // 丁 copied once, 目 ends the part
}

}  // namespace
