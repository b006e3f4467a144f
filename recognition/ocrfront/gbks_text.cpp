/*
 * gbks_text.cpp: the width conversions and the clean-up of the Chinese and Korean builds'
 * texts (GB and KS X 1001 codes).
 *
 *   gbksFullWidthToAscii, gbksDeleteMultiByteChars, asciiToGbksFullWidth
 *
 * The full-width ASCII table of both sets has 99 entries: 0xA1E7 "$", 0xA3A1-0xA3FD "!"-"}"
 * in order except 0xA3A4 "\" and 0xA3DC "'" (0xA3E0 has none), then 0xA96F ",", 0xA971 ".",
 * 0xA972 ";", 0xA973 ":", 0xA974 "?", 0xA975 "!". The way back uses the first 93 entries, and
 * for a character that stands there twice its first entry.
 */
#include <cstdint>

#include "sjis_text.h"
#include "text_cleanup.h"

namespace ocrfront {

namespace {

/* The ASCII character of a two-byte code of the table, or 0. */
char asciiOf(uint16_t code) {
    if (code == 0xA1E7) return '$';
    if (code >= 0xA3A1 && code <= 0xA3FD) {
        if (code == 0xA3A4) return '\\';
        if (code == 0xA3DC) return '\'';
        if (code == 0xA3E0) return 0;
        return static_cast<char>('!' + (code - 0xA3A1));
    }
    switch (code) {
        case 0xA96F:
            return ',';
        case 0xA971:
            return '.';
        case 0xA972:
            return ';';
        case 0xA973:
            return ':';
        case 0xA974:
            return '?';
        case 0xA975:
            return '!';
        default:
            return 0;
    }
}

/* The code of the first of the first 93 entries that gives c, or 0. */
uint16_t codeOf(char c) {
    if (c == '$') return 0xA1E7;
    for (uint16_t code = 0xA3A1; code <= 0xA3FD; ++code) {
        if (asciiOf(code) == c) return code;
    }
    return 0;
}

/* 2 when a two-byte character of the foreign sets starts at text, else 1. */
size_t foreignCharBytes(const char *text) {
    const auto *t = reinterpret_cast<const uint8_t *>(text);
    const bool lead = t[0] >= 0x81 && t[0] <= 0xFE;
    const bool trail = (t[1] >= 0x40 && t[1] <= 0x7E) || (t[1] >= 0xA0 && t[1] <= 0xFE);
    return lead && trail ? 2 : 1;
}

}  // namespace

size_t gbksFullWidthToAscii(const char *source, char *destination, size_t destinationSize) {
    TextOut out(destination, destinationSize);
    for (const char *s = source; *s != '\0';) {
        const size_t n = foreignCharBytes(s);
        const char c = n == 2 ? asciiOf(codeAt(s)) : 0;
        if (!(c != 0 ? out.putByte(c) : out.put(s, n))) break;
        s += n;
    }
    return out.length();
}

size_t gbksDeleteMultiByteChars(const char *source, char *destination, size_t destinationSize) {
    return deleteTwoByteChars(source, destination, destinationSize, foreignCharBytes);
}

size_t asciiToGbksFullWidth(const char *source, char *destination, size_t destinationSize) {
    TextOut out(destination, destinationSize);
    for (const char *s = source; *s != '\0';) {
        const size_t n = foreignCharBytes(s);
        if (n == 2) {
            if (!out.put(s, 2)) break;
        } else if (static_cast<uint8_t>(*s) < 0x80) {
            const uint16_t code = codeOf(*s);
            if (code != 0 && !out.putCode(code)) break;
        }
        s += n;
    }
    return out.length();
}

}  // namespace ocrfront
