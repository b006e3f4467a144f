/*
 * spell_internal.h: the parts of the word trie and the spelling correction that the dictionary
 * makers and the tests reach.
 *
 *   spell::growWordTrie, spell::letterSet, spell::kPairs, spell::bytesLeft
 */
#ifndef ENOMEN_SPELL_INTERNAL_H
#define ENOMEN_SPELL_INTERNAL_H

#include <cstdio>

#include "classifiers/spelling_stage.h"

namespace spell {

/* The pair tables of a word length in the spelling dictionary: one per ordered pair of the 26
 * letters. */
constexpr int kPairs = 676;

/* Bytes from the position to the end of the file, or -1 when not seekable. */
inline long bytesLeft(FILE *file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0) return -1;
    return end - here;
}

/* The first growth makes 1024 cells; later ones (int)(N x 1.1) cells, at least N + 256, the
 * new cells linked at the end of the free list: 0, or -4 when no memory (the trie unchanged). */
int growWordTrie(WordTrie *trie);

/* The letters a box offers: entry 0 its first candidate's byte, entry j the byte of candidate
 * j when its distance is within the first's + 109 and the byte stands at no earlier entry,
 * else 0. */
void letterSet(const RECG *recg, unsigned char set[10]);

}  // namespace spell

#endif
