/*
 * name_readings.cpp: the reading of a whole last or first name from a reading dictionary.
 *
 *   readNameReading, kanaNameReading
 *
 * A name is looked up as one word: a one-character name among the one-character records, a
 * longer one among the records of its second character whose key suffix is exactly the rest
 * of the name. A name no record holds may still be read when it is kana with at most one of
 * the kanji that end kana names (子, 美, 雄, 代, 夫, 江, 枝).
 */
#include <cstring>

#include "jis_codes.h"
#include "word_dictionaries.h"

namespace wqdic {

namespace {

struct KanjiKana {
    uint16_t kanji;
    uint16_t kana;
};

// 子 こ, 美 み, 雄 お, 代 よ, 夫 お, 江 え, 枝 え.
constexpr KanjiKana kNameKanji[] = {{0x8E71, 0x82B1}, {0x94FC, 0x82DD}, {0x9759, 0x82A8},
                                    {0x91E3, 0x82E6}, {0x9576, 0x82A8}, {0x8D5D, 0x82A6},
                                    {0x8E7D, 0x82A6}};

// Writes the reading bytes of a record as two-byte characters, NUL-terminated.
void writeReading(const uint8_t *bytes, int length, char *out) {
    for (int i = 0; i < length; ++i) putReadingByte(bytes[i], out + 2 * i);
    out[2 * length] = '\0';
}

}  // namespace

int kanaNameReading(const char *query, char *out) {
    const auto reject = [out] {
        out[0] = '\0';
        return 0;
    };
    const auto *q = reinterpret_cast<const uint8_t *>(query);
    int kanji = 0;
    int others = 0;
    char *o = out;
    size_t i = 0;
    while (q[i] != 0) {
        const uint8_t l = q[i];
        if (!isLeadByte(l) || q[i + 1] == 0) {
            *o++ = static_cast<char>(l);
            ++others;
            ++i;
            continue;
        }
        const uint8_t t = q[i + 1];
        const uint16_t code = static_cast<uint16_t>((l << 8) | t);
        if (l > 0x87) {
            if (++kanji > 1) return reject();
            const KanjiKana *hit = nullptr;
            for (const KanjiKana &k : kNameKanji) {
                if (k.kanji == code) {
                    hit = &k;
                    break;
                }
            }
            if (hit == nullptr) return reject();
            *o++ = static_cast<char>(hit->kana >> 8);
            *o++ = static_cast<char>(hit->kana & 0xFF);
        } else if (const uint16_t hiragana = hiraganaOfKatakana(code); hiragana != 0) {
            *o++ = static_cast<char>(hiragana >> 8);
            *o++ = static_cast<char>(hiragana & 0xFF);
            ++others;
        } else {
            *o++ = static_cast<char>(l);
            *o++ = static_cast<char>(t);
            ++others;
        }
        i += 2;
    }
    *o = '\0';
    return others == 0 ? reject() : DIC_DONE;
}

/*
 * readNameReading
 * Notes:
 *   1. A first character without a slot (lead 0xF0-0xFC) or an empty slot is a name the
 *      dictionary does not hold: the fallback reads it.
 *   2. The fallback is reader.fallback (kanaNameReading when null).
 */
int readNameReading(Reader &reader, const DicFile &dic, int kind, const char *query, char *out) {
    out[0] = '\0';
    const auto *q = reinterpret_cast<const uint8_t *>(query);
    const size_t length = strnlen(query, kMaxNameQuery + 1);
    if (length > static_cast<size_t>(kMaxNameQuery) || !isLeadByte(q[0])) return 0;
    const KanaFallback fallback = reader.fallback != nullptr ? reader.fallback : kanaNameReading;

    uint32_t node = 0;
    int status = readIndexSlot(dic, q[0], q[1], &node);
    if (status == DIC_NO_SLOT || (status == DIC_DONE && node == 0)) return fallback(query, out);
    if (status != DIC_DONE) return status;

    // The record key: (0, 0) for a one-character name, else its second character.
    const bool oneChar = length == 2;
    const bool twoByteSecond = length >= 4 && isLeadByte(q[2]);
    if (!oneChar && !twoByteSecond) return fallback(query, out);
    const uint8_t second[2] = {oneChar ? uint8_t{0} : q[2], oneChar ? uint8_t{0} : q[3]};

    NodeWindow window;
    uint8_t type;
    if ((status = readNodeType(dic, node, &type, &window)) != DIC_DONE) return status;
    if (type == kSplitNodeType) {
        uint32_t next;
        status = chooseSplitEntry(reader, dic, node, second[0], second[1], &next, &window);
        if (status == DIC_NO_SPLIT_ENTRY) return fallback(query, out);
        if (status != DIC_DONE) return status;
        node = next;
        if (readNodeType(dic, node, &type, &window) != DIC_DONE) return DIC_LEAF_HEADER;
    }
    Leaf leaf;
    status = readLeaf(reader, dic, Layout::Short, node, &leaf, &window);
    if (status != DIC_DONE) return status;

    uint8_t key[2];
    uint64_t offset;
    int entry = -1;
    if (oneChar) {
        leafEntry(leaf, 0, key, &offset);
        if (key[0] == 0 && key[1] == 0) entry = 0;
    } else {
        entry = findEntry(leaf, second);
        if (entry >= 0) leafEntry(leaf, entry, key, &offset);
    }
    if (entry < 0) return fallback(query, out);
    if (offset > dic.size) return DIC_LIST2_OFFSET;

    const uint8_t category = kind == 0 ? '0' : '1';
    const size_t suffix = oneChar ? 0 : length - 4;
    bool found = false;
    int failure = DIC_DONE;
    status = readRecordList(
        dic, offset, oneChar ? DIC_LIST1_COUNT : DIC_LIST2_COUNT,
        oneChar ? DIC_LIST1_RECORD : DIC_LIST2_RECORD,
        [&](const uint8_t *rec, int n) {
            int at = 0;
            while (at < n && isLeadByte(rec[at])) at += 2;
            if (at >= n) {
                failure = oneChar ? DIC_LIST1_SHORT : DIC_LIST2_SHORT;
                return false;
            }
            if (categoryIndex(rec[at]) < 0) {
                failure = oneChar ? DIC_LIST1_CATEGORY : DIC_LIST2_CATEGORY;
                return false;
            }
            if (rec[at] != category || static_cast<size_t>(at) != suffix) return true;
            if (suffix != 0 && std::memcmp(rec, q + 4, suffix) != 0) return true;
            writeReading(rec + at + 1, n - at - 1, out);
            found = true;
            return false;
        },
        &window);
    if (status != DIC_DONE) return status;
    if (failure != DIC_DONE) return failure;
    return found ? DIC_DONE : fallback(query, out);
}

}  // namespace wqdic
