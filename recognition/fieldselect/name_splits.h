/*
 * name_splits.h: where a person's name, its kana reading and its Latin letters divide.
 *
 *   Kanji name     keepOneNameBlock, splitNameByGap, splitNameByDictionary
 *   Reading        splitReadingByGap
 *   Latin name     splitLatinNameByGap, splitRomajiName, orderRomajiName
 *   Latin cards    convertCardToAscii
 *   Shared         NameCharRef, forEachNameWalkChar, replacementCode, relabelChar,
 *                  largestMedianSize, codesToBytes, longestWordChars
 *
 * The per-line classification marks the name's characters but not always where the last name
 * ends: these passes settle it from the gaps between the characters and from the word
 * dictionary, and relabel them 'A' / 'B' (last and first name), 'a' / 'b' (their readings) and
 * 'd' / 'e' (their Latin letters). "Name characters" are those whose SEL_CHAR kind is 'A' or
 * 'B'. A relabel writes the SEL_CHAR kind and, where a pass says so, the RECG's kind code.
 * Gaps in a horizontal line are next left - previous right - 1.
 */
#ifndef WQS_NAME_SPLITS_H
#define WQS_NAME_SPLITS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "enomen.h"
#include "enomen_kinds.h"
#include "sel_records.h"

namespace wqs {

/* Characters one pass collects; more gives -1. */
constexpr int kMaxSplitChars = 256;
/* The smallest gap when none was found. */
constexpr int kNoSmallGap = 5000;

/*
 * keepOneNameBlock: of several blocks of name characters, the one that is the card's name.
 *   Return: 1 done or nothing to do; -1 more than 5 blocks or more than 256 characters in one
 * Notes:
 *   1. The candidates start at or left of 0.75 of the card's right-most character edge and
 *      have a mean first distance of at most 1000; the tallest (mean height of near-square
 *      characters) must also be the widest, else nothing changes. The name characters of the
 *      other blocks become '7'.
 */
int keepOneNameBlock(FLD *head, SEL_ITEM *items);

/*
 * splitNameByGap: the last and first name of a horizontal name divided at its widest gap.
 *   in:  flag 0 returns at the first test the gaps fail; 1 records a verdict instead
 *   Return: flag 0: 2 split, 1 unchanged; flag 1: 2, 3 or -3, or 1 unchanged; -1 no name
 *           characters or more than 256
 * Notes:
 *   1. A character under half the kind's largest median width and height becomes '7'.
 *   2. A name of one character has no gap: nothing changes (1).
 */
int splitNameByGap(FLD *head, SEL_ITEM *items, int count, int flag);

/*
 * splitNameByDictionary: the name divided by the family and given names of the dictionary
 * (categories '4' and '5'), after the gap split's verdict.
 *   Return: 1 relabelled; 0 left as it was
 */
int splitNameByDictionary(FLD *head, SEL_ITEM *items, int count, int verdict);

/*
 * splitReadingByGap: the kana reading of a horizontal name divided into 'a' and 'b'.
 *   Return: 1 done; 0 the last field with lines has no katakana; -1 more than 256 characters
 * Notes:
 *   1. A katakana reading in a field that also holds kanji, hiragana or other characters is
 *      no reading: both kinds become '7'.
 */
int splitReadingByGap(FLD *head, SEL_ITEM *items, int count);

/*
 * splitRomajiName: the Latin name of horizontal fields divided into 'd' and 'e'.
 *   Return: the Latin characters relabelled, plus 2000 when one was set back to '7' for its
 *           size or place; -1 nothing to do (no Latin character, or more than 256)
 * Notes:
 *   1. Rows of Latin letters far from the kanji name become '7' first.
 *   2. The size limit is the largest median height of the last name's instances (4000 when
 *      the card has none); a letter that tall or more, or more than twice the limit above or
 *      below the last name's first instance, becomes '7'. Without a last name there is no
 *      place to measure from and only the size counts.
 */
int splitRomajiName(FLD *head, SEL_ITEM *items, int count);

/*
 * orderRomajiName: whether the Latin parts 'd' and 'e' are the wrong way round, by their
 * capitals, the dictionary (categories 'G' and 'H') and then the kana readings of the kanji
 * name; a swap exchanges 'd' and 'e' everywhere.
 *   Return: 1 decided (swapped or kept); 0 one of the two parts is missing; -1 the kana
 *           readings library cannot be started
 */
int orderRomajiName(FLD *head, SEL_ITEM *items, int count);

/*
 * splitLatinNameByGap: a Latin card's name divided at its widest gap, before the geometry is
 * measured. One space (RECG '7', code 0x2000) may stand in it and becomes 'L'.
 *   Return: 1; -1 no character, more than 256, or more than one space
 */
int splitLatinNameByGap(FLD *head, SEL_ITEM *items);

/*
 * convertCardToAscii: every character of a Latin card in one-byte codes. The name's "ｌ" and
 * "１" read as "Ｉ" where a capital stands; candidates without a one-byte form are dropped,
 * and a character left without any becomes a space (distance 1500).
 *   Return: 1
 */
int convertCardToAscii(FLD *head);

/* ---- Shared by the passes ---- */

/* One character of the walk: its field, line, working line, index in it and RECG. */
struct NameCharRef {
    FLD *field;
    LINE_FLD *lineFld;
    SEL_LINE *line;
    int j;
    RECG *recg;
    int lineNo; /* walk index of the line */
    SEL_CHAR &sel() const { return line->chars[j]; }
    int dir() const { return field->mode.letterDir; }
};

/* Calls visit(ref) for every character of the walk order that has a SEL_CHAR. */
template <class Visit>
void forEachNameWalkChar(FLD *head, SEL_ITEM *items, Visit visit) {
    int item = 0;
    forEachItemLine(head, [&](FLD *f, LINE_FLD *l) {
        SEL_LINE *line = items != nullptr ? items[item].line : nullptr;
        int j = 0;
        forEachItemRecg(l, [&](RECG *r) {
            if (line != nullptr && j < line->count) visit(NameCharRef{f, l, line, j, r, item});
            ++j;
        });
        ++item;
    });
}

/* A last- or first-name kind. */
inline bool isNameKind(int k) {
    return k == 'A' || k == 'B';
}

/* The RECG's replacement code, or its first candidate when it has none. */
uint16_t replacementCode(const RECG *r);

/* The SEL_CHAR kind set to k, and the RECG's kind code too when it is one of recgKinds. */
void relabelChar(SEL_CHAR &c, RECG *r, uint8_t k, const char *recgKinds);

/* The largest median width and height over the instances of a kind, each truncated. */
void largestMedianSize(int kind, int *w, int *h);

/* The codes from index from on as two-byte Shift_JIS text (no terminator). */
std::string codesToBytes(const std::vector<uint16_t> &codes, size_t from = 0);

/* The longest word of the category that begins the text, in characters; 0 when none (or
 * when the dictionaries cannot be read). The category filter is left at that category. */
int longestWordChars(const std::string &text, char category);

}  // namespace wqs

#endif
