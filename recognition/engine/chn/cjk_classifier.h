/*
 * cjk_classifier.h: the CJK classifier of the Chinese and Korean builds: a statistical
 * classifier over a switchable dictionary set (set 100, the GB set of 15,828 classes; set 300,
 * the Korean set of 7,475), 574 feature bytes (262 for set 300) projected to 125 values, a
 * coarse preselection of about 200 classes, a fine distance and a check of the best class (of
 * every candidate for set 300).
 *
 *   Sizes and codes    kCjk..., kClassifier..., classCountOfSet
 *   Dictionary set     ClassifierDicSet, selectClassifierSet, classifierSet,
 *                      classifierRatioTables, resetClassifierSetForTests
 *   Feature state      CjkFeatureState, cjkFeatureState
 *   Classification     CharCorner, classifyCharImage, runCjkClassifier, projectCjkFeatures,
 *                      rankClassifierCandidates, preselectClassifierClasses, classAdmitted,
 *                      classFineDistance
 *   Candidate table    ClassifierCandidate, ClassifierWork, classifierCandidates,
 *                      classifierWork
 *
 * The set, its two ratio tables and the feature state are held by one static owner, created
 * on first use and released when the process ends: they survive the library's stop and a
 * later start on another folder (asking for the loaded set again reads nothing).
 */
#ifndef ENOMEN_CJK_CLASSIFIER_H
#define ENOMEN_CJK_CLASSIFIER_H

#include <stdint.h>

#include "classifiers/gold/gold_classifier.h"

