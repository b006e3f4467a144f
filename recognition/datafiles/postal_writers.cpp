/*
 * postal_writers.cpp: writers of the postal and address dictionary family.
 *
 *   Codes        sjisCodes
 *   Trees        CodeTrie, TreeLayout, writeTrie (private)
 *   Files        writePostalFile, writeCityNameFile, writeCityTree, writeWordTree,
 *                writeZipFile, writeWordListTree, writeBlockWords
 */
#include "datafiles/postal_writers.h"

#include <cstring>
#include <functional>

#include "platform/text.h"

namespace datafiles {

namespace {

// Builds the postal, city, town and word-list dictionaries in memory as nodes linked by offsets.
// The tree writers collect their words in a CodeTrie, and writeTrie lays it out as a TreeLayout
// describes. A parent is appended with zeroed offset fields, then its children, whose offsets are
// patched in once known; the index blocks mostly work the same way. Positions in the buffer are
// kept as numbers, since appending can move its storage. On a failure the partly built buffer is
// dropped and nothing is returned.
constexpr int kPrefectures = 47;
constexpr uint32_t kMax24 = 0xFFFFFF;

void put16(Bytes *out, uint32_t v) {
    out->push_back(static_cast<uint8_t>(v >> 8));
    out->push_back(static_cast<uint8_t>(v));
}
// Overwrites three bytes that must already be in the buffer; it does not grow it.
void patch24(Bytes *out, size_t at, uint32_t v) {
    (*out)[at] = static_cast<uint8_t>(v >> 16);
    (*out)[at + 1] = static_cast<uint8_t>(v >> 8);
    (*out)[at + 2] = static_cast<uint8_t>(v);
}
void patch32(Bytes *out, size_t at, uint32_t v) {
    (*out)[at] = static_cast<uint8_t>(v >> 24);
    patch24(out, at + 1, v & 0xFFFFFF);
}

// Appends a node (length and block): its offset, or nothing when the block is too long.
std::optional<uint32_t> appendNode(Bytes *out, const Bytes &block, std::string *error) {
    // The length has to fit its 2-byte prefix and the node's start a 24-bit offset. The start
    // limit also holds for trees with 32-bit child fields.
    if (block.size() > 0xFFFF || out->size() > kMax24) {
        if (error != nullptr) *error = "node too long or file too large";
        return std::nullopt;
    }
    const auto at = static_cast<uint32_t>(out->size());
    put16(out, static_cast<uint32_t>(block.size()));
    out->insert(out->end(), block.begin(), block.end());
    return at;
}

// A trie of codes; each entry holds the value of the word that ends there.
struct CodeTrie {
    struct Entry {
        uint16_t code = 0;
        // Index into nodes, -1 when no longer word goes on from here. An index stays right when
        // nodes grows.
        int child = -1;
        Bytes value;                     // the entry's value bytes (zeros when no word ends)
        std::vector<std::string> texts;  // word lists
    };
    // One empty node, the root, so a trie without words is still written as a node with count 0.
    std::vector<std::vector<Entry>> nodes{1};

