// Helpers of the older-device watch's tests: volume folders of the three devices made by the
// tests, and a fixture with a sysfs tree, a mount table, the maker's vendor id in the settings
// file and a watch of the test's own, beside the device registry's fixture.
#ifndef VQ_WATCH_TEST_SUPPORT_H
#define VQ_WATCH_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "device_test_support.h"
#include "platform/plist.h"
#include "platform/volumes.h"
#include "usb_volume_fixture.h"
#include "vq/olddevices.h"
#include "vq/zq_usb_device_monitor.h"

namespace vqtest {

namespace fs = std::filesystem;

inline void writeBytes(const fs::path &path, const std::string &bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A settings database of the generation made with its createTable (version "0100").
inline void makeSettingsDatabase(const fs::path &path, int generation) {
    fs::create_directories(path.parent_path());
    auto db = std::make_shared<vq::ZQSQLite>(path.string());
    db->open();
    if (generation == 2) {
        vq::ZQOlmera2SysSetDao(db).createTable();
        vq::ZQOlmera2ComSetDao(db).createTable();
    } else {
        vq::ZQOlmera3SysSetDao(db).createTable();
        vq::ZQOlmera3ComSetDao(db).createTable();
    }
    db->close();
}

// A second-generation volume: SONAKI2/CurSerialNo.txt and, when asked, the settings database
// of the serial number.
inline void makeSecondGeneration(const fs::path &volume, const std::string &serialFile,
                                 const std::string &databaseSerial = "") {
    writeBytes(volume / "SONAKI2" / "CurSerialNo.txt", serialFile);
    if (!databaseSerial.empty()) {
        makeSettingsDatabase(volume / "SONAKI2" / (databaseSerial + "_Sets.db"), 2);
    }
}

// A third-generation volume: SONAKI3/serialNo.dat and SONAKI3/setting/<serial>_Sets.db.
inline void makeThirdGeneration(const fs::path &volume, const std::string &serialFile,
                                const std::string &databaseSerial = "") {
    writeBytes(volume / "SONAKI3" / "serialNo.dat", serialFile);
    if (!databaseSerial.empty()) {
        makeSettingsDatabase(volume / "SONAKI3" / "setting" / (databaseSerial + "_Sets.db"), 3);
    }
}

// The 256 bytes (or more) of a Brisko data file with its version, name and identifier.
inline std::string briskoDataFile(const std::string &name, const std::string &version = "123",
                                  const std::string &identifier = std::string(16, '\0'),
                                  size_t size = 256) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    std::copy(version.begin(), version.end(), bytes.begin() + 8);
    std::fill(bytes.begin() + 12, bytes.begin() + 60, '\0');
    std::copy(name.begin(), name.end(), bytes.begin() + 12);
    std::copy(identifier.begin(), identifier.end(), bytes.begin() + 60);
    return bytes;
}

// A Brisko volume: the data file under its name and the folder CARDPIC.
inline void makeBrisko(const fs::path &volume, const std::string &bytes,
                       const std::string &fileName = "DRAVL2.DAT", bool cardFolder = true) {
    writeBytes(volume / fileName, bytes);
    if (cardFolder) fs::create_directories(volume / "CARDPIC");
}

inline std::string readBytes(const fs::path &path) {
    return readText(path.string());
}

// A watch of the test's own over a sysfs tree and mount table of the test's own, with the
// maker's vendor id 0a1b in the settings file; devices are plugged in by product and volume.
class OlderDeviceWatchTest : public DeviceRegistryTest {
protected:
    void SetUp() override {
        DeviceRegistryTest::SetUp();
        folder = freshTestFolder();
        tree = std::make_unique<SysfsTree>(folder);
        platform::volumes::setSources({tree->root(), tree->mountInfoPath()});
        setVendorId(plist::Value("0a1b"));
    }
    void TearDown() override {
        if (watch) watch->terminate();
        watch.reset();
        platform::volumes::resetSources();
        DeviceRegistryTest::TearDown();
    }

    // Writes the vendor id (or, for a null value, none) into the settings file and makes a new
    // watch that reads it.
    void setVendorId(const plist::Value &id) {
        if (watch) watch->terminate();
        watch.reset();
        plist::Dict root;
        if (!id.isNull()) root["usbVendorId"] = id;
        fs::create_directories(vq::ZQVessaroFileConstants::daemonSettingsFolderPath());
        ASSERT_TRUE(plist::writeFile(vq::ZQVessaroFileConstants::daemonSettingsFilePath(),
                                     plist::Value(root)));
        settings = std::make_unique<vq::ZQDaemonSettings>();
        watch = std::make_unique<vq::ZQUsbDeviceMonitor>(*settings);
    }

    // A volume folder for a device.
    fs::path volume(const std::string &name) {
        fs::path path = folder / "media" / name;
        fs::create_directories(path);
        return path;
    }

    // Plugs in the maker's device of the product as bus entry 1-<n> with the disk sd<letter>,
    // whose first partition is mounted at the volume (not mounted for an empty path).
    void plug(int n, const std::string &product, const fs::path &mountPoint,
              const std::string &vendor = "0a1b") {
        FixtureUsbDevice device;
        device.entry = "1-" + std::to_string(n);
        device.idVendor = vendor;
        device.idProduct = product;
        const std::string letter(1, static_cast<char>('a' + n));
        device.disk = FixtureDisk{"sd" + letter,
                                  "8:" + std::to_string(16 * n),
                                  {{"sd" + letter + "1", partitionNumber(n)}}};
        tree->add(device);
        if (!mountPoint.empty()) tree->mount(partitionNumber(n), mountPoint.string());
    }
    static std::string partitionNumber(int n) { return "8:" + std::to_string(16 * n + 1); }

    void unplug(int n) {
        tree->unmount(partitionNumber(n));
        tree->remove("1-" + std::to_string(n));
    }

    void pass() { watch->deviceMonitorProcess(); }

    // The listed device of the serial number; null when it is not listed.
    static vq::ZQDeviceEntry listed(const std::string &serial) {
        for (const vq::ZQDeviceEntry &entry : manager().deviceList()) {
            if (entry->serialNumber() == serial) return entry;
        }
        return nullptr;
    }

    fs::path folder;
    std::unique_ptr<SysfsTree> tree;
    std::unique_ptr<vq::ZQDaemonSettings> settings;
    std::unique_ptr<vq::ZQUsbDeviceMonitor> watch;
};

}  // namespace vqtest

#endif
