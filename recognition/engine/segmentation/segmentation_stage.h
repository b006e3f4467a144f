/*
 * segmentation/segmentation_stage.h (stage header): what the frame and the other stages call of
 * segmentation and line recognition (the field recognition's own services are in
 * field_recog_stage.h, the lattice path's in lattice_stage.h).
 *
 *   Parameters          initHCharSegParams, initVCharSegParams, resetHCharSegParams,
 *                       resetVCharSegParams (the frame's start)
 *   Line recognition    meanKanjiKanaDist, lineDistStats, rerecognizeLatinLine,
 *                       recogRectToRecgList (post-correction's services)
 *   Lattice             recogFldListByLattice
 *   Vertical fields     insertGapSpacesV, insertIndentSpacesV, setLineEndFlagV,
 *                       mergeRubyIntoLinesV
 */
#ifndef ENOMEN_SEGMENTATION_STAGE_H
#define ENOMEN_SEGMENTATION_STAGE_H

#include <stdint.h>

#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Segmentation parameters to their defaults. */
void initHCharSegParams(void);
void initVCharSegParams(void);

/* The working segmentation parameters back to their defaults; neither argument is read. */
void resetHCharSegParams(int32_t scale, int16_t dpi);
void resetVCharSegParams(int32_t scale, int16_t dpi);

/* The mean first distance and count of the kanji and kana of the field's working lists, and
 * a line's folded into them: 1. */
int meanKanjiKanaDist(const FLD *fld, int16_t *mean, int16_t *count);
int lineDistStats(const LINE_FLD *line, int16_t *mean, int16_t *count);
/* Latin runs of a horizontal line's result chain read again through the lattice path: 1. */
int rerecognizeLatinLine(FLD *fld, LINE_FLD *line, CPict *page, int16_t fieldMean);
/* A rectangle of the page laid out and read as Latin text into a new list *out (the
 * caller's): 1 (also when nothing is found), 0 the layout or the reading failed, -111. */
int recogRectToRecgList(CPict *page, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        fmode *mode, RECG **out);

/* Every field of the list read through the lattice line recognition: 1 or a failing status. */
int recogFldListByLattice(FLD *list, CPict *image, CellStruct *cells);

/* The vertical twins of the horizontal field finishing: 1 or -111. */
int insertGapSpacesV(LINE_FLD *line, uint8_t areaType);
int insertIndentSpacesV(LINE_FLD *line, FLD *fld);
int setLineEndFlagV(LINE_FLD *line, FLD *fld);
int mergeRubyIntoLinesV(FLD *fld, uint16_t marks[3][2048]);

#ifdef __cplusplus
}
#endif

#endif
