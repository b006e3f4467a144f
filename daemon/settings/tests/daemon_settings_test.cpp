// The settings file "daemon.settings": the per-scanner auto-save settings kept in it, the keys
// it keeps, a damaged file and the application's path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/plist.h"
#include "vq/zq_daemon_settings.h"
#include "vq/zq_log.h"
#include "vq/zq_vessaro_file_constants.h"

namespace {

using vq::ZQDaemonSettings;
using vq::ZQTarvikAutoSaveSettingsData;

std::string settingsPath() {
    return vq::ZQVessaroFileConstants::daemonSettingsFilePath();
}

std::string readBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeBytes(const std::string &path, const std::string &bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The settings of a scanner, edited, with one text of its own to tell them apart.
ZQTarvikAutoSaveSettingsData edited(const std::string &serial, const std::string &target) {
    ZQTarvikAutoSaveSettingsData data;
    data.setSerialNumber(serial);
    data.setEdited(true);
    data.setIsExecuteAutoSave(true);
    data.setSaveTargetID(target);
    return data;
}

// The texts under "autoSaveSettings" as a fresh reader of the file sees them.
std::vector<std::string> storedTexts() {
    ZQDaemonSettings reader;
    return reader.autoSaveSettings();
}

class DaemonSettings : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(vq::ZQVessaroFileConstants::daemonSettingsFolderPath());
        vq::ZQLog::setPath(logPath());
    }
    void TearDown() override { vq::ZQLog::setPath(std::nullopt); }
    static std::string logPath() { return std::string(std::getenv("HOME")) + "/test.log"; }
};

TEST_F(DaemonSettings, ALookupForAnUnknownScannerGivesDefaultsAndWritesNothing) {
    ZQDaemonSettings settings;
    ZQTarvikAutoSaveSettingsData found = settings.getTarvikAutoSaveSettings("S-NEW");
    ZQTarvikAutoSaveSettingsData expected;
    expected.setSerialNumber("S-NEW");
    EXPECT_EQ(found, expected);
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
    EXPECT_FALSE(std::filesystem::exists(vq::ZQVessaroFileConstants::daemonSettingsFolderPath()));
}

TEST_F(DaemonSettings, StoresAppendNewScannersAndReplaceKnownOnesInPlace) {
    ZQDaemonSettings settings;
    settings.setTarvikAutoSaveSettings("A", edited("ignored", "a1"));
    settings.setTarvikAutoSaveSettings("B", edited("B", "b1"));
    settings.setTarvikAutoSaveSettings("C", edited("C", "c1"));
    settings.setTarvikAutoSaveSettings("B", edited("B", "b2"));

    // The record takes the serial number it is stored under.
    const std::vector<std::string> expected = {edited("A", "a1").description(),
                                               edited("B", "b2").description(),
                                               edited("C", "c1").description()};
    EXPECT_EQ(settings.autoSaveSettings(), expected);
    // The file says the same to a new reader: the settings round-trip.
    EXPECT_EQ(storedTexts(), expected);
    ZQDaemonSettings reader;
    EXPECT_EQ(reader.getTarvikAutoSaveSettings("B"), edited("B", "b2"));
    EXPECT_EQ(reader.getTarvikAutoSaveSettings("A"), edited("A", "a1"));
    // The file is an XML property list.
    EXPECT_NE(readBytes(settingsPath()).find("<key>autoSaveSettings</key>"), std::string::npos);
}

TEST_F(DaemonSettings, DuplicateSerialsAreFoundFirstAndReplacedTogether) {
    const std::string first = edited("D", "first").description();
    const std::string second = edited("D", "second").description();
    const std::string other = edited("E", "other").description();
    ZQDaemonSettings writer;
    writer.setAutoSaveSettings({first, other, second});

    ZQDaemonSettings settings;
    EXPECT_EQ(settings.getTarvikAutoSaveSettings("D").saveTargetID(), "first");
    settings.setTarvikAutoSaveSettings("D", edited("D", "both"));
    const std::string both = edited("D", "both").description();
    EXPECT_EQ(storedTexts(), (std::vector<std::string>{both, other, both}));
}

