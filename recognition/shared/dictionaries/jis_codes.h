/*
 * jis_codes.h: JIS X 0208 characters between their Shift_JIS and EUC-JP codes, by the rule
 * that maps both onto the 94 x 94 table (row and cell 1 to 94).
 *
 *   sjisToEucCode, eucToSjisCode, hiraganaOfKatakana
 *
 * Compiled into the libraries that convert (field selection, the kana readings library) and
 * hidden in each. Codes are 16-bit, lead byte high.
 */
#ifndef WQ_JIS_CODES_H
#define WQ_JIS_CODES_H

#include <cstdint>

namespace wqdic {

/*
 * sjisToEucCode: the EUC-JP code of a two-byte Shift_JIS code whose lead is 0x81-0x9F or
 * 0xE0-0xEF and whose trail is 0x40-0x7E or 0x80-0xFC; every other code (single bytes held
 * below 0x8000 or in the high byte, leads 0xF0-0xFC) comes back unchanged.
 */
uint16_t sjisToEucCode(uint16_t code);

/*
 * eucToSjisCode: the Shift_JIS code of an EUC-JP code whose two bytes lie in 0xA1-0xFE; every
 * other code comes back unchanged.
 */
uint16_t eucToSjisCode(uint16_t code);

/* The hiragana of the same sound of a katakana ァ to ン (0x8340-0x8393, 0x837F excluded),
 * else 0. ヴ, ヵ and ヶ have none. */
constexpr uint16_t hiraganaOfKatakana(uint16_t code) {
    if (code < 0x8340 || code > 0x8393 || code == 0x837F) return 0;
    const int trail = code & 0xFF;
    return static_cast<uint16_t>(0x8200 | (trail < 0x7F ? trail + 95 : trail + 94));
}

}  // namespace wqdic

#endif
