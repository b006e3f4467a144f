/*
 * spell_writer.cpp: makes a spelling dictionary file from a word list (the dictionary maker and
 * the tests).
 *
 *   Public      writeSpellDic
 *
 * Words of A to Z get ids 1, 2, ... in list order (a repeat keeps its first id); entry n of the
 * file counts the words of n + 1 letters, and each of its n pair tables lists those words' ids
 * grouped by the letter pair at that place.
 */
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "enomen.h"
#include "classifiers/spelling_stage.h"
#include "spell_internal.h"

namespace {

bool put32(FILE *f, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16),
                                static_cast<unsigned char>(u >> 24)};
    return std::fwrite(b, 1, 4, f) == 4;
}

bool plainWord(const char *w, size_t *length) {
    size_t n = 0;
    for (; w[n] != 0; ++n)
        if (w[n] < 'A' || w[n] > 'Z') return false;
    *length = n;
    return n >= 1 && n <= 64;
}

struct Listed {
    std::string text;
    int32_t id;
};

/* The file after the trie: length entries, then the pair tables. */
bool writeTables(FILE *f, const std::vector<std::vector<Listed>> &byLength) {
    for (const auto &words : byLength)
        if (!put32(f, 0) || !put32(f, static_cast<int32_t>(words.size()))) return false;
    for (size_t n = 1; n < byLength.size(); ++n) {
        const auto &words = byLength[n];
        if (words.empty()) continue;
        for (size_t k = 1; k <= n; ++k) {
            std::vector<std::vector<int32_t>> pairs(spell::kPairs);
            for (const Listed &w : words)
                pairs[26 * (w.text[k - 1] - 'A') + (w.text[k] - 'A')].push_back(w.id);
            int32_t start = 0;
            for (const auto &ids : pairs) {
                if (!put32(f, start) || !put32(f, static_cast<int32_t>(ids.size()))) return false;
                start += static_cast<int32_t>(ids.size());
            }
            for (const auto &ids : pairs)
                for (int32_t id : ids)
                    if (!put32(f, id)) return false;
        }
    }
    return true;
}

int writeAll(FILE *f, const char *const *words, int32_t count, WordTrie *trie) {
    std::vector<std::vector<Listed>> byLength;
    int32_t nextId = 1;
    for (int32_t i = 0; i < count; ++i) {
        size_t n = 0;
        if (words[i] == nullptr || !plainWord(words[i], &n)) continue;
        int32_t out = 0;
        const int status = insertWordTrie(trie, words[i], nextId, &out, 0);
        if (status == -7) continue;
        if (status != 0) return ENG_ERR_DIC_MEMORY;
        if (byLength.size() < n) byLength.resize(n);
        byLength[n - 1].push_back(Listed{words[i], nextId++});
    }
    static const char magic[10] = {'S', 'p', 'e', 'l', 'l', 'C', 'a', 'r', 'd', 0};
    const unsigned char head[14] = {1, 0};
    if (std::fwrite(magic, 1, 10, f) != 10 || std::fwrite(head, 1, 14, f) != 14 || !put32(f, 0) ||
        !put32(f, static_cast<int32_t>(byLength.size())) || saveWordTrie(trie, f) != 0 ||
        !writeTables(f, byLength))
        return ENG_ERR_OPEN;
    return 1;
}

}  // namespace

extern "C" int writeSpellDic(const char *const *words, int32_t count, const char *path) {
    FILE *f = path != nullptr ? std::fopen(path, "wb") : nullptr;
    if (f == nullptr) return ENG_ERR_OPEN;
    WordTrie *trie = newWordTrie();
    int status = -110;
    if (trie != nullptr) {
        try {
            status = writeAll(f, words, count, trie);
        } catch (const std::bad_alloc &) {
            status = -110;
        }
        freeWordTrie(trie);
    }
    if (std::fclose(f) != 0 && status == 1) status = -121;
    return status;
}
