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
#include "described_cards.h"
#include "fault_runs.h"
#include "datafiles/postal_writers.h"
#include "nmrd_fixture.h"
#include "nmrd_internal.h"
#include "nmrd_recgs.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;
using nmrd::Positions;
using nmrd::WordMatch;

using nmrdtest::plainText;
using nmrdtest::positions;
using nmrdtest::sj;
using nmrdtest::sjBytes;
using nmrdtest::utf8;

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
    // Ten candidates a position: the second position is still read at its own place.
    const auto ten =
        positions({{"米", "米", "米", "米", "ニ"}, {"米", "米", "米", "米", "三"}}, 10);
    char both[16] = {};
    nmrd::CodeText two(both, sizeof both - 1);
    EXPECT_EQ(nmrd::parseBlockNumber(Positions{ten.data(), 2, 10}, 0, &two), 2);
    EXPECT_EQ(utf8(both), "二三");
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

// ---- The analyses on recognition results ----

// "char" records of a line: one character a box, left to right from x, candidates given as
// "C" or "C:D C:D"; every character of kind. A hyphen (－ or ー) gets a flat box.
std::string charsOf(const std::vector<std::string> &cands, int x, int y, char kind = '7') {
    std::string out;
    for (const std::string &c : cands) {
        const bool flat = c.rfind("－", 0) == 0 || c.rfind("ー", 0) == 0;
        out += "char " + std::to_string(x) + " " + std::to_string(flat ? y + 13 : y) + " " +
               std::to_string(x + 30) + " " + std::to_string(flat ? y + 17 : y + 30) + " " + c +
               " kind=" + kind + "\n";
        x += 32;
    }
    return out;
}

std::vector<std::string> eachChar(const std::string &text, int dist = 300) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n) + ":" + std::to_string(dist));
        i += n;
    }
    return out;
}

// A card of one field whose lines hold the given characters.
std::string cardOf(const std::vector<std::vector<std::string>> &lines) {
    std::string out = "card 1000 600\nfield 0 0 990 " + std::to_string(40 * lines.size()) + "\n";
    int y = 0;
    for (const auto &line : lines) {
        out += "line 0 " + std::to_string(y) + " 990 " + std::to_string(y + 30) + "\n";
        out += charsOf(line, 0, y);
        y += 40;
    }
    return out;
}

Analysed analyseFlds(FLD *list, int mode, int blockMode) {
    AddressResult r;
    std::memset(&r, 0x5A, sizeof r);
    const int status = nmrd::analyseAddressOfFlds(list, mode, &r, blockMode);
    if (status < 0) return {status, "", "", "", ""};
    return {status, std::string(r.postcode, strnlen(r.postcode, sizeof r.postcode)),
            utf8(r.prefecture), utf8(r.address), utf8(r.normalised)};
}

TEST_F(AddressData, RecognisedAddressesReadAsTheirCodes) {
    // The same candidates as positions and as an FLD list over two lines: the same analysis.
    const struct {
        std::vector<std::vector<std::string>> lines;
        int blockMode;
    } cases[] = {
        {{eachChar("東京都千代田区"), eachChar("丸の内三丁目二番地")}, 1},
        {{eachChar("東京都千代田区丸の内三丁目二番地")}, 0},
        {{eachChar("府中市"), eachChar("宮町一丁目")}, 1},
        {{eachChar("千代田区"), {"米:300 丸:500"}, eachChar("の内")}, 1},
    };
    ASSERT_EQ(NMRDlib_init(folder_.c_str()), NMRD_OK);
    for (const auto &c : cases) {
        vqtest::DescribedCard card(cardOf(c.lines));
        ASSERT_TRUE(card.ok()) << card.error();
        std::vector<std::vector<std::string>> cands;
        for (const auto &line : c.lines) {
            for (const std::string &cell : line) {
                std::vector<std::string> pos;
                for (size_t at = 0; at < cell.size();) {
                    const size_t colon = cell.find(':', at);
                    pos.push_back(cell.substr(at, colon - at));
                    const size_t space = cell.find(' ', colon);
                    at = space == std::string::npos ? cell.size() : space + 1;
                }
                cands.push_back(pos);
            }
        }
        const Analysed want = analyse(positions(cands, 10), 10, 0, c.blockMode);
        const Analysed got = analyseFlds(card.fields(), 0, c.blockMode);
        ASSERT_GT(want.status, 0) << want.address;
        EXPECT_EQ(got.status, want.status) << want.address;
        EXPECT_EQ(got.postcode, want.postcode) << want.address;
        EXPECT_EQ(got.prefecture, want.prefecture) << want.address;
        EXPECT_EQ(got.address, want.address);
        EXPECT_EQ(got.normalised, want.normalised) << want.address;
    }
    // A first line without a character list: the characters of the next line are read.
    vqtest::DescribedCard later("card 1000 600\nfield 0 0 990 80\nline 0 0 990 30 rrp=none\n"
                                "line 0 40 990 70\n" +
                                charsOf(eachChar("千代田区丸の内"), 0, 40));
    ASSERT_TRUE(later.ok()) << later.error();
    EXPECT_EQ(analyseFlds(later.fields(), 0, 1).address, "千代田区丸の内");
    vqtest::DescribedCard empty("card 100 100\nfield 0 0 90 90\n");
    EXPECT_EQ(analyseFlds(empty.fields(), 0, 1).status, -132);
    EXPECT_EQ(analyseFlds(nullptr, 0, 1).status, -132);
    NMRDlib_close();
    vqtest::DescribedCard card(cardOf({eachChar("千代田区")}));
    EXPECT_EQ(analyseFlds(card.fields(), 0, 1).status, NMRD_ERR_NOT_OPEN);
}

