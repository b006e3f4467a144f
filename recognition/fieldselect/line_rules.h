/*
 * line_rules.h: the rule families the per-line classification runs over the entries of one
 * line (SEL_ENTRY, one per character; kind ' ' undecided, code "　" while undecided).
 *
 *   Entries     isUndecided, setEntryCode, setEntryFirstCode, clearEntry, allKind, isNumberKind
 *   Characters  firstCode, hasCodeAt, hasCandidateCodeAt
 *   Numbers     classifyPhoneNumbers, matchPhoneLabel, findBestKeywordMatch,
 *               findFirstFullKeyword, hasManyDigits, classifyFaxByLetters,
 *               classifyUnlabelledPhone, normaliseDigitRange, setDigitEntry, clearPhoneKinds
 *   Postcodes   findPostalCode, isPostalCodeEnd, markPostalCode, storeLinePostcodes
 *   Mail, URL   classifyMailUrl, scanMailUrlKeywords, matchMailUrlWord, scanMailUrlLine
 *   Records     collectKindRecgs, fixUrlRecgGroups, fixUrlRecgs, balanceBracketRecgs
 *   Keywords    rangeReading, classifyKeywordRange, matchKeywordList, matchKeywordTable,
 *               matchBestTableWord, lookupRangeWord, searchCodeTable, clearWordLattice,
 *               classifyByWordLattice, findLatticePath, canFollowWord, nextLatticeEnd,
 *               sortLatticeRange, testCompanyRange, testDepartmentRange, testTitleRange,
 *               testAgencyRange, splitTitleRange
 *   Companies   continueCompanyForm, matchCompanyFormHalves, matchLongCompanyForm,
 *               matchCompanyFormByLength, matchLongCompanyFormByLength
 *   Buildings   classifyBuildingRange, coverRangeWithWords, countCoveredChars, matchNumberWord
 *   Names       classifyNameOrTitle, splitKanjiName, splitLatinName, splitLatinNameOrder,
 *               makeLatinKey
 *   Addresses   findAddressSuffixes, classifyAddressLine, findStreetNumber, markStreetNumber,
 *               prefectureName
 *   Lines       classifyItemLine, classifyLineEntries, finishLineEntries, initLineEntries,
 *               splitUndecidedRanges, setRangeKind, clearMailUrlKinds, hasNoUndecidedEntry
 *
 * The line-state byte handed between lines is the card's companyState byte: 'U', 'V', 'W' or
 * '3' after a line made only of a telephone, fax, mobile or telex label, '7' otherwise.
 */
#ifndef WQS_LINE_RULES_H
#define WQS_LINE_RULES_H

#include <cstdint>

#include "char_tests.h"
#include "enomen.h"
#include "sel_records.h"
#include "select_context.h"
#include "select_lookups.h"

