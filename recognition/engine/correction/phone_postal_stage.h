/*
 * correction/phone_postal_stage.h (stage header): telephone and fax numbers, postal codes and the
 * numbering of the address blocks (recognition/engine/correction).
 *
 *   Address blocks   countAddressGroups, numberAddressBlocks
 *   Telephones       matchPhoneLabelWord, markPhoneFaxNumbers
 *   Postal codes     checkPostalCodeAddress
 *   Name alignment   EditSequence, EditStats, alignTextWithLines, findEditPath,
 *                    followEditDiagonal, measureEditBlocks, measureEditBlocksSwapped,
 *                    applyAlignmentToLine, applyAlignmentToLineSwapped
 *
 * These steps give characters the kinds of enomen_kinds.h: the telephone, fax, telex and mobile
 * labels '1' to '4', the numbers 'U', 'V' and 'W', the postcode 'O'. Each number and postcode
 * gets a step byte counting the numbers of its kind, which numberAddressBlocks later turns into
 * the number of the address block it belongs to.
 */
#ifndef ENOMEN_PHONE_POSTAL_H
#define ENOMEN_PHONE_POSTAL_H

#include <stdint.h>

#include "enomen_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Address blocks ---- */

/* The number of address groups (runs of kinds 'Q' to 'T' with one step byte) in reading
 * order; language 2 keeps a group across a space. */
int16_t countAddressGroups(FLD *list, int language);
/*
 * numberAddressBlocks
 *   Return: 1, or 0 when the first text field's first line holds no character
 * Notes:
 *   1. Address groups get steps 1, 2, ...; a run of 'M' the step after the address before
 *      it; telephone and fax characters the block of the address they follow (only when the
 *      card has more than one address and more than one telephone group; with fewer addresses
 *      than telephone groups the ones before the first address get the address count);
 *      postcode runs are counted on their own.
 */
int numberAddressBlocks(FLD *list, int language);

/* ---- Telephone numbers ---- */

/*
 * matchPhoneLabelWord
 *   in:  list; lineHead, the character-list head of recg's line; recg, where the word starts
 *   out: row, dist, covered: the table row, its distance and the characters it covers;
 *        labelKind '1', '2', '3', '4' or 'U' (a word belonging to the number);
 *        numberKind 'U', 'V' or 'W'
 *   Return: the matching attempt's status (non-zero when a label word was accepted), 0 none
 */
int matchPhoneLabelWord(FLD *list, RECG *lineHead, RECG *recg, int *row, int16_t *dist,
                        int *covered, uint8_t *labelKind, uint8_t *numberKind);
/* Marks telephone, fax, telex and mobile numbers with their label words: 1, or 0 for an empty
 * list or one whose first text line has no characters. */
int markPhoneFaxNumbers(FLD *list, ImageInfo *image);

/* ---- Postal codes ---- */

/*
 * checkPostalCodeAddress
 *   in/out: list; image, the text image (re-recognitions)
 *   in:     language, 0 both, 1 Japanese, 2 Latin
 *   Return: 1, or 0 for an empty list
 * Notes:
 *   1. After 郵便番号, 郵便 or 〒: the label gets kind '8', three digits, the hyphen and up to
 *      four digits kind 'O', all with the postcode's number as step; digits are repaired by
 *      re-reading, cutting and joining on the way. The code is looked up in the postal
 *      dictionary; an office's own code writes the office's name over the company line that
 *      matches it.
 */
int checkPostalCodeAddress(FLD *list, ImageInfo *image, int language);

/* ---- Name alignment (shortest edit script) ---- */

/* A 1-based code sequence: codes[1..n] (codes[0] is 0 and never compared); recgs[0..n-1] the
 * characters the codes come from on the recognised side, null for a text. */
typedef struct EditSequence {
    int32_t n;
    uint16_t *codes;
    RECG **recgs;
} EditSequence;

/* Edit matrix cells, (n + 1) x (m + 1) bytes row by row: how the shortest path reached a
 * point. */
enum { EDIT_DIAGONAL = 0x00, EDIT_FROM_ABOVE = 0x01, EDIT_FROM_LEFT = 0xFF };

/* What the measure step finds along the path. */
typedef struct EditStats {
    int32_t matched; /* equal codes on the path */
    int32_t
        largestBlockDiff; /* largest |codes of A - codes of B| of a block between two equal codes */
    int32_t leadingA, leadingB;   /* codes before the first equal code */
    int32_t trailingA, trailingB; /* codes after the last equal code */
    int32_t blockSize;            /* codes of both sides in every block */
    int32_t blockDist;            /* first distances of the recognised characters in the blocks */
} EditStats;

/* Writes the names of the office owning a postal code (text, zero-terminated, its first
 * element skipped) over the lines that match it: 1 when the list was scanned, 0 for an empty
 * text or list or out of memory. */
int alignTextWithLines(FLD *list, const uint16_t *text, ImageInfo *image);
/*
 * findEditPath
 *   in:     a, b: the sequences, a no longer than b
 *   out:    matrix, (a->n + 1) x (b->n + 1) cells
 *   in/out: work, a->n + b->n + 3 integers, all -1 on entry
 *   Return: the edit distance (insertions and deletions)
 */
int findEditPath(const EditSequence *a, const EditSequence *b, uint8_t *matrix, int32_t *work);
/* Follows diagonal k (y - x) from y while the codes are equal, marking the matrix: the last y. */
int32_t followEditDiagonal(const EditSequence *a, const EditSequence *b, uint8_t *matrix, int32_t k,
                           int32_t y);
/* The statistics of the path ending at the matrix's last cell; the recognised characters are
 * b's (a's in the swapped form): 0, or -1 out of memory. */
int measureEditBlocks(const EditSequence *a, const EditSequence *b, const uint8_t *matrix,
                      EditStats *stats);
int measureEditBlocksSwapped(const EditSequence *a, const EditSequence *b, const uint8_t *matrix,
                             EditStats *stats);
/* Writes the text's codes over the line's characters along the path: the text is a and the
 * line b (the swapped form: the line a and the text b). 1, or -111 out of memory. */
int applyAlignmentToLine(const EditSequence *a, const EditSequence *b, const uint8_t *matrix,
                         LINE_FLD *line, ImageInfo *image);
int applyAlignmentToLineSwapped(const EditSequence *a, const EditSequence *b, const uint8_t *matrix,
                                LINE_FLD *line, ImageInfo *image);

#ifdef __cplusplus
}
#endif

#endif
