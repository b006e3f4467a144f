/*
 * zq_tarvik_auto_save_settings_data.cpp: the auto-save settings and their tab-separated line.
 *
 *   Reading the line     fromSerializedString, fieldIsTrue
 *   Writing the line     description
 */
#include <stdexcept>

#include "telegram_text.h"
#include "vq/zq_tarvik_auto_save_settings_data.h"

namespace vq {
namespace {

// The fields a line needs; the eleventh (serialNumberForTarvik) may be missing.
constexpr size_t kRequiredFields = 10;

// A boolean field: true when it begins with a digit 1 to 9 or with Y, y, T or t.
bool fieldIsTrue(std::string_view field) {
    if (field.empty()) return false;
    char c = field.front();
    return (c >= '1' && c <= '9') || c == 'Y' || c == 'y' || c == 'T' || c == 't';
}

const char *flagText(bool value) {
    return value ? "1" : "0";
}

}  // namespace

ZQTarvikAutoSaveSettingsData ZQTarvikAutoSaveSettingsData::fromSerializedString(
    std::string_view line) {
    std::vector<std::string_view> fields = telegramtext::splitAt(line, '\t');
    if (fields.size() < kRequiredFields) {
        throw std::out_of_range("auto-save settings line with " + std::to_string(fields.size()) +
                                " fields, 10 needed");
    }
    ZQTarvikAutoSaveSettingsData data;
    data.serialNumber_ = fields[0];
    data.edited_ = fieldIsTrue(fields[1]);
    data.isExecuteAutoSave_ = fieldIsTrue(fields[2]);
    data.saveTargetDataKind_ = telegramtext::leadingInt32(fields[3]);
    data.saveTargetID_ = fields[4];
    data.saveTargetSubID_ = fields[5];
    data.isAutoStart_ = fieldIsTrue(fields[6]);
    data.isConfirmImage_ = fieldIsTrue(fields[7]);
    data.isExecuteOcr_ = fieldIsTrue(fields[8]);
    data.isPcSoftStartUp_ = fieldIsTrue(fields[9]);
    if (fields.size() > kRequiredFields && !fields[kRequiredFields].empty()) {
        data.serialNumberForTarvik_ = std::string(fields[kRequiredFields]);
    }
    return data;
}

std::string ZQTarvikAutoSaveSettingsData::description() const {
    std::string line;
    for (const std::string &field :
         {serialNumber_, std::string(flagText(edited_)), std::string(flagText(isExecuteAutoSave_)),
          std::to_string(saveTargetDataKind_), saveTargetID_, saveTargetSubID_,
          std::string(flagText(isAutoStart_)), std::string(flagText(isConfirmImage_)),
          std::string(flagText(isExecuteOcr_)), std::string(flagText(isPcSoftStartUp_))}) {
        line += field;
        line += '\t';
    }
    line += serialNumberForTarvik_.value_or(std::string());
    return line;
}

}  // namespace vq
