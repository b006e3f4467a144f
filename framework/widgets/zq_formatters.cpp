/*
 * zq_formatters.cpp: the formatter classes: each takes its row of the table and checks edits
 * by its rule.
 *
 *   Shared base       FieldFormatter (the plain text operations, className, limits)
 *   Rule classes      isPartialStringValid of the classes that own a rule
 *   Rows              the constructors, one row each
 *   Settings          DeviceKindFormatter::deviceId, ZQNumberFormatter::minValue, maxValue
 */
#include "vq/zq_formatters.h"

#include "formatter_members.h"
#include "formatter_rules.h"
#include "platform/text.h"

namespace vq {

using platform::ui::EditAnswer;

// The object value already is the text, so it is handed back without conversion or checking.
std::optional<std::string> FieldFormatter::stringForObjectValue(const ObjectValue &value) const {
    return value;
}

// Accepts whatever text it is given and leaves the error description untouched; the rules act only
// in isPartialStringValid. Empty text is stored as an empty string, not as a missing value.
bool FieldFormatter::getObjectValue(ObjectValue &value, std::string_view text,
                                    std::string * /*errorDescription*/) const {
    value = std::string(text);
    return true;
}

// Null for whatever value is passed: these formatters supply no styled text of their own.
std::shared_ptr<const platform::ui::AttributedString>
FieldFormatter::attributedStringForObjectValue(
    const ObjectValue & /*value*/,
    const platform::ui::TextAttributes * /*defaultAttributes*/) const {
    return nullptr;
}

// The name comes from the row given to the constructor, not from the C++ type.
std::string_view FieldFormatter::className() const {
    return member_->className;
}

// Works out the limit for the device the caller names, without reading or changing the formatter's
// own device.
int32_t FieldFormatter::maxLengthFor(std::optional<int64_t> deviceId) const {
    return maxLengthOf(*member_, deviceId);
}

std::vector<std::string> FieldFormatter::invalidChars() const {
    std::vector<std::string> chars;
    // Each UTF-16 unit is converted to UTF-8 by itself, so a row can list only characters that fit
    // in one unit; a surrogate pair would be split into two halves.
    for (char16_t c : member_->invalidChars) {
        chars.push_back(platform::text::fromUtf16Replacing(std::u16string_view(&c, 1)));
    }
    return chars;
}

// The telephone, URL and mail formatters derive from this class and define no check here, so they
// differ from it by their rows.
EditAnswer ZQHalfWidthFormatter::isPartialStringValid(std::string_view proposed,
                                                      std::string_view /*original*/) const {
    return formatting::checkPrintableAscii(proposed, maxLength());
}

// Uses the same check as ZQHalfWidthFormatter but has a different base, DeviceKindFormatter, which
// gives it a device id.
EditAnswer ZQZipCodeFormatter::isPartialStringValid(std::string_view proposed,
                                                    std::string_view /*original*/) const {
    return formatting::checkPrintableAscii(proposed, maxLength());
}

// The device id goes into the check along with the length limit, and deviceId() lets an id fixed
// by the row win.
EditAnswer ZQPasswordFormatter::isPartialStringValid(std::string_view proposed,
                                                     std::string_view /*original*/) const {
    return formatting::checkPassword(proposed, deviceId(), maxLength());
}

EditAnswer ZQJpnTextFormatter::isPartialStringValid(std::string_view proposed,
                                                    std::string_view /*original*/) const {
    return formatting::checkJapaneseText(proposed, deviceId(), maxLength());
}

// Built like the Japanese text check, with the device id and the limit, but applies the rule for
// readings.
EditAnswer ZQJpnKanaTextFormatter::isPartialStringValid(std::string_view proposed,
                                                        std::string_view /*original*/) const {
    return formatting::checkReading(proposed, deviceId(), maxLength());
}

EditAnswer ZQSerialNumberFormatter::isPartialStringValid(std::string_view proposed,
                                                         std::string_view /*original*/) const {
    return formatting::checkSerialNumber(proposed, maxLength());
}

// The forbidden characters and the leading dot rule are read from the row, so one check serves the
// device, library, file path and file name formatters.
EditAnswer NameFormatterBase::isPartialStringValid(std::string_view proposed,
                                                   std::string_view /*original*/) const {
    return formatting::checkName(proposed, member().invalidChars, member().refuseLeadingDot,
                                 maxLength());
}

// The only check here that uses the text from before the edit; the others judge the proposed text
// alone.
EditAnswer ZQStockNameFormatter::isPartialStringValid(std::string_view proposed,
                                                      std::string_view original) const {
    return formatting::checkStockName(proposed, original, member().invalidChars,
                                      member().refuseLeadingDot, maxLength());
}

// Bounded by value and not by length: maxLength is not passed. The limits come through the
// accessors, so a range fixed by the row applies here too.
EditAnswer ZQNumberFormatter::isPartialStringValid(std::string_view proposed,
                                                   std::string_view /*original*/) const {
    return formatting::checkNumber(proposed, minValue(), maxValue());
}

// The rows.

ZQHalfWidthFormatter::ZQHalfWidthFormatter()
    : ZQHalfWidthFormatter(formatterMember("ZQHalfWidthFormatter")) {}
// The string is the key that finds the row, so it must match the row's name exactly; the compiler
// cannot catch a misspelling.
ZQTelAndFaxFormatter::ZQTelAndFaxFormatter()
    : ZQHalfWidthFormatter(formatterMember("ZQTelAndFaxFormatter")) {}
ZQUrlFormatter::ZQUrlFormatter() : ZQHalfWidthFormatter(formatterMember("ZQUrlFormatter")) {}
ZQMailFormatter::ZQMailFormatter() : ZQHalfWidthFormatter(formatterMember("ZQMailFormatter")) {}

// Starts out with the unknown device; a device id fixed in the row still takes precedence in
// deviceId().
ZQZipCodeFormatter::ZQZipCodeFormatter()
    : DeviceKindFormatter(formatterMember("ZQZipCodeFormatter"), ZQDeviceIds::unknown()) {}

ZQSerialNumberFormatter::ZQSerialNumberFormatter()
    : FieldFormatter(formatterMember("ZQSerialNumberFormatter")) {}

ZQDeviceNameFormatter::ZQDeviceNameFormatter()
    : NameFormatterBase(formatterMember("ZQDeviceNameFormatter")) {}
ZQLibraryNameFormatter::ZQLibraryNameFormatter()
    : NameFormatterBase(formatterMember("ZQLibraryNameFormatter")) {}
ZQFilePathFormatter::ZQFilePathFormatter()
    : NameFormatterBase(formatterMember("ZQFilePathFormatter")) {}
ZQFileNameFormatter::ZQFileNameFormatter()
    : NameFormatterBase(formatterMember("ZQFileNameFormatter")) {}
// Shares the base of the other name formatters but replaces their check with its own.
ZQStockNameFormatter::ZQStockNameFormatter()
    : NameFormatterBase(formatterMember("ZQStockNameFormatter")) {}

ZQPasswordFormatter::ZQPasswordFormatter()
    : DeviceKindFormatter(formatterMember("ZQPasswordFormatter"), ZQDeviceIds::unknown()) {}

// Delegates to the constructor that takes a row, the same one the derived formatters below call
// with their own rows.
ZQJpnTextFormatter::ZQJpnTextFormatter()
    : ZQJpnTextFormatter(formatterMember("ZQJpnTextFormatter")) {}
ZQCompanyNameFormatter::ZQCompanyNameFormatter()
    : ZQJpnTextFormatter(formatterMember("ZQCompanyNameFormatter")) {}
ZQNameFormatter::ZQNameFormatter() : ZQJpnTextFormatter(formatterMember("ZQNameFormatter")) {}
ZQDepartmentFormatter::ZQDepartmentFormatter()
    : ZQJpnTextFormatter(formatterMember("ZQDepartmentFormatter")) {}
ZQTitleFormatter::ZQTitleFormatter() : ZQJpnTextFormatter(formatterMember("ZQTitleFormatter")) {}
ZQAddressFormatter::ZQAddressFormatter()
    : ZQJpnTextFormatter(formatterMember("ZQAddressFormatter")) {}
ZQMemoFormatter::ZQMemoFormatter() : ZQJpnTextFormatter(formatterMember("ZQMemoFormatter")) {}
ZQBoxNameFormatter::ZQBoxNameFormatter()
    : ZQJpnTextFormatter(formatterMember("ZQBoxNameFormatter")) {}
ZQGroupNameFormatter::ZQGroupNameFormatter()
    : ZQJpnTextFormatter(formatterMember("ZQGroupNameFormatter")) {}
ZQBackupNameFormatter::ZQBackupNameFormatter()
    : ZQJpnTextFormatter(formatterMember("ZQBackupNameFormatter")) {}

// The same pattern as for the Japanese text: the derived classes pass their own row and inherit
// the check for readings.
ZQJpnKanaTextFormatter::ZQJpnKanaTextFormatter()
    : ZQJpnKanaTextFormatter(formatterMember("ZQJpnKanaTextFormatter")) {}
ZQCompanyNameKanaFormatter::ZQCompanyNameKanaFormatter()
    : ZQJpnKanaTextFormatter(formatterMember("ZQCompanyNameKanaFormatter")) {}
ZQNameKanaFormatter::ZQNameKanaFormatter()
    : ZQJpnKanaTextFormatter(formatterMember("ZQNameKanaFormatter")) {}

ZQNumberFormatter::ZQNumberFormatter() : FieldFormatter(formatterMember("ZQNumberFormatter")) {}
// Adds no rule here; it differs from ZQNumberFormatter by its row, which may fix the range.
ZQBriskoNumberFormatter::ZQBriskoNumberFormatter()
    : ZQNumberFormatter(formatterMember("ZQBriskoNumberFormatter")) {}
ZQMyCardNumberFormatter::ZQMyCardNumberFormatter()
    : ZQNumberFormatter(formatterMember("ZQMyCardNumberFormatter")) {}

// An id fixed by the row hides the one set on the object: with 7 in the row and 3 in deviceId_ the
// result is 7, and without a fixed id it is 3.
std::optional<int64_t> DeviceKindFormatter::deviceId() const {
    return member().fixedDeviceId ? member().fixedDeviceId : deviceId_;
}

// A fixed range overrides the object's own limit: with a row range of 1 to 99 and minValue_ at 5,
// the result is 1.
int64_t ZQNumberFormatter::minValue() const {
    return member().fixedRange ? member().fixedRange->minValue : minValue_;
}

// Tests the same field as minValue, so both limits come from the row or both from the object,
// never one from each.
int64_t ZQNumberFormatter::maxValue() const {
    return member().fixedRange ? member().fixedRange->maxValue : maxValue_;
}

}  // namespace vq
