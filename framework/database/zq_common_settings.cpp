/*
 * zq_common_settings.cpp: typed settings kept as texts in common_settings.
 *
 *   Margins           frontImagePosition, backImagePosition, isImagePositionInitialized,
 *                     setFrontImagePosition, setBackImagePosition
 *   Folders           imageSaveDirPath, femuroQeLSaveDirPath and their setters
 *   Flags             isFirstScan, isUseFemuro, femuroIsUseDropbox,
 *                     isDeleteOnQelExportCompeleted, isAdjustWhiteBand, isShowTarvikNotify
 *                     and their setters
 *   Count             qelDevideCount, setQelDevideCount
 *   Category lists    visibleCategoryKind, setVisibleCategoryKind
 *   First times       isFirstBriskoData, isFirstOlmeraData, isFirstLaunch
 *   Helpers           stored, store, flag, storeFlag, firstTime, readMargins, storeMargins
 */
#include <optional>

#include "file_paths.h"
#include "record_values.h"
#include "vq/zq_common_settings.h"
#include "vq/zq_device_ids.h"
#include "vq/zq_system_database_model.h"

namespace vq {
namespace {

// The value of the key; nothing when it is absent, NULL or empty.
std::optional<std::string> stored(const std::string &key) {
    // An emptied setting counts the same as one never stored, which is why getters fall back to
    // their defaults after an empty text is saved.
    std::optional<std::string> value = ZQSystemDatabaseModel::instance().commonSettingsValue(key);
    if (value && value->empty()) return std::nullopt;
    return value;
}

// Writes the text as given. Saving an empty one amounts to a reset, since stored() then reports
// nothing for the key.
void store(const std::string &key, const std::string &value) {
    ZQSystemDatabaseModel::instance().setCommonSettingsValue(key, value);
}

// The fallback applies only when nothing is stored. A saved "0" is a non-empty text, so it goes
// through records::flagValue and can override a default of true, as for isShowTarvikNotify.
bool flag(const std::string &key, bool fallback) {
    std::optional<std::string> value = stored(key);
    return value ? records::flagValue(*value) : fallback;
}

// Both states are written as non-empty texts. If false were stored as an empty text, flag() would
// treat it as absent and return the fallback, so a setting that defaults to true could not be
// turned off.
void storeFlag(const std::string &key, bool value) {
    store(key, value ? "1" : "0");
}

// True the first time the key is asked for, storing "false" under it.
bool firstTime(const std::string &key) {
    // Only the presence of the key counts, not its text. The store below makes the next call
    // return false, so asking uses up the first time, and a caller that needs the answer twice
    // must keep it.
    if (stored(key)) return false;
    store(key, "false");
    return true;
}

// The margins under the key, as left, top, right, bottom; the default when absent or when
// fewer than four parts. Without the marker the side's outer margin (front: top, back:
// bottom) reads as 0.
ZQPadding readMargins(const std::string &key, ZQPadding fallback, bool front) {
    std::optional<std::string> value = stored(key);
    if (!value) return fallback;
    std::vector<std::string> parts = records::split(*value, ',');
    // The default is taken whole or not at all: a short list such as "10,20,30" gives the fallback
    // rather than three stored margins and one default.
    if (parts.size() < 4) return fallback;
    ZQPadding padding;
    padding.left = records::integerValue(parts[0]);
    padding.top = records::integerValue(parts[1]);
    padding.right = records::integerValue(parts[2]);
    padding.bottom = records::integerValue(parts[3]);
    // The conditional picks the field itself, so the assignment changes the padding. For a front
    // value "10,20,30,40" with no marker the result is left 10, top 0, right 30, bottom 40; for a
    // back value bottom becomes 0 and top stays 20. The fallbacks returned above never pass
    // through this step.
    if (!stored(key + "_V3_20")) (front ? padding.top : padding.bottom) = 0;
    return padding;
}

// The margins and their marker, together (one transaction once the model is open).
void storeMargins(const std::string &key, ZQPadding padding) {
    // The order left, top, right, bottom must match the indexes in readMargins; a padding of left
    // 71, top 54, right 71, bottom 0 becomes "71,54,71,0". The marker has to go with it, because
    // margins without one lose their outer side on the next read.
    auto write = [&] {
        store(key, std::to_string(padding.left) + "," + std::to_string(padding.top) + "," +
                       std::to_string(padding.right) + "," + std::to_string(padding.bottom));
        store(key + "_V3_20", "true");
    };
    if (std::shared_ptr<ZQSQLite> db = ZQSystemDatabaseModel::instance().db()) {
        db->inTransaction(write);
    } else {
        // With no database handle there is no transaction to open, so the two values are stored
        // one after the other.
        write();
    }
}

}  // namespace

std::string ZQCommonSettings::imageSaveDirPath() {
    // The default folder is worked out on each call and not saved, so it applies until a non-empty
    // path is stored.
    return stored("imageSaveDirPath").value_or(paths::expandTilde("~/Documents/VQ-3/受信画像"));
}

void ZQCommonSettings::setImageSaveDirPath(const std::string &path) {
    store("imageSaveDirPath", path);
}

// Applies the same four-part test as readMargins, so true means frontImagePosition reads stored
// margins instead of its default. Neither the back margins nor the marker is looked at.
bool ZQCommonSettings::isImagePositionInitialized(const std::string &serialNumber) {
    std::optional<std::string> value = stored(serialNumber + "_FrontImagePosition");
    return value && records::split(*value, ',').size() >= 4;
}

// The last argument names top as the outer side. The initializer lists top, bottom, left, right,
// while the stored text runs left, top, right, bottom, so the two orders must not be mixed up.
ZQPadding ZQCommonSettings::frontImagePosition(const std::string &serialNumber) {
    return readMargins(serialNumber + "_FrontImagePosition",
                       ZQPadding{.top = 0, .bottom = 89, .left = 71, .right = 71}, true);
}

void ZQCommonSettings::setFrontImagePosition(const std::string &serialNumber, ZQPadding padding) {
    storeMargins(serialNumber + "_FrontImagePosition", padding);
}

// Passing false makes bottom the outer side, the one that reads as 0 when stored margins have no
// marker.
ZQPadding ZQCommonSettings::backImagePosition(const std::string &serialNumber) {
    return readMargins(serialNumber + "_BackImagePosition",
                       ZQPadding{.top = 54, .bottom = 0, .left = 71, .right = 71}, false);
}

void ZQCommonSettings::setBackImagePosition(const std::string &serialNumber, ZQPadding padding) {
    storeMargins(serialNumber + "_BackImagePosition", padding);
}

bool ZQCommonSettings::isFirstScan(const std::string &serialNumber) {
    // Any non-empty text under the key ends the first scan for this serial number, whatever it
    // says; the value is never parsed as a flag.
    return !stored("isFirstScan_" + serialNumber);
}

void ZQCommonSettings::setIsFirstScan(bool, const std::string &serialNumber) {
    store("isFirstScan_" + serialNumber, "false");
}

bool ZQCommonSettings::isUseFemuro() {
    return flag("isUseFemuro", false);
}

void ZQCommonSettings::setIsUseFemuro(bool value) {
    storeFlag("isUseFemuro", value);
}

// The result is always positive. An absent, zero or negative count gives 1000, so a stored "-5"
// reads as 1000 while "200" reads as 200.
int64_t ZQCommonSettings::qelDevideCount() {
    std::optional<std::string> value = stored("qelDevideCount");
    int64_t count = value ? records::integerValue(*value) : 0;
    return count > 0 ? count : 1000;
}

void ZQCommonSettings::setQelDevideCount(int64_t count) {
    store("qelDevideCount", std::to_string(count));
}

// Each stock id has its own folder, because the id is part of the key. The setter must build the
// same key, or the getter keeps returning the desktop folder.
std::string ZQCommonSettings::femuroQeLSaveDirPath(const std::string &stockId) {
    return stored("qeLSaveDirPath_" + stockId).value_or(paths::expandTilde("~/Desktop"));
}

void ZQCommonSettings::setFemuroQeLSaveDirPath(const std::string &path,
                                               const std::string &stockId) {
    store("qeLSaveDirPath_" + stockId, path);
}

bool ZQCommonSettings::femuroIsUseDropbox(const std::string &stockId) {
    return flag("isUseDropbox_" + stockId, false);
}

void ZQCommonSettings::setFemuroIsUseDropbox(bool value, const std::string &stockId) {
    storeFlag("isUseDropbox_" + stockId, value);
}

// On by default: until a value is stored the answer is true, so switching it off needs an explicit
// false through the setter.
bool ZQCommonSettings::isDeleteOnQelExportCompeleted() {
    return flag("isDeleteOnQelExportCompeleted", true);
}

void ZQCommonSettings::setIsDeleteOnQelExportCompeleted(bool value) {
    storeFlag("isDeleteOnQelExportCompeleted", value);
}

std::vector<int64_t> ZQCommonSettings::visibleCategoryKind(const std::string &identifier,
                                                           int64_t deviceId) {
    std::optional<std::string> value = stored("visibleCategoryKind_" + identifier);
    // A stored list wins over the device's defaults, even if it holds a single kind. The text
    // "1,2,5" gives {1, 2, 5} in the stored order, with no sorting and no removal of duplicates.
    if (value) {
        std::vector<int64_t> kinds;
        for (const std::string &part : records::split(*value, ',')) {
            kinds.push_back(records::integerValue(part));
        }
        return kinds;
    }
    // These defaults are not saved, so changing a list here affects every identifier that has no
    // stored choice. A device id that matches none of the tests gets an empty list.
    if (deviceId == ZQDeviceIds::tarvik()) return {1, 2, 3, 5};
    if (deviceId == ZQDeviceIds::olmera2()) return {1, 2, 3, 4, 5};
    if (deviceId == ZQDeviceIds::olmera3()) return {1, 2, 3, 4, 5, 10};
    if (deviceId == ZQDeviceIds::brisko()) return {6, 7, 8};
    if (deviceId == ZQDeviceIds::femuro()) return {1, 2, 3};
    return {};
}

void ZQCommonSettings::setVisibleCategoryKind(const std::string &identifier, int64_t,
                                              const std::vector<int64_t> &value) {
    std::string text;
    for (int64_t kind : value) {
        if (!text.empty()) text += ',';
        text += std::to_string(kind);
    }
    // An empty choice is stored as "0", because stored() treats an empty text as absent and the
    // device's defaults would come back. It is therefore read back as a list holding the single
    // kind 0, not as an empty list.
    store("visibleCategoryKind_" + identifier, text.empty() ? "0" : text);
}

// Changes state although it reads like a query: the first call for an identifier returns true and
// later ones return false. Each identifier has its own key, so one does not use up another's first
// time.
bool ZQCommonSettings::isFirstBriskoData(const std::string &identifier) {
    return firstTime("isFirstBriskoData_" + identifier);
}

bool ZQCommonSettings::isFirstOlmeraData(const std::string &identifier) {
    return firstTime("isFirstOlmeraData_" + identifier);
}

bool ZQCommonSettings::isFirstLaunch(const std::string &identifier) {
    return firstTime("isFirstLaunch_" + identifier);
}

bool ZQCommonSettings::isAdjustWhiteBand(const std::string &serialNumber) {
    return flag("isAdjustWhiteBand_" + serialNumber, false);
}

void ZQCommonSettings::setIsAdjustWhiteBand(bool value, const std::string &serialNumber) {
    storeFlag("isAdjustWhiteBand_" + serialNumber, value);
}

bool ZQCommonSettings::isShowTarvikNotify() {
    return flag("isShowTarvikNotify", true);
}

void ZQCommonSettings::setIsShowTarvikNotify(bool value) {
    storeFlag("isShowTarvikNotify", value);
}

}  // namespace vq
