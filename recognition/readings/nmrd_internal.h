/*
 * nmrd_internal.h: what the name-reading library's sources share (namespace nmrd).
 *
 *   State        NmrdState, state
 *   Memory       nmrdCalloc, nmrdRealloc, nmrdFree
 *   Codes        kSpace
 *   Tables       kLookAlikes, kSplitChars, kThreePieceChars and their lookups
 *   Matching     Positions, matchKeyChar, RubyCand, walkRubyTrie, freeRubyCands
 *   Addresses    WordTable, WordMatch, fuzzyMatchWord, fuzzyMatchWordLookalike,
 *                fuzzyMatchBestWord, fuzzyMatchBestWordLookalike, loadBlockWords,
 *                parseBlockNumber, readTownNodeCount, kNumerals, kOazaWords
 *   Postcodes    PostcodeAddress, readPostcodeRecords, buildAddressRecord,
 *                lookupAddressesOfPostcode, lookupFirstAddressOfPostcode
 */
#ifndef NMRD_INTERNAL_H
#define NMRD_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "nmrd_ruby.h"

namespace nmrd {

/* The reading dictionary and its open flag (1 while open); the address dictionaries and the
 * block-word table (rows of width codes, zero-padded). */
struct NmrdState {
    FILE *rubyDic = nullptr;
    int16_t open = 0;
    FILE *cityTree = nullptr;  /* "NMRDtoshi_b.dic" */
    FILE *cityNames = nullptr; /* "NMRDtoshi_mb.dic" */
    FILE *zip = nullptr;       /* "NMRDzip_b.dic" */
    FILE *postal = nullptr;    /* "NMRDaddr_b.dic" */
    uint16_t *blockWords = nullptr;
    int blockRows = 0;
    int blockWidth = 0;
};
NmrdState &state();

/* A zero-filled block, null when count x size is 0 or no memory is left. */
void *nmrdCalloc(size_t count, size_t size);
void *nmrdRealloc(void *block, size_t size);
void nmrdFree(void *block);

/* The full-width space, the lowest two-byte character code. */
constexpr uint16_t kSpace = 0x8140;

/* Look-alike rows: a code and up to four look-alikes (0 ends a row). Row 0 is 、. */
constexpr int kLookAlikeRows = 220;
extern const uint16_t kLookAlikes[kLookAlikeRows][5];
/* Split rows: a character and the two pieces recognition may make of it. Row 0 is ｐ. */
constexpr int kSplitRows = 18;
extern const uint16_t kSplitChars[kSplitRows][3];
/* Three-piece rows: 川 and 日. */
constexpr int kThreePieceRows = 2;
extern const uint16_t kThreePieceChars[kThreePieceRows][4];

/* The row of code (its look-alikes at 1..4), null when none. */
const uint16_t *lookAlikeRow(uint16_t code);
/* The split row of code (pieces at 1 and 2), null when none. */
const uint16_t *splitRow(uint16_t code);
/* The three-piece row of code (pieces at 1..3), null when none. */
const uint16_t *threePieceRow(uint16_t code);

/* The input: count positions of step codes, big-endian bytes. A code's score is its place
 * (100 for the first candidate, 100 more for each further one) unless scores gives one per code
 * (the same layout, at least 1); limit, when above 0, looks at the first limit candidates only. */
struct Positions {
    const uint8_t *bytes;
    int count;
    int step;
    const int16_t *scores = nullptr;
    int limit = 0;

