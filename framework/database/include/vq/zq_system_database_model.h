/*
 * vq/zq_system_database_model.h: the system database "system.db" of the user account.
 *
 *   Lifecycle         instance, initialize, terminate, db
 *   Settings row      systemSettingsData, update
 *   Libraries         libraryManagementList, libraryManagementDataBy..., maxLibraryDisplayOrder,
 *                     insert/update/deleteLibraryManagementData
 *   Stocks            stockManagementList, stockManagementData, stockManagementDataByStockName,
 *                     insert/update/deleteStockManagementData, maxStockDisplayOrder,
 *                     deleteStockManagementDataByLibraryId
 *   Devices           deviceManagementList, deviceManagementData,
 *                     deviceManagementDataByDeviceName, countDeviceManagementDataByDeviceId,
 *                     insert/update/deleteDeviceManagementData
 *   Serial numbers    serialNumberList, insertSerialNumber
 *   Keyed settings    commonSettingsValue, setCommonSettingsValue
 *
 * One object per process owns the connection to "system.db" in the system folder and one
 * access object per table; the daemon and the desktop application reach the file only
 * through it. It keeps no cache: every operation reads or writes the file, and the records it
 * gives are new objects owned by the caller.
 *
 * States: before initialize every read gives nothing, an empty list or 0 and every write is
 * lost; after initialize every operation works on the file; after terminate db() is null and
 * every operation raises code 5 (the access objects keep the closed connection). Failures of
 * statements raise ZQException (code 4 with SQLite's message, for instance a primary-key
 * conflict of an insert); the model catches nothing and logs nothing.
 *
 * Stocks of the mobile library (ZQFemuroConstants::femuroLibraryId) read with the mobile
 * folder (ZQVessaroFileConstants::femuroDatabaseFolderPath) as libraryPath, whether or not a
 * library row has that identifier.
 */
#ifndef VQ_ZQ_SYSTEM_DATABASE_MODEL_H
#define VQ_ZQ_SYSTEM_DATABASE_MODEL_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/guarded.h"
#include "vq/export.h"
#include "vq/zq_device_management.h"
#include "vq/zq_library_stock.h"
#include "vq/zq_settings_tables.h"
#include "vq/zq_sqlite.h"

namespace vq {

class VQ_API ZQSystemDatabaseModel {
public:
    /* instance: the process's model, made on the first call (under a lock). */
    static ZQSystemDatabaseModel &instance();

    /*
     * initialize: makes the system folder, opens "system.db", creates the six tables and two
     * indexes where missing and, on the first run, writes the first-run content.
     *   (1) The folder is made with its parents when missing; the folder is set to 0700 and
     *       the file to 0600 (also when they already exist), as the file keeps the scanners'
     *       access passes. A mode that cannot be set raises code 1.
     *   (2) A connection of an earlier initialize is closed first.
     *   (3) First run (no system_settings row), in one transaction: the settings row (user id
     *       NULL, user name the login name of the user), and, unless a library's path already
     *       equals the default card folder with ASCII letters compared without regard to case,
     *       the library "ライブラリ" (new GUID, that folder, display order 1). A failure rolls
     *       the whole transaction back and leaves initialize.
     *   (4) Failures: code 1 for a folder that cannot be made, code 4 for the file or a
     *       statement.
     */
    void initialize();

    /* terminate: closes the connection (rolling back an open transaction) and clears db(). */
    void terminate();

    /* db: the connection, or null before initialize and after terminate. */
    std::shared_ptr<ZQSQLite> db() const;

    /* The settings row: the first row of system_settings, or nothing; update writes both
     * values into every row. */
    std::optional<ZQSystemSettingsData> systemSettingsData();
    void update(const ZQSystemSettingsData &record);

    /* Libraries: forwarded to ZQLibraryManagementDao. Deleting a library leaves its stocks. */
    std::vector<ZQLibraryManagementData> libraryManagementList();
    std::optional<ZQLibraryManagementData> libraryManagementDataByLibraryId(
        const OptionalText &libraryId);
    std::optional<ZQLibraryManagementData> libraryManagementDataByLibraryName(
        const OptionalText &name);
    std::optional<ZQLibraryManagementData> libraryManagementDataByPath(const OptionalText &path);
    int64_t maxLibraryDisplayOrder();
    void insertLibraryManagementData(const ZQLibraryManagementData &record);
    void updateLibraryManagementData(const ZQLibraryManagementData &record);
    void deleteLibraryManagementData(const ZQLibraryManagementData &record);

    /* Stocks: forwarded to ZQStockManagementDao, with the mobile library's folder. */
    std::vector<ZQStockManagementData> stockManagementList(const OptionalText &libraryId);
    std::optional<ZQStockManagementData> stockManagementData(const OptionalText &stockId);
    std::optional<ZQStockManagementData> stockManagementDataByStockName(
        const OptionalText &stockName, const OptionalText &libraryId);
    void insertStockManagementData(const ZQStockManagementData &record);
    void updateStockManagementData(const ZQStockManagementData &record);
    void deleteStockManagementData(const ZQStockManagementData &record);
    int64_t maxStockDisplayOrder(const OptionalText &libraryId);
    void deleteStockManagementDataByLibraryId(const OptionalText &libraryId);

    /* Devices: forwarded to ZQDeviceManagementDao. */
    std::vector<ZQDeviceManagementData> deviceManagementList();
    std::optional<ZQDeviceManagementData> deviceManagementData(const std::string &serialNumber);
    std::optional<ZQDeviceManagementData> deviceManagementDataByDeviceName(
        const std::string &deviceName);
    int64_t countDeviceManagementDataByDeviceId(int64_t deviceId);
    void insertDeviceManagementData(const ZQDeviceManagementData &record);
    /* updateDeviceManagementData: name, access pass, fixed address and port of the row with
     * the record's kind and serial number. */
    void updateDeviceManagementData(const ZQDeviceManagementData &record);
    /*
     * deleteDeviceManagementData: in one transaction, the row with the record's kind and
     * serial number and the settings "<serial>_FrontImagePosition" and
     * "<serial>_BackImagePosition". The "_V3_20" markers, the other settings of the serial
     * number, its serial_numbers row and its stocks stay.
     */
    void deleteDeviceManagementData(const ZQDeviceManagementData &record);

    /* Serial numbers: the list in ascending order; insertSerialNumber stores one once (a
     * delete and an insert in one transaction). */
    std::vector<ZQSerialNumberData> serialNumberList();
    void insertSerialNumber(const std::string &serialNumber);

    /* Keyed settings: the text under the key, or nothing; setCommonSettingsValue replaces or
     * inserts it (in one transaction). */
    std::optional<std::string> commonSettingsValue(const std::string &key);
    void setCommonSettingsValue(const std::string &key, const std::string &value);

private:
    struct Tables;

    ZQSystemDatabaseModel() = default;
    std::shared_ptr<Tables> tables() const;

    platform::Guarded<std::shared_ptr<Tables>> tables_;
};

}  // namespace vq

#endif
