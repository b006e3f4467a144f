/*
 * hex_text.h: bytes as lower-case hexadecimal text (private to the foundation).
 */
#ifndef VQ_HEX_TEXT_H
#define VQ_HEX_TEXT_H

#include <cstdint>
#include <string>

namespace vq {

// Appends the byte as two lower-case hexadecimal digits.
inline void appendHex(std::string &text, uint8_t byte) {
    static const char digits[] = "0123456789abcdef";
    text += digits[byte >> 4];
    text += digits[byte & 0x0F];
}

}  // namespace vq

#endif
