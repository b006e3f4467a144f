/*
 * classifiers/classifiers_stage.h (stage header): what the frame and the other stages call of
 * the character classifiers besides their exports (enomen_classify.h).
 *
 *   Dictionaries        loadTemplateDics, freeTemplateDics, loadCeClassifier, freeCeClassifier,
 *                       initEngClassifier, freeEngClassifier, freeSpellDic (the frame's start
 *                       and stop)
 *   Company names       rerecogFieldsWithCe (ce/, for the field recognition)
 *   Character codes     sjisToEucChar (for post-correction)
 *   (the candidate codes and the working records of a recognition, which the frame keeps, are
 *   base/char_records_stage.h, included here)
 *   Recognition         recogCharBox, recogRecgAlternatives
 *   Mode words          setRecgLevel, getRecgLevel, setCharZoomMode, getCharZoomMode,
 *                       setLineRecgMode, getLineRecgMode, copyFMode
 *   Ink measures        getBoxInkPercent, countBlackInRectHalves, addBoxRowInk,
 *                       getBoxColumnInk, hasClosedGapInBox, fitRecgBoxToInk,
 *                       countTouchingRunsAtCut
 *   Record utilities    sortRecords, bsearchRecordTable, the comparison functions,
 *                       setRecgBlankCand, clearLineAltLinks, getPrevCharCode,
 *                       getNextCharCode, getFileRecordCount
 *   Code properties     CODE_PROP_..., getCodeProperty, getCodePropertyTable,
 *                       isCodeUnflaggedForCut, isCodeFragmentShape, isCodeTableLoaded,
 *                       getCodeWidthRatio, getCodeHeightRatio, scaleByCodeWidth,
 *                       scaleByCodeHeight, isRecgSizeFitForCode, isRecgWidthFitForCode,
 *                       isRecgHeightFitForCode, findCodeInList
 *   Code sequences      appendTransCode, lookupTransCode, sizeSequenceCode,
 *                       splitRecgBySequence, expandSequenceRecgs
 *   Character kinds     ENG_ERR_KIND_TEXT, ENG_ERR_KIND_NUMBER, selectCharKindSet,
 *                       getCharKindTable, getActiveCharKindSet, promoteCandCode
 *   Latin classifier    recogCharBoxEng, dropFlaggedCands, LATIN_SHAPE_..., latinShapeFlags,
 *                       getLatinShapeFlags
 *
 * A RECG's candidates are up to 10 codes, best first, with distances 0 .. 0x7FFF (smaller is
 * better); unused places hold the full-width space 0x8140 with distance 0x7FFF. A box without a
 * character gets one candidate and ten 0x8140 codes with distances 1800, 1900, ..., 2700.
 * Writing direction of a recognition: 1 horizontal text, 2 vertical text, 3 both.
 *
 * A code is a two-byte Shift_JIS code (lead byte high) or a sequence code below 0x8000 that
 * stands for a run of up to 10 Shift_JIS codes ("transTbl.lin" of the data folder). Every code
 * has a property word and a typical width and height; a character-kind set (set 0 the default
 * codes, sets 1 to 999 the files "charkind.N" of the data folder) restricts the codes a
 * recognition may return.
 */
#ifndef ENOMEN_CLASSIFIERS_STAGE_H
#define ENOMEN_CLASSIFIERS_STAGE_H

#include <stdint.h>

#include "base/char_records_stage.h"
#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Main classifier (classifiers/dic_loader.cpp): 1, -110, -111, -121, -123, -128 or a
 * sub-loader's code; releases itself on failure. The folder argument is not used. */
int loadTemplateDics(const char *red, const char *yellow, const char *green, const char *blue,
                     const char *purple, const char *deepblue, const char *redspl,
                     const char *yellowspl, const char *greenspl,
                     const char *const *systemLearnedTemplates,
                     const char *const *systemLearnedLeaves, int systemLearnedCount,
                     const char *learnedTemplates, const char *learnedLeaves,
                     const char *sequenceFile, const char *folder, int level);
int freeTemplateDics(void);
/* Second classifier from the data folder: 1, -111, -121, -123; releases itself on failure. */
int loadCeClassifier(const char *folder);
void freeCeClassifier(void);
/* Latin classifier (classifiers/latin_dics.cpp): 1 or the failing step's code; releases
 * itself on failure. */
int initEngClassifier(const char *dictionary, const char *const *systemLearned,
                      int systemLearnedCount, const char *userLearned, const char *sequenceFile);
void freeEngClassifier(void);
int freeSpellDic(void);

/* Reads the characters of the list again with the third classifier: 1 or a failing status. */
int rerecogFieldsWithCe(FLD *list, CPict *page);

/* One Shift_JIS character in to EUC-JP out (two bytes each); single-byte and half-width
 * characters are copied. state is accepted and not used (classifiers/sjis_euc_char.cpp). */
void sjisToEucChar(uint8_t *out, const uint8_t *in, int32_t state);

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

/* ---- Code properties ---- */

