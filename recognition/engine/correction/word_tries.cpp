/*
 * word_tries.cpp: word lists held in memory, matched along the recognised characters, and
 * the name-pair markers built on them. No step of the correction pipeline calls these.
 *
 *   Tries      loadWordTrieFromText, freeWordTreeDic, freeWordTreeNodes, findBestTrieChild,
 *              matchRecgRunInWordTrie
 *   Arrays     loadWordArrayFromText, freeWordArray
 *   Markers    markTrieWords, markNamePairsFromTries, markNamePairsFromDic
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "correction.h"
#include "enomen_kinds.h"
#include "correction/postal_stage.h"
#include "correction/correction_stage.h"

namespace {

// Lines read from a word file.
constexpr int kLineBytes = 1024;

// The leading run of two-byte codes of a line (lines starting below 0x80 give none).
std::vector<uint16_t> lineCodes(const char *line) {
    std::vector<uint16_t> codes;
    const auto *b = reinterpret_cast<const uint8_t *>(line);
    if (b[0] < 0x80) return codes;
    for (size_t i = 0; b[i] >= 0x80 && b[i + 1] >= 0x40; i += 2) {
        codes.push_back(static_cast<uint16_t>(b[i] << 8 | b[i + 1]));
    }
    return codes;
}

// The characters of the walk: unassigned, on one line.
bool walkable(const RECG *recg) {
    return recg != nullptr && kindByte(recg) == KIND_UNDETERMINED;
}

// Moves n characters on; false when the text, the line or the unassigned run ends first.
bool moveOn(eng::Cursor *at, int n) {
    for (int k = 0; k < n; ++k) {
        if (at->next() != 1 || !walkable(at->recg)) return false;
    }
    return true;
}

// A word found at the cursor: its codes, characters covered and mean distance.
struct TrieWord {
    std::vector<uint16_t> codes;
    int covered = 0;
    int16_t dist = 0;
};

// matchRecgRunInWordTrie at a cursor position, with the characters it covered.
TrieWord trieWordAt(const WordTrieNode *holder, eng::Cursor at) {
    TrieWord w;
    const WordTrieNode *level = holder != nullptr ? holder->child : nullptr;
    int32_t distSum = 0;
    bool skipped = false;
    while (level != nullptr && walkable(at.recg)) {
        int16_t d = 0;
        int n = 0;
        const WordTrieNode *best = findBestTrieChild(level, at.recg, &d, &n);
        if (best == nullptr && !skipped && w.codes.size() >= 2) {
            // One unreadable character is let through when the next one goes on in the trie.
            eng::Cursor after = at;
            if (moveOn(&after, 1)) {
                for (const WordTrieNode *c = level; c != nullptr && best == nullptr; c = c->next) {
                    int16_t d2 = 0;
                    int n2 = 0;
                    if (findBestTrieChild(c->child, after.recg, &d2, &n2) != nullptr) best = c;
                }
            }
            if (best != nullptr) {
                skipped = true;
                d = at.recg->candCount > 0 ? at.recg->dist[0] : 0;
                n = 1;
            }
        }
        if (best == nullptr) break;
        w.codes.push_back(best->code);
        distSum += d;
        w.covered += n;
        level = best->child;
        if (!moveOn(&at, n)) break;
    }
    if (!w.codes.empty()) w.dist = static_cast<int16_t>(distSum / static_cast<int>(w.codes.size()));
    return w;
}

// Writes a word's characters from the cursor with kind and step (codes written when
// writeMode is 1); the cursor moves past them. 1, or 0 when the walk ran out.
int writeWord(FLD *list, eng::Cursor *at, const std::vector<uint16_t> &codes, uint8_t kind,
              int16_t dist, int8_t step, int writeMode) {
    std::vector<uint16_t> word = codes;
    word.push_back(0);
    return applyWordAtPosition(list, &at->fld, &at->lineHead, &at->line, &at->recg, word.data(),
                               static_cast<int>(codes.size()), kind, dist, step, writeMode);
}

// The first codes of count characters from the cursor (the text's own spelling).
std::vector<uint16_t> ownCodes(eng::Cursor at, int count) {
    std::vector<uint16_t> codes;
    for (int i = 0; i < count; ++i) {
        codes.push_back(eng::firstCode(at.recg));
        if (i + 1 < count && at.next() == 0) break;
    }
    return codes;
}

// The deepest word of a word-list tree at the cursor: characters matched and distance, or 0.
int dicWordAt(FLD *list, RECG *recg, FILE *file, int16_t *dist) {
    DicWordMatch *matches = nullptr;
    int matched = 0;
    if (collectDicWordMatches(list, recg, file, &matches) >= 0 && matches != nullptr) {
        matched = matches->matched;
        *dist = matches->avgDist;
    }
    freeDicMatchList(&matches);
    return matched;
}

// Calls visit at every unassigned character of the list; visit returns the cursor to go on
// from (or leaves it, to step once).
template <class Visit>
int forEachStart(FLD *list, Visit visit) {
    if (list == nullptr || list->Np == list) return 0;
    eng::Cursor at;
    at.list = list;
    if (findRecgOwner(list, nullptr, &at.fld, &at.line) != 1 || at.line->Rrp == nullptr) return 0;
    at.lineHead = at.fld->Lp;
    at.recgHead = at.line->Rrp;
    at.recg = at.recgHead->Np;
    while (at.recg != nullptr && at.recg != at.recgHead) {
        const int status = walkable(at.recg) ? visit(&at) : 0;
        if (status < 0) return status;
        if (status == 0 && at.next() == 0) break;
    }
    return 1;
}

}  // namespace

int loadWordTrieFromText(const char *path, WordTrieNode *holder) {
    if (path == nullptr || holder == nullptr) return ENG_ERR_OPEN;
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr) return ENG_ERR_OPEN;
    char line[kLineBytes + 1];
    int words = 0;
    int nodes = 0;
    int status = ENG_OK;
    while (status == ENG_OK && std::fgets(line, sizeof line, file) != nullptr) {
        const std::vector<uint16_t> codes = lineCodes(line);
        WordTrieNode *parent = holder;
        bool added = false;
        for (uint16_t code : codes) {
            WordTrieNode **slot = &parent->child;
            while (*slot != nullptr && (*slot)->code != code) slot = &(*slot)->next;
            if (*slot == nullptr) {
                *slot = static_cast<WordTrieNode *>(std::calloc(1, sizeof(WordTrieNode)));
                if (*slot == nullptr) {
                    status = ENG_ERR_MEMORY;
                    break;
                }
                (*slot)->code = code;
                ++nodes;
                added = true;
            }
            parent = *slot;
        }
        words += added;
    }
    std::fclose(file);
    if (status != ENG_OK) return status;
    const int nodeBytes = 24;
    std::printf("%s: 読込単語数: %d, 生成ノード数: %d (x %d byte = %d byte)\n", path, words, nodes,
                nodeBytes, nodes * nodeBytes);
    return ENG_OK;
}

void freeWordTreeNodes(WordTrieNode *node) {
    while (node != nullptr) {
        WordTrieNode *next = node->next;
        freeWordTreeNodes(node->child);
        std::free(node);
        node = next;
    }
}

void freeWordTreeDic(WordTrieNode *holder) {
    if (holder == nullptr) return;
    freeWordTreeNodes(holder->child);
    holder->child = nullptr;
}

const WordTrieNode *findBestTrieChild(const WordTrieNode *first, RECG *recg, int16_t *dist,
                                      int *covered) {
    const WordTrieNode *best = nullptr;
    for (const WordTrieNode *c = first; c != nullptr; c = c->next) {
        int16_t d = 0;
        const int n = findCandCode(recg, c->code, &d);
        if (n > 0 && (best == nullptr || d < *dist)) {
            best = c;
            *dist = d;
            if (covered != nullptr) *covered = n;
        }
    }
    return best;
}

int matchRecgRunInWordTrie(FLD *list, RECG *recg, const WordTrieNode *holder, uint16_t **codes,
                           int *count, int16_t *avgDist) {
    if (count != nullptr) *count = 0;
    if (avgDist != nullptr) *avgDist = 0;
    eng::Cursor at;
    if (list == nullptr || !walkable(recg) || !eng::cursorAt(list, recg, &at)) return 0;
    const TrieWord w = trieWordAt(holder, at);
    if (w.codes.empty()) return 0;
    if (codes != nullptr) {
        *codes = static_cast<uint16_t *>(std::calloc(w.codes.size() + 1, 2));
        if (*codes == nullptr) return ENG_ERR_MEMORY;
        std::memcpy(*codes, w.codes.data(), w.codes.size() * 2);
    }
    if (count != nullptr) *count = static_cast<int>(w.codes.size());
    if (avgDist != nullptr) *avgDist = w.dist;
    return 1;
}

int loadWordArrayFromText(const char *path, WordArray *array) {
    if (path == nullptr || array == nullptr) return ENG_ERR_OPEN;
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr) return ENG_ERR_OPEN;
    std::vector<std::vector<uint16_t>> words;
    char line[kLineBytes + 1];
    size_t width = 0;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        std::vector<uint16_t> codes = lineCodes(line);
        if (codes.empty()) continue;
        width = std::max(width, codes.size());
        words.push_back(std::move(codes));
    }
    std::fclose(file);
    array->codes = nullptr;
    array->count = static_cast<int>(words.size());
    array->width = static_cast<int>(width);
    if (!words.empty()) {
        array->codes = static_cast<uint16_t *>(std::calloc(words.size() * width, 2));
        if (array->codes == nullptr) return ENG_ERR_MEMORY;
        for (size_t i = 0; i < words.size(); ++i) {
            std::memcpy(array->codes + i * width, words[i].data(), words[i].size() * 2);
        }
    }
    std::printf("%s: 読込単語数: %d (* %d = %d Byte)\n", path, array->count, array->width,
                array->count * array->width * 2);
    return ENG_OK;
}

void freeWordArray(WordArray *array) {
    if (array == nullptr) return;
    std::free(array->codes);
    *array = WordArray{};
}

/*
 * markTrieWords
 *   Every run of at least two codes of the trie found among the unassigned characters is
 *   written with kind 'B' (step 1, its codes as replacement codes): 1, 0 for an empty list.
 */
