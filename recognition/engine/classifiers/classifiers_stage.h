/*
 * classifiers/classifiers_stage.h (stage header): what the frame and the other stages call of
 * the character classifiers.
 *
 *   Dictionaries      loadTemplateDics, freeTemplateDics, loadCeClassifier, freeCeClassifier,
 *                     initEngClassifier, freeEngClassifier, freeSpellDic (the frame's start
 *                     and stop)
 *   Company names     rerecogFieldsWithCe (ce/, for the field recognition)
 *   Character codes   sjisToEucChar (for post-correction)
 */
#ifndef ENOMEN_CLASSIFIERS_STAGE_H
#define ENOMEN_CLASSIFIERS_STAGE_H

#include <stdint.h>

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

#ifdef __cplusplus
}
#endif

#endif
