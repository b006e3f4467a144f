// The vq3-export tool, run as a program on a card database made with vq3-cards, in a home of
// the test's own: every export type, each file equal to its golden.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tool_runs.h"
#include "vq/database.h"
#include "vq/zq_image.h"

namespace {

using Bytes = std::vector<uint8_t>;
using vqtest::ToolRun;

// Builds a card database with one program, adds groups to it through the library, then runs the
// export program once per case and compares each file with a stored one. Everything is shared
// through the test's home folder: the database, the image files and the numbered outputs. addCards
// therefore has to finish before the first export, while the bad-usage test leaves it out to have
// no database. The same stock id goes to both programs. With VQ_WRITE_GOLDENS set, the stored
// files are rewritten instead of compared.
const std::string kStock = "3d5b1f4e-2c6a-4e8b-9d0f-1a2b3c4d5e6f";

// A file that cannot be opened gives an empty vector, so a golden that is absent shows up as a
// mismatch with a non-empty export.
Bytes readBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces a file that is already there. Binary mode keeps line ends as they are, which matters
// for the goldens as well as for the images.
void writeBytes(const std::string &path, const Bytes &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// A patterned image as JPEG bytes.
Bytes jpeg(int width, int height, uint8_t tint) {
    auto image = std::make_shared<platform::raster::Image>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The casts wrap modulo 256. In the 24 x 16 image with tint 30, the pixel at (23, 15)
            // gets 30 + 207 = 237, 40 + 165 = 205, and 345 - 256 = 89.
            image->setPixel(x, y,
                            {uint8_t(tint + 9 * x), uint8_t(40 + 11 * y), uint8_t(x * y), 255});
        }
    }
    return *vq::ZQImage::dataFromImage(image);
}

// A memo block of one red pen stroke.
Bytes memoBlock() {
    // The export attaches a memo only when its size equals the library's block size, so the short
    // stroke is padded with zeros to a full block.
    Bytes block(16384, 0);
    const uint16_t words[] = {0, 1, uint16_t(2 << 13 | 2), 0xF800, 100, 100, 300, 100};
    for (size_t i = 0; i < std::size(words); ++i) {
        // Words are stored low byte first: 2 << 13 | 2 is 0x4002 and becomes 02 40, and 0xF800
        // becomes 00 F8. The eight words take the first 16 bytes.
        block[2 * i] = uint8_t(words[i]);
        block[2 * i + 1] = uint8_t(words[i] >> 8);
    }
    return block;
}

class Vq3ExportTool : public vqtest::FreshHomeTest {
protected:
    // Only names the path. The file comes into being when addCards runs vq3-cards, so a test that
    // skips addCards has no database.
    std::string db() const { return home + "/cards.db"; }

    // The ASSERT macros return from this function only, so a caller needs ASSERT_NO_FATAL_FAILURE
    // around the call to stop as well.
    void addCards() {
        writeBytes(home + "/front.jpg", jpeg(24, 16, 30));
        writeBytes(home + "/back.jpg", jpeg(16, 16, 90));
        writeBytes(home + "/memo.dat", memoBlock());
        // The first card fills many fields. Its memo mixes a comma, quotes, a semicolon, a
        // backslash and a line break, the characters that CSV and vCard writers have to quote or
        // escape.
        ToolRun first =
            vqtest::runTool(VQ3_CARDS_PROGRAM, {"add",
                                                db(),
                                                kStock,
                                                "id=card-1",
                                                "companyName=株式会社テスト",
                                                "companyNameKana=カブシキガイシャテスト",
                                                "name=山田 太郎",
                                                "nameKana=ヤマダ タロウ",
                                                "department=営業部",
                                                "title=課長",
                                                "zipCode1=100-0001",
                                                "address1=東京都千代田区千代田1-1",
                                                "tel1=03-1234-5678",
                                                "fax1=03-1234-5670",
                                                "url1=https://example.jp/",
                                                "mail1=yamada@example.jp",
                                                "memo=1行目, \"引用\"; C:\\temp\r\n2行目",
                                                "createTime=2014/03/05 09:08:07",
                                                "updateTime=2015/11/20 18:30:00",
                                                "contactTime=2014/04/01 12:00:00",
                                                "star=1",
                                                "displayOrder=2",
                                                "frontImageAngle=90",
                                                "frontImage=" + home + "/front.jpg",
                                                "backImage=" + home + "/back.jpg",
                                                "memoFile=" + home + "/memo.dat"});
        ASSERT_EQ(first.status, 0) << first.output;
        // The second card leaves out the company, telephone, images and memo, so the layouts also
        // have to write empty fields. Its name begins with a character outside the Basic
        // Multilingual Plane: four bytes in UTF-8, a surrogate pair in UTF-16.
        ToolRun second = vqtest::runTool(
            VQ3_CARDS_PROGRAM,
            {"add", db(), kStock, "id=card-2", "name=𠮷田 花子", "nameKana=ヨシダ ハナコ",
             "department=開発部", "zipCode1=530-0001", "myCard=1", "sendTarget=1", "displayOrder=3",
             "briskoSubIndex=33", "briskoGroupIndex=2", "briskoNameCardIndex=5",
             "briskoStarIndex=4", "briskoCreateDateIndex=1", "createTime=2013/12/31 23:59:59",
             "updateTime=2013/12/31 23:59:59"});
        ASSERT_EQ(second.status, 0) << second.output;

        // Two my lists with colours and a bookmark for the first card.
        auto connection = std::make_shared<vq::ZQSQLite>(db());
        // The test opens its own connection only after both program runs have ended, and closes it
        // before an export reads the database.
        connection->open();
        vq::ZQGroupMasterDao groups(connection);
        vq::ZQGroupRelationDao relations(connection);
        const struct {
            const char *id, *name, *color;
            // Kind 3 is read by the export as a my list and kind 2 as a bookmark. The name of g2
            // holds a comma to test quoting within a list of groups.
            int32_t kind;
        } made[] = {{"g1", "取引先", "1", 3}, {"g2", "重要, 顧客", "2", 3}, {"g3", "後で", "", 2}};
        int64_t order = 0;
        for (const auto &m : made) {
            vq::ZQGroupMasterData group;
            group.setGroupId(m.id);
            group.setGroupName(m.name);
            group.setGroupKind(m.kind);
            // The order runs on across both kinds, giving 1, 2 and 3.
            group.setDisplayOrder(++order);
            // A group with an empty colour text gets no call at all, so its colour stays unset
            // instead of becoming an empty value.
            if (*m.color) group.setColorCode(m.color);
            groups.insert(group);
            // All three groups are tied to card-1, so card-2 is exported without any membership.
            relations.insertCardId(std::string("card-1"), std::string(m.id), m.kind);
        }
        connection->close();
    }
};

