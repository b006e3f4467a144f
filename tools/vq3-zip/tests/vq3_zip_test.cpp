// The vq3-zip tool, run as a program with the password on its standard input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tool_runs.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so a missing file shows up as a failed comparison with the expected text.
std::string readText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The input is the tool's whole standard input: the password needs no more than its first line,
// and "" stands for no password. Expected outputs below hold no percent lines, as the tool prints
// those to standard error.
vqtest::ToolRun zipTool(const std::vector<std::string> &arguments, const std::string &input) {
    return vqtest::runToolWithInput(VQ3_ZIP_PROGRAM, arguments, input);
}

using Vq3ZipTool = vqtest::FreshHomeTest;

TEST_F(Vq3ZipTool, ZipCheckAndUnzipRoundTripAFolder) {
    // This also makes Cards itself, which has to exist before a.txt is written, since an ofstream
    // creates no folders. Each unnamed stream closes at the end of its statement, so the text is
    // on disk before the tool runs.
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
    // rfind with position 0 can match only at the start, so this checks a prefix and leaves open
    // what follows the reason.
    EXPECT_EQ(wrong.output.rfind("the password does not open the archive: wrong password or "
                                 "damaged entry",
                                 0),
              0u)
        << wrong.output;
    vqtest::ToolRun unzipped = zipTool({"unzip", archive, home + "/out"}, "open sesame\n");
    ASSERT_EQ(unzipped.status, 0) << unzipped.output;
    // Entries keep the name of the packed folder, so the files land in out/Cards and not directly
    // in out.
    EXPECT_EQ(readText(home + "/out/Cards/a.txt"), "alpha");
    EXPECT_EQ(readText(home + "/out/Cards/sub/b.txt"), "beta");
    // The test puts nothing into this folder; the .DS_Store found here comes from the round trip
    // and shows that an empty folder survives it.
    EXPECT_TRUE(fs::exists(home + "/out/Cards/empty/.DS_Store"));
}

// Every failure says why on the output, after the word of the command.
TEST_F(Vq3ZipTool, FailuresNameTheirReason) {
    fs::create_directories(home + "/Cards");
    std::ofstream(home + "/Cards/a.txt") << "alpha";
    const std::string archive = home + "/cards.zip";
    ASSERT_EQ(zipTool({"zip", archive, home + "/Cards"}, "open sesame\n").status, 0);
    std::ofstream(home + "/broken.zip") << "PK not an archive";
    struct Case {
        std::vector<std::string> arguments;
        std::string password;
        // The full expected output, or just "failed: " to select the looser check in the loop.
        std::string output;
    };
    const Case cases[] = {
        {{"check", home + "/missing.zip"},
         "x\n",
         "the password does not open the archive: cannot open the archive " + home +
             "/missing.zip\n"},
        {{"check", home + "/broken.zip"},
         "x\n",
         "the password does not open the archive: cannot open the archive " + home +
             "/broken.zip\n"},
        // (the check byte of the encryption header, or the CRC for 1 password in 256)
        {{"unzip", archive, home + "/out"}, "wrong\n", "failed: "},
        {{"unzip", home + "/missing.zip", home + "/out"},
         "x\n",
         "failed: cannot open the archive " + home + "/missing.zip\n"},
        {{"zip", home + "/new.zip", home + "/NoSuchFolder"},
         "x\n",
         "failed: no folder " + home + "/NoSuchFolder\n"},
        {{"zip", home + "/no/such/place/new.zip", home + "/Cards"},
         "x\n",
         "failed: cannot write beside " + home +
             "/no/such/place/new.zip: No such file or directory\n"},
    };
    for (const Case &c : cases) {
        vqtest::ToolRun run = zipTool(c.arguments, c.password);
        EXPECT_EQ(run.status, 1) << c.arguments[0];
        // A wrong password can be noticed at two points, so only the start, the reason and the
        // entry's name are required.
        if (c.output == "failed: ") {
            EXPECT_EQ(run.output.rfind("failed: ", 0), 0u);
            EXPECT_NE(run.output.find("wrong password"), std::string::npos) << run.output;
            EXPECT_NE(run.output.find("Cards/a.txt"), std::string::npos) << run.output;
        } else {
            EXPECT_EQ(run.output, c.output);
        }
    }
}

TEST_F(Vq3ZipTool, Usage) {
    // Three arguments make argc 4, so the count is accepted and the unknown command itself leads
    // to usage() and status 2.
    EXPECT_EQ(zipTool({"pack", home + "/a.zip", home}, "").status, 2);
}

}  // namespace
