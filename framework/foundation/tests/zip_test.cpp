// Folders packed into password archives and unpacked again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "aes_zip_writer.h"
#include "platform/zip.h"
#include "test_support.h"
#include "tool_runs.h"
#include "vq/zq_zip.h"

namespace {

namespace fs = std::filesystem;
using vq::ZQZip;

// Runs ZQZip on real files and checks what ends up in the archive and on disk. The fixture builds
// a small source folder, and the tests pack it, unpack it into a destination and compare contents,
// names, modes and dates. Helpers list an archive's entries through the platform reader, or write
// archives with names, modes and AES encryption of the test's choosing. Many tests also check what
// a failed call leaves behind: older files unchanged and no temporary files beside them.
struct Entry {
    std::string name;
    uint64_t size;
    // Lets EXPECT_EQ compare whole vectors of entries, so one check covers order, names and sizes.
    bool operator==(const Entry &) const = default;
};

// The names and sizes of an archive's entries, in order.
std::vector<Entry> entriesOf(const std::string &path) {
    std::vector<Entry> entries;
    std::unique_ptr<platform::zip::Reader> reader = platform::zip::Reader::open(path);
    // An archive that does not open, or holds nothing, gives an empty list, which then fails the
    // caller's comparison.
    if (!reader || !reader->first()) return entries;
    // first() has already moved to the first entry, so the loop reads before it advances.
    do {
        std::optional<platform::zip::EntryInfo> info = reader->info();
        if (info) entries.push_back({info->name, info->size});
    } while (reader->next());
    return entries;
}

// A plain archive written entry by entry, names and attributes as given.
void writeRawArchive(const std::string &path,
                     const std::vector<std::pair<std::string, uint32_t>> &entries) {
    std::unique_ptr<platform::zip::Writer> writer = platform::zip::Writer::create(path);
    // A failed ASSERT leaves only this helper, which must return void for that; the calling test
    // goes on.
    ASSERT_TRUE(writer);
    for (const auto &[name, mode] : entries) {
        platform::zip::NewEntry entry;
        entry.name = name;
        entry.dosDateTime = 0x5A2B6000;
        // The mode goes into the upper part of the attributes, where unpacking shifts it back out.
        // A mode of 0 makes the whole field 0, which unpacking takes as no mode given.
        entry.externalAttributes = mode << platform::zip::kAttributeShift;
        ASSERT_TRUE(writer->openEntry(entry));
        // Each entry holds the single byte "x", even one whose name ends in a slash.
        ASSERT_TRUE(writer->write("x", 1));
        ASSERT_TRUE(writer->closeEntry());
    }
    ASSERT_TRUE(writer->close());
}

void writeBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    // Building the string from a range keeps zero bytes, which binary archives contain.
    vqtest::writeText(path, std::string(bytes.begin(), bytes.end()));
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &item : fs::directory_iterator(folder)) names.push_back(item.path().filename());
    // Directory iteration has no defined order, so the names are sorted before tests compare them.
    std::sort(names.begin(), names.end());
    return names;
}

class ZQZipTest : public testing::Test {
protected:
    void SetUp() override {
        // The test's name in the path keeps the files of different tests apart.
        root = vqtest::home() + "/" + testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(root);
        data = root + "/Data";
        fs::create_directories(data + "/e");
        vqtest::writeText(data + "/a.txt", "alpha");
        // The archive and the destination are only named here; zip writes the one and unzip
        // creates the other.
        archive = root + "/data.zip";
        destination = root + "/out";
    }
    std::string root;
    std::string data;
    std::string archive;
    std::string destination;
};

TEST_F(ZQZipTest, PacksFilesAndEmptyFoldersAndUnpacksThem) {
    ASSERT_TRUE(ZQZip::zip(archive, "pw", data, nullptr));
    // Entry names start with the last component of the packed folder. The empty folder "e" is kept
    // by a zero-length placeholder, because a folder adds no entry of its own.
    EXPECT_EQ(entriesOf(archive), (std::vector<Entry>{{"Data/a.txt", 5}, {"Data/e/.DS_Store", 0}}));
    // The placeholder never appears in the packed folder.
    EXPECT_TRUE(fs::is_empty(data + "/e"));
    ASSERT_TRUE(ZQZip::unzip(archive, "pw", destination, nullptr));
    EXPECT_EQ(vqtest::readText(destination + "/Data/a.txt"), "alpha");
    EXPECT_TRUE(fs::is_regular_file(destination + "/Data/e/.DS_Store"));
    EXPECT_EQ(fs::file_size(destination + "/Data/e/.DS_Store"), 0u);
}

