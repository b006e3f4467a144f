/*
 * vq3-devices: the daemon's settings file and its register of attached devices by hand.
 *
 *   vq3-devices settings                      the application's path and every auto-save text
 *                                             of "daemon.settings"
 *   vq3-devices settings SERIAL               the scanner's auto-save line (the defaults with
 *                                             its serial number when none is stored)
 *   vq3-devices settings SERIAL LINE          stores the line for the scanner
 *   vq3-devices connect ADDRESS PORT [SECONDS]
 *                                             connects the scanner over TCP (a real one or
 *                                             vq3-scanner-sim), registers it as the daemon
 *                                             would, prints the device list, keeps it SECONDS
 *                                             (0 by default), disconnects and prints the list
 *   vq3-devices probe ADDRESS PORT             asks the scanner at the address who it is (the
 *                                             daemon's manual probe, the connection not kept)
 *   vq3-devices search [--port N] [--wait SECONDS] [ADDRESS]...
 *                                             broadcasts the search telegram (to the addresses
 *                                             given, else to every interface's broadcast
 *                                             address) at UDP port N (8449 by default), waits
 *                                             SECONDS (2 by default) and prints every scanner
 *                                             that answered (registered or not)
 *
 * They work below $HOME as the daemon does (the settings file, the system database, the logs).
 * connect starts no search and no other part of the daemon; a scanner found over the network
 * starts no application. Exit status: 0 done, 1 failure, 2 bad usage.
 */
#include <chrono>
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "vq/daemon.h"
#include "vq/database.h"
#include "vq/foundation.h"

