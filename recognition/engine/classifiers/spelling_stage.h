/*
 * classifiers/spelling_stage.h (stage header): the double-array word trie and the Latin spelling
 * correction.
 *
 *   Word trie    WordTrie, newWordTrie, loadWordTrie, lookupWordTrie, freeWordTrie,
 *                saveWordTrie, insertWordTrie
 *   Spelling     spellCorrectFld, loadSpellDic, freeSpellDic, writeSpellDic, spellDicLengths
 *
 * The trie maps byte strings (ended by a 0 byte, which is part of the path) to positive word
 * ids. Cell 1 is the root, cell 0 the head of the free list; check[1] holds the last cell.
 * The spelling dictionary ("SpellCard" file: header, trie, length entries, letter-pair tables)
 * is process-wide; no stage of the engine loads it, so the correction is inert in recognition.
 */
#ifndef ENOMEN_SPELLING_H
#define ENOMEN_SPELLING_H

#include <stdint.h>
#include <stdio.h>

#include "enomen_records.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WordTrie {
    int32_t *base;
    int32_t *check;
    int32_t cells;
    int32_t *idTable; /* terminal cell of each word id, or null */
    int32_t idTableSize;
    int32_t spare;
} WordTrie;

/* An empty trie (no cells, no id table), or null when no memory. */
WordTrie *newWordTrie(void);
/* Reads the trie's file form at the file's position: 0; -5 a wrong magic or version, a cell
 * count below 2, a last cell other than N - 1, a negative id table size or an array beyond the
 * file's end; -4 no memory. The arrays the trie held are released first. */
int loadWordTrie(WordTrie *trie, FILE *file);
/* The word id (positive), or -2 when the key is not in the trie. */
int lookupWordTrie(const WordTrie *trie, const char *key);
/* 0, the arrays and the trie released; -1 for null. */
int freeWordTrie(WordTrie *trie);
/* Writes the file form: 0; -3 a write failed. */
int saveWordTrie(const WordTrie *trie, FILE *file);
/* 0 inserted (*out = -id); -7 the key is there already (*out = its id); -6 id not positive;
 * -4 no memory. keep != 0 records the key's terminal cell in the id table. */
int insertWordTrie(WordTrie *trie, const char *key, int32_t id, int32_t *out, int keep);

/* Moves first candidates to spell a listed word where a line's word is not in the list: 1; 0
 * no work buffer; -111 no memory while collecting candidate words. Null or lineless: 1. */
int spellCorrectFld(FLD *fld);
/* Loads the spelling dictionary: 1; -121 not opened; -123 a wrong or damaged file; -110 no
 * memory. On failure everything read is released and the dictionary stays empty. */
int loadSpellDic(const char *path);
/* Releases the pair tables, the length entries and the trie: 1. */
int freeSpellDic(void);
/* The number of word lengths the loaded dictionary corrects (0 when none is loaded). */
uint32_t spellDicLengths(void);
/* Writes a spelling dictionary of the words (A to Z, 1 to 64 letters each; others are passed
 * over, repeats kept once) to path: 1; -121 the file cannot be made; -110 no memory. */
int writeSpellDic(const char *const *words, int32_t count, const char *path);

#ifdef __cplusplus
}
#endif

#endif
