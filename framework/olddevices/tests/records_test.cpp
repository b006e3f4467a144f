// The marks, records and file names of the second and third generations.
#include <gtest/gtest.h>

#include <type_traits>

#include "vq/olddevices.h"

namespace {

using namespace vq;

// Checks the exact texts, because a device file is found by its name alone: one different
// character and the file is not found. The parts are inserted as they are, with no padding of the
// number and no check of its sign, so -1 gives "DB-1".
TEST(OlderDeviceFileNames, AreFormedFromTheirParts) {
    EXPECT_EQ(ZQOlmera2FileNameUtil::getNameCardFileName("A", "3", 7), "A_3_DB7.db");
    EXPECT_EQ(ZQOlmera2FileNameUtil::getBackupFileName("A", 7), "A_DB7.db");
    EXPECT_EQ(ZQOlmera2FileNameUtil::getPasswordFileName("A"), "A_Sets.db");
    EXPECT_EQ(ZQOlmera2FileNameUtil::getBackupFilePath("/x"), "/x/budb/budb.db");
    // Joined as path components: no doubled separator.
    EXPECT_EQ(ZQOlmera2FileNameUtil::getBackupFilePath("/x/"), "/x/budb/budb.db");
    EXPECT_EQ(ZQOlmera2FileNameUtil::getBackupFileName("A", -1), "A_DB-1.db");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. A conversion through floating
    // point would end in 992.
    EXPECT_EQ(ZQOlmera2FileNameUtil::getNameCardFileName("S1", "12", 9007199254740993),
              "S1_12_DB9007199254740993.db");
}

// The comparisons are made at compile time, so the constants must stay constexpr and a changed
// value stops the build. The body has nothing to check when run.
TEST(OlderDeviceMarks, AreTheSameInBothGenerations) {
    static_assert(ZQOlmera2CommonConstants::onMark() == 1);
    static_assert(ZQOlmera2CommonConstants::offMark() == 0);
    static_assert(ZQOlmera2CommonConstants::boxSaveMaxCount() == 120);
    static_assert(ZQOlmera3CommonConstants::onMark() == 1);
    static_assert(ZQOlmera3CommonConstants::offMark() == 0);
    static_assert(ZQOlmera3CommonConstants::boxSaveMaxCount() == 120);
    // One record per generation: the two are distinct types.
    static_assert(!std::is_same_v<ZQOlmera2BoxData, ZQOlmera3BoxData>);
    static_assert(!std::is_same_v<ZQOlmera2SerialPasswordData, ZQOlmera3SerialPasswordData>);
    SUCCEED();
}

TEST(OlderDeviceRecords, NewRecordsHaveEveryFieldAbsent) {
    ZQOlmera3BoxData box;
    // Each getter is tested for presence, not for its value, so a field that started as 0 or as an
    // empty text would count as set and fail here.
    EXPECT_FALSE(box.boxId() || box.name() || box.themeColor() || box.displayNo() ||
                 box.cardCount() || box.current() || box.newestRegDate());
    box.setBoxId(4);
    box.setName("営業");
    box.setCurrent(ZQOlmera3CommonConstants::onMark());
    box.setNewestRegDate("2013/04/05 06:07:08");
    EXPECT_EQ(box.boxId(), 4);
    EXPECT_EQ(box.name(), "営業");
    EXPECT_EQ(box.current(), 1);
    EXPECT_EQ(box.newestRegDate(), "2013/04/05 06:07:08");

    ZQOlmera2ContinueImageData images;
    EXPECT_FALSE(images.image() || images.thum1() || images.thum6() || images.ocr());
    // Setting one image name has to be enough, since the other fields may stay absent.
    images.setThum6("t6.jpg");
    EXPECT_EQ(images.thum6(), "t6.jpg");

    ZQOlmera2DBSetData identity;
    EXPECT_FALSE(identity.serialNumber() || identity.hashId());
}

TEST(OlderDeviceRecords, ThePasswordIsCarriedExactlyAsStored) {
    ZQOlmera2SerialPasswordData record;
    EXPECT_FALSE(record.serialNumber() || record.password() || record.passwordMark());
    // The text has a leading space, a tab, an ideographic space and a control character at its
    // end. Any trimming or normalising on the way would change it, and the password would no
    // longer match the stored one.
    const std::string stored = " pass\tWORD 　\x01";
    record.setPassword(stored);
    // 7 is neither the on nor the off mark. The record keeps it and does not reduce it to one of
    // them.
    record.setPasswordMark(7);
    record.setSerialNumber("S-1");
    EXPECT_EQ(record.password(), stored);
    EXPECT_EQ(record.passwordMark(), 7);
    EXPECT_EQ(record.serialNumber(), "S-1");
}

}  // namespace
