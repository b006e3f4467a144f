/*
 * code_vocabulary.h: the classifier's private side of the code vocabulary (the exported
 * questions are in enomen_classify.h).
 *
 *   Glyph lists         kProp..., kTemplate...Marks, kSecondLevelKanji, kAsciiFullWidth
 *   Property table      buildCodePropertyTable, freeCodeTables, codeWidthTable,
 *                       codeHeightTable, recgFitsLineSize
 *   Sequences           SeqRecord, SequenceTable, sequences, readTransTable,
 *                       startEmptySequenceTable, findSequence,
 *                       keepSequenceHead, linkRecgAfter
 *   Character kinds     CharKindState, charKinds, KindTextBytes, readCharKindFile,
 *                       parseCharKindText, buildKindTextBytes, applySequenceRule
 *
 * Everything here lives from the table build at the engine's start to freeCodeTables; one
 * recognition runs at a time.
 */
#ifndef ENOMEN_CODE_VOCABULARY_H
#define ENOMEN_CODE_VOCABULARY_H

#include <cstdint>
#include <string>

#include "template_dics.h"

namespace eng {

/* ---- Glyph lists (code_glyph_lists.cpp) ---- */
extern const uint16_t kPropSmallKana[74];       /* 0x1 */
extern const uint16_t kPropSizeExempt[4];       /* 0x2, besides the brackets */
extern const uint16_t kPropUncountedShapes[18]; /* 0x8, besides the symbol ranges */
extern const uint16_t kPropNarrow[9];           /* 0x10, besides the brackets */
extern const uint16_t kPropLeftHalf[7];         /* 0x20 */
extern const uint16_t kPropRightHalf[7];        /* 0x40 */
extern const uint16_t kPropLookAlike[38];       /* 0x200, besides ハ to ポ */
extern const uint16_t kPropHorizontal[7];       /* 0x400 */
extern const uint16_t kPropThinStroke[17];      /* 0x800 */
extern const uint16_t kPropKanjiOne[1];         /* 0x1000, besides the brackets */
extern const uint16_t kTemplateSmallMarks[8];
extern const uint16_t kTemplateSmallOrOrdinaryMarks[3];
extern const uint16_t kSecondLevelKanji[527];
extern const uint16_t kAsciiFullWidth[94]; /* bytes 0x21 .. 0x7E */

/* ---- Property table (code_properties.cpp) ---- */

/* Codes a table of 65536 entries covers. */
constexpr int32_t kCodeCount = 65536;

/*
 * buildCodePropertyTable
 *   in:     sequenceFile, the "transTbl.lin" to read; loadState, 1 the main classifier,
 *           2 the Latin classifier
 *   in/out: blue, fine, the template arrays whose small-mark size classes are set (either may
 *           be null)
 *   Return: 1; the sequence reader's status; -111 no memory for the property table; -110 no
 *           memory for the default set
 */
int buildCodePropertyTable(const char *sequenceFile, TemplateRecord *blue, int32_t blueCount,
                           FineTemplate *fine, int32_t fineCount, int16_t loadState);
/* Frees the property table, the 1000 sets and the sequence table; load state 0. */
void freeCodeTables();
/* A code's length scaled by its typical size (scaleByCodeWidth and its kin). */
using CodeScale = int32_t (*)(uint16_t code, int32_t length);
enum class SizeAxis { Both, Width, Height };
/* 1 when recg's box, its width and height scaled by its first code's scalers, lies within
 * percent of the line's character width and height (both, or one of them); 1 for a missing RECG
 * or line or a size-exempt code; a line size of 0 deviates by 10,000 per cent. */
int recgFitsLineSize(const RECG *recg, const LINE_FLD *line, int32_t percent, SizeAxis axis,
                     CodeScale widthScale, CodeScale heightScale);
/* The typical width and height tables (65536 bytes, 100 until a dictionary stores its own). */
uint8_t *codeWidthTable();
uint8_t *codeHeightTable();

/* ---- Sequences (code_sequences.cpp) ---- */

/* Codes a sequence holds at most. */
constexpr int32_t kSeqMaxCodes = 10;

/* A sequence: its internal code, length and codes (padded with 0). */
struct SeqRecord {
    uint16_t code;
    int16_t length;
    uint16_t codes[kSeqMaxCodes];
};
static_assert(sizeof(SeqRecord) == 24);

struct SequenceTable {
    SeqRecord *records = nullptr; /* sorted by code, ascending */
    int32_t count = 0;
    int32_t capacity = 0;
    uint8_t *used = nullptr; /* 65536 flags: 1 when an internal code has a record */
    std::string path;        /* the file appendTransCode writes to */
};

extern SequenceTable sequences;

/* Reads a "transTbl.lin": 1; -121 not opened; -111 no memory. */
int readTransTable(const char *path);
/* The same reading over a text in memory (the table's path is left as it is): 1 or -111. */
int parseTransText(const char *text, size_t size);
/* An empty table (no flag set, count 0, its records cleared) that appends go to path: 1 or
 * -111. A build that starts without the sequence file reads nothing else. */
int startEmptySequenceTable(const char *path);
/* Frees the sequence table and clears its count, capacity and used flags. */
void freeSequenceTable();
/* The record of an internal code, or null. */
const SeqRecord *findSequence(uint16_t code);
/* The first piece of a split sequence: code its only candidate (count 1, flag 2, its distance
 * kept, the other codes, distances and flags cleared). */
void keepSequenceHead(RECG *recg, uint16_t code);
/* Links piece into a chain after previous. */
void linkRecgAfter(RECG *previous, RECG *piece);

/* ---- Character-kind sets (char_kind_sets.cpp) ---- */

constexpr int32_t kCharKindSets = 1000;

struct CharKindState {
    uint8_t *sets[kCharKindSets] = {}; /* set tables by number; entry 0 the default set */
    uint8_t *active = nullptr;         /* the active set table */
    int16_t activeNumber = 0;
    int32_t requested = 0; /* the number last asked of selectCharKindSet (also out of range) */
};

/* Which byte of a set text's double-byte character is the high byte of its code. */
enum class KindTextBytes { FirstHigh, SecondHigh };

extern CharKindState charKinds;

/* Sets the flag of every sequence code in the table: 1 when its sequence is empty or all its
 * codes are allowed, else 0. */
void applySequenceRule(uint8_t *table);
/* Reads "charkind.N" of the folder into text: 1; -121; -110. */
int readCharKindFile(const char *folder, int32_t number, std::string &text);
/* Sets the flags of the text's groups in table: 1 or -5. */
int parseCharKindText(const char *text, size_t size, uint8_t *table,
                      KindTextBytes bytes = KindTextBytes::FirstHigh);
/* The reading of this build's set files (its profile). */
KindTextBytes buildKindTextBytes();
/* Frees sets 1 to 999 and set 0; no set active. */
void freeCharKindSets();

}  // namespace eng

#endif
