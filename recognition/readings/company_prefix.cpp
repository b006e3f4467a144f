/*
 * company_prefix.cpp: the reading of the longest dictionary word that starts a position of a
 * company name.
 *
 *   lookupCompanyReadingPrefix
 *
 * The key is the run of two-byte characters at the position (at most 25). A first pass looks
 * for words of two or more characters among the records of the key's second character, a
 * second pass, when the first found nothing, for one-character words. Records of category '0'
 * (last names) and '2' (companies) count.
 */
#include <cstring>

#include "ruby_internal.h"

namespace wqruby {

namespace {

constexpr uint16_t kLongVowel = 0x815B;  // ー

bool companyCategory(uint8_t c) {
    return c == '0' || c == '2';
}

// Writes reading bytes as full-width characters: '!' "ー", with spaceIsMark a space "゛",
// every other byte b the hiragana 0x82, b + 125.
void decodeReading(const uint8_t *bytes, int length, bool spaceIsMark, char *out, size_t outSize) {
    ReadingText reading(out, outSize);
    for (int i = 0; i < length; ++i) {
        const uint8_t b = bytes[i];
        uint16_t code;
        if (b == '!') {
            code = kLongVowel;
        } else if (spaceIsMark && b == ' ') {
            code = kVoicedMark;
        } else {
            code = static_cast<uint16_t>(0x8200 | static_cast<uint8_t>(b + 125));
        }
        if (!reading.putCode(code)) return;
    }
}

// The leaf a node leads to for a second character ((0, 0): split entry 0).
int leafFor(const wqdic::DicFile &dic, uint32_t node, uint8_t lead2, uint8_t trail2,
            wqdic::Leaf *leaf) {
    wqdic::Reader &reader = context().reader;
    wqdic::NodeWindow window;
    uint8_t type;
    int status = wqdic::readNodeType(dic, node, &type, &window);
    if (status != wqdic::DIC_DONE) return status;
    if (type == wqdic::kSplitNodeType) {
        uint32_t next;
        status = wqdic::chooseSplitEntry(reader, dic, node, lead2, trail2, &next, &window);
        if (status != wqdic::DIC_DONE) return status;
        node = next;
        if (wqdic::readNodeType(dic, node, &type, &window) != wqdic::DIC_DONE) {
            return wqdic::DIC_LEAF_HEADER;
        }
    }
    return wqdic::readLeaf(reader, dic, wqdic::Layout::Short, node, leaf, &window);
}

// First pass: the record of the second character's list whose key suffix the key goes on
// with, the longest (the later of equal ones). The bytes consumed, 0 or a negative code.
int longestWord(const wqdic::DicFile &dic, uint32_t node, const uint8_t *key, size_t keyLength,
                char *out, size_t outSize) {
    wqdic::Leaf leaf;
    int status = leafFor(dic, node, key[2], key[3], &leaf);
    if (status != wqdic::DIC_DONE) return status;
    const int entry = wqdic::findEntry(leaf, key + 2);
    if (entry < 0) return 0;
    uint8_t entryKey[2];
    uint64_t offset;
    wqdic::leafEntry(leaf, entry, entryKey, &offset);
    int best = -1;
    uint8_t reading[256];
    int readingLength = 0;
    status = wqdic::readRecordList(
        dic, offset, wqdic::DIC_LIST2_COUNT, wqdic::DIC_LIST2_RECORD,
        [&](const uint8_t *rec, int n) {
            int at = 0;
            while (at < n && wqdic::isLeadByte(rec[at])) at += 2;
            if (at >= n || !companyCategory(rec[at])) return true;
            const size_t suffix = static_cast<size_t>(at);
            if (4 + suffix > keyLength || std::memcmp(key + 4, rec, suffix) != 0 || at < best) {
                return true;
            }
            best = at;
            readingLength = n - at - 1;
            std::memcpy(reading, rec + at + 1, static_cast<size_t>(readingLength));
            return true;
        });
    if (status != wqdic::DIC_DONE) return status;
    if (best < 0) return 0;
    decodeReading(reading, readingLength, true, out, outSize);
    return 4 + best;
}

// Second pass: the last one-character record of the first character. 2, 0 or a negative code.
int oneCharacterWord(const wqdic::DicFile &dic, uint32_t node, char *out, size_t outSize) {
    wqdic::Leaf leaf;
    int status = leafFor(dic, node, 0, 0, &leaf);
    if (status != wqdic::DIC_DONE) return status;
    uint8_t entryKey[2];
    uint64_t offset;
    wqdic::leafEntry(leaf, 0, entryKey, &offset);
    if (entryKey[0] != 0 || entryKey[1] != 0) return 0;
    bool found = false;
    status = wqdic::readRecordList(dic, leaf.base, wqdic::DIC_LIST1_COUNT, wqdic::DIC_LIST1_RECORD,
                                   [&](const uint8_t *rec, int n) {
                                       if (n < 1 || !companyCategory(rec[0])) return true;
                                       decodeReading(rec + 1, n - 1, false, out, outSize);
                                       found = true;
                                       return true;
                                   });
    if (status != wqdic::DIC_DONE) return status;
    return found ? 2 : 0;
}

}  // namespace

/*
 * lookupCompanyReadingPrefix
 * Notes:
 *   1. A record's key suffix must be continued by the key (the name may go on past it); of
 *      equal suffixes the later record wins.
 *   2. In the first pass a space byte of a reading stands for "゛"; in the second only '!' is
 *      special.
 */
int lookupCompanyReadingPrefix(const wqdic::DicFile &dic, const char *text, char *out,
                               size_t outSize) {
    ReadingText cleared(out, outSize);
    if (context().buffer == nullptr || text == nullptr) return 0;
    const auto *t = reinterpret_cast<const uint8_t *>(text);
    uint8_t key[2 * kCompanyKeyChars + 2] = {};
    size_t keyLength = 0;
    while (keyLength < 2 * kCompanyKeyChars && wqdic::isLeadByte(t[keyLength]) &&
           t[keyLength + 1] != 0) {
        key[keyLength] = t[keyLength];
        key[keyLength + 1] = t[keyLength + 1];
        keyLength += 2;
    }
    uint32_t node = 0;
    int status = wqdic::readIndexSlot(dic, t[0], t[0] != 0 ? t[1] : 0, &node);
    if (status != wqdic::DIC_DONE) return status;
    if (node == 0 || keyLength == 0) return 0;
    if (keyLength >= 4) {
        status = longestWord(dic, node, key, keyLength, out, outSize);
        // No split entry for the second character: no word of two or more characters.
        if (status != 0 && status != wqdic::DIC_NO_SPLIT_ENTRY) return status;
    }
    return oneCharacterWord(dic, node, out, outSize);
}

}  // namespace wqruby
