// The older-device watch over fixture sysfs trees, mount tables and volume folders: arrivals,
// registration, names, Brisko identifiers, departures, refusals and the watch thread.
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "vq/zq_guid.h"
#include "watch_test_support.h"

namespace {

namespace fs = std::filesystem;
using vq::ZQDeviceIds;
using vqtest::launchFor;
using vqtest::OlderDeviceWatchTest;

class OlderDeviceWatch : public OlderDeviceWatchTest {};

std::string logText() {
    return vqtest::readText(vqtest::logPath());
}

TEST_F(OlderDeviceWatch, ASecondGenerationDeviceIsRegisteredAndReportedOnEveryPass) {
    const auto media = volume("rvl32");
    // The serial file ends in a newline and the database name does not, so the version is found
    // only if the line end is dropped before the path is built.
    vqtest::makeSecondGeneration(media, "L32-000123\n", "L32-000123");
    // Number 1 gives the bus entry 1-1, the disk sdb and the partition 8:17 (16 * 1 + 1).
    plug(1, "1401", media);

    pass();
    vq::ZQDeviceEntry first = listed("L32-000123");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->deviceId(), ZQDeviceIds::olmera2());
    EXPECT_EQ(first->deviceName(), "L32-000123");  // named after its serial number
    EXPECT_EQ(first->firmwareVersion(), "1.00");
    EXPECT_TRUE(first->registerd());
    EXPECT_EQ(first->rootPath(), media.string());
    std::optional<vq::ZQDeviceManagementData> stored = model().deviceManagementData("L32-000123");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->deviceId(), ZQDeviceIds::olmera2());
    EXPECT_EQ(stored->deviceName(), "L32-000123");
    // The key joins vendor id, product id, the description's "256" and the serial number with
    // underscores.
    EXPECT_EQ(watch->connectedDeviceDict().count("0a1b_1401_256_L32-000123"), 1u);

    // Every pass reports the device again with a new record; the application starts once.
    pass();
    vq::ZQDeviceEntry second = listed("L32-000123");
    ASSERT_NE(second, nullptr);
    // convert makes a new shared record on each call. As first still holds the old one, its
    // address cannot have been reused and comparing the pointers is sound.
    EXPECT_NE(second, first);
    // The whole list of launches is compared, so a second start on the later pass would fail here.
    EXPECT_EQ(launcher->launches(), std::vector{launchFor("L32-000123")});
    EXPECT_EQ(model().deviceManagementList().size(), 1u);

    // A name the user gave later wins.
    stored->setDeviceName("受付の端末");
    // For this kind registerDevice takes the stored name and never writes one back, so the change
    // must show in both the device list and the watch's own dictionary after one pass.
    model().updateDeviceManagementData(*stored);
    pass();
    EXPECT_EQ(listed("L32-000123")->deviceName(), "受付の端末");
    EXPECT_EQ(watch->connectedDeviceDict().at("0a1b_1401_256_L32-000123")->deviceName(),
              "受付の端末");
}

TEST_F(OlderDeviceWatch, WithoutASettingsDatabaseTheVersionIs0000) {
    const auto media = volume("rvl32");
    vqtest::makeSecondGeneration(media, "NO-DB");
    plug(1, "1401", media);
    pass();
    ASSERT_NE(listed("NO-DB"), nullptr);
    // A missing database is no failure: the device is listed with a placeholder version. An
    // unreadable one keeps the device off the list, as the garbage test below shows.
    EXPECT_EQ(listed("NO-DB")->firmwareVersion(), "00.00");
}

TEST_F(OlderDeviceWatch, AThirdGenerationSerialLosesItsNulsAndBlanks) {
    const auto media = volume("rvl41");
    // The explicit length 8 keeps the final NUL: three bytes "A B", three for the ideographic
    // space U+3000, "C" and the NUL. The literal is split before C because "\x80C" would be read
    // as one longer hex escape.
    vqtest::makeThirdGeneration(media,
                                std::string("A B\xE3\x80\x80"
                                            "C\0",
                                            8),
                                "ABC");
    plug(2, "2201", media);
    pass();
    vq::ZQDeviceEntry device = listed("ABC");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->deviceId(), ZQDeviceIds::olmera3());
    // The database is named after ABC, so this version shows that the path is built from the
    // cleaned serial number and not from the file's bytes.
    EXPECT_EQ(device->firmwareVersion(), "1.00");
    EXPECT_EQ(device->deviceName(), "ABC");
    EXPECT_EQ(launcher->launches(), std::vector{launchFor("ABC")});
}