TEST_F(ZQZipTest, WalksDepthFirstInNameOrderWithHiddenFilesAndWithoutLinkedFolders) {
    fs::create_directories(data + "/b/c");
    vqtest::writeText(data + "/b/c/d.txt", "d");
    vqtest::writeText(data + "/.hidden", "h");
    fs::create_directory_symlink(data + "/b", data + "/z-link-to-folder");
    fs::create_symlink(data + "/a.txt", data + "/y-link-to-file");
    ASSERT_TRUE(ZQZip::zip(archive, std::nullopt, data, nullptr));
    // Names sort by byte, so ".hidden" comes before "a.txt". The link to a file is packed as the
    // file's 5 bytes. The link to a folder is not entered, as lstat reports a link, and it adds no
    // entry, as its target is no regular file.
    EXPECT_EQ(entriesOf(archive), (std::vector<Entry>{{"Data/.hidden", 1},
                                                      {"Data/a.txt", 5},
                                                      {"Data/b/c/d.txt", 1},
                                                      {"Data/e/.DS_Store", 0},
                                                      {"Data/y-link-to-file", 5}}));
}

TEST_F(ZQZipTest, PasswordCheck) {
    const std::string plain = root + "/plain.zip";
    ASSERT_TRUE(ZQZip::zip(archive, "right", data, nullptr));
    ASSERT_TRUE(ZQZip::zip(plain, std::nullopt, data, nullptr));
    const std::string folders = root + "/folders.zip";
    // Both names end in a slash, so this archive has folder entries only, and the table expects
    // "no" for it.
    writeRawArchive(folders, {{"d/", 040755}, {"d/e/", 040755}});
    vqtest::AesZipEntry aesEntry{"a.txt", "aes content", "right"};
    const std::string aes = root + "/aes.zip";
    writeBytes(aes, vqtest::aesZipArchive({aesEntry}));
    struct Case {
        std::string archive;
        std::optional<std::string> password;
        bool opens;
    };
    // A protected archive opens only with its exact password. A plain one opens with any password
    // or none. An empty password, one beyond ASCII and a missing archive all give false.
    const Case cases[] = {
        {archive, "right", true}, {archive, "wrong", false},   {archive, std::nullopt, false},
        {archive, "", false},     {archive, "rïght", false},   {plain, "right", true},
        {plain, "wrong", true},   {plain, std::nullopt, true}, {aes, "right", true},
        {aes, "wrong", false},    {folders, "right", false},   {root + "/none.zip", "x", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ZQZip::checkZipPassword(c.archive, c.password), c.opens)
            << c.archive << " " << c.password.value_or("(none)");
    }
}

TEST_F(ZQZipTest, UnpackingReplacesExistingFiles) {
    ASSERT_TRUE(ZQZip::zip(archive, "pw", data, nullptr));
    fs::create_directories(destination + "/Data");
    // The old text is longer than "alpha", so leftover bytes would show if the file were
    // overwritten without being replaced.
    vqtest::writeText(destination + "/Data/a.txt", "old content");
    ASSERT_TRUE(ZQZip::unzip(archive, "pw", destination, nullptr));
    EXPECT_EQ(vqtest::readText(destination + "/Data/a.txt"), "alpha");
    // The exact list also shows that the temporary file used while unpacking is gone.
    EXPECT_EQ(namesIn(destination + "/Data"), (std::vector<std::string>{"a.txt", "e"}));
}

