/*
 * name_dictionaries.cpp: the city and surname trees of the Chinese build.
 *
 *   Loading    loadNameDictionaries, loadNameDictionariesNamed, loadWordTreeFile,
 *              freeNameDictionaries, cityNameTree, surnameTree
 *   Lookups    matchSurnamePath_CHN, lookupSurname_CHN, matchRecgRunInNameTrie
 *
 * Each file holds one word a line in two-byte GB characters (lead byte with the high bit set);
 * a line starting with a single-byte character is no word, a word ends at the first
 * single-byte character or at the last whole byte pair. The trees are the base engine's word
 * tries (WordTrieNode, freed with freeWordTreeDic) without end marks: every prefix of a word is
 * a path, so the base walker matchRecgRunInWordTrie reads the city tree as it reads its own.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include <vector>

#include "chn_stage.h"
#include "correction/correction.h"
#include "correction/postal_stage.h"
#include "enomen.h"
#include "enomen_kinds.h"
#include "enomen_build_profile.h"

namespace {

// Lines are read in 1024-byte pieces; the rest of a longer line is no word.
constexpr int kWordLineBytes = 1024;
// Longest folder text the loader takes.
constexpr size_t kFolderMax = 1000;
// Longest surname path the walk records.
constexpr int kSurnameCodesMax = 256;

WordTrieNode cityRoot{};
WordTrieNode surnameRoot{};

std::string wordFilePath(const char *folder, const char *stem, const char *suffix) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    return path + stem + suffix + ".dic";
}

// The child of node with the code, appended at the end of its children when absent; null when
// no node can be allocated.
WordTrieNode *childWithCode(WordTrieNode *node, uint16_t code) {
    WordTrieNode **slot = &node->child;
    while (*slot != nullptr && (*slot)->code != code) slot = &(*slot)->next;
    if (*slot == nullptr) {
        *slot = static_cast<WordTrieNode *>(CALLOC(1, sizeof(WordTrieNode)));
        if (*slot == nullptr) return nullptr;
        (*slot)->code = code;
    }
    return *slot;
}

const WordTrieNode *findChild(const WordTrieNode *node, uint16_t code) {
    for (const WordTrieNode *c = node->child; c != nullptr; c = c->next) {
        if (c->code == code) return c;
    }
    return nullptr;
}

}  // namespace

namespace eng {

WordTrieNode *cityNameTree() {
    return &cityRoot;
}

WordTrieNode *surnameTree() {
    return &surnameRoot;
}

int loadWordTreeFile(const char *path, WordTrieNode *root) {
    // A repeated load replaces the older tree.
    freeWordTreeDic(root);
    *root = WordTrieNode{};
    FILE *file = path != nullptr ? std::fopen(path, "r") : nullptr;
    if (file == nullptr) return ENG_ERR_OPEN;
    char line[kWordLineBytes];
    bool lineStart = true;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        const size_t length = std::strlen(line);
        const bool first = lineStart;
        lineStart = length > 0 && line[length - 1] == '\n';
        // The rest of a line longer than the buffer is no word.
        if (!first) continue;
        const auto *bytes = reinterpret_cast<const uint8_t *>(line);
        if (length == 0 || bytes[0] < 0x80) continue;
        WordTrieNode *node = root;
        // A pair is a lead byte with the high bit set and a trail byte (0x40 and above).
        for (size_t i = 0; i + 1 < length && bytes[i] >= 0x80 && bytes[i + 1] >= 0x40; i += 2) {
            node = childWithCode(node, static_cast<uint16_t>(bytes[i] << 8 | bytes[i + 1]));
            if (node == nullptr) {
                std::fclose(file);
                return ENG_ERR_MEMORY;
            }
        }
    }
    std::fclose(file);
    return ENG_OK;
}

int loadNameDictionariesNamed(const char *folder, const char *suffix) {
    if (folder == nullptr || std::strlen(folder) > kFolderMax) return ENG_NOTHING;
    const int status =
        loadWordTreeFile(wordFilePath(folder, "cityName", suffix).c_str(), &cityRoot);
    if (status != ENG_OK) {
        // The surname file is not read: no tree of an earlier load stays behind.
        freeWordTreeDic(&surnameRoot);
        surnameRoot = WordTrieNode{};
        return status;
    }
    return loadWordTreeFile(wordFilePath(folder, "sei", suffix).c_str(), &surnameRoot);
}

int loadNameDictionaries(const char *folder) {
    return loadNameDictionariesNamed(folder, profile::kNameFileSuffix);
}

void freeNameDictionaries() {
    freeWordTreeDic(&cityRoot);
    freeWordTreeDic(&surnameRoot);
}

int matchSurnamePath_CHN(RECG *recg, int32_t maxCount, const WordTrieNode *tree, uint16_t **codes,
                         int32_t *meanDist, int32_t *count) {
    *count = 0;
    if (tree == nullptr || tree->child == nullptr) return 0;
    uint16_t found[kSurnameCodesMax];
    int32_t matched = 0;
    int32_t sum = 0;
    const WordTrieNode *level = tree;
    for (RECG *r = recg; r != nullptr && matched < maxCount && matched < kSurnameCodesMax;
         r = r->Np) {
        const WordTrieNode *node = r->candCount > 0 ? findChild(level, r->code[0]) : nullptr;
        if (node == nullptr) break;
        found[matched++] = node->code;
        sum += r->dist[0];
        if (node->child == nullptr) break;
        level = node;
    }
    *count = matched;
    if (matched == 0) return 0;
    auto *copy =
        static_cast<uint16_t *>(CALLOC(static_cast<unsigned long>(matched) + 1, sizeof(uint16_t)));
    if (copy == nullptr) return ENG_ERR_MEMORY;
    std::memcpy(copy, found, static_cast<size_t>(matched) * sizeof(uint16_t));
    *codes = copy;
    *meanDist = sum / matched;
    return ENG_OK;
}

int lookupSurname_CHN(RECG *recg, int32_t maxCount, int32_t *count, const WordTrieNode *tree) {
    uint16_t *codes = nullptr;
    int32_t meanDist = 0;
    if (matchSurnamePath_CHN(recg, maxCount, tree, &codes, &meanDist, count) != ENG_OK) {
        *count = 0;
        return 0;
    }
    engineFree(codes);
    return ENG_OK;
}

/*
 * matchRecgRunInNameTrie
 *   The walk of matchRecgRunInWordTrie over a name tree, carried on across lines (the step
 *   results kept) and letting one unreadable character through at any level. The characters
 *   are compared with the build's code distance (findCandCode) and stepped with its walker.
 */
