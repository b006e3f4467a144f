/*
 * ksc_stage.h: the Korean build's own operations (the frame and the classifier), for its start
 * and its later stages. The Korean build runs the Chinese build's recogniser core, CJK
 * classifier and name dictionaries (chn_stage.h, cjk_classifier.h) compiled with its profile:
 * set 300, the blank 0xA1A1, the name files "cityName_KRN.dic" and "sei_KRN.dic".
 *
 *   Classifier         initCjkClassifier_KSC, classifyCjkImage_KSC, selectClassifierSet_KSC,
 *                      extractGoldFeatures_KSC, projectCjkFeatures_KSC, rankCjkCandidates_KSC,
 *                      setClassifierKindExclusion_KSC, setClassifierSubset_KSC,
 *                      initCjkClassifierState_KSC, destroyCjkClassifierState_KSC,
 *                      freeCjkSetBuffers_KSC, loadedClassifierSetRecord_KSC
 *   Code tables        selectCharKindSet_KSC, readTransTable_KSC, initEngClassifier_KSC
 *   Boxes              removeDotClusterBoxes_KSC
 *   Field services     selectClassifierSubset_KSC, appendRecg_KSC
 *                      (layout/field_recog_driver_ksc.cpp)
 *   Box reader         recognizeBoxByClassifier_KSC (C linkage)
 */
#ifndef ENOMEN_KSC_STAGE_H
#define ENOMEN_KSC_STAGE_H

#include <stdint.h>

#include "chn_stage.h"
#include "cjk_classifier.h"
#include "enomen.h"
#include "base/boxes_stage.h"

namespace eng {

/* ---- Classifier ---- */

/* Selects set 300 (the argument is not read): the selection's result (300 loaded, 0 already
 * loaded), or its failure (-101, -501); records 300 as the loaded set when the result is not
 * negative, else 0 (loadedClassifierSetRecord_KSC). */
int initCjkClassifier_KSC(int32_t ignored);
int32_t loadedClassifierSetRecord_KSC();
/* Packs a corner as the image call takes it: x in the low 32 bits, y in the high 32. */
constexpr int64_t packCorner_KSC(int32_t x, int32_t y) {
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32 |
                                static_cast<uint32_t>(x));
}
/*
 * classifyCjkImage_KSC: one box of a 1-bit page through the Korean set, or, without page, the
 * selection of set.
 *   in:  pixels, the page's first row (null: select set); leftTop, rightBottom, packed corners
 *        (packCorner_KSC, both included); bytesPerLine of the page
 *   out: codes, scores (50 each)
 *   Return: with page, the number of candidates (0 .. 50), -103 right < left or no rows,
 *           -201, -202, -203 the features, -501 no memory or no set; without page, set when it
 *           is selected now or was, else the selection's result (0 for set 0 or a second
 *           selection, -101, -501)
 */
int classifyCjkImage_KSC(const uint8_t *pixels, int64_t leftTop, int64_t rightBottom,
                         int32_t bytesPerLine, uint16_t *codes, int32_t *scores, int32_t set);
/* 0 the set is already selected or is 0; 300 loaded; -101 another set number, a file missing
 * or short or malformed; -501 no memory (no set stays selected after a failure). */
int selectClassifierSet_KSC(int32_t set);
/* The Korean features of a 96 x 96 grid: the first 262 bytes cleared, no second attempt on a
 * thickened grid: 0, -201, -202, -203. */
int extractGoldFeatures_KSC(uint8_t *grid, uint8_t *features);
/* The 125 values of a record's first 262 bytes (the loaded transform); without record, copies
 * the loaded transform into the feature state: 0, or -501 (no set, no memory). */
int projectCjkFeatures_KSC(const uint8_t *record, int32_t *values);
/* The candidates of projected values and the six global features: classes and scores (50
 * each), in fine-distance order, every score the candidate's Q + 5G. The count. */
int32_t rankCjkCandidates_KSC(const int32_t *values, const int32_t *global, int32_t *classes,
                              int32_t *scores);
void setClassifierKindExclusion_KSC(int32_t mode);
void setClassifierSubset_KSC(int32_t subset);
/* Creates the classifier and feature states when absent (set 0, count 0, nothing loaded). */
void initCjkClassifierState_KSC();
/* Frees every array of both states (at process end, and for tests). */
void destroyCjkClassifierState_KSC();
/* Frees the loaded set's arrays: set number 0. */
void freeCjkSetBuffers_KSC();

/* ---- Code tables ---- */

/* Makes the default code filter (kind set 0) the active one, whatever the number: 1. */
int selectCharKindSet_KSC(int32_t set);
/* Remembers path (its first 1280 bytes) for appends and starts an empty sequence table of
 * capacity 1024; reads nothing: 1, or -111. */
int readTransTable_KSC(const char *path);
/* initEngClassifier without the line tangent table. */
int initEngClassifier_KSC(const char *dictionary, const char *const *systemLearned,
                          int systemLearnedCount, const char *userLearned,
                          const char *sequenceFile);

/* ---- Boxes (layout/ruled_lines_ksc.cpp) ---- */

/* The engine's removeDotClusterBoxes on this build's record (keep 0 erases from the image). */
int removeDotClusterBoxes_KSC(LayoutContext *ctx, const LayoutContext *rectCtx, int32_t keep);

/* ---- Field services (layout/field_recog_driver_ksc.cpp) ---- */

/* Restricts the next Korean classifier calls to a kind subset (setClassifierSubset_KSC): 0 all
 * classes, 1 to 4 the kind sets 33 to 36, 5 the kind set 5. */
void selectClassifierSubset_KSC(int32_t subset);
/* The engine's appendRecg: a fresh pool node (no alternatives, kind -1, zero scores) at the
 * end of the ring, the head (rectangle -1, kind -1) made for an empty list; none on memory
 * failure. */
RECG *appendRecg_KSC(RECG **list);

}  // namespace eng

extern "C" {
/* Reads the RECG's rectangle with the Korean set: 1 (at most 7 candidates, the blank list on a
 * classifier failure), or -110 when the set cannot be provided. C linkage: tests replace it
 * (--wrap). */
int recognizeBoxByClassifier_KSC(CPict *page, RECG *recg);
}

#endif
