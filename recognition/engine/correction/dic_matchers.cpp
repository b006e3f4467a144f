/*
 * dic_matchers.cpp: dictionary words matched along the recognised characters.
 *
 *   Word trees    matchWordInDicFile, matchTownWordInDicFile, isStateSetNonEmpty
 *   City tree     matchCityWordInDic
 *   Town trees    matchTownInZipDic
 *   Word lists    collectDicWordMatches, freeDicMatchList
 *   Private       walkDicTree (one tree level, recursive), advanceBy
 *
 * The recursive matchers try every entry of a node against the current character's
 * candidates and go down each child, keeping the best word by the share of the path's codes
 * found (characters matched over the depth); the greedy ones follow the closest entry only.
 * A code found as a character split in two or three boxes moves the walk on by as many
 * characters; a space entry (0x8140) moves it on by none. In the word and town trees a bar read
 * first stands for a capital I.
 */
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>

#include "correction.h"
#include "postal_dic_reader.h"
#include "enomen_kinds.h"
#include "correction/postal_stage.h"
#include "correction/correction_stage.h"

namespace {

using pdic::be16;
using pdic::be24;
using pdic::be32;
using pdic::DicBlock;
using pdic::entriesFit;

// The deepest path a matcher follows: no dictionary word is longer, and a file whose child
// offsets form a cycle ends here.
constexpr int kMaxPath = 258;

// The three layouts the recursive walk reads.
enum class Tree { Word, Town, City };

// A level's running counts (copied from the parent for each entry).
struct MatchState {
    double score = 0;
    int32_t tried = 0;
    int32_t matched = 0;
    int32_t distSum = 0;
};

// The best word so far: its counts, path and value (payload, or the city code).
struct MatchBest {
    MatchState state;
    int depth = 0;
    uint16_t path[kMaxPath] = {};
    uint8_t payload[8] = {};
    uint16_t cityCode = 0;
};

// One walk's settings and its shared path (position d - 1 written at depth d).
struct Walk {
    FLD *list;
    FILE *file;
    Tree tree;
    uint8_t kind;
    uint16_t path[kMaxPath];
    MatchBest best;
};

bool payloadSet(const uint8_t *payload) {
    for (int i = 0; i < 8; ++i) {
        if (payload[i] != 0) return true;
    }
    return false;
}

// A sans-serif capital I is one bar: a romanised name's Ｉ read as ｜ first, with no Ｉ among
// its near candidates (the bar's distance is often so small that no letter comes near it).
bool standsForCapitalI(const RECG *recg, uint16_t code) {
    return code == eng::sj::cap('I') && recg != nullptr && recg->candCount > 0 &&
           eng::firstCode(recg) == eng::sj::kVBar;
}

bool hasKind(const RECG *recg, uint8_t kind) {
    return recg != nullptr && kindByte(recg) == kind;
}

// Moves the cursor on by n characters within the level's rules. Returns false when the text
// ended (the level is over); *level is raised by a line change, which ends the advance, and
// a character of another kind ends it too.
bool advanceBy(eng::Cursor *at, int n, uint8_t kind, int *level) {
    for (int k = 0; k < n; ++k) {
        const int step = at->next();
        if (step == 0) return false;
        if (step > *level) *level = step;
        if (step > 1) break;
        if (!hasKind(at->recg, kind)) break;
    }
    return true;
}

// One level of the recursive match at depth (1 first) from the node at offset, the parent's
// counts in parent: the highest step level met, or -111 / -123.
int walkDicTree(Walk *walk, eng::Cursor at, uint32_t offset, int depth, const MatchState &parent) {
    if (depth > kMaxPath) return 0;
    DicBlock node;
    const int status = node.read(walk->file, offset);
    if (status != ENG_OK) return status;
    if (node.length() < 2) return 0;
    const uint32_t entries = be16(node.data());
    const uint32_t size = walk->tree == Tree::City ? 7 : 13;
    if (!entriesFit(node.length(), 2, entries, size)) return ENG_ERR_READ;

    int level = 0;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t *entry = node.data() + 2 + size * i;
        const uint16_t code = static_cast<uint16_t>(be16(entry));
        MatchState s = parent;
        int n = 1;
        if (code == eng::sj::kSpace && walk->tree != Tree::City) {
            // A space in the name: the text's own space is stepped over, and a name written
            // without it goes on from the same character.
            ++s.tried;
            ++s.matched;
            n = eng::firstCode(at.recg) == eng::sj::kSpace ? 1 : 0;
        } else {
            int16_t dist = 0;
            int found = findCandCode(at.recg, code, &dist);
            if (found == 0 && walk->tree != Tree::City && standsForCapitalI(at.recg, code)) {
                found = 1;
                dist = at.recg->dist[0];
            }
            if (found > 0) {
                s.distSum += dist;
                ++s.tried;
                ++s.matched;
                n = found;
            } else {
                const int skipDepth = walk->tree == Tree::Town ? 1 : 2;
                if (depth == skipDepth && parent.matched == 0) continue;
                ++s.tried;
            }
        }
        walk->path[depth - 1] = code;
        s.score = static_cast<double>(s.matched) / depth;
        if (walk->tree != Tree::City && s.score < 0.5) continue;

        const uint8_t *payload = entry + 2;
        const uint16_t cityCode =
            walk->tree == Tree::City ? static_cast<uint16_t>(be16(entry + 2)) : 0;
        const bool ends = walk->tree == Tree::City ? cityCode != 0 : payloadSet(payload);
        MatchBest &best = walk->best;
        if (ends && s.score >= best.state.score && s.matched >= best.state.matched) {
            best.state = s;
            best.depth = depth;
            std::memcpy(best.path, walk->path, sizeof(uint16_t) * depth);
            if (walk->tree == Tree::City) {
                best.cityCode = cityCode;
            } else {
                std::memcpy(best.payload, payload, 8);
            }
        }

        const uint32_t child = walk->tree == Tree::City ? be24(entry + 4) : be24(entry + 10);
        if (child == 0) continue;
        eng::Cursor next = at;
        if (!advanceBy(&next, n, walk->kind, &level)) return level;
        if (level > 1 || !hasKind(next.recg, walk->kind)) break;
        const int below = walkDicTree(walk, next, child, depth + 1, s);
        if (below < 0) return below;
    }
    return level;
}

