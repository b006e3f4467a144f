/*
 * reading_records.cpp: a reading dictionary's record found by its exact key.
 *
 *   readReadingRecord
 *
 * This lookup reads the dictionary's record-block nodes (type 2): a short leaf that also
 * holds the length of the block of record lists behind it, read whole into the buffer. A split
 * node in front must have an entry that is exactly the query's second character.
 */
#include <cstring>

#include "word_dictionaries.h"

namespace wqdic {

namespace {

// Mode 1: characters are copied up to the first single byte, which is copied too; after it
// every two-byte character becomes one byte (hiragana t - 125, "ー" '!', others a blank).
int packQuery(const uint8_t *q, int n, uint8_t *out) {
    int o = 0;
    int i = 0;
    bool packing = false;
    while (i < n) {
        const uint8_t b = q[i];
        if (!isLeadByte(b) || i + 1 >= n) {
            out[o++] = b;
            packing = true;
            ++i;
            continue;
        }
        if (!packing) {
            out[o++] = b;
            out[o++] = q[i + 1];
        } else if (b == 0x82) {
            out[o++] = static_cast<uint8_t>(q[i + 1] - 125);
        } else if (b == 0x81 && q[i + 1] == 0x5B) {
            out[o++] = '!';
        } else {
            out[o++] = ' ';
        }
        i += 2;
    }
    return o;
}

}  // namespace

/*
 * readReadingRecord
 * Notes:
 *   1. A record matches when its bytes begin with the query from its third byte on (from its
 *      fifth when the query's second character is a two-byte one).
 *   2. The reading written in mode 2 is what follows the record's key: the bytes after its
 *      first single byte (the category).
 *   3. A record block larger than the buffer is refused (REC_BLOCK_BUFFER).
 */
int readReadingRecord(Reader &reader, int mode, const DicFile &dic, int n, const char *query,
                      char *out) {
    if (n < 1 || n > kMaxRecordQuery) return REC_BAD_QUERY;
    const auto *raw = reinterpret_cast<const uint8_t *>(query);
    const uint8_t first = raw[0];
    if (!((first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xEF))) {
        return REC_BAD_QUERY;
    }
    uint8_t q[kMaxRecordQuery + 1] = {};
    if (mode == 1) {
        n = packQuery(raw, n, q);
    } else {
        std::memcpy(q, raw, static_cast<size_t>(n));
    }
    // The entry key and where the compared part of the query starts.
    const bool twoByteSecond = n >= 4 && isLeadByte(q[2]);
    const uint8_t second[2] = {twoByteSecond ? q[2] : uint8_t{0},
                               twoByteSecond ? q[3] : uint8_t{0}};
    const int from = twoByteSecond ? 4 : 2;
    const int compared = n > from ? n - from : 0;

    uint32_t node = 0;
    if (readIndexSlot(dic, q[0], n >= 2 ? q[1] : 0, &node) != DIC_DONE) return REC_SLOT_READ;
    if (node == 0) return REC_NO_MATCH;
    uint8_t type;
    if (readNodeType(dic, node, &type) != DIC_DONE) return REC_NODE_READ;
    if (type == kSplitNodeType) {
        uint8_t count[2];
        if (!readAt(dic, uint64_t{node} + kSplitCountAt, count, 2) || u16le(count) == 0) {
            return REC_SPLIT_HEADER;
        }
        const size_t bytes = size_t{u16le(count)} * kSplitEntrySize;
        if (bytes > reader.limits.bufferSize ||
            !readAt(dic, uint64_t{node} + kSplitEntriesAt, reader.buffer, bytes)) {
            return REC_SPLIT_ENTRIES;
        }
        uint32_t next = 0;
        for (size_t at = 0; at < bytes; at += kSplitEntrySize) {
            const uint8_t *e = reader.buffer + at;
            if (e[0] == second[0] && e[1] == second[1]) {
                next = u32le(e + 2);
                break;
            }
        }
        if (next == 0) return REC_NO_SPLIT;
        if (readNodeType(dic, next, &type) != DIC_DONE) return REC_NODE_READ;
        node = next;
    }
    if (type != kBlockLeafType) return REC_NOT_BLOCK;

    uint8_t header[kShortEntriesAt];
    if (!readAt(dic, node, header, kShortEntriesAt)) return REC_HEADER;
    const uint32_t blockLength = u16le(header + kBlockLengthAt);
    const uint32_t blockOffset = u32le(header + kShortBaseAt);
    const int count = u16le(header + kShortCountAt);
    if (count == 0) return DIC_EMPTY_TABLE;
    if (count > reader.limits.maxShortEntries ||
        size_t(count) * kShortEntrySize > reader.limits.bufferSize) {
        return DIC_TOO_MANY;
    }
    if (!readAt(dic, uint64_t{node} + kShortEntriesAt, reader.buffer,
                size_t(count) * kShortEntrySize)) {
        return REC_ENTRIES;
    }
    const int entry = findShortEntry(reader.buffer, count, second);
    if (entry < 0) return REC_NO_MATCH;
    const uint32_t position = u16le(reader.buffer + entry * kShortEntrySize + 2);

    if (blockLength > reader.limits.bufferSize) return REC_BLOCK_BUFFER;
    if (!readAt(dic, blockOffset, reader.buffer, blockLength)) return REC_BLOCK_READ;
    const uint8_t *block = reader.buffer;
    if (uint64_t{position} + 2 > blockLength) return REC_LIST;
    const int records = u16le(block + position);
    uint32_t at = position + 2;
    uint8_t record[256];
    for (int i = 0; i < records; ++i) {
        if (at >= blockLength || uint64_t{at} + 1 + block[at] > blockLength) return REC_RECORD;
        const int length = block[at];
        for (int k = 0; k < length; ++k) record[k] = block[at + 1 + k] ^ kRecordMask;
        at += 1 + length;
        if (length < compared || std::memcmp(record, q + from, size_t(compared)) != 0) continue;
        if (mode == 2) {
            int key = 0;
            while (key < length && isLeadByte(record[key])) key += 2;
            const int start = key < length ? key + 1 : length;
            out[0] = '\0';
            for (int k = start; k < length; ++k) putReadingByte(record[k], out + 2 * (k - start));
            out[2 * (length - start)] = '\0';
        }
        return DIC_DONE;
    }
    return REC_NO_MATCH;
}

}  // namespace wqdic
