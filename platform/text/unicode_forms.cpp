/*
 * unicode_forms.cpp: UTF-8, UTF-16 and case.
 *
 *   Unicode forms     toUtf16, fromUtf16, toUtf16Replacing, fromUtf16Replacing, toUpper,
 *                     compatibilityForm
 */
#include <unicode/normalizer2.h>
#include <unicode/ustring.h>

#include <climits>

#include "platform/text.h"

namespace platform::text {
namespace {

// The substitute of ICU's conversions that makes ill-formed input a failure.
constexpr UChar32 kStrict = U_SENTINEL;
// Passed as the substitute, it turns ill-formed input into U+FFFD in the output, so the conversion
// goes on where kStrict would fail it.
constexpr UChar32 kReplacementCharacter = 0xFFFD;

// Serves both toUtf16 and toUtf16Replacing; the substitute alone decides whether ill-formed bytes
// fail the call or are replaced. Nullopt also stands for a text too long for ICU's int32_t
// lengths.
std::optional<std::u16string> utf8ToUtf16(std::string_view utf8, UChar32 substitute) {
    if (utf8.empty()) return std::u16string();
    if (utf8.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
    // A UTF-8 text never needs more UTF-16 units than it has bytes (nor does a substitute).
    std::u16string out(utf8.size(), u'\0');
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &written, utf8.data(),
                         static_cast<int32_t>(utf8.size()), substitute, nullptr, &status);
    if (U_FAILURE(status)) return std::nullopt;
    // The buffer was sized for the worst case, so it is cut to what ICU wrote: "é" takes 2 bytes
    // but gives 1 unit.
    out.resize(static_cast<size_t>(written));
    return out;
}

std::optional<std::string> utf16ToUtf8(std::u16string_view utf16, UChar32 substitute) {
    if (utf16.empty()) return std::string();
    // The limit is a third of INT32_MAX because the buffer made below has three bytes for each
    // unit, and that capacity must still fit in an int32_t.
    if (utf16.size() > static_cast<size_t>(INT32_MAX / 3)) return std::nullopt;
    // Each UTF-16 unit gives at most 3 UTF-8 bytes (a pair gives 4 for 2 units).
    std::string out(utf16.size() * 3, '\0');
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &written, utf16.data(),
                       static_cast<int32_t>(utf16.size()), substitute, nullptr, &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<size_t>(written));
    return out;
}

}  // namespace

std::optional<std::u16string> toUtf16(std::string_view utf8) {
    return utf8ToUtf16(utf8, kStrict);
}

std::optional<std::string> fromUtf16(std::u16string_view utf16) {
    return utf16ToUtf8(utf16, kStrict);
}

// Ill-formed bytes do not empty the result; only a failure that substitution cannot cure, such as
// a text over the length limit, does.
std::u16string toUtf16Replacing(std::string_view utf8) {
    return utf8ToUtf16(utf8, kReplacementCharacter).value_or(std::u16string());
}

std::string fromUtf16Replacing(std::u16string_view utf16) {
    return utf16ToUtf8(utf16, kReplacementCharacter).value_or(std::string());
}

// An empty text, one too long for the 16 spare units, or one ICU fails on comes back unchanged.
std::u16string toUpper(std::u16string_view utf16) {
    if (utf16.empty() || utf16.size() > static_cast<size_t>(INT32_MAX - 16)) {
        return std::u16string(utf16);
    }
    // Full case mapping can lengthen a text (ß gives SS); ask for the length first when needed.
    std::u16string upper(utf16.size() + 16, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_strToUpper(upper.data(), static_cast<int32_t>(upper.size()), utf16.data(),
                                  static_cast<int32_t>(utf16.size()), "", &status);
    // On overflow ICU returns the length it needs. Twenty ß have a buffer of 36 units but need 40,
    // so the second call gets exactly 40.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        upper.assign(static_cast<size_t>(length), u'\0');
        // ICU functions do nothing when they are handed a failed status, so it must be cleared
        // before the retry.
        status = U_ZERO_ERROR;
        length = u_strToUpper(upper.data(), length, utf16.data(),
                              static_cast<int32_t>(utf16.size()), "", &status);
    }
    if (U_FAILURE(status)) return std::u16string(utf16);
    upper.resize(static_cast<size_t>(length));
    return upper;
}

// Goes through UTF-16 for the full mapping. Ill-formed UTF-8 has only its ASCII letters raised,
// and its other bytes stay as they are.
std::string toUpper(std::string_view utf8) {
    std::optional<std::u16string> units = toUtf16(utf8);
    if (!units) {
        std::string raised(utf8);
        for (char &c : raised) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        return raised;
    }
    return fromUtf16(toUpper(std::u16string_view(*units))).value_or(std::string(utf8));
}

// Gives the NFKC form, in which the single character ﬁ becomes the two letters fi. When ICU
// reports a failure the input is returned as it came.
std::string compatibilityForm(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this shared instance, so it must not be deleted.
    const icu::Normalizer2 *nfkc = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status) || nfkc == nullptr) return std::string(utf8);
    const icu::UnicodeString source = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    const icu::UnicodeString normal = nfkc->normalize(source, status);
    if (U_FAILURE(status)) return std::string(utf8);
    std::string out;
    normal.toUTF8String(out);
    return out;
}

}  // namespace platform::text