int markTrieWords(FLD *list, const WordTrieNode *holder) {
    return forEachStart(list, [&](eng::Cursor *at) {
        const TrieWord w = trieWordAt(holder, *at);
        if (w.codes.size() < 2) return 0;
        return writeWord(list, at, w.codes, KIND_FIRST_NAME, w.dist, 1, 1) == 1 ? 1 : 0;
    });
}

/*
 * markNamePairsFromTries
 *   A word of the first trie directly followed by one of the second (at least one code each)
 *   is written as kinds 'A' and 'B', the pairs numbered 1, 2, ... in the step byte.
 */
int markNamePairsFromTries(FLD *list, const WordTrieNode *lastNames,
                           const WordTrieNode *firstNames) {
    int8_t pair = 0;
    return forEachStart(list, [&](eng::Cursor *at) {
        const TrieWord a = trieWordAt(lastNames, *at);
        if (a.codes.empty()) return 0;
        eng::Cursor after = *at;
        if (!moveOn(&after, a.covered)) return 0;
        const TrieWord b = trieWordAt(firstNames, after);
        if (b.codes.empty() || pair == INT8_MAX) return 0;
        ++pair;
        if (writeWord(list, at, a.codes, KIND_LAST_NAME, a.dist, pair, 1) != 1) return 0;
        return writeWord(list, at, b.codes, KIND_FIRST_NAME, b.dist, pair, 1) == 1 ? 1 : 0;
    });
}

/*
 * markNamePairsFromDic
 *   Two words of a word-list tree found one right after the other: the characters of the
 *   first get kind 'A', those of the second 'B' (their own codes kept), numbered as pairs.
 */
int markNamePairsFromDic(FLD *list, FILE *file) {
    int8_t pair = 0;
    return forEachStart(list, [&](eng::Cursor *at) {
        int16_t distA = 0;
        int16_t distB = 0;
        const int a = dicWordAt(list, at->recg, file, &distA);
        if (a <= 0) return 0;
        eng::Cursor after = *at;
        if (!moveOn(&after, a)) return 0;
        const int b = dicWordAt(list, after.recg, file, &distB);
        if (b <= 0 || pair == INT8_MAX) return 0;
        ++pair;
        const std::vector<uint16_t> first = ownCodes(*at, a);
        const std::vector<uint16_t> second = ownCodes(after, b);
        if (writeWord(list, at, first, KIND_LAST_NAME, distA, pair, 0) != 1) return 0;
        return writeWord(list, at, second, KIND_FIRST_NAME, distB, pair, 0) == 1 ? 1 : 0;
    });
}
