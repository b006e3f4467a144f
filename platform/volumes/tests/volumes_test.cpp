// The USB volume listing over sysfs trees and mount tables made by the tests.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/exception.h"
#include "platform/volumes.h"
#include "usb_volume_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::volumes::listUsbDevices;
using platform::volumes::UsbDevice;
using platform::volumes::UsbReadFailure;
using vqtest::FixtureDisk;
using vqtest::FixtureUsbDevice;

// Lists USB devices from a made-up sysfs tree and mount table and checks the ids, names, disks,
// mount points and failures reported. SetUp builds the tree in a fresh folder and points the
// listing's sources at it; a test then adds devices and mounts before calling listUsbDevices. The
// sources are set outside the test object, so TearDown has to put them back. The tests of ids and
// of mount table text at the end need no tree, as they pass strings straight to the parsing
// functions.
class UsbVolumes : public testing::Test {
protected:
    void SetUp() override {
        folder = vqtest::freshTestFolder();
        tree.emplace(folder);
        platform::volumes::setSources({tree->root(), tree->mountInfoPath()});
    }
    void TearDown() override { platform::volumes::resetSources(); }

    fs::path folder;
    // Optional because the tree can be built only once SetUp has a folder, and because the test of
    // mounts replaces it for each of its cases.
    std::optional<vqtest::SysfsTree> tree;
};

TEST_F(UsbVolumes, AMatchingDeviceGivesItsIdsReleaseNameDiskAndVolume) {
    tree->add(FixtureUsbDevice{});
    // The mount table knows a volume only by its device number, so 8:17 is what ties this path to
    // the first partition of disk sdb. The space in the path has to come back unchanged.
    tree->mount("8:17", "/media/card device");
    FixtureUsbDevice other;  // another product of the same maker
    other.entry = "1-2";
    other.idProduct = "2001";
    tree->add(other);
    FixtureUsbDevice stranger;  // another maker's device with the same product id
    stranger.entry = "2-1";
    stranger.idVendor = "1d6b";
    tree->add(stranger);

    const std::vector<UsbDevice> found = listUsbDevices(0x0a1b, 0x1401);
    ASSERT_EQ(found.size(), 1u);
    const UsbDevice &device = found[0];
    EXPECT_EQ(device.entryName, "1-1");
    EXPECT_EQ(device.vendorId, 0x0a1b);
    EXPECT_EQ(device.productId, 0x1401);
    EXPECT_EQ(device.release, 256);  // "0100" read as hexadecimal
    EXPECT_EQ(device.registryName, "Card Device");
    EXPECT_EQ(device.diskName, "sdb");
    EXPECT_EQ(device.volumePath, "/media/card device");
    EXPECT_EQ(device.failure, UsbReadFailure::none);

    // The two decoys share one id each with the wanted device, so a listing that compared only the
    // vendor or only the product would return too many here or above.
    ASSERT_EQ(listUsbDevices(0x0a1b, 0x2001).size(), 1u);
    EXPECT_EQ(listUsbDevices(0x0a1b, 0x2001)[0].entryName, "1-2");
    EXPECT_TRUE(listUsbDevices(0x0a1b, 0x2201).empty());
}

TEST_F(UsbVolumes, DevicesComeInTheOrderOfTheirNames) {
    // Added out of order, so that neither the order of creation nor its reverse gives the expected
    // result.
    for (const char *entry : {"3-1", "1-4.2", "1-4.1"}) {
        FixtureUsbDevice device;
        device.entry = entry;
        // Without a disk the device is still listed, with its disk name and volume path left
        // empty.
        device.disk.reset();
        tree->add(device);
    }
    std::vector<std::string> names;
    for (const UsbDevice &device : listUsbDevices(0x0a1b, 0x1401)) {
        names.push_back(device.entryName);
        EXPECT_TRUE(device.diskName.empty());
        EXPECT_TRUE(device.volumePath.empty());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"1-4.1", "1-4.2", "3-1"}));
}