namespace eng {

/* ---- Sizes and codes ---- */

constexpr int32_t kCjkFineValues = 100;   /* fine prototype elements per class */
constexpr int32_t kCjkCoarseValues = 40;  /* coarse elements: the first 40 fine ones */
constexpr int32_t kCjkAxes = 125;         /* projected values */
constexpr int32_t kCjkAuxValues = 6;      /* auxiliary elements: feature bytes 192-197 */
constexpr int32_t kCjkAuxFirstByte = 192; /* the first feature byte of the auxiliary ones */
constexpr int32_t kCjkSubsetSlots = 8;
constexpr int32_t kCjkPreselected = 200; /* classes the preselection takes at most */
constexpr int32_t kCjkCandidates = 50;   /* candidates a classification returns at most */
constexpr int32_t kCjkHistogramBins = 16000;
constexpr int32_t kCjkFar = 2147483647; /* a class left out; every sum is clamped to it */
/* Attribute of a class that is never a candidate (fillers, classes the list leaves out). */
constexpr int16_t kCjkClassLeftOut = 100;
constexpr int32_t kCjkCodes = 65536;
/* Added to the projected prototypes at load; the square table's entries around it. */
constexpr int32_t kCjkProjectedOffset = 0x4000;
constexpr int32_t kCjkSquareEntries = 32768;

constexpr int32_t kGbClasses = 15828;
constexpr int32_t kBig5Classes = 13286;
constexpr int32_t kKoreanClasses = 7475;

/* Statuses of the set switch and the classification. */
constexpr int kClassifierEmptyBox = -103;
constexpr int kClassifierNoMemory = -501;

/* The class count of set 100, 200 or 300; 0 for any other value. */
int32_t classCountOfSet(int32_t set);

/* ---- Dictionary set ---- */

struct ClassifierDicSet {
    int32_t loadedSet;  /* 0 none */
    int32_t classCount; /* N */
    int32_t exclusion;  /* copied from the process-wide value at every classification */
    /* N x 100: a 9-bit value (bits 0-8) and a 7-bit weight (bits 9-15). */
    uint16_t *fine;
    /* N x 40: the first 40 fine elements with bit 9 set (weight = element >> 10). */
    uint16_t *coarse;
    /* N: the sum of each class's 40 coarse weights in percent of the mean sum. */
    int32_t *weightSums;
    /* 1024 x 64: entry [w x 1024 + g] = w x (g - 512)^2. */
    int32_t *weightedSquares;
    /* N x 125, stored with 0x4000 added (modulo 2^16), and their weights. */
    uint16_t *projected;
    int16_t *projectedWeights;
    int32_t *projectedConstants; /* N */
    int32_t *squares;            /* 32,768: entry [i] = (i - 0x4000)^2 */
    int16_t *attributes;         /* N */
    uint16_t *codes;             /* N + 1: the GB code of each class */
    int32_t *fineConstants;      /* N */
    int32_t fineNormaliser;
    uint16_t *aux;         /* N x 6, the fine format */
    int32_t *auxConstants; /* N */
    int32_t auxNormaliser; /* 1 until the file is read */
    float *projection;     /* projectionShape.featureBytes x 125 */
    CjkProjectionShape projectionShape = kGbProjectionShape;
    GoldFeatureParams featureParams = kCjkFeatureParams; /* the Korean set thickens no grid */
    /* The check against the fine and auxiliary prototypes: of every candidate, order kept
     * (set 300), or of the best one, the others moved by the same amount. */
    bool checkEachCandidate = false;
    float means[kCjkAxes];
    float variances[kCjkAxes];
    int32_t subset; /* copied from the process-wide value at every classification */
    uint8_t subsetBits[kCjkSubsetSlots];
    uint8_t *membership; /* 65,536: bit k set when the code belongs to subset k + 1 */
};

/*
 * selectClassifierSet: switches the dictionary set to set, from the classifier folder.
 *   Return: set once loaded; 0 set is already loaded (nothing read) or set is 0; -101 an
 *           unknown set, a file missing or shorter than its layout, or contents that would
 *           divide by zero (a variance that is not a positive finite number, a normaliser of 0
 *           or less, a mean weight sum of 0); -501 no memory
 * Notes:
 *   1. Another loaded set is released first; a failed switch leaves no set loaded.
 *   2. A list file that ends early leaves the remaining classes with attribute 100; a subset
 *      file that does not open admits every code to its subset.
 *   3. After a successful switch the feature state takes the projection, the means and the
 *      square roots of the variances (its tables are built once).
 */
int selectClassifierSet(int32_t set);
/* The process-wide set (loadedSet 0 when none); a classification writes its subset and
 * exclusion fields. */
ClassifierDicSet &classifierSet();
/* The width and height ratio tables of the loaded set (65,536 bytes each, percent), or null
 * when none has been loaded. */
const uint8_t *classifierRatioTable(bool height);
/* Releases the set, its ratio tables and the feature state's copy, so that a test switches to
 * another folder. */
void resetClassifierSetForTests();

/* ---- Feature state ---- */

struct CjkFeatureState {
    float means[kCjkAxes];
    float deviations[kCjkAxes]; /* square roots of the set's variances */
    float *projection;          /* a copy of the set's matrix */
    CjkProjectionShape shape = kGbProjectionShape; /* the set's projection shape */
    bool prepared;              /* the gold extraction's cell map and angle table are built */
};
/* The process-wide feature state. */
CjkFeatureState *cjkFeatureState();

/* ---- Classification ---- */

struct CharCorner {
    int32_t x, y;
};

/*
 * classifyCharImage: the classes nearest one box of a 1-bit page.
 *   in:  pixels, the page's first row; leftTop, rightBottom, the box's corners (included);
 *        bytesPerLine of the page; work, a feature state or null for the process-wide one
 *   out: codes (room for 50), dists (room for 50): best first
 *   Return: the number of candidates (0 .. 50), or -103 an empty box (or one outside the
 *           rows given), -201, -202, -203 the features failed, -501 no memory or no set
 *           loaded (the set cannot be provided)
 * Notes:
 *   1. The process-wide subset and exclusion mode are copied into the set first.
 */
int classifyCharImage(const uint8_t *pixels, CharCorner leftTop, CharCorner rightBottom,
                      int32_t bytesPerLine, uint16_t *codes, int32_t *dists, CjkFeatureState *work);
/* The steps of one classification with the given set and feature state. */
int runCjkClassifier(ClassifierDicSet &set, const CjkFeatureState &work, const uint8_t *pixels,
                     CharCorner leftTop, CharCorner rightBottom, int32_t bytesPerLine,
                     uint16_t *codes, int32_t *dists);
/* The 125 projected values of the feature bytes: trunc(y x 16 / deviation + 600) clamped to
 * 0 .. 1023, y = mean + the matrix-weighted sum of the feature bytes the set's shape takes. */
void projectCjkFeatures(const uint8_t *features, const CjkFeatureState &work, int32_t *values);
/*
 * rankClassifierCandidates: the candidate search over the set.
 *   in:  values, the 125 projected values; aux, feature bytes 192-197
 *   out: classes (room for 50) and dists (room for 50), best first
 *   Return: the number of candidates
 * Notes:
 *   1. The best class's distance is its check distance; every other is raised by the
 *      difference between it and the best's fine distance. With set 100, the best codes
 *      0xD8BC, 0xE1EA, 0xEAB7 and 0xEBB6 have their distance doubled.
 *   2. A set that checks each candidate (set 300) gives every candidate its own check
 *      distance, in the order of the fine distances (they need not ascend).
 */
int32_t rankClassifierCandidates(const ClassifierDicSet &set, const int32_t *values,
                                 const int32_t *aux, int32_t *classes, int32_t *dists);
/*
 * preselectClassifierClasses: the classes whose coarse distance to the 40 halved values
 * (coarse) lies within the 200th's histogram bin, in class order, at most 200; the single
 * nearest when none does; none when every class is left out (attribute above 99, the
 * exclusion mode's attribute, a code outside the subset, a weight-sum percentage of 0).
 *   out: selected (room for 200), distances (room for the class count, or null)
 *   Return: the number of classes taken
 */
int32_t preselectClassifierClasses(const ClassifierDicSet &set, const int32_t *coarse,
                                   int32_t *selected, int32_t *distances);

/* Whether class c may be a candidate: attribute 99 or below, not the exclusion mode's
 * attribute (mode 0 leaves out 2, mode 1 leaves out 1), its code in the set's subset (when one
 * is chosen), a weight-sum percentage above 0. */
bool classAdmitted(const ClassifierDicSet &set, int32_t c);
/* The fine distance of class c: its constant plus the weighted squares of its projected
 * prototype against four times the values, divided by 10,000. */
int32_t classFineDistance(const ClassifierDicSet &set, int32_t c, const int32_t *values);

/* ---- Candidate table ---- */

/* One of the eight entries shared by the classifier and the dictionary path's box readers. */
struct ClassifierCandidate {
    uint16_t code;
    uint8_t flag;
    int32_t dist;
    float distFloat;
};
constexpr int32_t kClassifierCandidateEntries = 8;
ClassifierCandidate *classifierCandidates();

/* The box the classifier path reads and what it found. */
struct ClassifierWork {
    int32_t box[4]; /* left, top, width, height */
    uint16_t codes[kClassifierCandidateEntries];
    int32_t count;
    int32_t bestDist;
};
ClassifierWork &classifierWork();

}  // namespace eng

#endif
