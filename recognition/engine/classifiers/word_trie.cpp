/*
 * word_trie.cpp: the double-array word trie of the spelling dictionary.
 *
 *   Public      newWordTrie, loadWordTrie, lookupWordTrie, freeWordTrie, saveWordTrie,
 *               insertWordTrie
 *   Growth      spell::growWordTrie
 *
 * A transition from cell s by byte c leads to t = base[s] + c when t lies within 1 .. check[1]
 * and check[t] = s. A key's final 0 byte reaches its terminal cell, whose base is -id. Free
 * cells are linked through check in ascending order: check[0] = -(first free), check[f] =
 * -(next free), -1 ends the list. Loaded arrays are checked against the file so that a damaged
 * file can never send a lookup outside them.
 */
#include "spell_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "vktalloc9.h"

namespace {

// Stores keys as byte paths through two parallel arrays, so a lookup takes one array step per byte
// however many words are held. Insertion walks the same path, takes free cells where it ends, and
// on a collision moves one parent's children to a new base. Growth may move the arrays and
// relocation renumbers cells, so pointers and cell numbers held across an insertion go stale.
// Loading replaces the whole content; saving writes the arrays in the order loading reads them.
constexpr int kOk = 0;
constexpr int kAbsent = -2;
constexpr int kWriteFailed = -3;
constexpr int kNoMemory = -4;
constexpr int kBadFile = -5;
constexpr int kBadId = -6;
constexpr int kExists = -7;
constexpr int32_t kFirstCells = 1024;
constexpr char kTrieMagic[5] = {'W', 'A', 'R', 'Y', 0};

// Clearing the counts along with the pointers gives the empty state, in which lookup answers
// kAbsent and insertion allocates afresh.
void releaseArrays(WordTrie *trie) {
    FREE(trie->base, 0);
    FREE(trie->check, 0);
    FREE(trie->idTable, 0);
    trie->base = trie->check = trie->idTable = nullptr;
    trie->cells = trie->idTableSize = trie->spare = 0;
}

// Cells 0 and 1 are ruled out by number: check[0] is the list head and negative, so it would
// otherwise pass as free.
bool isFree(const WordTrie *t, int32_t cell) {
    return cell > 1 && cell < t->cells && t->check[cell] <= 0;
}

/* The free cell after f (1 when the list ends there). */
int32_t nextFree(const WordTrie *t, int32_t f) {
    // A link outside the arrays counts as the end of the list, so callers need to test for 1
    // alone.
    const int32_t next = -t->check[f];
    return next > 1 && next < t->cells ? next : 1;
}

/* Takes the free cell out of the free list. */
void takeCell(WordTrie *t, int32_t cell) {
    // The cell must be free on entry. p trails one link behind and starts at 0, so removing the
    // first free cell rewrites the list head without a special case.
    int32_t p = 0;
    for (int32_t f = nextFree(t, 0); f != 1 && f != cell; f = nextFree(t, f)) p = f;
    t->check[p] = t->check[cell];
}

/* Gives the cell back to the free list, in order; its base is cleared. */
void returnCell(WordTrie *t, int32_t cell) {
    int32_t p = 0;
    for (int32_t f = nextFree(t, 0); f != 1 && f < cell; f = nextFree(t, f)) p = f;
    // The old link is copied before it is overwritten: with 2 and 5 free, returning 4 sets
    // check[4] to -5, then check[2] to -4.
    t->check[cell] = t->check[p];
    t->check[p] = -cell;
    t->base[cell] = 0;
}

/* Child bytes of s, ascending. */
std::vector<int32_t> childBytes(const WordTrie *t, int32_t s) {
    std::vector<int32_t> bytes;
    const int32_t b = t->base[s];
    if (b <= 0) return bytes;
    for (int32_t c = 0; c < 256 && b + c < t->cells; ++c)
        if (t->check[b + c] == s) bytes.push_back(c);
    return bytes;
}

/* A base under which every byte of the ascending set lands on a free cell: 0 or -4. */
int findBase(WordTrie *t, const std::vector<int32_t> &bytes, int32_t *out) {
    const int32_t c0 = bytes.front();
    const int32_t cn = bytes.back();
    for (int32_t f = nextFree(t, 0); f != 1; f = nextFree(t, f)) {
        // Keeps the base at 1 or more, since 0 stands for no children yet and a negative base for
        // an id.
        if (f <= c0) continue;
        const int32_t b = f - c0;
        while (b + cn >= t->cells)
            if (spell::growWordTrie(t) != kOk) return kNoMemory;
        bool fits = true;
        for (int32_t c : bytes)
            if (!isFree(t, b + c)) {
                fits = false;
                break;
            }
        if (fits) {
            *out = b;
            return kOk;
        }
    }
    // No free cell served, so the lowest byte goes just past the end: with 1024 cells and c0 = 97
    // the base is 1023 - 97 + 1 = 927, and 927 + 97 is cell 1024.
    const int32_t b = t->check[1] - c0 + 1;
    while (b + cn >= t->cells)
        if (spell::growWordTrie(t) != kOk) return kNoMemory;
    *out = b;
    return kOk;
}

/* Moves the children of p (and room for the extra byte, when not negative) under a new base. */
int relocate(WordTrie *t, int32_t p, const std::vector<int32_t> &children, int32_t extra,
             int32_t *follow) {
    std::vector<int32_t> bytes = children;
    if (extra >= 0) {
        bytes.push_back(extra);
        std::sort(bytes.begin(), bytes.end());
    }
    int32_t newBase = 0;
    // The base is found before anything moves, so running out of memory leaves the children where
    // they were.
    const int status = findBase(t, bytes, &newBase);
    if (status != kOk) return status;
    const int32_t oldBase = t->base[p];
    for (int32_t c : children) {
        const int32_t from = oldBase + c;
        const int32_t to = newBase + c;
        // takeCell reads the free-list link in check[to], so it must run before the parent is
        // written there.
        takeCell(t, to);
        t->check[to] = p;
        t->base[to] = t->base[from];
        // Grandchildren name their parent by cell number; each has to be pointed at the new cell
        // or lookups would no longer reach it.
        if (t->base[from] > 0) {
            for (int32_t g = 0; g < 256 && t->base[from] + g < t->cells; ++g)
                if (t->check[t->base[from] + g] == from) t->check[t->base[from] + g] = to;
        } else if (t->base[from] < 0 && t->idTable != nullptr) {
            const int32_t id = -t->base[from];
            // The entry is compared with the old cell first, because ids inserted with keep at 0
            // are not recorded in the table.
            if (id < t->idTableSize && t->idTable[id] == from) t->idTable[id] = to;
        }
        // The insertion may be standing on one of the moved cells; this hands it the new number.
        if (*follow == from) *follow = to;
        returnCell(t, from);
    }
    t->base[p] = newBase;
    return kOk;
}

int growIdTable(WordTrie *t, int32_t id) {
    if (id < t->idTableSize) return kOk;
    // Leaves spare entries to avoid a reallocation per id: id 5 on an empty table gives 105
    // entries. New ones are 0, which is no terminal cell.
    const int32_t size = id + 100;
    auto *table = static_cast<int32_t *>(
        REALLOC(t->idTable, static_cast<unsigned long>(size) * sizeof(int32_t)));
    if (table == nullptr) return kNoMemory;
    std::fill(table + t->idTableSize, table + size, 0);
    t->idTable = table;
    t->idTableSize = size;
    return kOk;
}

bool readInts(FILE *file, int32_t *values, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        unsigned char b[4];
        if (std::fread(b, 1, 4, file) != 4) return false;
        // Lowest byte first whatever the host's byte order: 01 02 00 00 reads as 513.
        values[i] = static_cast<int32_t>(
            static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
            static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
    }
    return true;
}

bool writeInts(FILE *file, const int32_t *values, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const auto v = static_cast<uint32_t>(values[i]);
        const unsigned char b[4] = {
            static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
            static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        if (std::fwrite(b, 1, 4, file) != 4) return false;
    }
    return true;
}

}  // namespace