namespace wqs {

/* ---- Entries ---- */
inline bool isUndecided(const SEL_ENTRY &e) {
    return e.kind == ' ';
}
/* The entry takes the kind and the code, with the fixed flag. */
void setEntryCode(SEL_ENTRY &e, char kind, uint16_t code, int fixed);
/* The entry takes the kind and its character's first code, fixed. */
void setEntryFirstCode(const SEL_LINE *line, int index, SEL_ENTRY *entries, char kind);
/* Back to undecided: "　", fixed 0. */
void clearEntry(SEL_ENTRY &e);
/* The entry's code as a 16-bit value. */
uint16_t entryCode(const SEL_ENTRY &e);
/* Whether the code is among the near candidates of character i. */
bool lineHasCode(const SEL_LINE *line, int i, uint16_t code);
/* The first candidate code of character i. */
inline uint16_t firstCode(const SEL_LINE *line, int i) {
    return line->chars[i].cand[0].code;
}
/* Whether character i lies on the line and has the code among its near candidates. */
inline bool hasCodeAt(const SEL_LINE *line, int i, uint16_t code) {
    return i >= 0 && i < line->count && lineHasCode(line, i, code);
}
/* Whether the code is a candidate of character i, by the search of hasCandidateCode. */
inline bool hasCandidateCodeAt(const SEL_LINE *line, int i, uint16_t code) {
    char bytes[2];
    putCodeBytes(code, bytes);
    return hasCandidateCode(0, bytes, &line->chars[i]) != 0;
}
/* Whether the entries from start on, length of them, all have the kind (false for none). */
inline bool allKind(const SEL_ENTRY *entries, int start, int length, char kind) {
    for (int i = start; i < start + length; ++i) {
        if (entries[i].kind != kind) return false;
    }
    return length > 0;
}
/* A telephone, fax or mobile number kind: 'U' to 'W'. */
inline bool isNumberKind(char k) {
    return k >= 'U' && k <= 'W';
}
/* The words that begin the query in the categories set (lookupWords); a dictionary's
 * failure counts as no word. */
int lookupQueryWords(const char *query, WORD_MATCH *matches);
/* True for a vertical line. */
inline bool isVerticalLine(const SEL_LINE *line) {
    return line->dir == 1;
}

/* ---- Telephone, fax, telex and mobile numbers ---- */

/* A keyword table: count words of width codes each, zero-padded. */
struct KeywordTable {
    const uint16_t *codes;
    int count;
    int width;
};

/* The codes of a keyword-table word: those before its first 0, at most width. */
inline int wordLength(const uint16_t *word, int width) {
    int w = 0;
    while (w < width && word[w] != 0) ++w;
    return w;
}

/* Label results of matchPhoneLabel. */
enum PhoneLabel {
    kNoPhoneLabel = 0,
    kTelLabel = 1,
    kFaxLabel = 2,
    kTelexLabel = 3,
    kNumberPattern = 4,
    kMobileLabel = 7,
};

/*
 * findBestKeywordMatch: the table word that best matches the line from pos, reading the line's
 * near candidates and look-alikes and passing over keyword separators.
 *   Return: the line characters the best word consumed (0 when no word scores above 0.7);
 *           *index the word's index
 */
int findBestKeywordMatch(const SEL_LINE *line, int pos, int avail, const KeywordTable &table,
                         int *index);
/* The consumed length of the first word matched completely, or 0. */
int findFirstFullKeyword(const SEL_LINE *line, int pos, int avail, const KeywordTable &table,
                         int *index);
/*
 * matchPhoneLabel: a number label at pos (characters up to end, exclusive).
 *   Return: PhoneLabel; *length the label's characters (0 for the bare number pattern),
 *           *index its word index
 */
int matchPhoneLabel(const SEL_LINE *line, int pos, int end, int *length, int *index);
/* 1 when more than 6 characters of the range have a digit class. */
int hasManyDigits(const SEL_LINE *line, int pos, int length);
/*
 * classifyPhoneNumbers: labels and the number runs they name.
 *   Return: 1 when number kinds were set, else 0; *state updated (see the file comment)
 */
int classifyPhoneNumbers(SEL_LINE *line, int start, int n, SEL_ENTRY *entries, char *state);
/* A fax number written without a label but with the letters of ファックス. 1 when classified. */
int classifyFaxByLetters(SEL_LINE *line, int start, int n, SEL_ENTRY *entries);
/* A line of more than 7 digits without a label is a telephone number. 1 when classified. */
int classifyUnlabelledPhone(SEL_LINE *line, int start, int n, SEL_ENTRY *entries);
/* Replacement digits for the kanji numerals and look-alikes of first to last (inclusive).
 * 0 when the range is longer than 249 characters, else 1. */
int normaliseDigitRange(SEL_LINE *line, int first, int last);
/* The first near candidate in the digit table becomes the entry's code, fixed. */
void setDigitEntry(const SEL_LINE *line, int index, SEL_ENTRY *entries);
/* Entries of kinds '1'-'4' and 'U'-'W' back to undecided. */
void clearPhoneKinds(int n, SEL_ENTRY *entries);

/* ---- Postal codes ---- */

/*
 * findPostalCode: a postal label (郵便番号, 郵便, 〒; not looked for with labelFlag set) and a
 * code ddd, ddd-dd, ddd-dddd or ddddddd at pos.
 *   Return: 1 with the line positions postalLabelStart, postalStart and postalEnd set; else 0
 *           with them -1. A label alone on the line sets *state to 'O' for the next line; a
 *           label ending the line sets the card's postalPending.
 */
int findPostalCode(SEL_LINE *line, int labelFlag, int n, int pos, SEL_ENTRY *entries, char *state);
/* 1 when the character at i does not continue the number (i >= n included). */
int isPostalCodeEnd(const SEL_LINE *line, int labelFlag, int i, int n);
/* Marks the recorded code 'O' (positions counted from start), its digits taken from the
 * line's stored postcode that agrees best. Always 1. */
int markPostalCode(const SEL_LINE *line, int start, SEL_ENTRY *entries);
/* The postcodes of a town key in "zip.dic" become the line's postcode candidates: their
 * number, or a negative code of the lookup (no candidates then). */
int storeLinePostcodes(int32_t key);
/* The digits of the line's postal code normalised: the first three, and from the fifth
 * character on when the code is longer (its fourth is the hyphen). */
void normalisePostalDigits(SEL_LINE *line);

/* ---- Mail addresses, URLs and BBS identifiers ---- */

/* Mail 'X', URL 'Z' and BBS identifier 'Y' characters after their keywords ('5'), or by their
 * shape, with their codes normalised. 1 when it classified; lines of 4 characters or fewer
 * are not examined. */
int classifyMailUrl(const SEL_LINE *line, int start, int n, SEL_ENTRY *entries);
/* Fills the line's keyword records; 1 when there is one. *mailEnd: where a mail address found
 * by its shape ends (0: none). */
int scanMailUrlKeywords(const SEL_LINE *line, int start, int n, SEL_ENTRY *entries, int *mailEnd);
/* The characters the keyword at pos takes (attachments included); 0 none, -1 at a "：" or
 * "．" (*index -1 then). */
int matchMailUrlWord(const SEL_LINE *line, int pos, int avail, int *index);
/* scanMailUrlKeywords after clearing the records, for lines of at least 5 characters. */
int scanMailUrlLine(const SEL_LINE *line, int start, int n, SEL_ENTRY *entries, int *mailEnd);

/* ---- Mail and URL operations on the engine's records (no caller in the pipeline) ---- */

constexpr int kMaxKindRecgs = 256;

/* The RECGs of a kind byte from every field, at most 256, in list order and then sorted by
 * their group (the step byte, a stable sort). Return: the number of groups. *count: RECGs. */
int collectKindRecgs(FLD *head, RECG **recgs, int kind, int *count);
/* Per group of URL RECGs: ｗｗｗ read with Ｗ becomes ｗｗｗ, ｈｔｔｐ just before it gets its
 * "：／／", text before a ｗｗｗ without ｈｔｔｐ and long groups with neither become '7'. */
void fixUrlRecgGroups(RECG **recgs, int count);
/* fixUrlRecgGroups on the card's URL RECGs: 1, or -110 when the array cannot be allocated. */
int fixUrlRecgs(FLD *head);
/* Per group: unbalanced brackets, brackets around fewer than 2 characters and a "－" at
 * either end of the group become '7'. */
void balanceBracketRecgs(RECG **recgs, int count);

/* ---- Keyword classes, the word lattice and the range tests ---- */

/* Keyword lists of classifyKeywordRange: 1 company legal forms, 3 titles, 7 common words;
 * lists 2, 4, 5 and 6 hold one empty word and never match. */
enum KeywordList { kCompanyFormList = 1, kTitleList = 3, kCommonWordList = 7 };

/* Range classes of classifyKeywordRange. */
enum RangeClass {
    kNoClass = 0,
    kCompanyClass = 1,
    kDepartmentClass = 2,
    kTitleClass = 3,
    kNumberClass = 4,
    kCompanyOrDepartmentClass = 5,
    kBuildingClass = 6,
    kAgencyClass = 7,
};

/*
 * rangeReading: reading r of the c characters from start (nextCandidateReading), written to out
 * (2c + 1 bytes).
 *   Return: 1, or 0 when there is no such reading; *single (may be null) tells whether it is
 *           reading 0 or a single substitution (the readings the rules go on with)
 */
int rangeReading(const SEL_LINE *line, int start, int r, int c, char *out, bool *single);

/* Classes 0 to 7 of the c characters from start (see RangeClass). Sets the line's
 * companyForm flag when a legal form decided it, and titleSuffixLength when a dictionary
 * sub-range at its end did. */
int classifyKeywordRange(SEL_LINE *line, int start, int length);
/* 1 when a word of keyword list 1-7 is found in the range; its codes move to the front of the
 * characters' candidates. */
int matchKeywordList(SEL_LINE *line, int start, int list, int length);
/* The same for one table of count words of width codes; atEndOnly: only where a word ends the
 * range (the titles). */
int matchKeywordTable(SEL_LINE *line, int start, int length, int count, int width,
                      const uint16_t *words, bool atEndOnly);
/*
 * matchBestTableWord: the table word that best reads at pos over its near candidates.
 *   Return: the word's length less its brackets, 0 when none; *index the word
 */
int matchBestTableWord(const SEL_LINE *line, int euc, int pos, int acceptPartial, int avail,
                       int count, int width, const uint16_t *words, int *index);
/* Grade 1, 2, 3, 5 or 7 of the dictionary words of exactly the range's length in reading r
 * (categories as the caller set them); 0 none graded, -1 no word at all, -2 no reading r. */
int lookupRangeWord(SEL_LINE *line, int start, int r, int length);
/* Binary search of a code among count ascending codes: its index, or -1. */
int searchCodeTable(int count, uint16_t code, const uint16_t *table);

/* Empties the word lattice. */
void clearWordLattice();
/* Covers the range's reading 0 with dictionary words (the caller's categories) and writes it
 * with kind on a path: 1, or -1 when there is none. */
int classifyByWordLattice(const SEL_LINE *line, int start, char kind, int length,
                          SEL_ENTRY *entries);
/* A path of lattice words from 0 to target that follow each other: 1, else -1. */
int findLatticePath(int target);
/* Whether next may follow previous on a path (previous null: next starts the path). */
bool canFollowWord(const LatticeWord *previous, const LatticeWord &next);
/* The smallest end of a lattice word beyond pos: -1 when none, the word count when empty. */
int nextLatticeEnd(int pos);
/* The lattice words from..to-1, shortest first. */
void sortLatticeRange(int from, int to);

/* The range tests: they cover the range with words of their categories and mark it 'C',
 * 'E', 'D' or '6'. 1 on success, else -1. flag 1: the narrower department and title
 * categories. */
int testCompanyRange(const SEL_LINE *line, int start, int length, SEL_ENTRY *entries);
int testDepartmentRange(const SEL_LINE *line, int start, int flag, int length, SEL_ENTRY *entries);
int testTitleRange(const SEL_LINE *line, int start, int flag, int length, SEL_ENTRY *entries);
int testAgencyRange(const SEL_LINE *line, int start, int length, SEL_ENTRY *entries);
/* A title range, split into a department and its title when both are covered. */
int splitTitleRange(const SEL_LINE *line, int start, int flag, int length, SEL_ENTRY *entries);

/* ---- Company legal forms ---- */

/* A legal form alone on a short line, or split over two lines, carried to the next line
 * through *state ('C'). 1 when the line was classified. */
int continueCompanyForm(const SEL_LINE *line, int n, SEL_ENTRY *entries, char *state);
/* A legal form on a line of 4 or 5 characters, and of 6: 1 when entries were marked. */
int matchCompanyFormHalves(const SEL_LINE *line, int n, SEL_ENTRY *entries, char *state);
int matchLongCompanyForm(const SEL_LINE *line, SEL_ENTRY *entries, char *state);
/* The two matchers for lines of their lengths; other lengths set *state to '7'. */
int matchCompanyFormByLength(const SEL_LINE *line, int n, SEL_ENTRY *entries, char *state);
int matchLongCompanyFormByLength(const SEL_LINE *line, int n, SEL_ENTRY *entries, char *state);

/* ---- Buildings ---- */

/* A building name 'T' with its outer brackets and marks '9': 1 covered by words, -1 only
 * marked, 0 for a range shorter than 2 or longer than 200. */
int classifyBuildingRange(SEL_LINE *line, int start, int length, SEL_ENTRY *entries);
/* The range covered with number and dictionary words over its readings and marked kind:
 * 1 covered (codes of the covering reading), -1 not (first codes), 0 over 200 characters. */
int coverRangeWithWords(SEL_LINE *line, int start, char kind, int length, SEL_ENTRY *entries);
/* The characters of a range of length the lattice covers. */
int countCoveredChars(int length);
/* A number word (numerals or digits with multipliers and units) starting the reading: 1 with
 * its length in bytes and category 'F' in *word, else 0. */
int matchNumberWord(const char *reading, WORD_MATCH *word);

/* ---- Personal names ---- */

/* A name (or a title and a name) in the range: 2 decided, else splitKanjiName's result. */
int classifyNameOrTitle(SEL_LINE *line, int start, int kanjiOnly, int length, SEL_ENTRY *entries);
/* Last name 'A' and first name 'B': 2 split by the dictionary, 1 by shape, 0 none. */
int splitKanjiName(const SEL_LINE *line, int start, int kanjiOnly, int length, SEL_ENTRY *entries);
/* A name in Latin letters, first name first and then last name first. */
int splitLatinName(const SEL_LINE *line, int start, int length, SEL_ENTRY *entries, int mode);
/* order 0 first name first, 1 last name first: 2 dictionary split, 1 by shape, 0 none, -1
 * not a Latin line. Mode 1 writes 'd' and 'e' for 'A' and 'B'. */
int splitLatinNameOrder(const SEL_LINE *line, int start, int kanjiOnly, int length,
                        SEL_ENTRY *entries, int mode, int order);
/*
 * makeLatinKey: the upper-case key of a reading of the c characters from start, in place.
 *   out: kept[i] 1 when character i is in the key (null: not wanted)
 *   Return: the key's length in characters
 */
int makeLatinKey(const SEL_LINE *line, int start, char *buffer, uint8_t *kept);

/* ---- Addresses ---- */

/* The prefecture, city and town suffixes of the line into the line state: 1 when the line
 * has address suffixes, else 0 (a postal code found meanwhile is marked). */
int findAddressSuffixes(SEL_LINE *line, int start, int n, SEL_ENTRY *entries);
/* The address read with the word dictionary: prefecture 'Q', city and town 'R' or 'S',
 * street number 'S', building 'T', the rest 'P', 'L' or 'S'. 2 when at most one character
 * follows the prefecture or city (a place name), else 1. */
int classifyAddressLine(SEL_LINE *line, int start, int n, SEL_ENTRY *entries);
/* A street number beginning at s: 1 with the line's street start and end set, else 0 and
 * street start -1. */
int findStreetNumber(SEL_LINE *line, int n, int s);
/* The street range from index to the line's street end: digit and joiner codes, 'S'. */
void markStreetNumber(const SEL_LINE *line, int index, SEL_ENTRY *entries);
/* The Shift_JIS name of prefecture 1-47 into buffer (11 bytes): 1, else 0. */
int prefectureName(int number, char *buffer);

/* ---- The per-line classification ---- */

/*
 * classifyItemLine: one item's line classified, its kinds written into its characters, its
 * chosen codes moved to the front of their candidates and the card state carried on.
 *   in/out: line (null: nothing, 1), lineKind (the dominant kind), companyState (the card's
 *           line-state byte)
 *   in:     fieldClass (21: the large name-like line), mode (1 or 2: Latin names)
 *   Return: 0
 */
int classifyItemLine(SEL_LINE *line, int16_t *fieldClass, uint8_t *lineKind, char *companyState,
                     int mode);
/* The n entries (1 to 500) of one line classified by the rule families and the final passes:
 * 1. Other n: nothing. */
int classifyLineEntries(SEL_LINE *line, int fieldClass, int n, SEL_ENTRY *entries, char *state,
                        int mode);
/* The final passes of classifyLineEntries over n entries. */
void finishLineEntries(SEL_LINE *line, int n, SEL_ENTRY *entries);
/* Every entry undecided ('L' for a full-width space), the entry after the last zero, the
 * line's positions -1. */
void initLineEntries(const SEL_LINE *line, int n, SEL_ENTRY *entries);
/* The runs of undecided entries (at most 30, first and last index); a run of one becomes '7'.
 * Return: the number of runs. */
int splitUndecidedRanges(const SEL_LINE *line, int n, SEL_ENTRY *entries, int (*ranges)[2]);
/* Entries first to last take the kind, fixed 0, with their first codes. */
void setRangeKind(const SEL_LINE *line, char kind, int first, int last, SEL_ENTRY *entries);
/* Mail and URL entries ('5', 'X'-'Z') back to undecided. */
void clearMailUrlKinds(int n, SEL_ENTRY *entries);
/* 1 when no entry is undecided. */
int hasNoUndecidedEntry(int n, const SEL_ENTRY *entries);

}  // namespace wqs

#endif
