/*
 * postcode_keys.cpp: the town codes of an address.
 *
 *   readWordMatchesZip, findPrefecture, collectPostcodeKeys
 *
 * The address (up to a full-width "（", two-byte characters only) is read as prefecture, city
 * and town words of "words.dic": the prefecture gives its number, a city qualifies when its
 * prefecture is that one (or none was found), and each qualifying city gives the longest town
 * words that follow it and its whole-area entry "一円".
 */
#include <cstring>

#include "zip_internal.h"

namespace wqzip {

namespace {

constexpr uint16_t kOpenParen = 0x8169;            // （
constexpr char kWholeArea[] = "\x88\xEA\x89\x7E";  // 一円

// The address's two-byte characters up to "（", into clean (kCleanBytes).
void cleanAddress(const char *address, char *clean) {
    const auto *a = reinterpret_cast<const uint8_t *>(address);
    size_t o = 0;
    for (size_t i = 0; a[i] != 0;) {
        if (!wqdic::isLeadByte(a[i]) || a[i + 1] == 0) {
            ++i;
            continue;
        }
        if (((a[i] << 8) | a[i + 1]) == kOpenParen || o + 3 > kCleanBytes) break;
        clean[o++] = static_cast<char>(a[i]);
        clean[o++] = static_cast<char>(a[i + 1]);
        i += 2;
    }
    clean[o] = '\0';
}

// The length of a match when it lies inside the text's remaining bytes, else 0.
int matchLength(const wqdic::WORD_MATCH &m, size_t remaining) {
    return m.len > 0 && static_cast<size_t>(m.len) <= remaining ? m.len : 0;
}

// Appends the town codes of one town lookup: every town of the city at the longest length
// that has one. False once the list is full.
bool appendTowns(const char *text, int32_t city) {
    ZipContext &c = context();
    wqdic::WORD_MATCH towns[kMaxMatches];
    const int n = readWordMatchesZip(kTown, text, towns);
    const size_t remaining = std::strlen(text);
    int longest = 0;
    for (int i = 0; i < n; ++i) {
        const int len = matchLength(towns[i], remaining);
        if (towns[i].parent == city && len > longest) longest = len;
    }
    if (longest == 0) return true;
    for (int i = 0; i < n; ++i) {
        if (towns[i].parent != city || matchLength(towns[i], remaining) != longest) continue;
        c.townCodes[c.townCodeCount++] = towns[i].own;
        if (c.townCodeCount == kMaxTownCodes) return false;
    }
    return true;
}

}  // namespace

int readWordMatchesZip(char category, const char *text, wqdic::WORD_MATCH *matches) {
    ZipContext &c = context();
    if (c.buffer == nullptr) return 0;
    std::memset(c.categories, 0, sizeof c.categories);
    const int index = wqdic::categoryIndex(static_cast<uint8_t>(category));
    if (index < 0 || index >= kFilterCategories) return 0;
    c.categories[index] = 1;
    c.reader.matchCount = 0;
    const int status = wqdic::matchMainWords(c.reader, c.words, text, matches, 0);
    return status < 0 ? 0 : c.reader.matchCount;
}

Prefecture findPrefecture(const char *text, wqdic::WORD_MATCH *matches) {
    const size_t length = std::strlen(text);
    const int n = readWordMatchesZip(kPrefecture, text, matches);
    for (int i = 0; i < n; ++i) {
        const int len = matchLength(matches[i], length);
        if (len == 6 || len == 8) return {true, matches[i].own, static_cast<size_t>(len)};
    }
    return {false, 0, 0};
}

/*
 * collectPostcodeKeys
 * Notes:
 *   1. Cities are taken from the longest match down, in match order at each length; the 128th
 *      town code ends the collection.
 */
int collectPostcodeKeys(const char *address) {
    ZipContext &c = context();
    c.townCodeCount = 0;
    char clean[kCleanBytes];
    cleanAddress(address, clean);
    const size_t length = std::strlen(clean);

    wqdic::WORD_MATCH matches[kMaxMatches];
    const Prefecture prefecture = findPrefecture(clean, matches);
    const size_t p = prefecture.length;
    const char *afterPrefecture = clean + p;
    const int n = readWordMatchesZip(kCity, afterPrefecture, matches);
    for (int len = 255; len >= 1; --len) {
        for (int i = 0; i < n; ++i) {
            const wqdic::WORD_MATCH &city = matches[i];
            if (matchLength(city, length - p) != len) continue;
            if (prefecture.found && city.parent != prefecture.number) continue;
            if (!appendTowns(afterPrefecture + len, city.own) ||
                !appendTowns(kWholeArea, city.own)) {
                return c.townCodeCount;
            }
        }
    }
    return c.townCodeCount;
}

}  // namespace wqzip
