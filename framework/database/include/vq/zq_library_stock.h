/*
 * vq/zq_library_stock.h: card libraries and their stocks (tables library_management and
 * stock_management).
 *
 *   Libraries         ZQLibraryManagementData, ZQLibraryManagementDao
 *   Stocks            ZQStockManagementData, ZQStockManagementDao
 *   Mobile library    ZQFemuroConstants
 *
 * A library is a card folder with a name and a place in the library list; a stock is one set
 * of cards inside a library, tied to the device kind and serial number its cards came from
 * and placed in the library's stock list. A stock's identifier is also the scrambling key of
 * its card database. Stock reads join the path of the stock's library as `library_path`; the
 * stocks of the mobile library get their folder from the system database model instead.
 */
#ifndef VQ_ZQ_LIBRARY_STOCK_H
#define VQ_ZQ_LIBRARY_STOCK_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/plist.h"
#include "vq/export.h"
#include "vq/zq_device_management.h"
#include "vq/zq_property.h"
#include "vq/zq_sqlite.h"

namespace vq {

class VQ_API ZQLibraryManagementData {
public:
    ZQLibraryManagementData() = default;

    /* fromDictionary: "libraryId", "libraryName", "path", "displayOrder" as they are (absent
     * or of another type: null). */
    static ZQLibraryManagementData fromDictionary(const plist::Dict &dictionary);

    /* toDictionary: the four keys; a null property throws std::invalid_argument. */
    plist::Dict toDictionary() const;

    OptionalText libraryId() const { return libraryId_.get(); }
    void setLibraryId(OptionalText value) { libraryId_.set(std::move(value)); }
    OptionalText libraryName() const { return libraryName_.get(); }
    void setLibraryName(OptionalText value) { libraryName_.set(std::move(value)); }
    OptionalText path() const { return path_.get(); }
    void setPath(OptionalText value) { path_.set(std::move(value)); }
    OptionalInteger displayOrder() const { return displayOrder_.get(); }
    void setDisplayOrder(OptionalInteger value) { displayOrder_.set(value); }
    /* The name before an edit, kept for the caller; not stored. */
    OptionalText beforeLibraryName() const { return beforeLibraryName_.get(); }
    void setBeforeLibraryName(OptionalText value) { beforeLibraryName_.set(std::move(value)); }

private:
    Property<OptionalText> libraryId_;
    Property<OptionalText> libraryName_;
    Property<OptionalText> path_;
    Property<OptionalInteger> displayOrder_;
    Property<OptionalText> beforeLibraryName_;
};

class VQ_API ZQStockManagementData {
public:
    ZQStockManagementData() = default;

    /* fromDictionary: the seven object keys as they are (absent: null) and "versionNumber"
     * as an integer (absent: 0). */
    static ZQStockManagementData fromDictionary(const plist::Dict &dictionary);

    /* toDictionary: "stockId", "stockName", "libraryId", "deviceId", "serialNumber",
     * "displayOrder", "libraryPath" and "versionNumber"; a null one of the first seven throws
     * std::invalid_argument. */
    plist::Dict toDictionary() const;

    /* copy: a new record with every property but orgSerialNumber and serialNumberForTarvik,
     * which stay null. */
    ZQStockManagementData copy() const;

    /* iconImageName: by kind: Tarvik "icon_stock_tarvik", Olmera and Olmera2
     * "icon_stock_olmera2", Olmera3 "icon_stock_olmera3", Brisko "icon_stock_brisko", Femuro
     * "icon_stock_femuro"; "spacer" for any other. */
    std::string iconImageName() const;

    /* iconImage: the image of that name from the program's images, or null. */
    std::shared_ptr<const platform::app::NamedImage> iconImage() const;

    /* isDefaultSerial: a Brisko stock, or a serial number of "L31A9999999", "L32A9999999",
     * "L41A9999999", "Z0123456789", "Z9999999999". */
    bool isDefaultSerial() const;

