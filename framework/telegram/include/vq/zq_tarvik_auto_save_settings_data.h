/*
 * vq/zq_tarvik_auto_save_settings_data.h: what the suite does when a scanner delivers a card.
 *
 *   The record        ZQTarvikAutoSaveSettingsData and its properties
 *   Its line          fromSerializedString, description
 *
 * The daemon's settings file and the inter-process server keep the record as one line of
 * eleven tab-separated fields, without a tab at the end or a line end:
 *   serialNumber, edited, isExecuteAutoSave, saveTargetDataKind, saveTargetID,
 *   saveTargetSubID, isAutoStart, isConfirmImage, isExecuteOcr, isPcSoftStartUp,
 *   serialNumberForTarvik
 * Booleans are written "1" or "0"; the kind in decimal; an absent serialNumberForTarvik as the
 * empty field. A tab inside a text has no escape: it splits the field.
 */
#ifndef VQ_ZQ_TARVIK_AUTO_SAVE_SETTINGS_DATA_H
#define VQ_ZQ_TARVIK_AUTO_SAVE_SETTINGS_DATA_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vq/export.h"

namespace vq {

class VQ_API ZQTarvikAutoSaveSettingsData {
public:
    /* init: nothing edited, no automatic saving, isAutoStart and isExecuteOcr true, kind 0,
     * empty texts, no serialNumberForTarvik. */
    ZQTarvikAutoSaveSettingsData() = default;

    bool operator==(const ZQTarvikAutoSaveSettingsData &) const = default;

    /*
     * fromSerializedString: the record of one line (initWithSerializedString:).
     *   Throws std::out_of_range when the line has fewer than ten fields.
     *   (1) A boolean field is true when it begins with a digit 1 to 9 or with Y, y, T or t,
     *       false otherwise ("0", the empty text).
     *   (2) The kind is the field's leading decimal integer (after blanks, with a sign), 0
     *       when there is none; beyond the 32-bit range it stops at the range's end.
     *   (3) serialNumberForTarvik is the eleventh field when there is one and it is not empty,
     *       else nothing. Fields beyond the eleventh are ignored.
     */
    static ZQTarvikAutoSaveSettingsData fromSerializedString(std::string_view line);

    /* description: the line of the record (eleven fields, ten tabs). */
    std::string description() const;

    const std::string &serialNumber() const { return serialNumber_; }
    void setSerialNumber(std::string value) { serialNumber_ = std::move(value); }
    bool edited() const { return edited_; }
    void setEdited(bool value) { edited_ = value; }
    bool isExecuteAutoSave() const { return isExecuteAutoSave_; }
    void setIsExecuteAutoSave(bool value) { isExecuteAutoSave_ = value; }
    int32_t saveTargetDataKind() const { return saveTargetDataKind_; }
    void setSaveTargetDataKind(int32_t value) { saveTargetDataKind_ = value; }
    const std::string &saveTargetID() const { return saveTargetID_; }
    void setSaveTargetID(std::string value) { saveTargetID_ = std::move(value); }
    const std::string &saveTargetSubID() const { return saveTargetSubID_; }
    void setSaveTargetSubID(std::string value) { saveTargetSubID_ = std::move(value); }
    const std::optional<std::string> &serialNumberForTarvik() const {
        return serialNumberForTarvik_;
    }
    void setSerialNumberForTarvik(std::optional<std::string> value) {
        serialNumberForTarvik_ = std::move(value);
    }
    bool isAutoStart() const { return isAutoStart_; }
    void setIsAutoStart(bool value) { isAutoStart_ = value; }
    bool isConfirmImage() const { return isConfirmImage_; }
    void setIsConfirmImage(bool value) { isConfirmImage_ = value; }
    bool isExecuteOcr() const { return isExecuteOcr_; }
    void setIsExecuteOcr(bool value) { isExecuteOcr_ = value; }
    bool isPcSoftStartUp() const { return isPcSoftStartUp_; }
    void setIsPcSoftStartUp(bool value) { isPcSoftStartUp_ = value; }

private:
    bool edited_ = false;
    bool isExecuteAutoSave_ = false;
    bool isAutoStart_ = true;
    bool isConfirmImage_ = false;
    bool isExecuteOcr_ = true;
    bool isPcSoftStartUp_ = false;
    int32_t saveTargetDataKind_ = 0;
    std::string serialNumber_;
    std::string saveTargetID_;
    std::string saveTargetSubID_;
    std::optional<std::string> serialNumberForTarvik_;
};

}  // namespace vq

#endif
