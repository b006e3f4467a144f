/*
 * line_rules.h: the rule families the per-line classification runs over the entries of one
 * line (SEL_ENTRY, one per character; kind ' ' undecided, code "　" while undecided).
 *
 *   Entries     isUndecided, setEntryCode, setEntryFirstCode, clearEntry
 *   Numbers     classifyPhoneNumbers, matchPhoneLabel, findBestKeywordMatch,
 *               findFirstFullKeyword, hasManyDigits, classifyFaxByLetters,
 *               classifyUnlabelledPhone, normaliseDigitRange, setDigitEntry, clearPhoneKinds
 *   Postcodes   findPostalCode, isPostalCodeEnd, markPostalCode, storeLinePostcodes
 *
 * The line-state byte handed between lines is the card's companyState byte: 'U', 'V', 'W' or
 * '3' after a line made only of a telephone, fax, mobile or telex label, '7' otherwise.
 */
#ifndef WQS_LINE_RULES_H
#define WQS_LINE_RULES_H

#include <cstdint>

#include "sel_records.h"

namespace wqs {

/* ---- Entries ---- */
inline bool isUndecided(const SEL_ENTRY &e) { return e.kind == ' '; }
/* The entry takes the kind and the code, with the fixed flag. */
void setEntryCode(SEL_ENTRY &e, char kind, uint16_t code, int fixed);
/* The entry takes the kind and its character's first code, fixed. */
void setEntryFirstCode(const SEL_LINE *line, int index, SEL_ENTRY *entries, char kind);
/* Back to undecided: "　", fixed 0. */
void clearEntry(SEL_ENTRY &e);
/* The entry's code as a 16-bit value. */
uint16_t entryCode(const SEL_ENTRY &e);
/* True for a vertical line. */
inline bool isVerticalLine(const SEL_LINE *line) { return line->dir == 1; }

/* ---- Telephone, fax, telex and mobile numbers ---- */

/* A keyword table: count words of width codes each, zero-padded. */
struct KeywordTable {
    const uint16_t *codes;
    int count;
    int width;
};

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
int classifyPhoneNumbers(SEL_LINE *line, int start, int n, SEL_ENTRY *entries,
                         char *state);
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
int findPostalCode(SEL_LINE *line, int labelFlag, int n, int pos, SEL_ENTRY *entries,
                   char *state);
/* 1 when the character at i does not continue the number (i >= n included). */
int isPostalCodeEnd(const SEL_LINE *line, int labelFlag, int i, int n);
/* Marks the recorded code 'O' (positions counted from start), its digits taken from the
 * line's stored postcode that agrees best. Always 1. */
int markPostalCode(const SEL_LINE *line, int start, SEL_ENTRY *entries);
/* The postcodes of a town key in "zip.dic" become the line's postcode candidates: their
 * number, or a negative code of the lookup (no candidates then). */
int storeLinePostcodes(int32_t key);

}  // namespace wqs

#endif