TEST_F(AddressData, RecognisedNamesAndWordRuns) {
    vqtest::DescribedCard sato(cardOf({eachChar("佐藤")}));
    vqtest::DescribedCard card(cardOf({eachChar("佐藤", 200), eachChar("米佐藤", 400)}));
    ASSERT_TRUE(card.ok()) << card.error();
    NameRubyResult name;
    nmrd::WordRun *runs = nullptr;
    EXPECT_EQ(nmrd::analyseNameOfFlds(sato.fields(), &name), NMRD_ERR_NOT_OPEN);
    EXPECT_EQ(nmrd::collectWordRunsOnRecgs(card.fields(), &runs), NMRD_ERR_NOT_OPEN);
    ASSERT_EQ(NMRDlib_init(folder_.c_str()), NMRD_OK);
    ASSERT_EQ(nmrd::analyseNameOfFlds(sato.fields(), &name), NMRD_OK);
    EXPECT_EQ(utf8(name.last_name), "佐藤");
    ASSERT_EQ(name.last_ruby_num, 1);
    EXPECT_EQ(utf8(name.last_ruby[0]), "さとう");

    // The reading found from the first and from the fifth character, with the distances as
    // the mean score.
    ASSERT_EQ(nmrd::collectWordRunsOnRecgs(card.fields(), &runs), 2);
    LINE_FLD *second = card.fields()->Np->Lp->Np->Np;
    EXPECT_EQ(runs->first, card.fields()->Np->Lp->Np->Rrp->Np);
    EXPECT_EQ(runs->length, 2);
    EXPECT_EQ(runs->meanScore, 200);
    EXPECT_EQ(utf8(runs->reading), "さとう");
    EXPECT_EQ(runs->next->first, second->Rrp->Np->Np);
    EXPECT_EQ(runs->next->meanScore, 400);
    nmrd::freeWordRunList(&runs);
    EXPECT_EQ(runs, nullptr);
}

