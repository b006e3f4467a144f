/*
 * stage_services.h: what the engine frame and the built stages call of the stages not built
 * yet (subsystems 4 to 9).
 *
 *   Classifier dictionaries   loadTemplateDics, freeTemplateDics, loadCeClassifier,
 *                             freeCeClassifier, initEngClassifier, freeEngClassifier,
 *                             freeSpellDic
 *   Postal dictionaries       openPostalDics, closePostalDics (built: correction/postal_dics.cpp)
 *   Parameter defaults        initFormTemplateOffsets, initFormTemplateParams (built:
 *                             ruledlines/form_template_features.cpp), initHCharSegParams,
 *                             initVCharSegParams (built: segmentation/seg_params.cpp)
 *   Form-template state       resetFormTemplateState, releaseFormTemplateState (built: the
 *                             same file)
 *   Correction work page      releaseCorrectionWorkImage (built: imageprep/)
 *   Segmentation parameters   resetHCharSegParams, resetVCharSegParams
 *   Field layout              layoutOneField
 *   Region layout             runCardLayoutRegion
 *   Fields                    growTablesToCells,
 *                             markFldsNearTables, promoteRuledLineFlags,
 *                             measureLineThicknessOfFlds, findCellEnclosures, connectTableCells,
 *                             computeCellAlignment
 *   Classifiers               rerecogFieldsWithCe (built: classifiers/ce/)
 *   Line recognition          meanKanjiKanaDist, lineDistStats, rerecognizeLatinLine,
 *                             recogRectToRecgList
 *   Re-recognition            rerecognizeAroundRecg, rerecognizeLineRegion,
 *                             rerecognizeLineAddCands, rerecognizeLineWithCodes,
 *                             rerecognizeFieldLines, recogFldListDefault
 *   Field finishing services  estimateWordGapThreshold, classifyRecgPunctDigit,
 *                             fixNumberSeparators
 *   Vertical field finishing  insertGapSpacesV, insertIndentSpacesV, setLineEndFlagV,
 *                             mergeRubyIntoLinesV (built: segmentation/)
 *   After field recognition   recognizeFieldsAndCells, runPostCorrectionSteps
 *
 * Until the stages exist these live in provisional.cpp; tests link a double of their own in
 * its place to drive the frame's failure paths. The postal pair is built; it stays declared
 * here for the frame's start and stop and their double.
 */
#ifndef ENOMEN_STAGE_SERVICES_H
#define ENOMEN_STAGE_SERVICES_H

#include "enomen_classify.h"
#include "enomen_records.h"
#include "enomen_segmentation.h"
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

/* Opens the seven postal and address dictionaries: 1; -121 at the first missing one; 0 when
 * the folder path is longer than 1000 characters. */
int openPostalDics(const char *folder);
void closePostalDics(void);

/* Form-template weights and parameters to their defaults (ruledlines/). */
void initFormTemplateOffsets(void);
void initFormTemplateParams(void);
/* The engine's own form-template database, lines and page: cleared at the start (nothing
 * freed), released at termination (candidates, both lists, pixels) (ruledlines/). */
void resetFormTemplateState(void);
void releaseFormTemplateState(void);
/* The distortion correction's 1-bit working page released (imageprep/). */
void releaseCorrectionWorkImage(void);
void initHCharSegParams(void);
void initVCharSegParams(void);

/* The working segmentation parameters back to their defaults; neither argument is read. */
void resetHCharSegParams(int32_t scale, int16_t dpi);
void resetVCharSegParams(int32_t scale, int16_t dpi);

/* Lays out one field rectangle and fills its lines: 1, 0 no component, -111. */
int layoutOneField(FLD *fld, CPict *page, RuledLinePair *pageLines);

/* ---- Card layout (subsystem 6) ---- */

/*
 * The layout of one region into outCells: rects holds the labelling window, then the region
 * (8 values); runMode 0 full, 1 nested, 100 analysis (the context's lists kept for the caller).
 * Return: 1; -111; the image library's status of a failed shrink.
 */
int runCardLayoutRegion(const int32_t *rects, CellStruct *outCells, CPict *pict, CPict *orgPict,
                        RuledLinePair *ruledLines, const fmode *mode, FLD *delfld, RECG *delp,
                        int16_t runMode, LayoutContext *ctx, CPict *altPict);
/* The table cells of a region: tall cells laid out again, cells taken from the separator
 * grid. 1; -111. */
