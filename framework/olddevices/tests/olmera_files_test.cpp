// The first generation's group, serial-password and backup files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "first_generation_files.h"
#include "huffman_blocks.h"
#include "platform/exception.h"
#include "raised_failures.h"
#include "platform/random.h"
#include "vq/zq_exception.h"
#include "vq/zq_huffman.h"
#include "vq/zq_olmera_files.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using vq::ZQGroupMasterData;

// Gives each of its tests an empty folder under HOME, named after the test. A test builds files
// there with the vqtest helpers or has a DAO write them, then checks the raw bytes, the records
// read back, or the text raised() makes of a failure. Names within one test must differ where
// files must not overwrite each other. HOME has to be set, because its value goes straight into a
// path.
class OlmeraFiles : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(std::getenv("HOME")) /
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files of an earlier run are removed first. Otherwise the paths that stand for a missing
        // file or folder could exist.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    // One test installs a random source that captures its local variables by reference. It must
    // not outlive that test, so the default source is put back here, even after a failed
    // assertion.
    void TearDown() override { platform::resetRandomSource(); }
    std::string path(const std::string &name) const { return (folder / name).string(); }
    fs::path folder;
};

ZQGroupMasterData named(const std::string &name) {
    ZQGroupMasterData group;
    group.setGroupName(name);
    return group;
}

// An absent name becomes "-", which keeps it distinct from a name that is present but empty.
std::vector<std::string> namesOf(const std::vector<ZQGroupMasterData> &groups) {
    std::vector<std::string> names;
    for (const ZQGroupMasterData &group : groups) names.push_back(group.groupName().value_or("-"));
    return names;
}

TEST_F(OlmeraFiles, GroupFilesSkipEmptySlots) {
    vqtest::writeFile(path("bookmark"), vqtest::groupFile({"A", "", "B"}));
    const vq::ZQOlmeraGroupMasterDao dao(path("bookmark"), 2);
    EXPECT_EQ(dao.groupKind(), 2);
    // Slots are 50 bytes each. "B" lies in the third slot, yet its display order is 2, because the
    // order counts the groups returned and not the slots. The group id is "1" for both.
    const auto groups = dao.readAll();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(namesOf(groups), (std::vector<std::string>{"A", "B"}));
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(groups[i].groupId(), "1");
        EXPECT_EQ(groups[i].groupKind(), 2);
        EXPECT_EQ(groups[i].displayOrder(), int64_t(i + 1));
    }

    // A slot that is no text is skipped; a name cut by the file's end is not read.
    Bytes bytes = vqtest::groupFile({"A", "x", "C"});
    // Byte 50 opens the second slot. 0x81 starts a two-byte Shift_JIS character, but the byte
    // after it is not a valid second half, so the slot does not decode.
    bytes[50] = 0x81;
    // The third slot starts at 100 and keeps 47 bytes, one fewer than the 48 of a name field. "C"
    // is therefore left out although its own byte is still there.
    bytes.resize(100 + 47);
    vqtest::writeFile(path("odd"), bytes);
    EXPECT_EQ(namesOf(vq::ZQOlmeraGroupMasterDao(path("odd"), 3).readAll()),
              (std::vector<std::string>{"A"}));

    // The text has two parts, so the platform's exception was raised and not the framework's,
    // which would begin with a code. A folder given as the path is reported just like a missing
    // file.
    EXPECT_EQ(raised([&] { vq::ZQOlmeraGroupMasterDao(path("none"), 3).readAll(); }),
              "ファイルが存在しない|filePath=" + path("none"));
    EXPECT_EQ(raised([&] { vq::ZQOlmeraGroupMasterDao(folder.string(), 3).readAll(); }),
              "ファイルが存在しない|filePath=" + folder.string());
    EXPECT_EQ(vq::ZQOlmeraGroupMasterDao(path("bookmark"), 2).checkSum(bytes.data(), 10), 0);
}