TEST_F(OlderDeviceWatch, ABriskoIdentifierIsWrittenOnceAndReadBackByLaterPasses) {
    const auto media = volume("brisko");
    // The identifier is left at its default of sixteen zero bytes, which makes the first pass
    // write a new one.
    vqtest::makeBrisko(media, vqtest::briskoDataFile("名刺ホルダー", "205"));
    plug(3, "2001", media);

    pass();
    // The new identifier is not known beforehand, so the device is taken by its position in a list
    // of exactly one.
    ASSERT_EQ(manager().deviceList().size(), 1u);
    vq::ZQDeviceEntry device = manager().deviceList()[0];
    const std::string written = vqtest::readBytes(media / "DRAVL2.DAT");
    ASSERT_EQ(written.size(), 256u);
    // The identifier is bytes 60 to 75 of the file. Reading it back from there ties the reported
    // serial number to what was really written.
    const std::optional<std::string> identifier =
        vq::ZQGuid::guidFromBytes(reinterpret_cast<const uint8_t *>(written.data()) + 60);
    ASSERT_TRUE(identifier);
    EXPECT_EQ(device->serialNumber(), *identifier);
    EXPECT_EQ(device->deviceId(), ZQDeviceIds::brisko());
    EXPECT_EQ(device->deviceName(), "名刺ホルダー");
    EXPECT_EQ(device->firmwareVersion(), "2.05");
    // Only the identifier changed.
    EXPECT_EQ(written.substr(0, 60), vqtest::briskoDataFile("名刺ホルダー", "205").substr(0, 60));
    // The bytes after the identifier, from 76 to the end, must survive as well, since the whole
    // file is replaced.
    EXPECT_EQ(written.substr(76), vqtest::briskoDataFile("名刺ホルダー", "205").substr(76));

    // If a later pass wrote a new identifier, the file would change, a second record would be
    // stored and the application would start again; the four checks below cover each of these.
    pass();
    pass();
    EXPECT_EQ(vqtest::readBytes(media / "DRAVL2.DAT"), written);
    EXPECT_EQ(listed(*identifier)->serialNumber(), *identifier);
    EXPECT_EQ(model().deviceManagementList().size(), 1u);
    EXPECT_EQ(launcher->launches(), std::vector{launchFor(*identifier)});

    // A name changed on the device reaches the stored record.
    std::string renamed = written;
    // The field is cleared first because the new name is shorter: its 9 bytes would leave the tail
    // of the old 18 behind. Byte 60 onwards stays, so this is still the same device.
    std::fill(renamed.begin() + 12, renamed.begin() + 60, '\0');
    const std::string name = "営業部";
    std::copy(name.begin(), name.end(), renamed.begin() + 12);
    vqtest::writeBytes(media / "DRAVL2.DAT", renamed);
    pass();
    // This is the reverse of the rule for the other kinds: a Brisko device's file name replaces
    // the stored one, because registerDevice updates the record when the two differ.
    EXPECT_EQ(model().deviceManagementData(*identifier)->deviceName(), "営業部");
    EXPECT_EQ(listed(*identifier)->deviceName(), "営業部");
}