TEST_F(DaemonSettings, UnreadableTextsAreSkippedByLookupsAndDroppedByStores) {
    const std::string good = edited("G", "g").description();
    ZQDaemonSettings writer;
    writer.setAutoSaveSettings({"G\tshort", good, ""});

    ZQDaemonSettings settings;
    EXPECT_EQ(settings.getTarvikAutoSaveSettings("G").saveTargetID(), "g");
    EXPECT_EQ(settings.autoSaveSettings().size(), 3u);
    settings.setTarvikAutoSaveSettings("H", edited("H", "h"));
    EXPECT_EQ(storedTexts(), (std::vector<std::string>{good, edited("H", "h").description()}));
}

TEST_F(DaemonSettings, KeysTheDaemonDoesNotKnowAreKept) {
    plist::Dict root;
    root["autoSaveSettings"] =
        plist::Array{plist::Value(edited("K", "k").description()), plist::Value(int64_t{7})};
    root["windowFrame"] = plist::Dict{{"x", plist::Value(int64_t{10})}, {"name", "main"}};
    root["recent"] = plist::Array{plist::Value("a"), plist::Value(true)};
    root["applicationPath"] = "/opt/vq3/bin/vq3-app";
    std::filesystem::create_directories(vq::ZQVessaroFileConstants::daemonSettingsFolderPath());
    ASSERT_TRUE(plist::writeFile(settingsPath(), plist::Value(root)));

    ZQDaemonSettings settings;
    // A list entry that is no text is no setting.
    EXPECT_EQ(settings.autoSaveSettings(),
              std::vector<std::string>{edited("K", "k").description()});
    EXPECT_EQ(settings.applicationPath(), "/opt/vq3/bin/vq3-app");
    settings.setTarvikAutoSaveSettings("L", edited("L", "l"));

    std::optional<plist::Value> written = plist::readFile(settingsPath());
    ASSERT_TRUE(written);
    EXPECT_EQ(*written->get("windowFrame"), root["windowFrame"]);
    EXPECT_EQ(*written->get("recent"), root["recent"]);
    EXPECT_EQ(*written->get("applicationPath"), root["applicationPath"]);
    EXPECT_EQ(*written->get("autoSaveSettings"),
              plist::Value(plist::Array{plist::Value(edited("K", "k").description()),
                                        plist::Value(edited("L", "l").description())}));
}

TEST_F(DaemonSettings, ADamagedFileReadsAsEmptyAndStaysUntilASettingIsStored) {
    const std::vector<std::string> damaged = {
        "<?xml version=\"1.0\"?><plist><dict><key>autoSaveSettings</key>",  // cut short
        "not a property list at all",
        // A readable property list whose root is no dictionary.
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>"
        "<string>X</string></array></plist>\n",
    };
    for (const std::string &bytes : damaged) {
        writeBytes(settingsPath(), bytes);
        ZQDaemonSettings settings;
        EXPECT_TRUE(settings.autoSaveSettings().empty()) << bytes;
        EXPECT_EQ(settings.getTarvikAutoSaveSettings("M").saveTargetID(), "") << bytes;
        EXPECT_EQ(settings.applicationPath(), vq::kDefaultApplicationPath);
        EXPECT_EQ(readBytes(settingsPath()), bytes);

        settings.setTarvikAutoSaveSettings("M", edited("M", "m"));
        EXPECT_EQ(storedTexts(), std::vector<std::string>{edited("M", "m").description()});
    }
    EXPECT_NE(readBytes(logPath()).find("設定ファイル読み込みに失敗"), std::string::npos);
}