TEST_F(OlmeraFiles, GroupFilesWrittenReadBack) {
    const vq::ZQOlmeraGroupMasterDao dao(path("mylist"), 3);
    dao.writeAll({named("取引先"), named("友人㈱"), named("C")});
    const Bytes bytes = vqtest::readFile(path("mylist"));
    // The file has its full size however few groups are given: 120 slots of 50 bytes make 6000.
    ASSERT_EQ(bytes.size(), 6000u);
    // The second slot is left empty here and patched below, since the test spells out its bytes
    // itself. The first four bytes are the two kanji, so ㈱ falls at offset 4 of the field, and its
    // two bytes are the device's own.
    Bytes expected = vqtest::groupFile({"取引先", "", "C"});
    // ㈱ at an even offset of its field is stored in the device's code.
    const Bytes friendName = {0x97, 0x46, 0x90, 0x6c, 0x81, 0xD2};
    std::copy(friendName.begin(), friendName.end(), expected.begin() + 50);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(namesOf(dao.readAll()), (std::vector<std::string>{"取引先", "友人㈱", "C"}));

    // A long name is cut at a character boundary within 48 bytes; a character Shift_JIS cannot
    // hold becomes "？". Both read back.
    const std::string longName = "a" + std::string(30, 'b') + "漢字漢字漢字漢字漢字";  // 51 bytes
    // The 31 single-byte letters leave 17 of the 48 bytes, room for eight two-byte characters. The
    // ninth would end at byte 49, so the name stops at 47 bytes instead of being split.
    dao.writeAll({named(longName), named("김 さん")});
    EXPECT_EQ(
        namesOf(dao.readAll()),
        (std::vector<std::string>{"a" + std::string(30, 'b') + "漢字漢字漢字漢字", "？ さん"}));

    // No more than the file's 120 slots; nothing is written then.
    dao.writeAll({named("kept")});
    EXPECT_EQ(raised([&] { dao.writeAll(std::vector<ZQGroupMasterData>(121, named("x"))); }),
              "13|ファイルレイアウト不正|groupCount=121");
    // 120 groups fill each slot, the largest list that is accepted. One more is refused with its
    // count in the appendix.
    dao.writeAll(std::vector<ZQGroupMasterData>(120, named("x")));
    EXPECT_EQ(dao.readAll().size(), 120u);

    // Writing does not create the parent folder. The message names the last path component, the
    // appendix the whole path.
    const std::string unwritable = path("missing/mylist");
    EXPECT_EQ(raised([&] { vq::ZQOlmeraGroupMasterDao(unwritable, 3).writeAll({named("A")}); }),
              "1|“mylist”が作成できません。|" + unwritable);

    // At offset 20 only 40 of the 60 bytes are left, too few for a 48-byte name, so write raises
    // instead of running past the buffer. At offset 10 the remaining 50 bytes are just one slot.
    Bytes small(60, 0);
    EXPECT_THROW(dao.write(named("A"), 20, small), std::out_of_range);
    dao.write(named("A"), 10, small);
    EXPECT_EQ(small[10], 'A');
}