    // The entry that ends word, made on the way.
    Entry *insert(const Codes &word, size_t valueSize) {
        // Walks one node per code. Words 0x8140 0x8141 and 0x8140 0x8142 share the root entry
        // 0x8140, whose child node then has two entries. An empty word yields null, so callers
        // skip empty words first. The returned pointer must be used before the next insert, which
        // may move the entries of a node.
        int node = 0;
        Entry *entry = nullptr;
        for (size_t i = 0; i < word.size(); ++i) {
            if (i > 0) {
                if (entry->child < 0) {
                    // Growing nodes moves the inner vectors but leaves their entries in place, so
                    // entry can still be read below.
                    entry->child = static_cast<int>(nodes.size());
                    nodes.emplace_back();
                }
                node = entry->child;
            }
            auto &list = nodes[node];
            entry = nullptr;
            for (Entry &e : list) {
                if (e.code == word[i]) entry = &e;
            }
            if (entry == nullptr) {
                // The zero value stays when the code is just a step inside longer words, which
                // marks that no word ends here.
                list.push_back(Entry{word[i], -1, Bytes(valueSize, 0), {}});
                entry = &list.back();
            }
        }
        return entry;
    }
};

constexpr size_t kPineEntries = 306;
constexpr uint16_t kPine = 0x8FBC; // 松

// How a tree's nodes are laid out.
struct TreeLayout {
    int countBytes;  // 1 or 2
    int entrySize;   // bytes of an entry
    int childAt;     // offset of the child field in an entry
    int childBytes;  // 3 or 4
    bool wordLists;  // entries carry a 16-bit word-list offset at bytes 2-3
};

std::optional<uint32_t> writeTrieNode(const CodeTrie &trie, int node, const TreeLayout &layout,
                                      Bytes *out, std::string *error) {
    const auto &entries = trie.nodes[node];
    const uint32_t maxCount = layout.countBytes == 1 ? 0xFF : 0xFFFF;
    // The readers take a one-byte count of 50 whose first entry is 松 as 306 entries.
    const bool pineNode = layout.countBytes == 1 && entries.size() == kPineEntries &&
                          entries[0].code == kPine;
    if (entries.size() > maxCount && !pineNode) {
        if (error != nullptr) *error = "too many entries in a node";
        return std::nullopt;
    }
    Bytes block;
    if (layout.countBytes == 1) {
        // For the 松 node the cast gives 306 - 256 = 50, the count the readers look for.
        block.push_back(static_cast<uint8_t>(entries.size()));
    } else {
        put16(&block, static_cast<uint32_t>(entries.size()));
    }
    const size_t first = block.size();
    for (const auto &e : entries) {
        put16(&block, e.code);
        if (layout.wordLists) {
            put16(&block, 0);
        } else {
            block.insert(block.end(), e.value.begin(), e.value.end());
        }
        // Pads the entry to its full size, which leaves the child field zero. In a 13-byte entry
        // that is 2 code bytes, 8 value bytes and 3 for the child.
        block.resize(first + (&e - entries.data() + 1) * layout.entrySize, 0);
    }
    // The lists go behind the last entry so that entries keep a fixed size and can be found by
    // index. An entry without texts keeps list offset 0, which cannot be a real list because the
    // block starts with its count.
    if (layout.wordLists) {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].texts.empty()) continue;
            // The offset counts from the start of the block, not from the length in front of it.
            // With two entries the first list is at 2 + 2 * 8 = 18.
            const size_t at = block.size();
            if (at > 0xFFFF || entries[i].texts.size() > 0xFF) {
                if (error != nullptr) *error = "word list out of reach";
                return std::nullopt;
            }
            block[first + i * layout.entrySize + 2] = static_cast<uint8_t>(at >> 8);
            block[first + i * layout.entrySize + 3] = static_cast<uint8_t>(at);
            block.push_back(static_cast<uint8_t>(entries[i].texts.size()));
            for (const std::string &t : entries[i].texts) {
                block.insert(block.end(), t.begin(), t.end());
                block.push_back(0);
            }
        }
    }
    // The node goes out before its children, so a tree's root sits where the tree begins, and the
    // callers can rely on that offset.
    const auto at = appendNode(out, block, error);
    if (!at) return std::nullopt;
    // Skips the 2-byte length and the count. For a word tree at offset 0 the entries start at 4,
    // and the child field of entry 1 is at 4 + 13 + 10 = 27.
    const size_t entriesAt = *at + 2 + first;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The field stays 0 for an entry without a child. No child can be at offset 0, since its
        // parent was written before it.
        if (entries[i].child < 0) continue;
        const auto child = writeTrieNode(trie, entries[i].child, layout, out, error);
        if (!child) return std::nullopt;
        if (layout.childBytes == 3 && *child > kMax24) {
            if (error != nullptr) *error = "offset over 24 bits";
            return std::nullopt;
        }
        const size_t field = entriesAt + i * layout.entrySize + layout.childAt;
        if (layout.childBytes == 3) {
            patch24(out, field, *child);
        } else {
            patch32(out, field, *child);
        }
    }
    return at;
}