TEST_F(DaemonSettings, TheUsbIdsAreNumbersOrHexadecimalTextAndHaveNoDefault) {
    {
        ZQDaemonSettings settings;
        EXPECT_EQ(settings.usbVendorId(), std::nullopt);  // no file
        EXPECT_EQ(settings.usbProductId(), std::nullopt);
    }
    const struct {
        plist::Value stored;
        std::optional<uint16_t> id;
    } cases[] = {
        {int64_t{0x0a1b}, 0x0a1b},
        {int64_t{0}, 0},
        {int64_t{65535}, 0xffff},
        {int64_t{65536}, {}},
        {int64_t{-1}, {}},
        {"0a1b", 0x0a1b},
        {"0x0A1B", 0x0a1b},
        {"1b", 0x1b},
        {"0X1", 1},
        {"", {}},
        {"0x", {}},
        {"12345", {}},
        {"0a1g", {}},
        {" 0a1b", {}},
        {true, {}},
        {1.5, {}},
        {plist::Array{}, {}},
    };
    std::filesystem::create_directories(vq::ZQVessaroFileConstants::daemonSettingsFolderPath());
    for (const auto &c : cases) {
        ASSERT_TRUE(
            plist::writeFile(settingsPath(), plist::Value(plist::Dict{{"usbVendorId", c.stored}})));
        ZQDaemonSettings vendor;
        EXPECT_EQ(vendor.usbVendorId(), c.id) << "case " << (&c - cases);
        EXPECT_EQ(vendor.usbProductId(), std::nullopt);
        ASSERT_TRUE(plist::writeFile(settingsPath(),
                                     plist::Value(plist::Dict{{"usbProductId", c.stored}})));
        ZQDaemonSettings product;
        EXPECT_EQ(product.usbProductId(), c.id) << "case " << (&c - cases);
        EXPECT_EQ(product.usbVendorId(), std::nullopt);
    }
}

TEST_F(DaemonSettings, AutoSaveSettingsOfAnotherTypeReadAsNone) {
    std::filesystem::create_directories(vq::ZQVessaroFileConstants::daemonSettingsFolderPath());
    ASSERT_TRUE(
        plist::writeFile(settingsPath(), plist::Value(plist::Dict{{"autoSaveSettings", "N\t1"}})));
    ZQDaemonSettings settings;
    EXPECT_TRUE(settings.autoSaveSettings().empty());
    settings.setTarvikAutoSaveSettings("N", edited("N", "n"));
    EXPECT_EQ(storedTexts(), std::vector<std::string>{edited("N", "n").description()});
}

TEST_F(DaemonSettings, TheFileIsReadOnceAndTheMemoryCounts) {
    ZQDaemonSettings settings;
    settings.setTarvikAutoSaveSettings("P", edited("P", "p1"));
    // Another program changes the file: the daemon does not see it and writes over it.
    ZQDaemonSettings other;
    other.setTarvikAutoSaveSettings("Q", edited("Q", "q"));
    EXPECT_EQ(settings.getTarvikAutoSaveSettings("Q").saveTargetID(), "");
    settings.setTarvikAutoSaveSettings("P", edited("P", "p2"));
    EXPECT_EQ(storedTexts(), std::vector<std::string>{edited("P", "p2").description()});
}

TEST_F(DaemonSettings, AFailedSaveIsLoggedAndTheMemoryStays) {
    // The system folder's place is taken by a file: neither folder nor file can be made.
    const std::string folder = vq::ZQVessaroFileConstants::daemonSettingsFolderPath();
    writeBytes(folder, "in the way");
    ZQDaemonSettings settings;
    settings.setTarvikAutoSaveSettings("R", edited("R", "r"));
    EXPECT_EQ(settings.getTarvikAutoSaveSettings("R").saveTargetID(), "r");
    EXPECT_NE(readBytes(logPath()).find("設定ファイル保存に失敗"), std::string::npos);
    std::filesystem::remove(folder);

    // A settings path taken by a folder: the folder exists, the write fails.
    std::filesystem::create_directories(settingsPath());
    settings.setTarvikAutoSaveSettings("S", edited("S", "s"));
    EXPECT_EQ(settings.autoSaveSettings().size(), 2u);
    EXPECT_TRUE(std::filesystem::is_directory(settingsPath()));
}

TEST_F(DaemonSettings, ConcurrentStoresOfDifferentScannersAllArrive) {
    ZQDaemonSettings settings;
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&settings, w] {
            for (int i = 0; i < 10; ++i) {
                std::string serial = "T" + std::to_string(w) + "-" + std::to_string(i);
                settings.setTarvikAutoSaveSettings(serial, edited(serial, "x"));
                settings.getTarvikAutoSaveSettings("T0-0");
            }
        });
    }
    for (std::thread &writer : writers) writer.join();
    EXPECT_EQ(storedTexts().size(), 40u);
}

TEST_F(DaemonSettings, TheApplicationPathHasItsDefault) {
    ZQDaemonSettings settings;
    EXPECT_EQ(settings.applicationPath(), "/Applications/VQ-3.app");
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
}

}  // namespace
