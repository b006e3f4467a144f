/*
 * zq_vessaro_file_constants.cpp: the fixed places of the software below the user's home.
 *
 *   Folders and files     systemDatabaseFolderPath ... femuroDatabaseFolderPath
 *   Received images       createReceiveImageFilePaths and its front and back halves
 */
#include <filesystem>

#include "file_paths.h"
#include "vq/zq_vessaro_file_constants.h"

namespace vq {
namespace {

// Builds the software's paths below the user's home and picks unused names for pairs of received
// images. The database, log, settings and received image paths all build on
// systemDatabaseFolderPath, so a change there moves them together. Nothing here creates a folder
// or a file: a name reported as unused is not reserved, and the caller has to create the file.
std::string supportFolder() {
    return paths::appendComponent(paths::expandTilde("~/Library/Application Support"), "TORVANE");
}

std::string inSupport(std::string_view name) {
    return paths::appendComponent(supportFolder(), name);
}

// Looks at the link itself, so a symbolic link whose target is gone still counts as taken. With
// the error code a failed lookup does not throw; a path whose status cannot be told counts as not
// taken.
bool taken(const std::string &path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace

std::string ZQVessaroFileConstants::systemDatabaseFolderPath() {
    return inSupport("VQ-3");
}

std::string ZQVessaroFileConstants::systemDatabaseFilePath() {
    return paths::appendComponent(systemDatabaseFolderPath(), "system.db");
}

std::string ZQVessaroFileConstants::applicationLogFolderPath() {
    return systemDatabaseFolderPath();
}

std::string ZQVessaroFileConstants::applicationLogFilePath() {
    return paths::appendComponent(applicationLogFolderPath(), "application.log");
}

std::string ZQVessaroFileConstants::daemonLogFolderPath() {
    return systemDatabaseFolderPath();
}

std::string ZQVessaroFileConstants::daemonLogFilePath() {
    return paths::appendComponent(daemonLogFolderPath(), "daemon.log");
}

std::string ZQVessaroFileConstants::daemonSettingsFolderPath() {
    return systemDatabaseFolderPath();
}

std::string ZQVessaroFileConstants::daemonSettingsFilePath() {
    return paths::appendComponent(daemonSettingsFolderPath(), "daemon.settings");
}

std::string ZQVessaroFileConstants::receiveImageFolderPath() {
    return paths::appendComponent(systemDatabaseFolderPath(), "受信画像");
}

std::string ZQVessaroFileConstants::defaultNameCardDataFolderPath() {
    return paths::appendComponent(
        paths::appendComponent(paths::appendComponent(paths::expandTilde("~"), "Documents"),
                               "VQ-3"),
        "ライブラリ");
}

std::string ZQVessaroFileConstants::femuroDatabaseFolderPath() {
    return inSupport("VQ-3 Mobile");
}

std::optional<std::pair<std::string, std::string>>
ZQVessaroFileConstants::createReceiveImageFilePaths(const std::string &folder,
                                                    const std::string &serial, Date date) {
    // A slash would lead the name into another folder, and a zero byte would cut the path short
    // once it is used as a C string.
    if (serial.find('/') != std::string::npos || serial.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    std::string stem = paths::appendComponent(
        folder, serial + "_" + ZQDate::stringByDate(date, "yyyyMMdd_HHmmss"));
    std::string front = stem + "_front.jpg";
    std::string back = stem + "_back.jpg";
    // Both halves have to be unused, so that the front and back of one card carry the same
    // counter.
    if (!taken(front) && !taken(back)) return std::make_pair(front, back);
    // The plain name counts as the first, so numbering starts at 2: after stem_front.jpg comes
    // stem_front(2).jpg. When 9999 is taken too, the result is empty.
    for (int n = 2; n <= 9999; ++n) {
        std::string counter = "(" + std::to_string(n) + ").jpg";
        front = stem + "_front" + counter;
        back = stem + "_back" + counter;
        if (!taken(front) && !taken(back)) return std::make_pair(front, back);
    }
    return std::nullopt;
}

std::optional<std::string> ZQVessaroFileConstants::createReceiveFrontImageFilePath(
    const std::string &folder, const std::string &serial, Date date) {
    // The back name is tested as well, so an existing back image alone moves the front on to the
    // next counter.
    auto pair = createReceiveImageFilePaths(folder, serial, date);
    if (!pair) return std::nullopt;
    return pair->first;
}

std::optional<std::string> ZQVessaroFileConstants::createReceiveBackImageFilePath(
    const std::string &folder, const std::string &serial, Date date) {
    auto pair = createReceiveImageFilePaths(folder, serial, date);
    if (!pair) return std::nullopt;
    return pair->second;
}

}  // namespace vq
