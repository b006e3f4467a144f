/*
 * transforms.cpp: transliterations on ICU.
 *
 *   Transforms        transform
 *
 * ICU builds a transliterator from its rules on first use, which is slow for the Chinese
 * readings; each thread keeps the ones it has built, because one transliterator must not be
 * used by two threads at once.
 */
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <climits>
#include <memory>

#include "platform/text.h"

namespace platform::text {
namespace {

// ICU's identifier of each transform.
const char *icuId(Transform kind) {
    switch (kind) {
        case Transform::LatinKatakana:
            return "Latin-Katakana";
        case Transform::MandarinLatin:
            return "Han-Latin";
        case Transform::StripCombiningMarks:
            return "NFD; [:Nonspacing Mark:] Remove; NFC";
        case Transform::KanaLatin:
            return "Hiragana-Latin; Katakana-Latin";
        case Transform::SimplifiedTraditional:
            return "Hans-Hant";
    }
    return nullptr;
}

// The calling thread's transliterator of the kind; null when ICU cannot build it.
icu::Transliterator *transliteratorFor(Transform kind) {
    thread_local std::unique_ptr<icu::Transliterator> built[5];
    std::unique_ptr<icu::Transliterator> &slot = built[static_cast<int>(kind)];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(icuId(kind)),
                                                       UTRANS_FORWARD, status));
        if (U_FAILURE(status)) slot.reset();
    }
    return slot.get();
}

}  // namespace

std::optional<std::u16string> transform(std::u16string_view text, Transform kind) {
    if (text.empty()) return std::u16string();
    if (text.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
    icu::Transliterator *transliterator = transliteratorFor(kind);
    if (transliterator == nullptr) return std::nullopt;
    icu::UnicodeString units(text.data(), static_cast<int32_t>(text.size()));
    transliterator->transliterate(units);
    if (units.isBogus()) return std::nullopt;
    return std::u16string(units.getBuffer(), static_cast<size_t>(units.length()));
}

}  // namespace platform::text