namespace spell {

int growWordTrie(WordTrie *t) {
    if (t->cells == 0) {
        auto *base = static_cast<int32_t *>(CALLOC(kFirstCells, sizeof(int32_t)));
        auto *check = static_cast<int32_t *>(MALLOC(kFirstCells * sizeof(int32_t)));
        if (base == nullptr || check == nullptr) {
            FREE(base, 0);
            FREE(check, 0);
            return kNoMemory;
        }
        // The root is cell 1 with base 1, so a first byte of 97 leads to cell 98. Cells 2 to 1023
        // start out free.
        base[1] = 1;
        check[0] = -2;
        check[1] = kFirstCells - 1;
        for (int32_t k = 2; k < kFirstCells - 1; ++k) check[k] = -(k + 1);
        check[kFirstCells - 1] = -1;
        t->base = base;
        t->check = check;
        t->cells = kFirstCells;
        return kOk;
    }
    const int32_t n = t->cells;
    // Adds a tenth, but at least 256 cells: 1024 becomes 1280, and the tenth takes over beyond
    // 2560.
    const int32_t m = std::max(static_cast<int32_t>(n * 1.1), n + 256);
    auto *base = static_cast<int32_t *>(REALLOC(t->base, static_cast<unsigned long>(m) * 4));
    if (base == nullptr) return kNoMemory;
    // Stored at once, as the old block may be gone. If the second REALLOC fails, the cell count is
    // unchanged and the trie still holds together.
    t->base = base;
    auto *check = static_cast<int32_t *>(REALLOC(t->check, static_cast<unsigned long>(m) * 4));
    if (check == nullptr) return kNoMemory;
    t->check = check;
    // With no free cell left, last stays 0 and the list head itself is linked to the new cells.
    int32_t last = 0;
    for (int32_t f = nextFree(t, 0); f != 1; f = nextFree(t, f)) last = f;
    t->check[last] = -n;
    for (int32_t k = n; k < m; ++k) {
        t->base[k] = 0;
        t->check[k] = k < m - 1 ? -(k + 1) : -1;
    }
    t->check[1] = m - 1;
    t->cells = m;
    return kOk;
}

}  // namespace spell