    OptionalText stockId() const { return stockId_.get(); }
    void setStockId(OptionalText value) { stockId_.set(std::move(value)); }
    OptionalText stockName() const { return stockName_.get(); }
    void setStockName(OptionalText value) { stockName_.set(std::move(value)); }
    OptionalText libraryId() const { return libraryId_.get(); }
    void setLibraryId(OptionalText value) { libraryId_.set(std::move(value)); }
    OptionalInteger deviceId() const { return deviceId_.get(); }
    void setDeviceId(OptionalInteger value) { deviceId_.set(value); }
    /* Kept for the caller; not stored, not copied. */
    OptionalText orgSerialNumber() const { return orgSerialNumber_.get(); }
    void setOrgSerialNumber(OptionalText value) { orgSerialNumber_.set(std::move(value)); }
    OptionalText serialNumber() const { return serialNumber_.get(); }
    void setSerialNumber(OptionalText value) { serialNumber_.set(std::move(value)); }
    /* Kept for the caller; not stored, not copied. */
    OptionalText serialNumberForTarvik() const { return serialNumberForTarvik_.get(); }
    void setSerialNumberForTarvik(OptionalText value) {
        serialNumberForTarvik_.set(std::move(value));
    }
    OptionalInteger displayOrder() const { return displayOrder_.get(); }
    void setDisplayOrder(OptionalInteger value) { displayOrder_.set(value); }
    /* The path of the stock's library, joined in by the reads; not stored. */
    OptionalText libraryPath() const { return libraryPath_.get(); }
    void setLibraryPath(OptionalText value) { libraryPath_.set(std::move(value)); }
    /* Not stored. */
    int64_t versionNumber() const { return versionNumber_.get(); }
    void setVersionNumber(int64_t value) { versionNumber_.set(value); }

private:
    Property<OptionalText> stockId_;
    Property<OptionalText> stockName_;
    Property<OptionalText> libraryId_;
    Property<OptionalInteger> deviceId_;
    Property<OptionalText> orgSerialNumber_;
    Property<OptionalText> serialNumber_;
    Property<OptionalText> serialNumberForTarvik_;
    Property<OptionalInteger> displayOrder_;
    Property<OptionalText> libraryPath_;
    Property<int64_t> versionNumber_;
};

/* The mobile (Femuro) library: its stocks are stored under its fixed identifier. */
class VQ_API ZQFemuroConstants {
public:
    static std::string femuroLibraryId();        /* "___VQ-3_Mobile_Library___" */
    static std::string femuroLibraryName();      /* "VQ-3モバイル" */
    static std::string femuroStockDefaultName(); /* "モバイルストック" */

    /* femuroLibraryData: a new record: display order 1, the identifier and name above, the
     * mobile folder (ZQVessaroFileConstants::femuroDatabaseFolderPath) as path. */
    static ZQLibraryManagementData femuroLibraryData();
};

/*
 * The access objects keep the opened connection for their lifetime. Keys given as optional
 * texts may be null: a null key is bound as NULL and finds (or changes) nothing. Single-row
 * reads give the record of the first row or nothing; maxima are 0 when there is no row.
 */
class VQ_API ZQLibraryManagementDao {
public:
    explicit ZQLibraryManagementDao(std::shared_ptr<ZQSQLite> database);

    /* createTable: the table and its index IDX_LIBRARY_MANAGEMENT_DISPLAY_ORDER. */
    void createTable();
    static ZQLibraryManagementData mapping(const SQLiteRow &row);
    void insert(const ZQLibraryManagementData &record);
    /* update: name, path and display order, by library id. */
    void update(const ZQLibraryManagementData &record);
    void remove(const ZQLibraryManagementData &record);
    /* selectAll: every library by display order. */
    std::vector<ZQLibraryManagementData> selectAll();
    std::optional<ZQLibraryManagementData> selectOneByLibraryId(const OptionalText &libraryId);
    std::optional<ZQLibraryManagementData> selectOneByLibraryName(const OptionalText &name);
    /* selectOneByPath: the library whose path equals the given one with ASCII letters
     * compared without regard to case (SQLite's upper); other characters compare exactly. */
    std::optional<ZQLibraryManagementData> selectOneByPath(const OptionalText &path);
    int64_t maxDisplayNumber();

private:
    std::shared_ptr<ZQSQLite> db_;
};

class VQ_API ZQStockManagementDao {
public:
    explicit ZQStockManagementDao(std::shared_ptr<ZQSQLite> database);

    /* createTable: the table and its index IDX_STOCK_MANAGEMENT_DISPLAY_ORDER. */
    void createTable();
    /* mapping: also `library_path` into libraryPath. */
    static ZQStockManagementData mapping(const SQLiteRow &row);
    void insert(const ZQStockManagementData &record);
    /* update: every column but the stock id, by stock id. */
    void update(const ZQStockManagementData &record);
    void remove(const ZQStockManagementData &record);
    /* removeByLibraryId: every stock of that library. */
    void removeByLibraryId(const OptionalText &libraryId);
    /* selectByLibraryId: the stocks of the library by display order, with its path. */
    std::vector<ZQStockManagementData> selectByLibraryId(const OptionalText &libraryId);
    std::optional<ZQStockManagementData> selectOne(const OptionalText &stockId);
    /* selectOneByStockName: the stock of that name within the library. */
    std::optional<ZQStockManagementData> selectOneByStockName(const OptionalText &stockName,
                                                              const OptionalText &libraryId);
    /* maxDisplayNumber: the highest display order within the library. */
    int64_t maxDisplayNumber(const OptionalText &libraryId);

private:
    std::shared_ptr<ZQSQLite> db_;
};

}  // namespace vq

#endif
