// The first generation's card files: their fields, device text with the swapped symbols, times,
// group slots, images, the folder listing and the failures named by the platform's exception.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "first_generation_files.h"
#include "platform/exception.h"
#include "raised_failures.h"
#include "vq/zq_exception.h"
#include "vq/zq_olmera_card_files.h"

namespace {

namespace fs = std::filesystem;
using vq::ZQOlmeraBaseDao;
using vq::ZQOlmeraNameCardDao;
using Bytes = std::vector<uint8_t>;

class OlmeraCardFiles : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(std::getenv("HOME")) /
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    // The card read from the bytes written as the folder's card file x1234.nc.
    vq::ZQNameCardData readCard(const Bytes &bytes) {
        const std::string path = (folder / "x1234.nc").string();
        vqtest::writeFile(path, bytes);
        vq::ZQNameCardData card = dao().read(path);
        card.setNameCardId(path);
        return card;
    }
    ZQOlmeraNameCardDao dao() const { return ZQOlmeraNameCardDao(folder.string(), "1234"); }
    fs::path folder;
};

TEST_F(OlmeraCardFiles, ImagesNeedTheirWholeAreaAndTheBackImageItsMark) {
    Bytes bytes = vqtest::cardFile(vqtest::kCardFileSize);
    vqtest::putLittleEndian(bytes, 73038, 2, 0xFFFF);
    vqtest::putLittleEndian(bytes, 73040, 2, 0x001F);
    vqtest::putLittleEndian(bytes, 73042, 2, 0xF800);
    vq::ZQNameCardData card = readCard(bytes);
    EXPECT_FALSE(card.hasBackImage());
    const auto front = dao().readFrontImage(card);
    ASSERT_TRUE(front);
    EXPECT_EQ(front->width(), 800);
    EXPECT_EQ(front->height(), 480);
    EXPECT_EQ(front->pixel(0, 0), (platform::raster::Pixel{247, 251, 247, 255}));
    EXPECT_EQ(front->pixel(1, 0), (platform::raster::Pixel{247, 0, 0, 255}));
    EXPECT_EQ(front->pixel(2, 0), (platform::raster::Pixel{0, 0, 247, 255}));
    // Pixel 800 (the second row) holds 800 = 0x0320: green 25.
    EXPECT_EQ(front->pixel(0, 1), (platform::raster::Pixel{0, 25 * 255 / 64, 0, 255}));
    EXPECT_EQ(dao().readBackImage(card), nullptr);

    // Marked as holding a back image, but too short for it.
    bytes[234] = 1;
    card = readCard(bytes);
    EXPECT_TRUE(card.hasBackImage());
    EXPECT_EQ(raised([&] { dao().readBackImage(card); }), "名刺ファイル長不正|fileSize=841038");

    bytes = vqtest::cardFile(vqtest::kCardFileWithBackSize);
    bytes[234] = 1;
    card = readCard(bytes);
    const auto back = dao().readBackImage(card);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 400);
    EXPECT_EQ(back->height(), 240);
    EXPECT_EQ(back->pixel(0, 0), (platform::raster::Pixel{247, 251, 247, 255}));

    // A mark of 2 is no back image.
    bytes[234] = 2;
    EXPECT_FALSE(readCard(bytes).hasBackImage());
}

TEST_F(OlmeraCardFiles, FlagsAndTimes) {
    struct Case {
        uint8_t star, disabled;
        bool starred, enabled;
    };
    for (const Case &c : {Case{1, 1, true, false}, Case{2, 2, false, true}, Case{0, 0, false, true},
                          Case{255, 3, false, true}}) {
        Bytes bytes = vqtest::cardFile(vqtest::kCardFileSize);
        bytes[18] = c.star;
        bytes[19] = c.disabled;
        const vq::ZQNameCardData card = readCard(bytes);
        EXPECT_EQ(card.star(), c.starred) << int(c.star);
        EXPECT_EQ(card.enabled(), c.enabled) << int(c.disabled);
    }

    Bytes bytes = vqtest::cardFile(vqtest::kCardFileSize);
    const uint8_t update[6] = {113, 5, 20, 14, 30, 0};
    const uint8_t create[6] = {60, 5, 20, 14, 30, 0};
    std::copy(update, update + 6, bytes.begin() + 20);
    std::copy(create, create + 6, bytes.begin() + 26);
    vq::ZQNameCardData card = readCard(bytes);
    EXPECT_EQ(card.updateTime(), "2013/05/20 14:30:00");
    EXPECT_EQ(card.createTime(), "1975/01/01 00:00:00");
    // Month 13 and all zeros are no dates.
    bytes[21] = 13;
    card = readCard(bytes);
    EXPECT_EQ(card.updateTime(), std::nullopt);
    EXPECT_EQ(ZQOlmeraBaseDao::stringByYear(0, 0, 0, 0, 0, 0), std::nullopt);
    EXPECT_EQ(ZQOlmeraBaseDao::stringByYear(140, 12, 31, 23, 59, 58), "2037/12/31 23:59:59");
}

