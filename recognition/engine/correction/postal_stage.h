/*
 * correction/postal_stage.h (stage header): the postal and address dictionaries of post-correction
 * (recognition/engine/correction): postal-code lookups and the dictionary word matchers.
 *
 *   Files          openPostalDics, closePostalDics (declared with the frame's stage calls)
 *   Postal codes   PostalLookupResult, lookupPostalCode, freePostalResult,
 *                  lookupPostalAddressCodes
 *   Word trees     matchWordInDicFile, matchTownWordInDicFile, isStateSetNonEmpty
 *   City tree      matchCityWordInDic
 *   Town trees     matchTownInZipDic
 *   Word lists     DicWordMatch, collectDicWordMatches, freeDicMatchList
 *   Addresses      correctJapaneseAddressWithPrefecture, correctJapaneseAddressNoPrefecture,
 *                  matchAddressAtRecg, walkAddressRest, markAddressLineLead,
 *                  markOfficeWordsAfter, markBuildingAfterAddress, markOfficeWordBeforeAddress,
 *                  countCloseRun, isAddressPartKind, writeKnownAddress
 *   In memory      WordTrieNode, WordArray, loadWordTrieFromText, freeWordTreeDic,
 *                  freeWordTreeNodes, findBestTrieChild, matchRecgRunInWordTrie,
 *                  loadWordArrayFromText, freeWordArray, markTrieWords,
 *                  markNamePairsFromTries, markNamePairsFromDic
 *
 * None of these is exported. The matchers start at a RECG and walk the recognised characters
 * (their candidate lists, with look-alikes and split characters) and a dictionary tree
 * together, keeping the best word by the share of its codes found. Codes arrays handed out
 * are zero-terminated, from calloc: free them. Statuses: a walker step level (1 same line, 2
 * next line, 3 another field) or 0; -111 out of memory; -123 unreadable or malformed
 * dictionary.
 */
#ifndef ENOMEN_POSTAL_H
#define ENOMEN_POSTAL_H

#include <stdint.h>
#include <stdio.h>

#include "enomen_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What lookupPostalCode found; cleared at the start of each lookup, released with
 * freePostalResult. */
typedef struct PostalLookupResult {
    char digits[8];       /* the digits read, ASCII, zero-terminated */
    uint16_t cityCode;    /* prefecture x 1000 + municipality */
    uint16_t *prefecture; /* the prefecture's name */
    uint16_t *city;       /* district and municipality names */
    uint16_t *text1;      /* the town name (full matches only) */
    uint16_t *text2;      /* the record's second text (e.g. the office owning the code) */
    uint16_t *text3;      /* its third text */
} PostalLookupResult;

/*
 * lookupPostalCode
 *   in:  list; recg, where the code starts (kind '7' or 'O'); cityNameFile, postalFile
 *   out: result; nameLength, the codes of prefecture, city and (full match) text 1
 *   Return: the largest walker step level met on a match; 0 no code or no match; -111; -123
 *           when the postal file cannot be read or is malformed
 * Notes:
 *   1. Three digits, a hyphen (or any one non-digit, which is stepped over; a hyphen
 *      look-alike gets － as replacement code) and up to four digits. The leaf's record for
 *      the last four digits is a full match; else one for the fourth and fifth digits (a
 *      five-digit match, the last two digits read as zeros); else the area record "0000";
 *      else the first record.
 */
int lookupPostalCode(FLD *list, RECG *recg, FILE *cityNameFile, FILE *postalFile,
                     PostalLookupResult *result, int16_t *nameLength);
/* Frees the five code texts and clears the record. */
void freePostalResult(PostalLookupResult *result);
/* lookupPostalCode; on a match the digits (without terminator) go to digits and prefecture,
 * city and text 1 (at most nameLength codes) to a new array: 1; else the lookup's result;
 * -111. */
int lookupPostalAddressCodes(FLD *list, RECG *recg, FILE *cityNameFile, FILE *postalFile,
                             char *digits, uint16_t **codes, int16_t *nameLength);

/* 1 when any of the 8 bytes is nonzero. */
int isStateSetNonEmpty(const uint8_t *set);

