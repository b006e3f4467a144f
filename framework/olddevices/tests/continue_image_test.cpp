// The third generation's continue-image record: marks and times read anew from the card data
// file on every call, with the clock pinned.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "vq/olddevices.h"
#include "vq/zq_date.h"

namespace {

namespace fs = std::filesystem;
using vq::ZQOlmera3ContinueImageData;

// Each test writes a card data file of a chosen size and content, then asks one record about it.
// The record is given only the path, in SetUp, so a test changes the answers by rewriting the
// file. The pinned clock matters where a file is too short for its creation time, since the record
// then answers with the current time.
class ContinueImage : public testing::Test {
protected:
    // HOME must be set, because the result of getenv goes straight into a path. A file left by an
    // earlier test is removed, or the test of a missing file would find it.
    void SetUp() override {
        path = (fs::path(std::getenv("HOME")) / "card.dat").string();
        fs::remove(path);
        // Parsed from the same text that the short-file cases expect back from createTime.
        pinned = *vq::ZQDate::dateByString("2014/05/06 07:08:09", vq::kDatabaseDateFormat);
        // The lambda holds this fixture's address, so it must not outlive the fixture; TearDown
        // takes it out again.
        platform::setNowSource([this] { return pinned; });
        record.setCardDataPath(path);
    }
    void TearDown() override { platform::resetNowSource(); }

    // A card data file of the size, starred and enabled as asked, with the two times where the
    // size holds them.
    void write(size_t size, uint8_t star, uint8_t disabled, const std::string &created,
               const std::string &contacted) {
        // Bytes that are not set below stay spaces (0x20), a value that is neither 0 nor 1.
        std::vector<uint8_t> bytes(size, 0x20);
        auto put = [&](size_t offset, const std::string &text) {
            // Text is cut where the file ends: with size 1600, only the first four bytes of the
            // creation time, at 1596 to 1599, are written.
            for (size_t i = 0; i < text.size() && offset + i < size; ++i) {
                bytes[offset + i] = static_cast<uint8_t>(text[i]);
            }
        };
        // A byte at offset 1588 exists only from size 1589 on, hence the strict comparison; the
        // same holds for 1592.
        if (size > 1588) bytes[1588] = star;
        if (size > 1592) bytes[1592] = disabled;
        put(1596, created);
        put(1636, contacted);
        // Truncating drops the previous content. The temporary stream closes at the end of the
        // statement, so the bytes are in the file before the record reads it.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    }

    std::string path;
    vq::Date pinned;
    ZQOlmera3ContinueImageData record;
};

// No path is set on this record. Its creation time is empty and not the pinned time, which is the
// answer for a file that exists but is too short.
TEST_F(ContinueImage, ANewRecordHasEmptyPathsAndReadsNothing) {
    ZQOlmera3ContinueImageData fresh;
    EXPECT_EQ(fresh.frontImagePath(), "");
    EXPECT_EQ(fresh.grayImagePath(), "");
    EXPECT_EQ(fresh.cardDataPath(), "");
    EXPECT_FALSE(fresh.star());
    EXPECT_FALSE(fresh.enabled());
    EXPECT_EQ(fresh.createTime(), "");
    EXPECT_EQ(fresh.contactTime(), "");
}

// The second mark is stored inverted: a 0 at offset 1592 means enabled.
TEST_F(ContinueImage, AWholeFileGivesItsMarksAndTimes) {
    write(1700, 1, 0, "2013/01/02 03:04:05", "2013/06/07 08:09:10");
    EXPECT_TRUE(record.star());
    EXPECT_TRUE(record.enabled());
    EXPECT_EQ(record.createTime(), "2013/01/02 03:04:05");
    EXPECT_EQ(record.contactTime(), "2013/06/07 08:09:10");
    // Read anew each time: a changed file shows at once.
    write(1700, 2, 1, "2015/01/02 03:04:05", "2015/06/07 08:09:10");
    // A star byte of 2 does not count as starred, and a 1 in the other mark turns enabled off.
    EXPECT_FALSE(record.star());
    EXPECT_FALSE(record.enabled());
    EXPECT_EQ(record.createTime(), "2015/01/02 03:04:05");
    EXPECT_EQ(record.contactTime(), "2015/06/07 08:09:10");
}

TEST_F(ContinueImage, ShortFilesGiveNowAndTheUnreadableTime) {
    // The sizes lie on both sides of each boundary. A time takes 19 bytes, so the creation time is
    // whole from 1596 + 19 = 1615 and the contact time from 1636 + 19 = 1655; one byte less gives
    // the pinned time or the text of # signs. The marks need 1589 and 1593 bytes. A file that ends
    // before the second mark reads as not enabled, although a stored 0 reads as enabled.
    const struct {
        size_t size;
        bool star, enabled;
        const char *created, *contacted;
    } cases[] = {
        {1655, true, true, "2013/01/02 03:04:05", "2013/06/07 08:09:10"},
        {1654, true, true, "2013/01/02 03:04:05", "####/##/## ##:##:##"},
        {1615, true, true, "2013/01/02 03:04:05", "####/##/## ##:##:##"},
        {1614, true, true, "2014/05/06 07:08:09", "####/##/## ##:##:##"},
        {1600, true, true, "2014/05/06 07:08:09", "####/##/## ##:##:##"},
        {1593, true, true, "2014/05/06 07:08:09", "####/##/## ##:##:##"},
        {1592, true, false, "2014/05/06 07:08:09", "####/##/## ##:##:##"},
        {1589, true, false, "2014/05/06 07:08:09", "####/##/## ##:##:##"},
        {1588, false, false, "2014/05/06 07:08:09", "####/##/## ##:##:##"},
        {1000, false, false, "2014/05/06 07:08:09", "####/##/## ##:##:##"},
        {0, false, false, "2014/05/06 07:08:09", "####/##/## ##:##:##"},
    };
    for (const auto &c : cases) {
        write(c.size, 1, 0, "2013/01/02 03:04:05", "2013/06/07 08:09:10");
        EXPECT_EQ(record.star(), c.star) << c.size;
        EXPECT_EQ(record.enabled(), c.enabled) << c.size;
        EXPECT_EQ(record.createTime(), c.created) << c.size;
        EXPECT_EQ(record.contactTime(), c.contacted) << c.size;
    }
}

// SetUp has removed the file, so the first checks find nothing at the path; the later ones find a
// folder there.
TEST_F(ContinueImage, AMissingFileOrAFolderReadsAsEmptyAndFalse) {
    EXPECT_EQ(record.createTime(), "");
    EXPECT_EQ(record.contactTime(), "");
    EXPECT_FALSE(record.star());
    EXPECT_FALSE(record.enabled());
    fs::create_directory(path);
    EXPECT_EQ(record.createTime(), "");
    EXPECT_FALSE(record.enabled());
    // Takes the empty folder away again, so that the path is free for a file.
    fs::remove(path);
}

TEST_F(ContinueImage, TimesThatAreNotUtf8GiveNoText) {
    // The byte 0xff never occurs in UTF-8, so the creation time has no text at all. The contact
    // time is also 19 bytes long, counting three for its one Japanese character, and comes back
    // although it is no valid time: the text is decoded, not checked as a date.
    write(1700, 0, 0, "2013/01/02 03:04:0\xff", "2013/06/07 \xe3\x81\x82:09:1");
    EXPECT_EQ(record.createTime(), std::nullopt);
    EXPECT_EQ(record.contactTime(), "2013/06/07 あ:09:1");
    EXPECT_FALSE(record.star());
    EXPECT_TRUE(record.enabled());
}

}  // namespace
