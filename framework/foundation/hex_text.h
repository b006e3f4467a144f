/*
 * hex_text.h: bytes as hexadecimal text (private to the foundation).
 */
#ifndef VQ_HEX_TEXT_H
#define VQ_HEX_TEXT_H

#include <cstdint>
#include <string>

namespace vq {

// Appends the byte as two hexadecimal digits, lower case unless asked for upper case.
inline void appendHex(std::string &text, uint8_t byte, bool upper = false) {
    const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    text += digits[byte >> 4];
    text += digits[byte & 0x0F];
}

}  // namespace vq

#endif