// The root at the end of out; nothing on an error.
std::optional<uint32_t> writeTrie(const CodeTrie &trie, const TreeLayout &layout, Bytes *out,
                                  std::string *error) {
    return writeTrieNode(trie, 0, layout, out, error);
}

// The entry size is the sum of code, value and child field: 2 + 8 + 3 = 13 for words and towns, 2
// + 2 + 3 = 7 for cities, and 2 + 2 + 4 = 8 for word lists, where the list offset takes the place
// of the value.
constexpr TreeLayout kWordTree{2, 13, 10, 3, false};
constexpr TreeLayout kCityTree{2, 7, 4, 3, false};
constexpr TreeLayout kTownTree{1, 13, 10, 3, false};
constexpr TreeLayout kWordListTree{2, 8, 4, 4, true};

// Sets the message when the caller wants one. The writers ignore the result and return nothing
// themselves.
bool fail(std::string *error, const std::string &text) {
    if (error != nullptr) *error = text;
    return false;
}

bool sevenDigits(const std::string &digits) {
    if (digits.size() != 7) return false;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

std::optional<Codes> sjisCodes(const std::string &utf8) {
    const auto bytes = platform::text::encode(utf8, platform::text::CodePage::ShiftJis);
    // An empty text counts as zero codes, whatever encode returns for it.
    if (!bytes && !utf8.empty()) return std::nullopt;
    Codes codes;
    if (!bytes) return codes;
    for (size_t i = 0; i < bytes->size(); ++i) {
        const uint8_t b = (*bytes)[i];
        // Bytes 0xA1 to 0xDF are half-width katakana of one byte, so they are not lead bytes: 0xB1
        // becomes 0xB100, while 0x8F 0xBC becomes 0x8FBC.
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        if (lead && i + 1 < bytes->size()) {
            codes.push_back(static_cast<uint16_t>(b << 8 | (*bytes)[i + 1]));
            ++i;
        } else {
            codes.push_back(static_cast<uint16_t>(b << 8));
        }
    }
    return codes;
}

std::optional<Bytes> writePostalFile(const std::vector<PostalRecord> &records, std::string *error) {
    // digits 0..2 → the records of that area, in their order.
    std::map<std::string, std::vector<const PostalRecord *>> areas;
    for (const PostalRecord &r : records) {
        if (!sevenDigits(r.digits)) {
            fail(error, "postal code of 7 digits expected: " + r.digits);
            return std::nullopt;
        }
        // Keeps pointers into records, which stay valid because the caller's list is not changed
        // here.
        areas[r.digits.substr(0, 3)].push_back(&r);
    }
    Bytes out;
    // A digit node for the prefix, its children written behind it.
    std::function<std::optional<uint32_t>(const std::string &)> digitNode =
        [&](const std::string &prefix) -> std::optional<uint32_t> {
        if (prefix.size() == 3) {
            Bytes leaf;
            const auto &list = areas[prefix];
            put16(&leaf, static_cast<uint32_t>(list.size()));
            for (const PostalRecord *r : list) {
                // The path through the digit nodes already gives the first three digits, so the
                // record stores the last four as characters.
                Bytes body(r->digits.begin() + 3, r->digits.end());
                put16(&body, r->cityCode);
                for (const Codes *text : {&r->text1, &r->text2, &r->text3}) {
                    // The texts end at the first empty one; a third text behind an empty second is
                    // not written.
                    if (text->empty()) break;
                    for (uint16_t c : *text) put16(&body, c);
                    // A zero code closes each text. A record with one text of two characters has 4
                    // + 2 + 4 + 2 = 12 bytes.
                    put16(&body, 0);
                }
                put16(&leaf, static_cast<uint32_t>(body.size()));
                leaf.insert(leaf.end(), body.begin(), body.end());
            }
            return appendNode(&out, leaf, error);
        }
        // A count byte, then ten entries of a digit and a 3-byte offset. All ten are present, so a
        // digit's entry is found by its value.
        Bytes block(1 + 4 * 10, 0);
        block[0] = 10;
        for (int d = 0; d < 10; ++d) block[1 + 4 * d] = static_cast<uint8_t>(d);
        const auto at = appendNode(&out, block, error);
        if (!at) return std::nullopt;
        for (int d = 0; d < 10; ++d) {
            const std::string next = prefix + static_cast<char>('0' + d);
            // The map is sorted, so the first key not below the prefix tells whether the prefix is
            // in use: for "1" it may be "100", while "203" means that no area starts with 1 and
            // the offset stays 0.
            const auto used = areas.lower_bound(next);
            if (used == areas.end() || used->first.compare(0, next.size(), next) != 0) continue;
            const auto child = digitNode(next);
            if (!child) return std::nullopt;
            // Skips the length, the count, the entries before d and the digit itself. For digit 3
            // of the root this is 0 + 2 + 1 + 12 + 1 = 16.
            patch24(&out, *at + 2 + 1 + 4 * d + 1, *child);
        }
        return at;
    };
    if (!digitNode("")) return std::nullopt;
    return out;
}

std::optional<Bytes> writeCityNameFile(const CityNames &names, std::string *error) {
    // A city record has one district byte more than its width, so 254 is the largest width that
    // keeps the record within 255 bytes.
    if (names.cityWidth < 0 || names.cityWidth > 254 || names.districtWidth < 1 ||
        names.districtWidth > 255) {
        fail(error, "record width out of range");
        return std::nullopt;
    }
    // Room for the offset of the district index, which is known after the city blocks are written.
    Bytes out(3, 0);
    Bytes cityIndex(2 + 3 * kPrefectures, 0);
    cityIndex[1] = static_cast<uint8_t>(names.cityWidth);
    const auto cityIndexAt = appendNode(&out, cityIndex, error);
    if (!cityIndexAt) return std::nullopt;

    auto record = [](const Codes &name, size_t width, Bytes *block) {
        Bytes r;
        for (uint16_t c : name) put16(&r, c);
        r.resize(width, 0);
        block->insert(block->end(), r.begin(), r.end());
    };
    for (int p = 1; p <= kPrefectures; ++p) {
        Bytes block;
        if (const auto found = names.cities.find(p); found != names.cities.end()) {
            for (const auto &city : found->second) {
                if (city.name.size() * 2 > static_cast<size_t>(names.cityWidth)) {
                    fail(error, "city name longer than its record");
                    return std::nullopt;
                }
                block.push_back(static_cast<uint8_t>(city.district));
                record(city.name, static_cast<size_t>(names.cityWidth), &block);
            }
        }
        // A prefecture without cities still gets an empty node, so its index entry points at a
        // real length.
        const auto at = appendNode(&out, block, error);
        if (!at) return std::nullopt;
        // The city index follows the 3-byte header; its length and width fields take 2 bytes each.
        // Prefecture 16 has its offset at 3 + 2 + 2 + 45 = 52.
        patch24(&out, 3 + 2 + 2 + 3 * (p - 1), *at);
    }
    Bytes districtIndex(2 + 3 * kPrefectures, 0);
    districtIndex[1] = static_cast<uint8_t>(names.districtWidth);
    const auto districtIndexAt = appendNode(&out, districtIndex, error);
    if (!districtIndexAt) return std::nullopt;
    patch24(&out, 0, *districtIndexAt);
    for (int p = 1; p <= kPrefectures; ++p) {
        Bytes block;
        if (const auto found = names.districts.find(p); found != names.districts.end()) {
            for (const Codes &name : found->second) {
                if (name.size() * 2 > static_cast<size_t>(names.districtWidth)) {
                    fail(error, "district name longer than its record");
                    return std::nullopt;
                }
                record(name, static_cast<size_t>(names.districtWidth), &block);
            }
        }
        const auto at = appendNode(&out, block, error);
        if (!at) return std::nullopt;
        patch24(&out, *districtIndexAt + 2 + 2 + 3 * (p - 1), *at);
    }
    return out;
}

std::optional<Bytes> writeCityTree(const std::vector<CityTreeName> &names, int groups,
                                   std::string *error) {
    if (groups < 0 || groups > 255) {
        fail(error, "group count out of range");
        return std::nullopt;
    }
    auto trieOf = [](const std::vector<const CityTreeName *> &list) {
        CodeTrie trie;
        for (const CityTreeName *n : list) {
            if (n->name.empty()) continue;
            CodeTrie::Entry *e = trie.insert(n->name, 2);
            // When a name occurs twice in a tree, the later city code replaces the earlier one.
            e->value = {static_cast<uint8_t>(n->cityCode >> 8), static_cast<uint8_t>(n->cityCode)};
        }
        return trie;
    };
    std::vector<const CityTreeName *> all;
    std::map<int, std::vector<const CityTreeName *>> byGroup;
    for (const CityTreeName &n : names) {
        all.push_back(&n);
        // City code 16101 goes to group 16. A code whose group is 0 or above groups is found in
        // the whole tree alone.
        byGroup[n.cityCode / 1000].push_back(&n);
    }
    Bytes out(3, 0);
    if (!writeTrie(trieOf(all), kCityTree, &out, error)) return std::nullopt;
    Bytes index(1 + 3 * static_cast<size_t>(groups), 0);
    index[0] = static_cast<uint8_t>(groups);
    for (int g = 1; g <= groups; ++g) {
        // A group without names gets an empty root, so its index offset is still valid.
        const auto at = writeTrie(trieOf(byGroup[g]), kCityTree, &out, error);
        if (!at) return std::nullopt;
        index[1 + 3 * (g - 1)] = static_cast<uint8_t>(*at >> 16);
        index[2 + 3 * (g - 1)] = static_cast<uint8_t>(*at >> 8);
        index[3 + 3 * (g - 1)] = static_cast<uint8_t>(*at);
    }
    // The index comes last, when the group offsets are known, and the header at offset 0 is
    // pointed at it.
    const auto indexAt = appendNode(&out, index, error);
    if (!indexAt) return std::nullopt;
    patch24(&out, 0, *indexAt);
    return out;
}

std::optional<Bytes> writeWordTree(const std::vector<WordTreeWord> &words, std::string *error) {
    CodeTrie trie;
    for (const WordTreeWord &w : words) {
        if (w.word.empty()) continue;
        CodeTrie::Entry *e = trie.insert(w.word, 8);
        // The last payload given for a word wins.
        e->value.assign(w.payload.begin(), w.payload.end());
    }
    Bytes out;
    if (!writeTrie(trie, kWordTree, &out, error)) return std::nullopt;
    return out;
}

std::optional<Bytes> writeZipFile(const std::vector<ZipCity> &cities, std::string *error) {
    std::map<int, std::vector<const ZipCity *>> byPrefecture;
    for (const ZipCity &c : cities) {
        const int p = c.cityCode / 1000;
        const int number = c.cityCode % 1000;
        // The municipality number is stored in one byte, hence the limit of 255. Checking the
        // whole input first means the digit copies below can rely on the code lengths.
        if (p < 1 || p > kPrefectures || number < 1 || number > 255 ||
            (!c.postal.empty() && !sevenDigits(c.postal))) {
            fail(error, "bad city: " + std::to_string(c.cityCode));
            return std::nullopt;
        }
        for (const ZipTown &t : c.towns) {
            if (!sevenDigits(t.postal)) {
                fail(error, "town postal code of 7 digits expected: " + t.postal);
                return std::nullopt;
            }
        }
        byPrefecture[p].push_back(&c);
    }
    Bytes out;
    Bytes root(1 + 3 * kPrefectures, 0);
    root[0] = kPrefectures;
    const auto rootAt = appendNode(&out, root, error);
    if (!rootAt) return std::nullopt;
    for (int p = 1; p <= kPrefectures; ++p) {
        const auto &list = byPrefecture[p];
        int highest = 0;
        for (const ZipCity *c : list) highest = std::max(highest, c->cityCode % 1000);
        // The readers want at least as many records as the highest city number.
        const size_t count = std::max(list.size(), static_cast<size_t>(highest));
        // A record is the city number, 8 bytes for the postal code and a 3-byte town tree offset.
        // Cities numbered 2 and 5 give 5 records, two filled and three left zero, in a block of 1
        // + 60 bytes.
        Bytes block(1 + 12 * count, 0);
        block[0] = static_cast<uint8_t>(count);
        const auto at = appendNode(&out, block, error);
        if (!at) return std::nullopt;
        patch24(&out, *rootAt + 2 + 1 + 3 * (p - 1), *at);
        // Records are filled in input order, so a city is identified by its number byte and not by
        // its position.
        for (size_t i = 0; i < list.size(); ++i) {
            const ZipCity *c = list[i];
            const size_t field = *at + 2 + 1 + 12 * i;
            out[field] = static_cast<uint8_t>(c->cityCode % 1000);
            // The block was zeroed, so an empty code stays all zero and 7 digits are followed by a
            // zero byte.
            std::memcpy(out.data() + field + 1, c->postal.data(), c->postal.size());
            if (c->towns.empty()) continue;
            CodeTrie trie;
            for (const ZipTown &t : c->towns) {
                if (t.name.empty()) continue;
                CodeTrie::Entry *e = trie.insert(t.name, 8);
                // Seven digits go into the 8-byte value, whose last byte stays 0.
                std::memcpy(e->value.data(), t.postal.data(), 7);
            }
            const auto town = writeTrie(trie, kTownTree, &out, error);
            if (!town) return std::nullopt;
            // The field lies behind the number and the 8 code bytes. It stays 0 for a city without
            // towns.
            patch24(&out, field + 9, *town);
        }
    }
    return out;
}

std::optional<Bytes> writeWordListTree(const std::vector<WordListEntry> &entries,
                                       std::string *error) {
    CodeTrie trie;
    for (const WordListEntry &w : entries) {
        if (w.word.empty()) continue;
        // No value bytes are needed, since the layout writes the list offset there instead.
        CodeTrie::Entry *e = trie.insert(w.word, 0);
        // Texts of a repeated word are added to its list instead of replacing it. A list of over
        // 255 texts makes the tree writer fail.
        e->texts.insert(e->texts.end(), w.texts.begin(), w.texts.end());
    }
    Bytes out;
    if (!writeTrie(trie, kWordListTree, &out, error)) return std::nullopt;
    return out;
}

Bytes writeBlockWords(const std::vector<Codes> &words) {
    // The heading ends in LF alone, unlike the word lines.
    const std::string heading = "# block words, one a line\n";
    Bytes out(heading.begin(), heading.end());
    for (const Codes &word : words) {
        for (uint16_t c : word) {
            // Both bytes go out even for a one-byte character, so 0x4100 is written as 0x41 0x00.
            out.push_back(static_cast<uint8_t>(c >> 8));
            out.push_back(static_cast<uint8_t>(c));
        }
        out.push_back('\r');
        out.push_back('\n');
    }
    return out;
}

}  // namespace datafiles