// Which mount counts: the first partition's; the disk's own only when it has no partitions.
TEST_F(UsbVolumes, TheVolumeIsTheFirstPartitionsOrThatOfADiskWithoutPartitions) {
    // In each case 8:16 is the disk and 8:17 and 8:18 are its partitions. In the first, 8:18 is
    // mounted ahead of 8:17 and "/a" is still expected: the order of partitions decides, not that
    // of the mount table. Table order counts only when one number is mounted twice.
    const struct {
        const char *name;
        std::vector<FixtureDisk::Partition> partitions;
        std::vector<std::pair<std::string, std::string>> mounts;
        const char *volume;
    } cases[] = {
        {"first partition",
         {{"sdb1", "8:17"}, {"sdb2", "8:18"}},
         {{"8:18", "/b"}, {"8:17", "/a"}},
         "/a"},
        {"first partition not mounted", {{"sdb1", "8:17"}, {"sdb2", "8:18"}}, {{"8:18", "/b"}}, ""},
        {"the disk itself", {}, {{"8:16", "/whole"}}, "/whole"},
        {"a disk with partitions is not looked up itself",
         {{"sdb1", "8:17"}},
         {{"8:16", "/whole"}},
         ""},
        {"nothing mounted", {}, {}, ""},
        {"the first of two mounts",
         {{"sdb1", "8:17"}},
         {{"8:17", "/one"}, {"8:17", "/two"}},
         "/one"},
        {"escapes decoded", {}, {{"8:16", "/media/a b\\c"}}, "/media/a b\\c"},
    };
    int n = 0;
    for (const auto &c : cases) {
        // A folder for each case keeps the devices and mounts of earlier cases out of the listing;
        // the sources must then be set again, as they still name the previous tree.
        const fs::path own = folder / std::to_string(n++);
        fs::create_directories(own);
        tree.emplace(own);
        platform::volumes::setSources({tree->root(), tree->mountInfoPath()});
        FixtureUsbDevice device;
        device.disk = FixtureDisk{"sdb", "8:16", c.partitions};
        tree->add(device);
        for (const auto &[number, point] : c.mounts) tree->mount(number, point);
        const std::vector<UsbDevice> found = listUsbDevices(0x0a1b, 0x1401);
        // Guards the access to the first element below; a failure here ends the whole test, not
        // just this case.
        ASSERT_EQ(found.size(), 1u) << c.name;
        EXPECT_EQ(found[0].volumePath, c.volume) << c.name;
    }
}

TEST_F(UsbVolumes, AttributesThatCannotBeReadAreReportedAndTheDeviceStillListed) {
    FixtureUsbDevice badRelease;
    // The point is no hexadecimal digit, so the file reads well but its text cannot become a
    // number.
    badRelease.bcdDevice = "1.00";
    const fs::path first = tree->add(badRelease);
    FixtureUsbDevice unreadableName;
    unreadableName.entry = "1-2";
    const fs::path second = tree->add(unreadableName);
    fs::remove(second / "product");
    // Removing the file would not be enough: a missing product is accepted, as the third device
    // shows. A folder in its place exists but cannot be read as text.
    fs::create_directory(second / "product");  // reading it fails (EISDIR)
    FixtureUsbDevice noName;
    noName.entry = "1-3";
    noName.product.reset();
    tree->add(noName);
    tree->mount("8:17", "/media/x");

    const std::vector<UsbDevice> found = listUsbDevices(0x0a1b, 0x1401);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].failure, UsbReadFailure::release);
    // The error code tells the two kinds of release failure apart: zero when the text was read but
    // is malformed, the system's error when reading itself failed, as at the end of this test.
    EXPECT_EQ(found[0].errorCode, 0);  // the text was bad
    EXPECT_TRUE(found[0].diskName.empty());
    EXPECT_EQ(found[1].failure, UsbReadFailure::name);
    EXPECT_EQ(found[1].errorCode, EISDIR);
    // The release was read before the name failed, and it is kept.
    EXPECT_EQ(found[1].release, 256);
    // The third device, with the same default disk, does get "/media/x", so the empty path here
    // comes from the failed name and not from a missing mount.
    EXPECT_TRUE(found[1].volumePath.empty());
    // A device without a product string is no failure: its name is empty.
    EXPECT_EQ(found[2].failure, UsbReadFailure::none);
    EXPECT_EQ(found[2].registryName, "");
    EXPECT_EQ(found[2].volumePath, "/media/x");

    // The ids are untouched, so the device still matches and stays first; only the cause of its
    // release failure changes, from bad text to a missing file.
    fs::remove(first / "bcdDevice");
    EXPECT_EQ(listUsbDevices(0x0a1b, 0x1401)[0].errorCode, ENOENT);
}

TEST_F(UsbVolumes, ADeviceFolderThatCannotBeListedIsAFolderFailure) {
    const fs::path device = tree->add(FixtureUsbDevice{});
    // Its attributes can be opened by name, but the folder cannot be listed.
    ASSERT_EQ(::chmod(device.c_str(), 0111), 0);
    {
        vqtest::PlainFileAccess plain;
        const std::vector<UsbDevice> found = listUsbDevices(0x0a1b, 0x1401);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].failure, UsbReadFailure::folder);
        EXPECT_EQ(found[0].errorCode, EACCES);
        EXPECT_TRUE(found[0].diskName.empty());
    }
    // With the rights restored the same device reads without failure, which shows that the
    // permission alone caused it.
    ASSERT_EQ(::chmod(device.c_str(), 0755), 0);
    EXPECT_EQ(listUsbDevices(0x0a1b, 0x1401)[0].failure, UsbReadFailure::none);
}

