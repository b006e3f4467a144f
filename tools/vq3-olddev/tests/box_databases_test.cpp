// vq3-olddev over box and PC backup databases that the test makes, for both generations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "olddev_runs.h"
#include "tool_runs.h"
#include "vq/olddevices.h"

namespace {

namespace fs = std::filesystem;
using vqtest::runOlddev;
using vqtest::ToolRun;

// The databases are built with the DAO classes of the library, then the program runs on them as a
// separate process and its whole output and exit status are compared. The fixture makes one box
// database for each generation, and the backup test makes its own files. Rows must be inserted and
// the connections released before the program runs. Card ids follow the order of insertion, and
// the expected texts and the image rows count on that.
const std::string kSerial = "L32-0042";

// Uses open, which creates the file, where the program under test opens read-only.
std::shared_ptr<vq::ZQSQLite> openNew(const fs::path &path) {
    auto db = std::make_shared<vq::ZQSQLite>(path.string());
    db->open();
    return db;
}

// Sets only some of the fields, so the listings also show that empty texts are left out and what
// the unset flags print as.
vq::ZQNameCardData card(const std::string &company, const std::string &name) {
    vq::ZQNameCardData record;
    record.setCompanyName(company);
    record.setName(name);
    record.setCreateTime("2013/05/20 14:30:00");
    record.setStar(true);
    record.setFrontImageAngle(90);
    return record;
}

// The values wrap at 256 (index 20 gives 260, stored as 4) and, 13 being odd, run through every
// byte value. Zeros and line ends are thus among them, and a copy that treated the image as text
// would differ.
std::vector<uint8_t> picture() {
    std::vector<uint8_t> bytes(800);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 13);
    return bytes;
}

// A file that cannot be opened reads as empty, so a comparison with picture() then fails.
std::vector<uint8_t> fileBytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class Vq3OlddevBoxDatabases : public vqtest::FreshHomeTest {
protected:
    void SetUp() override {
        // The base class has to run first, because second() and third() build their paths from its
        // home folder.
        vqtest::FreshHomeTest::SetUp();
        {
            // The block ends the life of the connection and its DAOs before a test starts the
            // program on the same file.
            auto db = openNew(second());
            vq::ZQOlmera2NameCardsDao cards(db, kSerial);
            cards.createTable();
            vq::ZQOlmera2BkImageDao backs(db, kSerial);
            backs.createTable();
            vq::ZQOlmera2ImageDao images(db, kSerial);
            images.createTable();
            // This becomes card 1 and the next one card 2, the ids used for the images below.
            cards.insert(card("株式会社テスト", "山田太郎"));
            cards.insert(card("Example Inc.", "Jane Roe"));
            // One byte is enough for card 1 to be listed with "back image 1"; card 2 gets none and
            // shows 0.
            backs.insertImage(std::vector<uint8_t>{1}, 1);
            // Only card 2 has a front image, which leaves card 1 for the "no such image" case.
            images.insertImage(picture(), 2);
        }
        {
            auto db = openNew(third());
            vq::ZQOlmera3NameCardsDao cards(db, kSerial);
            cards.createTable();
            vq::ZQOlmera3BkImageDao(db, kSerial).createTable();
            vq::ZQOlmera3TeMemoDao memos(db, kSerial);
            memos.createTable();
            cards.insert(card("三番", "佐藤"));
            // Gives the one card its "memo picture 1" and the bytes that the memo export must
            // return.
            memos.insertImage(picture(), 1);
        }
    }
    fs::path second() const { return fs::path(home) / "L32-0042_1_DB1.db"; }
    // The "ABC" of the name differs from kSerial without harm, since the program takes the serial
    // number as an argument of its own.
    fs::path third() const { return fs::path(home) / "ABC_1_DB1.db"; }
};

