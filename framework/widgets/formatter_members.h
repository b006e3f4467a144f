/*
 * formatter_members.h: the table of the formatter classes and their limits (private to the
 * widgets).
 *
 *   Rows              FormatterRule, WideLimit, KindLimit, ValueRange, FormatterMember
 *   The table         kFormatterMembers, formatterMember
 *   Limits            maxLengthOf
 *
 * Every formatter class has one row: the rule it checks by and the data the rule takes. A
 * class that derives from another differs from it only in its row, so a limit is changed here
 * and nowhere else.
 */
#ifndef VQ_FORMATTER_MEMBERS_H
#define VQ_FORMATTER_MEMBERS_H

#include <cstdint>
#include <optional>
#include <string_view>

#include "vq/zq_device_ids.h"

namespace vq {

/* The rules, one function each in formatter_rules.h. */
enum class FormatterRule : uint8_t {
    japaneseText,
    reading,
    printableAscii,
    serialNumber,
    name,
    stockName,
    password,
    number,
};

/* The limit of the long free texts of the networked scanner, and of no device kind. */
inline constexpr int32_t kWideMaxLength = 9999;

/* The device kinds for which a row's limit is kWideMaxLength. */
enum class WideLimit : uint8_t {
    never,
    noKindOrTarvik,  /* no kind set, or tarvik */
    unknownOrTarvik, /* unknown or tarvik */
};

/* A limit of one device kind that differs from the row's own. */
struct KindLimit {
    int64_t deviceId;
    int32_t maxLength;
};

/* A range of numbers, both ends included. */
struct ValueRange {
    int64_t minValue;
    int64_t maxValue;
};

struct FormatterMember {
    std::string_view className;
    FormatterRule rule;
    int32_t maxLength; /* the class's limit (characters, or half the bytes) */
    WideLimit wide = WideLimit::never;
    std::u16string_view invalidChars{};     /* refused characters, one UTF-16 unit each */
    bool refuseLeadingDot = false;          /* a text beginning with "." is refused */
    std::optional<KindLimit> kindLimit{};   /* one kind's own limit, before the wide limit */
    std::optional<int64_t> fixedDeviceId{}; /* the kind the class answers, whatever is set */
    std::optional<ValueRange> fixedRange{}; /* the range the class keeps, whatever is set */
};

/* ¥ / : * ? " < > | and the backslash: what a name of a file, device or stock may not hold. */
inline constexpr std::u16string_view kFileNameInvalidChars = u"\u00A5/:*?\"<>|\\";
/* The same without the slash, which separates the folders of a path. */
inline constexpr std::u16string_view kFilePathInvalidChars = u"\u00A5:*?\"<>|\\";

/* One row a class, aligned by hand. */
// clang-format off
inline constexpr FormatterMember kFormatterMembers[] = {
    {"ZQHalfWidthFormatter",    FormatterRule::printableAscii, 20, WideLimit::noKindOrTarvik},
    {"ZQTelAndFaxFormatter",    FormatterRule::printableAscii, 20, WideLimit::noKindOrTarvik},
    {"ZQUrlFormatter",          FormatterRule::printableAscii, 100, WideLimit::noKindOrTarvik},
    {"ZQMailFormatter",         FormatterRule::printableAscii, 255, WideLimit::noKindOrTarvik},
    {"ZQZipCodeFormatter",      FormatterRule::printableAscii, 20, WideLimit::unknownOrTarvik,
                                {}, false, KindLimit{ZQDeviceIds::olmera3(), 9}},
    {"ZQSerialNumberFormatter", FormatterRule::serialNumber, 255},
    {"ZQDeviceNameFormatter",   FormatterRule::name, 16, WideLimit::never,
                                kFileNameInvalidChars, true},
    {"ZQLibraryNameFormatter",  FormatterRule::name, 255},
    {"ZQFilePathFormatter",     FormatterRule::name, 255, WideLimit::never, kFilePathInvalidChars},
    {"ZQFileNameFormatter",     FormatterRule::name, 255, WideLimit::never, kFileNameInvalidChars},
    {"ZQStockNameFormatter",    FormatterRule::stockName, 40, WideLimit::never,
                                kFileNameInvalidChars, true},
    {"ZQPasswordFormatter",     FormatterRule::password, 16},
    {"ZQJpnTextFormatter",      FormatterRule::japaneseText, 24, WideLimit::noKindOrTarvik},
    {"ZQCompanyNameFormatter",  FormatterRule::japaneseText, 24, WideLimit::noKindOrTarvik},
    {"ZQNameFormatter",         FormatterRule::japaneseText, 24, WideLimit::noKindOrTarvik},
    {"ZQDepartmentFormatter",   FormatterRule::japaneseText, 24, WideLimit::noKindOrTarvik},
    {"ZQTitleFormatter",        FormatterRule::japaneseText, 24, WideLimit::noKindOrTarvik},
    {"ZQAddressFormatter",      FormatterRule::japaneseText, 100, WideLimit::noKindOrTarvik},
    {"ZQMemoFormatter",         FormatterRule::japaneseText, 200, WideLimit::noKindOrTarvik},
    {"ZQBoxNameFormatter",      FormatterRule::japaneseText, 24},
    {"ZQGroupNameFormatter",    FormatterRule::japaneseText, 24},
    {"ZQBackupNameFormatter",   FormatterRule::japaneseText, 62, WideLimit::never,
                                {}, false, {}, ZQDeviceIds::olmera2()},
    {"ZQJpnKanaTextFormatter",  FormatterRule::reading, 24, WideLimit::noKindOrTarvik},
    {"ZQCompanyNameKanaFormatter", FormatterRule::reading, 24, WideLimit::noKindOrTarvik},
    {"ZQNameKanaFormatter",     FormatterRule::reading, 24, WideLimit::noKindOrTarvik},
    {"ZQNumberFormatter",       FormatterRule::number, 0},
    {"ZQBriskoNumberFormatter", FormatterRule::number, 0, WideLimit::never,
                                {}, false, {}, {}, ValueRange{1, 10000}},
    {"ZQMyCardNumberFormatter", FormatterRule::number, 0},
};
// clang-format on

/* formatterMember: the row of the named class; a name without a row does not compile. */
consteval const FormatterMember &formatterMember(std::string_view className) {
    for (const FormatterMember &member : kFormatterMembers) {
        if (member.className == className) return member;
    }
    throw "no formatter of that name";
}

/*
 * maxLengthOf: the row's limit for the device kind: the kind's own limit where the row has
 * one, kWideMaxLength for the wide kinds, else the row's limit.
 */
constexpr int32_t maxLengthOf(const FormatterMember &member, std::optional<int64_t> deviceId) {
    if (member.kindLimit && deviceId == member.kindLimit->deviceId) {
        return member.kindLimit->maxLength;
    }
    bool wide = false;
    switch (member.wide) {
        case WideLimit::never:
            break;
        case WideLimit::noKindOrTarvik:
            wide = !deviceId || *deviceId == ZQDeviceIds::tarvik();
            break;
        case WideLimit::unknownOrTarvik:
            wide = deviceId == ZQDeviceIds::unknown() || deviceId == ZQDeviceIds::tarvik();
            break;
    }
    return wide ? kWideMaxLength : member.maxLength;
}

}  // namespace vq

#endif