#define CODE_PROP_SMALL_KANA 0x1      /* punctuation, quotes, voiced and small kana */
#define CODE_PROP_SIZE_EXEMPT 0x2     /* exempt from the size tests */
#define CODE_PROP_SMALL_MARK 0x4      /* a small mark sitting low or high in the line */
#define CODE_PROP_NO_SIZE_MEASURE 0x8 /* its box says nothing of the line's character size */
#define CODE_PROP_NARROW 0x10         /* narrow characters and brackets */
#define CODE_PROP_LEFT_HALF 0x20      /* may be the left part of a wrongly cut character */
#define CODE_PROP_RIGHT_HALF 0x40     /* may be the right part of a wrongly cut character */
#define CODE_PROP_LOOK_ALIKE 0x200    /* has a look-alike the character-pair context decides */
#define CODE_PROP_HORIZONTAL 0x400    /* horizontal strokes */
#define CODE_PROP_THIN 0x800          /* thin strokes and marks */
#define CODE_PROP_BRACKET 0x1000      /* brackets and the kanji one */

/* The property word of a code (0 before the tables are built). */
uint32_t getCodeProperty(uint16_t code);
/* The 65536 property words; null before the tables are built. */
const uint32_t *getCodePropertyTable(void);
/* 1 when the code lacks CODE_PROP_NO_SIZE_MEASURE, else 0. */
int isCodeUnflaggedForCut(uint16_t code);
/* kind 'L': CODE_PROP_LEFT_HALF; 'R': CODE_PROP_RIGHT_HALF; 'A': either; other kinds 0. */
int isCodeFragmentShape(uint16_t code, int kind);
/* 0 before the tables are built, else the load state of their build (1 or 2). */
int16_t isCodeTableLoaded(void);
/* The typical width (height) of a code in per cent of the line's character size; 0 none. */
uint8_t getCodeWidthRatio(uint16_t code);
uint8_t getCodeHeightRatio(uint16_t code);
/* value x 100 / typical width (height), or value when the code has none. */
int32_t scaleByCodeWidth(uint16_t code, int32_t value);
int32_t scaleByCodeHeight(uint16_t code, int32_t value);
/*
 * isRecgSizeFitForCode
 *   in:  recg, its box and first code; line, its standard character width and height
 *        (lineWord[0], lineWord[1]); percent, the largest deviation allowed
 *   Return: 1 when the box, scaled by the code's typical size, deviates from the line's
 *           standard size by at most percent in width and in height; else 0
 * Notes:
 *   1. 1 for a null recg or line and for a code exempt from size tests.
 *   2. A standard size of 0 makes the deviation 10000.
 * isRecgWidthFitForCode and isRecgHeightFitForCode test one direction only.
 */
int isRecgSizeFitForCode(const RECG *recg, const LINE_FLD *line, int16_t percent);
int isRecgWidthFitForCode(const RECG *recg, const LINE_FLD *line, int16_t percent);
int isRecgHeightFitForCode(const RECG *recg, const LINE_FLD *line, int16_t percent);
/* The first of count codes equal to code, or null (also for count <= 0). */
const uint16_t *findCodeInList(const uint16_t *codes, int32_t count, uint16_t code);

/* ---- Code sequences ---- */

/* Sequence types of appendTransCode and their internal code ranges. */
#define SEQ_TYPE_GENERAL 0 /* 0x0001 - 0x3FFF */
#define SEQ_TYPE_4 4       /* 0x4000 - 0x4FFF */
#define SEQ_TYPE_5 5       /* 0x5000 - 0x5FFF */
#define SEQ_TYPE_6 6       /* 0x6000 - 0x7FFF */

/*
 * appendTransCode
 *   in:  codes, up to 10 codes ended by 0 (later ones are not read); type, a sequence type
 *   Return: the internal code of the sequence (the one it has, or a new one written to the
 *           sequence file); -1 unknown type or no code left in its range; -111 no memory;
 *           -121 the sequence file cannot be appended to (the new code is then withdrawn)
 */
int32_t appendTransCode(const uint16_t *codes, int16_t type);
/* Writes the codes of a sequence code and a 0 into out (room for 11): 1; 0 no such code.
 * table and count are the sequence table (null: the engine's own). */
int lookupTransCode(uint16_t code, uint16_t *out, const void *table, int32_t count);
/* 1 with a 0 byte written at 2 x length of buffer, when the code is a sequence; else 0. */
int sizeSequenceCode(uint16_t code, uint8_t *buffer);
/*
 * splitRecgBySequence
 *   in/out: recg, whose first code is a sequence code
 *   in:     direction, 0 divides the width, any other value the height
 *   Return: 1 (also when the code is no sequence: nothing changes); -111 no memory
 * Notes:
 *   1. recg becomes the first piece; the others follow it in the chain, each with one code
 *      of the sequence and candidate flag 2.
 *   2. While japaneseAddressFlag is 1, the codes of other candidates that are sequences of the
 *      same length are added to the pieces.
 */
