/*
 * line_rules.h: the rule families the per-line classification runs over the entries of one
 * line (SEL_ENTRY, one per character; kind ' ' undecided, code "　" while undecided).
 *
 *   Entries     isUndecided, setEntryCode, setEntryFirstCode, clearEntry
 *   Numbers     classifyPhoneNumbers, matchPhoneLabel, findBestKeywordMatch,
 *               findFirstFullKeyword, hasManyDigits, classifyFaxByLetters,
 *               classifyUnlabelledPhone, normaliseDigitRange, setDigitEntry, clearPhoneKinds
 *   Postcodes   findPostalCode, isPostalCodeEnd, markPostalCode, storeLinePostcodes
 *   Mail, URL   classifyMailUrl, scanMailUrlKeywords, matchMailUrlWord, scanMailUrlLine
 *   Records     collectKindRecgs, fixUrlRecgGroups, fixUrlRecgs, balanceBracketRecgs
 *
 * The line-state byte handed between lines is the card's companyState byte: 'U', 'V', 'W' or
 * '3' after a line made only of a telephone, fax, mobile or telex label, '7' otherwise.
 */
#ifndef WQS_LINE_RULES_H
#define WQS_LINE_RULES_H

#include <cstdint>

#include "enomen.h"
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

/* ---- Mail addresses, URLs and BBS identifiers ---- */

/* Mail 'X', URL 'Z' and BBS identifier 'Y' characters after their keywords ('5'), or by their
 * shape, with their codes normalised. 1 when it classified; lines of 4 characters or fewer
 * are not examined. */
int classifyMailUrl(const SEL_LINE *line, int start, int n, SEL_ENTRY *entries);
/* Fills the line's keyword records; 1 when there is one. *mailEnd: where a mail address found
 * by its shape ends (0: none). */
int scanMailUrlKeywords(const SEL_LINE *line, int start, int n, SEL_ENTRY *entries,
                        int *mailEnd);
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

}  // namespace wqs

#endif
