// The vq3-zip tool, run as a program with the password on its standard input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tool_runs.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

vqtest::ToolRun zipTool(const std::vector<std::string> &arguments, const std::string &input) {
    return vqtest::runToolWithInput(VQ3_ZIP_PROGRAM, arguments, input);
}

using Vq3ZipTool = vqtest::FreshHomeTest;

TEST_F(Vq3ZipTool, ZipCheckAndUnzipRoundTripAFolder) {
    fs::create_directories(home + "/Cards/empty");
    std::ofstream(home + "/Cards/a.txt") << "alpha";
    fs::create_directories(home + "/Cards/sub");
    std::ofstream(home + "/Cards/sub/b.txt") << "beta";
    const std::string archive = home + "/cards.zip";

    vqtest::ToolRun zipped = zipTool({"zip", archive, home + "/Cards"}, "open sesame\n");
    ASSERT_EQ(zipped.status, 0) << zipped.output;
    EXPECT_EQ(zipped.output, "done\n");

    vqtest::ToolRun right = zipTool({"check", archive}, "open sesame\n");
    EXPECT_EQ(right.status, 0);
    EXPECT_EQ(right.output, "the password opens the archive\n");
    vqtest::ToolRun wrong = zipTool({"check", archive}, "open says me\n");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.output, "the password does not open the archive\n");
    vqtest::ToolRun unzipped = zipTool({"unzip", archive, home + "/out"}, "open sesame\n");
    ASSERT_EQ(unzipped.status, 0) << unzipped.output;
    EXPECT_EQ(readText(home + "/out/Cards/a.txt"), "alpha");
    EXPECT_EQ(readText(home + "/out/Cards/sub/b.txt"), "beta");
    EXPECT_TRUE(fs::exists(home + "/out/Cards/empty/.DS_Store"));
}

TEST_F(Vq3ZipTool, Usage) {
    EXPECT_EQ(zipTool({"pack", home + "/a.zip", home}, "").status, 2);
}

}  // namespace
