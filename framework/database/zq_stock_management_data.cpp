/*
 * zq_stock_management_data.cpp: the stock record.
 *
 *   Dictionary form   fromDictionary, toDictionary
 *   Copying           copy
 *   Display           iconImageName, iconImage, isDefaultSerial
 */
#include <stdexcept>

#include "record_values.h"
#include "vq/zq_device_ids.h"
#include "vq/zq_library_stock.h"

namespace vq {

// The keys are the camel-case ones that toDictionary writes, not the column names that mapping
// reads. Each optional is passed on as it comes, so an entry that yields no value is not an error
// here; it only shows later, when toDictionary refuses the record.
ZQStockManagementData ZQStockManagementData::fromDictionary(const plist::Dict &dictionary) {
    using namespace records;
    ZQStockManagementData record;
    record.setStockId(textAt(dictionary, "stockId"));
    record.setStockName(textAt(dictionary, "stockName"));
    record.setLibraryId(textAt(dictionary, "libraryId"));
    record.setDeviceId(numberAt(dictionary, "deviceId"));
    record.setSerialNumber(textAt(dictionary, "serialNumber"));
    record.setDisplayOrder(numberAt(dictionary, "displayOrder"));
    record.setLibraryPath(textAt(dictionary, "libraryPath"));
    record.setVersionNumber(integerAt(dictionary, "versionNumber"));
    return record;
}

// Needs seven properties to be set and throws invalid_argument otherwise. A stock read without its
// library row has a null libraryPath, so it cannot be converted until a path is set. versionNumber
// is written without such a check.
plist::Dict ZQStockManagementData::toDictionary() const {
    OptionalText id = stockId(), name = stockName(), library = libraryId(), serial = serialNumber(),
                 folder = libraryPath();
    OptionalInteger kind = deviceId(), order = displayOrder();
    if (!id || !name || !library || !kind || !serial || !order || !folder) {
        throw std::invalid_argument("ZQStockManagementData::toDictionary: a property is null");
    }
    return plist::Dict{{"stockId", *id},          {"stockName", *name},
                       {"libraryId", *library},   {"deviceId", *kind},
                       {"serialNumber", *serial}, {"displayOrder", *order},
                       {"libraryPath", *folder},  {"versionNumber", versionNumber()}};
}

// Copies property by property, so a new property has to be added here as well as in both
// dictionary methods. versionNumber and libraryPath are carried over although the table stores
// neither.
ZQStockManagementData ZQStockManagementData::copy() const {
    ZQStockManagementData record;
    record.setStockId(stockId());
    record.setStockName(stockName());
    record.setLibraryId(libraryId());
    record.setDeviceId(deviceId());
    record.setSerialNumber(serialNumber());
    record.setDisplayOrder(displayOrder());
    record.setLibraryPath(libraryPath());
    record.setVersionNumber(versionNumber());
    return record;
}

// Two device ids, olmera and olmera2, share one image. An id that matches no branch gets "spacer",
// so a new device shows that until it has a branch here.
std::string ZQStockManagementData::iconImageName() const {
    OptionalInteger kind = deviceId();
    if (kind == ZQDeviceIds::tarvik()) return "icon_stock_tarvik";
    if (kind == ZQDeviceIds::olmera() || kind == ZQDeviceIds::olmera2()) {
        return "icon_stock_olmera2";
    }
    if (kind == ZQDeviceIds::olmera3()) return "icon_stock_olmera3";
    if (kind == ZQDeviceIds::brisko()) return "icon_stock_brisko";
    if (kind == ZQDeviceIds::femuro()) return "icon_stock_femuro";
    return "spacer";
}

std::shared_ptr<const platform::app::NamedImage> ZQStockManagementData::iconImage() const {
    return platform::app::imageNamed(iconImageName());
}

// The device test comes first, so a brisko stock answers true whatever its serial number is, even
// with none. For other devices a missing serial gives false, and only an exact match of the whole
// text counts: "Z0123456789" is true, "Z0123456780" is false.
bool ZQStockManagementData::isDefaultSerial() const {
    if (deviceId() == ZQDeviceIds::brisko()) return true;
    OptionalText serial = serialNumber();
    if (!serial) return false;
    for (const char *placeholder :
         {"L31A9999999", "L32A9999999", "L41A9999999", "Z0123456789", "Z9999999999"}) {
        if (*serial == placeholder) return true;
    }
    return false;
}

}  // namespace vq
