/*
 * chn/chn_field_driver.h: the Chinese build's field recognition stage and its per-field steps
 * (field_driver_chn.cpp), the segmentation's line entries (line_segmentation_chn.cpp) and the
 * post steps (card_road_chn.cpp).
 *
 *   Stage              Get_layoutfld_recog_CHN (enomen_chn.h), recogniseLayoutFields_CHN
 *   One field          recogOneFld_CHN, recogFldHorizontal_CHN, recogFldLinesH_CHN,
 *                      recogFldVertical_CHN
 *   Classifier state   selectClassifierExclusion, classifierSubsetOfKindSet
 *   Mean distances     getFldLinesMeanDistance_CHN
 *   Lines              recognizeHorizontalLine_CHN, recognizeVerticalLine_CHN
 *   Post steps         markCertificationText_CHN, correctAddressFields_CHN,
 *                      classifyFieldItems_CHN
 *   Step table         eng::ChnFieldSteps, eng::chnFieldSteps, eng::resetChnFieldSteps
 *
 * The base names recogOneFld, prepareAndCutHFld, prepareAndCutVFld, cutHFldLinesIntoChars,
 * computeFldLineMeanDistances and Get_layoutfld_recog reach these forms in this build
 * (bindings.list), so the base field loop recogFldList and every layout step that recognises
 * a field of its own run the Chinese per-field step.
 */
#ifndef ENOMEN_CHN_FIELD_DRIVER_H
#define ENOMEN_CHN_FIELD_DRIVER_H

#include <stdint.h>

#include "enomen_records.h"

/*
 * recogniseLayoutFields_CHN: the stage's body (the export widens the language).
 *   in/out: cells, its layout list recognised, cleaned and corrected
 *   in:     page, the ImageInfo whose first image is the full-resolution page; images, the
 *           working pyramid whose first image is the text-only page; mode, the field defaults
 *           of a whole-page field; language, -1 (recognise and clean only) or 1
 *   Return: 1; 0 a page without pixels or another language (nothing touched); -2 a missing
 *           cells or images; the first failing step's status
 *   After the field recognition, whatever its status, the classifier subset and exclusion are
 *   0 again.
 */
int recogniseLayoutFields_CHN(CellStruct *cells, ImageInfo *page, ImageInfo *images, fmode *mode,
                              int language);
/* One text field (100, 103) with lines not yet all read: cut, read as whole lines, finished.
 * Return: 1 (also when there is nothing to do); the first status at or below 0 of a step. */
int recogOneFld_CHN(FLD *fld, CPict *page, CellStruct *cells);
/* The box preparation of a horizontal field, its line mode, subset, kind set and zoom, then
 * recogFldLinesH_CHN: 1 or the first status at or below 0. */
int recogFldHorizontal_CHN(FLD *fld, CPict *page);
/* Each line of a horizontal field cut and read (exclusion 0; ruby lines under line mode 1 and
 * the ruby kind set, the lines after one with subset 0): 1 or the first status at or below 0. */
int recogFldLinesH_CHN(FLD *fld, CPict *page);
/* The vertical field: box preparation, subset, kind set and zoom, each line with exclusion 1
 * (after a ruby line back to the field kind's subset): 1 or the first status at or below 0. */
int recogFldVertical_CHN(FLD *fld, CPict *page);
/* The exclusion mode handed to the classifier while a classifier mode (100, 200, 300) is
 * set; nothing otherwise. */
void selectClassifierExclusion(int32_t exclusion);
/* The classifier subset of a character-kind set: 5 for 5, 1 to 4 for 33 to 36, else 0. */
int32_t classifierSubsetOfKindSet(int32_t kindSet);
/* computeFldLineMeanDistances skipping the GB space 0xA1A1 as well as the base's codes. */
int getFldLinesMeanDistance_CHN(FLD *fld, int *sum, int *count);

/* The segmentation of one line (the base stage sequences until the Chinese ones land). */
int recognizeHorizontalLine_CHN(LINE_FLD *line, const fmode *mode, CPict *page);
int recognizeVerticalLine_CHN(LINE_FLD *line, const fmode *mode, CPict *page);

/* Post steps of the stage (card_road_chn.cpp). */
int markCertificationText_CHN(FLD *list, ImageInfo *info, int language);
int correctAddressFields_CHN(FLD *list, ImageInfo *info, int language);
int classifyFieldItems_CHN(FLD *list, ImageInfo *info, int language);

namespace eng {

/* The steps the stage and the per-field step call; tests replace single entries. */
struct ChnFieldSteps {
    int (*layoutEachUserField)(CellStruct *cells, ImageInfo *info, CPict *textPict,
                               RuledLinePair *ruledLines, int16_t runMode, CPict *altPict);
    int (*recognizeHorizontalLine)(LINE_FLD *line, const fmode *mode, CPict *page);
    int (*recognizeVerticalLine)(LINE_FLD *line, const fmode *mode, CPict *page);
    int (*recognizeFieldLinesByClassifier)(CPict *page, FLD *fld);
    int (*recognizeFieldLines)(CPict *page, FLD *fld, int16_t selector);
    int (*resetRecgKindCodes)(FLD *list);
    int (*correctMailUrlFields)(FLD *list, ImageInfo *image, int16_t language);
    int (*rerecognizeWithCharKinds)(CellStruct *cells, ImageInfo *image);
    int (*PostCorrect)(FLD *list);
    int (*resolvePictureFlds)(FLD *list, ImageInfo *image, int16_t language);
    int (*markCertificationText)(FLD *list, ImageInfo *info, int language);
    int (*correctAddressFields)(FLD *list, ImageInfo *info, int language);
    int (*classifyFieldItems)(FLD *list, ImageInfo *info, int language);
    /* The digit runs of a horizontal table field's lines joined (the build's symbol set). */
    int (*joinSymbolRuns)(FLD *fld);
};
ChnFieldSteps &chnFieldSteps();
void resetChnFieldSteps();

}  // namespace eng

#endif