TEST_F(OlmeraFiles, SerialPasswordFilesHideTheirBlockAmongRandomBytes) {
    const vq::ZQOlmeraSerialPasswordDao dao(path("pw"));
    vq::ZQOlmeraSerialPasswordData data;
    // The block has 28 bytes: 11 for the serial number, 16 for the password and 1 for the mark.
    // "ä" and "ö" take two bytes each in UTF-8, so "pässwörd-12345" is exactly 16 bytes and only
    // the "6" is lost.
    data.setSerialNumber("SN-0123456789");  // 13 bytes: cut to 11
    data.setPassword("pässwörd-123456");    // 17 bytes: cut before the last whole character
    data.setPasswordMark(vq::ZQOlmeraCommonConstants::onMark());
    dao.write(data);
    const Bytes first = vqtest::readFile(path("pw"));
    dao.write(data);
    const Bytes second = vqtest::readFile(path("pw"));
    ASSERT_EQ(first.size(), 1024u);
    // The same record gives two different files, because the bytes around the block are drawn anew
    // for each write. Reading must still find the block.
    EXPECT_NE(first, second);
    const vq::ZQOlmeraSerialPasswordData read = dao.read();
    EXPECT_EQ(read.serialNumber(), "SN-01234567");
    EXPECT_EQ(read.password(), "pässwörd-12345");
    EXPECT_EQ(read.passwordMark(), 1);

    data.setSerialNumber("ABC");
    data.setPassword("0123456789abcdef");  // 16 bytes: whole
    data.setPasswordMark(0x1FE);           // its low 8 bits
    dao.write(data);
    EXPECT_EQ(dao.read().serialNumber(), "ABC");
    EXPECT_EQ(dao.read().password(), "0123456789abcdef");
    EXPECT_EQ(dao.read().passwordMark(), 0xFE);

    // A file of any length but 1024 cannot be a password file. One byte too few is reported with
    // the size found.
    vqtest::writeFile(path("short"), Bytes(1023, 7));
    EXPECT_EQ(raised([&] { vq::ZQOlmeraSerialPasswordDao(path("short")).read(); }),
              "パスワードファイル長不正|fileSize=1023");
    EXPECT_EQ(raised([&] { vq::ZQOlmeraSerialPasswordDao(path("none")).read(); }),
              "ファイルが存在しない|filePath=" + path("none"));
    const std::string unwritable = path("missing/pw.dat");
    EXPECT_EQ(raised([&] { vq::ZQOlmeraSerialPasswordDao(unwritable).write(data); }),
              "1|“pw.dat”が作成できません。|" + unwritable);
}

// Replaces the random source with known noise, so that the bytes the DAO put into the file can be
// told from those it left alone. The generator has a fixed seed, and each run tests the same 100
// files.
TEST_F(OlmeraFiles, TheHiddenBlockLiesWithinTheFileForEveryHead) {
    const vq::ZQOlmeraSerialPasswordDao dao(path("pw"));
    vq::ZQOlmeraSerialPasswordData data;
    data.setSerialNumber("12345678901");
    data.setPassword("abcdefghijklmnop");
    data.setPasswordMark(1);
    std::mt19937 random(1024);
    // Random heads, and the two extreme ones: each file differs from its random bytes only in
    // 28 bytes inside the 1024, and never in the two head bytes.
    for (int round = 0; round < 100; ++round) {
        Bytes noise(1024);
        for (uint8_t &byte : noise) byte = uint8_t(random());
        // The first two bytes are the head. Rounds 0 and 1 force its largest and smallest values,
        // which random rounds would rarely reach.
        if (round == 0) noise[0] = noise[1] = 0xFF;
        if (round == 1) noise[0] = noise[1] = 0;
        // The source is set again in each round because it refers to this round's noise, which is
        // gone when the round ends. The length check also proves that the DAO asks for all 1024
        // bytes in one call.
        platform::setRandomSource([&](uint8_t *buffer, size_t length) {
            ASSERT_EQ(length, 1024u);
            std::copy(noise.begin(), noise.end(), buffer);
        });
        dao.write(data);
        const Bytes file = vqtest::readFile(path("pw"));
        ASSERT_EQ(file.size(), 1024u);
        EXPECT_EQ(file[0], noise[0]);
        EXPECT_EQ(file[1], noise[1]);
        // These starting values make an unchanged file fail: last - first would be 0 - 1024, which
        // wraps to a huge unsigned number and breaks the bound of 28.
        size_t first = 1024, last = 0;
        for (size_t i = 0; i < 1024; ++i) {
            // A block byte can happen to equal the noise it replaces, so the span found may be
            // shorter than the block but not longer.
            if (file[i] == noise[i]) continue;
            first = std::min(first, i);
            last = i;
        }
        EXPECT_GE(first, size_t(vq::ZQOlmeraPasswordFileConstants::dataPositionStartIndex()));
        EXPECT_LT(last, 1024u);
        EXPECT_LE(last - first, 28u);
        const vq::ZQOlmeraSerialPasswordData read = dao.read();
        EXPECT_EQ(read.serialNumber(), "12345678901");
        EXPECT_EQ(read.password(), "abcdefghijklmnop");
        EXPECT_EQ(read.passwordMark(), 1);
    }
}

