/*
 * code_page.cpp: strict conversions between UTF-8 and the Windows code pages 932, 936, 950.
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
    }
    return nullptr;
}

// The calling thread's strict converter of the code page, reset; null when ICU cannot open it.
UConverter *converterFor(CodePage page) {
    thread_local Converter converters[3];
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
    // At most 2 bytes per UTF-16 unit in these double-byte code pages.
    if (units.size() > static_cast<size_t>(INT32_MAX / 2)) return std::nullopt;
    std::vector<uint8_t> out(units.size() * 2);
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
