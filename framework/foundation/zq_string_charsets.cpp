/*
 * zq_string_charsets.cpp: which characters a field may hold.
 *
 *   Character tests   isAsciiChar, isAcceptChar, isShiftJISChar, isAcceptCharKana
 *   Text tests        isAsciiText, isAcceptText, isAcceptTextKana, isAcceptTextAllKana
 *   Script tests      isShiftJISText, isSimplifiedChineseText, isTraditionalChineseText,
 *                     isJapaneseText, isHangleText
 *   Filters           convertToShiftJISText, convertToAcceptText, convertToKanaAcceptText,
 *                     convertToAllKanaAcceptText, convertToKanaAcceptCharOnly
 *   Replacers         replaceAcceptTextOnly, replaceAsciiTextOnly, replaceShiftJISTextOnly,
 *                     replaceAcceptTextKanaOnly, replaceAcceptTextAllKanaOnly
 */
#include "platform/text.h"
#include "zq_string_units.h"

namespace vq {
namespace {

using platform::text::CodePage;
using Member = bool (*)(char16_t);

// The set is the union of three tests on a single UTF-16 unit, with no code page consulted.
// isShiftJISText instead converts the whole text, so the two are separate definitions and a change
// to one does not reach the other.
bool inShiftJis(char16_t c) {
    return zqstring::isPrintableAscii(c) || zqstring::isOneByteShiftJis(c) ||
           zqstring::isAccepted(c);
}

// Widens the kana set by ASCII and half-width katakana; the AllKana test, filter and replacer all
// share this one definition.
bool inAllKana(char16_t c) {
    return zqstring::isKanaAccepted(c) || zqstring::isPrintableAscii(c) ||
           zqstring::isHalfWidthKatakana(c);
}

// Every character of the text is a member; true for the null or empty text.
bool everyIn(ZQString::Text text, Member member) {
    if (!text) return true;
    for (char16_t c : zqstring::units(*text)) {
        if (!member(c)) return false;
    }
    return true;
}

// The members of the text, in order.
std::string keep(std::string_view text, Member member) {
    std::u16string kept;
    // Membership is decided per UTF-16 unit, so the two halves of a surrogate pair are tested
    // separately.
    for (char16_t c : zqstring::units(text)) {
        if (member(c)) kept += c;
    }
    return zqstring::utf8(kept);
}

// The text with every character that is not a member replaced by the replacement.
std::optional<std::string> replaceOutside(ZQString::Text text, std::string_view replacement,
                                          Member member) {
    // Null stays null and empty stays empty, so a caller can still tell a missing text from a
    // blank one.
    if (!text) return std::nullopt;
    if (text->empty()) return std::string();
    std::u16string with = zqstring::units(replacement);
    std::u16string out;
    for (char16_t c : zqstring::units(*text)) {
        if (member(c)) {
            out += c;
        } else {
            out += with;
        }
    }
    return zqstring::utf8(out);
}

// The text converts to the code page and back without a change.
bool roundTrips(ZQString::Text text, CodePage page) {
    if (!text || text->empty()) return true;
    std::optional<std::vector<uint8_t>> bytes = platform::text::encode(*text, page);
    if (!bytes) return false;
    std::optional<std::string> back = platform::text::decode(*bytes, page);
    // A successful encode is not enough: the decoded text must equal the input exactly, so a
    // character that comes back as a different one fails the test. A failed decode also counts as
    // no.
    return back && *back == *text;
}

}  // namespace

bool ZQString::isAsciiChar(char16_t c) {
    return zqstring::isPrintableAscii(c);
}

bool ZQString::isAcceptChar(char16_t c) {
    return zqstring::isAccepted(c);
}

bool ZQString::isShiftJISChar(char16_t c) {
    return inShiftJis(c);
}

bool ZQString::isAcceptCharKana(char16_t c) {
    return zqstring::isKanaAccepted(c);
}

bool ZQString::isAsciiText(Text text) {
    return everyIn(text, zqstring::isPrintableAscii);
}

bool ZQString::isAcceptText(Text text) {
    return everyIn(text, zqstring::isAccepted);
}

bool ZQString::isAcceptTextKana(Text text) {
    return everyIn(text, zqstring::isKanaAccepted);
}

bool ZQString::isAcceptTextAllKana(Text text) {
    return everyIn(text, inAllKana);
}

bool ZQString::isShiftJISText(Text text) {
    return roundTrips(text, CodePage::ShiftJis);
}

// The code page tests do not exclude each other: "ABC" passes this one, Big5 and Shift_JIS alike.
// getFurigana therefore asks for Shift_JIS first and takes the Chinese reading only when that
// fails.
bool ZQString::isSimplifiedChineseText(Text text) {
    return roundTrips(text, CodePage::Gbk);
}

bool ZQString::isTraditionalChineseText(Text text) {
    return roundTrips(text, CodePage::Big5);
}

bool ZQString::isJapaneseText(Text text) {
    if (!isShiftJISText(text)) return false;
    // Folding to half width first keeps full-width Latin from counting as Japanese: "ＡＢＣ" becomes
    // "ABC" and gives false, while "カナ" becomes half-width katakana and gives true. Null and empty
    // text end up as an empty string here, which is all ASCII, so they give false.
    return !isAsciiText(convertToHalfWidth(text).value_or(std::string()));
}

// At least one syllable is required and only printable ASCII may stand beside it: "한A" is true,
// "A" and "한あ" are false. Unlike the tests built on everyIn, null and empty text give false.
bool ZQString::isHangleText(Text text) {
    if (!text) return false;
    bool syllable = false;
    for (char16_t c : zqstring::units(*text)) {
        if (zqstring::isHangulSyllable(c)) {
            syllable = true;
        } else if (!zqstring::isPrintableAscii(c)) {
            return false;
        }
    }
    return syllable;
}

// Null becomes an empty string here, whereas the kana filters below pass null on.
std::string ZQString::convertToShiftJISText(Text text) {
    return text ? keep(*text, inShiftJis) : std::string();
}

std::string ZQString::convertToAcceptText(Text text) {
    return text ? keep(*text, zqstring::isAccepted) : std::string();
}

std::optional<std::string> ZQString::convertToKanaAcceptText(Text text) {
    if (!text) return std::nullopt;
    return keep(*text, zqstring::isKanaAccepted);
}

std::optional<std::string> ZQString::convertToAllKanaAcceptText(Text text) {
    if (!text) return std::nullopt;
    return keep(*text, inAllKana);
}

std::optional<std::string> ZQString::convertToKanaAcceptCharOnly(Text text) {
    // Empty input also gives null, which sets this apart from convertToKanaAcceptText. A non-empty
    // text whose characters are all dropped still gives an empty string, not null.
    if (!text || text->empty()) return std::nullopt;
    return keep(*text, zqstring::isKanaAccepted);
}

std::optional<std::string> ZQString::replaceAcceptTextOnly(Text text,
                                                           std::string_view replaceChar) {
    return replaceOutside(text, replaceChar, zqstring::isAccepted);
}

std::optional<std::string> ZQString::replaceAsciiTextOnly(Text text, std::string_view replaceChar) {
    return replaceOutside(text, replaceChar, zqstring::isPrintableAscii);
}

std::optional<std::string> ZQString::replaceShiftJISTextOnly(Text text,
                                                             std::string_view replaceChar) {
    // Uses the same per-character set as convertToShiftJISText, so both treat the same characters
    // as outsiders: one drops them, the other substitutes them.
    return replaceOutside(text, replaceChar, inShiftJis);
}

std::optional<std::string> ZQString::replaceAcceptTextKanaOnly(Text text,
                                                               std::string_view replaceChar) {
    return replaceOutside(text, replaceChar, zqstring::isKanaAccepted);
}

std::optional<std::string> ZQString::replaceAcceptTextAllKanaOnly(Text text,
                                                                  std::string_view replaceChar) {
    return replaceOutside(text, replaceChar, inAllKana);
}

}  // namespace vq
