/*
 * line_segmentation_chn.cpp: the Chinese build's stage sequences that cut one line into
 * characters, and its lattice-path fields.
 *
 *   Sequences    recognizeHorizontalLine_CHN, recognizeVerticalLine_CHN,
 *                cutLineIntoChars, cutVLineIntoChars (adapters: the base's line_cut.cpp is
 *                left out, so every base caller reaches these)
 *   Stages       chooseFinalLineCuts_CHN
 *   Step table   eng::chnLineSteps, eng::resetChnLineSteps
 *   Lattice      recogFldForLattice_CHN, recogFldListByLattice_CHN
 *
 * The base stages the sequences call read this build's codes and limits (seg_forms_chn.cpp)
 * and its box readers through the recognition cache (recognition_cache.cpp). The vertical
 * sequence is vertical_line_chn.cpp's.
 */
#include <algorithm>

#include "chn_field_driver.h"
#include "chn_line_recognition.h"
#include "chn_segmentation.h"
#include "chn_stage.h"
#include "enomen.h"
#include "seg_internal.h"
#include "segmentation/build_forms.h"
#include "segmentation/segmentation_stage.h"

namespace {

/* The distance limit of the second round of wide and tall cuts, as a factor of the line's. */
constexpr double kWiderLimit = 1.5;

constexpr eng::ChnLineSteps kChnLineSteps = {
    .readBoxes = recognizeLineBoxesCached_CHN,
    .joinUpperMarks = joinUpperMarksH,
    .joinOverlappingBits = joinOverlappingBitsH,
    .estimateSize = estimateLineCharSize,
    .splitByKind = splitLatinBoxes,
    .mergeSmallKana = mergeSmallKana,
    .resplitInFour = resplitWideSymbolsInFour,
    .resplitInThree = resplitWideSymbolsInThree,
    .resplitInHalves = resplitWideSymbolsInHalves,
    .splitDigitWithDash = splitWideDigitBoxWithDash_CHN,
    .splitDigitPair = splitWideDigitBoxPair_CHN,
    .markIsolated = markIsolatedBoxes,
    .mergePiecePairs = mergePiecePairs,
    .markNarrow = markNarrowBoxes,
    .splitWide = splitWideBoxes,
    .refineByPitch = refineLineCutsByPitch,
    .parenXAsZeros = recutParenXAsZerosH,
    .chooseFinalCuts = chooseFinalLineCuts_CHN,
    .readBoxesV = recognizeLineBoxesCached_CHN,
    .estimateSizeV = estimateLineCharSizeV,
    .mergeSmallKanaV = mergeSmallKanaV,
    .splitDigitPairsV = splitDigitPairBoxesV,
    .markIsolatedV = markIsolatedBoxesV,
    .mergePiecePairsV = mergePiecePairsV,
    .markShortV = markShortBoxesV,
    .splitTallV = splitTallBoxesByCutsV_CHN,
    .chooseFinalCutsV = chooseFinalColumnCuts_CHN,
};

eng::ChnLineSteps steps = kChnLineSteps;

/* A field restricted to Latin letters and digits: ENG_KIND (1) or the kind sets 33 to 36. */
bool restrictedKind(const fmode *mode) {
    return mode->charKind == 1 || (mode->charKind >= 33 && mode->charKind <= 36);
}

}  // namespace

namespace eng {

ChnLineSteps &chnLineSteps() {
    return steps;
}

void resetChnLineSteps() {
    steps = kChnLineSteps;
}

}  // namespace eng

/*
 * recognizeHorizontalLine_CHN
 *   The cache emptied; every box read; the two small-box merges; the size estimate (its status
 *   ignored) and the distance limit of the build (800); the Latin split for restricted kinds;
 *   small kana merged; the three wide-symbol re-splits; the touching-digit passes; isolated
 *   boxes; piece pairs (unrestricted kinds); narrow boxes; wide boxes at the limit and 1.5
 *   times it, from the left and the right; the pitch refinement from both sides; "(X)" as
 *   zeros; the touching-digit passes again; the final cuts; the cache emptied.
 *   Return: 1; the first stage status of 0 or below (-111 out of memory), the line keeping
 *   what the finished stages made
 */
int recognizeHorizontalLine_CHN(LINE_FLD *line, const fmode *mode, CPict *page) {
    if (line == nullptr || mode == nullptr) return ENG_ERR_MEMORY;
    const eng::ChnLineSteps &s = steps;
    const bool restricted = restrictedKind(mode);
    eng::emptySegCache();
    int status = s.readBoxes(line, page);
    if (status <= 0) return status;
    if ((status = s.joinUpperMarks(line, page)) <= 0) return status;
    if ((status = s.joinOverlappingBits(line, page)) <= 0) return status;
    s.estimateSize(line, mode, page);
    const int16_t limit = acceptDistanceLimit;
    line->lineWord[LINE_RELIABLE_DIST] = limit;
    if (restricted && (status = s.splitByKind(line, page)) <= 0) return status;
    if ((status = s.mergeSmallKana(line, page)) <= 0) return status;
    if ((status = s.resplitInFour(line, page)) <= 0) return status;
    if ((status = s.resplitInThree(line, page)) <= 0) return status;
    if ((status = s.resplitInHalves(line, page)) <= 0) return status;
    if ((status = s.splitDigitWithDash(line, page)) <= 0) return status;
    if ((status = s.splitDigitPair(line, page)) <= 0) return status;
    if ((status = s.markIsolated(line)) <= 0) return status;
    if (!restricted && (status = s.mergePiecePairs(line, page)) <= 0) return status;
    if ((status = s.markNarrow(line)) <= 0) return status;
    const auto wider = static_cast<int16_t>(limit * kWiderLimit);
    for (const int16_t l : {limit, wider}) {
        for (const int16_t splitMode : {int16_t{0}, int16_t{1}}) {
            if ((status = s.splitWide(line, splitMode, l, page)) <= 0) return status;
        }
    }
    if ((status = s.refineByPitch(line, 0, limit, page)) <= 0) return status;
    if ((status = s.refineByPitch(line, 1, limit, page)) <= 0) return status;
    if ((status = s.parenXAsZeros(line, page)) != ENG_OK) return status;
    if ((status = s.splitDigitWithDash(line, page)) <= 0) return status;
    if ((status = s.splitDigitPair(line, page)) <= 0) return status;
    if ((status = s.chooseFinalCuts(line, page)) <= 0) return status;
    eng::emptySegCache();
    return status;
}

