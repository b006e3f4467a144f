/*
 * vline_sequence.cpp: the base stage sequence that cuts a vertical line into characters.
 *
 *   Cutting       cutVLineIntoChars
 *
 * A source of its own, so that a build with a vertical sequence of its own leaves it out and
 * binds the name to its form while keeping the horizontal one (line_cut.cpp). The recognition
 * cache is used as in line_cut.cpp.
 */
#include "enomen.h"
#include "seg_internal.h"
#include "segmentation/build_forms.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

/*
 * cutVLineIntoChars
 *   The twelve steps: the cache emptied; every box recognised; the character size estimated
 *   (the reliable distance it raised kept); small side pieces merged; digit pairs split;
 *   isolated boxes marked; piece pairs merged; short boxes marked; tall boxes cut coarsely down
 *   and up at the reliable distance and at 1.5 times it; piece pairs merged again; tall boxes
 *   cut finely down and up; merge alternatives built; the cache emptied.
 */
int cutVLineIntoChars(LINE_FLD *line, const fmode *mode, CPict *page) {
    if (line == nullptr || mode == nullptr) return ENG_ERR_MEMORY;
    eng::emptySegCache();
    int status = recogniseLineBoxesV(line, page);
    if (status <= 0) return status;
    estimateLineCharSizeV(line, mode, page);
    if ((status = mergeSmallKanaV(line, page)) <= 0) return status;
    if ((status = splitDigitPairBoxesV(line, page)) <= 0) return status;
    if ((status = markIsolatedBoxesV(line)) <= 0) return status;
    if ((status = mergePiecePairsV(line, page)) <= 0) return status;
    if ((status = markShortBoxesV(line)) <= 0) return status;
    const int16_t reliable = line->lineWord[LINE_RELIABLE_DIST];
    const int16_t wider = static_cast<int16_t>(reliable * 1.5);
    for (const int16_t limit : {reliable, wider}) {
        for (const int16_t direction : {int16_t{0}, int16_t{1}}) {
            if ((status = cutTallBoxesV(line, 0, direction, limit, page)) <= 0) return status;
        }
    }
    if ((status = mergePiecePairsV(line, page)) <= 0) return status;
    for (const int16_t direction : {int16_t{0}, int16_t{1}}) {
        if ((status = cutTallBoxesV(line, 1, direction, reliable, page)) <= 0) return status;
    }
    if ((status = buildMergeAlternativesV(line, page)) <= 0) return status;
    eng::emptySegCache();
    return status;
}
