/*
 * word_dictionaries.h: the reader of the word, reading and postcode dictionary family that
 * field selection, the kana readings library and the postcode library share ("words.dic",
 * "user.dic", "extra.dic", "ruby.dic", "ruby_user.dic", "zip.dic").
 *
 *   Layout           kRecordMask, kIndexSlots, kShortLeaf..., kLongLeaf..., isLeadByte,
 *                    indexSlot, categoryIndex
 *   Files            DicFile, openDicFile, closeDicFile, readAt, indexProblem
 *   The reader       Limits, kSelectLimits, kReadingsLimits, Reader, categoryTaken
 *   Steps            readIndexSlot, readNodeType, chooseSplitEntry, readLeaf, findShortEntry,
 *                    findLongEntry, findEntry, readRecordList
 *   Word lookups     WORD_MATCH, matchUserWords, matchMainWords, lookupWords
 *   Postcodes        lookupPostcodes
 *   Readings         readNameReading, kanaNameReading, readReadingRecord, putReadingByte
 *
 * A static archive compiled into each library that reads the family, hidden in all of them.
 * The readers are parameterised by their library's limits (buffer size, entry counts, matches
 * per call, postcodes per key) and never trust the file: every count, offset and record length
 * is checked against the buffer and the file's size before it is used, and a violation gives
 * the step's negative code. Integers are decoded byte by byte, little-endian.
 *
 * File layout (all integers little-endian, texts Shift_JIS):
 *   - Word and reading dictionaries start with the first-character index: a u32 slot at
 *     4 x indexSlot(lead, trail) per first character (0: no word starts with it), leads 0x81 to
 *     0x9F and 0xE0 to 0xEF. A slot leads to a node.
 *   - Split node (type byte 1): bytes 3-4 a u16 count n, then n entries of 6 bytes (lead,
 *     trail, u32 node offset) sorted by (lead, trail); the first entry whose character is not
 *     below the word's second character holds the words of that character, entry 0 the words
 *     without a second character.
 *   - Leaf node (any other type): short layout (u32 base at +5, u16 n at +11, n entries of 4
 *     bytes from +13: second character and u16 offset from base) or long layout (base at +7,
 *     n at +13, n entries of 6 bytes from +15 with a u32 offset), sorted by the second
 *     character; key (0, 0) holds the one-character words. A type-2 short leaf also holds the
 *     length of its record block (the lists from base on) as a u16 at +1.
 *   - Record list: a u16 count, then per record a u8 length L and L bytes, each XORed with
 *     kRecordMask. A record is the key suffix (characters 3 on, present exactly when its first
 *     byte is a lead byte), the category '0'-'9' or 'A'-'Z' and the data: in word dictionaries
 *     '0' a u8 own number, '1' a u8 parent and an s16 own, '2' an s16 parent and an s32 own; in
 *     reading dictionaries the reading, one byte per kana ('!' is "ー", b is 0x82, b + 125).
 *   - "zip.dic": an s32 count N, then N records of an s32 key and an s32 value sorted by key;
 *     value / 100,000,000 is the postcode's class (1, 2, 3: 3, 5 or 7 digits), the rest its
 *     digits.
 */
#ifndef WQ_WORD_DICTIONARIES_H
#define WQ_WORD_DICTIONARIES_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "wq_dictionary_layout.h"

