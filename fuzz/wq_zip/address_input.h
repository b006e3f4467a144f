// The fuzz input of the postcode library and how it becomes its two dictionaries.
//
//   byte 0       the address's length a (at most 200), then a bytes of address
//   then         the word dictionary in the compact form of dictionary_input.h without its
//                query (a count n of index slots, n x (u16 slot, u32 node offset)), a u32
//                length b of the body and b bytes of body
//   the rest     "zip.dic"
#ifndef VQ_FUZZ_ADDRESS_INPUT_H
#define VQ_FUZZ_ADDRESS_INPUT_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "word_dictionaries.h"

namespace vqfuzz {

struct AddressInput {
    std::string address;
    std::vector<uint8_t> words;
    std::vector<uint8_t> postcodes;
};

inline bool parseAddressInput(const uint8_t *data, size_t size, AddressInput &in) {
    if (size < 1) return false;
    const size_t a = data[0] > 200 ? 200 : data[0];
    size_t at = 1;
    if (size < at + a + 1) return false;
    in.address.assign(reinterpret_cast<const char *>(data + at), a);
    at += a;
    const size_t n = data[at] > 16 ? 16 : data[at];
    ++at;
    if (size < at + 6 * n + 4) return false;
    in.words.assign(wqdic::kIndexBytes, 0);
    for (size_t i = 0; i < n; ++i, at += 6) {
        const uint32_t slot = wqdic::u16le(data + at) % wqdic::kIndexSlots;
        std::memcpy(&in.words[4 * slot], data + at + 2, 4);
    }
    size_t body = wqdic::u32le(data + at);
    at += 4;
    if (body > size - at) body = size - at;
    in.words.insert(in.words.end(), data + at, data + at + body);
    at += body;
    in.postcodes.assign(data + at, data + size);
    return true;
}

// The input of an address, a word dictionary file and a "zip.dic" file.
inline std::vector<uint8_t> addressInput(const std::string &address,
                                         const std::vector<uint8_t> &words,
                                         const std::vector<uint8_t> &postcodes) {
    std::vector<uint8_t> out{static_cast<uint8_t>(address.size())};
    out.insert(out.end(), address.begin(), address.end());
    std::vector<uint8_t> slots;
    int n = 0;
    for (int s = 1; s < wqdic::kIndexSlots && 4u * s + 4 <= words.size(); ++s) {
        if (wqdic::u32le(&words[4 * s]) == 0) continue;
        slots.push_back(static_cast<uint8_t>(s));
        slots.push_back(static_cast<uint8_t>(s >> 8));
        slots.insert(slots.end(), words.begin() + 4 * s, words.begin() + 4 * s + 4);
        ++n;
    }
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), slots.begin(), slots.end());
    const size_t body = words.size() > wqdic::kIndexBytes ? words.size() - wqdic::kIndexBytes : 0;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(body >> (8 * i)));
    if (body != 0) out.insert(out.end(), words.begin() + wqdic::kIndexBytes, words.end());
    out.insert(out.end(), postcodes.begin(), postcodes.end());
    return out;
}

}  // namespace vqfuzz

#endif