TEST_F(Vq3OlddevBoxDatabases, CardsAreListedUnscrambled) {
    ToolRun run = runOlddev({"cards", second().string(), kSerial, "--gen", "2"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.output,
              "2 card(s)\n"
              "card 1\n  companyName: 株式会社テスト\n  name: 山田太郎\n"
              "  createTime: 2013/05/20 14:30:00\n"
              "  star 1, enabled 1, back image 1, own card 0, send 0, order 0, angles 90/0\n"
              "card 2\n  companyName: Example Inc.\n  name: Jane Roe\n"
              "  createTime: 2013/05/20 14:30:00\n"
              "  star 1, enabled 1, back image 0, own card 0, send 0, order 0, angles 90/0\n");
    ToolRun page = runOlddev(
        {"cards", second().string(), kSerial, "--gen", "2", "--offset", "1", "--count", "1"});
    ASSERT_EQ(page.status, 0);
    // The line end in the pattern matters: it ties the search to the heading line of card 1.
    EXPECT_EQ(page.output.find("card 1\n"), std::string::npos);
    EXPECT_NE(page.output.find("card 2\n"), std::string::npos);

    // The new variable hides the method of the same name even in its own initialiser, hence
    // this->.
    ToolRun third = runOlddev({"cards", this->third().string(), kSerial, "--gen", "3"});
    ASSERT_EQ(third.status, 0);
    // card() sets neither updateTime nor contactTime, yet both are expected as the # pattern. That
    // text is not empty, so printCard gives it a line.
    EXPECT_EQ(third.output,
              "1 card(s)\n"
              "card 1\n  companyName: 三番\n  name: 佐藤\n"
              "  createTime: 2013/05/20 14:30:00\n"
              "  updateTime: ####/##/## ##:##:##\n  contactTime: ####/##/## ##:##:##\n"
              "  star 1, enabled 1, back image 0, memo picture 1, angles 90/0\n");
}

TEST_F(Vq3OlddevBoxDatabases, AnImageIsWrittenByteForByte) {
    const fs::path out = fs::path(home) / "out.jpg";
    ToolRun run =
        runOlddev({"image", second().string(), kSerial, "2", "image", out.string(), "--gen", "2"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(fileBytes(out), picture());
    // Both exports hold the same bytes, so without this removal the memo check could pass on the
    // file left by the first run.
    fs::remove(out);
    ASSERT_EQ(
        runOlddev({"image", third().string(), kSerial, "1", "memo", out.string(), "--gen", "3"})
            .status,
        0);
    EXPECT_EQ(fileBytes(out), picture());
    // No such image; a kind the generation lacks; a card id that is no number.
    EXPECT_EQ(
        runOlddev({"image", second().string(), kSerial, "1", "image", out.string(), "--gen", "2"})
            .status,
        1);
    // writeImage refuses the kind before it looks for a row, hence 2 and not 1.
    EXPECT_EQ(
        runOlddev({"image", second().string(), kSerial, "1", "memo", out.string(), "--gen", "2"})
            .status,
        2);
    EXPECT_EQ(
        runOlddev({"image", second().string(), kSerial, "x", "image", out.string(), "--gen", "2"})
            .status,
        2);
}

TEST_F(Vq3OlddevBoxDatabases, BackupsAreListedWithTheirBoxes) {
    const fs::path budb = vq::ZQOlmera2FileNameUtil::getBackupFilePath(home);
    // The backup path lies in a subfolder that the fresh home does not have yet.
    fs::create_directories(budb.parent_path());
    vq::ZQOlmera2BackupDataFileWriter writer(budb.string(), kSerial);
    writer.createFile();
    vq::ZQOlmera2BackupMainData main;
    main.setBackupName("全データ");
    main.setBackupType(1);
    main.setBackupDate("2013/05/20 14:30:00");
    main.setCardCount(12);
    // 3145728 is 3 * 1024 * 1024, expected below as "3.0 MB".
    main.setByteSize(3145728);
    main.setPasswordMark(1);
    // Set so that the exact comparison below would fail if the listing ever printed it.
    main.setPassword("never shown");
    // The id returned by the insert ties the box to its backup; printBackups finds boxes by it.
    const int64_t id = vq::ZQOlmera2BackupMainDao(writer.db()).insert(main);
    vq::ZQOlmera2BackupSubData box;
    box.setBackupId(id);
    box.setBoxId(1);
    box.setBoxName("営業");
    box.setCardCount(12);
    box.setByteSize(2048);
    vq::ZQOlmera2BackupSubDao(writer.db()).insert(box);
    // Closed before the program opens the same file from another process.
    writer.close();

    ToolRun run = runOlddev({"backups", budb.string(), "--gen", "2"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.output,
              "1 backup(s)\n"
              "backup 1 \"全データ\" type 1, date 2013/05/20 14:30:00, 12 枚, 3.0 MB, password "
              "mark 1\n"
              "  box 1 \"営業\", 12 card(s), 2048 bytes\n");

    const fs::path third = fs::path(home) / "backup3.db";
    {
        auto db = openNew(third);
        vq::ZQOlmera3BackupMainDao mains(db);
        mains.createTable();
        vq::ZQOlmera3BackupSubDao subs(db);
        subs.createTable();
        // Only the name is set, which shows what the listing prints for the rest: type 0, an empty
        // date and zero sizes.
        vq::ZQOlmera3BackupMainData only;
        only.setBackupName("one");
        mains.insert(only);
        vq::ZQOlmera3BackupSubData thirdBox;
        // The first backup of this generation is expected under id 0, where the second generation
        // starts at 1, so the box has to point to 0.
        thirdBox.setBackupId(0);
        thirdBox.setBoxId(2);
        thirdBox.setBoxName("箱");
        thirdBox.setNewestRegDate("2013/05/20 14:30:00");
        subs.insert(thirdBox);
    }
    ToolRun listed = runOlddev({"backups", third.string(), "--gen", "3"});
    ASSERT_EQ(listed.status, 0);
    EXPECT_EQ(listed.output,
              "1 backup(s)\n"
              "backup 0 \"one\" type 0, date , 0 枚, 0.0 MB, password mark 0\n"
              "  box 2 \"箱\", 0 card(s), 0 bytes, newest 2013/05/20 14:30:00\n");
}

TEST_F(Vq3OlddevBoxDatabases, BadUsageAndUnreadableDatabases) {
    EXPECT_EQ(runOlddev({"cards", second().string(), kSerial}).status, 2);
    EXPECT_EQ(runOlddev({"cards", second().string(), kSerial, "--gen", "4"}).status, 2);
    // A count of -1 stands for "no limit" inside listCards, but it must not be accepted from the
    // command line.
    EXPECT_EQ(
        runOlddev({"cards", second().string(), kSerial, "--gen", "2", "--count", "-1"}).status, 2);
    EXPECT_EQ(runOlddev({"backups", "--gen", "2"}).status, 2);
    const std::string missing = (fs::path(home) / "missing.db").string();
    EXPECT_EQ(runOlddev({"cards", missing, kSerial, "--gen", "3"}).status, 1);
    // Guards the read-only opening: a failed listing must not leave a new file at the path.
    EXPECT_FALSE(fs::exists(missing));
    // A box database is no backup database.
    EXPECT_EQ(runOlddev({"backups", second().string(), "--gen", "2"}).status, 1);
}

}  // namespace