TEST_F(UsbVolumes, InterfacesAndUnreadableIdsAreNotMatched) {
    tree->add(FixtureUsbDevice{});
    // An interface folder on the bus: no ids of its own.
    fs::create_directories(folder / "sys" / "bus" / "usb" / "devices" / "1-1:1.0");
    FixtureUsbDevice garbled;
    garbled.entry = "1-9";
    // The "g" makes the vendor id unparsable. With no id to compare, the device is left out
    // altogether, unlike a bad release, which is reported on a device that has already matched.
    garbled.idVendor = "0a1g";
    tree->add(garbled);
    const std::vector<UsbDevice> found = listUsbDevices(0x0a1b, 0x1401);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].entryName, "1-1");
}

TEST_F(UsbVolumes, ASysfsWithoutAUsbBusListsNothing) {
    // Only the bus folder goes and the sysfs root stays. That counts as a system without USB and
    // gives an empty list; a missing root raises an exception, as the next test shows.
    fs::remove_all(folder / "sys" / "bus" / "usb");
    EXPECT_TRUE(listUsbDevices(0x0a1b, 0x1401).empty());
}

TEST_F(UsbVolumes, AnUnreadableSysfsRootRaisesThePlatformsError) {
    platform::volumes::setSources({(folder / "missing").string(), tree->mountInfoPath()});
    // Caught by hand because both the name and the reason of the exception are checked; FAIL
    // covers the case where the call returns normally.
    try {
        listUsbDevices(0x0a1b, 0x1401);
        FAIL() << "nothing was raised";
    } catch (const platform::Exception &failure) {
        EXPECT_EQ(failure.name(), "Error");
        EXPECT_EQ(failure.reason(), "Error: Couldn't create a USB matching dictionary");
    }
}

TEST_F(UsbVolumes, AnUnreadableMountTableMountsNothing) {
    tree->add(FixtureUsbDevice{});
    tree->mount("8:17", "/media/x");
    // Set after the device and its mount were added: the tree stays the same, but the table path
    // now names no file. The disk is still found, and only the volume path is lost.
    platform::volumes::setSources({tree->root(), (folder / "no-mountinfo").string()});
    const std::vector<UsbDevice> found = listUsbDevices(0x0a1b, 0x1401);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].diskName, "sdb");
    EXPECT_EQ(found[0].volumePath, "");
}

TEST(UsbIds, AreOneToFourHexadecimalDigits) {
    const struct {
        const char *text;
        // Empty where the text must be refused. The limit of four digits does not count the "0x"
        // prefix and keeps the value within 16 bits: "12345" would be 0x12345, above 0xffff.
        std::optional<uint16_t> value;
    } cases[] = {
        {"0a1b", 0x0a1b}, {"0A1B", 0x0a1b}, {"0x0a1b", 0x0a1b}, {"0XFFFF", 0xffff}, {"1b", 0x1b},
        {"0100", 0x100},  {"0", 0},         {"", {}},           {"0x", {}},         {"12345", {}},
        {"0a1g", {}},     {" 0a1b", {}},    {"0a1b ", {}},      {"1.00", {}},       {"-1", {}},
    };
    for (const auto &c : cases) EXPECT_EQ(platform::volumes::parseUsbId(c.text), c.value) << c.text;
}

TEST(MountTable, FieldsAreUnescapedAndTheFirstLineOfTheNumberWins) {
    using platform::volumes::mountPointOf;
    using platform::volumes::unescapeMountField;
    // An escape is a backslash and three octal digits: \040 is 4 * 8 = 32, a space, and \134 is 64
    // + 24 + 4 = 92, a backslash. Anything else stays as written: \04 is too short, 8 is no octal
    // digit, and \777 is 511, which does not fit in a byte.
    const struct {
        const char *field;
        const char *text;
    } fields[] = {
        {"/media/a\\040b", "/media/a b"},
        {"\\011tab\\012", "\ttab\n"},
        {"back\\134", "back\\"},
        {"\\04", "\\04"},
        {"\\089", "\\089"},
        {"\\", "\\"},
        {"\\777x", "\\777x"},
        {"plain", "plain"},
    };
    for (const auto &f : fields) EXPECT_EQ(unescapeMountField(f.field), f.text) << f.field;

    // The third field is the device number and the fifth the mount point; the fourth, "/mnt1" in
    // the first line, must not be taken for it. The short line has to be skipped without hiding
    // the lines after it.
    const std::string table =
        "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw\n"
        "37 35 8:17 / /media/one rw - vfat /dev/sdb1 rw\n"
        "short line\n"
        "38 35 8:17 / /media/two rw - vfat /dev/sdb1 rw\n";
    EXPECT_EQ(mountPointOf(table, "8:17"), "/media/one");
    EXPECT_EQ(mountPointOf(table, "98:0"), "/mnt2");
    // "8:1" is the beginning of "8:17", so the number has to be compared as a whole field.
    EXPECT_EQ(mountPointOf(table, "8:1"), std::nullopt);
    EXPECT_EQ(mountPointOf("", "8:17"), std::nullopt);
}

}  // namespace
