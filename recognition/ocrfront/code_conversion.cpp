/*
 * code_conversion.cpp: the "codeconv" table and the conversion of engine texts to UTF-8.
 *
 *   Table          loadCodeConv, freeCodeConv, codeConvLoaded, codeConvLookup
 *   UTF-8          encodeUtf8
 *   Conversions    sjisCharToUtf8, sjisToUtf8, gbksToUtf8
 *
 * The table is one block of 393,216 bytes from MALLOC, owned by the front end from its start to
 * its end; entries are read little-endian byte by byte.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "code_conversion.h"
#include "sjis_text.h"
#include "text_cleanup.h"
#include "vkt_data_errors.h"
#include "vktalloc9.h"

namespace ocrfront {

namespace {

// The loaded table, or null.
uint8_t *gCodeConvTable = nullptr;

constexpr uint16_t kFullWidthMinus = 0x817C;

// The UTF-8 of a table entry: 0 bytes for no mapping (0) and for a surrogate, which is no
// character of its own.
int encodeEntry(uint16_t codePoint, char *out) {
    if (codePoint == 0 || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        out[0] = '\0';
        return 0;
    }
    return encodeUtf8(codePoint, out);
}

// One code of a plane: through the table, or without one ASCII only.
int planeCharToUtf8(int plane, uint16_t code, char *out) {
    if (gCodeConvTable == nullptr) {
        if (code != 0 && code < 0x80) return encodeUtf8(code, out);
        out[0] = '\0';
        return 0;
    }
    return encodeEntry(codeConvLookup(plane, code), out);
}

// Appends the bytes of one character; false when they did not fit. Counts them either way.
struct Utf8Sink {
    char *destination;
    size_t size;
    size_t at;     // where the next bytes go
    size_t total;  // bytes appended, or measured
    bool stopped;

    Utf8Sink(char *d, size_t s) : destination(d), size(s), at(0), total(0), stopped(false) {
        if (destination != nullptr) {
            at = strnlen(destination, size);
            stopped = at >= size;
        }
    }

    void append(const char *bytes, int n) {
        if (n <= 0) return;
        if (destination == nullptr) {
            total += static_cast<size_t>(n);
            return;
        }
        if (stopped || at + static_cast<size_t>(n) + 1 > size) {
            stopped = true;
            return;
        }
        std::memcpy(destination + at, bytes, static_cast<size_t>(n));
        at += static_cast<size_t>(n);
        destination[at] = '\0';
        total += static_cast<size_t>(n);
    }
};

// Converts a text code by code into the sink: a byte isLead accepts and the byte after it
// form one code (a lead byte directly before the terminator is dropped), every other byte is a
// code of its own. The bytes appended (or measured).
template <class IsLead, class Convert>
size_t convertText(const char *source, char *destination, size_t destinationSize, IsLead isLead,
                   Convert convert) {
    Utf8Sink sink(destination, destinationSize);
    if (source == nullptr) return 0;
    const auto *s = reinterpret_cast<const uint8_t *>(source);
    for (size_t i = 0; s[i] != 0 && !sink.stopped;) {
        uint16_t code = s[i];
        if (isLead(s[i])) {
            if (s[i + 1] == 0) break;
            code = static_cast<uint16_t>((s[i] << 8) | s[i + 1]);
            i += 2;
        } else {
            ++i;
        }
        char bytes[4] = {};
        sink.append(bytes, convert(code, bytes));
    }
    return sink.total;
}

}  // namespace

/*
 * loadCodeConv
 * Notes:
 *   1. A short file leaves no partial table: the block is released and 0 returned, so every
 *      conversion afterwards takes the rules for a missing table. So does a table whose
 *      Shift_JIS plane is all zero (a zeroed file). The reason is recorded
 *      (vkt_data_errors.h).
 */
int loadCodeConv(const char *folder) {
    freeCodeConv();
    if (folder == nullptr) return 0;
    char path[kCodeConvPathBytes];
    const int n = std::snprintf(path, sizeof path, "%s/codeconv", folder);
    if (n < 0 || static_cast<size_t>(n) >= sizeof path) return 0;
    FILE *f = std::fopen(path, "rb");
    if (f == nullptr) return vktRefuseDataFile(path, "cannot be opened", 0);
    auto *table = static_cast<uint8_t *>(MALLOC(kCodeConvBytes));
    if (table == nullptr) {
        std::fclose(f);
        return 0;
    }
    const size_t read = std::fread(table, 1, kCodeConvBytes, f);
    std::fclose(f);
    if (read != kCodeConvBytes) {
        FREE(table, kCodeConvBytes);
        return vktRefuseDataFile(
            path,
            std::to_string(read) + " bytes, the table needs " + std::to_string(kCodeConvBytes), 0);
    }
    // A table whose Shift_JIS plane maps nothing (a zeroed file) would drop every character
    // but ASCII: refused as a damaged file.
    const bool mapsAny =
        std::any_of(table, table + 2 * kCodeConvPlaneEntries, [](uint8_t b) { return b != 0; });
    if (!mapsAny) {
        FREE(table, kCodeConvBytes);
        return vktRefuseDataFile(path, "its Shift_JIS plane maps no character", 0);
    }
    gCodeConvTable = table;
    return 1;
}

void freeCodeConv() {
    FREE(gCodeConvTable, kCodeConvBytes);
    gCodeConvTable = nullptr;
}

bool codeConvLoaded() {
    return gCodeConvTable != nullptr;
}

uint16_t codeConvLookup(int plane, uint32_t code) {
    if (gCodeConvTable == nullptr || plane < 0 || plane >= kCodeConvPlanes ||
        code >= kCodeConvPlaneEntries) {
        return 0;
    }
    const size_t at = 2 * (static_cast<size_t>(plane) * kCodeConvPlaneEntries + code);
    return static_cast<uint16_t>(gCodeConvTable[at] | (gCodeConvTable[at + 1] << 8));
}

int encodeUtf8(uint16_t codePoint, char *out) {
    int n;
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        n = 1;
    } else if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        n = 2;
    } else {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        n = 3;
    }
    out[n] = '\0';
    return n;
}

int sjisCharToUtf8(uint16_t code, char *out) {
    if (code == kFullWidthMinus) return encodeUtf8(0xFF0D, out);
    const int special = sjisSpecialToUtf8(code, out);
    if (special != 0) return special;
    return planeCharToUtf8(0, code, out);
}

size_t sjisToUtf8(const char *source, char *destination, size_t destinationSize) {
    return convertText(
        source, destination, destinationSize, [](uint8_t b) { return isLeadByte(b); },
        [](uint16_t code, char *out) { return sjisCharToUtf8(code, out); });
}

size_t gbksToUtf8(const char *source, char *destination, size_t destinationSize, int set,
                  int halfWidth) {
    if (source == nullptr || (set != kChineseSet && set != kKoreanSet)) return 0;
    char ascii[kItemTextBytes];
    if (halfWidth != 0) {
        gbksFullWidthToAscii(source, ascii, sizeof ascii);
        source = ascii;
    }
    const uint8_t lowestLead = set == kChineseSet ? 0x81 : 0xA0;
    const uint8_t highestLead = set == kChineseSet ? 0xFE : 0xFF;
    return convertText(
        source, destination, destinationSize,
        [=](uint8_t b) { return b >= lowestLead && b <= highestLead; },
        [set](uint16_t code, char *out) { return planeCharToUtf8(set, code, out); });
}

}  // namespace ocrfront