// The outputs of a recursive walk whose best scored at least limit: 1, -111.
int handOutBest(const MatchBest &best, bool ends, double limit, uint16_t **codes, int16_t *avgDist,
                int *length) {
    if (avgDist != nullptr) *avgDist = 0;
    if (length != nullptr) *length = 0;
    if (!ends || best.state.score < limit || best.state.tried <= 0) return ENG_OK;
    uint16_t *copy = pdic::copyCodes(best.path, best.depth);
    if (copy == nullptr) return ENG_ERR_MEMORY;
    if (codes != nullptr) {
        *codes = copy;
    } else {
        std::free(copy);
    }
    if (length != nullptr) *length = best.state.tried;
    if (avgDist != nullptr) *avgDist = static_cast<int16_t>(best.state.distSum / best.state.tried);
    return ENG_OK;
}

bool usableList(const FLD *list) {
    return list != nullptr && list->Np != list;
}

// The word-tree matchers: kind '7' (word) or 'R' (town).
int matchWordTree(FLD *list, RECG *recg, FILE *file, Tree tree, uint16_t **codes, uint8_t *payload,
                  int16_t *avgDist, int *length) {
    if (length != nullptr) *length = 0;
    if (avgDist != nullptr) *avgDist = 0;
    const uint8_t kind = tree == Tree::Town ? KIND_CITY : KIND_UNDETERMINED;
    if (!usableList(list) || !hasKind(recg, kind) || file == nullptr) return 0;
    std::rewind(file);
    if (std::ferror(file) != 0) return 0;
    eng::Cursor at;
    if (!eng::cursorAt(list, recg, &at)) return 0;
    auto walk = std::make_unique<Walk>(Walk{list, file, tree, kind, {}, {}});
    const int level = walkDicTree(walk.get(), at, 0, 1, MatchState{});
    if (level < 0) return level;
    const MatchBest &best = walk->best;
    const bool ends = payloadSet(best.payload);
    const int status = handOutBest(best, ends, 0.8, codes, avgDist, length);
    if (status != ENG_OK) return status;
    if (ends && best.state.score >= 0.8 && payload != nullptr) {
        std::memcpy(payload, best.payload, 8);
    }
    return level;
}

}  // namespace

int isStateSetNonEmpty(const uint8_t *set) {
    return set != nullptr && payloadSet(set) ? 1 : 0;
}

int matchWordInDicFile(FLD *list, RECG *recg, FILE *file, uint16_t **codes, uint8_t *payload,
                       int16_t *avgDist, int *length) {
    return matchWordTree(list, recg, file, Tree::Word, codes, payload, avgDist, length);
}

