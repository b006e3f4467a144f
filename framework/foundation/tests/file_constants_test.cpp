// The support-folder layout and the names of received images.
#include "test_support.h"
#include "vq/zq_vessaro_file_constants.h"

namespace {

using vq::ZQVessaroFileConstants;

class FileConstantsTest : public vqtest::PinnedTime {};

TEST_F(FileConstantsTest, PlacesBelowTheHomeFolder) {
    const std::string support = vqtest::home() + "/Library/Application Support/TORVANE";
    // The database, both logs, the settings and the received images all share this folder, so
    // changing it moves every one of them.
    const std::string system = support + "/VQ-3";
    EXPECT_EQ(ZQVessaroFileConstants::systemDatabaseFolderPath(), system);
    EXPECT_EQ(ZQVessaroFileConstants::systemDatabaseFilePath(), system + "/system.db");
    EXPECT_EQ(ZQVessaroFileConstants::applicationLogFolderPath(), system);
    EXPECT_EQ(ZQVessaroFileConstants::applicationLogFilePath(), system + "/application.log");
    EXPECT_EQ(ZQVessaroFileConstants::daemonLogFolderPath(), system);
    EXPECT_EQ(ZQVessaroFileConstants::daemonLogFilePath(), system + "/daemon.log");
    EXPECT_EQ(ZQVessaroFileConstants::daemonSettingsFolderPath(), system);
    EXPECT_EQ(ZQVessaroFileConstants::daemonSettingsFilePath(), system + "/daemon.settings");
    EXPECT_EQ(ZQVessaroFileConstants::receiveImageFolderPath(), system + "/受信画像");
    // The card library lies under Documents, apart from the support folder that holds the
    // program's own files.
    EXPECT_EQ(ZQVessaroFileConstants::defaultNameCardDataFolderPath(),
              vqtest::home() + "/Documents/VQ-3/ライブラリ");
    // The mobile database has a folder beside VQ-3 and not inside it.
    EXPECT_EQ(ZQVessaroFileConstants::femuroDatabaseFolderPath(), support + "/VQ-3 Mobile");
    // Computing a path creates nothing.
    EXPECT_FALSE(std::filesystem::exists(vqtest::home() + "/Library"));
}

// A name is built from the serial number, the date, the time and the side, joined by underscores.
// The folder has not been created here, which shows that it need not exist for a name to be made.
TEST_F(FileConstantsTest, ReceivedImageNames) {
    std::string folder = vqtest::home() + "/received";
    vq::Date date = vq::ZQDate::dateByString("2013/05/01 10:20:30", "yyyy/MM/dd HH:mm:ss").value();
    EXPECT_EQ(ZQVessaroFileConstants::createReceiveFrontImageFilePath(folder, "A1234567890", date),
              folder + "/A1234567890_20130501_102030_front.jpg");
    EXPECT_EQ(ZQVessaroFileConstants::createReceiveBackImageFilePath(folder, "A1234567890", date),
              folder + "/A1234567890_20130501_102030_back.jpg");
}

// Front and back of one card must carry the same counter so that they can be matched by name. A
// counter is therefore usable only if neither side's file exists.
TEST_F(FileConstantsTest, SameSecondPairsTakeTheFirstCounterFreeForBoth) {
    std::string folder = vqtest::home() + "/received";
    std::filesystem::create_directories(folder);
    vq::Date date = vq::ZQDate::dateByString("2013/05/01 10:20:30", "yyyy/MM/dd HH:mm:ss").value();
    const std::string stem = folder + "/A1_20130501_102030";
    // Only the plain front exists. The plain back would be free, but the pair moves on together,
    // and the counting starts at 2.
    vqtest::writeText(stem + "_front.jpg", "first card");
    auto pair = ZQVessaroFileConstants::createReceiveImageFilePaths(folder, "A1", date);
    // The pair is read next, so a missing one has to stop the test.
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->first, stem + "_front(2).jpg");
    EXPECT_EQ(pair->second, stem + "_back(2).jpg");
    // Only the back of the second pair exists: both move on to 3.
    vqtest::writeText(stem + "_back(2).jpg", "");
    // The counter 2 is refused for the front too, although no front with that number was written.
    EXPECT_EQ(ZQVessaroFileConstants::createReceiveFrontImageFilePath(folder, "A1", date),
              stem + "_front(3).jpg");
    // The back still gets 3 after the front was given 3, so asking for a name reserves nothing on
    // disk. Both files of a card must be written before the next card of the same second asks for
    // names.
    EXPECT_EQ(ZQVessaroFileConstants::createReceiveBackImageFilePath(folder, "A1", date),
              stem + "_back(3).jpg");
}

TEST_F(FileConstantsTest, SerialNumbersCannotLeaveTheFolder) {
    vq::Date date = vqtest::kPinnedNow;
    // A serial number with path separators is refused outright and not cleaned up, so callers have
    // to handle a missing name.
    EXPECT_EQ(ZQVessaroFileConstants::createReceiveFrontImageFilePath("/r", "../../etc/x", date),
              std::nullopt);
    // The explicit length keeps the zero byte in the serial number. File calls that take C strings
    // would end the path at that byte and use a shorter name.
    EXPECT_EQ(
        ZQVessaroFileConstants::createReceiveBackImageFilePath("/r", std::string("A\0B", 3), date),
        std::nullopt);
}

}  // namespace