/*
 * matchWordInDicFile
 *   in:  list; recg, an unassigned character (kind '7'); file, a word tree (13-byte entries)
 *   out: codes (the word's spelling), payload (8 bytes), avgDist, length (0: no word)
 *   Return: the step level of the first tree level; 0; -111; -123
 * Notes:
 *   1. A word is kept when at least 0.8 of its codes were found; a space entry (0x8140)
 *      matches with or without a space in the text. A word never continues on another line.
 */
int matchWordInDicFile(FLD *list, RECG *recg, FILE *file, uint16_t **codes, uint8_t *payload,
                       int16_t *avgDist, int *length);
/* matchWordInDicFile over characters of kind 'R' (a town's part of an address). */
int matchTownWordInDicFile(FLD *list, RECG *recg, FILE *file, uint16_t **codes, uint8_t *payload,
                           int16_t *avgDist, int *length);
/*
 * matchCityWordInDic
 *   in:  list, recg (kind '7'); file, the city tree; prefecture, 0 for the whole tree
 *   out: codes, cityCode, avgDist, length (0: no name)
 *   Return: step level; 0 (also when the prefecture is not in the index); -111; -123
 * Notes:
 *   1. A name is kept at a share of at least 0.8 over the whole tree, 0.65 within one
 *      prefecture.
 */
int matchCityWordInDic(FLD *list, RECG *recg, FILE *file, int prefecture, uint16_t **codes,
                       uint16_t *cityCode, int16_t *avgDist, int *length);
/*
 * matchTownInZipDic
 *   in:  list, recg (kind '7'); zip file; cityCode
 *   out: codes (the path walked), postal (7 digits and 0: the city's, then the last town's
 *        passed), avgDist, length (characters up to the last town name passed, or the walk's
 *        when it ran on)
 *   Return: the largest step level met; 0; -111; -123
 * Notes:
 *   1. A greedy walk: at each node the entry found with the least distance.
 */
int matchTownInZipDic(FLD *list, RECG *recg, FILE *zip, int cityCode, uint16_t **codes,
                      char *postal, int16_t *avgDist, int *length);

/* A word of a word-list tree found along the text. */
typedef struct DicWordMatch {
    char *word;                /* zero-terminated, from calloc */
    int32_t matched;           /* characters matched when the word was reached */
    int16_t avgDist;           /* their average distance */
    struct DicWordMatch *next; /* the next (earlier found) word */
} DicWordMatch;

/*
 * collectDicWordMatches
 *   in:  list, recg (kind '7'); file, a word-list tree
 *   out: matches, words pushed at the head as they are reached
 *   Return: the largest step level; 4 when the text ended; 0; -111; -123
 */
int collectDicWordMatches(FLD *list, RECG *recg, FILE *file, DicWordMatch **matches);
/* Frees the list and its words; *matches becomes null. */
void freeDicMatchList(DicWordMatch **matches);

/* ---- Japanese addresses along the city tree and the town trees ---- */

/*
 * correctJapaneseAddressWithPrefecture
 *   in/out: list
 *   in:     cityTree "tesq_toshi_b.dic", zip "tesq_zip_b.dic"; image, the text image
 *   Return: the next address number (1 when no address was found), 0 for an empty list
 * Notes:
 *   1. At every unassigned prefecture name followed by a municipality of its prefecture: the
 *      prefecture 'Q', municipality and town 'R' in dictionary spelling, the rest of the
 *      address 'S' and 'T', the town's postal code 'O', all with the address number; what
 *      stands before the address on its line 'M', 'O' or '8', office words on the line above
 *      'M'.
 */
int correctJapaneseAddressWithPrefecture(FLD *list, FILE *cityTree, FILE *zip, ImageInfo *image);
/* The same without a prefecture: a municipality read with other characters than its name
 * needs a town behind it. Numbers from *addressNumber on. 1, 0 for an empty list. */
int correctJapaneseAddressNoPrefecture(FLD *list, FILE *cityTree, FILE *zip, int16_t *addressNumber,
                                       ImageInfo *image);
/*
 * matchAddressAtRecg
 *   in/out: recg, moved behind the address; addressNumber, incremented per address
 *   in:     prefecture, 1..47 (0 the whole city tree)
 *   out:    postal, 8 bytes: the town's postal code (the municipality's without a town)
 *   Return: 0 no municipality at recg; 4 a write failed; else walkAddressRest's result
 */
