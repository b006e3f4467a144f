// The vq3-cards tool, run as a program on card database files in the test's home folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/raster.h"
#include "tool_runs.h"
#include <algorithm>

#include "vq/database.h"
#include "vq/zq_file.h"

namespace {

using vqtest::ToolRun;

// Each call runs the program as a new process, so one call sees another's work only through the
// files it leaves.
ToolRun runTool(const std::vector<std::string> &arguments) {
    return vqtest::runTool(VQ3_CARDS_PROGRAM, arguments);
}

// Cards must be added and read back with this same id, as it keys the scrambling of their texts.
const std::string kStock = "3d5b1f4e-2c6a-4e8b-9d0f-1a2b3c4d5e6f";

// Gives the tests their paths and input files. HOME must be set, and no cards.db may be there when
// a test starts: one test checks that listing fails before the first add.
class Vq3CardsTool : public testing::Test {
protected:
    std::string home = std::getenv("HOME");
    std::string file = home + "/cards.db";

    void writeFile(const std::string &path, const std::vector<uint8_t> &bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }

    // A memo block of one red pen stroke from (100, 100) to (300, 100), 7 wide.
    std::vector<uint8_t> memoBlock() {
        // show reads strokes only from a memo of exactly 16384 bytes, so the block has full length
        // with zeros after its one stroke.
        std::vector<uint8_t> block(16384, 0);
        // The last four words are the x and y of the stroke's two ends.
        const uint16_t words[] = {0, 1, uint16_t(2 << 13 | 2), 0xF800, 100, 100, 300, 100};
        for (size_t i = 0; i < std::size(words); ++i) {
            // Low byte first whatever the host's byte order: the third word, 0x4002, is stored as
            // 02 40.
            block[2 * i] = uint8_t(words[i]);
            block[2 * i + 1] = uint8_t(words[i] >> 8);
        }
        return block;
    }
};

TEST_F(Vq3CardsTool, AddListAndShowACard) {
    writeFile(home + "/front.jpg", std::vector<uint8_t>(1000, 0xAB));
    writeFile(home + "/memo.dat", memoBlock());
    ToolRun added =
        runTool({"add", file, kStock, "id=card-1", "companyName=株式会社テスト", "name=鈴木 一郎",
                 "memo=line one\nline two", "star=1", "displayOrder=3",
                 "createTime=2013/05/01 10:20:30", "briskoSubIndex=33",
                 "frontImage=" + home + "/front.jpg", "memoFile=" + home + "/memo.dat"});
    ASSERT_EQ(added.status, 0) << added.output;
    EXPECT_EQ(added.output, "card-1\n");
    // No id is given, so the tool makes one: 36 characters and the line feed give the 37 below.
    ToolRun second = runTool({"add", file, kStock, "name=二枚目"});
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(second.output.size(), 37u);  // a new GUID and a line feed

    ToolRun listed = runTool({"list", file, kStock});
    ASSERT_EQ(listed.status, 0);
    // rfind from position 0 matches only at the start, so card-1 must be the first line listed.
    EXPECT_EQ(listed.output.rfind("card-1\t2013/05/01 10:20:30\t株式会社テスト\t鈴木 一郎\n", 0),
              0u)
        << listed.output;
    // This card has no company, so its empty column leaves two tabs in a row before the name.
    EXPECT_NE(listed.output.find("\t\t二枚目\n"), std::string::npos);

    const std::string picture = home + "/memo.png";
    ToolRun shown = runTool({"show", file, kStock, "card-1", "png=" + picture});
    ASSERT_EQ(shown.status, 0) << shown.output;
    // Some of these were never passed to add: enabled, hasFreeHandMemo and briskoRow. An unset
    // text prints as empty, an unset contact time as (null).
    for (const char *line :
         {"id: card-1\n", "companyName: 株式会社テスト\n", "memo: line one\\nline two\n",
          "star: 1\n", "enabled: 1\n", "displayOrder: 3\n", "hasFreeHandMemo: 1\n",
          "briskoRow: 28 か\n", "briskoSubIndex: 33 き\n", "department: \n",
          "contactTime: (null)\n", "frontImage: 1000 bytes\n", "backImage: none\n",
          "memoImage: 16384 bytes\n", "memo strokes: 1\n"}) {
        EXPECT_NE(shown.output.find(line), std::string::npos) << line << shown.output;
    }
    std::optional<platform::raster::Image> image = platform::raster::readPng(picture);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(200, 100), (platform::raster::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(image->pixel(200, 120), (platform::raster::Pixel{255, 255, 255, 255}));

    // The texts are stored scrambled.
    std::ifstream stored(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string content((std::istreambuf_iterator<char>(stored)),
                              std::istreambuf_iterator<char>());
    EXPECT_EQ(content.find("鈴木"), std::string::npos);

    // With another stock id the texts do not come back.
    ToolRun wrong = runTool({"show", file, "other-stock", "card-1"});
    // A wrong stock id is not an error: the card is still found by its id.
    EXPECT_EQ(wrong.status, 0);
    EXPECT_EQ(wrong.output.find("鈴木"), std::string::npos);
}

// The order matters: the first calls need the file absent, the later ones need the card "same"
// stored.
TEST_F(Vq3CardsTool, FaultsGiveTheirStatus) {
    EXPECT_EQ(runTool({}).status, 2);
    EXPECT_EQ(runTool({"list", file}).status, 2);
    EXPECT_EQ(runTool({"drop", file, kStock}).status, 2);
    EXPECT_EQ(runTool({"show", file, kStock}).status, 2);
    EXPECT_EQ(runTool({"list", file, kStock}).status, 1);  // no database yet
    // list gives up before opening the database, so it leaves no empty file behind.
    EXPECT_FALSE(vq::ZQFile::existsFile(file));
    // Bad arguments are usage faults, status 2. add creates the tables before it reads them, so
    // the file exists from here on.
    EXPECT_EQ(runTool({"add", file, kStock, "colour=red"}).status, 2);
    EXPECT_EQ(runTool({"add", file, kStock, "star=maybe"}).status, 2);
    EXPECT_EQ(runTool({"add", file, kStock, "displayOrder=3x"}).status, 2);
    EXPECT_EQ(runTool({"add", file, kStock, "name"}).status, 2);
    ASSERT_EQ(runTool({"add", file, kStock, "id=same"}).status, 0);
    EXPECT_EQ(runTool({"add", file, kStock, "id=same"}).status, 1);  // the id is taken
    writeFile(home + "/short.dat", std::vector<uint8_t>(100, 0));
    // Faults in the named files give 1, not 2, since the command line itself was well formed.
    EXPECT_EQ(runTool({"add", file, kStock, "memoFile=" + home + "/short.dat"}).status, 1);
    EXPECT_EQ(runTool({"add", file, kStock, "frontImage=" + home + "/absent.jpg"}).status, 1);
    EXPECT_EQ(runTool({"show", file, kStock, "absent"}).status, 1);
    // "same" was stored without a memo, so there is nothing to draw.
    EXPECT_EQ(runTool({"show", file, kStock, "same", "png=" + home + "/x.png"}).status, 1);
    EXPECT_EQ(runTool({"show", file, kStock, "same", "jpeg=x"}).status, 2);
    ToolRun listed = runTool({"list", file, kStock});
    // Holds only if the output starts with "same" and a tab, the five characters that substr
    // skips.
    EXPECT_EQ(listed.output, "same\t" + listed.output.substr(5));
    // One line in all: none of the failed adds left a card.
    EXPECT_EQ(std::count(listed.output.begin(), listed.output.end(), '\n'), 1);
}

}  // namespace
