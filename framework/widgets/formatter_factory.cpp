/*
 * formatter_factory.cpp: formatters made by class name, for the tools and the tests.
 *
 *   By name           makeFormatter
 */
#include <utility>

#include "vq/zq_formatters.h"

namespace vq {
namespace {

// The device kind to set: nothing leaves the formatter as created.
using KindSetting = std::optional<std::optional<int64_t>>;

// Makes the formatter into made when it is of the named class and none was made yet.
template <typename Formatter>
void makeIfNamed(std::unique_ptr<FieldFormatter> &made, std::string_view className,
                 const KindSetting &kind) {
    if (made || Formatter().className() != className) return;
    auto formatter = std::make_unique<Formatter>();
    if constexpr (requires(Formatter & f) { f.setDeviceId(std::optional<int64_t>()); }) {
        if (kind) formatter->setDeviceId(*kind);
    }
    made = std::move(formatter);
}

template <typename... Formatters>
std::unique_ptr<FieldFormatter> makeOneOf(std::string_view className, const KindSetting &kind) {
    std::unique_ptr<FieldFormatter> made;
    (makeIfNamed<Formatters>(made, className, kind), ...);
    return made;
}

std::unique_ptr<FieldFormatter> makeNamed(std::string_view className, const KindSetting &kind) {
    return makeOneOf<ZQHalfWidthFormatter, ZQTelAndFaxFormatter, ZQUrlFormatter, ZQMailFormatter,
                     ZQZipCodeFormatter, ZQSerialNumberFormatter, ZQDeviceNameFormatter,
                     ZQLibraryNameFormatter, ZQFilePathFormatter, ZQFileNameFormatter,
                     ZQStockNameFormatter, ZQPasswordFormatter, ZQJpnTextFormatter,
                     ZQCompanyNameFormatter, ZQNameFormatter, ZQDepartmentFormatter,
                     ZQTitleFormatter, ZQAddressFormatter, ZQMemoFormatter, ZQBoxNameFormatter,
                     ZQGroupNameFormatter, ZQBackupNameFormatter, ZQJpnKanaTextFormatter,
                     ZQCompanyNameKanaFormatter, ZQNameKanaFormatter, ZQNumberFormatter,
                     ZQBriskoNumberFormatter, ZQMyCardNumberFormatter>(className, kind);
}

}  // namespace

std::unique_ptr<FieldFormatter> makeFormatter(std::string_view className) {
    return makeNamed(className, std::nullopt);
}

std::unique_ptr<FieldFormatter> makeFormatter(std::string_view className,
                                              std::optional<int64_t> deviceId) {
    return makeNamed(className, KindSetting(std::in_place, deviceId));
}

}  // namespace vq