TEST_F(ZQZipTest, WrongPasswordLeavesExistingFilesAndAnswersNo) {
    // More than the 4096-byte block used for unpacking, so reading the entry whole takes more than
    // one read.
    vqtest::writeText(data + "/a.txt", std::string(5000, 'q'));
    ASSERT_TRUE(ZQZip::zip(archive, "pw", data, nullptr));
    fs::create_directories(destination + "/Data");
    vqtest::writeText(destination + "/Data/a.txt", "old content");
    // Two of these are near misses: one character too many, and a different case.
    for (const char *wrong : {"wrong", "pw2", "Pw"}) {
        EXPECT_FALSE(ZQZip::unzip(archive, wrong, destination, nullptr)) << wrong;
        EXPECT_EQ(vqtest::readText(destination + "/Data/a.txt"), "old content");
        // "Data/a.txt" is the first entry and its failure ends the run, so "Data/e" is never made
        // and no temporary file stays.
        EXPECT_EQ(namesIn(destination + "/Data"), std::vector<std::string>{"a.txt"});
    }
    EXPECT_FALSE(ZQZip::unzip(archive, std::nullopt, destination, nullptr));
    EXPECT_EQ(vqtest::readText(destination + "/Data/a.txt"), "old content");
}

TEST_F(ZQZipTest, NestedArchiveIsUnpackedInPlaceAndRemoved) {
    const std::string inner = root + "/Inner";
    fs::create_directories(inner);
    vqtest::writeText(inner + "/x.txt", "inner x");
    // The upper-case extension checks that nested archives are recognised whatever the case. The
    // password must match the outer one, because nested unpacking reuses it.
    ASSERT_TRUE(ZQZip::zip(data + "/inner.ZIP", "pw", inner, nullptr));
    ASSERT_TRUE(ZQZip::zip(archive, "pw", data, nullptr));
    ASSERT_TRUE(ZQZip::unzip(archive, "pw", destination, nullptr));
    EXPECT_EQ(vqtest::readText(destination + "/Data/Inner/x.txt"), "inner x");
    // The nested archive is deleted only after its own unpacking has succeeded.
    EXPECT_FALSE(fs::exists(destination + "/Data/inner.ZIP"));
}

TEST_F(ZQZipTest, NestingStopsAtTheDepthBound) {
    // Top holds n1.zip, which holds n2.zip ... down to n4.zip, which holds deep.txt.
    std::string previous;
    // Built from the inside out: L4 with deep.txt becomes n4.zip, which moves into L3 before that
    // is packed as n3.zip, and so on until n1.zip is left for Top.
    for (int level = 4; level >= 1; --level) {
        const std::string folder = root + "/L" + std::to_string(level);
        fs::create_directories(folder);
        if (level == 4) vqtest::writeText(folder + "/deep.txt", "deep");
        if (!previous.empty())
            fs::rename(previous, folder + "/" + fs::path(previous).filename().string());
        previous = root + "/n" + std::to_string(level) + ".zip";
        ASSERT_TRUE(ZQZip::zip(previous, "pw", folder, nullptr));
    }
    fs::create_directories(root + "/Top");
    fs::rename(previous, root + "/Top/n1.zip");
    ASSERT_TRUE(ZQZip::zip(archive, "pw", root + "/Top", nullptr));
    // The outer run has depth 0 and writes n1.zip; depths 1, 2 and 3 unpack n1, n2 and n3. The run
    // at depth 3 writes n4.zip and goes no deeper, so that archive stays a file and the call still
    // succeeds.
    ASSERT_TRUE(ZQZip::unzip(archive, "pw", destination, nullptr));
    const std::string top = destination + "/Top";
    EXPECT_FALSE(fs::exists(top + "/n1.zip"));
    EXPECT_FALSE(fs::exists(top + "/L1/n2.zip"));
    EXPECT_FALSE(fs::exists(top + "/L1/L2/n3.zip"));
    EXPECT_TRUE(fs::is_regular_file(top + "/L1/L2/L3/n4.zip"));
    EXPECT_FALSE(fs::exists(top + "/L1/L2/L3/L4"));
}