int matchTownWordInDicFile(FLD *list, RECG *recg, FILE *file, uint16_t **codes, uint8_t *payload,
                           int16_t *avgDist, int *length) {
    return matchWordTree(list, recg, file, Tree::Town, codes, payload, avgDist, length);
}

int matchCityWordInDic(FLD *list, RECG *recg, FILE *file, int prefecture, uint16_t **codes,
                       uint16_t *cityCode, int16_t *avgDist, int *length) {
    if (length != nullptr) *length = 0;
    if (avgDist != nullptr) *avgDist = 0;
    if (!usableList(list) || !hasKind(recg, KIND_UNDETERMINED) || file == nullptr ||
        std::ferror(file) != 0) {
        return 0;
    }
    uint32_t offset = 3;
    double limit = 0.8;
    if (prefecture != 0) {
        const int status = readDicGroupOffset(file, prefecture, &offset);
        if (status != ENG_OK) return status;
        limit = 0.65;
    }
    eng::Cursor at;
    if (!eng::cursorAt(list, recg, &at)) return 0;
    auto walk = std::make_unique<Walk>(Walk{list, file, Tree::City, KIND_UNDETERMINED, {}, {}});
    const int level = walkDicTree(walk.get(), at, offset, 1, MatchState{});
    if (level < 0) return level;
    const MatchBest &best = walk->best;
    const bool ends = best.cityCode != 0;
    const int status = handOutBest(best, ends, limit, codes, avgDist, length);
    if (status != ENG_OK) return status;
    if (ends && best.state.score >= limit && cityCode != nullptr) *cityCode = best.cityCode;
    return level;
}

/*
 * matchTownInZipDic
 * Notes:
 *   1. The length counts the characters the chosen codes covered (a split character counts
 *      its boxes); the codes are the whole path, which may run past the last town name.
 */
int matchTownInZipDic(FLD *list, RECG *recg, FILE *zip, int cityCode, uint16_t **codes,
                      char *postal, int16_t *avgDist, int *length) {
    if (length != nullptr) *length = 0;
    if (avgDist != nullptr) *avgDist = 0;
    if (!usableList(list) || !hasKind(recg, KIND_UNDETERMINED) || zip == nullptr ||
        std::ferror(zip) != 0) {
        return 0;
    }
    uint8_t record[12];
    int status = pdic::readZipCityRecord(zip, cityCode, record);
    if (status != ENG_OK) return status == 0 ? ENG_ERR_READ : status;
    if (record[1] != 0 && postal != nullptr) {
        std::memcpy(postal, record + 1, 7);
        postal[7] = 0;
    }
    DicBlock node;
    const uint32_t root = be24(record + 9);
    if (root == 0) return 0;
    status = node.read(zip, root);
    if (status != ENG_OK) return status;
    eng::Cursor at;
    if (!eng::cursorAt(list, recg, &at)) return 0;

    uint16_t path[kMaxPath];
    int depth = 0;
    int32_t runDist = 0, runCount = 0, keptDist = 0, keptCount = 0;
    int level = 0;
    bool useRunning = false;
    while (depth < kMaxPath) {
        const uint32_t entries = node.length() > 0 ? node.data()[0] : 0;
        if (!entriesFit(node.length(), 1, entries, 13)) return ENG_ERR_READ;
        const uint8_t *chosen = nullptr;
        int16_t chosenDist = 0;
        int chosenN = 0;
        for (uint32_t i = 0; i < entries; ++i) {
            const uint8_t *e = node.data() + 1 + 13 * i;
            int16_t dist = 0;
            const int found = findCandCode(at.recg, static_cast<uint16_t>(be16(e)), &dist);
            if (found > 0 && (chosen == nullptr || dist < chosenDist)) {
                chosen = e;
                chosenDist = dist;
                chosenN = found;
            }
        }
        if (chosen == nullptr) break;
        runDist += chosenDist;
        runCount += chosenN;
        path[depth++] = static_cast<uint16_t>(be16(chosen));
        if (chosen[2] != 0) {
            keptDist = runDist;
            keptCount = runCount;
            if (postal != nullptr) {
                std::memcpy(postal, chosen + 2, 7);
                postal[7] = 0;
            }
        }
        const uint32_t child = be24(chosen + 10);
        if (child != 0) {
            status = node.read(zip, child);
            if (status != ENG_OK) return status;
        }
        bool goesOn = true;
        for (int k = 0; k < chosenN && goesOn; ++k) {
            const int step = at.next();
            if (step == 0) {
                goesOn = false;
                break;
            }
            if (step > level) level = step;
            if (!hasKind(at.recg, KIND_UNDETERMINED)) goesOn = false;
        }
        if (child == 0 || !goesOn) {
            useRunning = true;
            break;
        }
    }
    if (depth >= kMaxPath) useRunning = true;
    const int32_t count = useRunning ? runCount : keptCount;
    const int32_t dist = useRunning ? runDist : keptDist;
    if (length != nullptr) *length = count;
    if (count >= 1) {
        if (avgDist != nullptr) *avgDist = static_cast<int16_t>(dist / count);
        uint16_t *copy = pdic::copyCodes(path, depth);
        if (copy == nullptr) return ENG_ERR_MEMORY;
        if (codes != nullptr) {
            *codes = copy;
        } else {
            std::free(copy);
        }
    }
    return level;
}

