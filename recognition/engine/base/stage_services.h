/*
 * stage_services.h: what the engine frame and the built stages call of the stages not built
 * yet (subsystems 4 to 9).
 *
 *   Classifier dictionaries   loadTemplateDics, freeTemplateDics, loadCeClassifier,
 *                             freeCeClassifier, initEngClassifier, freeEngClassifier,
 *                             freeSpellDic (built: classifiers/spell_dic.cpp)
 *   Postal dictionaries       openPostalDics, closePostalDics (built: correction/postal_dics.cpp)
 *   Parameter defaults        initFormTemplateOffsets, initFormTemplateParams (built:
 *                             ruledlines/form_template_features.cpp), initHCharSegParams,
 *                             initVCharSegParams (built: segmentation/seg_params.cpp)
 *   Form-template state       resetFormTemplateState, releaseFormTemplateState (built: the
 *                             same file)
 *   Correction work page      releaseCorrectionWorkImage (built: imageprep/)
 *   Segmentation parameters   resetHCharSegParams, resetVCharSegParams
 *   Region layout             runCardLayoutRegion
 *   Classifiers               rerecogFieldsWithCe (built: classifiers/ce/)
 *   Line recognition          meanKanjiKanaDist, lineDistStats, rerecognizeLatinLine,
 *                             recogRectToRecgList (built: segmentation/latin_runs.cpp and
 *                             lattice_drivers.cpp)
 *   Re-recognition, word gaps and number separators (built: layout/, declared in
 *                             enomen_rerecog.h)
 *   Lattice recognition       recogFldListByLattice (built: segmentation/)
 *   Vertical field finishing  insertGapSpacesV, insertIndentSpacesV, setLineEndFlagV,
 *                             mergeRubyIntoLinesV (built: segmentation/)
 *   After field recognition   runPostCorrectionSteps (built: correction/post_steps.cpp)
 *
 * Tests link a double of their own in place of the stage folders to drive the frame's failure
 * paths. The postal pair is built; it stays declared
 * here for the frame's start and stop and their double.
 */
#ifndef ENOMEN_STAGE_SERVICES_H
#define ENOMEN_STAGE_SERVICES_H

#include "enomen_classify.h"
#include "enomen_records.h"
#include "layout/rerecog_stage.h"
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

/* ---- Card layout (subsystem 6) ---- */

/*
 * The layout of one region into outCells: rects holds the labelling window, then the region
 * (8 values); runMode 0 full, 1 nested, 100 analysis (the context's lists kept for the caller).
 * Return: 1; -111; the image library's status of a failed shrink.
 */
int runCardLayoutRegion(const int32_t *rects, CellStruct *outCells, CPict *pict, CPict *orgPict,
                        RuledLinePair *ruledLines, const fmode *mode, FLD *delfld, RECG *delp,
                        int16_t runMode, LayoutContext *ctx, CPict *altPict);
/* Small text fields that recognise as noise dropped from layoutFld: 1 or a failing status. */
int recogAndDropNoiseFlds(CellStruct *cells, CPict *page);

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

/* ---- Lattice recognition (subsystem 8) ---- */

/* Every field of the list read through the lattice line recognition: 1 or a failing status. */
int recogFldListByLattice(FLD *list, CPict *image, CellStruct *cells);

/* ---- Field finishing and field recognition (subsystems 6 and 8) ---- */

/* The vertical twins of the horizontal field finishing: 1 or -111. */
int insertGapSpacesV(LINE_FLD *line, uint8_t areaType);
int insertIndentSpacesV(LINE_FLD *line, FLD *fld);
int setLineEndFlagV(LINE_FLD *line, FLD *fld);
int mergeRubyIntoLinesV(FLD *fld, uint16_t marks[3][2048]);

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
