// The vq3-olddev tool, run as a program with HOME pointed at an empty folder, over volume
// folders, a sysfs tree and a mount table made by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "olddev_runs.h"
#include "platform/plist.h"
#include "tool_runs.h"
#include "usb_volume_fixture.h"
#include "vq/olddevices.h"

namespace {

namespace fs = std::filesystem;
using vqtest::runOlddev;
using vqtest::ToolRun;

// Each test runs the program on volume folders laid out as the devices would have them and
// compares what it prints. SetUp builds three volumes, one per product id, from small files and
// settings databases, and the tests then identify them directly, find them through a made sysfs
// tree, or read a settings database alone. Several checks also make sure that a run leaves no
// trace: no new file and no changed byte. The helper below creates the parent folders first, and
// its temporary stream closes the file at the end of the statement.
void writeBytes(const fs::path &path, const std::string &bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The DAO type chooses the generation. Creating the table is all it takes for the version to read
// as 1.00 in the tests below.
template <typename SysSet>
void makeSettingsDatabase(const fs::path &path) {
    fs::create_directories(path.parent_path());
    auto db = std::make_shared<vq::ZQSQLite>(path.string());
    db->open();
    SysSet(db).createTable();
}

class Vq3OlddevTool : public vqtest::FreshHomeTest {
protected:
    void SetUp() override {
        vqtest::FreshHomeTest::SetUp();
        media = fs::path(home) / "media";
        second = media / "RVL32";
        // The line end belongs to the file and not to the serial number: the expected output is
        // plain "L32-0042".
        writeBytes(second / "SONAKI2" / "CurSerialNo.txt", "L32-0042\r\n");
        makeSettingsDatabase<vq::ZQOlmera2SysSetDao>(second / "SONAKI2" / "L32-0042_Sets.db");
        third = media / "RVL41";
        // The length is given because the text holds a zero byte that would otherwise end it: A,
        // space, B, three bytes of a UTF-8 wide space, C and the zero make 8. The literal is split
        // so that C is not read as another hex digit. The serial number is expected as "ABC",
        // without the spaces and the zero.
        writeBytes(third / "SONAKI3" / "serialNo.dat", std::string("A B\xE3\x80\x80"
                                                                   "C\0",
                                                                   8));
        // The file name uses the cleaned serial "ABC", not the raw bytes written above.
        makeSettingsDatabase<vq::ZQOlmera3SysSetDao>(third / "SONAKI3" / "setting" / "ABC_Sets.db");
        brisko = media / "PL07";
        // Starts as zeros, so every part not filled below reads as empty.
        std::string data(256, '\0');
        const std::string name = "名刺入れ";
        // Four characters of three UTF-8 bytes each fill offsets 12 to 23, and the zeros after
        // them end the name.
        std::copy(name.begin(), name.end(), data.begin() + 12);
        // The three digits at offsets 8 to 10 are expected as version "2.01".
        data[8] = '2';
        data[9] = '0';
        data[10] = '1';
        // Fills offsets 60 to 75 with a0 to af, so each byte can be traced in the printed serial,
        // which groups them as 4, 2, 2, 2 and 6 bytes.
        for (int i = 0; i < 16; ++i) data[60 + i] = char(0xa0 + i);
        writeBytes(brisko / "DRAVL2.DAT", data);
        fs::create_directories(brisko / "CARDPIC");
    }

    fs::path media, second, third, brisko;
};

TEST_F(Vq3OlddevTool, IdentifyPrintsKindSerialNameAndVersion) {
    ToolRun run = runOlddev({"identify", second.string(), "1401"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "kind: 2 RVL32\nserial: L32-0042\nname: \nversion: 1.00\n");
    EXPECT_EQ(runOlddev({"identify", third.string(), "2201"}).output,
              "kind: 5 RVL41\nserial: ABC\nname: \nversion: 1.00\n");
    EXPECT_EQ(runOlddev({"identify", brisko.string(), "2001"}).output,
              "kind: 4 PL07\nserial: a0a1a2a3-a4a5-a6a7-a8a9-aaabacadaeaf\nname: 名刺入れ\n"
              "version: 2.01\n");
    // The folder is a valid volume, but for another product id, so it must not be recognised.
    EXPECT_EQ(runOlddev({"identify", second.string(), "2201"}).status, 1);
    EXPECT_EQ(runOlddev({"identify", second.string()}).status, 2);
    // Nothing is registered.
    EXPECT_FALSE(fs::exists(fs::path(home) / "Library"));
}

TEST_F(Vq3OlddevTool, ABriskoDeviceWithoutAnIdentifierIsShownAndNotWritten) {
    // The 16 bytes at offset 60 stay zero here, which the program has to show as no identifier.
    std::string data(256, '\0');
    data[8] = data[9] = data[10] = '1';
    writeBytes(brisko / "DRAVL2.DAT", data);
    ToolRun run = runOlddev({"identify", brisko.string(), "2001"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "kind: 4 PL07\nserial: (no identifier yet)\nname: \nversion: 1.11\n");
    // Compares the whole file with what was written, so an identifier stored by the run would be
    // noticed.
    std::ifstream in(brisko / "DRAVL2.DAT", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), data);
}

TEST_F(Vq3OlddevTool, ScanListsTheAttachedDevicesOfTheMakersVendorId) {
    vqtest::SysfsTree tree(fs::path(home) / "fixture");
    // The partition number joins the two sources: it is given to the disk in sysfs and again to
    // the mount entry, and through it a USB device leads to its volume.
    const struct {
        const char *entry, *product, *disk, *partition;
        fs::path volume;
    } devices[] = {{"1-1", "1401", "sdb", "8:17", second},
                   {"1-2", "2201", "sdc", "8:33", third},
                   {"1-3", "2001", "sdd", "8:49", brisko}};
    for (const auto &d : devices) {
        vqtest::FixtureUsbDevice device;
        device.entry = d.entry;
        device.idProduct = d.product;
        device.disk =
            vqtest::FixtureDisk{d.disk, "8:0", {{std::string(d.disk) + "1", d.partition}}};
        tree.add(device);
        tree.mount(d.partition, d.volume.string());
    }
    // Kept in a variable because the same command runs twice, before and after the settings exist.
    const std::vector<std::string> arguments = {"scan", "--sysfs", tree.root(), "--mountinfo",
                                                tree.mountInfoPath()};

    // Without the vendor id in the settings nothing can be matched.
    ToolRun unset = runOlddev(arguments);
    EXPECT_EQ(unset.status, 1);

    const fs::path settings =
        fs::path(home) / "Library/Application Support/TORVANE/VQ-3/daemon.settings";
    // The home folder starts empty, so the settings folder has to be made first.
    fs::create_directories(settings.parent_path());
    // The fixture devices keep their default vendor id, and this value has to match it for them to
    // be listed.
    ASSERT_TRUE(
        plist::writeFile(settings.string(), plist::Value(plist::Dict{{"usbVendorId", "0a1b"}})));
    ToolRun run = runOlddev(arguments);
    ASSERT_EQ(run.status, 0) << run.output;
    // The devices are expected as 1401, 2001, 2201 although they were added as 1401, 2201, 2001,
    // so the listing does not follow the order of adding.
    EXPECT_EQ(run.output,
              "3 device(s)\n"
              "0a1b:1401 release 256 \"Card Device\" sdb at " +
                  second.string() +
                  "\n"
                  "  kind: 2 RVL32\n  serial: L32-0042\n  name: \n  version: 1.00\n"
                  "0a1b:2001 release 256 \"Card Device\" sdd at " +
                  brisko.string() +
                  "\n"
                  "  kind: 4 PL07\n  serial: a0a1a2a3-a4a5-a6a7-a8a9-aaabacadaeaf\n"
                  "  name: 名刺入れ\n  version: 2.01\n"
                  "0a1b:2201 release 256 \"Card Device\" sdc at " +
                  third.string() +
                  "\n"
                  "  kind: 5 RVL41\n  serial: ABC\n  name: \n  version: 1.00\n");

    // The vendor id is set by now, so this 1 comes from the missing tree and not from the settings
    // check.
    EXPECT_EQ(runOlddev({"scan", "--sysfs", (fs::path(home) / "none").string()}).status, 1);
    EXPECT_EQ(runOlddev({"scan", "--sysfs"}).status, 2);
}

TEST_F(Vq3OlddevTool, VersionReadsASettingsDatabase) {
    ToolRun run = runOlddev({"version", (second / "SONAKI2" / "L32-0042_Sets.db").string()});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "1.00\n");
    const fs::path missing = fs::path(home) / "missing.db";
    EXPECT_EQ(runOlddev({"version", missing.string()}).status, 1);
    // Reading a version must not create the database it failed to find.
    EXPECT_FALSE(fs::exists(missing));
    // The file exists but does not begin with an SQLite header, so this failure differs from the
    // missing file above.
    writeBytes(fs::path(home) / "garbage.db", std::string(2048, 'x'));
    EXPECT_EQ(runOlddev({"version", (fs::path(home) / "garbage.db").string()}).status, 1);
}

}  // namespace
