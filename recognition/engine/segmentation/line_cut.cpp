/*
 * line_cut.cpp: the base stage sequence that cuts a horizontal line into characters.
 *
 *   Cutting       cutLineIntoChars (the vertical sequence: vline_sequence.cpp)
 *
 * A source of its own, so that a foreign build with sequences of its own leaves it out and
 * binds the name to its form.
 *
 * Every step reads through the recognition cache (recg_cache.cpp): the kept list
 * segKeptRecgList, one record per rectangle recognised, keyed by its four edges alone (not by
 * line or direction). The cutting empties it at its start and after a successful end; a failed
 * run leaves it to the next start.
 */
#include "enomen.h"
#include "seg_internal.h"
#include "segmentation/build_forms.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

/*
 * cutLineIntoChars
 *   The seventeen steps: the cache emptied; every box recognised; upper marks and overlapping
 *   bits joined; a logo at either end dropped; the line's character size estimated (the reliable
 * distance then 1100); Latin boxes split (Latin fields); small kana merged; wide symbols re-split
 * in four, three and halves; isolated boxes marked; piece pairs merged (other fields); narrow boxes
 * marked; wide boxes split at the reliable distance and at 1.5 times it; cuts refined by the pitch
 * from both sides; "(x)" re-cut as zeros; punctuation candidates kept; merge alternatives built;
 *   the cache emptied. The piece pairs, the pitch refinement and the merge alternatives are
 *   the build's (lineCutForm).
 */
int cutLineIntoChars(LINE_FLD *line, const fmode *mode, CPict *page) {
    if (line == nullptr || mode == nullptr) return ENG_ERR_MEMORY;
    const eng::LineCutForm &form = eng::lineCutForm();
    const bool latin = eng::isLatinField(mode);
    eng::emptySegCache();
    int status = recogniseLineBoxes(line, page);
    if (status <= 0) return status;
    if ((status = joinUpperMarksH(line, page)) <= 0) return status;
    if ((status = joinOverlappingBitsH(line, page)) <= 0) return status;
    if ((status = dropOutsizeLineEnd(line)) <= 0) return status;
    if ((status = estimateLineCharSize(line, mode, page)) <= 0) return status;
    const int16_t reliable = acceptDistanceLimit;
    line->lineWord[LINE_RELIABLE_DIST] = reliable;
    if (latin && (status = splitLatinBoxes(line, page)) <= 0) return status;
    if ((status = mergeSmallKana(line, page)) <= 0) return status;
    if ((status = resplitWideSymbolsInFour(line, page)) <= 0) return status;
    if ((status = resplitWideSymbolsInThree(line, page)) <= 0) return status;
    if ((status = resplitWideSymbolsInHalves(line, page)) <= 0) return status;
    if ((status = markIsolatedBoxes(line)) <= 0) return status;
    if (!latin && (status = form.mergePiecePairs(line, page)) <= 0) return status;
    if ((status = markNarrowBoxes(line)) <= 0) return status;
    const int16_t wider = static_cast<int16_t>(reliable * 1.5);
    for (const int16_t limit : {reliable, wider}) {
        for (const int16_t splitMode : {int16_t{0}, int16_t{1}}) {
            if ((status = splitWideBoxes(line, splitMode, limit, page)) <= 0) return status;
        }
    }
    if ((status = form.refineByPitch(line, 0, reliable, page)) <= 0) return status;
    if ((status = form.refineByPitch(line, 1, reliable, page)) <= 0) return status;
    if ((status = recutParenXAsZerosH(line, page)) != ENG_OK) return status;
    keepPunctuationCandsH(line);
    if ((status = form.buildAlternatives(line, page)) <= 0) return status;
    eng::emptySegCache();
    return status;
}
