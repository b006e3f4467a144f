// Archives written and read back: plain and traditionally encrypted entries, damaged
// archives, DOS dates, and archives another program reads.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "home_folder.h"
#include "platform/zip.h"
#include "tool_runs.h"

namespace {

namespace zip = platform::zip;
using vqtest::home;

// The tests drive Writer and Reader from outside: writeArchive makes an archive in the home
// folder, and readEntry drains the entry that a Reader has open. Tests of bad input take the bytes
// of a good archive with readBytes, cut or change them, and put them back with writeBytes under
// another name. An entry counts as recovered only when its bytes match and closeEntry agrees, so
// the refusal tests check both together. The date test needs no archive, and the last test hands
// the result to an external unzip.
void writeBytes(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string randomText(size_t length, unsigned seed) {
    std::mt19937 random(seed);
    std::string text(length, '\0');
    // About one byte in seven is arbitrary and the rest are letters from a to d, so deflate has
    // something to shrink but not down to nothing. The same seed gives the same text on every run.
    for (char &c : text) c = static_cast<char>(random() % 7 == 0 ? random() : 'a' + random() % 4);
    return text;
}

struct Content {
    std::string name;
    std::string bytes;
};

// Writes an archive of the contents with the password (or none).
void writeArchive(const std::string &path, const std::vector<Content> &contents,
                  const std::optional<std::string> &password) {
    std::unique_ptr<zip::Writer> writer = zip::Writer::create(path);
    // A failed ASSERT returns from this helper only; the calling test goes on and meets the
    // incomplete archive itself.
    ASSERT_TRUE(writer);
    for (const Content &c : contents) {
        zip::NewEntry entry;
        entry.name = c.name;
        entry.dosDateTime = 0x5A2B6000;  // 2025-01-11 12:00:00
        // Octal 0100640 is a regular file with mode rw-r-----.
        entry.externalAttributes = 0100640u << zip::kAttributeShift;
        entry.password = password;
        // The writer needs the CRC before the content when it encrypts: its top byte goes into the
        // encryption header, and closeEntry compares the whole value with the CRC of what was
        // written.
        entry.crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef *>(c.bytes.data()),
                                                static_cast<uInt>(c.bytes.size())));
        ASSERT_TRUE(writer->openEntry(entry));
        ASSERT_TRUE(writer->write(c.bytes.data(), c.bytes.size()));
        ASSERT_TRUE(writer->closeEntry());
    }
    ASSERT_TRUE(writer->close());
}

// Reads the open entry to its end in pieces of the given size; nothing on a read error.
std::optional<std::string> readEntry(zip::Reader &reader, size_t piece = 1000) {
    std::string all;
    // Small pieces make a larger entry span many calls: 70000 bytes need at least 70 reads before
    // the one that returns 0.
    std::vector<char> buffer(piece);
    for (;;) {
        const int64_t got = reader.read(buffer.data(), buffer.size());
        // Whatever was read before the error is dropped, so a caller cannot take a partial entry
        // for a whole one.
        if (got < 0) return std::nullopt;
        if (got == 0) return all;
        all.append(buffer.data(), static_cast<size_t>(got));
    }
}

TEST(Zip, WritesAndReadsPlainAndEncryptedEntries) {
    const std::vector<Content> contents = {
        {"Data/a.txt", "hello"},
        {"Data/名刺.bin", randomText(70000, 1)},
        {"Data/e/.DS_Store", ""},
    };
    for (const std::optional<std::string> &password :
         {std::optional<std::string>(), std::optional<std::string>("s3cret")}) {
        const std::string path = home() + "/round.zip";
        writeArchive(path, contents, password);
        std::unique_ptr<zip::Reader> reader = zip::Reader::open(path);
        ASSERT_TRUE(reader);
        ASSERT_EQ(reader->entryCount(), contents.size());
        for (size_t i = 0; i < contents.size(); ++i) {
            // A reader starts with first(); next() then moves on in directory order, which is the
            // order of writing.
            ASSERT_TRUE(i == 0 ? reader->first() : reader->next());
            std::optional<zip::EntryInfo> info = reader->info();
            ASSERT_TRUE(info);
            EXPECT_EQ(info->name, contents[i].name);
            EXPECT_EQ(info->size, contents[i].bytes.size());
            EXPECT_EQ(info->dosDateTime, 0x5A2B6000u);
            EXPECT_EQ(info->externalAttributes >> zip::kAttributeShift, 0100640u);
            EXPECT_EQ(info->encrypted, password.has_value());
            // Traditional encryption leaves the method at 8 (deflate), even for the empty entry;
            // an AES entry would show 99 here.
            EXPECT_EQ(info->method, 8);
            EXPECT_EQ(info->aesStrength, 0);
            ASSERT_TRUE(reader->openEntry(password ? std::optional<std::string_view>("s3cret")
                                                   : std::nullopt));
            EXPECT_EQ(readEntry(*reader), contents[i].bytes);
            // closeEntry is true only after the entry has been read to its end, so it has to
            // follow readEntry.
            EXPECT_TRUE(reader->closeEntry());
        }
        EXPECT_FALSE(reader->next());
    }
}