TEST_F(OlmeraCardFiles, TextFieldsSwapTheDeviceSymbolsAtEvenOffsetsOnly) {
    Bytes bytes = vqtest::cardFile(vqtest::kCardFileSize);
    vqtest::putText(bytes, 82, 48, "カブシキガイシャ");
    vqtest::putText(bytes, 132, 48, "山田太郎");
    vqtest::putText(bytes, 182, 48, "ﾔﾏﾀﾞ");
    vqtest::putText(bytes, 12236, 400, std::string(399, 'm') + "x");  // no end byte in the field
    bytes[32] = 0x81, bytes[33] = 0xD2;                               // ㈱ at offset 0
    vq::ZQNameCardData card = readCard(bytes);
    EXPECT_EQ(card.companyName(), "㈱");
    EXPECT_EQ(card.companyNameKana(), "カブシキガイシャ");
    EXPECT_EQ(card.name(), "山田太郎");
    EXPECT_EQ(card.nameKana(), "ﾔﾏﾀﾞ");
    EXPECT_EQ(card.memo(), std::string(399, 'm') + "x");

    // After a one-byte character the pair is at an odd offset: the device code stays as it is
    // (and is no character), while the code page's own code reads as the symbol.
    Bytes field = {'A', 0x81, 0xD2, 0, 0, 0};
    ZQOlmeraBaseDao::toShiftJIS(field, 6);
    EXPECT_EQ(field, (Bytes{'A', 0x81, 0xD2, 0, 0, 0}));
    EXPECT_NE(ZQOlmeraBaseDao::stringFromBytes(field, 0, 6), "A㈱");
    EXPECT_EQ(ZQOlmeraBaseDao::stringFromBytes(Bytes{'A', 0x87, 0x8A, 0}, 0, 4), "A㈱");

    // All five symbols, both ways; a pair of zeros ends the reading swap, not the writing one.
    const Bytes device = {0x81, 0xD0, 0x81, 0xD1, 0x81, 0xD2, 0x81, 0xD3, 0x81, 0xD4};
    EXPECT_EQ(ZQOlmeraBaseDao::stringFromBytes(device, 0, 10), "㏍℡㈱㈲㈹");
    EXPECT_EQ(ZQOlmeraBaseDao::dataFromString("㏍℡㈱㈲㈹", 12),
              (Bytes{0x81, 0xD0, 0x81, 0xD1, 0x81, 0xD2, 0x81, 0xD3, 0x81, 0xD4, 0, 0}));
    Bytes afterZeros = {0, 0, 0x81, 0xD2, 0x87, 0x8A};
    ZQOlmeraBaseDao::toShiftJIS(afterZeros, 6);
    EXPECT_EQ(afterZeros, (Bytes{0, 0, 0x81, 0xD2, 0x87, 0x8A}));
    ZQOlmeraBaseDao::fromShiftJIS(afterZeros, 6);
    EXPECT_EQ(afterZeros, (Bytes{0, 0, 0x81, 0xD2, 0x81, 0xD2}));

    // Text that cannot be encoded gives zero bytes only; longer text is returned whole.
    EXPECT_EQ(ZQOlmeraBaseDao::dataFromString("한", 3), Bytes(3, 0));
    EXPECT_EQ(ZQOlmeraBaseDao::dataFromString(std::nullopt, 2), Bytes(2, 0));
    EXPECT_EQ(ZQOlmeraBaseDao::dataFromString("abcd", 2), (Bytes{'a', 'b', 'c', 'd'}));

    // A field that is no valid Shift_JIS is left without a text.
    bytes[132] = 0x81, bytes[133] = 0;
    EXPECT_EQ(readCard(bytes).name(), std::nullopt);
}

TEST_F(OlmeraCardFiles, GroupSlotsEndAtTheFirstEmptyOne) {
    Bytes bytes = vqtest::cardFile(vqtest::kCardFileSize);
    vqtest::putText(bytes, 236, 48, "A");
    vqtest::putText(bytes, 336, 48, "B");
    vqtest::putText(bytes, 6236, 48, "取引先");
    vqtest::putText(bytes, 6286, 48, "友人");
    bytes[6336] = 0x81;  // the third bookmark is no text: it ends the list too
    vqtest::putText(bytes, 6386, 48, "C");
    const vq::ZQNameCardData card = readCard(bytes);
    ASSERT_EQ(card.myListList().size(), 1u);
    EXPECT_EQ(card.myListList()[0].groupName(), "A");
    EXPECT_EQ(card.myListList()[0].groupKind(), 3);
    EXPECT_EQ(card.myListList()[0].groupId(), std::nullopt);
    ASSERT_EQ(card.bookmarkList().size(), 2u);
    EXPECT_EQ(card.bookmarkList()[0].groupName(), "取引先");
    EXPECT_EQ(card.bookmarkList()[1].groupName(), "友人");
    EXPECT_EQ(card.bookmarkList()[1].groupKind(), 2);

    // All 120 slots used: 120 groups.
    for (int slot = 0; slot < 120; ++slot) vqtest::putText(bytes, 236 + 50 * slot, 48, "L");
    EXPECT_EQ(readCard(bytes).myListList().size(), 120u);
}

