/*
 * chn_stage.h: the Chinese build's own operations, for its start and its later stages.
 *
 *   Start state         chnState, ChnState, CjkBuildStart, startCjkBuild, stopCjkBuild
 *   Classifier modes    setClassifierMode, getClassifierMode, loadDefaultClassifierSet,
 *                       getLoadedClassifierSet, setClassifierSubset, setClassifierExclusion,
 *                       selectClassifierSubset, getBlankCode, fillBlankCands,
 *                       normalizeWidthByCode, normalizeHeightByCode, clearClassifierValues,
 *                       readBoxWithClassifier, recognizeBoxByClassifier_CHN (the classifier:
 *                       cjk_classifier.h)
 *   Recogniser core     initRecognizerTables_CHN, freeRecognizerTables_CHN,
 *                       buildCodePropertyTable_CHN, selectCharKindSet_CHN, setCharZoomMode_CHN,
 *                       allocMatchContext, freeMatchContext, recognizeBoxByDictionary,
 *                       recognizeChainByDictionary, recognizeChainByClassifier,
 *                       requestedCharKindSet, splitBoxByCodeTable, isCharSizeConsistent,
 *                       isCharWidthConsistent, isCharHeightConsistent, rowCellToShiftJis
 *   Name dictionaries   loadNameDictionaries, loadNameDictionariesNamed, loadWordTreeFile,
 *                       freeNameDictionaries, cityNameTree, surnameTree, matchSurnamePath_CHN,
 *                       matchRecgRunInNameTrie,
 *                       lookupSurname_CHN
 *   Code tables         CodeTables, loadCodeTables, convertRecgCode, codeTables
 *
 * The recogniser core: dictionary_path.cpp (the matching context, the dictionary path, the
 * chain readers) and recognizer_core.cpp (the rest).
 */
#ifndef ENOMEN_CHN_STAGE_H
#define ENOMEN_CHN_STAGE_H

#include <stdint.h>

#include <string>

#include "enomen.h"
#include "correction/postal_stage.h"

