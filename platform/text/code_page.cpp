/*
 * code_page.cpp: strict conversions between UTF-8 and the code pages of CodePage (the Windows
 * code pages 932, 936, 949, 950 and 1250-1254, EUC-JP, Mac OS Roman and ISO-8859-1).
 *
 *   Code pages        encode, decode
 *
 * ICU's converters are not thread-safe: each thread keeps its own, opened on first use, with
 * callbacks that stop at the first character or byte sequence that has no mapping.
 */
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <climits>
#include <memory>

#include "platform/text.h"

namespace platform::text {
namespace {

struct ConverterClose {
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

// ICU's names of the Windows code pages (its "windows-31j" is Microsoft's 932).
const char *icuName(CodePage page) {
    switch (page) {
        case CodePage::ShiftJis:
            return "windows-31j";
        case CodePage::Gbk:
            return "windows-936-2000";
        case CodePage::Big5:
            return "windows-950-2000";
        case CodePage::Uhc:
            return "windows-949-2000";
        case CodePage::EucJp:
            return "EUC-JP";
        case CodePage::MacRoman:
            return "macintosh";
        case CodePage::Windows1250:
            return "windows-1250";
        case CodePage::Windows1251:
            return "windows-1251";
        case CodePage::Windows1252:
            return "windows-1252";
        case CodePage::Windows1253:
            return "windows-1253";
        case CodePage::Windows1254:
            return "windows-1254";
        case CodePage::Latin1:
            return "ISO-8859-1";
    }
    return nullptr;
}

// The calling thread's strict converter of the code page, reset; null when ICU cannot open it.
UConverter *converterFor(CodePage page) {
    constexpr int kPages = static_cast<int>(CodePage::Latin1) + 1;
    thread_local Converter converters[kPages];
    Converter &slot = converters[static_cast<int>(page)];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        Converter opened(ucnv_open(icuName(page), &status));
        if (U_FAILURE(status) || !opened) return nullptr;
        ucnv_setFromUCallBack(opened.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                              &status);
        ucnv_setToUCallBack(opened.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                            &status);
        if (U_FAILURE(status)) return nullptr;
        slot = std::move(opened);
    }
    ucnv_reset(slot.get());
    return slot.get();
}

}  // namespace

std::optional<std::vector<uint8_t>> encode(std::string_view utf8, CodePage page) {
    std::optional<std::u16string> units = toUtf16(utf8);
    if (!units) return std::nullopt;
    return encode(std::u16string_view(*units), page);
}

std::optional<std::vector<uint8_t>> encode(std::u16string_view units, CodePage page) {
    if (units.empty()) return std::vector<uint8_t>();
    UConverter *converter = converterFor(page);
    if (converter == nullptr) return std::nullopt;
    // A UTF-16 unit gives at most the code page's longest character (3 bytes in EUC-JP).
    const size_t perUnit = static_cast<size_t>(ucnv_getMaxCharSize(converter));
    if (units.size() > static_cast<size_t>(INT32_MAX) / perUnit) return std::nullopt;
    std::vector<uint8_t> out(units.size() * perUnit);
    UErrorCode status = U_ZERO_ERROR;
    int32_t written = ucnv_fromUChars(converter, reinterpret_cast<char *>(out.data()),
                                      static_cast<int32_t>(out.size()), units.data(),
                                      static_cast<int32_t>(units.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<size_t>(written));
    return out;
}

std::optional<std::string> decode(const uint8_t *bytes, size_t length, CodePage page) {
    if (length == 0) return std::string();
    if (bytes == nullptr) return std::nullopt;
    UConverter *converter = converterFor(page);
    if (converter == nullptr) return std::nullopt;
    // Each byte gives at most two UTF-16 units; one spare unit keeps ICU from reporting a full
    // buffer as an unterminated string.
    if (length > static_cast<size_t>(INT32_MAX / 2 - 1)) return std::nullopt;
    std::u16string units(length * 2 + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t written =
        ucnv_toUChars(converter, units.data(), static_cast<int32_t>(units.size()),
                      reinterpret_cast<const char *>(bytes), static_cast<int32_t>(length), &status);
    if (U_FAILURE(status)) return std::nullopt;
    units.resize(static_cast<size_t>(written));
    return fromUtf16(units);
}

std::optional<std::string> decode(const std::vector<uint8_t> &bytes, CodePage page) {
    return decode(bytes.data(), bytes.size(), page);
}

}  // namespace platform::text
