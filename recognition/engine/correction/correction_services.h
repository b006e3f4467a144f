/*
 * correction_services.h: what post-correction calls of the other stages, through one record (a
 * seam for tests).
 *
 *   eng::CorrectionServices, eng::correctionServices, eng::resetCorrectionServices
 *
 * Post-correction reaches the segmentation's result copies, the classifiers and the
 * re-recognitions of the layout only through this record. It starts with the engine's own
 * functions; a test installs a scripted recogniser in their place and puts the engine's back
 * with resetCorrectionServices.
 */
#ifndef ENOMEN_CORRECTION_SERVICES_H
#define ENOMEN_CORRECTION_SERVICES_H

#include <stdint.h>

#include "enomen_records.h"
#include "vktimgio.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace eng {

struct CorrectionServices {
    /* Copies the count, the counted codes, distances and flags, PASS and the two words behind
     * it; the box and links stay. */
    void (*copyRecgCand)(const RECG *source, RECG *target);
    /* Clears the box and the candidate list (with kind code and replacement code): 1. */
    int (*clearRecgResult)(RECG *recg);
    /* Classifies the RECG's rectangle into up to 10 candidates: positive on success. */
    int (*recogCharBox)(CPict *page, RECG *recg, LINE_FLD *line, int16_t direction);
    /* The alphanumeric classifier, up to 5 candidates: 1, or -110. */
    int (*recogCharBoxEng)(CPict *page, RECG *recg, LINE_FLD *line);
    /* Makes a character-kind set the classifiers' active filter (0 all codes). */
    int (*selectCharKindSet)(int32_t set);
    /* The active character-kind table, one byte per two-byte code. */
    const uint8_t *(*getCharKindTable)();
    /* Splits a sequence-code RECG into one RECG per code: 1 or -111. */
    int (*splitRecgBySequence)(RECG *recg, uint8_t direction);
    /* The re-recognition passes with restricted character kinds over the layout list. */
    int (*rerecognizeWithCharKinds)(CellStruct *cells, ImageInfo *image);
    /* Reads the list's characters again with the third classifier: 1 or a failing status. */
    int (*rerecogFieldsWithCe)(FLD *list, CPict *page);
    /* Moves a rectangle's top and bottom (left and right) to the ink: 1, -150 no ink, -111. */
    int (*shrinkRectTopBottomToInk)(int32_t *rect, const CPict *page);
    int (*shrinkRectLeftRightToInk)(int32_t *rect, const CPict *page);
    /* Reads the RECG's area again with a character-kind set; 1 when the new characters were
     * inserted after the RECG (the caller then removes it), else 0. */
    int (*rerecognizeAroundRecg)(FLD *list, RECG *recg, CPict *page, int32_t kindSet,
                                 int32_t limit);
    /* Reads a line again; 1 when a new line was inserted after it (the caller removes the old
     * one), else 0. */
    int (*rerecognizeLineRegion)(FLD *list, LINE_FLD *line, CPict *page);
    /* Reads a line again and merges the new candidates into its RECGs: 1 when merged. */
    int (*rerecognizeLineAddCands)(FLD *list, LINE_FLD *line, CPict *page);
    /* Reads a line again expecting the code words, written in writeMode (1 all codes, 2 only
     * over characters that can stand for them); 1 when a new line replaced it. */
    int (*rerecognizeLineWithCodes)(FLD *list, LINE_FLD *line, CPict *page, const uint16_t *codes,
                                    int32_t count, const uint16_t *codes2, int32_t count2,
                                    uint8_t kind, int32_t writeMode);
    /* Inserts full-width spaces where the gaps between Latin letters or digits are wide
     * against the line's mean gap: 1, or -111. */
    int (*insertWordSpaces)(LINE_FLD *line, CPict *page);
    /* Dash re-cuts of one record (trySplitOffDashBetween: the record and its successor) into
     * digits and a full-width minus; *recg then holds the first new record. 1 cut or left as
     * it was, 0 not this pattern, negative on failure. */
    int (*trySplitDashFromRecg)(RECG **recg, CPict *page);
    int (*trySplitRecgHalvesForDash)(RECG **recg, CPict *page);
    int (*trySplitLeadingDash)(RECG **recg, CPict *page);
    int (*trySplitOffDashBetween)(RECG **recg, CPict *page);
    /* A record and its successor read as one character or as a minus and a digit; *recg then
     * holds the first new record. 1 done, 0 not this pattern, negative on failure. */
    int (*tryMergeRecgPairForDash)(RECG **recg, CPict *page);
    /* A record cut at its projection gaps into digits: 1 (cut or not), negative on failure. */
    int (*trySplitRecgByGaps)(RECG **recg, CPict *page, LINE_FLD *line);
    /* Digits of a run merged with a dash re-cut, along at most count records from first,
     * stopping at end: the number of cuts. */
    int (*fixDigitRunDashes)(RECG *end, RECG *first, CPict *page, int32_t count, int32_t skip);
    /* Reads every text line of the list again: 1 when a line changed. */
    int (*rerecognizeFieldLines)(FLD *list, ImageInfo *image);
    /* Lays the user fields of cells out into its layout list (text the blank text image that
     * receives the text-only pixels): 1 on success. */
    int16_t (*CLGetLayoutfldFromUserfld)(CellStruct *cells, ImageInfo *info, CPict *text,
                                         RuledLinePair *ruledLines, FLD *exclude);
    /* Recognises every field of a list (mode 100: without the post steps): 1 on success. */
    int (*recogFldList)(FLD *list, CPict *image, CellStruct *cells, int listMode, void *work);
    /* Recognises every field of a list with the default options. */
    int (*recogFldListDefault)(FLD *list, ImageInfo *image, CellStruct *cells);
    /* Spacing classes of a run of characters (a list head): bit 1 even gaps, bit 0 even
     * pitch; *widest the widest width, *deviation 0.9 times the pitch deviation. */
    int (*classifyLinePitch)(RECG *list, int32_t *widest, double *deviation);
    /* One Shift_JIS character to EUC-JP (two bytes each); state is not used. */
    void (*sjisToEucChar)(uint8_t *out, const uint8_t *in, int32_t state);
    /* Lays a rectangle out as a temporary field with the mode and reads it; the characters are
     * appended to *out (made when null): 1, 0 failed, -111. */
    int (*recogRectToRecgList)(CPict *page, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, fmode *mode, RECG **out);
    /* Reads every field of a list on the lattice path: 1, or the first status at or below 0. */
    int (*recogFldListByLattice)(FLD *list, CPict *image, CellStruct *cells);
    /* The line rules of size, shape and position over a chain read for the line: 1. */
    int (*refineChainCuts)(LINE_FLD *line, RECG *head);
    /* The line rules of size and shape over a line's result chain (head) from recg on: 1. */
    int (*refineRecgCuts)(CPict *page, LINE_FLD *line, RECG *head, RECG *recg);
    /* The look-alike rules (rerecogLineFromRecg) and the mark and narrow-symbol rules
     * (fixNarrowSymbolsFromRecg) of line recognition from recg on: 1, or a failing status. */
    int (*rerecogLineFromRecg)(CPict *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *recg);
    int (*fixNarrowSymbolsFromRecg)(CPict *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *recg);
};

/* The record in use. */
CorrectionServices &correctionServices();

/* Puts the engine's functions back into the record. */
void resetCorrectionServices();

}  // namespace eng

#endif
