/*
 * ruby_codes.cpp: character tests and code conversions of the kana readings library.
 *
 *   isKatakanaChar, sjisToEucCodes, eucToSjisCodes, putU16BE
 *
 * The conversions of one code are the family's (jis_codes.h): JIS X 0208 by its published
 * correspondence; codes below 0x8000 pass unchanged.
 */
#include "jis_codes.h"
#include "ruby_internal.h"

namespace wqruby {

bool isKatakanaChar(uint16_t code) {
    return (code >= 0x8340 && code <= 0x8396) || code == 0x815B;
}

void sjisToEucCodes(const uint16_t *in, uint16_t *out) {
    do {
        *out++ = wqdic::sjisToEucCode(*in);
    } while (*in++ != 0);
}

void eucToSjisCodes(const uint16_t *in, uint16_t *out) {
    do {
        *out++ = wqdic::eucToSjisCode(*in);
    } while (*in++ != 0);
}

void putU16BE(uint16_t value, uint8_t *out) {
    out[0] = static_cast<uint8_t>(value >> 8);
    out[1] = static_cast<uint8_t>(value & 0xFF);
}

}  // namespace wqruby