TEST(OlmeraSerialPasswordFields, BytesAndTexts) {
    using Dao = vq::ZQOlmeraSerialPasswordDao;
    EXPECT_EQ(Dao::getBytes("abc", 5), (Bytes{'a', 'b', 'c', 0, 0}));
    // The length is passed to std::string so that the zero byte and "cd" are part of the input.
    // getBytes stops at that zero and pads the rest.
    EXPECT_EQ(Dao::getBytes(std::string("ab\0cd", 5), 4), (Bytes{'a', 'b', 0, 0}));
    EXPECT_EQ(Dao::getBytes("abcdef", 4), (Bytes{'a', 'b', 'c', 'd'}));
    EXPECT_EQ(Dao::getBytes(std::nullopt, 2), (Bytes{0, 0}));
    // getString ends at the first zero byte, or at the end of the bytes if there is none. 0xC3
    // announces a two-byte UTF-8 character, but 0x28 cannot continue one, so the result is absent
    // and not a partial text.
    EXPECT_EQ(Dao::getString(Bytes{'a', 'b', 0, 'c'}), "ab");
    EXPECT_EQ(Dao::getString(Bytes{'a', 'b'}), "ab");
    EXPECT_EQ(Dao::getString(Bytes{0xC3, 0x28}), std::nullopt);
}

TEST_F(OlmeraFiles, BackupHeadersAndAreas) {
    vqtest::BackupContent content;
    content.password = "secret";
    content.type = "OLMERA BACKUP";
    content.originalFileSize = 123456;
    content.compressedFileSize = 4242;
    content.blocks = {Bytes(100, 1), Bytes(200, 2)};
    // Unlike in the group files, an empty slot ends the list here, so "not read" is dropped. The
    // names before it come back in reverse order.
    content.myList = {"X", "Y", "Z", "", "not read"};
    content.bookmark = {"W"};
    vqtest::writeFile(path("backup"), vqtest::backupFile(content));
    vq::ZQOlmeraBackupDao dao(path("backup"));
    const vq::ZQOlmeraBackupData data = dao.read();
    EXPECT_EQ(data.password(), "secret");
    EXPECT_EQ(data.type(), "OLMERA BACKUP");
    EXPECT_EQ(data.originalFileSize(), 123456);
    EXPECT_EQ(data.compressedFileSize(), 4242);
    EXPECT_EQ(data.totalNameCardCount(), 2);
    EXPECT_EQ(data.sizeList(), (std::vector<int64_t>{100, 200}));
    EXPECT_EQ(namesOf(data.myList()), (std::vector<std::string>{"Z", "Y", "X"}));
    EXPECT_EQ(namesOf(data.bookmark()), (std::vector<std::string>{"W"}));
    EXPECT_EQ(data.myList()[0].groupKind(), std::nullopt);
    // The block sizes start at 280, four bytes each, and two areas of 6000 bytes follow: 280 + 2 *
    // 4 + 12000 = 12288. read() leaves the offset there, at the first card block.
    EXPECT_EQ(dao.offset(), 12288);

    // A window of up to 1 MiB from the offset; the offset moves by what was asked.
    Bytes blocks(100, 1);
    blocks.insert(blocks.end(), 200, 2);
    // All 300 bytes of both blocks come back although 100 were asked for, and the offset still
    // moves by 100. A caller must therefore not take the length of the result for the size of a
    // block.
    EXPECT_EQ(dao.readBytes(100), blocks);
    EXPECT_EQ(dao.offset(), 12388);
    EXPECT_EQ(dao.readBytes(200), Bytes(200, 2));
    EXPECT_EQ(dao.readBytes(5), Bytes{});
    // The offset moves on past the end of the file too: 12388 + 200 + 5. Reading there, or at a
    // negative offset, gives no bytes and raises nothing.
    EXPECT_EQ(dao.offset(), 12593);
    dao.setOffset(-10);
    EXPECT_EQ(dao.readBytes(1), Bytes{});

    EXPECT_EQ(vq::ZQOlmeraBackupDao::arrayReverse(std::vector<int>{1, 2, 3}),
              (std::vector<int>{3, 2, 1}));
}

