// The vq3-postal tool on a data folder made by the dictionary writers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "datafiles/dictionary_writers.h"
#include "datafiles/postal_writers.h"
#include "platform/text.h"
#include "tool_runs.h"

namespace {

// The value() call throws when a text has no Shift_JIS form, so a mistyped literal stops the test
// instead of writing a wrong dictionary.
datafiles::Codes sj(const std::string &utf8) {
    return datafiles::sjisCodes(utf8).value();
}

// Readings go into the word-list dictionary as plain byte strings, while the words they belong to
// are codes from sj.
std::string sjBytes(const std::string &utf8) {
    const auto b = platform::text::encode(utf8, platform::text::CodePage::ShiftJis).value();
    return std::string(b.begin(), b.end());
}

vqtest::ToolRun postal(const std::vector<std::string> &arguments) {
    return vqtest::runTool(VQ3_POSTAL_PROGRAM, arguments);
}

// Every test runs against the same small set of dictionaries, rewritten before each one under
// HOME, which must be set. The entries refer to each other through city code 16001, so a change to
// it must be made in all of them.
class Vq3Postal : public testing::Test {
protected:
    void SetUp() override {
        folder = std::string(std::getenv("HOME")) + "/data";
        std::filesystem::create_directories(folder);
        datafiles::CityNames names;
        // City code 16001 is 16 x 1000 + 1, hence index 16 here. The prefecture's name is not
        // written: the tool gets it from the number alone.
        names.cities[16] = {{0, sj("千代田区")}};
        write("tesq_toshi_gb.dic", datafiles::writeCityNameFile(names, nullptr));
        write("tesq_addr_b.dic",
              datafiles::writePostalFile({{"1234567", 16001, sj("丸の内"), {}, {}}}, nullptr));
        write("tesq_toshi_b.dic", datafiles::writeCityTree({{sj("千代田区"), 16001}}, 47, nullptr));
        write("tesq_cities.dic",
              datafiles::writeWordTree({{sj("ＢＯＳＴＯＮ"), {0, 0, 0, 0, 0, 0, 0, 1}}}, nullptr));
        // 一郎 has no entry, so the name test also covers a first name without readings.
        write("NMRDruby_b.dic",
              datafiles::writeWordListTree({{sj("佐藤"), {sjBytes("さとう")}}}, nullptr));
        write("NMRDtoshi_b.dic", datafiles::writeCityTree({{sj("千代田区"), 16001}}, 47, nullptr));
        write("NMRDtoshi_mb.dic", datafiles::writeCityNameFile(names, nullptr));
        // The city and its town have different postcodes, which lets the address test tell that
        // the town's was chosen.
        write("NMRDzip_b.dic",
              datafiles::writeZipFile({{16001, "1000000", {{sj("丸の内"), "1000005"}}}}, nullptr));
        write("NMRDaddr_b.dic",
              datafiles::writePostalFile({{"1000005", 16001, sj("丸の内"), {}, {}}}, nullptr));
        const auto words = datafiles::writeBlockWords({sj("丁目"), sj("番地")});
        write("NMRDbanchi.dic", words);
    }
    // A failed ASSERT leaves only this helper, so SetUp goes on to the next file, but the test is
    // still marked as failed. The first check also guards the dereference in the second.
    void write(const std::string &name, const std::optional<std::vector<uint8_t>> &bytes) {
        ASSERT_TRUE(bytes.has_value()) << name;
        ASSERT_TRUE(datafiles::writeDataFile(folder + "/" + name, *bytes));
    }
    std::string folder;
};

TEST_F(Vq3Postal, CodePrintsPrefectureCityAndTown) {
    const vqtest::ToolRun run = postal({"code", folder, "123-4567"});
    EXPECT_EQ(run.status, 0) << run.output;
    // The name length 10 equals 3 + 4 + 3, the characters of prefecture, city and town.
    EXPECT_EQ(run.output,
              "digits: 1234567\nlevel: 1\ncity code: 16001\nprefecture: 東京都\n"
              "city: 千代田区\ntown: 丸の内\nname length: 10\n");
    const vqtest::ToolRun none = postal({"code", folder, "555-1234"});
    EXPECT_EQ(none.status, 1);
}

TEST_F(Vq3Postal, CityMatchAndName) {
    const vqtest::ToolRun city = postal({"city", folder, "16001"});
    EXPECT_EQ(city.status, 0);
    EXPECT_EQ(city.output, "16001: 東京都 千代田区\n");
    EXPECT_EQ(postal({"city", folder, "48001"}).status, 1);

    const vqtest::ToolRun toshi = postal({"match", folder, "toshi", "東京都千代田区"});
    EXPECT_EQ(toshi.status, 0);
    // The start counts characters from 0: 東京都 fills 0 to 2 and matches nothing, so the word begins
    // at 3.
    EXPECT_EQ(toshi.output, "3: 千代田区 length 4 dist 100 city 16001\n");
    const vqtest::ToolRun cities = postal({"match", folder, "cities", "ＢＯＳＴＯＮ"});
    EXPECT_EQ(cities.output, "0: ＢＯＳＴＯＮ length 6 dist 100 payload 00 00 00 00 00 00 00 01\n");

    const vqtest::ToolRun name = postal({"name", folder, "佐藤", "一郎"});
    EXPECT_EQ(name.status, 0);
    EXPECT_EQ(name.output, "last name: 佐藤\n  さとう\nfirst name: 一郎\n");
    EXPECT_EQ(postal({"bogus", folder, "x"}).status, 2);
}

TEST_F(Vq3Postal, Address) {
    const vqtest::ToolRun kept = postal({"address", folder, "東京都千代田区丸の内三丁目二番地"});
    EXPECT_EQ(kept.status, 0) << kept.output;
    EXPECT_EQ(kept.output,
              "result: 1\npostcode: 1000005\nprefecture: 東京都\n"
              "address: 千代田区丸の内三丁目二番地\nnormalised: 千代田区丸の内三丁目二番地\n");
    // The ASCII digits come back full-width because the tool widens them before the library call.
    // The prefecture is printed although the text does not name it.
    const vqtest::ToolRun hyphens =
        postal({"address", folder, "千代田区丸の内3丁目2", "--block-mode", "1", "--mode", "1"});
    EXPECT_EQ(hyphens.status, 0) << hyphens.output;
    EXPECT_EQ(hyphens.output,
              "result: 10\npostcode: 1000005\nprefecture: 東京都\n"
              "address: 千代田区丸の内３丁目２\nnormalised: 千代田区丸の内３－２\n");
    const vqtest::ToolRun none = postal({"address", folder, "名古屋市"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.output, "result: -33\n");
    // A missing value makes the argument count odd, which is refused before a dictionary is
    // opened.
    EXPECT_EQ(postal({"address", folder, "丸の内", "--mode"}).status, 2);
    EXPECT_EQ(postal({"address", folder, "丸の内", "--mode", "2"}).status, 2);
    EXPECT_EQ(postal({"address", folder + "/missing", "丸の内"}).status, 1);
}

}  // namespace