    /* The candidates looked at per position. */
    int width() const { return limit > 0 && limit < step ? limit : step; }
    /* Candidate k of position p (0 for p outside the input). */
    uint16_t code(int p, int k = 0) const {
        if (p < 0 || p >= count || k < 0 || k >= width()) return 0;
        const uint8_t *at = bytes + (static_cast<size_t>(p) * step + k) * 2;
        return static_cast<uint16_t>(at[0] << 8 | at[1]);
    }
    /* The score of candidate k of position p. */
    int16_t score(int p, int k) const {
        if (scores == nullptr) return static_cast<int16_t>(100 * (k + 1));
        return scores[static_cast<size_t>(p) * step + k];
    }
};

/* The key among the candidates of position p: 1 with score 100 for the first, 100 more for
 * each further place (the list ends at a code below 0x8140); else 0. */
int matchFirstCandidates(const Positions &positions, int p, uint16_t key, int16_t *score);

/*
 * matchKeyChar
 *   in:  positions, from p on (remaining positions p..count-1); key, a dictionary character
 *   out: score, the match's score (lower is better), 0 when none
 *   Return: positions the key covers: 1 direct or look-alike, 2 split in two, 3 in three; 0
 */
int matchKeyChar(const Positions &positions, int p, uint16_t key, int16_t *score);

/* A reading candidate of the walk. */
struct RubyCand {
    char *reading; /* zero-terminated Shift_JIS */
    int matched;   /* positions matched when it was found */
    int meanScore; /* the path's total score over matched */
    RubyCand *next;
};

/*
 * walkRubyTrie
 *   in:  positions from p on; dic, the reading dictionary
 *   out: list, candidates pushed at the head (the deepest match's first)
 *   Return: 1; -111 when a candidate cannot be allocated (the list so far stays)
 * Notes:
 *   1. At each node the entry matching the current position with the least score (the first
 *      of equals); an unreadable or malformed node ends the walk.
 */
int walkRubyTrie(const Positions &positions, int p, FILE *dic, RubyCand **list);
void freeRubyCands(RubyCand **list);

/* A table of words: rows of width codes, a row ending at its first 0 or at its width. */
struct WordTable {
    const uint16_t *codes;
    int rows;
    int width;