TEST_F(AddressData, PostcodesReadFromRecognisedDigits) {
    ASSERT_EQ(NMRDlib_init(folder_.c_str()), NMRD_OK);
    nmrd::PostcodeAddress found[4];
    const struct {
        std::string text;
        int unchecked, checked;
        const char *town;
    } cases[] = {
        {"〒１００－０００５", 1, 1, "丸の内"},
        {"１００ー０００６", 1, 1, "有楽町"},                // a hyphen look-alike
        {"１あ０－０００６", 0, 0, ""},                      // a character that is no numeral
        {"１００－０００９", 1, 0, "以下に掲載がない場合"},  // the whole-area record
        {"１０１－０００５", 0, 0, ""},                      // 101 is not in the digit tree
        {"１００－０００", 0, 0, ""},                        // three digits after the hyphen
    };
    for (const auto &c : cases) {
        vqtest::DescribedCard card(cardOf({eachChar(c.text)}));
        ASSERT_TRUE(card.ok()) << card.error();
        ASSERT_EQ(nmrd::readPostcodeOnRecgs(card.fields(), found, 4), c.unchecked) << c.text;
        if (c.unchecked > 0) {
            EXPECT_EQ(codes(found[0].town), c.town) << c.text;
        }
        EXPECT_EQ(nmrd::readPostcodeOnRecgsChecked(card.fields(), found, 4), c.checked) << c.text;
    }
    // Only characters of the unassigned kind count.
    vqtest::DescribedCard named("card 1000 600\nfield 0 0 990 40\nline 0 0 990 30\n" +
                                charsOf(eachChar("１００－０００５"), 0, 0, 'O'));
    EXPECT_EQ(nmrd::readPostcodeOnRecgs(named.fields(), found, 4), 0);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(AddressData, EveryRefusedAllocation) {
    // Starting: the block-word table refused gives -111 and nothing is left behind.
    vqtest::runUntilNoRefusal(
        50, 1, [&] { return static_cast<int16_t>(NMRDlib_init(folder_.c_str())); },
        [](int16_t status, long n) { EXPECT_EQ(status, NMRD_ERR_MEMORY) << n; });
    ASSERT_EQ(nmrd::state().open, 1);
    // Word runs: a refusal ends with -111 and no run; the run that goes through finds both.
    vqtest::DescribedCard card(cardOf({eachChar("佐藤"), eachChar("米佐藤")}));
    nmrd::WordRun *runs = nullptr;
    const int16_t found = vqtest::runUntilNoRefusal(
        50, 1,
        [&] { return static_cast<int16_t>(nmrd::collectWordRunsOnRecgs(card.fields(), &runs)); },
        [&](int16_t status, long n) {
            EXPECT_EQ(status, NMRD_ERR_MEMORY) << n;
            EXPECT_EQ(runs, nullptr) << n;
        });
    EXPECT_EQ(found, 2);
    nmrd::freeWordRunList(&runs);
    // Addresses: a refused step finds nothing more; the analysis still answers.
    vqtest::DescribedCard fuchu(cardOf({eachChar("府中市宮町")}));
    vqtest::runUntilNoRefusal(
        50, 1,
        [&] {
            AddressResult r;
            return static_cast<int16_t>(nmrd::analyseAddressOfFlds(fuchu.fields(), 0, &r, 1));
        },
        [](int16_t status, long n) { EXPECT_EQ(status, 10) << n; });
}
#endif

TEST(RecognisedCharacters, ReplacementCodesCommitted) {
    vqtest::DescribedCard card(R"(
card 1000 600
field 0 0 990 40
line 0 0 990 30
char 0 0 30 30 米:300 丸:500 repl=丸
char 32 0 62 30 A:300 B:400 repl=B
char 64 0 94 30 の:300 repl=の
char 96 0 126 30 内:300
)");
    ASSERT_TRUE(card.ok()) << card.error();
    EXPECT_EQ(nmrd::commitReplacementCodes(card.fields()), 1);
    const RECG *r = card.fields()->Np->Lp->Np->Rrp->Np;
    EXPECT_EQ(r->code[0], sj("丸")[0]);
    EXPECT_EQ(r->code[1], sj("米")[0]);
    EXPECT_EQ(r->Np->code[0], 0x4100);  // a single-byte replacement code stays where it is
    EXPECT_EQ(nmrd::commitReplacementCodes(nullptr), 0);
}

TEST(RecognisedCharacters, KeywordRunsTaggedAndMerged) {
    vqtest::DescribedCard card(cardOf({eachChar("丸の内三番", 300), eachChar("内の")}));
    ASSERT_TRUE(card.ok()) << card.error();
    const datafiles::Codes words[] = {sj("丸の内"), sj("番")};
    std::vector<uint16_t> table(2 * 3, 0);
    for (int i = 0; i < 2; ++i) std::copy(words[i].begin(), words[i].end(), table.begin() + 3 * i);
    RECG *head = card.fields()->Np->Lp->Np->Rrp;
    RECG *no = head->Np->Np;
    RECG *uchi = no->Np;
    ASSERT_EQ(nmrd::tagKeywordRuns(card.fields(), {table.data(), 2, 3}, 'K', 0), 2);
    std::string kinds;
    int count = 0;
    for (RECG *r = head->Np; r != head; r = r->Np, ++count)
        kinds += static_cast<char>(r->attr & 0xFF);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(kinds, "K7K");
    const RECG *merged = head->Np;
    EXPECT_EQ(merged->code[0], sj("丸")[0]);
    EXPECT_EQ(merged->box[0], 0);
    EXPECT_EQ(merged->box[2], 2 * 32 + 30);
    EXPECT_EQ(merged->score, 300);
    EXPECT_EQ(head->Bp->score, 300);
    // The two merged characters went back to the pool: the next two nodes are theirs.
    RECG *a = allocRecg();
    RECG *b = allocRecg();
    EXPECT_TRUE((a == no && b == uchi) || (a == uchi && b == no));
    freeRecg(a);
    freeRecg(b);
}

TEST(RecognisedCharacters, CodeTablesAndExactWords) {
    const std::vector<uint8_t> text = positions({{"米", "丸"}, {"の"}, {"内"}}, 2);
    const int16_t scores[] = {50, 700, 80, 1, 90, 1};
    nmrd::Positions in{text.data(), 3, 2, scores};
    const uint16_t table[] = {sj("内")[0], sj("丸")[0], sj("米")[0]};
    int16_t score = 0;
    EXPECT_EQ(nmrd::findCodeInTable(in, 0, table, 3, &score), 2);
    EXPECT_EQ(score, 50);
    EXPECT_EQ(nmrd::findCodeInTable(in, 1, table, 3, &score), -1);
    EXPECT_EQ(score, 0x7FFF);
    std::vector<uint16_t> words = {sj("丸の")[0],   sj("丸の")[1],   0,
                                   sj("丸の内")[0], sj("丸の内")[1], sj("丸の内")[2]};
    const nmrd::WordMatch m = nmrd::findExactWord(in, 0, {words.data(), 2, 3}, 0);
    EXPECT_EQ(m.index, 0);
    EXPECT_EQ(m.consumed, 2);
    EXPECT_EQ(m.score, (700 + 80) / 2);  // the distances of the candidates matched
    EXPECT_EQ(nmrd::findExactWord(in, 1, {words.data(), 2, 3}, 0).index, -1);
}

}  // namespace
