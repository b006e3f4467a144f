/*
 * spell_dic.cpp: the Latin spelling dictionary and the correction of a field's words.
 *
 *   Public      spellCorrectFld, loadSpellDic, freeSpellDic, writeSpellDic, spellDicLengths
 *
 * The dictionary ("SpellCard" file) holds a word trie of upper-case words and, per word length
 * n + 1, n letter-pair tables: table k lists the ids of the words whose letters k - 1 and k form
 * a pair. A word of a line whose first candidates spell no listed word is matched against the
 * listed words that its boxes' candidates can spell, pair by pair; the best one found has its
 * candidates moved to the front. Loading checks every count and table slice against the file
 * and its word lists, so a damaged file is refused instead of read past.
 */
#include <algorithm>
#include <cstdio>
#include <array>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "enomen_classify.h"
#include "classifiers/spelling_stage.h"
#include "spell_internal.h"
#include "vktalloc9.h"
#include "classifiers/classifiers_stage.h"

namespace {

constexpr int kLoaded = 1;
constexpr int kNotOpened = -121;
constexpr int kBadDic = -123;
constexpr int kNoMemoryToLoad = -110;
constexpr int kOutOfMemory = -111;
constexpr int32_t kMaxLetters = 64;
constexpr char kSpellDicMagic[10] = {'S', 'p', 'e', 'l', 'l', 'C', 'a', 'r', 'd', 0};

// One table serves one pair of neighbouring letters. start and number mark the slice of ids for a
// pair index, so the ids for pair p are ids[start[p]] up to ids[start[p] + number[p] - 1].
struct PairTable {
    int32_t start[spell::kPairs];
    int32_t number[spell::kPairs];
    int32_t *ids; /* the entry's `words` ids */
};

struct LengthEntry {
    int32_t value;
    int32_t words;
    PairTable *tables; /* n tables for entry n (words of n + 1 letters), or null */
};

// Holds the whole loaded dictionary. The trie answers whether a word is listed, and the entries
// answer which listed words fit a set of letter choices. An unloaded state has lengths 0 and null
// pointers, and the other functions test for that.
struct SpellDic {
    int32_t value;
    uint32_t lengths;
    void *spareA;
    void *spareB;
    WordTrie trie;
    LengthEntry *entries;
};

SpellDic spellDic{};

// Also runs after a load that stopped halfway, so it goes by what was really built: an entry
// without tables is passed over. Entry n owns n tables, each with its own id array, which must be
// freed before the table block.
void releaseDic() {
    if (spellDic.entries != nullptr) {
        for (uint32_t n = 0; n < spellDic.lengths; ++n) {
            LengthEntry &e = spellDic.entries[n];
            if (e.tables == nullptr) continue;
            for (uint32_t k = 0; k < n; ++k) FREE(e.tables[k].ids, 0);
            FREE(e.tables, 0);
        }
        FREE(spellDic.entries, 0);
    }
    FREE(spellDic.trie.base, 0);
    FREE(spellDic.trie.check, 0);
    FREE(spellDic.trie.idTable, 0);
    // Resetting to the empty state stops stale pointers from being freed again, and makes lengths
    // 0 so that correction passes over every line.
    spellDic = SpellDic{};
}

// Builds the value from single bytes, lowest first, so the file reads alike whatever the byte
// order of the machine. A short read fails and leaves *v as it was.
bool readInt32(FILE *f, int32_t *v) {
    unsigned char b[4];
    if (std::fread(b, 1, 4, f) != 4) return false;
    *v =
        static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                             static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
    return true;
}

bool readInt32s(FILE *f, int32_t *v, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (!readInt32(f, &v[i])) return false;
    return true;
}

/* The length entries and their pair tables: 1, -123 or -110. */
int readEntries(FILE *f) {
    const uint32_t lengths = spellDic.lengths;
    const long left = spell::bytesLeft(f);
    // Each entry takes 8 bytes in the file, so a count that cannot fit is refused before memory is
    // asked for. A negative count from the file has become a huge unsigned one here and fails the
    // same test.
    if (left < 0 || static_cast<int64_t>(lengths) * 8 > left) return kBadDic;
    // Entries must start zeroed: a null tables pointer is how releaseDic and correctWord recognise
    // a length that has no pair tables.
    spellDic.entries = static_cast<LengthEntry *>(CALLOC(lengths, sizeof(LengthEntry)));
    if (spellDic.entries == nullptr) return kNoMemoryToLoad;
    for (uint32_t n = 0; n < lengths; ++n) {
        LengthEntry &e = spellDic.entries[n];
        if (!readInt32(f, &e.value) || !readInt32(f, &e.words) || e.words < 0) return kBadDic;
    }
    // Starts at 1 because a one-letter word has no letter pair, so entry 0 has no tables in the
    // file.
    for (uint32_t n = 1; n < lengths; ++n) {
        LengthEntry &e = spellDic.entries[n];
        if (e.words <= 0) continue;
        // The n tables take 676 start and number pairs of 8 bytes each, plus 4 bytes per word.
        // With n = 3 and 10 words that is 3 x (5408 + 40) = 16344 bytes, which must still be left
        // in the file.
        const long rest = spell::bytesLeft(f);
        if (rest < 0 ||
            static_cast<int64_t>(n) * (spell::kPairs * 8 + static_cast<int64_t>(e.words) * 4) >
                rest)
            return kBadDic;
        e.tables = static_cast<PairTable *>(CALLOC(n, sizeof(PairTable)));
        if (e.tables == nullptr) return kNoMemoryToLoad;
        for (uint32_t k = 0; k < n; ++k) {
            PairTable &t = e.tables[k];
            for (int p = 0; p < spell::kPairs; ++p) {
                if (!readInt32(f, &t.start[p]) || !readInt32(f, &t.number[p])) return kBadDic;
                // Every slice must lie inside the id list, since collectWords indexes ids without
                // a further check. The sum is taken in 64 bits so that two large values cannot
                // wrap round and pass.
                if (t.start[p] < 0 || t.number[p] < 0 ||
                    static_cast<int64_t>(t.start[p]) + t.number[p] > e.words)
                    return kBadDic;
            }
            t.ids = static_cast<int32_t *>(MALLOC(static_cast<unsigned long>(e.words) * 4));
            if (t.ids == nullptr) return kNoMemoryToLoad;
            if (!readInt32s(f, t.ids, e.words)) return kBadDic;
        }
    }
    return kLoaded;
}

int loadFrom(FILE *f) {
    char magic[10];
    unsigned char head[14];
    if (std::fread(magic, 1, 10, f) != 10 || std::memcmp(magic, kSpellDicMagic, 10) != 0 ||
        std::fread(head, 1, 14, f) != 14)
        return kBadDic;
    // The first two header bytes, low byte first, must give 1; the other twelve are read but not
    // looked at.
    if ((head[0] | head[1] << 8) != 1) return kBadDic;
    int32_t lengths = 0;
    if (!readInt32(f, &spellDic.value) || !readInt32(f, &lengths)) return kBadDic;
    const int trie = loadWordTrie(&spellDic.trie, f);
    if (trie == -4) return kNoMemoryToLoad;
    if (trie != 0) return kBadDic;
    // Set only once the trie has loaded, because readEntries takes its entry count from here.
    spellDic.lengths = static_cast<uint32_t>(lengths);
    return readEntries(f);
}

/* ---- Correction ---- */

/* The one-byte character of a full-width code, 0 for none. */
unsigned char asciiOf(uint16_t code) {
    // Digits and letters lie in three consecutive runs, so an offset converts them. Small letters
    // come out as capitals, matching the upper-case word list: 0x828C is 11 past 0x8281 and gives
    // 'L'.
    if (code >= 0x824F && code <= 0x8258) return static_cast<unsigned char>('0' + code - 0x824F);
    if (code >= 0x8260 && code <= 0x8279) return static_cast<unsigned char>('A' + code - 0x8260);
    if (code >= 0x8281 && code <= 0x829A) return static_cast<unsigned char>('A' + code - 0x8281);
    static const std::map<uint16_t, unsigned char> symbols = {
        {0x8149, '!'},  {0x8168, '"'},  {0x8194, '#'}, {0x8190, '$'}, {0x8193, '%'}, {0x8195, '&'},
        {0x8166, '\''}, {0x8169, '('},  {0x816A, ')'}, {0x8196, '*'}, {0x817B, '+'}, {0x8141, ','},
        {0x817C, '-'},  {0x8144, '.'},  {0x815E, '/'}, {0x8146, ':'}, {0x8147, ';'}, {0x8183, '<'},
        {0x8181, '='},  {0x8184, '>'},  {0x8148, '?'}, {0x816D, '['}, {0x816E, ']'}, {0x814F, '^'},
        {0x8151, '_'},  {0x816F, '{'},  {0x8162, '|'}, {0x8170, '}'}, {0x8160, '~'}, {0x818F, '\\'},
        {0x8197, 0x40}, {0x817D, 0xB1}, {0x8192, 0xA3}};
    const auto it = symbols.find(code);
    return it == symbols.end() ? 0 : it->second;
}

// Decides which characters may stand at the ends of a word. Besides digits and letters it admits
// the dollar, pound, slash and bar signs, so a box read as a bar at an end stays in the word and
// can still be turned into a letter.
bool letterLike(uint16_t c) {
    return (c >= 0x824F && c <= 0x8258) || (c >= 0x8260 && c <= 0x829A) || c == 0x8190 ||
           c == 0x8192 || c == 0x815E || c == 0x8162;
}

bool isUpper(uint16_t c) {
    return c >= 0x8260 && c <= 0x8279;
}
bool isLower(uint16_t c) {
    return c >= 0x8281 && c <= 0x829A;
}
bool isLetterByte(unsigned char b) {
    return b >= 'A' && b <= 'Z';
}

// A full-width space divides words only when its distance is 0. One with any other distance stays
// in the word as an ordinary box.
bool isSpaceRecord(const RECG *r) {
    return r->code[0] == 0x8140 && r->dist[0] == 0;
}

/* A candidate word: its id and the entry chosen at each place so far. */
struct Partial {
    int32_t id;
    // Element i is a candidate index at place i, not a letter, so applyWord can go straight back
    // to the box's candidate.
    std::vector<int8_t> path;
};

using LetterSets = std::vector<std::array<unsigned char, 10>>;

/* Candidate words for the places, newest first (throws when memory runs out). */
std::vector<Partial> collectWords(const std::vector<RECG *> &places, const LetterSets &sets,
                                  const LengthEntry &entry) {
    const size_t n = places.size();
    std::vector<Partial> level;  // newest first
    // Step k joins places k - 1 and k. A word survives only if its id is listed for a possible
    // pair at every step, so the list normally shrinks as k grows.
    for (size_t k = 1; k < n; ++k) {
        const RECG *a = places[k - 1];
        const RECG *b = places[k];
        const PairTable &table = entry.tables[k - 1];
        // Finds the partial words of the step before by id, which avoids a scan of the whole level
        // for each listed id.
        std::unordered_map<int32_t, std::vector<size_t>> byId;
        if (k > 1)
            for (size_t i = 0; i < level.size(); ++i) byId[level[i].id].push_back(i);
        std::vector<Partial> next;  // in making order
        for (int ja = 0; ja < std::max<int>(a->candCount, 1) && ja < 10; ++ja) {
            const unsigned char la = sets[k - 1][ja];
            // Empty entries, digits and signs form no pair. A place that offers no letter at all
            // therefore ends the search with no words.
            if (!isLetterByte(la)) continue;
            for (int jb = 0; jb < std::max<int>(b->candCount, 1) && jb < 10; ++jb) {
                const unsigned char lb = sets[k][jb];
                if (!isLetterByte(lb)) continue;
                // Pairs are numbered row by row: AB is 1, CA is 52 and ZZ is 675, the last of the
                // 676.
                const int pair = 26 * (la - 'A') + (lb - 'A');
                for (int32_t i = 0; i < table.number[pair]; ++i) {
                    const int32_t id = table.ids[table.start[pair] + i];
                    if (k == 1) {
                        next.push_back(
                            Partial{id, {static_cast<int8_t>(ja), static_cast<int8_t>(jb)}});
                        continue;
                    }
                    const auto it = byId.find(id);
                    if (it == byId.end()) continue;
                    for (size_t p : it->second) {
                        // Both pairs must use the same candidate at the place they share. Without
                        // this test a word could be joined from two different readings of one box.
                        if (level[p].path[k - 1] != ja) continue;
                        Partial grown = level[p];
                        grown.path.push_back(static_cast<int8_t>(jb));
                        next.push_back(std::move(grown));
                    }
                }
            }
        }
        // The order matters later: chooseWord keeps the earlier of two equal scores, so the word
        // made last wins a tie.
        std::reverse(next.begin(), next.end());
        level = std::move(next);
        if (level.empty()) break;
    }
    return level;
}

/* The best candidate word, or -1 when none qualifies or the best scores 1.0 or more. */
int chooseWord(const std::vector<RECG *> &places, const std::vector<Partial> &words) {
    const int n = static_cast<int>(places.size());
    // A small l (0x828C) counts as a capital here, so a single one does not exempt an otherwise
    // upper-case word from the distance limit below.
    bool allUpper = true;
    for (const RECG *r : places)
        if (!isUpper(r->code[0]) && r->code[0] != 0x828C) allUpper = false;
    int best = -1;
    double bestScore = 0;
    for (size_t w = 0; w < words.size(); ++w) {
        int sum = 0;
        int counted = 0;
        double diffs = 0;
        for (int i = 0; i < n; ++i) {
            const int j = words[w].path[i];
            sum += j;
            const RECG *r = places[i];
            // Counts only replaced letters. A digit or sign exchanged for a letter adds to the
            // index sum but not to counted or diffs.
            if (j > 0 && r->code[0] >= 0x8260 && r->code[0] <= 0x829A) {
                ++counted;
                diffs += std::max(0, r->dist[j] - r->dist[0]);
            }
        }
        const double gap = counted > 0 ? diffs / counted : 0.0;
        const double meanIndex = static_cast<double>(sum) / n;
        double score = 0;
        // Averages the candidate indexes, each capped at their mean, so one deep choice does not
        // sink a word. Path 0, 0, 9, 0 has mean 2.25 and scores 2.25 / 4 = 0.5625, which is still
        // below 1.0.
        for (int i = 0; i < n; ++i) score += std::min<double>(words[w].path[i], meanIndex) / n;
        // Replacing more than a third of the places rules the word out, as 100 can never pass the
        // final test. In a five-letter word one replaced letter is allowed and two are not.
        if (3 * counted > n) score = 100;
        // In an upper-case word the mean distance given up must stay below 3n + 17, which is 32
        // for five letters; at 32 or more the candidate word is dropped.
        if (allUpper && !(gap < 3.0 * n + 17)) continue;
        if (best < 0 || score < bestScore) {
            best = static_cast<int>(w);
            bestScore = score;
        }
    }
    return best >= 0 && bestScore < 1.0 ? best : -1;
}

/* The index of the first candidate after j that reads code, or -1. */
int laterCandidate(const RECG *r, int j, uint16_t code) {
    for (int k = j + 1; k < r->candCount && k < 10; ++k)
        if (r->code[k] == code) return k;
    return -1;
}

// Works from left to right, so the left neighbour has already been corrected when its case is
// consulted, while the right one still shows its original reading. letterSet folds case and keeps
// only the first of two like letters, so the case chosen by the path may need changing here.
void applyWord(const std::vector<RECG *> &places, const Partial &word) {
    const int n = static_cast<int>(places.size());
    for (int i = 0; i < n; ++i) {
        int j = word.path[i];
        if (j <= 0) continue;
        RECG *r = places[i];
        uint16_t code = r->code[j];
        if (i > 0 && isLower(places[i - 1]->code[0]) && (code == 0x8268 || code == 0x826B)) {
            const int k = laterCandidate(r, j, code == 0x8268 ? 0x8289 : 0x828C);
            if (k > 0) {
                j = k;
                code = r->code[k];
            }
        }
        // Inside the word, a letter whose case differs from both neighbours takes theirs if a
        // later candidate has it. The two forms lie 0x21 apart: 0x8281 - 0x21 = 0x8260. End places
        // have only one neighbour and are left alone.
        if (i > 0 && i < n - 1) {
            const uint16_t before = places[i - 1]->code[0];
            const uint16_t after = places[i + 1]->code[0];
            int k = -1;
            if (isUpper(before) && isUpper(after) && isLower(code))
                k = laterCandidate(r, j, static_cast<uint16_t>(code - 0x21));
            else if (isLower(before) && isLower(after) && isUpper(code))
                k = laterCandidate(r, j, static_cast<uint16_t>(code + 0x21));
            if (k > 0) code = r->code[k];
        }
        promoteCandCode(r, code);
    }
}

/* One word of RECGs (first .. last, inclusive): 1 or -111. */
int correctWord(std::vector<RECG *> word, unsigned char *text) {
    while (!word.empty() && !letterLike(word.front()->code[0])) word.erase(word.begin());
    while (!word.empty() && !letterLike(word.back()->code[0])) word.pop_back();
    size_t n = word.size();
    if (n < 3) return 1;
    // An apostrophe in the last place but one cuts off the ending, so JOHN'S is looked up as JOHN.
    // Fewer than three remaining letters are not corrected.
    if (word[n - 2]->code[0] == 0x8166) {
        n -= 2;
        if (n <= 2) return 1;
    }
    word.resize(n);
    if (n > spellDic.lengths || spellDic.entries[n - 1].words <= 0 ||
        spellDic.entries[n - 1].tables == nullptr)
        return 1;
    for (size_t i = 0; i < n; ++i) {
        text[i] = asciiOf(word[i]->code[0]);
        if (text[i] == 0) return 1;
    }
    text[n] = 0;
    // A word that is already listed is left as read. text holds capitals only for its letters, so
    // the case of the reading makes no difference.
    if (lookupWordTrie(&spellDic.trie, reinterpret_cast<const char *>(text)) > 0) return 1;
    try {
        LetterSets sets(n);
        for (size_t i = 0; i < n; ++i) spell::letterSet(word[i], sets[i].data());
        const std::vector<Partial> words = collectWords(word, sets, spellDic.entries[n - 1]);
        if (words.empty() || words.front().path.size() != n) return 1;
        const int best = chooseWord(word, words);
        if (best >= 0) applyWord(word, words[static_cast<size_t>(best)]);
    } catch (const std::bad_alloc &) {
        return kOutOfMemory;
    }
    return 1;
}

}  // namespace