TEST_F(ZQZipTest, ProgressOfThreeItems) {
    // Clears the fixture's files so that the folder holds exactly three items, as each walked item
    // gives one callback.
    fs::remove_all(data);
    fs::create_directories(data);
    for (const char *name : {"a", "b", "c"}) vqtest::writeText(data + "/" + name, name);
    std::vector<double> packing;
    ASSERT_TRUE(ZQZip::zip(archive, "pw", data, [&](double p) { packing.push_back(p); }));
    ASSERT_EQ(packing.size(), 3u);
    EXPECT_DOUBLE_EQ(packing[0], 100.0 / 3);
    EXPECT_DOUBLE_EQ(packing[1], 200.0 / 3);
    EXPECT_DOUBLE_EQ(packing[2], 100.0);
    std::vector<double> unpacking;
    ASSERT_TRUE(
        ZQZip::unzip(archive, "pw", destination, [&](double p) { unpacking.push_back(p); }));
    // Unpacking divides whole numbers before converting, so the fractions are cut: 100 / 3 gives
    // 33 and 200 / 3 gives 66, where packing reports 33.33 and 66.67.
    EXPECT_EQ(unpacking, (std::vector<double>{33, 66, 100}));
}

TEST_F(ZQZipTest, UnpacksAesEntries) {
    for (int strength : {1, 3}) {
        vqtest::AesZipEntry first{"Data/a.txt", std::string(3000, 'a'), "aes-pw"};
        vqtest::AesZipEntry second{"Data/sub/b.txt", "bee", "aes-pw"};
        first.strength = second.strength = strength;
        // The type bits are masked off while unpacking, which leaves 0600 for the check below.
        second.mode = 0100600;
        writeBytes(archive, vqtest::aesZipArchive({first, second}));
        // A folder of its own for each round, so files from the first cannot satisfy the second.
        const std::string out = destination + std::to_string(strength);
        // The wrong password is tried first, so the good run also shows that a failed attempt does
        // not get in its way.
        EXPECT_FALSE(ZQZip::unzip(archive, "wrong", out, nullptr));
        EXPECT_FALSE(fs::exists(out + "/Data/a.txt"));
        ASSERT_TRUE(ZQZip::unzip(archive, "aes-pw", out, nullptr)) << strength;
        EXPECT_EQ(vqtest::readText(out + "/Data/a.txt"), first.content);
        EXPECT_EQ(vqtest::readText(out + "/Data/sub/b.txt"), "bee");
        EXPECT_EQ(fs::status(out + "/Data/sub/b.txt").permissions(),
                  fs::perms::owner_read | fs::perms::owner_write);
    }
}

TEST_F(ZQZipTest, NamesLeadingOutsideAreRefused) {
    const std::string outside = root + "/outside";
    fs::create_directories(outside);
    fs::create_directories(destination);
    // This link lies inside the destination but leads to its sibling, so "link/x" looks harmless
    // by name and is refused only when the folder is entered.
    fs::create_directory_symlink(outside, destination + "/link");
    // Covers parent components at several places, absolute names, a backslash that is read as a
    // slash, and the link.
    const std::vector<std::string> names = {
        "../x", "/etc/x", outside + "/abs", "a/../../x", "..\\x", "link/x", "ok/../../x",
    };
    for (const std::string &name : names) {
        // The allowed first entry is unpacked before the refused one is reached, so the failure
        // comes from the second name and not from an unusable archive.
        writeRawArchive(archive, {{"first.txt", 0100644}, {name, 0100644}});
        EXPECT_FALSE(ZQZip::unzip(archive, std::nullopt, destination, nullptr)) << name;
    }
    // The names with ".." would all land here if they were followed.
    EXPECT_FALSE(fs::exists(root + "/x"));
    EXPECT_TRUE(fs::is_empty(outside));
    // A link that stays inside the destination is followed.
    fs::create_directories(destination + "/real");
    // The link resolves to a path below the destination's real path, which is the condition for
    // following it.
    fs::create_directory_symlink(destination + "/real", destination + "/inner-link");
    writeRawArchive(archive, {{"inner-link/y", 0100644}});
    EXPECT_TRUE(ZQZip::unzip(archive, std::nullopt, destination, nullptr));
    EXPECT_EQ(vqtest::readText(destination + "/real/y"), "x");
}