namespace {

const char *kUsage =
    "usage: vq3-devices settings [SERIAL [LINE]]\n"
    "       vq3-devices connect ADDRESS PORT [SECONDS]\n"
    "       vq3-devices probe ADDRESS PORT\n"
    "       vq3-devices search [--port N] [--wait SECONDS] [ADDRESS]...\n"
    "  settings   show the daemon settings, show one scanner's auto-save line or store it\n"
    "  connect    register a scanner reached over TCP, list the devices, disconnect it\n"
    "  probe      ask the scanner at an address who it is, without keeping the connection\n"
    "  search     broadcast the search and list the scanners that answer\n";

int usage() {
    std::cerr << kUsage;
    return 2;
}

// A whole decimal number of the argument, or nothing.
std::optional<int64_t> wholeNumber(const std::string &text) {
    try {
        size_t used = 0;
        long long value = std::stoll(text, &used);
        if (used == text.size() && value >= 0) return value;
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

int settings(const std::vector<std::string> &arguments) {
    vq::ZQDaemonSettings &file = vq::ZQDaemonSettings::instance();
    if (arguments.empty()) {
        std::cout << "application: " << file.applicationPath() << "\n";
        for (const std::string &text : file.autoSaveSettings()) std::cout << text << "\n";
        return 0;
    }
    if (arguments.size() == 1) {
        std::cout << file.getTarvikAutoSaveSettings(arguments[0]).description() << "\n";
        return 0;
    }
    if (arguments.size() != 2) return usage();
    vq::ZQTarvikAutoSaveSettingsData data;
    try {
        data = vq::ZQTarvikAutoSaveSettingsData::fromSerializedString(arguments[1]);
    } catch (const std::out_of_range &) {
        std::cerr << "vq3-devices: the line needs at least ten tab-separated fields\n";
        return 1;
    }
    file.setTarvikAutoSaveSettings(arguments[0], data);
    std::cout << file.getTarvikAutoSaveSettings(arguments[0]).description() << "\n";
    return 0;
}

// One line per listed device: serial, name, kind, address, registration, controller.
void printDevices(const std::string &title) {
    vq::ZQDeviceManager &manager = vq::ZQDeviceManager::instance();
    manager.reloadDeviceList();
    std::vector<vq::ZQDeviceEntry> devices = manager.deviceList();
    std::cout << title << ": " << devices.size() << " device(s)\n";
    for (const vq::ZQDeviceEntry &device : devices) {
        const std::string serial = device->serialNumber().value_or("");
        std::cout << serial << "\t" << device->deviceName().value_or("") << "\t"
                  << device->deviceIdName() << "\t"
                  << (device->isUsb() ? std::string("USB") : device->ipAddress().value_or(""))
                  << "\t" << (device->registerd() ? "registered" : "not registered") << "\t"
                  << (manager.getTarvikController(serial) ? "controller" : "no controller") << "\n";
    }
}

int connect(const std::vector<std::string> &arguments) {
    if (arguments.size() < 2 || arguments.size() > 3) return usage();
    std::optional<int64_t> port = wholeNumber(arguments[1]);
    std::optional<int64_t> seconds = arguments.size() == 3 ? wholeNumber(arguments[2]) : 0;
    if (!port || *port > 65535 || !seconds) return usage();

    vq::ZQLog::setPath(vq::ZQVessaroFileConstants::daemonLogFilePath());
    vq::ZQSystemDatabaseModel::instance().initialize();
    vq::ZQDaemonFactories parts;  // the controller only: no search, watch or server
    parts.tarvikController = vq::ZQDaemonFactories::defaults().tarvikController;
    vq::ZQDaemonFactories::set(parts);
    vq::ZQDeviceManager &manager = vq::ZQDeviceManager::instance();
    manager.initialize();

    auto link = std::make_shared<vq::ZQTarvikTcpIF>("", arguments[0], *port);
    int status = 0;
    if (link->connect()) {
        vq::ZQTarvikDeviceMonitor::instance().onConnected(link);
        printDevices("connected");
        std::this_thread::sleep_for(std::chrono::seconds(*seconds));
        link->disconnect();
        printDevices("disconnected");
    } else {
        std::cerr << "vq3-devices: no scanner answered at " << arguments[0] << ":" << *port << "\n";
        status = 1;
    }
    manager.terminate();
    vq::ZQSystemDatabaseModel::instance().terminate();
    return status;
}

int probe(const std::vector<std::string> &arguments) {
    if (arguments.size() != 2) return usage();
    std::optional<int64_t> port = wholeNumber(arguments[1]);
    if (!port || *port > 65535) return usage();
    vq::ZQLog::setPath(vq::ZQVessaroFileConstants::daemonLogFilePath());
    vq::ZQTarvikUdpSearchThread search;
    std::shared_ptr<vq::ZQXR02ConnectResponseTelegram> reply =
        search.searchByTcpIFManually(arguments[0], *port, false);
    if (!reply) {
        std::cerr << "vq3-devices: no scanner answered at " << arguments[0] << ":" << *port << "\n";
        return 1;
    }
    std::cout << "response code: " << reply->responseCode() << "\n"
              << "serial number: " << reply->serialNumber() << "\n"
              << "name: " << reply->deviceName() << "\n"
              << "firmware: " << reply->fwVersion() << "\n"
              << "access pass: " << (reply->statusAccessPass() == 0 ? "none" : "set") << "\n";
    return 0;
}

int search(const std::vector<std::string> &arguments) {
    int64_t port = vq::kTarvikSearchPort;
    int64_t seconds = 2;
    std::vector<std::string> addresses;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const bool option = arguments[i] == "--port" || arguments[i] == "--wait";
        if (!option) {
            addresses.push_back(arguments[i]);
            continue;
        }
        std::optional<int64_t> value =
            i + 1 < arguments.size() ? wholeNumber(arguments[i + 1]) : std::nullopt;
        if (!value || (arguments[i] == "--port" && (*value == 0 || *value > 65535))) {
            return usage();
        }
        (arguments[i] == "--port" ? port : seconds) = *value;
        ++i;
    }
    // The system database stays closed: no registered scanner is probed, and every scanner that
    // answers is listed (the daemon leaves out those it reaches otherwise).
    vq::ZQLog::setPath(vq::ZQVessaroFileConstants::daemonLogFilePath());
    vq::ZQTarvikUdpSearchThread search;
    search.setSearchPort(static_cast<uint16_t>(port));
    if (!addresses.empty()) search.setBroadcastList(addresses);
    search.start();
    while (!search.hasSocket() && !search.threadTerminated()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!search.hasSocket()) {
        std::cerr << "vq3-devices: the search could not start (see the daemon log)\n";
        return 1;
    }
    search.broadcastSearchRequest();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    search.stop();
    std::vector<vq::ZQDeviceManagementData> found = search.getUdpBroadcastResult();
    std::cout << found.size() << " scanner(s) answered\n";
    for (const vq::ZQDeviceManagementData &scanner : found) {
        std::cout << scanner.serialNumber().value_or("") << "\t"
                  << scanner.deviceName().value_or("") << "\t" << scanner.staticIp().value_or("")
                  << "\t" << scanner.staticPortNumber() << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) return usage();
    const std::string command = arguments.front();
    arguments.erase(arguments.begin());
    try {
        if (command == "settings") return settings(arguments);
        if (command == "connect") return connect(arguments);
        if (command == "probe") return probe(arguments);
        if (command == "search") return search(arguments);
    } catch (const std::exception &failure) {
        std::cerr << "vq3-devices: " << failure.what() << "\n";
        return 1;
    }
    return usage();
}