    const uint16_t *row(int i) const { return codes + static_cast<size_t>(i) * width; }
    int length(int i) const {
        int n = 0;
        while (n < width && row(i)[n] != 0) ++n;
        return n;
    }
};

/* A fuzzy match: positions consumed (0: none), matched characters over the word's length,
 * and the mean score (0x7FFF: none). */
struct WordMatch {
    int consumed = 0;
    double ratio = 0.0;
    int score = 0x7FFF;
    int index = -1; /* the table row, for the best-word forms */
};

/* True when code counts as a separator (、。，．・：；／ー－ and the full-width space, and 一
 * unless mode is 1). */
bool isSeparatorCode(uint16_t code, int mode);

/*
 * fuzzyMatchWord, fuzzyMatchWordLookalike
 *   in:  positions from p; word, n codes; mode (1: 一 is no separator)
 *   Return: the match (consumed 0 when nothing matched)
 * Notes:
 *   1. A character is matched by its place among the candidates (100 for the first, 100 more
 *      for each further place); the look-alike form asks matchKeyChar, so one word code may
 *      cover a character split over two or three positions.
 *   2. Tolerates a substituted character, a missing and an extra one, and separators after a
 *      match; a word of at most 3 codes whose first code does not match gives nothing.
 */
WordMatch fuzzyMatchWord(const Positions &in, int p, const uint16_t *word, int n, int mode);
WordMatch fuzzyMatchWordLookalike(const Positions &in, int p, const uint16_t *word, int n,
                                  int mode);
/* The best word of a table at p: a lower mean score with a ratio above 0.7, not below the best
 * ratio so far, consuming at least as many positions. */
WordMatch fuzzyMatchBestWord(const Positions &in, int p, const WordTable &table, int mode);
WordMatch fuzzyMatchBestWordLookalike(const Positions &in, int p, const WordTable &table, int mode);

/* The numerals ０-９, 一-九, 十百千 (22 codes) and the ōaza words 大字 and 字. */
constexpr int kNumeralCount = 22;
extern const uint16_t kNumerals[kNumeralCount];
extern const uint16_t kOazaWords[2][2];
/* The 47 prefecture names in postal-region order, 4 codes each. */
WordTable prefectureTable();

/*
 * loadBlockWords
 *   in:  path of the block-word text file
 *   out: the state's block-word table (replacing none: the caller frees an old one)
 *   Return: 1; -121 when the file cannot be opened or read; -111 without memory
 * Notes:
 *   1. A line beginning with a byte of 0x80 or above is a word of two-byte codes, ending at
 *      the first code whose first byte is below 0x80 or at the line's end; other lines are
 *      ignored. A file without word lines gives an empty table.
 */
int loadBlockWords(const char *path);

/* What codes below 0x8140 become in an address's positions (〓). */
constexpr uint16_t kFiller = 0x81AC;

/* The hyphen of normalised block numbers (－). */
constexpr uint16_t kHyphen = 0x817C;

/* A text field of at most capacity bytes (a terminator after them), filled code by code; a
 * code that does not fit is refused, and so is every later one. */
class CodeText {
public:
    CodeText(char *field, size_t capacity) : field_(field), capacity_(capacity) {}
    bool append(uint16_t code);
    /* Removes the last code when it is code. */
    void dropLast(uint16_t code);
    size_t length() const { return length_; }

private:
    char *field_;
    size_t capacity_;
    size_t length_ = 0;
    bool full_ = false;
};

/*
 * parseBlockNumber
 *   in:  positions from p
 *   out: text, the numerals read (digits and kanji numerals as in the numeral table; 一 after
 *        digits as the hyphen)
 *   Return: positions read
 */
int parseBlockNumber(const Positions &in, int p, CodeText *text);

/*
 * readTownNodeCount
 *   in:  block, length: a town tree node's block
 *   Return: its entries: the count byte, or 306 for a node counting 50 whose first code is 松
 *           when the block holds 306 entries; at most what the block holds
 */
int readTownNodeCount(const uint8_t *block, uint32_t length);

/* A record of the postal file's leaf: its last four digits, city code and texts (codes). */
struct PostcodeRecord {
    char last4[5];
    uint16_t cityCode;
    std::vector<uint16_t> text1, text2, text3;
};

/* An address of a postcode: zero-terminated codes, cut to their fields. */
struct PostcodeAddress {
    char postcode[8];
    uint16_t prefecture[5];
    uint16_t city[41];   /* the district's and the city's name */
    uint16_t town[65];   /* the record's first text */
    uint16_t extra[129]; /* the second and third texts joined by ／ */
};

/*
 * seekPostalNode
 *   in:  postal, the postal file; digits, at least levels ASCII digits; levels, 1 to 3
 *   out: offset, the node the digit tree gives for the first levels digits
 *   Return: 1; 0 when the tree has no such digits; -123 for a malformed file; -111
 */
int seekPostalNode(FILE *postal, const char *digits, int levels, uint32_t *offset);

/*
 * readPostcodeRecords
 *   in:  postal, the postal file; digits, 7 ASCII digits
 *   out: records, the leaf's records whose last four digits are the postcode's; else the
 *        whole-area record "0000"; else every record of the leaf
 *   Return: 1; 0 when no leaf holds the first three digits; -123 for a malformed file; -111
 */
int readPostcodeRecords(FILE *postal, const char *digits, std::vector<PostcodeRecord> *records);

/* The address of a record: the postcode, the prefecture of its city code, the city name from
 * the city name file (none when unreadable) and its texts. */
void buildAddressRecord(const char *digits, const PostcodeRecord &record, FILE *cityNames,
                        PostcodeAddress *address);

/*
 * lookupAddressesOfPostcode
 *   in:  postcode, 7 ASCII digits; capacity, records' room
 *   out: records, up to capacity addresses
 *   Return: the addresses found (0: none or not 7 digits); -34 when the library is not open;
 *           -111, -123 as readPostcodeRecords
 */
int lookupAddressesOfPostcode(const char *postcode, PostcodeAddress *records, int capacity);
/* The first address of a postcode: 1; else as lookupAddressesOfPostcode. */
int lookupFirstAddressOfPostcode(const char *postcode, PostcodeAddress *record);

/* The analyses behind NMRDProcessAddressForString and NMRDProcessNameForString, on positions
 * already checked (codes below 0x8140 already 〓 for the address). */
int processAddress(const Positions &in, int mode, int blockMode, AddressResult *result);
int processName(const Positions &in, NameRubyResult *result);

}  // namespace nmrd

#endif
