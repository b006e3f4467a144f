/*
 * formatter_rules.cpp: the edit checks of the formatters.
 *
 *   Byte counts       shiftJisByteCount
 *   Card texts        checkJapaneseText, checkReading
 *   ASCII texts       checkPrintableAscii, checkSerialNumber, checkPassword
 *   Names             checkName, checkStockName
 *   Numbers           checkNumber
 *
 * The ASCII rules look at the UTF-8 bytes alone: a character outside ASCII is two or more
 * bytes of 0x80 and above, so a text whose bytes all lie in an ASCII range is exactly a text
 * whose characters do, and its byte length is its length in UTF-16 code units.
 */
#include "formatter_rules.h"

#include <algorithm>
#include <string>

#include "platform/text.h"
#include "vq/zq_device_ids.h"
#include "vq/zq_string.h"

namespace vq::formatting {
namespace {

// The replacement of a character outside the Shift_JIS set when bytes are counted.
constexpr std::string_view kUnknownChar = "？";

bool isOlderDevice(std::optional<int64_t> deviceId) {
    return deviceId == ZQDeviceIds::olmera() || deviceId == ZQDeviceIds::olmera2() ||
           deviceId == ZQDeviceIds::olmera3();
}

// Every byte lies from low to high, and there are at most maxLength of them.
bool asciiWithin(std::string_view text, char low, char high, int32_t maxLength) {
    if (text.size() > static_cast<size_t>(std::max(maxLength, 0))) return false;
    return std::all_of(text.begin(), text.end(), [&](char c) { return c >= low && c <= high; });
}

// The byte count fits twice the limit.
bool fitsBytes(int64_t bytes, int32_t maxLength) {
    return bytes <= 2 * static_cast<int64_t>(maxLength);
}

bool holdsAny(const std::u16string &units, std::u16string_view chars) {
    return units.find_first_of(chars) != std::u16string::npos;
}

}  // namespace

int64_t shiftJisByteCount(std::string_view text) {
    return ZQString::byteCount(ZQString::replaceShiftJISTextOnly(text, kUnknownChar));
}

EditAnswer checkJapaneseText(std::string_view proposed, std::optional<int64_t> deviceId,
                             int32_t maxLength) {
    std::string shown(proposed);
    std::string kept;
    if (!deviceId || *deviceId == ZQDeviceIds::tarvik()) {
        kept = shown;
    } else if (*deviceId == ZQDeviceIds::olmera2()) {
        shown = ZQString::convertToFullWidth(proposed).value_or(std::string());
        kept = ZQString::convertToAcceptText(shown);
    } else {
        kept = ZQString::convertToShiftJISText(shown);
    }
    if (!fitsBytes(shiftJisByteCount(kept), maxLength) || kept != shown) {
        return EditAnswer::refuse();
    }
    if (shown != proposed) return EditAnswer::replace(std::move(kept));
    return EditAnswer::accept();
}

EditAnswer checkReading(std::string_view proposed, std::optional<int64_t> deviceId,
                        int32_t maxLength) {
    std::string shown(proposed);
    if (deviceId == ZQDeviceIds::olmera2()) {
        shown = ZQString::convertToFullWidth(proposed).value_or(std::string());
    }
    std::string katakana = ZQString::convertToKatakana(shown).value_or(std::string());
    std::string kept = ZQString::convertToAllKanaAcceptText(katakana).value_or(std::string());
    if (!fitsBytes(ZQString::byteCount(kept), maxLength) || kept != katakana) {
        return EditAnswer::refuse();
    }
    if (katakana != shown || shown != proposed) return EditAnswer::replace(std::move(kept));
    return EditAnswer::accept();
}

EditAnswer checkPrintableAscii(std::string_view proposed, int32_t maxLength) {
    return asciiWithin(proposed, 0x20, 0x7E, maxLength) ? EditAnswer::accept()
                                                        : EditAnswer::refuse();
}

EditAnswer checkSerialNumber(std::string_view proposed, int32_t maxLength) {
    if (!asciiWithin(proposed, 0x20, 0x7E, maxLength)) return EditAnswer::refuse();
    std::string upper(proposed);
    for (char &c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (upper != proposed) return EditAnswer::replace(std::move(upper));
    return EditAnswer::accept();
}

EditAnswer checkPassword(std::string_view proposed, std::optional<int64_t> deviceId,
                         int32_t maxLength) {
    bool allowed = isOlderDevice(deviceId) ? asciiWithin(proposed, '0', '9', maxLength)
                                           : asciiWithin(proposed, 0x21, 0x7E, maxLength);
    return allowed ? EditAnswer::accept() : EditAnswer::refuse();
}

EditAnswer checkName(std::string_view proposed, std::u16string_view invalidChars,
                     bool refuseLeadingDot, int32_t maxLength) {
    std::u16string units = platform::text::toUtf16Replacing(proposed);
    if (holdsAny(units, invalidChars)) return EditAnswer::refuse();
    if (refuseLeadingDot && proposed.starts_with('.')) return EditAnswer::refuse();
    if (units.size() > static_cast<size_t>(std::max(maxLength, 0))) return EditAnswer::refuse();
    return EditAnswer::accept();
}

EditAnswer checkStockName(std::string_view proposed, std::string_view original,
                          std::u16string_view invalidChars, bool refuseLeadingDot,
                          int32_t maxLength) {
    if (holdsAny(platform::text::toUtf16Replacing(proposed), invalidChars)) {
        return EditAnswer::refuse();
    }
    if (proposed.empty()) return EditAnswer::accept();
    if (refuseLeadingDot && proposed.starts_with('.')) return EditAnswer::refuse();
    int64_t bytes = shiftJisByteCount(proposed);
    if (fitsBytes(bytes, maxLength) || bytes < shiftJisByteCount(original)) {
        return EditAnswer::accept();
    }
    return EditAnswer::refuse();
}

EditAnswer checkNumber(std::string_view proposed, int64_t minValue, int64_t maxValue) {
    if (proposed.empty()) return EditAnswer::accept();
    uint64_t value = 0;
    bool beyond = false;  // above every 64-bit value
    for (char c : proposed) {
        if (c < '0' || c > '9') return EditAnswer::refuse();
        unsigned digit = static_cast<unsigned>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) beyond = true;
        if (!beyond) value = value * 10 + digit;
    }
    if (beyond || value > static_cast<uint64_t>(INT64_MAX)) return EditAnswer::refuse();
    int64_t number = static_cast<int64_t>(value);
    return number >= minValue && number <= maxValue ? EditAnswer::accept() : EditAnswer::refuse();
}

}  // namespace vq::formatting
