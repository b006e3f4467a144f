/*
 * text_lines_ksc.cpp: the Korean horizontal text lines.
 *
 *   Korean decisions   classifyBoxes_KSC, classifyLargeRegions_KSC,
 *                      separateUnderlinesFromChars_KSC, splitUnderlinedLargeBoxesH_KSC,
 *                      groupCharsIntoLinesH_KSC, groupLinesIntoBlocksH_KSC,
 *                      splitBlockAtMisfitLines_KSC, splitBlocksH_KSC, deleteNonTextLines_KSC
 *   Probes             detectWritingDirection_KSC, measureLayoutBoxAreas_KSC,
 *                      measureCharSizeForVirtualDpi_KSC
 *   Region check       confirmTextBlockBySampleRecognition (as the Chinese sources have it)
 *   Engine steps       the line passes, large boxes, picture and speck lines, text area and
 *                      the four column-separator operations by their Korean names
 *
 * The engine's steps run on this build's record. The layout form of the build
 * (layout_context_ksc.cpp) carries the decisions, so the engine's callers compiled here
 * take them too:
 *   - a flat line piece is longer than LP_thinLongPct of charW alone (the engine measures it
 *     against the larger character size);
 *   - an ambiguous large region always gets the sample-reading check, the Chinese one (the
 *     engine takes a quarter-black picture-like box as a picture unread);
 *   - the relabelling after an underline is erased drops its specks from the image, also when
 *     a large box at the foot of a line is split from its underline;
 *   - characters group into lines by the plain passes only (the split driver of horizontal
 *     writing cuts no line at tall boxes);
 *   - every group thinner than 0.016 x dpi in either direction is no text line (the engine
 *     spares one whose other side lies in a text-like band);
 *   - a line joins a block while the gap between them stays under the block distance (the
 *     engine takes only a line inside the block's vertical span);
 *   - the lines of a block are all weighed against each other, however different their
 *     heights (the engine stops at a line of strongly different height, so the size it
 *     measures that by is not asked);
 *   - the character-size probe's relabelling after the dot clusters erases what it drops.
 * The crossing weighing of the column separators takes the crossed groups against
 * rowSepCount - 1 and weighs nothing with one row separator or none.
 */
#include "ksc_layout.h"

#include "chn_layout.h"
#include "chn_stage.h"
#include "layout/layout_decision_form.h"
#include "layout/layout_stage.h"
#include "layout/block_steps.h"
#include "layout/layout_steps.h"
#include "layout/separator_steps.h"

int eng::classifyBoxes_KSC(LayoutContext_KSC *ctx) {
    return classifyBoxes(ctx);
}

int eng::deleteNonTextLines_KSC(LayoutContext_KSC *ctx) {
    return deleteNonTextLines(ctx);
}

int eng::groupLinesIntoBlocksH_KSC(LayoutContext_KSC *ctx) {
    return groupLinesIntoBlocksH(ctx);
}

int eng::splitBlockAtMisfitLines_KSC(COMP_BOX *block, LayoutContext_KSC *ctx, COMP_BOX *l1,
                                     COMP_BOX *l2, COMP_BOX *l3) {
    // The size only weighs the stop, which this build's form turns off.
    return joinLinesInBlockH(block, ctx, l1, l2, l3, 0);
}

int eng::splitBlocksH_KSC(LayoutContext_KSC *ctx, COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3) {
    return consolidateBlocksH(ctx, l1, l2, l3);
}

int eng::dropCrossingSeparatorsH_KSC(LayoutContext_KSC *ctx) {
    return dropCrossingSeparatorsH(ctx);
}

int eng::removeEmptyColumnSeparatorsH_KSC(LayoutContext_KSC *ctx) {
    return removeEmptyColumnSeparatorsH(ctx);
}

/* ---- Lines ---- */

int eng::groupCharsIntoLinesH_KSC(LayoutContext_KSC *ctx, int32_t gapBase) {
    return groupCharsIntoLinesH(ctx, gapBase);
}

int eng::groupCharsInHeightBandH_KSC(LayoutContext_KSC *ctx, int32_t gapBase, int32_t lo,
                                     int32_t hi) {
    return groupCharsPassH(ctx, gapBase, lo, hi);
}

int eng::finishLineGroupsH_KSC(LayoutContext_KSC *ctx, int32_t gapBase) {
    return joinLinesClosingPassH(ctx, gapBase);
}

int eng::attachLargeBoxesToLinesH_KSC(LayoutContext_KSC *ctx) {
    return attachLineSizeLargeBoxesH(ctx);
}

int eng::attachLargeBoxesToBlockLinesH_KSC(COMP_BOX *block, COMP_BOX *largeList,
                                           LayoutContext_KSC *ctx, COMP_BOX *l1, COMP_BOX *l2,
                                           COMP_BOX *l3) {
    return absorbLargeBoxesIntoLinesH(block, largeList, ctx, l1, l2, l3);
}

