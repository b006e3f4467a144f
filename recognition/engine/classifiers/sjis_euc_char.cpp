/*
 * sjis_euc_char.cpp: one character from Shift_JIS to EUC-JP, for the post-correction's code
 * conversion of candidate lists.
 *
 *   sjisToEucChar
 *
 * The conversion itself is the dictionary family's (jis_codes.h), shared with field selection.
 */
#include "jis_codes.h"
#include "classifiers/classifiers_stage.h"

/*
 * sjisToEucChar
 *   out: two bytes, the EUC-JP character
 *   in:  two bytes, the Shift_JIS character, lead byte first; state, not read
 * Notes:
 *   1. A character outside JIS X 0208's two-byte range is copied: a first byte of 0x80 or
 *      below (ASCII), 0xA0 to 0xDF (half-width katakana) or above 0xEF (no EUC-JP row), and
 *      a second byte that is no Shift_JIS trail byte.
 */
void sjisToEucChar(uint8_t *out, const uint8_t *in, int32_t) {
    const uint16_t euc = wqdic::sjisToEucCode(static_cast<uint16_t>(in[0] << 8 | in[1]));
    out[0] = static_cast<uint8_t>(euc >> 8);
    out[1] = static_cast<uint8_t>(euc);
}
