/*
 * enomen_classify.h: the main character classifier (included from enomen.h).
 *
 *   Candidate codes     CAND_BLANK_CODE, CAND_MAX, CAND_LIST_SIZE, the blank distances
 *   Working records     CharPage, CharWork, CandEntry
 *   Recognition         recogCharBox, recogRecgAlternatives, RecognizeOneChar
 *   Mode words          setRecgLevel, getRecgLevel, setCharZoomMode, getCharZoomMode,
 *                       setLineRecgMode, getLineRecgMode, copyFMode
 *   Ink measures        getBoxInkPercent, countBlackInRectHalves, addBoxRowInk,
 *                       getBoxColumnInk, hasClosedGapInBox, fitRecgBoxToInk,
 *                       countTouchingRunsAtCut
 *   Record utilities    sortRecords, bsearchRecordTable, the comparison functions,
 *                       setRecgBlankCand, clearLineAltLinks, getPrevCharCode,
 *                       getNextCharCode, getFileRecordCount
 *
 * A RECG's candidates are up to 10 codes, best first, with distances 0 .. 0x7FFF (smaller is
 * better); unused places hold the full-width space 0x8140 with distance 0x7FFF. A box without a
 * character gets one candidate and ten 0x8140 codes with distances 1800, 1900, ..., 2700.
 * Writing direction of a recognition: 1 horizontal text, 2 vertical text, 3 both.
 */
#ifndef ENOMEN_CLASSIFY_H
#define ENOMEN_CLASSIFY_H

#include <stdint.h>

#include "enomen_api.h"
#include "enomen_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The full-width space: the code of an unused or blank candidate. */
#define CAND_BLANK_CODE 0x8140
/* Candidates a RECG holds; the matching keeps 7 of its own. */
#define CAND_MAX 10
#define CAND_LIST_SIZE 7
/* The distance of an unused candidate, and the first blank distance (then +100 each). */
#define CAND_UNUSED_DIST 0x7FFF
#define CAND_BLANK_DIST 1800

/* The status of a box without a character (turned into blank candidates by the entries). */
#define ENG_NO_CHARACTER (-10)

/* Sizes of the coarse (mesh) feature and the directional feature, and the largest dimension
 * of the dictionary space. */
#define COARSE_FEATURE_SIZE 196
#define DIR_FEATURE_SIZE 456
#define DICT_SPACE_MAX 456

/* The page a recognition reads: 1-bit rows, top first, the leftmost pixel in the high bit. */
typedef struct CharPage {
    const uint8_t *data;
    int32_t cje;    /* bytes per row */
    int32_t height; /* rows */
} CharPage;

/* The working record of the box in recognition. */
typedef struct CharWork {
    int32_t left, top, width, height;
    int16_t candCount;      /* written by the matching */
    uint8_t *dirFeature;    /* DIR_FEATURE_SIZE bytes */
    uint8_t *coarseFeature; /* COARSE_FEATURE_SIZE bytes */
    float *dictVector;      /* the dictionary-space vector */
} CharWork;

/* An entry of a candidate list of the matching (best first). */
typedef struct CandEntry {
    uint16_t code;
    uint32_t flags;    /* the template's flags word; bit 15 a learned template */
    uint8_t mark;      /* the template's mark byte; bit 0x20 the candidate flag */
    const void *templ; /* the template, null when none */
    int32_t dist;      /* raw coarse distance */
    float fineDist;    /* raw fine distance */
    float calDist;     /* calibrated distance */
} CandEntry;

/* ---- Recognition ---- */

/*
 * recogCharBox
 *   in:     page, the 1-bit page; line, the character's line or null; direction 1, 2 or 3
 *   in/out: recg, whose box (clipped to the page) is read and whose candidates are written
 *   Return: 1 (also for a box without a character, marked blank); -110 a normalisation or
 *           feature step failed, or the classifier is not loaded
 * Notes:
 *   1. With the language word 2 the direction is 3 whatever is passed.
 *   2. Candidates 7 to 9 keep their values unless look-alike codes are appended.
 */
int recogCharBox(CPict *page, RECG *recg, LINE_FLD *line, int16_t direction);

/* recogCharBox on recg's chain of alternatives (from its far end back) and on recg itself;
 * records that already hold a first code are not recognised again. 1 or -110. */
int recogRecgAlternatives(RECG *head, RECG *recg, LINE_FLD *line, int16_t direction);