TEST_F(ZQZipTest, PermissionsAreMaskedAndDatesKept) {
    // Only the 0777 bits are applied, so 0104755 loses its set-user-ID bit and becomes 0755. The
    // entry with mode 0 gets the process's default instead.
    writeRawArchive(archive, {{"suid", 0104755}, {"plain", 0100640}, {"none", 0}});
    ASSERT_TRUE(ZQZip::unzip(archive, std::nullopt, destination, nullptr));
    struct stat info {};
    ASSERT_EQ(::stat((destination + "/suid").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    ASSERT_EQ(::stat((destination + "/plain").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat((destination + "/none").c_str(), &info), 0);
    // umask can be read only by setting it, so the next call puts the old value back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // With a mask of 022, for example, this is 0644.
    EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);

    // A file's modification time survives packing and unpacking (to the even second).
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * 40);
    const auto even = std::chrono::time_point_cast<std::chrono::seconds>(when);
    // DOS times count in steps of two seconds, so an odd second would not come back. The remainder
    // has the sign of the count, so both 1001 and -1001 move to an even value, 1000 and -1000.
    const fs::file_time_type stamp(even -
                                   std::chrono::seconds(even.time_since_epoch().count() % 2));
    fs::last_write_time(data + "/a.txt", stamp);
    // Narrower than the 0644 that a mask of 022 would give, so a default mode would be noticed.
    fs::permissions(data + "/a.txt", fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(ZQZip::zip(archive, "pw", data, nullptr));
    ASSERT_TRUE(ZQZip::unzip(archive, "pw", destination, nullptr));
    EXPECT_EQ(fs::last_write_time(destination + "/Data/a.txt"), stamp);
    EXPECT_EQ(fs::status(destination + "/Data/a.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ZQZipTest, PackingFailuresWriteNoArchive) {
    // A password beyond 7-bit ASCII writes nothing.
    EXPECT_FALSE(ZQZip::zip(archive, "pässword", data, nullptr));
    EXPECT_FALSE(fs::exists(archive));
    // No such folder.
    EXPECT_FALSE(ZQZip::zip(archive, "pw", root + "/missing", nullptr));
    EXPECT_FALSE(fs::exists(archive));
    // A file that cannot be read (this one fails every read, for root too): no archive, and
    // an older archive stays as it was.
    vqtest::writeText(archive, "older archive");
    // The name sorts after "a.txt" and "e", so packing fails with entries already written to the
    // temporary archive.
    fs::create_symlink("/proc/self/mem", data + "/unreadable");
    EXPECT_FALSE(ZQZip::zip(archive, "pw", data, nullptr));
    EXPECT_EQ(vqtest::readText(archive), "older archive");
    // The temporary archive would be listed here as a name starting with ".data.zip.zipping-", so
    // this shows it was removed.
    EXPECT_EQ(namesIn(root), (std::vector<std::string>{"Data", "data.zip"}));
    // The archive's folder does not exist.
    fs::remove(data + "/unreadable");
    // The temporary archive is made in the target's folder, and zip does not create that folder.
    EXPECT_FALSE(ZQZip::zip(root + "/no/such/a.zip", "pw", data, nullptr));
}

TEST_F(ZQZipTest, UnpackingFailures) {
    EXPECT_FALSE(ZQZip::unzip(root + "/missing.zip", "pw", destination, nullptr));
    vqtest::writeText(archive, "not an archive at all");
    EXPECT_FALSE(ZQZip::unzip(archive, "pw", destination, nullptr));
    // A folder where the archive puts a file.
    ASSERT_TRUE(ZQZip::zip(archive, std::nullopt, data, nullptr));
    fs::create_directories(destination + "/Data/a.txt");
    // A file cannot be renamed over a directory, so the last step of writing the entry fails and
    // the folder stays.
    EXPECT_FALSE(ZQZip::unzip(archive, std::nullopt, destination, nullptr));
    EXPECT_TRUE(fs::is_directory(destination + "/Data/a.txt"));
}

TEST_F(ZQZipTest, InfoZipUnzipOpensPasswordArchives) {
    ASSERT_TRUE(ZQZip::zip(archive, "s3cret", data, nullptr));
    // A separate program reads the archive, so an error shared by this library's writer and reader
    // would not go unseen. The test needs the tool at this path.
    vqtest::ToolRun run =
        vqtest::runTool("/usr/bin/unzip", {"-q", "-P", "s3cret", archive, "-d", destination});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(vqtest::readText(destination + "/Data/a.txt"), "alpha");
    EXPECT_TRUE(fs::exists(destination + "/Data/e/.DS_Store"));
}

}  // namespace
