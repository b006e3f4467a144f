/*
 * recognition_cache.cpp: box reading through the segmentation's recognition cache in the
 * Chinese build, and the base cache operations' names bound to it (bindings.list adapters).
 *
 *   recognizeBoxCached_CHN, recognizeUnionBoxCached_CHN, recognizeLineBoxesCached_CHN
 *   recogniseRecgCached, recogniseLineBoxes, recogniseUnionBox, recogniseLineBoxesV (adapters:
 *   the base's direction is not read)
 *   eng::recognitionCacheCounts, eng::setRecognitionCacheEnabledForTests
 *
 * A rectangle read once during a line is answered from the cache afterwards: the line cuttings
 * empty it before their first stage and after their last succeeds, so a failed line leaves its
 * entries until the next line starts. A miss is read by the classifier mode of that moment.
 */
#include "chn_line_recognition.h"

#include "chn_stage.h"
#include "segmentation/recg_cache.h"
#include "segmentation/segmentation_stage.h"

namespace {

bool cacheEnabled = true;

/* The reading of a miss: the CJK classifier while a classifier mode is set, else the
 * dictionary path. */
int readBox(CPict *page, RECG *recg, LINE_FLD *line) {
    ++eng::recognitionCacheCounts().reads;
    if (eng::getClassifierMode() != 0) return recognizeBoxByClassifier_CHN(page, recg);
    return recognizeBoxByDictionary(page, recg, line);
}

}  // namespace

eng::RecognitionCacheCounts &eng::recognitionCacheCounts() {
    static RecognitionCacheCounts counts;
    return counts;
}

void eng::setRecognitionCacheEnabledForTests(bool enabled) {
    cacheEnabled = enabled;
}

int recognizeBoxCached_CHN(CPict *page, RECG *recg, RECG **cache, LINE_FLD *line) {
    if (!cacheEnabled) return recg == nullptr ? ENG_ERR_MEMORY : readBox(page, recg, line);
    bool missed = false;
    const int status = eng::readRecgThroughCache(recg, cache, [&](RECG *r) {
        missed = true;
        return readBox(page, r, line);
    });
    if (status == ENG_OK && !missed) ++eng::recognitionCacheCounts().hits;
    return status;
}

int recognizeUnionBoxCached_CHN(const int32_t *a, const int32_t *b, RECG *recg, CPict *page,
                                LINE_FLD *line) {
    if (a == nullptr || b == nullptr || recg == nullptr) return ENG_ERR_MEMORY;
    eng::setUnionBox(recg, a, b);
    return recognizeBoxCached_CHN(page, recg, &recognitionCache, line);
}

int recognizeLineBoxesCached_CHN(LINE_FLD *line, CPict *page) {
    return eng::readLineBoxesThroughCache(
        line, [&](RECG *r) { return recognizeBoxCached_CHN(page, r, &recognitionCache, nullptr); });
}

/* ---- The base names (bindings.list adapters) ---- */

int recogniseRecgCached(CPict *page, RECG *recg, RECG **cache, LINE_FLD *line, int16_t) {
    return recognizeBoxCached_CHN(page, recg, cache, line);
}

int recogniseLineBoxes(LINE_FLD *line, CPict *page) {
    return recognizeLineBoxesCached_CHN(line, page);
}

int recogniseUnionBox(const RECG *a, const RECG *b, RECG *out, CPict *page, LINE_FLD *line,
                      int16_t) {
    if (a == nullptr || b == nullptr) return ENG_ERR_MEMORY;
    return recognizeUnionBoxCached_CHN(a->box, b->box, out, page, line);
}

int recogniseLineBoxesV(LINE_FLD *line, CPict *page) {
    return recognizeLineBoxesCached_CHN(line, page);
}