extern "C" {

WordTrie *newWordTrie(void) {
    return static_cast<WordTrie *>(CALLOC(1, sizeof(WordTrie)));
}

int freeWordTrie(WordTrie *trie) {
    if (trie == nullptr) return -1;
    releaseArrays(trie);
    FREE(trie, sizeof(WordTrie));
    return kOk;
}

int lookupWordTrie(const WordTrie *trie, const char *key) {
    if (trie == nullptr || key == nullptr || trie->cells < 2) return kAbsent;
    const int64_t last = trie->check[1];
    int32_t s = 1;
    for (const auto *p = reinterpret_cast<const unsigned char *>(key);; ++p) {
        // Summed in 64 bits so that a large base from a file cannot wrap around before the range
        // test.
        const int64_t t = static_cast<int64_t>(trie->base[s]) + *p;
        if (t < 0 || t > last || trie->check[t] != s) return kAbsent;
        s = static_cast<int32_t>(t);
        if (*p == 0) break;
    }
    // A terminal cell with base 0 belongs to an insertion that stopped before writing its id, and
    // counts as absent.
    return trie->base[s] < 0 ? -trie->base[s] : kAbsent;
}

int loadWordTrie(WordTrie *trie, FILE *file) {
    char magic[5];
    int32_t head[3];
    if (trie == nullptr || file == nullptr) return kBadFile;
    if (std::fread(magic, 1, 5, file) != 5 || std::memcmp(magic, kTrieMagic, 5) != 0 ||
        !readInts(file, head, 3) || head[0] != 0 || head[1] != 3)
        return kBadFile;
    const int32_t idSize = head[2];
    // A rejected header leaves the old content in place; any failure from here on leaves the trie
    // empty.
    if (trie->cells > 0 || trie->idTable != nullptr) releaseArrays(trie);
    int32_t cells = 0;
    if (idSize < 0 || !readInts(file, &cells, 1) || cells < 2) return kBadFile;
    const long left = spell::bytesLeft(file);
    // Tested before allocating, so a false count cannot ask for more than the file holds: 1024
    // cells without ids need 8192 bytes.
    if (left < 0 || (static_cast<int64_t>(cells) * 2 + idSize) * 4 > left) return kBadFile;
    trie->base = static_cast<int32_t *>(MALLOC(static_cast<unsigned long>(cells) * 4));
    trie->check = static_cast<int32_t *>(MALLOC(static_cast<unsigned long>(cells) * 4));
    if (idSize > 0)
        trie->idTable = static_cast<int32_t *>(MALLOC(static_cast<unsigned long>(idSize) * 4));
    trie->cells = cells;
    trie->idTableSize = idSize;
    if (trie->base == nullptr || trie->check == nullptr ||
        (idSize > 0 && trie->idTable == nullptr)) {
        releaseArrays(trie);
        return kNoMemory;
    }
    // check[1] must agree with the cell count because lookup uses it as its upper bound.
    if (!readInts(file, trie->base, cells) || !readInts(file, trie->check, cells) ||
        !readInts(file, trie->idTable, idSize) || trie->check[1] != cells - 1) {
        releaseArrays(trie);
        return kBadFile;
    }
    return kOk;
}

int saveWordTrie(const WordTrie *trie, FILE *file) {
    if (trie == nullptr || file == nullptr) return kWriteFailed;
    const int32_t head[4] = {0, 3, trie->idTableSize, trie->cells};
    if (std::fwrite(kTrieMagic, 1, 5, file) != 5 || !writeInts(file, head, 4) ||
        !writeInts(file, trie->base, trie->cells) || !writeInts(file, trie->check, trie->cells) ||
        !writeInts(file, trie->idTable, trie->idTableSize))
        return kWriteFailed;
    return kOk;
}

// Inserting "ab" with id 5 into an empty trie takes cell 98 for 'a', gives it base 1, takes cell
// 99 for 'b', gives that base 2, and ends in cell 2, whose base becomes -5.
int insertWordTrie(WordTrie *trie, const char *key, int32_t id, int32_t *out, int keep) {
    if (id <= 0) return kBadId;
    if (trie == nullptr || key == nullptr) return kBadId;
    if (trie->cells == 0 && spell::growWordTrie(trie) != kOk) return kNoMemory;
    int32_t s = 1;
    for (const auto *p = reinterpret_cast<const unsigned char *>(key);; ++p) {
        const int32_t c = *p;
        if (trie->base[s] == 0) {
            int32_t b = 0;
            if (findBase(trie, {c}, &b) != kOk) return kNoMemory;
            trie->base[s] = b;
        }
        int32_t t = trie->base[s] + c;
        while (t >= trie->cells)
            if (spell::growWordTrie(trie) != kOk) return kNoMemory;
        // When the cell already belongs to s, the key shares this prefix with an earlier one and
        // nothing is taken.
        if (trie->check[t] != s) {
            if (trie->check[t] > 0) {
                const std::vector<int32_t> mine = childBytes(trie, s);
                const int32_t owner = trie->check[t];
                const std::vector<int32_t> theirs =
                    t == 1 ? std::vector<int32_t>{} : childBytes(trie, owner);
                int status;
                // The smaller set moves, counting the new byte on this side; a tie moves the
                // owner's. Cell 1 has no owner, as check[1] holds the last index, so there s must
                // move.
                if (t == 1 || mine.size() + 1 < theirs.size())
                    status = relocate(trie, s, mine, c, &s);
                else
                    status = relocate(trie, owner, theirs, -1, &s);
                if (status != kOk) return status;
                // Either s has a new base with room for c, or the owner's child has left the cell;
                // both ways t is now free.
                t = trie->base[s] + c;
                while (t >= trie->cells)
                    if (spell::growWordTrie(trie) != kOk) return kNoMemory;
            }
            takeCell(trie, t);
            trie->check[t] = s;
        }
        s = t;
        if (c == 0) break;
    }
    if (trie->base[s] != 0) {
        if (out != nullptr) *out = -trie->base[s];
        return kExists;
    }
    // The table grows before the id is written, so a failure here leaves the key absent to
    // lookups.
    if (keep != 0 && growIdTable(trie, id) != kOk) return kNoMemory;
    trie->base[s] = -id;
    if (keep != 0) trie->idTable[id] = s;
    if (out != nullptr) *out = -id;
    return kOk;
}

}  // extern "C"
