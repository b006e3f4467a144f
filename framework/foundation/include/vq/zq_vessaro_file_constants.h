/*
 * vq/zq_vessaro_file_constants.h: the fixed places of the software below the user's home.
 *
 *   The system folder     systemDatabaseFolderPath, systemDatabaseFilePath
 *   Logs                  applicationLogFolderPath, applicationLogFilePath, daemonLogFolderPath,
 *                         daemonLogFilePath
 *   Daemon settings       daemonSettingsFolderPath, daemonSettingsFilePath
 *   Received images       receiveImageFolderPath, createReceiveFrontImageFilePath,
 *                         createReceiveBackImageFilePath, createReceiveImageFilePaths
 *   Card data             defaultNameCardDataFolderPath, femuroDatabaseFolderPath
 *
 * The system folder is "~/Library/Application Support/TORVANE/VQ-3", "~" being $HOME.
 * Computing a path creates nothing.
 */
#ifndef VQ_ZQ_VESSARO_FILE_CONSTANTS_H
#define VQ_ZQ_VESSARO_FILE_CONSTANTS_H

#include <optional>
#include <string>
#include <utility>

#include "vq/export.h"
#include "vq/zq_date.h"

namespace vq {

class VQ_API ZQVessaroFileConstants {
public:
    static std::string systemDatabaseFolderPath();
    static std::string systemDatabaseFilePath(); /* ".../VQ-3/system.db" */
    static std::string applicationLogFolderPath();
    static std::string applicationLogFilePath(); /* ".../VQ-3/application.log" */
    static std::string daemonLogFolderPath();
    static std::string daemonLogFilePath(); /* ".../VQ-3/daemon.log" */
    static std::string daemonSettingsFolderPath();
    static std::string daemonSettingsFilePath();        /* ".../VQ-3/daemon.settings" */
    static std::string receiveImageFolderPath();        /* ".../VQ-3/受信画像" */
    static std::string defaultNameCardDataFolderPath(); /* "~/Documents/VQ-3/ライブラリ" */
    static std::string femuroDatabaseFolderPath();      /* ".../TORVANE/VQ-3 Mobile" */

    /*
     * createReceiveFrontImageFilePath, createReceiveBackImageFilePath: the path in the folder
     * of a scanner's front or back image received at the date:
     * "<serial>_<yyyyMMdd_HHmmss>_front.jpg" and "..._back.jpg" (local time).
     *   (1) When either name of the pair is taken (a second card in the same second), both
     *       take the first n from 2 to 9999 for which both are free: "..._front(n).jpg" and
     *       "..._back(n).jpg". Compute both names before writing either image, or use
     *       createReceiveImageFilePaths.
     *   (2) Nothing when the serial number holds "/" or NUL (it comes from the device) or
     *       every n is taken.
     */
    static std::optional<std::string> createReceiveFrontImageFilePath(const std::string &folder,
                                                                      const std::string &serial,
                                                                      Date date);
    static std::optional<std::string> createReceiveBackImageFilePath(const std::string &folder,
                                                                     const std::string &serial,
                                                                     Date date);

    /* createReceiveImageFilePaths: the front and back paths of (1) together. */
    static std::optional<std::pair<std::string, std::string>> createReceiveImageFilePaths(
        const std::string &folder, const std::string &serial, Date date);
};

}  // namespace vq

#endif