TEST_F(Vq3ExportTool, WritesEveryTypeEqualToItsGolden) {
    ASSERT_NO_FATAL_FAILURE(addCards());
    struct Case {
        std::vector<std::string> options;
        const char *golden; /* null: no layout, nothing written */
    };
    // A null golden marks a type or device without a layout. The case with device "4" covers a
    // kind given as a number, which the program parses when the text matches none of its device
    // names.
    const Case cases[] = {
        {{"--type", "0"}, nullptr},
        {{"--type", "1", "--device", "olmera2"}, "olmera2.csv"},
        {{"--type", "1", "--device", "brisko"}, "brisko.csv"},
        {{"--type", "1", "--device", "4", "--brisko-v2"}, "brisko_v2.csv"},
        {{"--type", "1", "--device", "tarvik"}, "tarvik.csv"},
        {{"--type", "1", "--device", "olmera3"}, "olmera3.csv"},
        {{"--type", "1", "--device", "olmera"}, nullptr},
        {{"--type", "2"}, "gmail.csv"},
        {{"--type", "3"}, "yahoo.csv"},
        {{"--type", "4"}, "outlook.csv"},
        {{"--type", "5"}, "winaddress.csv"},
        {{"--type", "6"}, nullptr},
        {{"--type", "7"}, "nosk14.csv"},
        {{"--type", "8"}, "vcard21.vcf"},
        {{"--type", "9"}, "vcard30.vcf"},
        {{"--type", "10"}, nullptr},
    };
    int index = 0;
    for (const Case &c : cases) {
        // The index counts every case, also those without a golden, so each output path is unique
        // and moving a case changes its number. Tarvik is the fifth case and writes to out5.txt.
        const std::string out = home + "/out" + std::to_string(++index) + ".txt";
        // A case without a golden is named in the trace by its type number, the second option.
        SCOPED_TRACE(c.golden ? c.golden : c.options[1]);
        std::vector<std::string> arguments = {db(), kStock};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(out);
        ToolRun run = vqtest::runTool(VQ3_EXPORT_PROGRAM, arguments);
        if (!c.golden) {
            EXPECT_EQ(run.status, 1);
            EXPECT_FALSE(std::filesystem::exists(out));
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, "2 cards written to " + out + "\n");
        // Full paths are compared with the home folder written as "@HOME@" and the file as
        // "out.txt".
        Bytes bytes = readBytes(out);
        std::string text(bytes.begin(), bytes.end());
        // This is the output path without ".txt", which is also the folder for image files.
        // Replacing it turns "out7.txt" into "@HOME@/out.txt", so a golden depends neither on the
        // home nor on the case's position.
        const std::string folder = home + "/out" + std::to_string(index);
        for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) {
            text.replace(at, folder.size(), "@HOME@/out");
        }
        bytes.assign(text.begin(), text.end());
        const std::string golden = std::string(VQ3_EXPORT_GOLDENS) + "/" + c.golden;
        // In this mode the normalised text is stored and the comparison is skipped, so such a run
        // checks only the exit status and the message.
        if (std::getenv("VQ_WRITE_GOLDENS")) {
            writeBytes(golden, bytes);
            continue;
        }
        // EXPECT_TRUE keeps a mismatch down to the golden's name, where EXPECT_EQ would print
        // elements of both vectors.
        EXPECT_TRUE(bytes == readBytes(golden)) << c.golden;
    }
    // The first card's image files went into the folder of the Tarvik export.
    EXPECT_TRUE(std::filesystem::exists(home + "/out5/00001.jpg"));
    // The export numbers cards from 1, which appears as 00001 in the names. The folder is out5, so
    // these checks depend on Tarvik staying fifth in the table.
    EXPECT_TRUE(std::filesystem::exists(home + "/out5/00001_back.jpg"));
    EXPECT_TRUE(std::filesystem::exists(home + "/out5/00001_memo.dat"));
}

TEST_F(Vq3ExportTool, BadUsageAndAMissingDatabase) {
    EXPECT_EQ(vqtest::runTool(VQ3_EXPORT_PROGRAM, {db(), kStock, home + "/x.csv"}).status, 2);
    // "x" is not a number, so the program reports bad usage before it looks at any file.
    EXPECT_EQ(
        vqtest::runTool(VQ3_EXPORT_PROGRAM, {db(), kStock, "--type", "x", home + "/x.csv"}).status,
        2);
    EXPECT_EQ(
        vqtest::runTool(VQ3_EXPORT_PROGRAM, {db(), kStock, "--type", "2", home + "/x.csv"}).status,
        1);
    // The export creates its writer before it checks for the database, so this also shows that
    // creating the writer leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(home + "/x.csv"));
}

}  // namespace
