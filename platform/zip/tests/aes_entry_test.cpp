// WinZip AES entries: every strength, stored and deflated, AE-1 and AE-2, wrong passwords,
// damaged data, and archives of another AES writer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "aes_zip_writer.h"
#include "home_folder.h"
#include "platform/zip.h"
#include "tool_runs.h"

namespace {

namespace zip = platform::zip;
using vqtest::home;

// Checks WinZip AES entries end to end, mainly by building archives in memory, writing them under
// home() and reading them back through zip::Reader. readFirst serves the tests that compare
// content: it returns the content only after closeEntry succeeds, so nullopt can mean a refusal at
// any step. The last two tests set the reader and the test writer against 7zz, so that a mistake
// shared by both cannot hide. randomBytes repeats for a given seed and makes about two bytes in
// three 'x', which lets deflate shrink the content.
std::string randomBytes(size_t length, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(length, '\0');
    for (char &c : bytes) c = static_cast<char>(random() % 3 == 0 ? random() : 'x');
    return bytes;
}

// The temporary stream is destroyed, and so flushed and closed, at the end of its statement,
// before a reader opens the path. A repeated name overwrites the earlier file.
std::string writeArchive(const std::vector<uint8_t> &bytes, const std::string &name) {
    const std::string path = home() + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Where the central directory begins: its first signature "PK\1\2" after the given offset.
size_t directoryOffset(const std::vector<uint8_t> &archive, size_t from) {
    for (size_t at = from; at + 4 <= archive.size(); ++at) {
        if (archive[at] == 'P' && archive[at + 1] == 'K' && archive[at + 2] == 1 &&
            archive[at + 3] == 2) {
            return at;
        }
    }
    return archive.size();
}

// Opens the first entry with the password and reads it whole in pieces of the given size;
// the content when it read to its end and closed with every check passed.
std::optional<std::string> readFirst(const std::string &path, const std::string &password,
                                     size_t piece = 777) {
    std::unique_ptr<zip::Reader> reader = zip::Reader::open(path);
    if (!reader || !reader->first() || !reader->openEntry(password)) return std::nullopt;
    std::string all;
    std::vector<char> buffer(piece);
    for (;;) {
        const int64_t got = reader->read(buffer.data(), buffer.size());
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        all.append(buffer.data(), static_cast<size_t>(got));
    }
    // Reaching 0 is not enough: the bytes gathered count only if closeEntry accepts the entry.
    if (!reader->closeEntry()) return std::nullopt;
    return all;
}

// Covers 12 combinations. 20,001 bytes are 1,250 AES blocks and one byte, so a stored entry ends
// inside a block; reads of 1,000 bytes do not line up with the 16,384-byte pieces either.
TEST(AesEntry, ReadsEveryStrengthMethodAndVersion) {
    // More than one piece of 16,384 bytes, and not whole AES blocks.
    const std::string big = randomBytes(20001, 7);
    for (int strength : {1, 2, 3}) {
        for (bool deflate : {false, true}) {
            for (int version : {1, 2}) {
                vqtest::AesZipEntry entry{"a.bin", big, "pässword"};
                entry.strength = strength;
                entry.deflate = deflate;
                entry.vendorVersion = version;
                const std::string path = writeArchive(vqtest::aesZipArchive({entry}), "aes.zip");
                EXPECT_EQ(readFirst(path, "pässword", 1000), big)
                    << "strength " << strength << (deflate ? " deflated" : " stored") << " AE-"
                    << version;
            }
        }
    }
}

TEST(AesEntry, ReadsEmptyAndShortContentInAnyPieces) {
    // Empty content must come back as an empty string, which differs from the nullopt of a
    // failure.
    for (const std::string &content : {std::string(), std::string("x"), randomBytes(100, 8)}) {
        for (bool deflate : {false, true}) {
            vqtest::AesZipEntry entry{"a.bin", content, "pw"};
            entry.deflate = deflate;
            const std::string path = writeArchive(vqtest::aesZipArchive({entry}), "aes.zip");
            // One byte at a time, then just below, at and just above the 16-byte AES block.
            for (size_t piece : {size_t(1), size_t(15), size_t(16), size_t(17)}) {
                EXPECT_EQ(readFirst(path, "pw", piece), content)
                    << content.size() << (deflate ? " deflated" : " stored") << " piece " << piece;
            }
        }
    }
}

TEST(AesEntry, ReportsItsStrengthAndRefusesAWrongPasswordAtOpen) {
    for (int strength : {1, 3}) {
        vqtest::AesZipEntry entry{"d/a.txt", "secret text", "right"};
        entry.strength = strength;
        const std::string path = writeArchive(vqtest::aesZipArchive({entry}), "aes.zip");
        std::unique_ptr<zip::Reader> reader = zip::Reader::open(path);
        ASSERT_TRUE(reader && reader->first());
        std::optional<zip::EntryInfo> info = reader->info();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->aesStrength, strength);
        // 99 only marks the entry as AES; the real method is in the extra field.
        EXPECT_EQ(info->method, 99);
        EXPECT_TRUE(info->encrypted);
        EXPECT_EQ(info->externalAttributes >> zip::kAttributeShift, 0100644u);
        EXPECT_FALSE(reader->openEntry("wrong"));
        EXPECT_FALSE(reader->openEntry(std::nullopt));
        EXPECT_FALSE(reader->openEntry(""));
        // The same reader, still on the same entry, must open it after three refusals.
        EXPECT_TRUE(reader->openEntry("right"));
    }
}

TEST(AesEntry, DamagedDataFailsTheCheck) {
    const std::vector<vqtest::AesZipEntry> entries = {
        {"a.txt", randomBytes(3000, 8), "pw"},
    };
    const std::vector<uint8_t> good = vqtest::aesZipArchive(entries);
    const size_t content = vqtest::aesContentOffset(entries, 0);
    // The undamaged archive must read first, or the failures below would prove nothing.
    ASSERT_EQ(readFirst(writeArchive(good, "good.zip"), "pw"), entries[0].content);

    // A changed byte of the content, of the code.
    std::vector<uint8_t> flipped = good;
    // Counter mode turns one flipped encrypted bit into one flipped decrypted bit and nothing
    // else, so the HMAC has to notice it.
    flipped[content + 40] ^= 0x01;
    EXPECT_EQ(readFirst(writeArchive(flipped, "flipped.zip"), "pw"), std::nullopt);
    // The code is the 10 bytes before the central directory ("PK\1\2").
    const size_t central = directoryOffset(good, content);
    std::vector<uint8_t> badCode = good;
    // central - 3 is the eighth of the ten code bytes.
    badCode[central - 3] ^= 0x80;
    EXPECT_EQ(readFirst(writeArchive(badCode, "badcode.zip"), "pw"), std::nullopt);
    // A directory that gives the data as 4 bytes shorter than they are.
    std::vector<uint8_t> shorter = good;
    // Offset 20 of a directory record is the compressed size. With 4 bytes fewer, the last 4
    // content bytes and the first 6 code bytes stand where the code is expected.
    shorter[central + 20] = static_cast<uint8_t>(shorter[central + 20] - 4);
    EXPECT_EQ(readFirst(writeArchive(shorter, "shorter.zip"), "pw"), std::nullopt);
    // More data than the directory gives as the content's size.
    std::vector<uint8_t> smaller = good;
    // Offset 24 is the uncompressed size: 3,000 is 0x0BB8, so the low byte B8 becomes B7 and the
    // record announces 2,999.
    smaller[central + 24] = static_cast<uint8_t>(smaller[central + 24] - 1);
    EXPECT_EQ(readFirst(writeArchive(smaller, "smaller.zip"), "pw"), std::nullopt);

    // AE-1 keeps the CRC: a wrong one fails although the code is right.
    std::vector<vqtest::AesZipEntry> ae1 = entries;
    ae1[0].vendorVersion = 1;
    std::vector<uint8_t> badCrc = vqtest::aesZipArchive(ae1);
    // Offset 16 is the CRC. The directory is searched for again because this archive was built
    // separately.
    badCrc[directoryOffset(badCrc, content) + 16] ^= 0x01;
    EXPECT_EQ(readFirst(writeArchive(badCrc, "badcrc.zip"), "pw"), std::nullopt);
}

TEST(AesEntry, ReadsEntriesOfTheSevenZipWriter) {
    if (!std::filesystem::exists("/usr/bin/7zz")) GTEST_SKIP() << "7zz is not installed";
    const std::string folder = home() + "/seven";
    std::filesystem::create_directories(folder);
    const std::string content = randomBytes(40000, 9);
    std::ofstream(folder + "/a.bin", std::ios::binary) << content;
    const std::string path = home() + "/seven.zip";
    for (const char *method : {"AES128", "AES256"}) {
        // The a command of 7zz adds to an existing archive, so the AES128 file must go before the
        // AES256 run.
        std::filesystem::remove(path);
        vqtest::ToolRun run = vqtest::runTool(
            "/usr/bin/7zz",
            {"a", "-tzip", "-pSev3n", std::string("-mem=") + method, path, folder + "/a.bin"});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(readFirst(path, "Sev3n"), content) << method;
        EXPECT_EQ(readFirst(path, "seven"), std::nullopt) << method;
    }
}

TEST(AesEntry, SevenZipReadsTheTestWriter) {
    if (!std::filesystem::exists("/usr/bin/7zz")) GTEST_SKIP() << "7zz is not installed";
    vqtest::AesZipEntry entry{"b.txt", randomBytes(20000, 10), "cross"};
    entry.strength = 1;
    const std::string path = writeArchive(vqtest::aesZipArchive({entry}), "cross.zip");
    // The t command tests the archive without extracting it; a nonzero status means 7zz did not
    // accept it.
    vqtest::ToolRun run = vqtest::runTool("/usr/bin/7zz", {"t", "-pcross", path});
    EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
