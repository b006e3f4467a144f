/*
 * vq3-olddev: the maker's older card devices (second and third generation, Brisko) by hand.
 *
 *   vq3-olddev identify VOLUME PRODUCT        recognises the device of the USB product id
 *                                             (1401, 2201 or 2001) from the files of the
 *                                             volume folder and prints its kind, serial
 *                                             number, name and version
 *   vq3-olddev scan [--sysfs ROOT] [--mountinfo FILE]
 *                                             lists the attached devices of the maker's vendor
 *                                             id ("usbVendorId" of the daemon settings below
 *                                             $HOME) that have a mounted volume, as the daemon's
 *                                             watch finds them (sysfs and the mount table, or
 *                                             the ones given), each identified
 *   vq3-olddev version DB                     the version of a settings database (opened
 *                                             read-only)
 *   vq3-olddev cards DB SERIAL --gen 2|3 [--offset N] [--count N]
 *                                             the cards of a box database, unscrambled with
 *                                             the device's serial number
 *   vq3-olddev image DB SERIAL CARDID KIND OUT --gen 2|3
 *                                             one image of a card (image, back, thumb1,
 *                                             thumb6, memo) written into OUT as stored
 *   vq3-olddev backups DB --gen 2|3           the backups of a PC backup database with their
 *                                             boxes (passwords are never shown)
 *
 * Databases are opened read-only. Nothing is registered and nothing is written but OUT: a
 * Brisko device without an identifier yet is shown as such (the daemon gives it one). Exit
 * status: 0 done, 1 failure (a device not recognised, no vendor id, a database that cannot be
 * read, no such image), 2 bad usage.
 */
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "box_databases.h"
#include "platform/exception.h"
#include "platform/volumes.h"
#include "vq/daemon.h"
#include "vq/olddevices.h"
#include "vq/zq_vessaro_file_constants.h"

namespace {

const char *kUsage =
    "usage: vq3-olddev identify VOLUME PRODUCT\n"
    "       vq3-olddev scan [--sysfs ROOT] [--mountinfo FILE]\n"
    "       vq3-olddev version DB\n"
    "  identify   recognise the device of the product id (1401, 2201, 2001) on the volume\n"
    "  scan       list the attached devices of the maker with a mounted volume, identified\n"
    "  version    the version of a settings database\n";

int usage() {
    std::cerr << kUsage << olddev::kBoxDatabaseUsage;
    return 2;
}

// "2 RVL32" for a kind.
std::string kindText(int64_t kind) {
    return std::to_string(kind) + " " + vq::ZQDeviceIds::name(kind);
}

std::string serialText(const vq::ZQOlderDeviceIdentity &identity) {
    return identity.serialNumber.empty() ? "(no identifier yet)" : identity.serialNumber;
}

int identify(const std::string &volume, const std::string &product) {
    const vq::ZQOlderDeviceIdentity identity = vq::identifyOlderDevice(volume, product, false);
    if (identity.kind == vq::ZQDeviceIds::unknown()) {
        std::cerr << "no device of product " << product << " recognised on " << volume << "\n";
        return 1;
    }
    std::cout << "kind: " << kindText(identity.kind) << "\n"
              << "serial: " << serialText(identity) << "\n"
              << "name: " << identity.deviceName << "\n"
              << "version: " << identity.version << "\n";
    return 0;
}

int scan(const std::vector<std::string> &arguments) {
    platform::volumes::Sources sources = platform::volumes::sources();
    for (size_t i = 0; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size()) return usage();
        if (arguments[i] == "--sysfs") {
            sources.sysfsRoot = arguments[i + 1];
        } else if (arguments[i] == "--mountinfo") {
            sources.mountInfoPath = arguments[i + 1];
        } else {
            return usage();
        }
    }
    platform::volumes::setSources(sources);
    vq::ZQDaemonSettings &settings = vq::ZQDaemonSettings::instance();
    if (!settings.usbVendorId()) {
        std::cerr << "usbVendorId is not set in "
                  << vq::ZQVessaroFileConstants::daemonSettingsFilePath() << "\n";
        return 1;
    }
    vq::ZQUsbDeviceMonitor watch(settings);
    std::vector<vq::ZQUsbDeviceDescription> devices;
    try {
        devices = watch.listDevices();
    } catch (const platform::Exception &failure) {
        std::cerr << failure.what() << "\n";
        return 1;
    }
    std::cout << devices.size() << " device(s)\n";
    for (const vq::ZQUsbDeviceDescription &device : devices) {
        const vq::ZQOlderDeviceIdentity identity =
            vq::identifyOlderDevice(device.volumnPath, device.productId, false);
        std::cout << device.vendorId << ":" << device.productId << " release " << device.releaseId
                  << " \"" << device.deviceName << "\" " << device.bsdName << " at "
                  << device.volumnPath << "\n";
        if (identity.kind == vq::ZQDeviceIds::unknown()) {
            std::cout << "  not recognised\n";
            continue;
        }
        std::cout << "  kind: " << kindText(identity.kind) << "\n"
                  << "  serial: " << serialText(identity) << "\n"
                  << "  name: " << identity.deviceName << "\n"
                  << "  version: " << identity.version << "\n";
    }
    return 0;
}

int version(const std::string &path) {
    try {
        auto db = std::make_shared<vq::ZQSQLite>(path);
        db->openReadOnly();
        std::cout << vq::ZQOlmera2SysSetDao(db).version() << "\n";
        return 0;
    } catch (const vq::ZQException &failure) {
        std::cerr << failure.localizedMessage() << " " << path << ": " << failure.detail() << "\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) return usage();
    const std::string command = arguments[0];
    arguments.erase(arguments.begin());
    try {
        if (command == "identify" && arguments.size() == 2) {
            return identify(arguments[0], arguments[1]);
        }
        if (command == "scan") return scan(arguments);
        if (command == "version" && arguments.size() == 1) return version(arguments[0]);
        if (command == "cards") return olddev::listCards(arguments);
        if (command == "image") return olddev::writeImage(arguments);
        if (command == "backups") return olddev::listBackups(arguments);
    } catch (const std::exception &failure) {
        std::cerr << failure.what() << "\n";
        return 1;
    }
    return usage();
}
