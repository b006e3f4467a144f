/*
 * zq_library_management_data.cpp: the library record and the mobile library's constants.
 *
 *   Library record    fromDictionary, toDictionary
 *   Mobile library    femuroLibraryId, femuroLibraryName, femuroStockDefaultName,
 *                     femuroLibraryData
 */
#include <stdexcept>

#include "record_values.h"
#include "vq/zq_library_stock.h"
#include "vq/zq_vessaro_file_constants.h"

namespace vq {

// Unlike the mapping of a table row, this calls each setter whether or not a value was found, so a
// null result is stored as null. Such a record cannot go back through toDictionary.
ZQLibraryManagementData ZQLibraryManagementData::fromDictionary(const plist::Dict &dictionary) {
    using namespace records;
    ZQLibraryManagementData record;
    record.setLibraryId(textAt(dictionary, "libraryId"));
    record.setLibraryName(textAt(dictionary, "libraryName"));
    record.setPath(textAt(dictionary, "path"));
    record.setDisplayOrder(numberAt(dictionary, "displayOrder"));
    return record;
}

// All four properties are required, because the dictionary has no form for a null one. The values
// are fetched once, so the ones tested are the ones written.
plist::Dict ZQLibraryManagementData::toDictionary() const {
    OptionalText id = libraryId(), name = libraryName(), folder = path();
    OptionalInteger order = displayOrder();
    // The test is for presence, not content: an empty name or a display order of 0 passes.
    if (!id || !name || !folder || !order) {
        throw std::invalid_argument("ZQLibraryManagementData::toDictionary: a property is null");
    }
    return plist::Dict{
        {"libraryId", *id}, {"libraryName", *name}, {"path", *folder}, {"displayOrder", *order}};
}

// Rows are looked up by exact id, so a changed text here would no longer find a library row saved
// under the old one.
std::string ZQFemuroConstants::femuroLibraryId() {
    return "___VQ-3_Mobile_Library___";
}

std::string ZQFemuroConstants::femuroLibraryName() {
    return "VQ-3モバイル";
}

std::string ZQFemuroConstants::femuroStockDefaultName() {
    return "モバイルストック";
}

// Builds a fresh record on each call, so a caller may change its copy freely. Nothing is written
// to the database; saving it is up to the caller.
ZQLibraryManagementData ZQFemuroConstants::femuroLibraryData() {
    ZQLibraryManagementData record;
    // The display order is fixed at 1, not taken from maxDisplayNumber, so it can tie with another
    // library's order.
    record.setDisplayOrder(1);
    record.setLibraryId(femuroLibraryId());
    record.setLibraryName(femuroLibraryName());
    record.setPath(ZQVessaroFileConstants::femuroDatabaseFolderPath());
    return record;
}

}  // namespace vq