COMP_BOX *eng::chooseLineForBox_KSC(const LayoutContext_KSC *ctx, const COMP_BOX *box,
                                    COMP_BOX *const *candidates, int32_t n) {
    return chooseLineForBox(ctx, box, candidates, n);
}

int eng::deleteThinPictureLinesH_KSC(LayoutContext_KSC *ctx) {
    return deleteThinPictureLinesH(ctx);
}

int eng::deleteSpeckLinesH_KSC(LayoutContext_KSC *ctx) {
    return deleteSpeckLinesH(ctx);
}

int eng::computeTextAreaH_KSC(LayoutContext_KSC *ctx) {
    return computeTextAreaH(ctx);
}

/* ---- Underlines ---- */

int eng::separateUnderlinesFromChars_KSC(LayoutContext_KSC *ctx, CellStruct *cells) {
    return separateUnderlinesFromChars(ctx, cells);
}

int eng::splitUnderlinedLargeBoxesH_KSC(LayoutContext_KSC *ctx, CellStruct *cells) {
    return splitUnderlinedLinesFromLargeBoxes(ctx, cells);
}

/* ---- Large boxes and pictures ---- */

namespace {

// The Chinese sources' reading set-up of a layout step: the whole classifier while a
// classifier mode is set, else the step's character-kind set with the Lagrange zoom.
int prepareChnRegionReading(int32_t kindSet, bool) {
    if (eng::getClassifierMode() != 0) {
        eng::selectClassifierSubset(0);
        return ENG_OK;
    }
    const int status = eng::selectCharKindSet_CHN(kindSet);
    return status < 1 ? status : eng::setCharZoomMode_CHN(2);
}

// Only the reading set-up is read by the region check.
constexpr eng::LayoutDecisionForm kChnRegionCheck = {prepareChnRegionReading, nullptr, nullptr,
                                                     false, {0, 0, 0, 0}, 0, 0, 0, 0};

}  // namespace

/* confirmTextBlockBySampleRecognition: the Chinese build's check of a region by reading its
 * sample characters, compiled here. 1; -111. */
int confirmTextBlockBySampleRecognition(int16_t *regionClass, const LayoutContext *ctx, CPict *page,
                                        const int32_t *rect) {
    return eng::classifyRegionBySampleRecognitionAs(kChnRegionCheck, regionClass, ctx, page,
                                                    rect);
}

int eng::classifyLargeRegions_KSC(LayoutContext_KSC *ctx) {
    return classifyLargeRegions(ctx);
}

int eng::findTableLinesInRegion_KSC(int16_t *regionClass, int16_t *ruleCode, const int32_t *rect,
                                    LayoutContext_KSC *ctx, uint8_t *direction) {
    return findTableLinesInRegion(regionClass, ruleCode, rect, ctx, direction);
}

int eng::deleteCharsInDenseLargeBoxesH_KSC(LayoutContext_KSC *ctx) {
    return deleteCharsInDenseLargeBoxesH(ctx);
}

int eng::convertFramesToLineBoxesH_KSC(LayoutContext_KSC *ctx) {
    return convertFramesToLineBoxesH(ctx);
}

int eng::deletePictureBoxesInLargeBoxesH_KSC(LayoutContext_KSC *ctx) {
    return deletePictureBoxesInLargeBoxesH(ctx);
}

int eng::clearPictureRegions_KSC(LayoutContext_KSC *ctx) {
    return clearPictureRegions(ctx);
}

/* ---- Column separators ---- */

int eng::findWhiteColumnGapsH_KSC(LayoutContext_KSC *ctx) {
    return findWhiteColumnGapsH(ctx);
}

int eng::filterWhiteColumnGapsH_KSC(LayoutContext_KSC *ctx) {
    return filterWhiteColumnGapsH(ctx);
}

int eng::findColumnSeparatorsH_KSC(LayoutContext_KSC *ctx, int32_t columns) {
    return findColumnSeparatorsH(ctx, columns);
}

int eng::addGapSeparatorsH_KSC(LayoutContext_KSC *ctx) {
    return addRuleSeparatorsH(ctx);
}

/* ---- Probes ---- */

int eng::detectWritingDirection_KSC(int16_t *result, CPict *page) {
    return detectWritingDirection(result, page);
}

int eng::measureLayoutBoxAreas_KSC(double *lines, double *tables, const int32_t *rect,
                                   CPict *image, const fmode *mode) {
    return measureLayoutBoxAreas(lines, tables, rect, image, mode);
}

int eng::measureCharSizeForVirtualDpi_KSC(int32_t *size, CPict *image) {
    return estimateVirtualCharSize(size, image);
}
