/*
 * provisional.cpp: stand-ins for the later stages the engine frame calls.
 *
 *   Classifier dictionaries   freeSpellDic
 *   Classifiers               rerecogFieldsWithCe
 *   Line recognition          meanKanjiKanaDist, lineDistStats, rerecognizeLatinLine,
 *                             recogRectToRecgList
 *   Lattice recognition       recogFldListByLattice
 *   After field recognition   runPostCorrectionSteps
 *
 * PROVISIONAL: the issues that build the rest of the classifiers, the post-correction and the
 * segmentation replace these bodies piece by piece. Until then the spelling dictionary has
 * nothing to free. The Latin-run steps of line recognition change nothing and answer 1; the
 * lattice reading of a rectangle or of a field list finds nothing (1); the post steps answer 1
 * and change nothing.
 */
#include "enomen.h"
#include "stage_services.h"

int freeSpellDic(void) {
    return ENG_OK;
}

int rerecogFieldsWithCe(FLD *, CPict *) {
    return ENG_OK;
}

int meanKanjiKanaDist(const FLD *, int16_t *, int16_t *) {
    return ENG_OK;
}
int lineDistStats(const LINE_FLD *, int16_t *, int16_t *) {
    return ENG_OK;
}
int rerecognizeLatinLine(FLD *, LINE_FLD *, CPict *, int16_t) {
    return ENG_OK;
}
int recogRectToRecgList(CPict *, int32_t, int32_t, int32_t, int32_t, fmode *, RECG **) {
    return ENG_OK;
}

int recogFldListByLattice(FLD *, CPict *, CellStruct *) {
    return ENG_OK;
}

int runPostCorrectionSteps(CellStruct *, ImageInfo *, ImageInfo *, int16_t, int32_t) {
    return ENG_OK;
}