int relayoutTallTableCells(FLD *list, LayoutContext *ctx);
int assignTableCellsFromGrid(FLD *list, LayoutContext *ctx);
/* Table fields laid out again as tables: 1; -111. */
int relayoutTableFields(CellStruct *cells, LayoutContext *ctx);
/* Text fields of the other writing direction in mixed writing laid out again: 1; -111. */
int relayoutFieldsMixedH(CellStruct *cells, LayoutContext *ctx);
int relayoutFieldsMixedV(CellStruct *cells, LayoutContext *ctx);
/* Small text fields that recognise as noise dropped from layoutFld: 1 or a failing status. */
int recogAndDropNoiseFlds(CellStruct *cells, CPict *page);
/* Every table field grows to the union with its cells holding lines: 1. */
int growTablesToCells(FLD *list);
/* Sets bit 1 on the ruled-line fields near a table of fields: 1. */
int markFldsNearTables(FLD *ruleList, FLD *fields);
/* Ruled-line fields with kind bit 8 get bit 4 instead: 1. */
int promoteRuledLineFlags(FLD *hRuleList, FLD *vRuleList);
/* The ruled-line thickness around the fields of cells: 1 or -111. */
int measureLineThicknessOfFlds(CellStruct *cells, CPict *page);
/* The enclosure of every table cell by ruled lines: 1. */
int findCellEnclosures(FLD *fields, FLD *hRuleList, FLD *vRuleList, CPict *page);
/* Joins table cells that one text runs through: 1 or -111. */
int connectTableCells(FLD *fields);
/* The alignment of the text in every table cell: 1. */
int computeCellAlignment(FLD *fields);

/* ---- Character classifiers (subsystem 7) ---- */

/* Reads the characters of the list again with the third classifier: 1 or a failing status. */
int rerecogFieldsWithCe(FLD *list, CPict *page);

/* ---- Character images (subsystem 4) ---- */

/* ---- Segmentation (subsystem 8) ---- */

/* Full-width spaces where the gaps between Latin letters or digits are wide: 1 or -111 (built:
 * segmentation/field_finishing.cpp; declared here for post-correction's services). */
int insertWordSpaces(LINE_FLD *line, CPict *page);

/* ---- Line recognition (subsystem 8) ---- */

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

/* ---- Re-recognition of the layout (subsystem 6) ---- */

/* Reads the RECG's area again with a character-kind set and a distance limit; 1 when the new
 * characters were inserted after the RECG, else 0. */
int rerecognizeAroundRecg(FLD *list, RECG *recg, CPict *page, int32_t kindSet, int32_t limit);
/* Reads a line again; 1 when a new line was inserted after it, else 0. */
int rerecognizeLineRegion(FLD *list, LINE_FLD *line, CPict *page);
/* Reads a line again and merges the new candidates into its RECGs: 1 when merged, else 0. */
int rerecognizeLineAddCands(FLD *list, LINE_FLD *line, CPict *page);
/* Reads a line again expecting the code words; 1 when a new line was inserted after it. */
int rerecognizeLineWithCodes(FLD *list, LINE_FLD *line, CPict *page, const uint16_t *codes,
                             int32_t count, const uint16_t *codes2, int32_t count2, uint8_t kind);
/* Reads every text line of the list's fields again: 1 when a line changed. */
int rerecognizeFieldLines(FLD *list, ImageInfo *image);
/* Recognises every field of a list with the default options. */
int recogFldListDefault(FLD *list, ImageInfo *image, CellStruct *cells);

/* ---- Field finishing and field recognition (subsystems 6, 8 and 9) ---- */

/* The gap (next left - right + 1) above which a word space lies in the list, for characters of
 * the expected width: 1. */
int estimateWordGapThreshold(RECG *list, int32_t *threshold, int32_t expectedWidth);
/* 2 a comma or period (0x8141 to 0x8144) first; 1 a full-width digit among the candidates;
 * else 0. */
int classifyRecgPunctDigit(const RECG *recg);
/* The separators of the digit run first .. last made commas or periods by their groups: 1 when
 * one changed, else 0. */
int fixNumberSeparators(RECG *first, RECG *last);

/* The vertical twins of the horizontal field finishing: 1 or -111. */
int insertGapSpacesV(LINE_FLD *line, uint8_t areaType);
int insertIndentSpacesV(LINE_FLD *line, FLD *fld);
int setLineEndFlagV(LINE_FLD *line, FLD *fld);
int mergeRubyIntoLinesV(FLD *fld, uint16_t marks[3][2048]);

/* The table pass of the card layout over a recognised field list; tableWork is the layout's
 * work area, handed on unchanged: 1 or a failing status. */
int recognizeFieldsAndCells(FLD *list, CPict *image, void *tableWork);
/* The post steps of correction and field classification over the recognised layout list of
 * cells, in their fixed order: 1 or the status of the first failing step. */
int runPostCorrectionSteps(CellStruct *cells, ImageInfo *page, ImageInfo *images, int16_t language,
                           int32_t addressMode);

/* One Shift_JIS character in to EUC-JP out (two bytes each); single-byte and half-width
 * characters are copied. state is accepted and not used (classifiers/sjis_euc_char.cpp). */
void sjisToEucChar(uint8_t *out, const uint8_t *in, int32_t state);

#ifdef __cplusplus
}
#endif

#endif
