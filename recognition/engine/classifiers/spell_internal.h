/*
 * spell_internal.h: the parts of the word trie and the spelling correction that the dictionary
 * makers and the tests reach.
 *
 *   spell::growWordTrie, spell::letterSet
 */
#ifndef ENOMEN_SPELL_INTERNAL_H
#define ENOMEN_SPELL_INTERNAL_H

#include "enomen_spelling.h"

namespace spell {

/* The first growth makes 1024 cells; later ones (int)(N x 1.1) cells, at least N + 256, the
 * new cells linked at the end of the free list: 0, or -4 when no memory (the trie unchanged). */
int growWordTrie(WordTrie *trie);

/* The letters a box offers: entry 0 its first candidate's byte, entry j the byte of candidate
 * j when its distance is within the first's + 109 and the byte stands at no earlier entry,
 * else 0. */
void letterSet(const RECG *recg, unsigned char set[10]);

}  // namespace spell

#endif
