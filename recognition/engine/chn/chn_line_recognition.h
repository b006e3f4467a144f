/*
 * chn_line_recognition.h: the Chinese build's box reading through the segmentation's cache, its
 * two line recognisers with their repair passes, and the finishing rules of its fields.
 *
 *   Cache              recognitionCache, recognizeBoxCached_CHN, recognizeUnionBoxCached_CHN,
 *                      recognizeLineBoxesCached_CHN, RecognitionCacheCounts,
 *                      recognitionCacheCounts, setRecognitionCacheEnabledForTests
 *                      (recognition_cache.cpp)
 *   Line recognisers   setLineRecgStateFromFld, recognizeFieldLinesByClassifier,
 *                      recognizeFieldLines_CHN, eng::dictionaryFieldLines,
 *                      resplitWideSymbolRecgs_CHN, refineRecgCuts_CHN, promoteFullStopBySize
 *                      (line_recognition_chn.cpp)
 *   Field finishing    insertWordSpaces_CHN, markParagraphEnds_CHN, fixTableNumberSeparators_CHN,
 *                      hasDigitCandidate_CHN, promoteDigitCandidate_CHN, promoteAlnumCandidate
 *                      (field_finishing_chn.cpp)
 *
 * Box reading: every rectangle a stage reads goes to the CJK classifier while a classifier mode
 * is set and to the dictionary path otherwise (the mode is read at each reading); no reading
 * takes a recognition level or direction.
 */
#ifndef ENOMEN_CHN_LINE_RECOGNITION_H
#define ENOMEN_CHN_LINE_RECOGNITION_H

#include <stdint.h>

#include "engine_state.h"
#include "enomen.h"
#include "base/char_records_stage.h"

/* ---- The recognition cache (recognition_cache.cpp) ---- */

/* The segmentation's cache list: the kept list segKeptRecgList, which the library's stop
 * empties with the other kept lists. */
inline RECG *&recognitionCache = segKeptRecgList;

/*
 * recognizeBoxCached_CHN
 *   in/out: recg, given the cached reading of its rectangle (candidates, count, PASS and the
 *           two result words) or read afresh; cache, the cache list (a fresh reading appended)
 *   in:     page, 1-bit; line, handed to the dictionary path (may be null)
 *   Return: 1; the reader's status of 0 or below (nothing cached); -111 the cache could not
 *           grow (the cache is freed, recg keeps what it read)
 */
int recognizeBoxCached_CHN(CPict *page, RECG *recg, RECG **cache, LINE_FLD *line);
/* recg's rectangle becomes the union of the rectangles a and b (left, top, right, bottom), then
 * recognizeBoxCached_CHN with recognitionCache. */
int recognizeUnionBoxCached_CHN(const int32_t *a, const int32_t *b, RECG *recg, CPict *page,
                                LINE_FLD *line);
/* Every record of the line's working list read through recognitionCache (no line), each given
 * PASS -1: 1 (also without a working list) or the first status below 1. The vertical twin is
 * the same operation. */
int recognizeLineBoxesCached_CHN(LINE_FLD *line, CPict *page);

namespace eng {
/* Readings answered from the cache and readings made, since the counts were last cleared. */
struct RecognitionCacheCounts {
    int64_t hits = 0;
    int64_t reads = 0;
};
RecognitionCacheCounts &recognitionCacheCounts();
/* Tests and benchmarks only: with false every reading goes to the reader and nothing is kept.
 */
void setRecognitionCacheEnabledForTests(bool enabled);
}  // namespace eng

/* ---- Line recognisers (line_recognition_chn.cpp) ---- */

/*
 * setLineRecgStateFromFld
 *   The field into the line-recognition state: its writing direction, its kind-check set
 *   (mode word kindTag) as the active set number, its rectW, rectH and lineH.
 *   Return: 1; -3 the state's page has no pixels or no size, no field or line list, letterDir
 *           2 or more
 */
int setLineRecgStateFromFld(FLD *fld);
/*
 * recognizeFieldLinesByClassifier
 *   The line recogniser of classifier mode: per line the chain read by the CJK classifier, the
 *   line measured, ∞ re-split, the full stop and letter case settled by size, the result chain
 *   built along the best path, punctuation and Latin look-alikes settled.
 *   Return: 1 (also for an empty line list); -3 as setLineRecgStateFromFld; -110 a result chain
 *           not built; the first other status of a step. Every line's alternative links are
 *           cleared on every return after the set-up.
 */
int recognizeFieldLinesByClassifier(CPict *page, FLD *fld);
/* The base line recogniser in the dictionary mode: the kind-check set-up, the dictionary chain
 * reader, the per-line size check on ruby lines too, the Chinese repair passes and pair
 * context. selector: 0 from every caller (not read). */
int recognizeFieldLines_CHN(CPict *page, FLD *fld, int16_t selector);
namespace eng {
struct FieldLinesForm;
/* The steps recognizeFieldLines_CHN runs (tests replace single steps). */
const FieldLinesForm &dictionaryFieldLines();
}  // namespace eng
/* The base wide-symbol pass on ∞ (0xA1DE) alone; its readings by the classifier mode.
 * Return: 1; -110 no record; a failing reading's status. */
int resplitWideSymbolRecgs_CHN(const CharPage *page, LINE_FLD *line, RECG *head, RECG *first);
/* Each record from recg on (with its ring of alternatives, in the base walk's order) whose box
 * is not empty and first distance exceeds 669: promoteFullStopBySize, then
 * correctLatinCaseBySize. */
void refineRecgCuts_CHN(const CharPage *page, LINE_FLD *line, RECG *head, RECG *recg);
/* A small full-size reading low in the line after a letter or digit becomes ． (while the GB
 * set is loaded). Return: 0. */
int promoteFullStopBySize(const LINE_FLD *line, RECG *recg);

/* ---- Field finishing (field_finishing_chn.cpp) ---- */

/* Full-width spaces (0xA1A1) between Latin words of the line's result chain. Return: 1; -111
 * no record (the spaces made stay). */
int insertWordSpaces_CHN(LINE_FLD *line, CPict *page);
/* The working lists freed and each line's paragraph-end byte set (。 or 」 ends one). Return:
 * 1; the vertical step's status of 0 or below. */
int markParagraphEnds_CHN(FLD *fld);
/* The digit runs of each table line handed to fixNumberSeparators when every character that is
 * neither a digit nor a separator is one of ％ ＋ － ＠ ＄ ￡ △ ▲ ↑ ↓ (no yen sign in this build).
 * Return: 1. */
int fixTableNumberSeparators_CHN(FLD *fld);
/* 1 when one of the first three candidates is a digit, Ｉ or ｌ. */
int hasDigitCandidate_CHN(const RECG *recg);
/* A digit, Ｉ or ｌ of the first three made first (then Ｉ, ｌ give way to １): 1, or 0 none. */
int promoteDigitCandidate_CHN(RECG *recg);
/* The first Latin letter or digit made first, the candidates before it moved down with their
 * distances (flags stay): 1, or 0 none (or fewer than two candidates). */
int promoteAlnumCandidate(RECG *recg);

#endif
