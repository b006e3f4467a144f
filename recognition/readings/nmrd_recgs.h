/*
 * nmrd_recgs.h: the name-reading library's analyses on the engine's recognition results
 * (namespace nmrd; none is exported).
 *
 *   Positions     RecgPositions, collectRecgPositions
 *   Analyses      analyseAddressOfFlds, analyseNameOfFlds
 *   Word runs     WordRun, collectWordRunsOnRecgs, freeWordRunList
 *   Postcodes     readPostcodeCodesOnRecgs, readPostcodeOnRecgs, readPostcodeOnRecgsChecked
 *   Edits         commitReplacementCodes, tagKeywordRuns, mergeKeywordRun
 *   Matchers      findCodeInTable, findExactWord
 *
 * The analyses read the characters of an FLD list as the positions of the code-array
 * analyses: from the first character of the first text line of the first field with lines,
 * every character the engine's walker (stepToNextChar) reaches across lines and fields, each
 * position holding the RECG's candidate codes in their order with their distances as scores.
 * The code-array matchers (matchKeyChar, fuzzyMatchWord, fuzzyMatchBestWord and their
 * look-alike forms, walkRubyTrie) then serve the recognition results unchanged.
 */
#ifndef NMRD_RECGS_H
#define NMRD_RECGS_H

#include <vector>

#include "enomen_records.h"
#include "nmrd_internal.h"

namespace nmrd {

/* The characters of an FLD list as positions (ten candidates each: codes below 0x8140 and
 * empty places as 〓, scores the distances, at least 1). */
struct RecgPositions {
    std::vector<RECG *> recgs; /* the RECG of each position */
    std::vector<RECG *> heads; /* its line's character-list head */
    std::vector<uint8_t> bytes;
    std::vector<int16_t> scores;

    Positions view() const {
        return Positions{bytes.data(), static_cast<int>(recgs.size()), 10, scores.data()};
    }
};

/* The positions of list: 1; 0 when no field has a line with characters; -111. */
int collectRecgPositions(FLD *list, RecgPositions *out);

/*
 * analyseAddressOfFlds
 *   in:  list, mode and blockMode as for NMRDProcessAddressForString
 *   out: result
 *   Return: -132 for a null list or one without characters; otherwise as
 *           NMRDProcessAddressForString (-34 when the library is not open, -33 without a city)
 */
int analyseAddressOfFlds(FLD *list, int mode, AddressResult *result, int blockMode);

/* NMRDProcessNameForString on the characters of list: 1; 0 for a null result or a list
 * without characters; -34 when the reading dictionary is not open. */
int analyseNameOfFlds(FLD *list, NameRubyResult *result);

/* A reading of the reading tree found along the characters: it starts at first, covers
 * length positions with the given mean score. */
struct WordRun {
    RECG *first;
    int length;
    int meanScore;
    char *reading; /* zero-terminated Shift_JIS */
    WordRun *next;
};

/*
 * collectWordRunsOnRecgs
 *   in:  list
 *   out: runs, every reading the tree gives from every position, in position order
 *   Return: the runs found; -34 when the reading dictionary is not open; -111 (nothing kept)
 */
int collectWordRunsOnRecgs(FLD *list, WordRun **runs);
void freeWordRunList(WordRun **runs);

/*
 * readPostcodeCodesOnRecgs
 *   in:  list, the characters' FLD list; positions of it, from p on
 *   out: digits, seven ASCII digits and a terminator
 *   Return: the positions the postcode covers, 0 when none starts at p
 * Notes:
 *   1. Every character read has the unassigned kind '7'. Three numerals (the engine's
 *      CheckNumericCodeAndConcertToNumericChar) that the postal digit tree holds, a hyphen
 *      look-alike (CheckMiddleCode) or another non-numeral passed over, then four numerals.
 */
int readPostcodeCodesOnRecgs(FLD *list, const RecgPositions &positions, int p, char digits[8]);

/*
 * readPostcodeOnRecgs
 *   in:  list; capacity, room in records
 *   out: records, the addresses of the first postcode found along the characters (the
 *        records of its last four digits, else the whole-area record, else the leaf's)
 *   Return: the addresses (0: no postcode); -34 when the library is not open; -111, -123
 * readPostcodeOnRecgsChecked: only a postcode whose last four digits have records of their
 * own counts; the search goes on past one that has none.
 */
int readPostcodeOnRecgs(FLD *list, PostcodeAddress *records, int capacity);
int readPostcodeOnRecgsChecked(FLD *list, PostcodeAddress *records, int capacity);

/* Every RECG of every line of list whose replacement code is a two-byte code above 0x8140
 * gets that code as its first candidate (SetCand): the count of RECGs changed. */
int commitReplacementCodes(FLD *list);

/*
 * tagKeywordRuns
 *   in:  list; table, its words; kind, the kind code given; mode as for fuzzyMatchWord
 *   Return: the runs tagged; -111
 * Notes:
 *   1. At every position the best word of the table (fuzzyMatchBestWord): a match of one
 *      position gets the kind code and the match's score; a longer one inside one line is
 *      merged into its first RECG (mergeKeywordRun). A match crossing lines is left alone.
 */
int tagKeywordRuns(FLD *list, const WordTable &table, uint8_t kind, int mode);
/* Merges the n RECGs from position p (one line) into the first: its box covers them all, it
 * takes kind and score, and the others leave the line and go back to the pool. */
void mergeKeywordRun(const RecgPositions &positions, int p, int n, uint8_t kind, int score);

/* The table code matched at p directly among its candidates with the least score: its index,
 * -1 when none (score 0x7FFF). */
int findCodeInTable(const Positions &in, int p, const uint16_t *table, int count, int16_t *score);
/* The first word of a table matched at p with ratio 1 (fuzzyMatchWord): the match, its row
 * in index (-1 and consumed 0 when none). */
WordMatch findExactWord(const Positions &in, int p, const WordTable &table, int mode);

}  // namespace nmrd

#endif
