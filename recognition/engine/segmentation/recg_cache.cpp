/*
 * recg_cache.cpp: the recognition cache that every step of line cutting reads through, in the
 * base build (the Chinese build has its own forms, without a direction).
 *
 *   recogniseRecgCached, recogniseLineBoxes, recogniseUnionBox, recogniseLineBoxesV
 *
 * The cache is the kept list segKeptRecgList, emptied by the line cuttings at their start and
 * after a successful end; a failed run leaves it to the next start.
 */
#include "enomen.h"
#include "seg_internal.h"
#include "segmentation/recg_cache.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

/*
 * recogniseRecgCached
 *   Return: 1; recogCharBox's non-positive status; -111 the cache could not grow (freed)
 */
int recogniseRecgCached(CPict *page, RECG *recg, RECG **cache, LINE_FLD *line, int16_t direction) {
    return eng::readRecgThroughCache(
        recg, cache, [&](RECG *r) { return recogCharBox(page, r, line, direction); });
}

/* recogniseLineBoxes: every character in order, no line, direction 1; then PASS -1. */
int recogniseLineBoxes(LINE_FLD *line, CPict *page) {
    return eng::readLineBoxesThroughCache(
        line, [&](RECG *r) { return recogniseRecgCached(page, r, &segKeptRecgList, nullptr, 1); });
}

int recogniseUnionBox(const RECG *a, const RECG *b, RECG *out, CPict *page, LINE_FLD *line,
                      int16_t direction) {
    eng::setUnionBox(out, a->box, b->box);
    return recogniseRecgCached(page, out, &segKeptRecgList, line, direction);
}

/* recogniseLineBoxesV: every character in order, with the line and direction 2; then PASS -1. */
int recogniseLineBoxesV(LINE_FLD *line, CPict *page) {
    return eng::readLineBoxesThroughCache(line, [&](RECG *r) {
        return recogniseRecgCached(page, r, &segKeptRecgList, line, eng::kVerticalTextDirection);
    });
}