namespace wqdic {

/* ---- Layout ---- */

/* Every record byte of every dictionary of the family is XORed with this mask. */
constexpr uint8_t kRecordMask = 0xA5;

/* Slots of the first-character index (slot 0 at offset 0 is not part of it). */
constexpr int kIndexSlots = 1 + 8192 + 15 * 256 + 256;
/* Bytes of the index at the start of a word or reading dictionary. */
constexpr uint32_t kIndexBytes = 4 * kIndexSlots;

constexpr uint8_t kSplitNodeType = 1;
constexpr uint8_t kBlockLeafType = 2; /* short leaf whose record-block length is at +1 */
constexpr uint32_t kSplitCountAt = 3, kSplitEntriesAt = 5, kSplitEntrySize = 6;
constexpr uint32_t kShortBaseAt = 5, kShortCountAt = 11, kShortEntriesAt = 13, kShortEntrySize = 4;
constexpr uint32_t kLongBaseAt = 7, kLongCountAt = 13, kLongEntriesAt = 15, kLongEntrySize = 6;
constexpr uint32_t kBlockLengthAt = 1;

/* Entry counts the layouts allow in field selection's 50,000-byte buffer. */
constexpr int kMaxShortEntries = 12500;
constexpr int kMaxLongEntries = 8333;

/* Bytes of one postcode text of lookupPostcodes. */
constexpr int kPostcodeText = 40;
/* Bytes a reading output must hold (a record's reading of 254 bytes, two bytes each, NUL). */
constexpr int kReadingOutSize = 512;
/* Longest query of readNameReading, and of readReadingRecord. */
constexpr int kMaxNameQuery = 49;
constexpr int kMaxRecordQuery = 99;
/* Bytes of a word query the lookups read. */
constexpr int kMaxWordQuery = 100;
/* Categories: '0'-'9' and 'A'-'Z'. */
constexpr int kCategoryCount = 36;

/* A lead byte of a two-byte Shift_JIS character: 0x81-0x9F or 0xE0-0xFC. */
constexpr bool isLeadByte(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

/* Index slot of a first character, or -1 for a lead without a slot (0xF0-0xFC, non-leads). */
constexpr int indexSlot(uint8_t lead, uint8_t trail) {
    int group;
    if (lead >= 0x81 && lead <= 0x8F) {
        group = 0;
    } else if (lead >= 0x90 && lead <= 0x9F) {
        group = 4096;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        group = 8192;
    } else {
        return -1;
    }
    return 1 + group + (lead & 0x0F) * 256 + trail;
}

/* Category index: '0'-'9' 0 to 9, 'A'-'Z' 10 to 35, -1 for anything else. */
constexpr int categoryIndex(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return 10 + (c - 'A');
    return -1;
}

/* ---- Status codes (negative: the step that failed or the data that is malformed) ---- */

enum {
    DIC_DONE = 1,
    DIC_NOT_LEAD = 0,        /* query does not start with a lead byte */
    DIC_NO_SLOT = -1,        /* lead 0xF0-0xFC: no index slot */
    DIC_SLOT_READ = -2,      /* the index slot lies past the file */
    DIC_NODE_READ = -3,      /* the node's type byte lies past the file */
    DIC_SPLIT_HEADER = -4,   /* split node: count past the file */
    DIC_SPLIT_EMPTY = -5,    /* split node: no entries */
    DIC_SPLIT_ENTRIES = -6,  /* split node: entries past the file */
    DIC_SPLIT_BUFFER = -7,   /* split node: entries larger than the buffer */
    DIC_NO_SPLIT_ENTRY = -9, /* no split entry fits the second character */
    DIC_LEAF_HEADER = -10,   /* leaf: base or count past the file */
    DIC_LEAF_ENTRIES = -11,  /* leaf: entries past the file */
    DIC_EMPTY_TABLE = -14,   /* leaf: no entries */
    DIC_TOO_MANY = -15,      /* leaf: more entries than the layout allows */
    DIC_LIST1_COUNT = -16,   /* one-character list: count past the file */
    DIC_LIST1_RECORD = -17,  /* one-character list: a record past the file */
    DIC_LIST1_SHORT = -18,   /* one-character list: a record shorter than its data */
    DIC_LIST2_OFFSET = -19,  /* second-character list: offset past the file */
    DIC_LIST2_COUNT = -20,   /* second-character list: count past the file */
    DIC_LIST1_CATEGORY = -21,
    DIC_LIST2_RECORD = -22, /* second-character list: a record past the file */
    DIC_LIST2_SHORT = -23,  /* second-character list: a record shorter than its data */
    DIC_LIST2_CATEGORY = -26
};

/* lookupPostcodes */
enum {
    ZIP_COUNT_READ = -1,  /* the record count lies past the file */
    ZIP_COUNT_BAD = -2,   /* a negative count, or records past the file */
    ZIP_PROBE_READ = -3,  /* a record of the search could not be read */
    ZIP_BEFORE_READ = -4, /* a record before the found one could not be read */
    ZIP_AFTER_READ = -5,  /* a record after the found one could not be read */
    ZIP_BAD_CLASS = -15,  /* a value whose class is not 1, 2 or 3 */
    ZIP_BAD_DIGIT = -16   /* a value with more digits than its class */
};

/* readReadingRecord */
enum {
    REC_BAD_QUERY = -2,     /* length outside 1-99, or no lead 0x81-0x9F, 0xE0-0xEF first */
    REC_SLOT_READ = -3,     /* the index slot lies past the file */
    REC_NODE_READ = -4,     /* the node's type byte lies past the file */
    REC_SPLIT_HEADER = -5,  /* split node: count past the file, or no entries */
    REC_SPLIT_ENTRIES = -6, /* split node: entries past the file or larger than the buffer */
    REC_NO_SPLIT = -9,      /* no split entry is the second character */
    REC_NOT_BLOCK = -10,    /* the node is not a record-block node (type 2) */
    REC_HEADER = -11,       /* record-block node: header past the file */
    REC_ENTRIES = -12,      /* record-block node: entries past the file */
    REC_BLOCK_BUFFER = -17, /* the record block is larger than the buffer */
    REC_BLOCK_READ = -18,   /* the record block lies past the file */
    REC_LIST = -19,         /* an entry's record list runs past its block */
    REC_RECORD = -20,       /* a record runs past its block */
    REC_NO_MATCH = -22      /* no record matches */
};

/* ---- Files ---- */

/* An open dictionary and its size, taken when it was opened (the files are never written). */
struct DicFile {
    int fd = -1;
    uint64_t size = 0;
};

/* Opens a regular file for binary reading; false (and nothing open) when it cannot. */
bool openDicFile(DicFile &dic, const char *path);
/* Closes it when open; harmless on a closed one. */
void closeDicFile(DicFile &dic);
/*
 * indexProblem: what is wrong with the first-character index of an open word or reading
 * dictionary: "" when it is whole and names only offsets inside the file, and lists a word
 * unless the file is its index alone; else the reason ("204800 bytes: its index names offset
 * 350000 past its end"). A file cut short or zeroed is found here, at the start, where its
 * lookups would otherwise find nothing word by word.
 */
std::string indexProblem(const DicFile &dic);
/* Reads length bytes at offset; false when they do not lie wholly inside the file. */
bool readAt(const DicFile &dic, uint64_t offset, void *out, size_t length);
/* Reads up to length bytes at offset (as many as the file holds there): their number, 0 past
 * the end or when the read fails. */
size_t readUpTo(const DicFile &dic, uint64_t offset, void *out, size_t length);

inline uint16_t u16le(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t u32le(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int16_t s16le(const uint8_t *p) {
    return static_cast<int16_t>(u16le(p));
}
inline int32_t s32le(const uint8_t *p) {
    return static_cast<int32_t>(u32le(p));
}

/* ---- The reader ---- */

/* What one library's readers allow. */
struct Limits {
    size_t bufferSize;   /* the entry-table buffer */
    int maxShortEntries; /* entries of a short-layout leaf */
    int maxLongEntries;  /* entries of a long-layout leaf */
    int maxMatches;      /* WORD_MATCH records per lookup */
    int maxPostcodes;    /* postcodes per key */
};

/* Field selection: a 50,000-byte buffer, 300 matches, 10 postcodes. */
constexpr Limits kSelectLimits{50000, kMaxShortEntries, kMaxLongEntries, 300, 10};
/* The kana readings and postcode libraries: 49,152 bytes, 512 matches, 20 postcodes. */
constexpr Limits kReadingsLimits{49152, 12288, 8192, 512, 20};

/* The fallback of readNameReading when no record matches. */
using KanaFallback = int (*)(const char *query, char *out);

/*
 * The state of one library's readers: its limits, its buffer (limits.bufferSize bytes), its
 * category filter (flags by category index; categories at or beyond categoryCount never
 * pass), the matches appended by the current lookupWords and the fallback of name readings.
 */
struct Reader {
    Limits limits;
    uint8_t *buffer;
    const uint8_t *categories;
    int categoryCount;
    int matchCount;
    KanaFallback fallback;
};

/* True when the filter takes records of category c. */
inline bool categoryTaken(const Reader &reader, uint8_t c) {
    const int i = categoryIndex(c);
    return i >= 0 && i < reader.categoryCount && reader.categories[i] != 0;
}

/* ---- Steps, for the lookups of the libraries that share the family ---- */

/*
 * NodeWindow: up to 4,096 bytes of a dictionary read at once from a node on. A lookup reads
 * the node it visits this way; its entry table and its record lists, which usually follow it,
 * then come from the same read. The steps below take one (or null) and read from the file
 * whatever it does not hold.
 */
struct NodeWindow {
    static constexpr size_t kBytes = 4096;
    uint8_t bytes[kBytes];
    uint64_t start = 0;
    size_t size = 0; /* 0: nothing loaded */

    bool holds(uint64_t offset, size_t length) const {
        return size != 0 && offset >= start && offset - start <= size &&
               length <= size - (offset - start);
    }
    const uint8_t *at(uint64_t offset) const { return bytes + (offset - start); }
};
/* Loads the window at offset (as much as the file holds there); false when nothing does. */
bool loadWindow(const DicFile &dic, uint64_t offset, NodeWindow &window);
/* length bytes at offset, from the window when it holds them, else from the file. */
bool readVia(const DicFile &dic, const NodeWindow *window, uint64_t offset, void *out,
             size_t length);

/* The node offset of a first character's slot (0: empty). 1, DIC_NO_SLOT or DIC_SLOT_READ. */
int readIndexSlot(const DicFile &dic, uint8_t lead, uint8_t trail, uint32_t *node);
/* The type byte of a node, the window (when given) loaded there. 1 or DIC_NODE_READ. */
int readNodeType(const DicFile &dic, uint32_t node, uint8_t *type, NodeWindow *window = nullptr);
/*
 * chooseSplitEntry: the node of the first entry of a split node not below the second
 * character (lead2, trail2); (0, 0) chooses entry 0. Entries the window does not hold are read
 * into the buffer.
 * Return: 1 with *next; DIC_SPLIT_HEADER, DIC_SPLIT_EMPTY, DIC_SPLIT_ENTRIES, DIC_SPLIT_BUFFER
 * or DIC_NO_SPLIT_ENTRY.
 */
int chooseSplitEntry(Reader &reader, const DicFile &dic, uint32_t node, uint8_t lead2,
                     uint8_t trail2, uint32_t *next, const NodeWindow *window = nullptr);

/* A leaf whose entry table is in the reader's buffer. */
struct Leaf {
    uint32_t base;
    int count;
    Layout layout;
    const uint8_t *entries;
};
/* readLeaf: base, count and entries of a leaf. 1; DIC_LEAF_HEADER, DIC_EMPTY_TABLE,
 * DIC_TOO_MANY or DIC_LEAF_ENTRIES. */
int readLeaf(Reader &reader, const DicFile &dic, Layout layout, uint32_t node, Leaf *leaf,
             const NodeWindow *window = nullptr);
/* Binary search for a second character (two bytes, compared unsigned) among n entries of 4
 * (short) or 6 (long) bytes: the index, or -1. */
int findShortEntry(const uint8_t *entries, int n, const uint8_t *key);
int findLongEntry(const uint8_t *entries, int n, const uint8_t *key);
/* The same on a leaf. */
int findEntry(const Leaf &leaf, const uint8_t *key);
/* Key and record-list offset of entry i of a leaf. */
void leafEntry(const Leaf &leaf, int i, uint8_t key[2], uint64_t *listOffset);

/*
 * readRecordList: calls visit(record, length) with every record of the list at offset,
 * unmasked, in order, until visit returns false.
 *   Return: 1; countCode when the count, recordCode when a record lies past the file.
 */
template <class Visit>
int readRecordList(const DicFile &dic, uint64_t offset, int countCode, int recordCode, Visit visit,
                   const NodeWindow *window = nullptr);

/* ---- Word lookups ---- */

/* One match of a word lookup. */
struct WORD_MATCH {
    int8_t len;     /* length of the matched word in bytes (2 per character) */
    char category;  /* the record's category character */
    uint8_t script; /* class of the query's first character */
    int32_t parent; /* the record's numbers (0 where its category carries none) */
    int32_t own;
};

/*
 * matchUserWords, matchMainWords: appends to matches[already + reader.matchCount] every word
 * of one dictionary (short and long layout) that begins the query and whose category the
 * filter takes, until already + reader.matchCount reaches the limit.
 *   in:  query, NUL-terminated Shift_JIS; its first 100 bytes are read
 *   Return: 1 done (also: no word starts with its first character); 0 the query does not start
 *           with a lead byte; DIC_NO_SLOT; the negative code of a read step
 * Notes:
 *   1. At a split node the lookup runs twice: first for the one-character words (the words of
 *      split entry 0), then for the words of the query's second character.
 *   2. Each match's script: for a one-character word 0 for "　", 1 for a lead below 0x82, 2, 3
 *      or 4 for full-width digits and Latin letters, other row-0x82 codes and hiragana, 5 for
 *      katakana, 6 for kanji, 3 otherwise; for a longer word 7, but 5 (4) for a word of at most
 *      four characters whose query starts with katakana (hiragana).
 */
int matchUserWords(Reader &reader, const DicFile &dic, const char *query, WORD_MATCH *matches,
                   int already);
int matchMainWords(Reader &reader, const DicFile &dic, const char *query, WORD_MATCH *matches,
                   int already);

/* The script of a match of len bytes whose query starts with the character (l, t). */
uint8_t scriptOf(uint8_t l, uint8_t t, int len);

/* The word dictionaries of one lookup; a null member is a dictionary that is not open. */
struct WordDictionaries {
    const DicFile *user;  /* "user.dic", short layout */
    const DicFile *extra; /* "extra.dic", short layout */
    const DicFile *words; /* "words.dic", long layout */
};

/*
 * lookupWords: the matches of "user.dic", "extra.dic" and "words.dic" in that order, appended
 * from matches[already] on, at most limits.maxMatches - already in all.
 *   Return: the number of matches appended; the first negative result of a dictionary
 */
int lookupWords(Reader &reader, const WordDictionaries &dics, const char *query,
                WORD_MATCH *matches, int already);

/* ---- Postcodes ---- */

/*
 * lookupPostcodes: the postcodes of a key, as full-width digit texts of kPostcodeText
 * zero-filled bytes each ("０" is 0x82 0x4F): the value found, then the values of the same key
 * before it (nearest first) and after it, at most limits.maxPostcodes. The last steps of the
 * search read their records through the reader's buffer.
 *   out: limits.maxPostcodes texts
 *   Return: the number written (0: key absent, or its first value is 0 or less); ZIP_...
 */
int lookupPostcodes(Reader &reader, const DicFile &dic, int32_t key, char *out);

/* ---- Readings ---- */

/*
 * readNameReading: the reading of a whole last name (kind 0, category '0') or first name (kind
 * 1, category '1') from a reading dictionary (short layout), written as two-byte characters
 * and NUL-terminated into out (kReadingOutSize bytes); without a record, reader.fallback's
 * result.
 *   Return: 1 with the reading; 0 the query is longer than 49 bytes, does not start with a lead
 *           byte or nothing matched; the negative code of a read step (without the fallback)
 */
int readNameReading(Reader &reader, const DicFile &dic, int kind, const char *query, char *out);

/*
 * kanaNameReading: the reading of a kana name with at most one kanji (one of 子 美 雄 代 夫 江
 * 枝) and at least one other character: katakana ァ to ン become hiragana, the kanji its kana,
 * everything else is copied. 1 with the reading in out (2 x the query's length + 1 bytes), 0.
 */
int kanaNameReading(const char *query, char *out);

/*
 * readReadingRecord: finds the record of a query by its exact key in a reading dictionary
 * whose nodes hold record blocks (type 2), the whole block read into the buffer.
 *   in:  mode 0 or 2 the query as it is, 1 first packed (two-byte characters after the first
 *        single byte become one byte: hiragana t - 125, "ー" '!', others a blank); 2 also
 *        writes the reading after the record's key into out (kReadingOutSize bytes)
 *   in:  n, the query's length in bytes (1 to 99)
 *   Return: 1 found; REC_... (REC_NO_MATCH when no record matches)
 */
int readReadingRecord(Reader &reader, int mode, const DicFile &dic, int n, const char *query,
                      char *out);

/* The two bytes of a reading byte: '!' "ー" (0x815B), b the hiragana 0x82, b + 125. */
inline void putReadingByte(uint8_t b, char *out) {
    if (b == '!') {
        out[0] = static_cast<char>(0x81);
        out[1] = static_cast<char>(0x5B);
    } else {
        out[0] = static_cast<char>(0x82);
        out[1] = static_cast<char>(static_cast<uint8_t>(b + 125));
    }
}

/* ---- Template definition ---- */

/*
 * Notes:
 *   1. The list is read from the node's window as far as it holds it, then through a window
 *      of its own, moved on when a record does not lie wholly inside it: a list costs one read
 *      per 4,096 bytes at most, not one per record.
 */
template <class Visit>
int readRecordList(const DicFile &dic, uint64_t offset, int countCode, int recordCode, Visit visit,
                   const NodeWindow *window) {
    uint8_t own[NodeWindow::kBytes];
    const uint8_t *bytes;
    size_t have;
    if (window != nullptr && window->holds(offset, 2)) {
        bytes = window->at(offset);
        have = window->size - (offset - window->start);
    } else {
        bytes = own;
        have = readUpTo(dic, offset, own, sizeof own);
    }
    if (have < 2) return countCode;
    const int count = u16le(bytes);
    uint64_t start = offset;  // the file offset of bytes[0]
    size_t at = 2;
    uint8_t record[256];
    for (int i = 0; i < count; ++i) {
        // A record (length byte and bytes) is at most 256 bytes: one refill holds it.
        if (at >= have || at + 1 + bytes[at] > have) {
            start += at;
            bytes = own;
            have = readUpTo(dic, start, own, sizeof own);
            at = 0;
            if (have == 0 || 1 + size_t{own[0]} > have) return recordCode;
        }
        const int length = bytes[at];
        for (int k = 0; k < length; ++k) record[k] = bytes[at + 1 + k] ^ kRecordMask;
        at += 1 + static_cast<size_t>(length);
        if (!visit(record, length)) break;
    }
    return DIC_DONE;
}

}  // namespace wqdic

#endif
