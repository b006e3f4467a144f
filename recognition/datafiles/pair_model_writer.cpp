/*
 * pair_model_writer.cpp: the bytes of "bigram.data".
 *
 *   CharacterPairs::add, CharacterPairs::pair, characterPairBytes
 */
#include "datafiles/pair_model_writer.h"

#include "le_bytes.h"

namespace datafiles {

// Collects characters and pair counts and turns them into the model file. Pairs are kept by code
// and resolved to indexes when the bytes are made, so a character may be added before or after the
// pairs that use it. Adding a code again replaces its count and keeps its index.
int CharacterPairs::add(uint16_t code, int32_t count) {
    for (size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == code) {
            counts[i] = count;
            return static_cast<int>(i);
        }
    }
    codes.push_back(code);
    counts.push_back(count);
    return static_cast<int>(codes.size() - 1);
}

void CharacterPairs::pair(uint16_t a, uint16_t b, int32_t count) {
    pairs.emplace_back(a, b, count);
}

std::vector<uint8_t> characterPairBytes(const CharacterPairs &model) {
    CharacterPairs m = model;
    for (const auto &[a, b, count] : model.pairs) {
        (void)count;
        bool haveA = false, haveB = false;
        for (uint16_t c : m.codes) {
            haveA = haveA || c == a;
            haveB = haveB || c == b;
        }
        // The check comes first because add would reset a known character's count to 0. When a
        // equals b, the second add finds the entry of the first.
        if (!haveA) m.add(a, 0);
        if (!haveB) m.add(b, 0);
    }
    const size_t n = m.codes.size();
    std::vector<uint16_t> index(65536, 0xFFFF);
    for (size_t i = 0; i < n; ++i) index[m.codes[i]] = static_cast<uint16_t>(i);
    std::vector<int32_t> table((n + 1) * (n + 1), 0);
    // With 3 characters a row has 4 cells, so the pair of indexes 1 and 2 lands in cell 1 * 4 + 2
    // = 6. A repeated pair keeps its last count.
    for (const auto &[a, b, count] : m.pairs) table[index[a] * (n + 1) + index[b]] = count;
    LeBytes out;
    out.put(static_cast<int32_t>(n));
    for (uint16_t v : index) out.put(v);
    for (int32_t v : table) out.put(v);
    for (int32_t v : m.counts) out.put(v);
    for (uint16_t c : m.codes) out.put(c);
    for (uint16_t c : m.codes) {
        out.put(static_cast<uint8_t>(c >> 8));
        out.put(static_cast<uint8_t>(c & 0xFF));
        out.put(static_cast<uint8_t>(0));
    }
    out.zeros(3);
    return out.take();
}

}  // namespace datafiles