TEST_F(OlmeraCardFiles, TheFolderListsTheDevicesCardFilesOnly) {
    Bytes bytes = vqtest::cardFile(vqtest::kCardFileSize);
    vqtest::putText(bytes, 132, 48, "one");
    vqtest::writeFile((folder / "x1234.nc").string(), bytes);
    vqtest::putText(bytes, 132, 48, "two");
    vqtest::writeFile((folder / "y1234.NC").string(), bytes);
    vqtest::writeFile((folder / "x9999.nc").string(), bytes);
    const std::vector<vq::ZQNameCardData> cards = dao().readAll();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].nameCardId(), (folder / "x1234.nc").string());
    EXPECT_EQ(cards[0].name(), "one");
    EXPECT_EQ(dao().filePath(), folder.string());
    EXPECT_EQ(dao().serialNumber(), "1234");

    // A short card file of the device ends the listing.
    vqtest::writeFile((folder / "z1234.nc").string(), Bytes(100, 0));
    EXPECT_EQ(raised([&] { dao().readAll(); }), "名刺ファイル長不正|fileSize=100");
}

TEST_F(OlmeraCardFiles, FailuresAreThePlatformsNamedExceptions) {
    const std::string missing = (folder / "missing").string();
    EXPECT_EQ(raised([&] { ZQOlmeraNameCardDao(missing, "1").readAll(); }),
              "ファイルが存在しない|filePath=" + missing);
    EXPECT_EQ(raised([&] { dao().read(missing); }), "名刺ファイル長不正|fileSize=0");
    vqtest::writeFile((folder / "short.nc").string(), Bytes(vqtest::kCardFileSize - 1, 0));
    EXPECT_EQ(raised([&] { dao().read((folder / "short.nc").string()); }),
              "名刺ファイル長不正|fileSize=841037");
    vq::ZQNameCardData card;
    EXPECT_EQ(raised([&] { dao().readFrontImage(card); }), "名刺ファイル長不正|fileSize=0");
    // The framework's own exception is caught the same way.
    try {
        vq::ZQException::raise(13, "m", "a", "d");
    } catch (const platform::Exception &e) {
        EXPECT_EQ(e.name(), "ZQException");
        EXPECT_EQ(e.reason(), "reason");
    }
}

TEST(OlmeraBaseDao, IntegersAndImagesStayWithinTheirBytes) {
    const Bytes bytes = {0x01, 0x02, 0x03, 0x04, 0xFF};
    EXPECT_EQ(ZQOlmeraBaseDao::integerFromBytes(bytes, 0, 4), 0x04030201);
    EXPECT_EQ(ZQOlmeraBaseDao::integerFromBytes(bytes, 4, 1), 255);
    EXPECT_EQ(ZQOlmeraBaseDao::integerFromBytes(bytes, 2, 0), 0);
    EXPECT_EQ(ZQOlmeraBaseDao::integerFromBytes(bytes, 3, 4), 0xFF04);  // past the end: zeros
    EXPECT_EQ(ZQOlmeraBaseDao::integerFromBytes(bytes, -1, 2), 0x0100);
    EXPECT_EQ(ZQOlmeraBaseDao::stringFromBytes(Bytes{'a', 'b'}, 1, 10), "b");

    const Bytes pixels = {0, 0, 0x1F, 0, 0xFF, 0xFF};
    const auto image = ZQOlmeraNameCardDao::imageFromBytes(pixels, 2, 2, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(0, 0), (platform::raster::Pixel{247, 0, 0, 255}));
    EXPECT_EQ(image->pixel(1, 0), (platform::raster::Pixel{247, 251, 247, 255}));
    EXPECT_EQ(ZQOlmeraNameCardDao::imageFromBytes(pixels, 3, 2, 1), nullptr);
    EXPECT_EQ(ZQOlmeraNameCardDao::imageFromBytes(pixels, 7, 0, 0), nullptr);
    EXPECT_EQ(ZQOlmeraNameCardDao::imageFromBytes(pixels, -2, 1, 1), nullptr);
}

}  // namespace
