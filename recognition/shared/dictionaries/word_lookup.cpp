/*
 * word_lookup.cpp: the word lookups of the dictionary family.
 *
 *   Nodes          readIndexSlot, readNodeType, chooseSplitEntry, readLeaf, leafEntry
 *   Entry search   findShortEntry, findLongEntry, findEntry
 *   Lookups        matchUserWords, matchMainWords, lookupWords
 *
 * A lookup finds every dictionary word that begins the query: the one-character words of its
 * first character, and the words whose first two characters are the query's and whose key
 * suffix the query continues with. It reads the index slot, at most two nodes with their entry
 * tables and the record lists it needs, nothing else.
 */
#include <cstring>

#include "word_dictionaries.h"

namespace wqdic {

// Walks a dictionary file from the query's first character to its words: the index slot gives a
// node, a split node leads on to a leaf, and the leaf's sorted table gives the offsets of record
// lists. The read functions do one step each and return a DIC_ status; WordSearch chains them for
// one query and appends to the caller's match array. Split entries and leaf entries share
// reader.buffer, so a Leaf holds only until the buffer is filled again. reader.matchCount runs on
// across the dictionaries of one lookupWords call, which resets it.
int readIndexSlot(const DicFile &dic, uint8_t lead, uint8_t trail, uint32_t *node) {
    const int slot = indexSlot(lead, trail);
    // Leaves before a negative slot could be widened into a huge unsigned file offset.
    if (slot < 0) return DIC_NO_SLOT;
    uint8_t bytes[4];
    // Slots are four-byte node offsets packed from the start of the file: slot 10 is read at byte
    // 40.
    if (!readAt(dic, 4 * static_cast<uint64_t>(slot), bytes, 4)) return DIC_SLOT_READ;
    *node = u32le(bytes);
    return DIC_DONE;
}

int readNodeType(const DicFile &dic, uint32_t node, uint8_t *type, NodeWindow *window) {
    if (window == nullptr) return readAt(dic, node, type, 1) ? DIC_DONE : DIC_NODE_READ;
    // A window that already starts at this node is kept and not loaded again. Size 0 means nothing
    // is loaded, so start alone does not decide.
    if (!(window->size != 0 && window->start == node) && !loadWindow(dic, node, *window)) {
        return DIC_NODE_READ;
    }
    *type = window->bytes[0];
    return DIC_DONE;
}

/*
 * chooseSplitEntry
 * Notes:
 *   1. With the entries sorted by (lead, trail) this is the first entry whose character is not
 *      below (lead2, trail2); running past the last entry gives DIC_NO_SPLIT_ENTRY.
 */
int chooseSplitEntry(Reader &reader, const DicFile &dic, uint32_t node, uint8_t lead2,
                     uint8_t trail2, uint32_t *next, const NodeWindow *window) {
    uint8_t count[2];
    if (!readVia(dic, window, uint64_t{node} + kSplitCountAt, count, 2)) return DIC_SPLIT_HEADER;
    const int n = u16le(count);
    // The scan below reads e[0] without looking at n, so an empty table has to end here.
    if (n == 0) return DIC_SPLIT_EMPTY;
    const size_t bytes = static_cast<size_t>(n) * kSplitEntrySize;
    if (bytes > reader.limits.bufferSize) return DIC_SPLIT_BUFFER;
    const uint64_t entriesAt = uint64_t{node} + kSplitEntriesAt;
    const uint8_t *e;
    if (window != nullptr && window->holds(entriesAt, bytes)) {
        e = window->at(entriesAt);
    } else if (readAt(dic, entriesAt, reader.buffer, bytes)) {
        e = reader.buffer;
    } else {
        return DIC_SPLIT_ENTRIES;
    }
    int i = 0;
    // A lead byte below the first entry's leaves i at 0. Together with the scan this makes (0, 0)
    // pick entry 0 in any table.
    if (lead2 >= e[0]) {
        while (i < n) {
            const uint8_t *entry = e + i * kSplitEntrySize;
            if (entry[0] > lead2) break;
            // An entry stands for the characters up to and including its own key. With entries
            // (0x88, 0x9F) and (0x8A, 0x40), the character 0x88 0xA0 passes the first on its trail
            // byte and takes the second, while 0x88 0x9F stops at the first.
            if (entry[0] < lead2 || entry[1] < trail2) {
                ++i;
                continue;
            }
            break;
        }
    }
    if (i == n) return DIC_NO_SPLIT_ENTRY;
    *next = u32le(e + i * kSplitEntrySize + 2);
    return DIC_DONE;
}

// The entries are copied to reader.buffer even when the window is in use, and leaf->entries points
// there. The leaf is filled in only after all checks and reads have succeeded.
int readLeaf(Reader &reader, const DicFile &dic, Layout layout, uint32_t node, Leaf *leaf,
             const NodeWindow *window) {
    const bool isShort = layout == Layout::Short;
    const uint32_t baseAt = isShort ? kShortBaseAt : kLongBaseAt;
    const uint32_t countAt = isShort ? kShortCountAt : kLongCountAt;
    const uint32_t entriesAt = isShort ? kShortEntriesAt : kLongEntriesAt;
    const uint32_t entrySize = isShort ? kShortEntrySize : kLongEntrySize;
    const int maxEntries = isShort ? reader.limits.maxShortEntries : reader.limits.maxLongEntries;

    uint8_t header[kLongEntriesAt];
    if (!readVia(dic, window, node, header, entriesAt)) return DIC_LEAF_HEADER;
    const int n = u16le(header + countAt);
    // A leaf that is handed on has at least one entry; searchLeaf relies on this when it takes
    // entry 0 unchecked.
    if (n == 0) return DIC_EMPTY_TABLE;
    const size_t bytes = static_cast<size_t>(n) * entrySize;
    if (n > maxEntries || bytes > reader.limits.bufferSize) return DIC_TOO_MANY;
    if (!readVia(dic, window, uint64_t{node} + entriesAt, reader.buffer, bytes)) {
        return DIC_LEAF_ENTRIES;
    }
    leaf->base = u32le(header + baseAt);
    leaf->count = n;
    leaf->layout = layout;
    leaf->entries = reader.buffer;
    return DIC_DONE;
}

namespace {

// Classic halving between 0 and n - 1, two key bytes compared as unsigned.
int findEntryOfSize(const uint8_t *entries, int n, const uint8_t *key, int size) {
    const int want = (key[0] << 8) | key[1];
    int low = 0;
    int high = n - 1;
    // Needs entries in ascending key order. With n = 5 the first probe is entry 2, then 0 or 3; n
    // = 0 starts with high at -1 and falls through to -1.
    while (low <= high) {
        const int mid = (low + high) / 2;
        const uint8_t *e = entries + mid * size;
        const int have = (e[0] << 8) | e[1];
        if (have == want) return mid;
        if (have < want) {
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return -1;
}

}  // namespace

int findShortEntry(const uint8_t *entries, int n, const uint8_t *key) {
    return findEntryOfSize(entries, n, key, kShortEntrySize);
}

int findLongEntry(const uint8_t *entries, int n, const uint8_t *key) {
    return findEntryOfSize(entries, n, key, kLongEntrySize);
}

// The entry size must be that of the layout readLeaf recorded, or the search would compare bytes
// from the middle of entries. Gives -1 when the key is absent.
int findEntry(const Leaf &leaf, const uint8_t *key) {
    return leaf.layout == Layout::Short ? findShortEntry(leaf.entries, leaf.count, key)
                                        : findLongEntry(leaf.entries, leaf.count, key);
}

// List offsets are stored relative to the leaf's base: a Short entry reaches at most 65535 bytes
// past it, a Long entry has four bytes for the distance. The sum is 64 bits wide and cannot wrap.
// The index is not checked, so i must lie in 0 to count - 1.
void leafEntry(const Leaf &leaf, int i, uint8_t key[2], uint64_t *listOffset) {
    if (leaf.layout == Layout::Short) {
        const uint8_t *e = leaf.entries + i * kShortEntrySize;
        key[0] = e[0];
        key[1] = e[1];
        *listOffset = uint64_t{leaf.base} + u16le(e + 2);
    } else {
        const uint8_t *e = leaf.entries + i * kLongEntrySize;
        key[0] = e[0];
        key[1] = e[1];
        *listOffset = uint64_t{leaf.base} + u32le(e + 2);
    }
}

// Classes a match by its first Shift_JIS character and its length in bytes. Beyond one character
// only codes 4, 5 and 7 occur, and 4 and 5 only up to 8 bytes, four characters: a word starting
// 0x83 0x41 gets 5 at length 6 but 7 at length 10.
uint8_t scriptOf(uint8_t l, uint8_t t, int len) {
    const bool katakana = l == 0x83 && t >= 0x40 && t <= 0x9D;
    if (len > 2) {
        if (len <= 8 && katakana) return 5;
        if (len <= 8 && l == 0x82 && t > 0x9E) return 4;
        return 7;
    }
    // The full-width space must be picked out before the next test, which would give it 1.
    if (l == 0x81 && t == 0x40) return 0;
    if (l < 0x82) return 1;
    // This lead byte holds digits, then Latin letters, then hiragana from trail byte 0x9F, hence
    // the three ranges.
    if (l == 0x82) {
        if (t <= 0x5E) return 2;
        if (t > 0x9E) return 4;
        return 3;
    }
    if (katakana) return 5;
    if (l > 0x87) return 6;
    return 3;
}

namespace {

// Bytes of data each category of a word dictionary carries.
int dataBytes(uint8_t category) {
    // The sizes must agree with what append reads: category '2' has a two-byte parent and a
    // four-byte own, 6 in all.
    switch (category) {
        case '0':
            return 1;
        case '1':
            return 3;
        case '2':
            return 6;
        default:
            return 0;
    }
}

// One lookup in one dictionary.
class WordSearch {
public:
    WordSearch(Reader &reader, const DicFile &dic, Layout layout, WORD_MATCH *matches, int already)
        : reader_(reader), dic_(dic), layout_(layout), matches_(matches), already_(already) {}

    int run(const char *query) {
        std::memset(key_, 0, sizeof key_);
        // Longer queries are cut at kMaxWordQuery bytes. strncpy writes no terminator then; the
        // zeroed spare bytes of key_ end the string, and they also keep key_[0] to key_[3]
        // readable for an empty query.
        std::strncpy(reinterpret_cast<char *>(key_), query, kMaxWordQuery);
        if (!isLeadByte(key_[0])) return DIC_NOT_LEAD;
        first_ = reader_.matchCount;
        uint32_t node = 0;
        int status = readIndexSlot(dic_, key_[0], key_[1], &node);
        // A slot holding node 0 means no words for this character: the search ends with DIC_DONE
        // and adds nothing.
        if (status != DIC_DONE || node == 0) return status;
        uint8_t type;
        if ((status = readNodeType(dic_, node, &type, &window_)) != DIC_DONE) return status;
        // The query's second character; (0, 0) when it has none.
        const uint8_t lead2 = key_[2] >= 0x80 ? key_[2] : 0;
        const uint8_t trail2 = key_[2] >= 0x80 ? key_[3] : 0;
        if (type == kSplitNodeType) {
            // First pass: entry 0, the one-character words; second: the real second character.
            for (int pass = 0; pass < 2 && status == DIC_DONE; ++pass) {
                uint32_t next = 0;
                // The first pass moved the window to a leaf, so the split node has to be loaded
                // again before its entries are searched.
                if (pass == 1) status = readNodeType(dic_, node, &type, &window_);
                if (status == DIC_DONE) {
                    status =
                        pass == 0
                            ? chooseSplitEntry(reader_, dic_, node, 0, 0, &next, &window_)
                            : chooseSplitEntry(reader_, dic_, node, lead2, trail2, &next, &window_);
                }
                // For a one-character query the second pass reaches the same leaf again;
                // oneCharRead_ keeps its words from being taken twice.
                if (status == DIC_DONE) {
                    status = searchLeaf(next, pass == 0 ? 0 : lead2, pass == 0 ? 0 : trail2);
                }
            }
        } else {
            status = searchLeaf(node, lead2, trail2);
        }
        // Runs after a failure too, since matches appended before it stay counted.
        setScripts();
        return status;
    }

private:
    bool full() const { return already_ + reader_.matchCount >= reader_.limits.maxMatches; }

    // Does not test for room, so full() must be asked first. With already_ 3 and matchCount 2 the
    // record goes to index 5.
    void append(int len, uint8_t category, const uint8_t *data) {
        WORD_MATCH &m = matches_[already_ + reader_.matchCount++];
        m.len = static_cast<int8_t>(len);
        m.category = static_cast<char>(category);
        m.script = 0;
        m.parent = 0;
        m.own = 0;
        switch (category) {
            case '0':
                m.own = data[0];
                break;
            case '1':
                m.parent = data[0];
                m.own = s16le(data + 1);
                break;
            case '2':
                m.parent = s16le(data);
                m.own = s32le(data + 2);
                break;
            default:
                break;
        }
    }

    // Takes the records of one list: the one-character words, or the second character's.
    int takeRecords(uint64_t offset, bool secondList) {
        const int countCode = secondList ? DIC_LIST2_COUNT : DIC_LIST1_COUNT;
        const int recordCode = secondList ? DIC_LIST2_RECORD : DIC_LIST1_RECORD;
        const int shortCode = secondList ? DIC_LIST2_SHORT : DIC_LIST1_SHORT;
        const int categoryCode = secondList ? DIC_LIST2_CATEGORY : DIC_LIST1_CATEGORY;
        const size_t keyLength = std::strlen(reinterpret_cast<const char *>(key_));
        // The callback can only say go on or stop, so an error it finds itself is carried out
        // through this variable.
        int failure = DIC_DONE;
        const int status = readRecordList(
            dic_, offset, countCode, recordCode,
            [&](const uint8_t *rec, int length) {
                // A full match array stops the list with failure still DIC_DONE; the words left
                // out are not recorded as an error.
                if (full()) return false;
                int at = 0;
                while (at < length && isLeadByte(rec[at])) at += 2;
                // The category is the first byte that is not a lead byte. A lead byte in the last
                // place moves at one past the length, hence >= and not ==.
                if (at >= length) {
                    failure = shortCode;
                    return false;
                }
                const uint8_t category = rec[at];
                // A one-character word has no suffix: its first byte is the category.
                if (categoryIndex(category) < 0 || (!secondList && at != 0)) {
                    failure = categoryCode;
                    return false;
                }
                if (!categoryTaken(reader_, category)) return true;
                // With a four-byte suffix and category '1' the record needs 4 + 1 + 3 = 8 bytes.
                if (at + 1 + dataBytes(category) > length) {
                    failure = shortCode;
                    return false;
                }
                int len = 2;
                if (secondList) {
                    // The query must go on with the whole suffix after its first two characters.
                    len = 4 + at;
                    // The length test comes first so that only query bytes are compared. An 8-byte
                    // query can take a suffix of 4 (len 8) but not of 6 (len 10); a mismatch just
                    // moves on to the next record.
                    if (static_cast<size_t>(len) > keyLength ||
                        std::memcmp(key_ + 4, rec, static_cast<size_t>(at)) != 0) {
                        return true;
                    }
                }
                append(len, category, rec + at + 1);
                return true;
            },
            &window_);
        return status != DIC_DONE ? status : failure;
    }

    int searchLeaf(uint32_t node, uint8_t lead2, uint8_t trail2) {
        Leaf leaf;
        uint8_t type;
        int status = readNodeType(dic_, node, &type, &window_);
        if (status == DIC_DONE) status = readLeaf(reader_, dic_, layout_, node, &leaf, &window_);
        if (status == DIC_NODE_READ) status = DIC_LEAF_HEADER;  // the leaf lies past the file
        if (status != DIC_DONE) return status;
        uint8_t key[2];
        uint64_t offset;
        leafEntry(leaf, 0, key, &offset);
        // The entry table is in the buffer; the record lists are read straight from the file.
        const uint8_t second[2] = {lead2, trail2};
        // Without a second character the table is not searched: (0, 0) would find the
        // one-character entry and its list would be read as suffix records.
        const int found = lead2 != 0 ? findEntry(leaf, second) : -1;
        uint64_t secondOffset = 0;
        if (found >= 0) {
            uint8_t k[2];
            leafEntry(leaf, found, k, &secondOffset);
        }
        // Key (0, 0) sorts before every real character, so one-character words can only be at
        // entry 0. They are appended ahead of the longer ones.
        if (key[0] == 0 && key[1] == 0 && !oneCharRead_) {
            oneCharRead_ = true;
            if ((status = takeRecords(offset, false)) != DIC_DONE) return status;
        }
        if (found < 0) return DIC_DONE;
        if (secondOffset > dic_.size) return DIC_LIST2_OFFSET;
        return takeRecords(secondOffset, true);
    }

    void setScripts() {
        for (int i = first_; i < reader_.matchCount; ++i) {
            WORD_MATCH &m = matches_[already_ + i];
            // Each match is classed by its own length: for a query starting 0x88 0x9F the
            // one-character word gets 6 and longer words get 7.
            m.script = scriptOf(key_[0], key_[1], m.len);
        }
    }

    Reader &reader_;
    const DicFile &dic_;
    Layout layout_;
    WORD_MATCH *matches_;
    int already_;
    int first_ = 0;
    bool oneCharRead_ = false;
    uint8_t key_[kMaxWordQuery + 4];
    NodeWindow window_;
};

}  // namespace

// Adds to reader.matchCount without resetting it. The WordSearch lives for this call only, so its
// window and flags start fresh for each dictionary.
int matchUserWords(Reader &reader, const DicFile &dic, const char *query, WORD_MATCH *matches,
                   int already) {
    return WordSearch(reader, dic, Layout::Short, matches, already).run(query);
}

int matchMainWords(Reader &reader, const DicFile &dic, const char *query, WORD_MATCH *matches,
                   int already) {
    return WordSearch(reader, dic, Layout::Long, matches, already).run(query);
}

// Null dictionaries are skipped. The order user, extra, words matters once maxMatches is reached,
// because earlier dictionaries fill the array first. The result leaves out the already entries; a
// negative status ends the lookup at once.
int lookupWords(Reader &reader, const WordDictionaries &dics, const char *query,
                WORD_MATCH *matches, int already) {
    reader.matchCount = 0;
    if (dics.user != nullptr) {
        const int status = matchUserWords(reader, *dics.user, query, matches, already);
        if (status < 0) return status;
    }
    if (dics.extra != nullptr) {
        const int status = matchUserWords(reader, *dics.extra, query, matches, already);
        if (status < 0) return status;
    }
    if (dics.words != nullptr) {
        const int status = matchMainWords(reader, *dics.words, query, matches, already);
        if (status < 0) return status;
    }
    return reader.matchCount;
}

}  // namespace wqdic