TEST(Zip, WrongOrMissingTraditionalPasswordNeverPasses) {
    const std::string path = home() + "/locked.zip";
    const std::string secret = randomText(3000, 2);
    writeArchive(path, {{"a.txt", secret}}, "right");
    std::unique_ptr<zip::Reader> reader = zip::Reader::open(path);
    ASSERT_TRUE(reader && reader->first());
    // An encrypted entry without a password is refused before its data are even located.
    EXPECT_FALSE(reader->openEntry(std::nullopt));
    // The archive's header is random, so "wrong" itself may pass the check byte; its content
    // must never come out.
    if (reader->openEntry("wrong")) {
        std::optional<std::string> got = readEntry(*reader);
        // Either the inflater stumbles over the garbage and nothing comes back, or closeEntry
        // reports the mismatch.
        EXPECT_FALSE(got && reader->closeEntry());
    }
    // About one wrong password in 256 passes the header's check byte; the CRC catches it.
    int passed = 0;
    // At one in 256, 5000 guesses give about 19 that pass, so reaching three is all but certain.
    for (int i = 0; i < 5000 && passed < 3; ++i) {
        const std::string guess = "guess" + std::to_string(i);
        // A refused password leaves the reader on the same entry, so the next guess needs no new
        // first(). A successful open also drops whatever the previous guess left open.
        if (!reader->openEntry(guess)) continue;
        ++passed;
        std::optional<std::string> got = readEntry(*reader);
        EXPECT_FALSE(got && reader->closeEntry()) << guess;
        EXPECT_NE(got, secret);
    }
    // Without this the loop could end with no guess past the check byte, and the CRC check would
    // go untested.
    EXPECT_EQ(passed, 3);
}

TEST(Zip, DamagedArchivesAreRefused) {
    const std::string path = home() + "/good.zip";
    const std::string content = randomText(20000, 3);
    writeArchive(path, {{"a.txt", content}}, std::nullopt);
    const std::string good = readBytes(path);

    EXPECT_FALSE(zip::Reader::open(home() + "/missing.zip"));
    // A folder can be opened for reading; it is the check for a regular file that refuses it.
    EXPECT_FALSE(zip::Reader::open(home()));
    writeBytes(home() + "/text.zip", "this is no archive");
    EXPECT_FALSE(zip::Reader::open(home() + "/text.zip"));
    writeBytes(home() + "/empty.zip", "");
    EXPECT_FALSE(zip::Reader::open(home() + "/empty.zip"));

    // Cut inside the entry or the directory: never opened, or an entry that does not read
    // back whole.
    for (size_t cut : {size_t(10), good.size() / 2, good.size() - 60, good.size() - 30}) {
        // The end record takes 22 bytes and the single directory entry 46 plus 5 for its name, 73
        // in all. Cutting 60 or 30 bytes therefore ends the file inside the directory entry, with
        // the end record gone.
        writeBytes(home() + "/cut.zip", good.substr(0, cut));
        std::unique_ptr<zip::Reader> reader = zip::Reader::open(home() + "/cut.zip");
        if (!reader || !reader->first() || !reader->openEntry(std::nullopt)) continue;
        std::optional<std::string> got = readEntry(*reader);
        EXPECT_FALSE(got == content && reader->closeEntry()) << cut;
    }

    // A changed byte of the compressed data: a read error or a CRC that does not match.
    std::string flipped = good;
    // The local header takes 30 bytes and the name "a.txt" 5, so this is byte 100 of the
    // compressed data.
    flipped[30 + 5 + 100] ^= 0x10;
    writeBytes(home() + "/flipped.zip", flipped);
    std::unique_ptr<zip::Reader> reader = zip::Reader::open(home() + "/flipped.zip");
    // Headers and directory are untouched, so the entry must still open; the damage shows only on
    // reading or closing.
    ASSERT_TRUE(reader && reader->first() && reader->openEntry(std::nullopt));
    std::optional<std::string> got = readEntry(*reader);
    EXPECT_FALSE(got == content && reader->closeEntry());
}

