/*
 * vq/zq_formatters.h: the formatters of the application's input fields.
 *
 *   Shared bases           FieldFormatter, DeviceKindFormatter, NameFormatterBase
 *   Printable ASCII        ZQHalfWidthFormatter (ZQTelAndFaxFormatter, ZQUrlFormatter,
 *                          ZQMailFormatter), ZQZipCodeFormatter
 *   Password               ZQPasswordFormatter
 *   Japanese text          ZQJpnTextFormatter (ZQCompanyNameFormatter, ZQNameFormatter,
 *                          ZQDepartmentFormatter, ZQTitleFormatter, ZQAddressFormatter,
 *                          ZQMemoFormatter, ZQBoxNameFormatter, ZQGroupNameFormatter,
 *                          ZQBackupNameFormatter)
 *   Readings               ZQJpnKanaTextFormatter (ZQCompanyNameKanaFormatter,
 *                          ZQNameKanaFormatter)
 *   Serial number          ZQSerialNumberFormatter
 *   Names                  ZQDeviceNameFormatter, ZQLibraryNameFormatter, ZQFilePathFormatter,
 *                          ZQFileNameFormatter, ZQStockNameFormatter
 *   Numbers                ZQNumberFormatter (ZQBriskoNumberFormatter, ZQMyCardNumberFormatter)
 *   By name                makeFormatter
 *
 * Each formatter checks every edit of the field it is attached to and accepts it, refuses it,
 * or refuses it with a corrected text for the field to show (platform/ui/formatter.h). The
 * rules follow the field and the device its data is meant for: the older devices keep texts
 * in fixed Shift_JIS byte widths and take only some characters; the networked scanner
 * (ZQDeviceIds::tarvik) takes long free texts. A formatter keeps no state but its settings.
 *
 * Lengths count UTF-16 code units (each half of a surrogate pair is one). Byte counts are
 * ZQString::byteCount of the text after characters outside the Shift_JIS set were replaced by
 * "？": 1 for ASCII and half-width katakana, 2 for every other character. For the Japanese
 * text and reading rules maxLength is half the allowed byte count; for every other rule it is
 * a number of characters.
 *
 * A device kind is a number of ZQDeviceIds, or nothing (no kind set). The shared bases carry
 * what several classes hold: the plain text operations (FieldFormatter), a device kind
 * (DeviceKindFormatter), a limit and refused characters of names (NameFormatterBase). A ZQ
 * class that derives from another ZQ class differs from it only in its limits.
 */
#ifndef VQ_ZQ_FORMATTERS_H
#define VQ_ZQ_FORMATTERS_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/formatter.h"
#include "vq/export.h"
#include "vq/zq_device_ids.h"

namespace vq {

struct FormatterMember;

/*
 * FieldFormatter: what every formatter shares: the object value is the field's text itself,
 * read back unchanged, and shown as plain text.
 */
class VQ_API FieldFormatter : public platform::ui::Formatter {
public:
    /* stringForObjectValue: the value itself. */
    std::optional<std::string> stringForObjectValue(const ObjectValue &value) const override;

    /* getObjectValue: sets value to the text; never fails and never describes an error. */
    bool getObjectValue(ObjectValue &value, std::string_view text,
                        std::string *errorDescription) const override;

    /* attributedStringForObjectValue: nothing (plain text display). */
    std::shared_ptr<const platform::ui::AttributedString> attributedStringForObjectValue(
        const ObjectValue &value,
        const platform::ui::TextAttributes *defaultAttributes) const override;

    /* className: the formatter's class name ("ZQNameFormatter"). */
    std::string_view className() const;

protected:
    explicit FieldFormatter(const FormatterMember &member) : member_(&member) {}

    const FormatterMember &member() const { return *member_; }

    /* maxLength: the limit of the class for the device kind. */
    int32_t maxLengthFor(std::optional<int64_t> deviceId) const;

    /* invalidChars: the refused characters, each a one-character text, in order. */
    std::vector<std::string> invalidChars() const;

private:
    const FormatterMember *member_;
};

/*
 * DeviceKindFormatter: a formatter whose rule depends on the device kind the field's data is
 * meant for.
 */
class VQ_API DeviceKindFormatter : public FieldFormatter {
public:
    /* deviceId: the kind set; ZQBackupNameFormatter always answers olmera2. */
    std::optional<int64_t> deviceId() const;
    void setDeviceId(std::optional<int64_t> deviceId) { deviceId_ = deviceId; }

