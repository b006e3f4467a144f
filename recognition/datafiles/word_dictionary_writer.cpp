/*
 * word_dictionary_writer.cpp: word and reading dictionaries in the family's layout.
 *
 *   wordPayload, readingPayload, packReading, writeWordDictionary
 *
 * The words are grouped by their first character (one index slot each) and, under it, by
 * their second character ((0, 0) for one-character words). A first character whose second
 * characters fit one leaf gets a leaf node; otherwise a split node leads to several leaves.
 * Every leaf is followed by its record lists.
 */
#include <algorithm>
#include <map>

#include "datafiles/dictionary_writers.h"
#include "word_dictionaries.h"

namespace datafiles {

namespace {

using Bytes = std::vector<uint8_t>;

void putU16(Bytes &out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void putU32(Bytes &out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void appendLe(Bytes &out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

using Key = uint16_t;  // the second character, lead byte high; 0 for one-character words

// The records of one first character, by second character, each list already encoded.
using KeyLists = std::map<Key, Bytes>;

// The encoded lists of the keys [from, to) of a first character.
struct Group {
    std::vector<Key> keys;
    size_t listBytes = 0;
};

// Appends a leaf (header, entries, lists) at the end of out; returns its offset.
uint32_t appendLeaf(Bytes &out, const KeyLists &lists, const std::vector<Key> &keys,
                    wqdic::Layout layout) {
    const bool isShort = layout == wqdic::Layout::Short;
    const uint32_t node = static_cast<uint32_t>(out.size());
    const uint32_t entriesAt = isShort ? wqdic::kShortEntriesAt : wqdic::kLongEntriesAt;
    const uint32_t entrySize = isShort ? wqdic::kShortEntrySize : wqdic::kLongEntrySize;
    const uint32_t base = node + entriesAt + entrySize * static_cast<uint32_t>(keys.size());
    out.resize(base, 0);
    out[node] = isShort ? wqdic::kBlockLeafType : 0;
    putU32(out, node + (isShort ? wqdic::kShortBaseAt : wqdic::kLongBaseAt), base);
    putU16(out, node + (isShort ? wqdic::kShortCountAt : wqdic::kLongCountAt),
           static_cast<uint32_t>(keys.size()));
    uint32_t rel = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const size_t e = node + entriesAt + entrySize * i;
        out[e] = static_cast<uint8_t>(keys[i] >> 8);
        out[e + 1] = static_cast<uint8_t>(keys[i] & 0xFF);
        if (isShort) {
            putU16(out, e + 2, rel);
        } else {
            putU32(out, e + 2, rel);
        }
        const Bytes &list = lists.at(keys[i]);
        out.insert(out.end(), list.begin(), list.end());
        rel += static_cast<uint32_t>(list.size());
    }
    if (isShort) putU16(out, node + wqdic::kBlockLengthAt, rel);
    return node;
}

// Divides keys into leaves of at most maxEntries keys and, short, 0xFFFF bytes of lists.
std::vector<Group> groupKeys(const KeyLists &lists, const std::vector<Key> &keys, int maxEntries,
                             bool isShort, bool oneKeyEach) {
    std::vector<Group> groups;
    for (Key k : keys) {
        const size_t bytes = lists.at(k).size();
        if (groups.empty() || oneKeyEach ||
            groups.back().keys.size() >= static_cast<size_t>(maxEntries) ||
            (isShort && groups.back().listBytes + bytes > 0xFFFF)) {
            groups.emplace_back();
        }
        groups.back().keys.push_back(k);
        groups.back().listBytes += bytes;
    }
    return groups;
}

}  // namespace

Bytes wordPayload(char category, int32_t parent, int32_t own) {
    Bytes p{static_cast<uint8_t>(category)};
    switch (category) {
        case '0':
            p.push_back(static_cast<uint8_t>(own));
            break;
        case '1':
            p.push_back(static_cast<uint8_t>(parent));
            appendLe(p, static_cast<uint32_t>(own), 2);
            break;
        case '2':
            appendLe(p, static_cast<uint32_t>(parent), 2);
            appendLe(p, static_cast<uint32_t>(own), 4);
            break;
        default:
            break;
    }
    return p;
}

Bytes readingPayload(char category, const Bytes &packed) {
    Bytes p(1 + packed.size());
    p[0] = static_cast<uint8_t>(category);
    std::copy(packed.begin(), packed.end(), p.begin() + 1);
    return p;
}

std::optional<Bytes> packReading(const Bytes &sjis) {
    if (sjis.size() % 2 != 0) return std::nullopt;
    Bytes out;
    for (size_t i = 0; i < sjis.size(); i += 2) {
        const uint8_t l = sjis[i];
        const uint8_t t = sjis[i + 1];
        if (l == 0x81 && t == 0x5B) {
            out.push_back('!');
        } else if (l == 0x82 && t >= 0x9F && t <= 0xF1) {
            out.push_back(static_cast<uint8_t>(t - 125));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

std::optional<Bytes> writeWordDictionary(const std::vector<DictionaryRecord> &records,
                                         const DictionaryLayout &layout, std::string *error) {
    const bool isShort = layout.layout == wqdic::Layout::Short;
    const int maxEntries = layout.maxLeafEntries > 0
                               ? layout.maxLeafEntries
                               : (isShort ? wqdic::kReadingsLimits.maxShortEntries
                                          : wqdic::kReadingsLimits.maxLongEntries);
    const auto fail = [&](const std::string &why) -> std::optional<Bytes> {
        if (error != nullptr) *error = why;
        return std::nullopt;
    };

    // Slot -> second character -> records (masked, in order).
    std::map<int, std::map<Key, std::vector<Bytes>>> words;
    for (size_t r = 0; r < records.size(); ++r) {
        const Bytes &w = records[r].word;
        const std::string which = "record " + std::to_string(r + 1);
        if (w.size() < 2 || w.size() % 2 != 0) return fail(which + ": not two-byte text");
        for (size_t i = 0; i < w.size(); i += 2) {
            if (!wqdic::isLeadByte(w[i]) || w[i + 1] == 0) {
                return fail(which + ": not two-byte text");
            }
        }
        const int slot = wqdic::indexSlot(w[0], w[1]);
        if (slot < 0) return fail(which + ": no index slot for its first character");
        const Key key = w.size() >= 4 ? static_cast<Key>((w[2] << 8) | w[3]) : 0;
        Bytes record(w.begin() + std::min<size_t>(4, w.size()), w.end());
        record.insert(record.end(), records[r].payload.begin(), records[r].payload.end());
        if (record.size() > 255) return fail(which + ": longer than 255 bytes");
        for (uint8_t &b : record) b ^= wqdic::kRecordMask;
        record.insert(record.begin(), static_cast<uint8_t>(record.size()));
        words[slot][key].push_back(std::move(record));
    }

    Bytes out(wqdic::kIndexBytes, 0);
    for (const auto &[slot, byKey] : words) {
        KeyLists lists;
        std::vector<Key> keys;
        for (const auto &[key, recs] : byKey) {
            if (recs.size() > 0xFFFF) return fail("more than 65,535 records of one word");
            Bytes list;
            appendLe(list, static_cast<uint32_t>(recs.size()), 2);
            for (const Bytes &rec : recs) list.insert(list.end(), rec.begin(), rec.end());
            lists.emplace(key, std::move(list));
            keys.push_back(key);
        }
        size_t listBytes = 0;
        for (Key k : keys) listBytes += lists.at(k).size();
        const bool fits =
            keys.size() <= static_cast<size_t>(maxEntries) && (!isShort || listBytes <= 0xFFFF);
        if (fits && !layout.forceSplit) {
            putU32(out, 4 * static_cast<size_t>(slot), appendLeaf(out, lists, keys, layout.layout));
            continue;
        }

        // A split node: entry (0, 0) for the one-character words, then the leaves.
        std::vector<Key> longer(keys.begin(), keys.end());
        const bool oneChar = !keys.empty() && keys.front() == 0;
        if (oneChar) longer.erase(longer.begin());
        const bool exact = layout.splitKeys == SplitKeys::Exact;
        const std::vector<Group> groups = groupKeys(lists, longer, maxEntries, isShort, exact);
        const size_t count = groups.size() + (oneChar ? 1 : 0);
        if (count * wqdic::kSplitEntrySize > wqdic::kReadingsLimits.bufferSize) {
            return fail("a split node larger than the readers' buffer");
        }
        const uint32_t node = static_cast<uint32_t>(out.size());
        putU32(out, 4 * static_cast<size_t>(slot), node);
        out.resize(node + wqdic::kSplitEntriesAt + wqdic::kSplitEntrySize * count, 0);
        out[node] = wqdic::kSplitNodeType;
        putU16(out, node + wqdic::kSplitCountAt, static_cast<uint32_t>(count));
        size_t entry = node + wqdic::kSplitEntriesAt;
        const auto putEntry = [&](Key key, uint32_t leaf) {
            out[entry] = static_cast<uint8_t>(key >> 8);
            out[entry + 1] = static_cast<uint8_t>(key & 0xFF);
            putU32(out, entry + 2, leaf);
            entry += wqdic::kSplitEntrySize;
        };
        // The leaves go behind the node; the entries are filled in as they are written.
        // With no leaf behind it, the one-character entry also takes every second character.
        const Key oneCharKey = groups.empty() && !exact ? Key{0xFFFF} : Key{0};
        if (oneChar) putEntry(oneCharKey, appendLeaf(out, lists, {0}, layout.layout));
        for (size_t g = 0; g < groups.size(); ++g) {
            const uint32_t leaf = appendLeaf(out, lists, groups[g].keys, layout.layout);
            const bool last = g + 1 == groups.size();
            putEntry(exact || !last ? groups[g].keys.back() : Key{0xFFFF}, leaf);
        }
    }
    return out;
}

}  // namespace datafiles