void spell::letterSet(const RECG *r, unsigned char set[10]) {
    std::fill(set, set + 10, 0);
    set[0] = asciiOf(r->code[0]);
    for (int j = 1; j < r->candCount && j < 10; ++j) {
        const unsigned char b = asciiOf(r->code[j]);
        // With a first distance of 40, a candidate at 149 is still accepted and one at 150 is not.
        // Refused and repeated candidates leave a 0 in their place, so that entry numbers stay
        // equal to candidate numbers.
        if (b == 0 || r->dist[j] > r->dist[0] + 109) continue;
        bool seen = false;
        for (int e = 0; e < j; ++e) seen = seen || set[e] == b;
        if (!seen) set[j] = b;
    }
}

extern "C" {

int spellCorrectFld(FLD *fld) {
    if (fld == nullptr || fld->Lp == nullptr) return 1;
    auto *text = static_cast<unsigned char *>(MALLOC(kMaxLetters + 16));
    if (text == nullptr) return 0;
    int status = 1;
    // Lines and boxes both form rings whose head carries no data, so each walk starts at Np and
    // ends on meeting the head again.
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp && status == 1; line = line->Np) {
        RECG *head = line->Rrp;
        if (head == nullptr || spellDic.lengths == 0) continue;
        std::vector<RECG *> word;
        for (RECG *r = head->Np;; r = r->Np) {
            // The head of the ring ends a word just as a space does; otherwise the last word of
            // the line would never be corrected.
            if (r == head || isSpaceRecord(r)) {
                // Words of more than 66 boxes are passed over. This also bounds what correctWord
                // writes into text, which has 80 bytes for the letters and the closing zero.
                if (!word.empty() && word.size() <= kMaxLetters + 2)
                    status = correctWord(word, text);
                word.clear();
                if (r == head || status != 1) break;
                continue;
            }
            word.push_back(r);
        }
    }
    FREE(text, 0);
    return status;
}

int loadSpellDic(const char *path) {
    // The old dictionary goes first, so after a failed load, even for a file that does not open,
    // no dictionary is in place.
    releaseDic();
    FILE *f = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (f == nullptr) return kNotOpened;
    const int status = loadFrom(f);
    std::fclose(f);
    // A failed load can leave the trie or some of the tables allocated; they are given back here,
    // so the loading functions can return at once on an error.
    if (status != kLoaded) releaseDic();
    return status;
}

int freeSpellDic(void) {
    releaseDic();
    return 1;
}

// Also the length of the longest word that correction can handle, and 0 while nothing is loaded.
uint32_t spellDicLengths(void) {
    return spellDic.lengths;
}

}  // extern "C"
