// The fuzz input of the dictionary readers and how it becomes files.
//
//   byte 0       flags: bit 0 set, the rest after the query is the whole dictionary file
//   byte 1       the query's length q (at most 99), then q bytes of query
//   compact form (bit 0 clear): a count n (at most 16) of index slots, n x (u16 slot, u32
//                node offset), then the body. The dictionary file is the index (every other
//                slot empty) followed by the body, so offsets in the body count from the start
//                of the file; "zip.dic" is the body alone.
//
// Compact inputs keep the 49,156-byte index out of the fuzzed bytes.
#ifndef VQ_FUZZ_DICTIONARY_INPUT_H
#define VQ_FUZZ_DICTIONARY_INPUT_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "word_dictionaries.h"

namespace vqfuzz {

struct DictionaryInput {
    std::string query;
    std::vector<uint8_t> dictionary;  // the word or reading dictionary
    std::vector<uint8_t> postcodes;   // "zip.dic"
};

inline bool parseDictionaryInput(const uint8_t *data, size_t size, DictionaryInput &in) {
    if (size < 2) return false;
    const bool raw = (data[0] & 1) != 0;
    const size_t q = data[1] > wqdic::kMaxRecordQuery ? wqdic::kMaxRecordQuery : data[1];
    size_t at = 2;
    if (size < at + q) return false;
    in.query.assign(reinterpret_cast<const char *>(data + at), q);
    at += q;
    if (raw) {
        in.dictionary.assign(data + at, data + size);
        in.postcodes = in.dictionary;
        return true;
    }
    if (size < at + 1) return false;
    const size_t n = data[at] > 16 ? 16 : data[at];
    ++at;
    if (size < at + 6 * n) return false;
    in.dictionary.assign(wqdic::kIndexBytes, 0);
    for (size_t i = 0; i < n; ++i, at += 6) {
        const uint32_t slot = wqdic::u16le(data + at) % wqdic::kIndexSlots;
        std::memcpy(&in.dictionary[4 * slot], data + at + 2, 4);
    }
    in.postcodes.assign(data + at, data + size);
    in.dictionary.insert(in.dictionary.end(), data + at, data + size);
    return true;
}

// The compact form of a dictionary file and a query.
inline std::vector<uint8_t> compactDictionaryInput(const std::string &query,
                                                   const std::vector<uint8_t> &file) {
    std::vector<uint8_t> out{0, static_cast<uint8_t>(query.size())};
    out.insert(out.end(), query.begin(), query.end());
    std::vector<uint8_t> slots;
    int n = 0;
    for (int s = 1; s < wqdic::kIndexSlots && 4u * s + 4 <= file.size(); ++s) {
        if (wqdic::u32le(&file[4 * s]) == 0) continue;
        slots.push_back(static_cast<uint8_t>(s));
        slots.push_back(static_cast<uint8_t>(s >> 8));
        slots.insert(slots.end(), file.begin() + 4 * s, file.begin() + 4 * s + 4);
        ++n;
    }
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), slots.begin(), slots.end());
    if (file.size() > wqdic::kIndexBytes)
        out.insert(out.end(), file.begin() + wqdic::kIndexBytes, file.end());
    return out;
}

}  // namespace vqfuzz

#endif
