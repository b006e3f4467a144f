/*
 * zq_system_database_operations.cpp: the system database model's table operations.
 *
 *   Settings row      systemSettingsData, update
 *   Libraries         libraryManagementList, libraryManagementDataByLibraryId,
 *                     libraryManagementDataByLibraryName, libraryManagementDataByPath,
 *                     maxLibraryDisplayOrder, insert/update/deleteLibraryManagementData
 *   Stocks            stockManagementList, stockManagementData, stockManagementDataByStockName,
 *                     insert/update/deleteStockManagementData, maxStockDisplayOrder,
 *                     deleteStockManagementDataByLibraryId, withMobileFolder
 *   Devices           deviceManagementList, deviceManagementData,
 *                     deviceManagementDataByDeviceName, countDeviceManagementDataByDeviceId,
 *                     insert/update/deleteDeviceManagementData
 *   Serial numbers    serialNumberList, insertSerialNumber
 *   Keyed settings    commonSettingsValue, setCommonSettingsValue
 *
 * Before initialize there are no tables: reads give nothing and writes are lost.
 */
#include "system_database_tables.h"
#include "vq/zq_vessaro_file_constants.h"

namespace vq {
namespace {

// The Femuro rule: a stock of the mobile library lives in the mobile folder.
ZQStockManagementData withMobileFolder(ZQStockManagementData record) {
    // Takes the record by value, so the caller's own object stays unchanged. The path that the
    // join supplied is replaced in memory only.
    if (record.libraryId() == ZQFemuroConstants::femuroLibraryId()) {
        record.setLibraryPath(ZQVessaroFileConstants::femuroDatabaseFolderPath());
    }
    return record;
}

// Lets the single-row lookups pass their result straight through: no record stays no record, and a
// found one goes to the overload above.
std::optional<ZQStockManagementData> withMobileFolder(std::optional<ZQStockManagementData> record) {
    if (!record) return std::nullopt;
    return withMobileFolder(std::move(*record));
}

}  // namespace

// As in the methods below, the local shared pointer keeps one set of tables alive for the whole
// call, even if initialize or terminate publishes another meanwhile. After terminate the pointer
// is still non-null, so the call goes on to the closed connection and does not take the empty
// path.
std::optional<ZQSystemSettingsData> ZQSystemDatabaseModel::systemSettingsData() {
    std::shared_ptr<Tables> t = tables();
    return t ? t->systemSettings.selectOne() : std::nullopt;
}

void ZQSystemDatabaseModel::update(const ZQSystemSettingsData &record) {
    if (std::shared_ptr<Tables> t = tables()) t->systemSettings.update(record);
}

std::vector<ZQLibraryManagementData> ZQSystemDatabaseModel::libraryManagementList() {
    std::shared_ptr<Tables> t = tables();
    return t ? t->libraries.selectAll() : std::vector<ZQLibraryManagementData>();
}

// An empty result has two causes that the caller cannot tell apart: no such library, or no tables
// yet.
std::optional<ZQLibraryManagementData> ZQSystemDatabaseModel::libraryManagementDataByLibraryId(
    const OptionalText &libraryId) {
    std::shared_ptr<Tables> t = tables();
    return t ? t->libraries.selectOneByLibraryId(libraryId) : std::nullopt;
}

std::optional<ZQLibraryManagementData> ZQSystemDatabaseModel::libraryManagementDataByLibraryName(
    const OptionalText &name) {
    std::shared_ptr<Tables> t = tables();
    return t ? t->libraries.selectOneByLibraryName(name) : std::nullopt;
}

std::optional<ZQLibraryManagementData> ZQSystemDatabaseModel::libraryManagementDataByPath(
    const OptionalText &path) {
    std::shared_ptr<Tables> t = tables();
    return t ? t->libraries.selectOneByPath(path) : std::nullopt;
}

// Without tables the answer is 0, which is below the display order 1 that initialize gives to the
// default library.
int64_t ZQSystemDatabaseModel::maxLibraryDisplayOrder() {
    std::shared_ptr<Tables> t = tables();
    return t ? t->libraries.maxDisplayNumber() : 0;
}

void ZQSystemDatabaseModel::insertLibraryManagementData(const ZQLibraryManagementData &record) {
    if (std::shared_ptr<Tables> t = tables()) t->libraries.insert(record);
}

void ZQSystemDatabaseModel::updateLibraryManagementData(const ZQLibraryManagementData &record) {
    if (std::shared_ptr<Tables> t = tables()) t->libraries.update(record);
}

// No stock operation is called here; the stocks of a library have their own call,
// deleteStockManagementDataByLibraryId. A stock that outlives its library row reads with a null
// libraryPath, which toDictionary rejects.
void ZQSystemDatabaseModel::deleteLibraryManagementData(const ZQLibraryManagementData &record) {
    if (std::shared_ptr<Tables> t = tables()) t->libraries.remove(record);
}

// Reads the stocks in display order and then applies the folder rule to each.
std::vector<ZQStockManagementData> ZQSystemDatabaseModel::stockManagementList(
    const OptionalText &libraryId) {
    std::shared_ptr<Tables> t = tables();
    if (!t) return {};
    std::vector<ZQStockManagementData> records = t->stocks.selectByLibraryId(libraryId);
    // The query selects on one library id, so the rule changes either all the records of the list
    // or none of them.
    for (ZQStockManagementData &record : records) record = withMobileFolder(record);
    return records;
}

// Applies the same folder rule as the list, so a stock has the same libraryPath whichever way it
// is read.
std::optional<ZQStockManagementData> ZQSystemDatabaseModel::stockManagementData(
    const OptionalText &stockId) {
    std::shared_ptr<Tables> t = tables();
    return t ? withMobileFolder(t->stocks.selectOne(stockId)) : std::nullopt;
}

// Both the name and the library must match; a null in either finds nothing, as SQL does not treat
// NULL as equal to anything.
std::optional<ZQStockManagementData> ZQSystemDatabaseModel::stockManagementDataByStockName(
    const OptionalText &stockName, const OptionalText &libraryId) {
    std::shared_ptr<Tables> t = tables();
    return t ? withMobileFolder(t->stocks.selectOneByStockName(stockName, libraryId))
             : std::nullopt;
}

void ZQSystemDatabaseModel::insertStockManagementData(const ZQStockManagementData &record) {
    if (std::shared_ptr<Tables> t = tables()) t->stocks.insert(record);
}

// A record obtained from the reads above can be written back as it is. Its libraryPath may be the
// substituted folder, but the path is not a column of the table, so it is not stored.
void ZQSystemDatabaseModel::updateStockManagementData(const ZQStockManagementData &record) {
    if (std::shared_ptr<Tables> t = tables()) t->stocks.update(record);
}

void ZQSystemDatabaseModel::deleteStockManagementData(const ZQStockManagementData &record) {
    if (std::shared_ptr<Tables> t = tables()) t->stocks.remove(record);
}

// The maximum is counted per library, so two libraries can use the same display orders. 0 is
// returned when there are no tables.
int64_t ZQSystemDatabaseModel::maxStockDisplayOrder(const OptionalText &libraryId) {
    std::shared_ptr<Tables> t = tables();
    return t ? t->stocks.maxDisplayNumber(libraryId) : 0;
}

void ZQSystemDatabaseModel::deleteStockManagementDataByLibraryId(const OptionalText &libraryId) {
    if (std::shared_ptr<Tables> t = tables()) t->stocks.removeByLibraryId(libraryId);
}

std::vector<ZQDeviceManagementData> ZQSystemDatabaseModel::deviceManagementList() {
    std::shared_ptr<Tables> t = tables();
    return t ? t->devices.selectAll() : std::vector<ZQDeviceManagementData>();
}

std::optional<ZQDeviceManagementData> ZQSystemDatabaseModel::deviceManagementData(
    const std::string &serialNumber) {
    std::shared_ptr<Tables> t = tables();
    return t ? t->devices.selectOneBySerialNumber(serialNumber) : std::nullopt;
}

std::optional<ZQDeviceManagementData> ZQSystemDatabaseModel::deviceManagementDataByDeviceName(
    const std::string &deviceName) {
    std::shared_ptr<Tables> t = tables();
    return t ? t->devices.selectOneByDeviceName(deviceName) : std::nullopt;
}

// A result of 0 means either that no device has this id or that there are no tables yet.
int64_t ZQSystemDatabaseModel::countDeviceManagementDataByDeviceId(int64_t deviceId) {
    std::shared_ptr<Tables> t = tables();
    return t ? t->devices.countByDeviceId(deviceId) : 0;
}

void ZQSystemDatabaseModel::insertDeviceManagementData(const ZQDeviceManagementData &record) {
    if (std::shared_ptr<Tables> t = tables()) t->devices.insert(record);
}

void ZQSystemDatabaseModel::updateDeviceManagementData(const ZQDeviceManagementData &record) {
    if (std::shared_ptr<Tables> t = tables()) t->devices.update(record);
}

// Removes the device together with the two image positions kept for it in the keyed settings. One
// transaction covers the three deletions, so a failure does not leave settings behind for a device
// that is gone.
void ZQSystemDatabaseModel::deleteDeviceManagementData(const ZQDeviceManagementData &record) {
    std::shared_ptr<Tables> t = tables();
    if (!t) return;
    t->connection->inTransaction([&] {
        t->devices.remove(record);
        // The keys are built from the serial number: "Z0000000001" gives
        // "Z0000000001_FrontImagePosition" and "Z0000000001_BackImagePosition". The suffixes must
        // stay the same as those used when the positions are saved. Without a serial number no key
        // can be formed, so only the device removal runs.
        if (OptionalText serial = record.serialNumber()) {
            t->commonSettings.remove(*serial + "_FrontImagePosition");
            t->commonSettings.remove(*serial + "_BackImagePosition");
        }
    });
}

std::vector<ZQSerialNumberData> ZQSystemDatabaseModel::serialNumberList() {
    std::shared_ptr<Tables> t = tables();
    return t ? t->serialNumbers.selectAll() : std::vector<ZQSerialNumberData>();
}

// The record carries nothing but the serial number, so that is all the removal has to go by.
void ZQSystemDatabaseModel::insertSerialNumber(const std::string &serialNumber) {
    std::shared_ptr<Tables> t = tables();
    if (!t) return;
    ZQSerialNumberData record;
    record.setSerialNumber(serialNumber);
    t->connection->inTransaction([&] {
        // Removing before inserting lets the same number be given again without adding a second
        // entry. The order matters, since the other way round would delete the entry just written.
        // The transaction keeps the old entry if the insert fails.
        t->serialNumbers.remove(record);
        t->serialNumbers.insert(record);
    });
}

// Gives nullopt for a key that is not stored, so a caller can tell it from a key stored with an
// empty value.
std::optional<std::string> ZQSystemDatabaseModel::commonSettingsValue(const std::string &key) {
    std::shared_ptr<Tables> t = tables();
    return t ? t->commonSettings.select(key) : std::nullopt;
}

// Updates a key that exists and inserts one that does not. The lookup and the write share a
// transaction, so the choice still holds when the write runs.
void ZQSystemDatabaseModel::setCommonSettingsValue(const std::string &key,
                                                   const std::string &value) {
    std::shared_ptr<Tables> t = tables();
    if (!t) return;
    t->connection->inTransaction([&] {
        // The test is for presence, not content: a key stored with an empty value takes the update
        // branch.
        if (t->commonSettings.select(key)) {
            t->commonSettings.update(key, value);
        } else {
            t->commonSettings.insert(key, value);
        }
    });
}

}  // namespace vq