int cutLineIntoChars(LINE_FLD *line, const fmode *mode, CPict *page) {
    return recognizeHorizontalLine_CHN(line, mode, page);
}

int cutVLineIntoChars(LINE_FLD *line, const fmode *mode, CPict *page) {
    return recognizeVerticalLine_CHN(line, mode, page);
}

namespace {

/*
 * readJoinsUpToNextBox
 *   Touching characters whose strokes interlock leave a component that holds the end of one
 *   character and a stroke of the next, its box running into the next box's columns: a join
 *   that ends with such a box reads the next character's stroke too. Each join whose far edge
 *   reaches the next box along the line (a: 0 across, 1 down) is read again over its own
 *   columns (rows) up to the next box's start, trimmed to its ink; the better reading keeps
 *   its box and candidates, the other is dropped.
 *   Return: 1; a reading's failure status (-111 the cache could not grow)
 */
int readJoinsUpToNextBox(LINE_FLD *line, CPict *page, int a) {
    RECG *head = line->Rp;
    const int16_t direction = a == 0 ? 1 : 2;
    for (RECG *r = head->Np; r != head; r = r->Np) {
        if (r->PASS == SEG_PASS_MERGED) continue;
        for (RECG *alt = r->Dp; alt != nullptr && alt != head; alt = alt->Dp) {
            const RECG *next = alt->Np;
            if (next == nullptr || next == head || alt->box[a + 2] < next->box[a] ||
                next->box[a] - 1 <= alt->box[a]) {
                continue;
            }
            int status = ENG_OK;
            if (alt->code[0] == 0) {
                if ((status = recogniseRecgCached(page, alt, &segKeptRecgList, line, direction)) <=
                    0) {
                    return status;
                }
                alt->PASS = SEG_PASS_ALTERNATIVE;
            }
            RECG own{};
            std::copy(alt->box, alt->box + 4, own.box);
            own.box[a + 2] = next->box[a] - 1;
            status = a == 0 ? shrinkRectTopBottomToInk(own.box, page)
                            : shrinkRectLeftRightToInk(own.box, page);
            if (status == ENG_ERR_MEMORY) return status;
            if ((status = recogniseRecgCached(page, &own, &segKeptRecgList, line, direction)) <=
                0) {
                return status;
            }
            if (own.candCount <= 0 || own.dist[0] >= alt->dist[0]) continue;
            std::copy(own.box, own.box + 4, alt->box);
            copyRecgCand(&own, alt);
            alt->PASS = SEG_PASS_ALTERNATIVE;
        }
    }
    return ENG_OK;
}

}  // namespace

/*
 * chooseFinalLineCuts_CHN
 *   The touching runs cut anew (recutTouchingRuns_CHN), the base's joins with the Chinese
 *   limit, then each join that runs into the next box read up to it (readJoinsUpToNextBox).
 *   Notes:
 *   1. With estimates 30 high and 20 wide and parameter 15 at 150 the limit is 45 (the base,
 *      from the width alone, 30).
 */
int chooseFinalLineCuts_CHN(LINE_FLD *line, CPict *page) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    const int32_t base =
        std::max<int32_t>(line->lineWord[LINE_CHAR_W], line->lineWord[LINE_CHAR_H]);
    int status = recutTouchingRuns_CHN(line, page, 0);
    if (status <= 0) return status;
    status = eng::buildMergeAlternativesFrom(line, page, base);
    if (status <= 0) return status;
    return readJoinsUpToNextBox(line, page, 0);
}

/* chooseFinalColumnCuts_CHN: the touching runs cut anew, the base's joins down a column, then
 * readJoinsUpToNextBox. */
int chooseFinalColumnCuts_CHN(LINE_FLD *line, CPict *page) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    int status = recutTouchingRuns_CHN(line, page, 1);
    if (status <= 0) return status;
    status = buildMergeAlternativesV(line, page);
    if (status <= 0) return status;
    return readJoinsUpToNextBox(line, page, 1);
}

int recogFldForLattice_CHN(FLD *fld, CPict *image, CellStruct *cells) {
    return eng::recogOneFldByLatticeAs(eng::chnLatticeForm, fld, image, cells);
}

int recogFldListByLattice_CHN(FLD *list, CPict *image, CellStruct *cells) {
    return eng::recogFldListByLatticeAs(eng::chnLatticeForm, list, image, cells);
}