TEST_F(OlmeraFiles, BackupBlocksDecodeInFileOrder) {
    std::mt19937 random(12);
    std::vector<Bytes> cards;
    vqtest::BackupContent content;
    for (size_t size : {size_t(30000), size_t(1), size_t(5000)}) {
        Bytes card(size);
        // Only 40 different byte values occur, so the Huffman codes have something to shorten. The
        // one-byte card covers a block with a single symbol.
        for (uint8_t &byte : card) byte = uint8_t(random() % 40);
        cards.push_back(card);
        content.blocks.push_back(vqtest::huffmanBlock(card));
    }
    vqtest::writeFile(path("backup"), vqtest::backupFile(content));
    vq::ZQOlmeraBackupDao dao(path("backup"));
    const vq::ZQOlmeraBackupData data = dao.read();
    for (size_t i = 0; i < cards.size(); ++i) {
        // The window may run on into the following blocks, so the decoder has to stop at the end
        // of its own. Passing the stored size moves the offset to the next block, which is why the
        // cards must be read in file order.
        const Bytes window = dao.readBytes(data.sizeList()[i]);
        EXPECT_EQ(vq::ZQHuffmanDecompressModel().execute(window), cards[i]) << i;
    }
}

TEST_F(OlmeraFiles, BackupsThatDoNotHoldTheirHeaderAreRefused) {
    EXPECT_EQ(raised([&] { vq::ZQOlmeraBackupDao(path("none")).read(); }),
              "ファイルが存在しない|filePath=" + path("none"));
    EXPECT_EQ(raised([&] { vq::ZQOlmeraBackupDao(path("none")).readBytes(1); }),
              "ファイルが存在しない|filePath=" + path("none"));
    vqtest::BackupContent content;
    content.blocks = {Bytes(10, 1), Bytes(10, 2)};
    const Bytes whole = vqtest::backupFile(content);
    const std::string broken = "13|ファイルレイアウト不正|" + path("backup");
    // Cut inside the sizes, the areas, and just before the card blocks.
    for (size_t size : {size_t(0), size_t(279), size_t(284), size_t(6000), size_t(12287)}) {
        vqtest::writeFile(path("backup"), Bytes(whole.begin(), whole.begin() + long(size)));
        EXPECT_EQ(raised([&] { vq::ZQOlmeraBackupDao(path("backup")).read(); }), broken) << size;
    }
    // A file that ends right after the areas is accepted with its count of 2, since read() does
    // not need the blocks themselves.
    vqtest::writeFile(path("backup"), Bytes(whole.begin(), whole.begin() + 12288));
    EXPECT_EQ(vq::ZQOlmeraBackupDao(path("backup")).read().totalNameCardCount(), 2);

    // Card counts that take the areas past the file's first 1 MiB.
    Bytes huge = whole;
    huge.resize(2 << 20, 0);
    // Four times 0x40000000 is 2^32, which wraps to 0 in 32 bits and would pass a check done in
    // that width. The last count is 259075: 12280 + 4 * 259075 = 1048580, four bytes past 1 MiB,
    // although the file itself has 2 MiB.
    for (uint32_t count : {0xFFFFFFFFu, 0x40000000u, uint32_t((1048576 - 12280) / 4 + 1)}) {
        vqtest::putLittleEndian(huge, 276, 4, count);
        vqtest::writeFile(path("backup"), huge);
        EXPECT_EQ(raised([&] { vq::ZQOlmeraBackupDao(path("backup")).read(); }), broken) << count;
    }
    // The most that fits.
    vqtest::putLittleEndian(huge, 276, 4, (1048576 - 12280) / 4);
    vqtest::writeFile(path("backup"), huge);
    vq::ZQOlmeraBackupDao dao(path("backup"));
    EXPECT_EQ(dao.read().sizeList().size(), size_t((1048576 - 12280) / 4));
    EXPECT_EQ(dao.offset(), 1048576);
}

}  // namespace
