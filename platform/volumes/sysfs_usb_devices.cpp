/*
 * sysfs_usb_devices.cpp: USB devices of given ids and the disks below them, from sysfs.
 *
 *   Where it reads    sources, setSources, resetSources
 *   Attributes        readAttribute
 *   USB ids           parseUsbId
 *   The disk          findBlockFolder, firstDiskBelow, firstPartition
 *   The listing       readDevice, listUsbDevices
 *
 * Paths are plain texts below the sysfs root, so a fixture tree of folders and small files
 * stands for the kernel's. Folders are walked without following symbolic links: sysfs links
 * every device to its driver, bus and subsystem, and only the real folders below a device are
 * the devices it carries.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/exception.h"
#include "platform/guarded.h"
#include "platform/volumes.h"

namespace platform::volumes {
namespace {

namespace fs = std::filesystem;

// The deepest a block device lies below its USB device: interface, SCSI host, target, unit,
// "block", disk; a little more for hubs of adapters.
constexpr int kMaxWalkDepth = 10;

// Attributes are short texts; anything longer is not one of them.
constexpr size_t kMaxAttributeBytes = 4096;

Guarded<Sources> &places() {
    static auto *settings = new Guarded<Sources>();
    return *settings;
}

[[noreturn]] void raiseNoMatching() {
    throw Exception("Error", "Error: Couldn't create a USB matching dictionary");
}

// An attribute's text without its trailing line break and blanks; the error number when it
// cannot be read (ENOENT when it is missing).
struct Attribute {
    std::string text;
    int error = 0;
};

Attribute readAttribute(const std::string &path) {
    Attribute attribute;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        attribute.error = errno;
        return attribute;
    }
    char buffer[kMaxAttributeBytes];
    size_t size = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer + size, sizeof buffer - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) attribute.error = errno;
        if (got <= 0) break;
        size += static_cast<size_t>(got);
        if (size == sizeof buffer) break;
    }
    ::close(fd);
    if (attribute.error != 0) return attribute;
    while (size > 0 && (buffer[size - 1] == '\n' || buffer[size - 1] == ' ' ||
                        buffer[size - 1] == '\t' || buffer[size - 1] == '\r')) {
        --size;
    }
    attribute.text.assign(buffer, size);
    return attribute;
}

// The names of the real folders in a folder (links and files left out), sorted; the error
// number when the folder cannot be listed.
std::vector<std::string> subfolders(const fs::path &folder, std::error_code &error) {
    std::vector<std::string> names;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code kindError;
        if (it->symlink_status(kindError).type() == fs::file_type::directory) {
            names.push_back(it->path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The first folder named "block" below the folder, depth first in name order.
std::optional<fs::path> findBlockFolder(const fs::path &folder, int depth) {
    if (depth > kMaxWalkDepth) return std::nullopt;
    std::error_code error;
    for (const std::string &name : subfolders(folder, error)) {
        if (name == "block") return folder / name;
        if (auto found = findBlockFolder(folder / name, depth + 1)) return found;
    }
    return std::nullopt;
}

// The partition of the disk whose partition attribute reads 1; nothing when none does.
std::optional<fs::path> firstPartition(const fs::path &disk) {
    std::error_code error;
    for (const std::string &name : subfolders(disk, error)) {
        const Attribute number = readAttribute((disk / name / "partition").string());
        if (number.error == 0 && number.text == "1") return disk / name;
    }
    return std::nullopt;
}

// Whether any folder of the disk is a partition.
bool hasPartitions(const fs::path &disk) {
    std::error_code error;
    for (const std::string &name : subfolders(disk, error)) {
        if (readAttribute((disk / name / "partition").string()).error == 0) return true;
    }
    return false;
}

// The mount point of a disk or partition folder (by its dev attribute); empty when none.
std::string volumeOf(const fs::path &block, const std::optional<std::string> &mountTable) {
    if (!mountTable) return {};
    const Attribute number = readAttribute((block / "dev").string());
    if (number.error != 0) return {};
    return mountPointOf(*mountTable, number.text).value_or(std::string());
}

// The mount table's text; nothing when it cannot be read.
std::optional<std::string> readMountTable(const std::string &path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return text;
}

// The rest of a matching device: folder, release, name, disk and volume, in that order.
void readDevice(const fs::path &folder, UsbDevice &device,
                const std::optional<std::string> &mountTable) {
    std::error_code error;
    fs::directory_iterator listing(folder, error);
    if (error) {
        device.failure = UsbReadFailure::folder;
        device.errorCode = error.value();
        return;
    }
    const Attribute release = readAttribute((folder / "bcdDevice").string());
    const std::optional<uint16_t> releaseValue = parseUsbId(release.text);
    if (release.error != 0 || !releaseValue) {
        device.failure = UsbReadFailure::release;
        device.errorCode = release.error;
        return;
    }
    device.release = *releaseValue;
    const Attribute product = readAttribute((folder / "product").string());
    if (product.error != 0 && product.error != ENOENT) {
        device.failure = UsbReadFailure::name;
        device.errorCode = product.error;
        return;
    }
    device.registryName = product.text;

    const std::optional<fs::path> block = findBlockFolder(folder, 0);
    if (!block) return;
    std::vector<std::string> disks = subfolders(*block, error);
    if (disks.empty()) return;
    const fs::path disk = *block / disks.front();
    device.diskName = disks.front();
    if (std::optional<fs::path> partition = firstPartition(disk)) {
        device.volumePath = volumeOf(*partition, mountTable);
    } else if (!hasPartitions(disk)) {
        device.volumePath = volumeOf(disk, mountTable);
    }
}

}  // namespace

std::optional<uint16_t> parseUsbId(std::string_view text) {
    if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
    if (text.empty() || text.size() > 4) return std::nullopt;
    uint16_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        value = static_cast<uint16_t>(value * 16 + digit);
    }
    return value;
}

Sources sources() {
    return places().get();
}

void setSources(Sources settings) {
    places().set(std::move(settings));
}

void resetSources() {
    places().set(Sources());
}

std::vector<UsbDevice> listUsbDevices(uint16_t vendorId, uint16_t productId) {
    const Sources where = sources();
    const fs::path root(where.sysfsRoot);
    std::error_code error;
    fs::directory_iterator rootListing(root, error);
    if (error) raiseNoMatching();

    const fs::path bus = root / "bus" / "usb" / "devices";
    std::vector<std::string> names;
    fs::directory_iterator it(bus, error);
    if (error == std::errc::no_such_file_or_directory) return {};
    if (error) raiseNoMatching();
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    if (error) raiseNoMatching();
    std::sort(names.begin(), names.end());

    std::vector<UsbDevice> devices;
    std::optional<std::optional<std::string>> mountTable;  // read once, when first needed
    for (const std::string &name : names) {
        // The bus lists each device as a link to its folder: the folder is where it leads.
        const fs::path entry = bus / name;
        const std::optional<uint16_t> vendor =
            parseUsbId(readAttribute((entry / "idVendor").string()).text);
        const std::optional<uint16_t> product =
            parseUsbId(readAttribute((entry / "idProduct").string()).text);
        if (!vendor || !product || *vendor != vendorId || *product != productId) continue;

        UsbDevice device;
        device.entryName = name;
        device.vendorId = *vendor;
        device.productId = *product;
        if (!mountTable) mountTable = readMountTable(where.mountInfoPath);
        fs::path folder = fs::canonical(entry, error);
        if (error) folder = entry;
        readDevice(folder, device, *mountTable);
        devices.push_back(std::move(device));
    }
    return devices;
}

}  // namespace platform::volumes
