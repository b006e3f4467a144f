// An older device recognised from its volume files alone (no registration), as the tool and
// the fuzz target use it.
#include <sys/stat.h>

#include "watch_test_support.h"

namespace {

using vq::identifyOlderDevice;
using vq::ZQDeviceIds;
using vq::ZQOlderDeviceIdentity;

class OlderDeviceIdentification : public testing::Test {
protected:
    void SetUp() override {
        // The log path is process-wide state, so TearDown sets it back to none for the tests that
        // follow.
        vq::ZQLog::setPath(vqtest::logPath());
        media = vqtest::freshTestFolder();
    }
    void TearDown() override { vq::ZQLog::setPath(std::nullopt); }
    vqtest::fs::path media;
};

// All three layouts lie in one folder, so nothing but the product id can decide which of them is
// read.
TEST_F(OlderDeviceIdentification, TheProductIdChoosesTheGeneration) {
    vqtest::makeSecondGeneration(media, "S2", "S2");
    vqtest::makeThirdGeneration(media, "S3", "S3");
    // The version bytes "312" are shown as "3.12", and the sixteen 0x11 bytes become the GUID text
    // expected as the serial number.
    vqtest::makeBrisko(media, vqtest::briskoDataFile("B", "312", std::string(16, '\x11')));
    const ZQOlderDeviceIdentity second = identifyOlderDevice(media.string(), "1401", false);
    EXPECT_EQ(second.kind, ZQDeviceIds::olmera2());
    EXPECT_EQ(second.serialNumber, "S2");
    // The volume files of this generation hold no name, so it stays empty here. A name is filled
    // in only at registration.
    EXPECT_EQ(second.deviceName, "");
    // makeSettingsDatabase leaves the version "0100" in the database, which is shown as "1.00".
    EXPECT_EQ(second.version, "1.00");
    // The added slash checks that a root path ending in a separator finds the same files.
    const ZQOlderDeviceIdentity third = identifyOlderDevice(media.string() + "/", "2201", false);
    EXPECT_EQ(third.kind, ZQDeviceIds::olmera3());
    EXPECT_EQ(third.serialNumber, "S3");
    const ZQOlderDeviceIdentity brisko = identifyOlderDevice(media.string(), "2001", false);
    EXPECT_EQ(brisko.kind, ZQDeviceIds::brisko());
    EXPECT_EQ(brisko.serialNumber, "11111111-1111-1111-1111-111111111111");
    EXPECT_EQ(brisko.deviceName, "B");
    EXPECT_EQ(brisko.version, "3.12");
    // The product id is compared whole: "1401 " with a trailing blank is as unknown as "2202",
    // although the folder holds files for every generation.
    for (const char *other : {"2202", "1401 ", "", "1-1"}) {
        EXPECT_EQ(identifyOlderDevice(media.string(), other, true).kind, ZQDeviceIds::unknown());
    }
}

TEST_F(OlderDeviceIdentification, ABlankBriskoIdentifierIsLeftAloneWhenNotWriting) {
    // briskoDataFile fills the identifier with sixteen zero bytes by default, which counts as
    // blank. The third argument, false, forbids writing a new one, so the device is recognised
    // with an empty serial number.
    const std::string bytes = vqtest::briskoDataFile("blank");
    vqtest::makeBrisko(media, bytes);
    const ZQOlderDeviceIdentity identity = identifyOlderDevice(media.string(), "2001", false);
    EXPECT_EQ(identity.kind, ZQDeviceIds::brisko());
    EXPECT_EQ(identity.serialNumber, "");
    EXPECT_EQ(vqtest::readBytes(media / "DRAVL2.DAT"), bytes);
}

TEST_F(OlderDeviceIdentification, BriskoNamesAndVersionsFromAnyBytes) {
    const struct {
        std::string name;
        std::string version;
        const char *shownName;
        const char *shownVersion;
    } cases[] = {
        {std::string(48, 'n'), "100", "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", "1.00"},
        {"\xe5\x90\x8d\xe5", "1\x01\xff", "", "1.??"},  // cut inside a character
        {"", std::string("\0\0\0", 3), "", "?.??"},
        {"a\0b", "9 z", "a", "9. z"},
    };
    for (const auto &c : cases) {
        std::string bytes = vqtest::briskoDataFile("", c.version, std::string(16, '\x22'));
        // The name field covers bytes 12 to 59. The 48 letters of the first case fill it without a
        // terminating NUL, so reading must stop at the identifier in byte 60.
        std::copy(c.name.begin(), c.name.end(), bytes.begin() + 12);
        vqtest::makeBrisko(media, bytes);
        const ZQOlderDeviceIdentity identity = identifyOlderDevice(media.string(), "2001", true);
        EXPECT_EQ(identity.deviceName, c.shownName) << c.shownVersion;
        EXPECT_EQ(identity.version, c.shownVersion);
    }
}

TEST_F(OlderDeviceIdentification, SerialFilesThatAreNoPlainShortFilesAreRefused) {
    // A named pipe would block a reader: it is passed over at once.
    vqtest::fs::create_directories(media / "SONAKI2");
    // Opening a pipe for reading waits until some writer opens it, and none does here, so a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo((media / "SONAKI2" / "CurSerialNo.txt").c_str(), 0644), 0);
    EXPECT_EQ(identifyOlderDevice(media.string(), "1401", true).kind, ZQDeviceIds::unknown());
    // A folder, and a file above 4096 bytes.
    vqtest::fs::create_directories(media / "SONAKI3" / "serialNo.dat");
    EXPECT_EQ(identifyOlderDevice(media.string(), "2201", true).kind, ZQDeviceIds::unknown());
    // The folder named serialNo.dat has to go first, or the helper could not create a file of that
    // name.
    vqtest::fs::remove_all(media / "SONAKI3");
    vqtest::makeThirdGeneration(media, std::string(4097, 'x'));
    EXPECT_EQ(identifyOlderDevice(media.string(), "2201", true).kind, ZQDeviceIds::unknown());
    // The limit includes its own value: 4096 bytes are read as a serial number, one more byte is
    // refused.
    vqtest::makeThirdGeneration(media, std::string(4096, 'x'));
    EXPECT_EQ(identifyOlderDevice(media.string(), "2201", true).serialNumber,
              std::string(4096, 'x'));
    // A settings database that is a folder counts as none.
    vqtest::makeThirdGeneration(media, "F");
    vqtest::fs::create_directories(media / "SONAKI3" / "setting" / "F_Sets.db");
    // The device is still recognised, with the version shown when no database exists.
    EXPECT_EQ(identifyOlderDevice(media.string(), "2201", true).version, "00.00");
}

TEST(SerialNumbers, ThoseThatCouldLeaveTheirFolderAreUnsafe) {
    // Only a whole name of "." or ".." is refused for its dots, so "a..b" and ".x" pass.
    // Separators of either kind and control characters are refused anywhere. The empty serial
    // passes this check, so callers must test for it themselves.
    const struct {
        std::string serial;
        bool safe;
    } cases[] = {
        {"RVL32-0001", true}, {"a..b", true},
        {"名刺", true},       {".x", true},
        {"..", false},        {".", false},
        {"../x", false},      {"x/..", false},
        {"a\\b", false},      {std::string("a\0b", 3), false},
        {"a\nb", false},      {"a\x1f", false},
        {"a\x7f", false},     {"", true},
    };
    for (const auto &c : cases) EXPECT_EQ(vq::isSafeSerialNumber(c.serial), c.safe) << c.serial;
}

}  // namespace
