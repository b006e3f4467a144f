/*
 * zq_string_units.h: what the sources of ZQString share (private to the foundation).
 *
 *   Edges             units, utf8
 *   Marks             kVoicedMark, kSemiVoicedMark
 *   Character sets    isPrintableAscii, isHalfWidthKatakana, isHangulSyllable,
 *                     isOneByteShiftJis, isAccepted, isKanaAccepted
 *   Maps              convertThrough
 */
#ifndef VQ_ZQ_STRING_UNITS_H
#define VQ_ZQ_STRING_UNITS_H

#include <string>
#include <string_view>

#include "vq/zq_string.h"

namespace vq::zqstring {

/* units: a UTF-8 argument as UTF-16 code units (ill-formed sequences as U+FFFD). */
std::u16string units(std::string_view utf8);

/* utf8: code units as a UTF-8 result (an unpaired surrogate, never made here, as U+FFFD). */
std::string utf8(std::u16string_view units);

/* The half-width voiced and semi-voiced marks ﾞ and ﾟ. */
inline constexpr char16_t kVoicedMark = 0xFF9E;
inline constexpr char16_t kSemiVoicedMark = 0xFF9F;

inline bool isPrintableAscii(char16_t c) {
    return c >= 0x20 && c <= 0x7E;
}
inline bool isHalfWidthKatakana(char16_t c) {
    return c >= 0xFF61 && c <= 0xFF9F;
}
inline bool isHangulSyllable(char16_t c) {
    return c >= 0xAC00 && c <= 0xD7A3;
}

/* The character's code page 932 code is one byte. */
bool isOneByteShiftJis(char16_t c);
/* The character's code page 932 code is two bytes in the accepted ranges. */
bool isAccepted(char16_t c);
/* The character is in the fixed kana-accepted list. */
bool isKanaAccepted(char16_t c);

/* convertThrough: each character through the map, or unchanged when the map lacks it. */
std::u16string convertThrough(const ZQString::ConvertMap &map, std::u16string_view text);

}  // namespace vq::zqstring

#endif