int matchRecgRunInNameTrie(FLD *list, RECG *recg, const WordTrieNode *holder, uint16_t **codes,
                           int16_t *dist, int32_t *length) {
    if (codes != nullptr) *codes = nullptr;
    if (dist != nullptr) *dist = 0;
    if (length != nullptr) *length = 0;
    Cursor at;
    if (holder == nullptr || recg == nullptr || kindByte(recg) != KIND_UNDETERMINED ||
        !cursorAt(list, recg, &at)) {
        return 0;
    }
    std::vector<uint16_t> path;
    int32_t sum = 0;
    int32_t consumed = 0;
    int largestStep = 1;
    int reachStep = 1;  // the step that led to the character read next
    bool letThrough = false;
    for (const WordTrieNode *level = holder->child; level != nullptr;) {
        if (kindByte(at.recg) != KIND_UNDETERMINED) break;
        int16_t d = 0;
        int n = 0;
        const WordTrieNode *best = findBestTrieChild(level, at.recg, &d, &n);
        if (best == nullptr && !letThrough) {
            // The node of this level whose children read on the character behind.
            Cursor behind = at;
            if (behind.next() != 0 && kindByte(behind.recg) == KIND_UNDETERMINED) {
                for (const WordTrieNode *c = level; c != nullptr && best == nullptr; c = c->next) {
                    int16_t d2 = 0;
                    int n2 = 0;
                    if (findBestTrieChild(c->child, behind.recg, &d2, &n2) != nullptr) best = c;
                }
            }
            if (best != nullptr) {
                letThrough = true;
                d = at.recg->candCount > 0 ? at.recg->dist[0] : 0;
                n = 1;
            }
        }
        if (best == nullptr) break;
        path.push_back(best->code);
        sum += d;
        consumed += n;
        if (reachStep > largestStep) largestStep = reachStep;
        level = best->child;
        // Over the characters the code covered, then on to the next one.
        bool ended = false;
        for (int k = 0; k < n && !ended; ++k) {
            const int s = at.next();
            if (s == 0) ended = true;
            if (k + 1 < n && s > largestStep) largestStep = s;
            if (k + 1 == n) reachStep = s;
        }
        if (ended) break;
    }
    if (path.empty()) return 0;
    auto *copy = static_cast<uint16_t *>(CALLOC(path.size() + 1, sizeof(uint16_t)));
    if (copy == nullptr) return ENG_ERR_MEMORY;
    std::memcpy(copy, path.data(), path.size() * sizeof(uint16_t));
    if (codes != nullptr) {
        *codes = copy;
    } else {
        engineFree(copy);
    }
    if (dist != nullptr) *dist = static_cast<int16_t>(sum / static_cast<int32_t>(path.size()));
    if (length != nullptr) *length = consumed;
    return largestStep;
}

}  // namespace eng