TEST_F(OlderDeviceWatch, TheOlderBriskoDataFileServesWhenTheNewerIsMissing) {
    // None of the sixteen bytes is zero, so building the string from a plain literal keeps them
    // all. The GUID text below shows them in this same order, with no group swapped.
    const std::string id = "\x6f\x1c\x0c\x4e\x9d\x7a\x4b\x0e\x8a\x55\x01\x23\x45\x67\x89\xab";
    const auto older = volume("older");
    vqtest::makeBrisko(older, vqtest::briskoDataFile("old one", "100", id), "DRAVL.DAT");
    plug(1, "2001", older);
    // Neither counts without CARDPIC; a data file of 255 bytes is too short.
    const auto noCards = volume("no-cards");
    vqtest::makeBrisko(noCards, vqtest::briskoDataFile("x"), "DRAVL2.DAT", false);
    plug(2, "2001", noCards);
    const auto shortFile = volume("short");
    // The identifier is filled with ones, not blank, so the missing last byte is the only reason
    // for the refusal.
    vqtest::makeBrisko(shortFile, vqtest::briskoDataFile("x", "100", std::string(16, '\1'), 255));
    plug(3, "2001", shortFile);

    pass();
    ASSERT_EQ(manager().deviceList().size(), 1u);
    EXPECT_EQ(manager().deviceList()[0]->serialNumber(), "6f1c0c4e-9d7a-4b0e-8a55-0123456789ab");
    EXPECT_EQ(manager().deviceList()[0]->deviceName(), "old one");
    EXPECT_EQ(manager().deviceList()[0]->firmwareVersion(), "1.00");
    // This file's identifier is blank, so unchanged bytes show that the volume was turned down
    // before any identifier was written.
    EXPECT_EQ(vqtest::readBytes(noCards / "DRAVL2.DAT"), vqtest::briskoDataFile("x"));
}

TEST_F(OlderDeviceWatch, ADeviceWithoutAMountedVolumeIsReportedOnceItIsMounted) {
    const auto media = volume("later");
    vqtest::makeSecondGeneration(media, "MOUNT-1", "MOUNT-1");
    // An empty mount point puts the device and its disk into the tree but adds no line to the
    // mount table.
    plug(1, "1401", {});
    pass();
    EXPECT_TRUE(manager().deviceList().empty());
    // Only the mount table changes, under the partition number 8:17 that plug used. The device
    // must be found without being plugged in again.
    tree->mount(partitionNumber(1), media.string());
    pass();
    EXPECT_NE(listed("MOUNT-1"), nullptr);
}

TEST_F(OlderDeviceWatch, AnUnpluggedDeviceIsReportedGoneWithinOnePassAndAtOnceOnEject) {
    const auto a = volume("a");
    vqtest::makeSecondGeneration(a, "GONE-A");
    plug(1, "1401", a);
    const auto b = volume("b");
    vqtest::makeThirdGeneration(b, "GONE-B");
    plug(2, "2201", b);
    pass();
    ASSERT_EQ(manager().deviceList().size(), 2u);
    // The change flag raised by the two arrivals is read here first, so that the check after the
    // next pass speaks for the departure alone.
    manager().deviceListChanged();

    unplug(1);
    pass();
    EXPECT_EQ(listed("GONE-A"), nullptr);
    EXPECT_NE(listed("GONE-B"), nullptr);
    EXPECT_TRUE(manager().deviceListChanged());
    EXPECT_EQ(watch->connectedDeviceDict().size(), 1u);

    // The inter-process eject runs a pass at once on the caller's thread.
    vq::ZQDaemonFactories factories = vq::ZQDaemonFactories::current();
    factories.olderDeviceWatchPass = [this](const std::string &serial) {
        watch->ejectDevice(serial);
    };
    vq::ZQDaemonFactories::set(factories);
    // The device leaves the tree before the eject, as the pass run by the eject lists what is
    // still plugged in.
    unplug(2);
    manager().ejectDevice("GONE-B");
    EXPECT_TRUE(manager().deviceList().empty());
    EXPECT_TRUE(watch->connectedDeviceDict().empty());
}