TEST(Zip, ArchiveWithoutEntriesHasNoFirstEntry) {
    const std::string path = home() + "/none.zip";
    writeArchive(path, {}, std::nullopt);
    std::unique_ptr<zip::Reader> reader = zip::Reader::open(path);
    // Both answers are accepted: the archive may be refused outright, or open with no entry to go
    // to.
    EXPECT_TRUE(!reader || !reader->first());
}

TEST(Zip, CreateFailsWhereNoFileCanBeMade) {
    EXPECT_FALSE(zip::Writer::create(home() + "/no/such/folder/a.zip"));
}

TEST(Zip, DosDates) {
    // POSIX counts the offset westwards, so JST-9 is nine hours ahead of UTC, without daylight
    // saving. DOS times are local times, so the expected moments hold only in this zone.
    setenv("TZ", "JST-9", 1);
    tzset();
    struct Case {
        uint32_t dos;
        time_t moment;
    };
    const Case cases[] = {
        {0x5A2B6000, 1736564400},  // 2025-01-11 12:00:00 Tokyo
        {0x00210000, 315500400},   // 1980-01-01 00:00:00 Tokyo
        {0x5A2BBF7D, 1736607598},  // 23:59:58 (the seconds field counts pairs)
    };
    for (const Case &c : cases) {
        EXPECT_EQ(zip::fromDosDateTime(c.dos), c.moment) << std::hex << c.dos;
        EXPECT_EQ(zip::toDosDateTime(c.moment), c.dos) << std::hex << c.dos;
    }
    // Not real dates or times: month 0 and 13, 30 February, hour 24, minute 60.
    for (uint32_t dos : {0x5A010000u, 0x5BA10000u, 0x5A5E0000u, 0x5A21C000u, 0x5A210780u}) {
        // 30 February passes the plain range checks; it is refused because mktime turns it into 2
        // March.
        EXPECT_EQ(zip::fromDosDateTime(dos), std::nullopt) << std::hex << dos;
    }
    // Odd seconds round down; times before 1980 and after 2107 are held to the range.
    EXPECT_EQ(zip::toDosDateTime(1736564401), 0x5A2B6000u);
    // Moment 0 is 09:00 on 1 January 1970 in Tokyo, and becomes the earliest DOS date.
    EXPECT_EQ(zip::toDosDateTime(0), 0x00210000u);
    EXPECT_EQ(zip::toDosDateTime(5000000000), 0xFF9FBF7Du);
    // The zone belongs to the whole process, so it is put back for tests that run later.
    unsetenv("TZ");
    tzset();
}

TEST(Zip, InfoZipUnzipReadsEncryptedArchives) {
    const std::string path = home() + "/for-unzip.zip";
    const std::string content = randomText(5000, 4);
    writeArchive(path, {{"d/a.txt", content}, {"d/b.txt", "b"}}, "pa55");
    const std::string out = home() + "/unzipped";
    vqtest::ToolRun run = vqtest::runTool("/usr/bin/unzip", {"-q", "-P", "pa55", path, "-d", out});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(readBytes(out + "/d/a.txt"), content);
    EXPECT_EQ(readBytes(out + "/d/b.txt"), "b");
    // The wrong password extracts into a folder of its own, so the files from the good run cannot
    // be mistaken for its result.
    vqtest::ToolRun wrong =
        vqtest::runTool("/usr/bin/unzip", {"-q", "-o", "-P", "nope", path, "-d", out + "2"});
    EXPECT_NE(wrong.status, 0);
}

}  // namespace
