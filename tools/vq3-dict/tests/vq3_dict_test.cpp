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

std::vector<uint8_t> sjis(const char *text) {
    return platform::text::encode(text, CodePage::ShiftJis).value();
}

vqtest::ToolRun dict(const std::vector<std::string> &arguments) {
    return vqtest::runTool(VQ3_DICT_PROGRAM, arguments);
}

class Vq3Dict : public testing::Test {
protected:
    void SetUp() override {
        folder = std::string(std::getenv("HOME")) + "/data";
        std::filesystem::create_directories(folder);
        std::string error;
        const auto words =
            datafiles::writeWordDictionary({{sjis("東京都"), datafiles::wordPayload('0', 0, 13)},
                                            {sjis("港区"), datafiles::wordPayload('1', 13, 103)},
                                            {sjis("東京"), datafiles::wordPayload('2', -4, 70000)}},
                                           {wqdic::Layout::Long}, &error);
        ASSERT_TRUE(words) << error;
        const auto ruby = datafiles::writeWordDictionary(
            {{sjis("山田"),
              datafiles::readingPayload('0', *datafiles::packReading(sjis("やまだ")))}},
            {}, &error);
        ASSERT_TRUE(ruby) << error;
        ASSERT_TRUE(datafiles::writeDataFile(folder + "/words.dic", *words));
        ASSERT_TRUE(datafiles::writeDataFile(folder + "/ruby.dic", *ruby));
        ASSERT_TRUE(datafiles::writeDataFile(
            folder + "/zip.dic",
            datafiles::writePostcodeDictionary({{103, 301050001}, {103, 100000105}})));
    }
    std::string folder;
};

TEST_F(Vq3Dict, WordsPrintTheirCategoryAndNumbers) {
    const vqtest::ToolRun run = dict({"words", folder, "東京都港区"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              "東京都\tlen 6\tcategory 0\tscript 7\tparent 0\town 13\n"
              "東京\tlen 4\tcategory 2\tscript 7\tparent -4\town 70000\n");
    const vqtest::ToolRun only = dict({"words", folder, "東京都", "--categories", "1,2"});
    ASSERT_EQ(only.status, 0);
    EXPECT_EQ(only.output, "東京\tlen 4\tcategory 2\tscript 7\tparent -4\town 70000\n");
    EXPECT_EQ(dict({"words", folder, "大阪"}).output, "");
}

TEST_F(Vq3Dict, PostcodesAndReadings) {
    const vqtest::ToolRun codes = dict({"postcodes", folder, "103"});
    ASSERT_EQ(codes.status, 0);
    EXPECT_EQ(codes.output, "１０５０００１\n１０５\n");
    const vqtest::ToolRun reading = dict({"reading", folder, "last", "山田"});
    ASSERT_EQ(reading.status, 0);
    EXPECT_EQ(reading.output, "やまだ\n");
    EXPECT_EQ(dict({"reading", folder, "first", "ケイコ"}).output, "けいこ\n");  // kana fallback
}

TEST_F(Vq3Dict, FailuresAndBadUsage) {
    EXPECT_EQ(dict({"words", folder + "/none", "東京"}).status, 1);
    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{"words", folder},
                                               {"words", folder, "東京", "--categories", "1,"},
                                               {"words", folder, "〜"},
                                               {"postcodes", folder, "x"},
                                               {"reading", folder, "middle", "山田"},
                                               {"lookup", folder, "x"}}) {
        EXPECT_EQ(dict(args).status, 2) << (args.empty() ? "" : args[0]);
    }
    std::filesystem::remove(folder + "/zip.dic");
    EXPECT_EQ(dict({"postcodes", folder, "103"}).status, 1);
}

}  // namespace