/*
 * RecognizeOneChar
 *   in:  pict, a 1-bit image; left, top, right, bottom, the rectangle (either order of each
 *        pair); count, codes and dists receive the result (codes and dists hold 10 entries)
 *   Return: 1; -111 no memory; the status of the character-kind set or zoom selection; 0
 *           the classification failed
 * Notes:
 *   1. Selects character-kind set 20 and zoom mode 2; both stay selected after the call.
 */
ENOMEN_API int RecognizeOneChar(CPict *pict, int32_t left, int32_t top, int32_t right,
                                int32_t bottom, int16_t *count, int16_t *codes, int16_t *dists);

/* ---- Mode words ---- */

/* The recognition level: 1 coarse match, 2 coarse and fine, 3 also the second opinion. */
int setRecgLevel(int16_t level);
int16_t getRecgLevel(void);
/* Character zoom mode 0 normal, 1 linear, 2 Lagrange; above 2 (as unsigned) stored as 2: 1. */
int setCharZoomMode(int16_t mode);
int16_t getCharZoomMode(void);
/* The line-recognition mode word (1, 2 or 3). */
void setLineRecgMode(int16_t mode);
int16_t getLineRecgMode(void);
/* Copies the 72-byte mode record when both are given. */
void copyFMode(const fmode *source, fmode *target);

/* ---- Ink measures of a 1-bit image ---- */

/* Black pixels x 100 / (width x height) of the box (left, top, width, height). */
float getBoxInkPercent(const CPict *image, const int32_t *box);
/* Black pixels of the upper and lower halves of the box (left, top, right, bottom); the middle
 * row of an odd height counts in neither. */
void countBlackInRectHalves(const CPict *image, const int32_t *box, int32_t *out);
/* Adds each row's black pixels of the box (left, top, width, height) to rows[0 .. height-1]. */
void addBoxRowInk(const int32_t *box, int32_t *rows, const CPict *image);
/* Stores each column's black pixels of the box (left, top, width, height): 1 or -110. */
int getBoxColumnInk(const int32_t *box, int32_t *columns, const CPict *image);
/* 1 when a white gap of a row between (x0, y0) and (x1, y1) has ink above and below it. */
int hasClosedGapInBox(const uint8_t *pixels, int32_t bytesPerRow, const int32_t *first,
                      const int32_t *second);
/* Fits recg's box to its ink (an inkless box stays): 1; -3 null recg; -110 bad image. */
int fitRecgBoxToInk(const CPict *image, RECG *recg);
/* Stroke runs touching across the cut between left and right (side '1': left's runs outer). */
int countTouchingRunsAtCut(const CPict *image, const RECG *left, const RECG *right, int side);

/* ---- Record utilities ---- */

/* compare(a, b) > 0 when a goes after b. */
typedef int (*RecordCompare)(const void *a, const void *b);

/* Sorts count records of size bytes in place, ascending (equal records in no defined order). */
void sortRecords(void *base, int32_t count, int32_t size, RecordCompare compare);
/* Stores in *index a record comparing equal to key (compare(record, key)), or -1. */
void bsearchRecordTable(const void *base, int32_t count, int32_t size, const void *key,
                        int32_t *index, RecordCompare compare);
/* Comparisons: 1 when a is greater, else -1 (never 0), except compareCode16 (1, 0, -1). */
int compareSeqRecordCode(const void *a, const void *b);   /* unsigned 16-bit, first field */
int compareLeafGroup(const void *a, const void *b);       /* unsigned second 32-bit word */
int compareThirdWordSigned(const void *a, const void *b); /* signed third 32-bit word */
int compareEntryDist(const void *a, const void *b);       /* matching entries, int32 distance */
int compareEntryFineDist(const void *a, const void *b);   /* matching entries, float distance */
int compareCode16(const void *a, const void *b);

/* Ten 0x8140 candidates with distances 1800 .. 2700, count 1, topMark 0; flags unchanged. */
void setRecgBlankCand(RECG *recg);
/* Nulls the Dp link of every RECG of the line's result list. */
void clearLineAltLinks(LINE_FLD *line);
/* code[0] of the RECG before (after) recg, across the line's neighbours; 0 when none. */
uint16_t getPrevCharCode(LINE_FLD *line, RECG *recg);
uint16_t getNextCharCode(LINE_FLD *line, RECG *recg);
/* 1 with the file's size and records of size bytes; -121 not examined; -128 not a multiple. */
int getFileRecordCount(const char *path, int32_t size, int32_t *fileSize, int32_t *count);

#ifdef __cplusplus
}
#endif

#endif