    /* maxLength: the class's limit for its kind. */
    int32_t maxLength() const { return maxLengthFor(deviceId()); }

protected:
    DeviceKindFormatter(const FormatterMember &member, std::optional<int64_t> deviceId)
        : FieldFormatter(member), deviceId_(deviceId) {}

private:
    std::optional<int64_t> deviceId_;
};

/*
 * ZQHalfWidthFormatter: printable ASCII (U+0020-U+007E) up to maxLength characters: 9999 for
 * no kind or tarvik, else 20 (telephone and fax numbers 20, URLs 100, mail addresses 255).
 */
class VQ_API ZQHalfWidthFormatter : public DeviceKindFormatter {
public:
    ZQHalfWidthFormatter(); /* deviceId nothing */

    platform::ui::EditAnswer isPartialStringValid(std::string_view proposed,
                                                  std::string_view original) const override;

protected:
    explicit ZQHalfWidthFormatter(const FormatterMember &member)
        : DeviceKindFormatter(member, std::nullopt) {}
};

class VQ_API ZQTelAndFaxFormatter : public ZQHalfWidthFormatter {
public:
    ZQTelAndFaxFormatter();
};

class VQ_API ZQUrlFormatter : public ZQHalfWidthFormatter {
public:
    ZQUrlFormatter();
};

class VQ_API ZQMailFormatter : public ZQHalfWidthFormatter {
public:
    ZQMailFormatter();
};

/*
 * ZQZipCodeFormatter: printable ASCII up to maxLength characters: 9 for olmera3, 9999 for
 * unknown or tarvik, else 20.
 */
class VQ_API ZQZipCodeFormatter : public DeviceKindFormatter {
public:
    ZQZipCodeFormatter(); /* deviceId unknown */

    platform::ui::EditAnswer isPartialStringValid(std::string_view proposed,
                                                  std::string_view original) const override;
};

/*
 * ZQPasswordFormatter: at most 16 characters; only the digits 0-9 for olmera, olmera2 and
 * olmera3, else printable ASCII without the space (U+0021-U+007E).
 */
class VQ_API ZQPasswordFormatter : public DeviceKindFormatter {
public:
    ZQPasswordFormatter(); /* deviceId unknown */

    platform::ui::EditAnswer isPartialStringValid(std::string_view proposed,
                                                  std::string_view original) const override;
};

/*
 * ZQJpnTextFormatter: the card texts.
 *   (1) No kind or tarvik: any characters.
 *   (2) olmera2: the text is turned full-width (ZQString::convertToFullWidth); when that
 *       changed it, the field is given the full-width text. A character outside the accepted
 *       two-byte set refuses the edit.
 *   (3) Any other kind: a character outside the Shift_JIS set refuses the edit.
 *   (4) The byte count must not exceed twice maxLength: 9999 for no kind or tarvik, else the
 *       class's limit; the box, group and backup names have theirs for every kind.
 */
class VQ_API ZQJpnTextFormatter : public DeviceKindFormatter {
public:
    ZQJpnTextFormatter(); /* deviceId unknown */

    platform::ui::EditAnswer isPartialStringValid(std::string_view proposed,
                                                  std::string_view original) const override;

protected:
    explicit ZQJpnTextFormatter(const FormatterMember &member)
        : DeviceKindFormatter(member, ZQDeviceIds::unknown()) {}
};

class VQ_API ZQCompanyNameFormatter : public ZQJpnTextFormatter {
public:
    ZQCompanyNameFormatter();
};

class VQ_API ZQNameFormatter : public ZQJpnTextFormatter {
public:
    ZQNameFormatter();
};

class VQ_API ZQDepartmentFormatter : public ZQJpnTextFormatter {
public:
    ZQDepartmentFormatter();
};

class VQ_API ZQTitleFormatter : public ZQJpnTextFormatter {
public:
    ZQTitleFormatter();
};

class VQ_API ZQAddressFormatter : public ZQJpnTextFormatter {
public:
    ZQAddressFormatter();
};

class VQ_API ZQMemoFormatter : public ZQJpnTextFormatter {
public:
    ZQMemoFormatter();
};

class VQ_API ZQBoxNameFormatter : public ZQJpnTextFormatter {
public:
    ZQBoxNameFormatter();
};

class VQ_API ZQGroupNameFormatter : public ZQJpnTextFormatter {
public:
    ZQGroupNameFormatter();
};

/* ZQBackupNameFormatter: backup names follow the olmera2 rule, whatever kind is set. */
class VQ_API ZQBackupNameFormatter : public ZQJpnTextFormatter {
public:
    ZQBackupNameFormatter();
};

/*
 * ZQJpnKanaTextFormatter: the readings. The text is turned full-width for olmera2, its
 * hiragana into katakana; when that changed it, the field is given the converted text. A
 * character outside the reading set (ZQString::convertToAllKanaAcceptText) refuses the edit,
 * as does a byte count above twice maxLength (9999 for no kind or tarvik, else 24).
 */
class VQ_API ZQJpnKanaTextFormatter : public DeviceKindFormatter {
public:
    ZQJpnKanaTextFormatter(); /* deviceId nothing */

