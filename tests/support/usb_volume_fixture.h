// Helpers of the tests of the USB volume listing and the older-device watch: a sysfs tree and a
// mount table made by the test, and a scope in which the test's own thread is held to plain file
// permissions even when it runs as root.
#ifndef VQTEST_USB_VOLUME_FIXTURE_H
#define VQTEST_USB_VOLUME_FIXTURE_H

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vqtest {

// A new, empty folder of the running test's own below HOME (named after the test), also when
// the tests of one program share a home.
inline std::filesystem::path freshTestFolder() {
    const std::filesystem::path folder =
        std::filesystem::path(std::getenv("HOME")) /
        testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A disk below a USB device: its block name and device number, and its partitions (the first
// listed is partition 1).
struct FixtureDisk {
    struct Partition {
        std::string name;
        std::string number;  // "major:minor"
    };
    std::string name = "sdb";
    std::string number = "8:16";
    std::vector<Partition> partitions;
};

// A USB device as sysfs shows it.
struct FixtureUsbDevice {
    std::string entry = "1-1";  // its name on the bus
    std::string idVendor = "0a1b";
    std::string idProduct = "1401";
    std::string bcdDevice = "0100";
    std::optional<std::string> product = "Card Device";
    std::optional<FixtureDisk> disk = FixtureDisk{"sdb", "8:16", {{"sdb1", "8:17"}}};
};

// A sysfs tree and a mount table in a folder of the test's: devices live under
// devices/pci0000:00/usb1/<entry> and are linked from bus/usb/devices, as the kernel lays
// them out, with an interface folder, a SCSI host, target and unit between a device and its
// disk, and links back up the tree that a walk must not follow.
class SysfsTree {
public:
    explicit SysfsTree(std::filesystem::path folder)
        : folder_(std::move(folder)), root_(folder_ / "sys") {
        std::filesystem::create_directories(root_ / "bus" / "usb" / "devices");
        std::filesystem::create_directories(root_ / "devices" / "pci0000:00" / "usb1");
        mountTable_ =
            "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
            "22 27 0:21 / /sys rw,relatime - sysfs sysfs rw\n";
        writeMountTable();
    }

    std::string root() const { return root_.string(); }
    std::string mountInfoPath() const { return (folder_ / "mountinfo").string(); }

    // Adds the device; returns its folder.
    std::filesystem::path add(const FixtureUsbDevice &device) {
        namespace fs = std::filesystem;
        const fs::path folder = root_ / "devices" / "pci0000:00" / "usb1" / device.entry;
        fs::create_directories(folder);
        write(folder / "idVendor", device.idVendor + "\n");
        write(folder / "idProduct", device.idProduct + "\n");
        write(folder / "bcdDevice", device.bcdDevice + "\n");
        if (device.product) write(folder / "product", *device.product + "\n");
        fs::create_directory_symlink("../..", folder / "subsystem");
        fs::create_directory_symlink("../../../devices/pci0000:00/usb1/" + device.entry,
                                     root_ / "bus" / "usb" / "devices" / device.entry);
        const fs::path interface = folder / (device.entry + ":1.0");
        fs::create_directories(interface);
        write(interface / "bInterfaceClass", "08\n");
        fs::create_directory_symlink("../../../../../bus/usb/devices/" + device.entry + ":1.0",
                                     interface / "port");
        if (device.disk) {
            const fs::path unit = interface / "host6" / "target6:0:0" / "6:0:0:0";
            const fs::path disk = unit / "block" / device.disk->name;
            fs::create_directories(disk);
            write(disk / "dev", device.disk->number + "\n");
            int number = 1;
            for (const FixtureDisk::Partition &partition : device.disk->partitions) {
                fs::create_directories(disk / partition.name);
                write(disk / partition.name / "dev", partition.number + "\n");
                write(disk / partition.name / "partition", std::to_string(number++) + "\n");
            }
        }
        return folder;
    }

    // Takes the device off the bus (its link and its folder).
    void remove(const std::string &entry) {
        std::filesystem::remove(root_ / "bus" / "usb" / "devices" / entry);
        std::filesystem::remove_all(root_ / "devices" / "pci0000:00" / "usb1" / entry);
    }

    // Mounts the device number at the folder (a line of the mount table).
    void mount(const std::string &number, const std::string &mountPoint) {
        std::string escaped;
        for (char c : mountPoint) {
            if (c == ' ') {
                escaped += "\\040";
            } else if (c == '\\') {
                escaped += "\\134";
            } else {
                escaped += c;
            }
        }
        mountTable_ += std::to_string(100 + lines_++) + " 27 " + number + " / " + escaped +
                       " rw,nosuid,nodev - vfat /dev/sdx rw\n";
        writeMountTable();
    }

    // Unmounts every mount of the device number.
    void unmount(const std::string &number) {
        std::string kept, line;
        std::istringstream lines(mountTable_);
        while (std::getline(lines, line)) {
            if (line.find(" " + number + " ") == std::string::npos) kept += line + "\n";
        }
        mountTable_ = kept;
        writeMountTable();
    }

    static void write(const std::filesystem::path &path, const std::string &text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw std::runtime_error("cannot write " + path.string());
    }

private:
    void writeMountTable() { write(mountInfoPath(), mountTable_); }

    std::filesystem::path folder_;
    std::filesystem::path root_;
    std::string mountTable_;
    int lines_ = 0;
};

// While it lives, the calling thread is held to the files' permission bits: a test that runs
// as root loses (on this thread only) the capabilities that override them, so a folder without
// write permission refuses a write as it would for any user. Capabilities are per thread on
// Linux; they come back when the scope ends.
class PlainFileAccess {
public:
    PlainFileAccess() {
        if (::geteuid() != 0) return;
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0) {
            throw std::runtime_error("capget failed");
        }
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
            reduced[capability / 32].effective &= ~(1u << (capability % 32));
        }
        if (::syscall(SYS_capset, &header_, reduced) != 0) {
            throw std::runtime_error("capset failed");
        }
        active_ = true;
    }
    ~PlainFileAccess() {
        if (active_) ::syscall(SYS_capset, &header_, saved_);
    }
    PlainFileAccess(const PlainFileAccess &) = delete;
    PlainFileAccess &operator=(const PlainFileAccess &) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

}  // namespace vqtest

#endif
