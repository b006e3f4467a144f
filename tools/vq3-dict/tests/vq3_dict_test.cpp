// The vq3-dict tool on a data folder made by the dictionary writers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "datafiles/dictionary_writers.h"
#include "platform/text.h"
#include "tool_runs.h"

namespace {

using platform::text::CodePage;

// The dictionary writers take Shift-JIS bytes, while the tool's arguments and output below are the
// source's own text, so entries go through here and expectations don't.
std::vector<uint8_t> sjis(const char *text) {
    return platform::text::encode(text, CodePage::ShiftJis).value();
}

vqtest::ToolRun dict(const std::vector<std::string> &arguments) {
    return vqtest::runTool(VQ3_DICT_PROGRAM, arguments);
}

// Each test gets its data folder written anew by SetUp, so a test may delete a file from it
// without upsetting the next one. HOME has to be set, since the folder lies under it.
class Vq3Dict : public testing::Test {
protected:
    void SetUp() override {
        folder = std::string(std::getenv("HOME")) + "/data";
        std::filesystem::create_directories(folder);
        std::string error;
        // The payload takes category, parent number and own number. The entries chain through
        // them: 東京都 is 13, 港区 has parent 13 and is 103, 芝公園 has parent 103 and is 50. 東京 stands
        // outside the chain; its -4 and 70000 check that a negative number and one too big for 16
        // bits come back whole.
        const auto words =
            datafiles::writeWordDictionary({{sjis("東京都"), datafiles::wordPayload('0', 0, 13)},
                                            {sjis("港区"), datafiles::wordPayload('1', 13, 103)},
                                            {sjis("東京"), datafiles::wordPayload('2', -4, 70000)},
                                            {sjis("芝公園"), datafiles::wordPayload('2', 103, 50)}},
                                           {wqdic::Layout::Long}, &error);
        ASSERT_TRUE(words) << error;
        const auto ruby = datafiles::writeWordDictionary(
            {{sjis("山田"),
              datafiles::readingPayload('0', *datafiles::packReading(sjis("やまだ")))}},
            {}, &error);
        ASSERT_TRUE(ruby) << error;
        ASSERT_TRUE(datafiles::writeDataFile(folder + "/words.dic", *words));
        ASSERT_TRUE(datafiles::writeDataFile(folder + "/ruby.dic", *ruby));
        // The keys are own numbers from words.dic: 103 for 港区, 50 for 芝公園. The tests show how a
        // value prints: 301050001 gives the seven digits 1050001, 100000105 the three digits 105.
        ASSERT_TRUE(datafiles::writeDataFile(
            folder + "/zip.dic", datafiles::writePostcodeDictionary(
                                     {{103, 301050001}, {103, 100000105}, {50, 301050011}})));
        // The kana readings library's user folder.
        const auto userRuby = datafiles::writeWordDictionary(
            {{sjis("田中"),
              datafiles::readingPayload('0', *datafiles::packReading(sjis("でんちゅう")))}},
            {}, &error);
        ASSERT_TRUE(userRuby) << error;
        std::filesystem::create_directories(folder + "/user");
        ASSERT_TRUE(datafiles::writeDataFile(folder + "/user/user_ruby.dic", *userRuby));
    }
    std::string folder;
};

TEST_F(Vq3Dict, WordsPrintTheirCategoryAndNumbers) {
    // Matches begin at the start of the text and come longest first, so 港区, though in the
    // dictionary, isn't printed. The length counts Shift-JIS bytes: three characters give 6.
    const vqtest::ToolRun run = dict({"words", folder, "東京都港区"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              "東京都\tlen 6\tcategory 0\tscript 7\tparent 0\town 13\n"
              "東京\tlen 4\tcategory 2\tscript 7\tparent -4\town 70000\n");
    // The filter drops 東京都, which is category 0, and keeps the shorter 東京 of category 2.
    const vqtest::ToolRun only = dict({"words", folder, "東京都", "--categories", "1,2"});
    ASSERT_EQ(only.status, 0);
    EXPECT_EQ(only.output, "東京\tlen 4\tcategory 2\tscript 7\tparent -4\town 70000\n");
    EXPECT_EQ(dict({"words", folder, "大阪"}).output, "");
}

TEST_F(Vq3Dict, PostcodesAndReadings) {
    const vqtest::ToolRun codes = dict({"postcodes", folder, "103"});
    ASSERT_EQ(codes.status, 0);
    // Two entries share key 103, and both are printed, in full-width digits.
    EXPECT_EQ(codes.output, "１０５０００１\n１０５\n");
    const vqtest::ToolRun reading = dict({"reading", folder, "last", "山田"});
    ASSERT_EQ(reading.status, 0);
    EXPECT_EQ(reading.output, "やまだ\n");
    EXPECT_EQ(dict({"reading", folder, "first", "ケイコ"}).output, "けいこ\n");  // kana fallback
}

TEST_F(Vq3Dict, ReadingsOfTheKanaReadingsLibrary) {
    const vqtest::ToolRun last = dict({"ruby", folder, "last", "山田"});
    ASSERT_EQ(last.status, 0) << last.output;
    EXPECT_EQ(last.output, "やまだ\n");
    // A voiced kana takes two half-width characters, so だ becomes ﾀﾞ.
    EXPECT_EQ(dict({"ruby", folder, "last", "山田", "--half"}).output, "ﾔﾏﾀﾞ\n");
    EXPECT_EQ(dict({"ruby", folder, "last", "田中"}).output, "でんちゅう\n");  // the user's
    // The name is read in pieces: 山田 from the dictionary, ヴィラ from its own kana.
    EXPECT_EQ(dict({"ruby", folder, "company", "山田ヴィラ", "--half"}).output, "ﾔﾏﾀﾞｳﾞｨﾗ\n");
    // 山田 is in ruby.dic, yet the command fails once the user's file is gone: this library needs
    // both files.
    std::filesystem::remove(folder + "/user/user_ruby.dic");
    EXPECT_EQ(dict({"ruby", folder, "last", "山田"}).status, 1);
}

TEST_F(Vq3Dict, PostcodesAndSplitsOfTheAddressLibrary) {
    // The address follows the chain 13, 103, 50 to the entry under key 50. The block number after
    // 芝公園 doesn't prevent the match.
    const vqtest::ToolRun codes = dict({"zip", folder, "東京都港区芝公園４－１"});
    ASSERT_EQ(codes.status, 0) << codes.output;
    EXPECT_EQ(codes.output, "１０５００１１\n");
    EXPECT_EQ(dict({"zip", folder, "大阪"}).output, "");
    const vqtest::ToolRun parts = dict({"split", folder, "東京都港区芝公園"});
    ASSERT_EQ(parts.status, 0);
    EXPECT_EQ(parts.output, "prefecture\t東京都\ncity\t港区\nrest\t芝公園\ncities\t1\n");
    // Without a prefecture or city in front, the text isn't handed back as the rest either; each
    // part is empty and the city count is 0.
    EXPECT_EQ(dict({"split", folder, "芝公園"}).output,
              "prefecture\t\ncity\t\nrest\t\ncities\t0\n");
    EXPECT_EQ(dict({"zip", folder + "/none", "東京都"}).status, 1);
    EXPECT_EQ(dict({"split", folder + "/none", "東京都"}).status, 1);
}

TEST_F(Vq3Dict, TheCodeConversionTable) {
    const std::string path = folder + "/codeconv";
    ASSERT_EQ(dict({"codeconv", path}).status, 0);
    EXPECT_EQ(std::filesystem::file_size(path), 393216u);
    // The tool doesn't create the missing parent folder, so the table can't be written.
    EXPECT_EQ(dict({"codeconv", folder + "/none/codeconv"}).status, 1);
}

TEST_F(Vq3Dict, FailuresAndBadUsage) {
    EXPECT_EQ(dict({"words", folder + "/none", "東京"}).status, 1);
    // The data folder is still complete here, so status 2 comes from the arguments alone. A
    // category list ending in a comma is refused, and so is the word 〜, whereas an unknown word
    // such as 大阪 just prints nothing.
    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{"words", folder},
                                               {"words", folder, "東京", "--categories", "1,"},
                                               {"words", folder, "〜"},
                                               {"postcodes", folder, "x"},
                                               {"reading", folder, "middle", "山田"},
                                               {"ruby", folder, "middle", "山田"},
                                               {"zip", folder},
                                               {"codeconv"},
                                               {"lookup", folder, "x"}}) {
        EXPECT_EQ(dict(args).status, 2) << (args.empty() ? "" : args[0]);
    }
    // This has to follow the loop. The key is one that SetUp wrote, so status 1 comes from the
    // missing file.
    std::filesystem::remove(folder + "/zip.dic");
    EXPECT_EQ(dict({"postcodes", folder, "103"}).status, 1);
}

}  // namespace