namespace eng {

/* ---- Start state ---- */

struct ChnState {
    /* The classifier folder the last start set ("<folder>/GBKDic/"); empty before any start. */
    std::string classifierFolder;
    /* The classifier's values from a start to a stop (reset by both): the mode last accepted
     * by setClassifierMode, the subset and the exclusion mode of the next classifications. */
    int32_t classifierMode = 0;
    int32_t classifierSubset = 0;
    int32_t classifierExclusion = 0;
};
ChnState &chnState();

/* ---- Start and stop of a build with the CJK classifier (cjk_build_start.cpp) ---- */

/* What tells the builds' starts apart: whether the alphanumeric classifier is loaded (and
 * released by the stop), and the classifier mode the start sets. */
struct CjkBuildStart {
    bool latinClassifier;
    int32_t classifierMode;
};
/* The start's steps (InitRecgLibrary_CHN's notes): 1 started; 0 folder longer than 1000
 * characters; -111 no memory for the folder copy; the code-table or alphanumeric loader's
 * status; -121 the classifier set did not load; else the name dictionaries' status (started). */
int startCjkBuild(const char *folder, const CjkBuildStart &build);
/* The stop: the recogniser tables' release status (1). Safe when not started, and twice. */
int stopCjkBuild(const CjkBuildStart &build);

/* ---- Classifier modes (classifier_modes.cpp) ---- */

/* The GB classifier set and the blank code of a GB (and of the Korean) set. */
constexpr int32_t kGbClassifierSet = 100;
constexpr uint16_t kGbBlankCode = 0xA1A1;
/* The status of a classifier set that cannot be loaded (a file missing or short). */
constexpr int kClassifierSetMissing = -101;

/* 1 with the mode stored (0, 100, 200, 300; every one loads the build's set, 100 or 300), or
 * 0: a mode not accepted, or a set that does not load (the mode stays). */
int setClassifierMode(int32_t mode);
int32_t getClassifierMode();
/* Switches to the build's set from the classifier folder: the set loaded, 0 already loaded, or
 * the switch's failure (-101 a file missing or malformed, -501 no memory). */
int loadDefaultClassifierSet();
int32_t getLoadedClassifierSet();
void setClassifierSubset(int32_t subset);
void setClassifierExclusion(int32_t exclusion);
void selectClassifierSubset(int32_t subset);
/* 0xA1A1 for sets 100 and 300, 0xA140 for set 200, 0x8140 when no set is loaded; always
 * 0xA1A1 in the Korean build. */
uint16_t getBlankCode();
/* Ten blank codes with distances 1800 to 2700, count 1, mark word 0; returns 1. */
int fillBlankCands(RECG *recg);
/* value x 100 / the code's width (height) ratio of the GB set, or the value itself when set
 * 100 is not loaded or the code's ratio is 0. */
int32_t normalizeWidthByCode(uint16_t code, int32_t width);
int32_t normalizeHeightByCode(uint16_t code, int32_t height);
/* Clears the mode, the subset and the exclusion mode (a start and a stop). */
void clearClassifierValues();
/* The body of the builds' classifier box readers (recognizeBoxByClassifier_CHN, _KSC): the
 * RECG's rectangle through classifyCharImage, at most 7 candidates, the blank list on a
 * classifier failure: 1, or -110 when the set cannot be provided. */
int readBoxWithClassifier(CPict *page, RECG *recg);
/* The single-character reader's body (RecognizeOneChar_CHN's notes) with the build's
 * classifier box reader and subset selection. */
int recognizeOneCharWith(CPict *pict, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         int16_t *count, int16_t *codes, int16_t *dists,
                         int (*readBox)(CPict *, RECG *), void (*selectSubset)(int32_t));

/* ---- Recogniser core ---- */

/* Builds the code property table from the code-sequence file for the whole build (state 1);
 * state 1 already: nothing; state 2 (the alphanumeric classifier's): rebuilt. On failure the
 * matching context and the tables are released. */
int initRecognizerTables_CHN(const char *sequenceFile);
/* Releases the matching context and the code tables: 1. */
int freeRecognizerTables_CHN();
int buildCodePropertyTable_CHN(const char *sequenceFile);
/* (recognizer_core.cpp) The set last asked of selectCharKindSet_CHN, stored before its range
 * check; then the base selection: 1, -300 above 999, -110, or the loader's failure. */
int32_t requestedCharKindSet();
int selectCharKindSet_CHN(int32_t set);
/* Stores the zoom mode as given (no limit): 1. */
int setCharZoomMode_CHN(int16_t mode);
/* The RECG whose first code stands for a sequence cut into one piece per code along the width
 * (direction 0) or the height: 1, or -111 no memory (the pieces made stay linked). */
int splitBoxByCodeTable(RECG *recg, int32_t direction);
/* 1 when the RECG's box, normalised by its first code's ratios, lies within tolerance per cent
 * of the line's character width and height (both, width, height); 1 for a missing RECG or
 * line or a size-exempt code (property 2); a reference of 0 passes only above 9,999. */
int isCharSizeConsistent(const RECG *recg, const LINE_FLD *line, int32_t tolerance);
int isCharWidthConsistent(const RECG *recg, const LINE_FLD *line, int32_t tolerance);
int isCharHeightConsistent(const RECG *recg, const LINE_FLD *line, int32_t tolerance);
/* The Shift_JIS code (two bytes, lead first) of a row-cell code (two bytes 0xA1 .. 0xFE). */
void rowCellToShiftJis(uint8_t *out, const uint8_t *in);
/* The dictionary path's matching context (dictionary_path.cpp): 1 (also when it exists), or
 * -110 out of memory. */
int allocMatchContext();
void freeMatchContext();
/* The context's feature work area (its per-sample block lists), null without a context. */
struct FeatureWork;
FeatureWork *matchContextFeaturesForTests();

/* ---- Name dictionaries ---- */

/* The data folder's city and surname files (the build's suffix: "cityName_CHN.dic",
 * "sei_CHN.dic"; "_KRN" in the Korean build) into their trees: 1; 0 a folder longer than
 * 1000 bytes; -121 a file missing (a missing city file leaves both trees empty); -111 out of
 * memory. */
int loadNameDictionaries(const char *folder);
/* The same with the files' suffix ("_CHN": "cityName_CHN.dic", "sei_CHN.dic"). */
int loadNameDictionariesNamed(const char *folder, const char *suffix);
/* One file into a tree under root (reset first): 1, -121 not opened, -111 out of memory (the
 * nodes made so far stay under root). */
int loadWordTreeFile(const char *path, WordTrieNode *root);
void freeNameDictionaries();
WordTrieNode *cityNameTree();
WordTrieNode *surnameTree();
/* The surname walk over first candidates from recg: 1 with a new zero-terminated code array
 * (*codes, freed with engineFree), the mean distance and the count; 0 nothing matched; -111. */
int matchSurnamePath_CHN(RECG *recg, int32_t maxCount, const WordTrieNode *tree, uint16_t **codes,
                         int32_t *meanDist, int32_t *count);
/* 1 and the number of characters from recg forming a surname path, or 0. */
int lookupSurname_CHN(RECG *recg, int32_t maxCount, int32_t *count, const WordTrieNode *tree);
/* The tree under holder walked along the unassigned characters from recg, across lines: at
 * each level the child reading best on the character; one character no child reads on is let
 * through at any level when the character behind it reads as a child of some node of that
 * level (it then counts with its own first distance). A new zero-ended array of the path's
 * codes (*codes, freed with engineFree), their mean distance and the characters consumed: 1,
 * or the largest step result (2 or 3) when the walk changed line or field; 0 nothing matched;
 * -111. */
int matchRecgRunInNameTrie(FLD *list, RECG *recg, const WordTrieNode *holder, uint16_t **codes,
                           int16_t *dist, int32_t *length);

/* ---- Code tables ---- */

struct CodeTables {
    uint16_t minimumCode = 0x8000;
    uint16_t maximumCode = 0xFFFF;
    int32_t entryCount = 0;     /* 32768 once loaded */
    uint16_t *first = nullptr;  /* "MC1.dic": GB to Big5, unset 0xA1A1 */
    uint16_t *second = nullptr; /* "MC2.dic": Big5 to GB, unset 0xA140 */
};
/* The process's tables (released when the process ends). */
CodeTables &codeTables();
/* 0 loaded (or already), -2 no memory, -3 a file not opened. */
int loadCodeTables(CodeTables *tables, const char *firstPath, const char *secondPath);
/* The code through the first table ('G', 'g') or the second ('B', 'b'); another letter gives
 * the code; tables that do not load give the code unchanged (see code_tables.cpp). */
uint16_t convertRecgCode(uint16_t code, char mode);

}  // namespace eng

extern "C" {
/* Reads the RECG's rectangle with the CJK classifier: 1 (candidates in the RECG), or -110 when
 * the classifier's dictionary set cannot be provided. C linkage: tests replace it (--wrap). */
int recognizeBoxByClassifier_CHN(CPict *page, RECG *recg);
/* The dictionary path's box reader: 1, or -110 when the match fails. */
int recognizeBoxByDictionary(CPict *page, RECG *recg, LINE_FLD *line);
/* recg and, first, its ring of alternatives up to stop, read on the current page record:
 * 1, -110, or the first other status of an alternative. */
int recognizeChainByDictionary(RECG *stop, RECG *recg, LINE_FLD *line);
int recognizeChainByClassifier(RECG *stop, RECG *recg);
}

#endif
