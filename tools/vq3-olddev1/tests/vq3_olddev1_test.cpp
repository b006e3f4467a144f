// The vq3-olddev1 tool, run as a program with HOME pointed at an empty folder, over card,
// group and backup files made by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "first_generation_files.h"
#include "huffman_blocks.h"
#include "tool_runs.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

vqtest::ToolRun runTool(const std::vector<std::string> &arguments) {
    return vqtest::runTool(VQ3_OLDDEV1_PROGRAM, arguments);
}

using Vq3Olddev1Tool = vqtest::FreshHomeTest;

// Builds one card image by hand at fixed byte offsets, stores it under two serial numbers, then
// checks the listing, the export of the back image and two failing calls.
TEST_F(Vq3Olddev1Tool, ListsTheCardsOfTheDevice) {
    const fs::path folder = fs::path(home) / "volume" / "CARDS";
    Bytes card = vqtest::cardFile(vqtest::kCardFileWithBackSize);
    card[18] = 1;
    card[234] = 1;
    // The first byte counts years from 1900 and the month counts from 1, so 113, 5, 20, 14, 30, 0
    // is expected back as 2013/05/20 14:30:00.
    const uint8_t time[6] = {113, 5, 20, 14, 30, 0};
    // The same six bytes fill 20 to 25 and 26 to 31, so the created and updated times are equal;
    // only the updated one is checked below.
    std::copy(time, time + 6, card.begin() + 20);
    std::copy(time, time + 6, card.begin() + 26);
    // The offsets are those of the company name (32), the name (132), a my list name (236) and a
    // bookmark name (6236), as the expected output lines show.
    vqtest::putText(card, 32, 48, "山田商事");
    vqtest::putText(card, 132, 48, "山田太郎");
    vqtest::putText(card, 236, 48, "取引先");
    vqtest::putText(card, 6236, 48, "重要");
    vqtest::writeFile((folder / "0001L1234.nc").string(), card);
    // Same content under another serial number: "cards: 1" below holds only if the listing filters
    // by the end of the file name.
    vqtest::writeFile((folder / "0001L9999.nc").string(), card);

    vqtest::ToolRun run = runTool({"nc", folder.string(), "L1234"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("card: " + (folder / "0001L1234.nc").string()), std::string::npos);
    EXPECT_NE(run.output.find("company: 山田商事"), std::string::npos);
    EXPECT_NE(run.output.find("name: 山田太郎"), std::string::npos);
    EXPECT_NE(run.output.find("updated: 2013/05/20 14:30:00"), std::string::npos);
    EXPECT_NE(run.output.find("star: yes, enabled: yes, back image: yes"), std::string::npos);
    EXPECT_NE(run.output.find("my lists: 取引先"), std::string::npos);
    EXPECT_NE(run.output.find("bookmarks: 重要"), std::string::npos);
    EXPECT_NE(run.output.find("cards: 1\n"), std::string::npos);

    const std::string png = (fs::path(home) / "back.png").string();
    run = runTool({"nc-image", (folder / "0001L1234.nc").string(), png, "--back"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("400 x 240"), std::string::npos);
    const Bytes written = vqtest::readFile(png);
    // Stops the test here if the file is too short, since the next line builds a range from
    // iterators into it.
    ASSERT_GT(written.size(), 8u);
    // Bytes 1 to 3 of a PNG signature are the letters PNG; byte 0 is not text.
    EXPECT_EQ(Bytes(written.begin() + 1, written.begin() + 4), (Bytes{'P', 'N', 'G'}));

    // A folder that does not exist is a failure (1), while missing arguments are a usage error
    // (2).
    EXPECT_EQ(runTool({"nc", (fs::path(home) / "none").string(), "L1"}).status, 1);
    EXPECT_EQ(runTool({"nc"}).status, 2);
}

// The group with the empty name is left out and the numbers close up, so the third entry is listed
// as 2. Kind 5 is refused although the file is valid.
TEST_F(Vq3Olddev1Tool, ListsAGroupFile) {
    const std::string file = (fs::path(home) / "bookmark.dat").string();
    vqtest::writeFile(file, vqtest::groupFile({"取引先", "", "友人"}));
    const vqtest::ToolRun run = runTool({"groups", file, "2"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "1 取引先\n2 友人\ngroups: 2\n");
    EXPECT_EQ(runTool({"groups", file, "5"}).status, 2);
}

TEST_F(Vq3Olddev1Tool, PrintsABackupAndDecodesItsCards) {
    // A fixed seed gives the same cards on every run, so a failure can be repeated.
    std::mt19937 random(81);
    std::vector<Bytes> cards;
    vqtest::BackupContent content;
    content.password = "hidden-pass";
    content.type = "BACKUP1";
    content.myList = {"X", "Y"};
    content.bookmark = {"W"};
    for (size_t size : {size_t(12636), size_t(7), size_t(40000)}) {
        Bytes card(size);
        // Values run from 40 to 89, so each card uses at most 50 different bytes.
        for (uint8_t &byte : card) byte = uint8_t(random() % 50 + 40);
        cards.push_back(card);
        content.blocks.push_back(vqtest::huffmanBlock(card));
        // The three cards add up to 12636 + 7 + 40000 = 52643, the original size expected in the
        // printout.
        content.originalFileSize += uint32_t(size);
        content.compressedFileSize += uint32_t(content.blocks.back().size());
    }
    const std::string file = (fs::path(home) / "backup.bak").string();
    vqtest::writeFile(file, vqtest::backupFile(content));
    const fs::path out = fs::path(home) / "decoded";

    const vqtest::ToolRun run = runTool({"backup", file, "--decode", out.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("type: BACKUP1\n"), std::string::npos);
    EXPECT_NE(run.output.find("password: set\n"), std::string::npos);
    // The password was set to this text, so its absence shows that the tool reports only that one
    // exists.
    EXPECT_EQ(run.output.find("hidden-pass"), std::string::npos);
    EXPECT_NE(run.output.find("cards: 3\n"), std::string::npos);
    EXPECT_NE(run.output.find("original size: " + std::to_string(content.originalFileSize)),
              std::string::npos);
    // The lists come back in the reverse of the order they were given: X, Y is printed as Y, X.
    EXPECT_NE(run.output.find("my lists: Y, X\n"), std::string::npos);
    EXPECT_NE(run.output.find("bookmarks: W\n"), std::string::npos);
    // The first block follows 12280 bytes and four bytes for each card's size: 12280 + 12 = 12292
    // for three cards.
    EXPECT_NE(run.output.find("first block at: " + std::to_string(12280 + 4 * 3)),
              std::string::npos);
    for (size_t i = 0; i < cards.size(); ++i) {
        // The fixed "000" prefix matches the tool's four-digit names only while there are fewer
        // than ten cards.
        const std::string name = "card-000" + std::to_string(i + 1) + ".bin";
        EXPECT_EQ(vqtest::readFile((out / name).string()), cards[i]) << name;
    }

    // A header cut short.
    vqtest::writeFile(file, Bytes(300, 0));
    // 300 bytes are far short of the 12280 that come before the sizes, so the header read fails
    // and the tool exits with 1.
    const vqtest::ToolRun cut = runTool({"backup", file});
    EXPECT_EQ(cut.status, 1);
}

}  // namespace