TEST_F(OlderDeviceWatch, UnsafeSerialNumbersAreRefusedAndSafeOnesTrimmed) {
    // Only one line end is dropped, "\n" or "\r\n". "x\n\n" therefore keeps a newline and is
    // refused as holding a control character, and "\n" is left empty. "\xff\xfe" is refused
    // because it is not UTF-8.
    const struct {
        const char *file;
        const char *serial;  // nullptr: refused
    } cases[] = {
        {"../x", nullptr},      {"a/b", nullptr},    {"a\\b", nullptr},  {"..", nullptr},
        {"x\ty", nullptr},      {"x\x7fy", nullptr}, {"x\n\n", nullptr}, {"\n", nullptr},
        {"\xff\xfe", nullptr},  {"ok\r\n", "ok"},    {"ok2\n", "ok2"},   {"a..b", "a..b"},
        {"名刺 01", "名刺 01"},
    };
    int n = 1;
    for (const auto &c : cases) {
        const auto media = volume("v" + std::to_string(n));
        vqtest::makeSecondGeneration(media, c.file);
        // Each case gets its own number, hence its own bus entry, disk and volume, so that one
        // pass sees all thirteen devices side by side.
        plug(n++, "1401", media);
    }
    pass();
    std::vector<std::string> expected;
    for (const auto &c : cases) {
        if (c.serial != nullptr) expected.push_back(c.serial);
    }
    std::vector<std::string> serials = listedSerials();
    // Both lists are sorted because the test does not depend on the order in which a pass finds
    // the devices.
    std::sort(serials.begin(), serials.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(serials, expected);
    EXPECT_NE(logText().find("シリアル番号が不正"), std::string::npos);
    EXPECT_NE(logText().find("serial=../x"), std::string::npos) << logText();
    // The refused serial is logged with its tab written out as \x09, so a control character from a
    // device cannot break up the log's lines.
    EXPECT_NE(logText().find("serial=x\\x09y"), std::string::npos) << logText();
    // Nothing was made outside the volumes.
    EXPECT_FALSE(fs::exists(folder / "media" / "x_Sets.db"));
}

TEST_F(OlderDeviceWatch, AThirdGenerationSerialOfBlanksOnlyIsNoSerial) {
    const auto media = volume("blank");
    // The six bytes are a blank, a NUL, the three bytes of U+3000 and a blank. Nothing remains
    // once they are removed, and an empty serial number leads to neither a listed device nor a
    // record.
    vqtest::makeThirdGeneration(media, std::string(" \0\xE3\x80\x80 ", 6));
    plug(1, "2201", media);
    pass();
    EXPECT_TRUE(manager().deviceList().empty());
    EXPECT_TRUE(model().deviceManagementList().empty());
}

TEST_F(OlderDeviceWatch, AGarbageSettingsDatabaseIsLoggedAndTheDeviceNotReported) {
    const auto media = volume("garbage");
    vqtest::makeSecondGeneration(media, "BAD-DB");
    const std::string garbage(4096, 'g');
    vqtest::writeBytes(media / "SONAKI2" / "BAD-DB_Sets.db", garbage);
    const auto third = volume("garbage3");
    vqtest::makeThirdGeneration(third, "BAD-DB3");
    // These 15 bytes start like a real database but end before the header is complete, so this
    // covers a cut-off file where the first volume holds plain garbage.
    vqtest::writeBytes(third / "SONAKI3" / "setting" / "BAD-DB3_Sets.db", "SQLite format 3");
    plug(1, "1401", media);
    plug(2, "2201", third);
    pass();
    EXPECT_TRUE(manager().deviceList().empty());
    // The version is read before registration, so a failure there must leave no record behind.
    EXPECT_TRUE(model().deviceManagementList().empty());
    EXPECT_NE(logText().find("SONAKI2バージョン取得失敗"), std::string::npos);
    EXPECT_NE(logText().find("SONAKI3バージョン取得失敗"), std::string::npos);
    // Read only: the device's files are as they were.
    EXPECT_EQ(vqtest::readBytes(media / "SONAKI2" / "BAD-DB_Sets.db"), garbage);
}

TEST_F(OlderDeviceWatch, AReadOnlyVolumeLeavesABriskoDeviceUnreportedAndMintsNoRecord) {
    const auto media = volume("read-only");
    const std::string bytes = vqtest::briskoDataFile("locked");
    vqtest::makeBrisko(media, bytes);
    plug(1, "2001", media);
    // The data file itself stays writable. Taking write permission from the folder is enough,
    // since replacing the file needs a new one beside it.
    ASSERT_EQ(::chmod(media.c_str(), 0555), 0);
    {
        vqtest::PlainFileAccess plain;
        // Two passes are run because an identifier that could not be written would differ each
        // time; registering it anyway would store one more record per pass.
        pass();
        pass();
    }
    ASSERT_EQ(::chmod(media.c_str(), 0755), 0);
    EXPECT_TRUE(manager().deviceList().empty());
    EXPECT_TRUE(model().deviceManagementList().empty());
    EXPECT_EQ(vqtest::readBytes(media / "DRAVL2.DAT"), bytes);
    // The two entries are DRAVL2.DAT and CARDPIC, so the failed writes left no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(media), fs::directory_iterator()), 2);
    EXPECT_NE(logText().find("Brisko識別子の書き込みに失敗"), std::string::npos);

    pass();  // writable again: the device gets its identifier
    ASSERT_EQ(manager().deviceList().size(), 1u);
    EXPECT_EQ(model().deviceManagementList().size(), 1u);
}

TEST_F(OlderDeviceWatch, WithoutTheMakersVendorIdNothingIsReported) {
    const auto media = volume("v");
    vqtest::makeSecondGeneration(media, "VENDOR-1");
    plug(1, "1401", media);

    // Each call ends the old watch and builds another with freshly read settings, so no pointer to
    // the previous watch may be kept across it.
    setVendorId(plist::Value());  // unset
    pass();
    EXPECT_TRUE(manager().deviceList().empty());
    EXPECT_TRUE(watch->listDevices().empty());
    setVendorId(plist::Value("0b1c"));  // another maker's
    pass();
    EXPECT_TRUE(manager().deviceList().empty());
    EXPECT_TRUE(watch->listDevices().empty());
    // A description of the maker's device is not taken for one of the set vendor's.
    const vq::ZQDeviceEntry converted =
        watch->convert({"Card Device", "sdb", "0a1b", "1401", "256", media.string()});
    // convert checks the vendor itself, even for a description that did not come from listDevices.
    // The settings now give "0b1c" against the description's "0a1b", so it returns before reading
    // the volume and registers nothing.
    EXPECT_EQ(converted->deviceId(), ZQDeviceIds::unknown());
    EXPECT_TRUE(model().deviceManagementList().empty());

    // The settings accept the id as a number as well as in hexadecimal text; both forms must lead
    // to the same "0a1b".
    setVendorId(plist::Value(int64_t{0x0a1b}));
    pass();
    EXPECT_EQ(listedSerials(), std::vector<std::string>{"VENDOR-1"});
}

TEST_F(OlderDeviceWatch, DevicesWhoseAttributesCannotBeReadAreLoggedAndSkipped) {
    const auto media = volume("m");
    vqtest::makeSecondGeneration(media, "ATTR-1");
    plug(1, "1401", media);
    // This overwrites one attribute of the device that plug(1, ...) has just created as 1-1. As
    // "zz" is no hexadecimal number, the description cannot be completed.
    vqtest::SysfsTree::write(
        folder / "sys" / "devices" / "pci0000:00" / "usb1" / "1-1" / "bcdDevice", "zz\n");
    pass();
    EXPECT_TRUE(manager().deviceList().empty());
    EXPECT_NE(logText().find("デバイスインターフェースの作成に失敗 - Couldn't create a device "
                             "interface (00000000)"),
              std::string::npos)
        << logText();
}

TEST_F(OlderDeviceWatch, AFailingPassIsLoggedAndTheNextOneWorks) {
    const auto media = volume("m");
    vqtest::makeSecondGeneration(media, "AFTER-1");
    plug(1, "1401", media);
    // Only the sysfs root is pointed at a missing folder. The failure has to end inside the pass,
    // because an exception leaving it would fail the test at the next line.
    platform::volumes::setSources({(folder / "no-sys").string(), tree->mountInfoPath()});
    pass();
    EXPECT_NE(logText().find("USBデバイス監視処理で例外発生 - Error: Error: Couldn't create a USB "
                             "matching dictionary"),
              std::string::npos)
        << logText();
    // The same watch object goes on with the proper sources, which shows that a failed pass leaves
    // it usable.
    platform::volumes::setSources({tree->root(), tree->mountInfoPath()});
    pass();
    EXPECT_NE(listed("AFTER-1"), nullptr);
}

// A watch whose identification takes a while and counts the passes inside it at once.
class CountingWatch : public vq::ZQUsbDeviceMonitor {
public:
    using vq::ZQUsbDeviceMonitor::ZQUsbDeviceMonitor;
    vq::ZQDeviceEntry convert(const vq::ZQUsbDeviceDescription &description) override {
        // The count includes this call, so it is 1 when passes take turns and 2 or more when two
        // of them are in here together.
        const int inside = ++inside_;
        most = std::max(most.load(), inside);
        // The pause keeps each pass inside long enough for the other threads to arrive, so passes
        // without a common lock would overlap visibly.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // The qualified name calls the base version; a plain convert would call this override
        // again without end.
        vq::ZQDeviceEntry device = vq::ZQUsbDeviceMonitor::convert(description);
        --inside_;
        ++converts;
        return device;
    }
    std::atomic<int> most{0};
    std::atomic<int> converts{0};

private:
    std::atomic<int> inside_{0};
};

TEST_F(OlderDeviceWatch, TwoPassesStartedAtOnceNeverInterleave) {
    const auto media = volume("m");
    vqtest::makeSecondGeneration(media, "TWICE-1");
    plug(1, "1401", media);
    // This watch shares the fixture's settings but keeps its own dictionary; the fixture's watch
    // runs no pass in this test.
    CountingWatch counting(*settings);
    std::vector<std::thread> passes;
    for (int i = 0; i < 4; ++i) {
        // The loop variable is copied because it changes while the threads run. The watch is taken
        // by reference and outlives them, as they are joined below.
        passes.emplace_back([&counting, i] {
            // Threads 0 and 2 run the regular pass, 1 and 3 the eject, so the two ways in are also
            // tested against each other.
            if (i % 2 == 0) {
                counting.deviceMonitorProcess();
            } else {
                counting.ejectDevice("TWICE-1");
            }
        });
    }
    for (std::thread &t : passes) t.join();
    // One device is plugged in and four passes run, each converting it once, so no caller is
    // turned away while another pass is busy.
    EXPECT_EQ(counting.converts, 4);
    EXPECT_EQ(counting.most, 1);
    // An eject does not drop a device that is still plugged in: it runs a pass, and that pass
    // finds the device again.
    EXPECT_EQ(counting.connectedDeviceDict().size(), 1u);
    EXPECT_EQ(model().deviceManagementList().size(), 1u);
    EXPECT_EQ(launcher->launches(), std::vector{launchFor("TWICE-1")});
}

TEST_F(OlderDeviceWatch, TheWatchThreadPassesUntilTerminated) {
    vq::ZQDaemonTimings timings;
    // Three steps of 2 ms leave about 6 ms between passes. The values are set before the thread
    // starts.
    timings.olderDeviceWatch.sleepStep = std::chrono::milliseconds(2);
    timings.olderDeviceWatch.sleepSteps = 3;
    vq::ZQDaemonTimings::set(timings);
    const auto media = volume("m");
    vqtest::makeThirdGeneration(media, "THREAD-1");
    plug(1, "2201", media);

    watch->initialize();
    EXPECT_TRUE(watch->isRunning());
    // The passes run on the watch's own thread, so the result is polled for instead of expected at
    // once.
    EXPECT_TRUE(vqtest::eventually([this] { return listed("THREAD-1") != nullptr; }));
    unplug(1);
    EXPECT_TRUE(vqtest::eventually([this] { return listed("THREAD-1") == nullptr; }));
    watch->terminate();
    EXPECT_FALSE(watch->isRunning());
    // No pass runs once terminate has returned.
    plug(1, "2201", media);
    // 30 ms is about five pauses between passes, enough for a thread that was still running to
    // list the device.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(listed("THREAD-1"), nullptr);
    // The timings are shared by the whole process, so later tests need the defaults back.
    vq::ZQDaemonTimings::reset();
}

TEST_F(OlderDeviceWatch, TheDefaultFactoryEntriesReachTheDaemonsWatch) {
    const auto media = volume("m");
    vqtest::makeSecondGeneration(media, "DEFAULT-1");
    plug(1, "1401", media);
    // The daemon's own watch reads the daemon's settings, whose file the fixture wrote.
    vq::ZQDaemonFactories::defaults().olderDeviceWatchPass("DEFAULT-1");
    // The device is looked up in the shared manager, as this test never runs a pass on the
    // fixture's own watch.
    EXPECT_NE(listed("DEFAULT-1"), nullptr);
    // The same entry serves for arrival and departure: with the device gone from the tree, the
    // next call takes it off the list.
    unplug(1);
    vq::ZQDaemonFactories::defaults().olderDeviceWatchPass("DEFAULT-1");
    EXPECT_EQ(listed("DEFAULT-1"), nullptr);
}

}  // namespace