    platform::ui::EditAnswer isPartialStringValid(std::string_view proposed,
                                                  std::string_view original) const override;

protected:
    explicit ZQJpnKanaTextFormatter(const FormatterMember &member)
        : DeviceKindFormatter(member, std::nullopt) {}
};

class VQ_API ZQCompanyNameKanaFormatter : public ZQJpnKanaTextFormatter {
public:
    ZQCompanyNameKanaFormatter();
};

class VQ_API ZQNameKanaFormatter : public ZQJpnKanaTextFormatter {
public:
    ZQNameKanaFormatter();
};

/*
 * ZQSerialNumberFormatter: printable ASCII up to 255 characters; a text with lower-case
 * letters is replaced by its upper-case form.
 */
class VQ_API ZQSerialNumberFormatter : public FieldFormatter {
public:
    ZQSerialNumberFormatter();

    int32_t maxLength() const { return maxLengthFor(std::nullopt); }

    platform::ui::EditAnswer isPartialStringValid(std::string_view proposed,
                                                  std::string_view original) const override;
};

/*
 * NameFormatterBase: the names of devices, libraries, files and stocks: a limit and a list of
 * refused characters, whatever the device kind. The name rule: no character of invalidChars,
 * at most maxLength characters.
 *   ZQDeviceNameFormatter    16; ¥ / : * ? " < > | and the backslash; no leading "."
 *   ZQLibraryNameFormatter   255; no invalid characters
 *   ZQFilePathFormatter      255; the file name's list without the slash
 *   ZQFileNameFormatter      255; the device name's list
 */
class VQ_API NameFormatterBase : public FieldFormatter {
public:
    int32_t maxLength() const { return maxLengthFor(std::nullopt); }

    /* invalidChars: the refused characters, each a one-character text, in order. */
    using FieldFormatter::invalidChars;

    platform::ui::EditAnswer isPartialStringValid(std::string_view proposed,
                                                  std::string_view original) const override;

protected:
    using FieldFormatter::FieldFormatter;
};

class VQ_API ZQDeviceNameFormatter : public NameFormatterBase {
public:
    ZQDeviceNameFormatter();
};

class VQ_API ZQLibraryNameFormatter : public NameFormatterBase {
public:
    ZQLibraryNameFormatter();
};

class VQ_API ZQFilePathFormatter : public NameFormatterBase {
public:
    ZQFilePathFormatter();
};

class VQ_API ZQFileNameFormatter : public NameFormatterBase {
public:
    ZQFileNameFormatter();
};

/*
 * ZQStockNameFormatter: the file name's invalid characters are refused and the empty text is
 * accepted; any other text must not begin with "." and must fit 80 bytes (maxLength 40), or be
 * shorter in bytes than the text before the edit, so that a name already over the limit can
 * still be shortened.
 */
class VQ_API ZQStockNameFormatter : public NameFormatterBase {
public:
    ZQStockNameFormatter();

    platform::ui::EditAnswer isPartialStringValid(std::string_view proposed,
                                                  std::string_view original) const override;
};

/*
 * ZQNumberFormatter: the digits 0-9 only; the empty text is accepted, any other must be a
 * decimal value from minValue to maxValue, both included (0 to 0 when created).
 * ZQBriskoNumberFormatter keeps 1 to 10000 whatever is set.
 */
class VQ_API ZQNumberFormatter : public FieldFormatter {
public:
    ZQNumberFormatter();

    int64_t minValue() const;
    void setMinValue(int64_t value) { minValue_ = value; }
    int64_t maxValue() const;
    void setMaxValue(int64_t value) { maxValue_ = value; }

    platform::ui::EditAnswer isPartialStringValid(std::string_view proposed,
                                                  std::string_view original) const override;

protected:
    explicit ZQNumberFormatter(const FormatterMember &member) : FieldFormatter(member) {}

private:
    int64_t minValue_ = 0;
    int64_t maxValue_ = 0;
};

class VQ_API ZQBriskoNumberFormatter : public ZQNumberFormatter {
public:
    ZQBriskoNumberFormatter();
};

class VQ_API ZQMyCardNumberFormatter : public ZQNumberFormatter {
public:
    ZQMyCardNumberFormatter();
};

/*
 * makeFormatter: a new formatter of the named class ("ZQNameFormatter"), as created, or with
 * its device kind set (ignored by the classes that hold none); nothing for another name.
 */
VQ_API std::unique_ptr<FieldFormatter> makeFormatter(std::string_view className);
VQ_API std::unique_ptr<FieldFormatter> makeFormatter(std::string_view className,
                                                     std::optional<int64_t> deviceId);

}  // namespace vq

#endif
