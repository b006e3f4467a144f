/*
 * stage_services.h: what the engine frame calls of the later stages (subsystems 4 to 9).
 *
 *   Classifier dictionaries   loadTemplateDics, freeTemplateDics, loadCeClassifier,
 *                             freeCeClassifier, initEngClassifier, freeEngClassifier,
 *                             freeSpellDic
 *   Postal dictionaries       openPostalDics, closePostalDics
 *   Parameter defaults        initFormTemplateOffsets, initFormTemplateParams,
 *                             initTransformSearchParams, initHCharSegParams, initVCharSegParams
 *   Segmentation parameters   resetHCharSegParams, resetVCharSegParams
 *   Field layout              layoutOneField
 *   Character resolution      getVirtualDpi
 *   Grey binarisation         binarizeGrayAuto
 *
 * Until the stages exist these live in provisional.cpp; tests link a double of their own in
 * its place to drive the frame's failure paths.
 */
#ifndef ENOMEN_STAGE_SERVICES_H
#define ENOMEN_STAGE_SERVICES_H

#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Main classifier: 1, -110, -121, -123, -128 or a sub-loader's code; releases itself on
 * failure. The folder argument is not used. */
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
/* Alphanumeric classifier: 1 or the failing step's code; releases itself on failure. */
int initEngClassifier(const char *dictionary, const char *const *systemLearned,
                      int systemLearnedCount, const char *userLearned, const char *sequenceFile);
void freeEngClassifier(void);
int freeSpellDic(void);

/* Opens the seven postal and address dictionaries: 1; -121 at the first missing one; 0 when
 * the folder path is longer than 1000 characters. */
int openPostalDics(const char *folder);
void closePostalDics(void);

void initFormTemplateOffsets(void);
void initFormTemplateParams(void);
void initTransformSearchParams(void);
void initHCharSegParams(void);
void initVCharSegParams(void);

/* The working segmentation parameters back to their defaults; neither argument is read. */
void resetHCharSegParams(int32_t scale, int16_t dpi);
void resetVCharSegParams(int32_t scale, int16_t dpi);

/* Lays out one field rectangle and fills its lines: 1, 0 no component, -111. */
int layoutOneField(FLD *fld, CPict *page, RuledLinePair *pageLines);

/* The character resolution of a 1-bit card: 1 with *dpi set (at least 80), 0 when no
 * character size can be measured (*dpi -1), -111 no memory. */
int getVirtualDpi(int16_t *dpi, CPict *pict);

/* Binarises an 8-bit grey image into a new 1-bit image of the same size in target; method 0,
 * 1 or 2 (another value does nothing and gives 1). Result: the binarisation's status. */
int binarizeGrayAuto(const CPict *grey, CPict *target, int16_t method);

#ifdef __cplusplus
}
#endif

#endif