void freeDicMatchList(DicWordMatch **matches) {
    if (matches == nullptr) return;
    DicWordMatch *at = *matches;
    while (at != nullptr) {
        DicWordMatch *next = at->next;
        std::free(at->word);
        std::free(at);
        at = next;
    }
    *matches = nullptr;
}

/*
 * collectDicWordMatches
 * Notes:
 *   1. Word-list tree nodes: a 2-byte count and 8-byte entries (code, the block offset of the
 *      entry's word list, the 32-bit offset of the child); a word list is a count byte and as
 *      many zero-terminated words, all within the block.
 *   2. Characters whose first candidate is 0x8140 or below (spaces, single-byte codes) are
 *      passed over between the matched ones.
 */
int collectDicWordMatches(FLD *list, RECG *recg, FILE *file, DicWordMatch **matches) {
    if (!usableList(list) || !hasKind(recg, KIND_UNDETERMINED) || file == nullptr ||
        matches == nullptr || std::ferror(file) != 0) {
        return 0;
    }
    eng::Cursor at;
    if (!eng::cursorAt(list, recg, &at)) return 0;
    uint32_t offset = 0;
    int32_t matched = 0, distSum = 0;
    int level = 0;
    for (int depth = 0; depth < kMaxPath; ++depth) {
        DicBlock node;
        const int status = node.read(file, offset);
        if (status != ENG_OK) return status;
        const uint32_t entries = node.length() >= 2 ? be16(node.data()) : 0;
        if (!entriesFit(node.length(), 2, entries, 8)) return ENG_ERR_READ;
        const uint8_t *chosen = nullptr;
        int16_t chosenDist = 0;
        int chosenN = 0;
        for (uint32_t i = 0; i < entries; ++i) {
            const uint8_t *e = node.data() + 2 + 8 * i;
            int16_t dist = 0;
            const int found = findCandCode(at.recg, static_cast<uint16_t>(be16(e)), &dist);
            if (found > 0 && (chosen == nullptr || dist < chosenDist)) {
                chosen = e;
                chosenDist = dist;
                chosenN = found;
            }
        }
        if (chosen == nullptr) break;
        matched += chosenN;
        distSum += chosenDist;
        if (const uint32_t wordList = be16(chosen + 2); wordList != 0) {
            if (wordList >= node.length()) return ENG_ERR_READ;
            const uint8_t *p = node.data() + wordList;
            const uint8_t *end = node.data() + node.length();
            const int words = *p++;
            for (int w = 0; w < words; ++w) {
                const uint8_t *zero = static_cast<const uint8_t *>(std::memchr(p, 0, end - p));
                if (zero == nullptr) return ENG_ERR_READ;
                auto *item = static_cast<DicWordMatch *>(std::calloc(1, sizeof(DicWordMatch)));
                char *word = static_cast<char *>(std::calloc(zero - p + 1, 1));
                if (item == nullptr || word == nullptr) {
                    std::free(item);
                    std::free(word);
                    return ENG_ERR_MEMORY;
                }
                std::memcpy(word, p, zero - p);
                item->word = word;
                item->matched = matched;
                item->avgDist = static_cast<int16_t>(matched > 0 ? distSum / matched : 0);
                item->next = *matches;
                *matches = item;
                p = zero + 1;
            }
        }
        offset = be32(chosen + 4);
        if (offset == 0) break;
        for (int k = 0; k < chosenN; ++k) {
            const int step = at.next();
            if (step == 0) return 4;
            if (step > level) level = step;
        }
        while (eng::firstCode(at.recg) <= eng::sj::kSpace) {
            const int step = at.next();
            if (step == 0) return 4;
            if (step > level) level = step;
        }
        if (!hasKind(at.recg, KIND_UNDETERMINED)) break;
    }
    return level;
}