int splitRecgBySequence(RECG *recg, uint8_t direction);
/* Splits every RECG from first up to end (not included) whose candidate flag 0 has bit 0,
 * along the field's writing direction: 1, or the first split's failure. */
int expandSequenceRecgs(const FLD *fld, const RECG *end, RECG *first);

/* ---- Character-kind sets ---- */

/* Status of a malformed set file, and of a set number outside 0 .. 999. */
#define ENG_ERR_KIND_TEXT (-5)
#define ENG_ERR_KIND_NUMBER (-300)

/*
 * selectCharKindSet
 *   in:  set, 0 the default codes, 1 .. 999 the file "charkind.N" of the data folder
 *   Return: 1; -300 set outside 0 .. 999; -110 no memory; -121 the file cannot be read; -5
 *           malformed text
 * Notes:
 *   1. A set file is read once and kept; sequence codes are allowed by their codes anew on
 *      every selection.
 *   2. On failure the set active before stays active, and the failed set is not kept.
 *   3. A build whose profile reads no set file (the Korean build) makes set 0 active for any
 *      number and returns 1.
 */
int selectCharKindSet(int32_t set);
/* The active set's 65536 flags (1 = code allowed); null before the tables are built. */
const uint8_t *getCharKindTable(void);
/* The number of the active set. */
int32_t getActiveCharKindSet(void);
/* Puts code first among recg's candidates: 0; 1 (nothing changed) when the active set, other
 * than set 0, does not allow it. */
int promoteCandCode(RECG *recg, uint16_t code);

/* ---- Latin classifier (loaded by initEngClassifier at the engine's start) ---- */

/*
 * recogCharBoxEng
 *   in:     page, the 1-bit page; line, not read (may be null)
 *   in/out: recg, whose box (clipped to the page) is read and whose candidates 0 to 6, count
 *           and recgWordB (1 when the best candidate is a learned template) are written
 *   Return: 1 (also for a box without a character, given the blank candidates); -110 the
 *           feature could not be computed, or the classifier is not loaded (in a build whose
 *           profile gives a blank code for that case: the blank list of that code and 1)
 * Notes:
 *   1. Up to five candidates, one a code, each the distance of its nearest template scaled into
 *      1 .. 0x7FFF; classes are restricted to the active character-kind set, learned templates
 *      are not. Sequence-code candidates after the first are dropped (dropFlaggedCands).
 */
int recogCharBoxEng(CPict *page, RECG *recg, LINE_FLD *line);

/* Drops the candidates after the first whose candFlag is set and clears every flag; a list
 * whose first flag is 1 stays as it is; positions up to 6 after the kept ones become 0x8140 /
 * 0x7FFF. Return 0. */
int dropFlaggedCands(RECG *recg);

/* Shape bits of the Latin codes. */
#define LATIN_SHAPE_TALL 0x0001        /* ascender letters, digits 1-9, capitals */
#define LATIN_SHAPE_XHEIGHT 0x0002     /* small letters reaching the x-height line */
#define LATIN_SHAPE_BASE 0x0004        /* standing on the base line */
#define LATIN_SHAPE_DESCENDER 0x0008   /* g j p q y */
#define LATIN_SHAPE_ROUND_SMALL 0x0010 /* round small letters */
#define LATIN_SHAPE_ROUND_CAP 0x0020   /* round capitals */
#define LATIN_SHAPE_LOW_MARK 0x0040    /* , . and the marks sitting like them */
#define LATIN_SHAPE_NARROW 0x0080      /* narrow marks and letters */
#define LATIN_SHAPE_WIDE 0x0200        /* wide letters */
#define LATIN_SHAPE_SMALL_BODY 0x0400  /* small letters without ascender or descender */
#define LATIN_SHAPE_STROKE 0x0800      /* vertical strokes: 1 l I i j ! and brackets */
#define LATIN_SHAPE_SYMBOL 0x1000      /* marks, brackets and symbols */
/* The codes the shape table covers: LATIN_SHAPE_COUNT words from LATIN_SHAPE_FIRST. */
#define LATIN_SHAPE_FIRST 0x8140
#define LATIN_SHAPE_COUNT 1887

/* The shape words of the codes 0x8140 .. 0x889E; null while the Latin classifier is not
 * loaded. */
extern uint16_t *latinShapeFlags;
/* The shape word of a code: 0 outside the table or while it is not loaded. */
uint16_t getLatinShapeFlags(uint16_t code);

#ifdef __cplusplus
}

namespace eng {
/* recogCharBoxEng's answer while no Latin classifier is loaded: -110, or in a build whose
 * profile names a blank code for it, that code in every slot (distances 1800, 1900, ...),
 * count 1, no learned mark, and 1. */
int readBoxWithoutLatinModel(RECG *recg);
}  // namespace eng

namespace eng {
/* initEngClassifier's steps; fillTangents false leaves the line tangent table unfilled (a
 * build that reads none). */
int startEngClassifier(const char *dictionary, const char *const *systemLearned,
                       int systemLearnedCount, const char *userLearned, const char *sequenceFile,
                       bool fillTangents);
}  // namespace eng
#endif

#endif
