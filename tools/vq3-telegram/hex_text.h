/*
 * hex_text.h: bytes given and shown as hexadecimal text.
 *
 *   Reading           bytesFromHex
 *   Writing           hexFromBytes
 */
#ifndef VQ3_TELEGRAM_HEX_TEXT_H
#define VQ3_TELEGRAM_HEX_TEXT_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/* bytesFromHex: the bytes of pairs of hexadecimal digits; blanks, ":" and "-" between pairs
 * are skipped. Nothing for any other character or an odd number of digits. */
std::optional<std::vector<uint8_t>> bytesFromHex(std::string_view text);

/* hexFromBytes: upper-case pairs separated by blanks. */
std::string hexFromBytes(const std::vector<uint8_t> &bytes);

#endif
