/*
 * vq/zq_daemon_settings.h: the daemon's settings file "daemon.settings".
 *
 *   The singleton     instance (tests make their own)
 *   The file          load, save
 *   Auto-save texts   autoSaveSettings, setAutoSaveSettings
 *   One scanner       getTarvikAutoSaveSettings, setTarvikAutoSaveSettings
 *   The application   applicationPath, kDefaultApplicationPath
 *   USB devices       usbVendorId, usbProductId
 *
 * An XML property list whose root is a dictionary, in the system folder
 * (ZQVessaroFileConstants::daemonSettingsFilePath). "autoSaveSettings" holds one text per
 * scanner: the line of its ZQTarvikAutoSaveSettingsData, beginning with its serial number.
 * "applicationPath" names the desktop application's program, "usbVendorId" the maker's USB
 * vendor id and "usbProductId" the scanner's USB product id (all read only). Keys the daemon does
 * not know are kept and written back unchanged.
 *
 * The file is read once, at the first use; from then on the dictionary in memory is what
 * counts, and each store rewrites the whole file atomically (a new file renamed over the old
 * one). A file that is not a readable dictionary reads as empty and stays as it is until a
 * setting is stored. Every operation holds the object's lock (innermost: nothing else is taken
 * under it), so the main thread and the controller threads may use it together.
 */
#ifndef VQ_ZQ_DAEMON_SETTINGS_H
#define VQ_ZQ_DAEMON_SETTINGS_H

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/plist.h"
#include "vq/telegram.h"

namespace vq {

/* The desktop application's program when the settings name none. */
inline constexpr const char *kDefaultApplicationPath = "/Applications/VQ-3.app";

class ZQDaemonSettings {
public:
    /* instance: the daemon's settings, made on the first call (under a lock). */
    static ZQDaemonSettings &instance();

    /* ZQDaemonSettings: settings not loaded yet (a test's own object). */
    ZQDaemonSettings() = default;
    ZQDaemonSettings(const ZQDaemonSettings &) = delete;
    ZQDaemonSettings &operator=(const ZQDaemonSettings &) = delete;

    /*
     * load: reads the file, once per object.
     *   (1) No file: an empty dictionary. A file that cannot be read or is not a dictionary:
     *       an empty dictionary, logged as "設定ファイル読み込みに失敗" with the path.
     */
    void load();

    /*
     * save: writes the dictionary to the file (nothing before load), making the folder when
     * missing.
     *   (1) A folder that cannot be made or a file that cannot be written is logged as
     *       "設定ファイル保存に失敗" with the reason; the dictionary in memory stays.
     */
    void save();

    /* autoSaveSettings: the texts under "autoSaveSettings" in order (an absent key, or a value
     * that is no list, gives none; entries that are not texts are left out). */
    std::vector<std::string> autoSaveSettings();

    /* setAutoSaveSettings: the texts go under "autoSaveSettings" and the file is saved. */
    void setAutoSaveSettings(const std::vector<std::string> &texts);

    /*
     * getTarvikAutoSaveSettings: the settings of the scanner: the first text whose record has
     * the serial number; texts that cannot be read are skipped. Without one, a new record with
     * the default values and the serial number. Nothing is written.
     */
    ZQTarvikAutoSaveSettingsData getTarvikAutoSaveSettings(const std::string &serialNumber);

    /*
     * setTarvikAutoSaveSettings: stores the settings under the serial number (which they
     * take): every text of that serial number is replaced in place by their line (duplicates
     * stay duplicates), texts that cannot be read are dropped, and without a match the line is
     * appended. The file is saved.
     */
    void setTarvikAutoSaveSettings(const std::string &serialNumber,
                                   ZQTarvikAutoSaveSettingsData settingsData);

    /* applicationPath: the text under "applicationPath" when it is a non-empty text, else
     * kDefaultApplicationPath. */
    std::string applicationPath();

    /*
     * usbVendorId: the maker's USB vendor id under "usbVendorId": an integer of 0 to 65535, or
     * a text of one to four hexadecimal digits with or without "0x" ("0a1b", "0x0A1B").
     *   (1) Nothing when the key is absent or holds anything else (it has no default): no USB
     *       device matches then.
     */
    std::optional<uint16_t> usbVendorId();

    /*
     * usbProductId: the scanner's USB product id under "usbProductId", read as usbVendorId
     * reads its key, without a default. With usbVendorId it is the scanner's USB driver's match;
     * while either is unset no scanner is found on USB.
     */
    std::optional<uint16_t> usbProductId();

private:
    // An id of 0 to 65535 under the key, as usbVendorId describes.
    std::optional<uint16_t> usbId(std::string_view key);

    // The same steps with the lock held.
    void loadLocked();
    void saveLocked();
    std::vector<std::string> autoSaveSettingsLocked();
    void setAutoSaveSettingsLocked(const std::vector<std::string> &texts);

    std::mutex lock_;
    std::optional<plist::Value> settings_;
};

}  // namespace vq

#endif
