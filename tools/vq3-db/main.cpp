/*
 * vq3-db: makes and shows the system database "system.db" below $HOME.
 *
 *   vq3-db init        makes the system folder and database (first-run content included) and
 *                      prints its tables and indexes
 *   vq3-db devices     prints the stored devices (an access pass only as "set" or "none")
 *   vq3-db settings    prints the settings row and the keyed settings
 *   vq3-db libraries   prints the libraries and their stocks
 *
 * Exit status: 0 done, 1 failure (the message on standard error), 2 bad usage.
 */
#include <iostream>
#include <string>

#include "vq/database.h"
#include "vq/foundation.h"

namespace {

using vq::ZQSystemDatabaseModel;

const char *kUsage =
    "usage: vq3-db init | devices | settings | libraries\n"
    "  init       make the system database below $HOME and print its tables\n"
    "  devices    print the stored devices\n"
    "  settings   print the settings row and the keyed settings\n"
    "  libraries  print the libraries and their stocks\n";

std::string text(const vq::OptionalText &value) {
    return value.value_or("(null)");
}

std::string number(const vq::OptionalInteger &value) {
    return value ? std::to_string(*value) : "(null)";
}

std::string cell(const plist::Value &value) {
    if (const std::string *content = value.string()) return *content;
    if (const int64_t *integer = value.integer()) return std::to_string(*integer);
    if (value.isNull()) return "(null)";
    return "(other)";
}

int init(ZQSystemDatabaseModel &model) {
    std::cout << "system database: " << vq::ZQVessaroFileConstants::systemDatabaseFilePath()
              << "\n";
    for (const vq::SQLiteRow &row : model.db()->executeReadAll(
             "select type, name from sqlite_master where name not like 'sqlite_%' "
             "order by type desc, name")) {
        std::cout << cell(row.at("type")) << " " << cell(row.at("name")) << "\n";
    }
    return 0;
}

int devices(ZQSystemDatabaseModel &model) {
    std::cout << "kind\tserial\tname\tpass\taddress\tport\n";
    for (const vq::ZQDeviceManagementData &device : model.deviceManagementList()) {
        vq::OptionalText pass = device.password();
        std::cout << number(device.deviceId()) << " " << device.deviceIdName() << "\t"
                  << text(device.serialNumber()) << "\t" << text(device.deviceName()) << "\t"
                  << (pass && !pass->empty() ? "set" : "none") << "\t" << text(device.staticIp())
                  << "\t" << device.staticPortNumber() << "\n";
    }
    return 0;
}

int settings(ZQSystemDatabaseModel &model) {
    if (std::optional<vq::ZQSystemSettingsData> row = model.systemSettingsData()) {
        std::cout << "user id: " << text(row->userId()) << "\n"
                  << "user name: " << text(row->userName()) << "\n";
    } else {
        std::cout << "no settings row\n";
    }
    for (const vq::SQLiteRow &row : model.db()->executeReadAll(
             "select settings_key, settings_value from common_settings order by settings_key")) {
        std::cout << cell(row.at("settings_key")) << " = " << cell(row.at("settings_value"))
                  << "\n";
    }
    return 0;
}

int libraries(ZQSystemDatabaseModel &model) {
    for (const vq::ZQLibraryManagementData &library : model.libraryManagementList()) {
        std::cout << number(library.displayOrder()) << "\t" << text(library.libraryName()) << "\t"
                  << text(library.path()) << "\t" << text(library.libraryId()) << "\n";
        for (const vq::ZQStockManagementData &stock :
             model.stockManagementList(library.libraryId())) {
            std::cout << "\t" << number(stock.displayOrder()) << "\t" << text(stock.stockName())
                      << "\t" << number(stock.deviceId()) << " " << text(stock.serialNumber())
                      << "\t" << text(stock.stockId()) << "\n";
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string command = argv[1];
    int (*run)(ZQSystemDatabaseModel &) = nullptr;
    if (command == "init") run = init;
    if (command == "devices") run = devices;
    if (command == "settings") run = settings;
    if (command == "libraries") run = libraries;
    if (run == nullptr) {
        std::cerr << kUsage;
        return 2;
    }
    // Only init makes the database; the other commands show what is there.
    if (run != init &&
        !vq::ZQFile::existsFile(vq::ZQVessaroFileConstants::systemDatabaseFilePath())) {
        std::cerr << "vq3-db: no system database at "
                  << vq::ZQVessaroFileConstants::systemDatabaseFilePath()
                  << " (run \"vq3-db init\" first)\n";
        return 1;
    }
    ZQSystemDatabaseModel &model = ZQSystemDatabaseModel::instance();
    try {
        model.initialize();
        int status = run(model);
        model.terminate();
        return status;
    } catch (const vq::ZQException &failure) {
        // The first line of the text: code, message, appendix and SQLite's own message.
        const std::string &description = failure.localizedDescription();
        std::cerr << "vq3-db: " << description.substr(0, description.find('\n')) << "\n";
        return 1;
    }
}
