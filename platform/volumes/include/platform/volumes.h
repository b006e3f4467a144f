/*
 * platform/volumes.h: USB devices, the disks below them and where those disks are mounted.
 *
 *   Where it reads    Sources, sources, setSources, resetSources
 *   USB devices       UsbDevice, UsbReadFailure, listUsbDevices
 *   Mount points      mountPointOf, unescapeMountField
 *   USB ids           parseUsbId
 *
 * A USB mass-storage device shows up in sysfs as a USB device directory (bus/usb/devices/<name>,
 * with its ids in idVendor, idProduct and bcdDevice and its product string in product) with a
 * block device somewhere below it (.../block/sdb, partitions as .../block/sdb/sdb1). A disk or
 * partition is mounted when its device number (its dev attribute, "major:minor") appears in
 * the mount table (/proc/self/mountinfo). The listing keeps no state: every call reads sysfs
 * and the mount table afresh. Both places are settings, so tests list fixture trees.
 */
#ifndef PLATFORM_VOLUMES_H
#define PLATFORM_VOLUMES_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace platform::volumes {

/* Where the listing reads. */
struct Sources {
    std::string sysfsRoot = "/sys";                     /* the sysfs mount */
    std::string mountInfoPath = "/proc/self/mountinfo"; /* the mount table */
};

/* sources: the settings in force. setSources replaces them for every later listing of the
 * process; resetSources restores the system's places. */
VQ_PLATFORM_API Sources sources();
VQ_PLATFORM_API void setSources(Sources places);
VQ_PLATFORM_API void resetSources();

/* What could not be read of a matching device (the listing reports it and goes on). */
enum class UsbReadFailure {
    none,
    folder,  /* its folder cannot be listed (so nothing below it can be found) */
    release, /* its release number (bcdDevice) is missing or not four hexadecimal digits */
    name,    /* its product string exists but cannot be read */
};

/* One USB device with the asked ids. */
struct UsbDevice {
    std::string entryName;    /* the sysfs name of the device ("1-1.2") */
    uint16_t vendorId = 0;    /* idVendor */
    uint16_t productId = 0;   /* idProduct */
    uint16_t release = 0;     /* bcdDevice, read as a hexadecimal number ("0100" is 256) */
    std::string registryName; /* the product string; empty when the device has none */
    std::string diskName;     /* the block device below it ("sdb"); empty when there is none */
    std::string volumePath;   /* where the disk's first partition is mounted or, for a disk
                                 without partitions, the disk itself; empty when not mounted */
    UsbReadFailure failure = UsbReadFailure::none;
    int errorCode = 0; /* the system's error number of the failure (0 when the text was bad) */
};

/*
 * listUsbDevices: the USB devices whose vendor and product ids are the given ones, in the
 * order of their sysfs names.
 *   (1) The attributes are read in the order folder, release, name, disk: a device whose
 *       attribute cannot be read is listed with its failure and the fields read before it;
 *       the fields after it stay empty. Entries without a readable idVendor and idProduct
 *       (interfaces, devices that cannot be told) are not matched.
 *   (2) The disk is the first block device found below the device (symbolic links are not
 *       followed). Its first partition is the one whose partition attribute reads 1; when the
 *       disk has partitions but no first one, or the partition is not mounted, the volume is
 *       empty (the disk itself is looked up only when it has no partitions).
 *   (3) A sysfs without a USB bus (no bus/usb/devices) lists nothing. A sysfs root that
 *       cannot be read, or a USB device folder that exists but cannot be read, throws
 *       platform::Exception named "Error" with the reason "Error: Couldn't create a USB
 *       matching dictionary". A mount table that cannot be read counts as one with nothing
 *       mounted.
 */
VQ_PLATFORM_API std::vector<UsbDevice> listUsbDevices(uint16_t vendorId, uint16_t productId);

/*
 * mountPointOf: the mount point of the device number ("8:17") in the mount table text (the
 * first line that names it); nothing when none does.
 */
VQ_PLATFORM_API std::optional<std::string> mountPointOf(const std::string &mountTable,
                                                        const std::string &deviceNumber);

/* unescapeMountField: a mount-table field with its octal escapes ("\040" for a blank)
 * decoded; an escape that is not three octal digits stays as it is. */
VQ_PLATFORM_API std::string unescapeMountField(const std::string &field);

/*
 * parseUsbId: the value of a USB id or release number written as one to four hexadecimal
 * digits, either case, with or without "0x" ("0a1b", "0x0A1B", "1b"); nothing for any other
 * text (blanks included).
 */
VQ_PLATFORM_API std::optional<uint16_t> parseUsbId(std::string_view text);

}  // namespace platform::volumes

#endif