int matchAddressAtRecg(FLD *list, RECG **recg, FILE *cityTree, FILE *zip, int prefecture,
                       int16_t *addressNumber, char *postal, ImageInfo *image);
/* Block numbers, unit words and the building from *position (moved along): the step level
 * where the marking ended (1 on the line, 2 next line, 3 next field), 4 at the text's end. */
int walkAddressRest(FLD *list, RECG **position, int16_t number, ImageInfo *image);
/* What precedes the address on its line (lineHead, its character-list head): a postal code
 * 'O', other digits '8', words 'M'. 1, 0 for an empty line. */
int markAddressLineLead(FLD *list, RECG *lineHead, int16_t number, ImageInfo *image);
/* An office word (本社, 支店, 営業所 ...) among the first six characters of the line 'M' with
 * the characters before it. 1, 0 for an empty line. */
int markOfficeWordsAfter(FLD *list, RECG *lineHead, int16_t number);
/* A building word after an address: its line 'T' with the address's number. 1, 0 empty. */
int markBuildingAfterAddress(FLD *list);
/* A line of 本社 (本社事業所, 本社営業所, 本社事務所) alone 'M' with the number of the address
 * that follows. 1, 0 for an empty list. */
int markOfficeWordBeforeAddress(FLD *list);
/* From recg, the characters (at most n, recg counted) before the first whose gap to its
 * predecessor is at least 0.9 of the predecessor's width (height in vertical fields). */
int countCloseRun(FLD *list, RECG *recg, int n);
/* 1 for 'Q', 'R', 'S' and 'T', else 0. */
int isAddressPartKind(uint8_t kind);
/* The prefecture, municipality and town of a postal lookup, where the text spells them one
 * after the other (or municipality and town), written 'Q', 'R', 'R' with the rest of the
 * address, its postal code and its line lead: 1 and the number incremented, 0 not found. */
int writeKnownAddress(FLD *list, const PostalLookupResult *found, int16_t *addressNumber,
                      ImageInfo *image);

/* ---- Word lists in memory (no step of the correction pipeline uses these) ---- */

/* A trie node: a code, its first child and next sibling. A holder is a node whose child is the
 * trie's first level. */
typedef struct WordTrieNode {
    uint16_t code;
    struct WordTrieNode *child;
    struct WordTrieNode *next;
} WordTrieNode;

/* Words as rows of width codes, zero-padded. */
typedef struct WordArray {
    uint16_t *codes;
    int count;
    int width;
} WordArray;

/* Every line of a text file (lines starting below 0x80 passed over) as a word of the trie:
 * its leading two-byte codes. Prints the words and nodes read. 1; -121; -111. */
int loadWordTrieFromText(const char *path, WordTrieNode *holder);
/* Frees the trie under a holder (the holder stays). */
void freeWordTreeDic(WordTrieNode *holder);
/* Frees a node, its siblings and all below them. */
void freeWordTreeNodes(WordTrieNode *node);
/* Of a sibling list, the node whose code is among the RECG's candidates at the least distance
 * (the first of equals): the node with *dist and *covered (characters), or null. */
const WordTrieNode *findBestTrieChild(const WordTrieNode *first, RECG *recg, int16_t *dist,
                                      int *covered);
/* The trie walked along the unassigned characters from recg (one unreadable character let
 * through after two codes when the next one goes on): the path's codes (a new array), their
 * count and mean distance. 1; 0 when nothing matched; -111. */
int matchRecgRunInWordTrie(FLD *list, RECG *recg, const WordTrieNode *holder, uint16_t **codes,
                           int *count, int16_t *avgDist);
/* The words of a text file as rows of the longest one's width. Prints the count. 1; -121;
 * -111. */
int loadWordArrayFromText(const char *path, WordArray *array);
void freeWordArray(WordArray *array);
/* Trie words (two codes at least) among the unassigned characters written as kind 'B'. */
int markTrieWords(FLD *list, const WordTrieNode *holder);
/* A word of the first trie followed by one of the second: kinds 'A' and 'B', pair-numbered. */
int markNamePairsFromTries(FLD *list, const WordTrieNode *lastNames,
                           const WordTrieNode *firstNames);
/* Two words of a word-list tree one after the other: kinds 'A' and 'B', pair-numbered. */
int markNamePairsFromDic(FLD *list, FILE *file);

#ifdef __cplusplus
}
#endif

#endif
