/*
 * region_pipeline.cpp: the layout of one region of a card page, from its components to its
 * text, picture, table, ruled-line and separator fields.
 *
 *   Region layout       cardLayoutRegion
 *
 * The steps of the layout run in a fixed order under conditions on the region's mode record:
 * set-up and labelling, an optional ruled-line deletion, the component classification, the
 * dotted and ruled lines, then the horizontal path (letterDir 0 or 2) or the vertical path,
 * the field stages and the ending. runMode 1 (a nested run) stops after the fields are made
 * and ordered; runMode 100 (an analysis run) stops after the separator search and leaves the
 * context's lists to the caller.
 */
#include <algorithm>
#include <cstdint>

#include "block_steps.h"
#include "common_boxes.h"
#include "enomen.h"
#include "segmentation/field_recog_stage.h"
#include "field_steps.h"
#include "layout_steps.h"
#include "mode_codes.h"
#include "separator_steps.h"
#include "segmentation/segmentation_stage.h"
#include "layout/layout_stage.h"
#include "table_steps.h"

namespace {

using eng::kMixedStyle;
using eng::kTableStyle;
using eng::kTextStyle;
constexpr int16_t kAnalysisRun = 100;
constexpr int16_t kNestedRun = 1;
constexpr int32_t kUnlimitedJoinGap = 21474836;
constexpr int32_t kMaxComponents = 1000000;
constexpr int32_t kDotClusterCount = 8000;
// Internal: the region holds no component, the run ends with 1.
constexpr int kNoComponent = 2;

#define OR_FAIL(call)                                        \
    do {                                                     \
        if ((call) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY; \
    } while (0)

// The page's own pixel buffer and horizontal resolution, put back on every return.
class PagePixels {
public:
    explicit PagePixels(CPict *page) : page_(page), data_(page->data), xres_(page->xres) {}
    ~PagePixels() { restore(); }
    PagePixels(const PagePixels &) = delete;
    PagePixels &operator=(const PagePixels &) = delete;

    void borrow(const CPict *alt) {
        page_->data = alt->data;
        swapped_ = true;
    }
    // Puts both back; true when the alternate pixels were in.
    bool restore() {
        const bool was = swapped_;
        page_->data = data_;
        page_->xres = xres_;
        swapped_ = false;
        return was;
    }

private:
    CPict *page_;
    unsigned char *data_;
    int16_t xres_;
    bool swapped_ = false;
};

// A ruled-line pair of the run's own, freed on every return.
struct OwnedPair {
    RuledLinePair pair{};
    ~OwnedPair() {
        freeRuledLineList(&pair.horizontal);
        freeRuledLineList(&pair.vertical);
    }
};

bool isTable(const LayoutContext *ctx) {
    return ctx->fmode.formStyle == kTableStyle;
}
bool isText(const LayoutContext *ctx) {
    return ctx->fmode.formStyle == kTextStyle;
}
bool isLatin(const LayoutContext *ctx) {
    return isLatinLayout(ctx->fmode);
}

// The page's components inside the labelling window into *list (small ones left in the image).
// Return: 1; kNoComponent; -111.
int labelWindow(LayoutContext *ctx, CPict *image, COMP_BOX **list) {
    const int status = labelComponentBoxes(list, image, ctx->labelRect, 1,
                                           LayoutParams[LP_minCompSpan], kMaxComponents, 1);
    if (status == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    return countBoxList(*list) > 0 ? ENG_OK : kNoComponent;
}

// The ImageInfo whose first image is the page: its fourth image is the 1/8 halving.
CPict *eighthOf(CPict *page) {
    return &reinterpret_cast<ImageInfo *>(page)->pict[3];
}

// The components, thinned of dot clusters when there are very many.
int labelComponents(LayoutContext *ctx) {
    int status = labelWindow(ctx, ctx->pict, &ctx->compList);
    if (status != ENG_OK) return status;
    if (countBoxList(ctx->compList) > kDotClusterCount) {
        OR_FAIL(removeDotClusterBoxes(ctx, ctx, 0));
        freeBoxList(&ctx->compList);
        status = labelWindow(ctx, ctx->pict, &ctx->compList);
    }
    return status;
}

// The ruled lines found afresh are deleted inside the labelling window, the
// characters they touch restored into orgPict, and the restored components added.
int deleteRuledLinesFirst(LayoutContext *ctx) {
    CPict *page = ctx->pict;
    const double k = 1000.0 / page->res * 0.25;
    const int sized = estimateCharSizeAndDirection(ctx, ctx->regionRect);
    OR_FAIL(sized);
    if (sized != ENG_OK) ctx->charW = ctx->charH = static_cast<int32_t>(40.0 / k);
    auto limit = [k](int32_t size) {
        int16_t v = static_cast<int16_t>(static_cast<int32_t>(size * k * 1.5));
        if (40.0 * k > v) v = static_cast<int16_t>(static_cast<int32_t>(40.0 * k));
        return v;
    };
    const LineDeleteParams params = {limit(ctx->charW), limit(ctx->charH), 0};
    {
        OwnedPair fresh;
        OR_FAIL(extractRuledLines(&fresh.pair, reinterpret_cast<ImageInfo *>(page), 1));
        if (ctx->orgPict == nullptr) return ENG_OK;
        int32_t rect[4];
        std::copy(ctx->labelRect, ctx->labelRect + 4, rect);
        const int16_t xres = page->xres;
        page->xres = page->res;
        const int deleted =
            DeleteLineRestoreTouchedCharacter(page, &fresh.pair, rect, ctx->orgPict, &params);
        page->xres = xres;
        OR_FAIL(deleted);
    }
    // The restored page's components join those of the page, except exact duplicates.
    COMP_BOX *restored = nullptr;
    const int status = labelComponentBoxes(&restored, ctx->orgPict, ctx->labelRect, 1,
                                           LayoutParams[LP_minCompSpan], kMaxComponents, 1);
    OR_FAIL(status);
    if (restored != nullptr) {
        for (COMP_BOX *c = restored->next; c != restored;) {
            COMP_BOX *next = c->next;
            bool seen = false;
            if (ctx->compList != nullptr) {
                for (const COMP_BOX *d = ctx->compList->next; d != ctx->compList && !seen;
                     d = d->next) {
                    seen = std::equal(c->box, c->box + 4, d->box);
                }
            }
            if (seen) deleteBoxNode(c);
            c = next;
        }
        if (moveBoxList(&restored, &ctx->compList) != ENG_OK) {
            freeBoxList(&restored);
            return ENG_ERR_MEMORY;
        }
        freeBoxList(&restored);
    }
    return countBoxList(ctx->compList) > 0 ? ENG_OK : kNoComponent;
}

// The pictures and tables of the 1/8 page as large boxes. Return: 1; -111; the
// shrink's failing status.
// A region whose 1/8 page holds no component that large (loosely set text, whose letters stay
// apart at 1/8) has no picture or table: it goes on with its full-size components and no large
// boxes, as a text region does, instead of ending as if it held nothing.
int collectShrunkLargeBoxes(LayoutContext *ctx) {
    CPict *eighth = eighthOf(ctx->pict);
    if (eighth->data == nullptr) {
        const int shrunk = VIMakeAliasingShrink1BitPict(ctx->pict, eighth, 0.125, 0.125, 0.01);
        if (shrunk != ENG_OK) return shrunk;
    }
    const int labelled =
        labelComponentBoxes(&ctx->shrinkList, eighth, ctx->labelRect, 8, 160, kMaxComponents, 1);
    OR_FAIL(labelled);
    if (countBoxList(ctx->shrinkList) == 0) {
        freeBoxList(&ctx->shrinkList);
        return ENG_OK;
    }
    removeBoxesCentredInFlds(ctx->delfld, ctx->shrinkList);
    OR_FAIL(classifyBoxRegions(ctx->shrinkList, ctx->pict));
    for (COMP_BOX *b = ctx->shrinkList->next; b != ctx->shrinkList; b = b->next) {
        b->kind = 101;
        b->group = 0;
    }
    OR_FAIL(collectLargeBoxes(ctx->shrinkList, ctx));
    freeBoxList(&ctx->shrinkList);
    return ENG_OK;
}

// The components classified into characters, small and large boxes, with the
// page's own pixels back after the first classification. Return: 1; kNoComponent; -111; the
// shrink's failing status.
int classifyComponents(LayoutContext *ctx, CellStruct *out, const int32_t *rects,
                       PagePixels &pixels) {
    fmode &m = ctx->fmode;
    removeBoxesCentredInFlds(ctx->delfld, ctx->compList);
    OR_FAIL(estimateCharSizeAndDirection(ctx, ctx->regionRect));
    if (!isText(ctx)) {
        const int status = collectShrunkLargeBoxes(ctx);
        if (status != ENG_OK) return status;
    }
    OR_FAIL(addUserRuledLinesAsBoxes(out, ctx));
    sortBoxListByTop(ctx->compList);
    OR_FAIL(isTable(ctx) ? classifyBoxesTableMode(ctx) : classifyBoxes(ctx));
    if (isText(ctx)) freeBoxList(&ctx->largeList);
    if (!isTable(ctx) && !isText(ctx)) {
        OR_FAIL(deleteCharBoxesInPictureRegions(ctx));
        OR_FAIL(growLargeBoxesOverComponents(ctx));
        OR_FAIL(deleteCharBoxesInPictureRegions(ctx));
    }
    if (pixels.restore()) {
        intersectBinRect(ctx->altPict, ctx->pict, ctx->labelRect);
        OR_FAIL(relabelFromAlternateImage(ctx, rects));
    }
    if (!isTable(ctx) && m.modeSpareF == 1) OR_FAIL(separateUnderlinesFromChars(ctx, out));
    deleteBoxesInsideBoxes(ctx);
    if (!isLatin(ctx)) {
        OR_FAIL(mergeOverlappingComponents(ctx->compList, ctx->gapY,
                                           LayoutParams[LP_mergeMinOverlap],
                                           LayoutParams[LP_mergeMaxSize]));
        deleteCoveredSmallBoxes(ctx);
    }
    deleteLargeEnclosingBoxes(ctx);
    if (isTable(ctx)) {
        OR_FAIL(classifyBoxesTableMode(ctx));
        if (m.registerDel == 1) deleteBoxesInRegisteredRects(ctx);
        deleteBoxesOutsideRegion(ctx);
        freeBoxList(&ctx->largeList);
    } else {
        OR_FAIL(classifyBoxes(ctx));
        if (isText(ctx)) freeBoxList(&ctx->largeList);
    }
    OR_FAIL(estimateCharSizeAndDirection(ctx, ctx->regionRect));
    if (m.charAuto == 1) {
        if (m.letterDir != 0 && m.letterDir != 2) {
            m.charKind = 0;
        } else {
            const int latin = detectLatinScript(ctx);
            OR_FAIL(latin);
            m.charKind = latin == 1 ? 1 : 0;
            if (m.charKind == 1) {
                m.letterDir = 0;
                m.blancOut = 1;
                m.rubyDelete = 0;
                m.rubyParenthesis = 0;
            }
        }
        m.charAuto = 0;
    }
    return ENG_OK;
}

// Dotted lines, the page's ruled lines settled against the characters and
// turned into line boxes and ruled-line fields.
int settleLines(LayoutContext *ctx, CellStruct *out) {
    OR_FAIL(detectDottedLines(ctx, out));
    OwnedPair local;
    OR_FAIL(copyRuledLineLists(ctx->ruledLines, &local.pair));
    markAllRuledLines(&local.pair);
    if (isLatin(ctx)) OR_FAIL(attachUnderlinesToBoxes(&local.pair, ctx));
    OR_FAIL(resolveRuledLinesAndChars(&local.pair, ctx, out));
    OR_FAIL(addRuledLinesAsBoxes(&local.pair, ctx));
    if (isTable(ctx)) {
        deleteLineFragmentBoxes(ctx);
        deleteBoxesAtLineCrossings(ctx);
    }
    OR_FAIL(addRuledLineFlds(&local.pair, out, ctx));
    if (ctx->fmode.forceConnect == 1) {
        ctx->fmode.columnN = 1;
        ctx->fmode.modeValueB = 1; /* tableColumnN */
        keepBoxesOfGroup(&ctx->hRuleList, 1);
        keepBoxesOfGroup(&ctx->vRuleList, 1);
    }
    removeDuplicateBoxes(&ctx->hRuleList);
    removeDuplicateBoxes(&ctx->vRuleList);
    return ENG_OK;
}

// The join gap of the line grouping along the writing direction.
int32_t joinGap(const LayoutContext *ctx, bool vertical) {
    const fmode &m = ctx->fmode;
    const int32_t base = vertical ? ctx->gapY + ctx->charH : ctx->gapX + ctx->charW;
    int32_t v = base *
                (vertical ? VLayoutParams[VLP_vJoinGapPercent] : LayoutParams[LP_joinGapPercent]) /
                100;
    if (!vertical && isLatin(ctx)) v = v * 75 / 100;
    if (m.forceConnect == 1) v = base * 20;
    if (m.formStyle <= kTextStyle && m.columnN == 1) v = kUnlimitedJoinGap;
    return v;
}

// Large regions, pictures and frames, horizontal or vertical.
int classifyLargeAreas(LayoutContext *ctx, bool vertical) {
    const fmode &m = ctx->fmode;
    if (m.transaction == 2) return ENG_OK;
    if (!isTable(ctx)) {
        OR_FAIL(classifyLargeRegions(ctx));
        deleteTextCoveredLargeBoxes(ctx);
        OR_FAIL(vertical ? convertFramesToLineBoxesV(ctx) : convertFramesToLineBoxesH(ctx));
    } else if (m.judgeKeisen == 0) {
        OR_FAIL(addRegionAsLargeBox(ctx));
        OR_FAIL(classifyLargeRegions(ctx));
        deleteTextCoveredLargeBoxes(ctx);
    }
    return ENG_OK;
}

// The separator items, their fields and the grid.
int findSeparators(LayoutContext *ctx, CellStruct *out, bool vertical) {
    const fmode &m = ctx->fmode;
    ctx->rowSepCount = 0;
    ctx->colSepCount = 0;
    if (!isTable(ctx)) {
        OR_FAIL(vertical ? findColumnSeparatorsV(ctx, m.columnN)
                         : findColumnSeparatorsH(ctx, m.columnN));
    } else if (!vertical) {
        if (m.vline == 1) {
            OR_FAIL(findColumnSeparatorsH(ctx, m.modeValueB));
            OR_FAIL(addLineGapSeparatorsH(ctx));
        }
        OR_FAIL(addRuleSeparatorsH(ctx));
        OR_FAIL(addRuleSeparatorsV(ctx));
        if (m.hline == 1) OR_FAIL(addLineGapSeparatorsV(ctx));
        if (m.vline == 1) OR_FAIL(dropCrossingSeparatorsH(ctx));
        OR_FAIL(removeEmptyColumnSeparatorsH(ctx));
        if (m.hline == 1) OR_FAIL(dropCrossingSeparatorsV(ctx));
        OR_FAIL(removeEmptyColumnSeparatorsV(ctx));
    } else {
        if (m.hline == 1) {
            OR_FAIL(findColumnSeparatorsV(ctx, m.modeValueB));
            OR_FAIL(addLineGapSeparatorsV(ctx));
        }
        OR_FAIL(addRuleSeparatorsV(ctx));
        OR_FAIL(addRuleSeparatorsH(ctx));
        if (m.vline == 1) OR_FAIL(addLineGapSeparatorsH(ctx));
        if (m.hline == 1) OR_FAIL(dropCrossingSeparatorsV(ctx));
        OR_FAIL(removeEmptyColumnSeparatorsV(ctx));
        if (m.vline == 1) OR_FAIL(dropCrossingSeparatorsH(ctx));
        OR_FAIL(removeEmptyColumnSeparatorsH(ctx));
    }
    OR_FAIL(addSeparatorFlds(ctx, out));
    return vertical ? buildSeparatorGridV(ctx) : buildSeparatorGridH(ctx);
}

// Forced joining keeps only the user's ruled lines and drops separators and frames.
int forceConnect(LayoutContext *ctx, bool vertical) {
    if (ctx->fmode.forceConnect != 1) return ENG_OK;
    keepBoxesOfGroup(&ctx->hRuleList, 1);
    keepBoxesOfGroup(&ctx->vRuleList, 1);
    freeBoxList(&ctx->hSepList);
    freeBoxList(&ctx->vSepList);
    freeBoxList(&ctx->hFrameList);
    freeBoxList(&ctx->vFrameList);
    return vertical ? forceConnectBlocksV(ctx) : forceConnectBlocksH(ctx);
}

// The horizontal path. With runMode 100 it stops after the separators.
int horizontalPath(LayoutContext *ctx, CellStruct *out, int16_t runMode) {
    const fmode &m = ctx->fmode;
    const bool table = isTable(ctx);
    const bool latin = isLatin(ctx);
    auto consolidate = [ctx]() {
        return consolidateBlocksH(ctx, ctx->vRuleList, ctx->vFrameList, ctx->vSepList);
    };
    OR_FAIL(groupCharsIntoLinesH(ctx, joinGap(ctx, false)));
    OR_FAIL(splitUnderlinedLinesFromLargeBoxes(ctx, out));
    OR_FAIL(classifyLargeAreas(ctx, false));
    if (m.forceConnect != 1 && !(table && m.vline == 0)) {
        OR_FAIL(findWhiteColumnGapsH(ctx));
        OR_FAIL(filterWhiteColumnGapsH(ctx));
        OR_FAIL(addWhiteGapSeparatorsH(ctx->gapList, ctx));
    }
    if (estimateHLineHeight(ctx) != ENG_OK) ctx->lineH = ctx->charH;
    const int spacing = estimateHLineSpacing(ctx);
    OR_FAIL(spacing);
    if (spacing != ENG_OK) ctx->lineSpace = ctx->gapY;
    if (ctx->lineSpace < ctx->gapY / 2) ctx->lineSpace = ctx->gapY * 80 / 100;
    OR_FAIL(deleteDenseNoiseBoxesH(ctx));
    if (m.transaction != 2 && m.formStyle != kTextStyle) {
        OR_FAIL(deleteCharsInDenseLargeBoxesH(ctx));
    }
    OR_FAIL(markRubyBoxesH(ctx));
    OR_FAIL(table ? groupLinesIntoBlocksTableH(ctx) : groupLinesIntoBlocksH(ctx));
    if (!table && !latin) OR_FAIL(deleteNonTextLines(ctx));
    OR_FAIL(consolidate());
    OR_FAIL(attachSmallBoxesToLinesH(ctx, LayoutParams[LP_mergeMinOverlap],
                                     LayoutParams[LP_mergeMaxSize]));
    freeBoxList(&ctx->smallList);
    if (!latin) OR_FAIL(mergeRowNeighboursH(ctx));
    if (table) OR_FAIL(joinLineFragmentsH(ctx, ctx->vRuleList));
    OR_FAIL(joinLinesAcrossGapsH(ctx, ctx->vRuleList));
    OR_FAIL(consolidate());
    if (!table) {
        OR_FAIL(mergeAlignedLinesH(ctx));
        OR_FAIL(consolidate());
        OR_FAIL(deleteNoisyLinesH(ctx));
    }
    OR_FAIL(computeTextAreaH(ctx));
    if (m.transaction != 2 && m.formStyle != kTableStyle && m.formStyle != kTextStyle) {
        OR_FAIL(deletePictureBoxesInLargeBoxesH(ctx));
        OR_FAIL(clearPictureRegions(ctx));
        OR_FAIL(deleteSmallBoxesInLargeBoxesH(ctx));
    }
    OR_FAIL(findSeparators(ctx, out, false));
    if (runMode == kAnalysisRun) return ENG_OK;

    OR_FAIL(deleteLinesInsideBoxesH(ctx));
    if (!table) {
        if (!latin) {
            OR_FAIL(mergeLinesWithinColumnsH(ctx));
            OR_FAIL(mergeShortLinesH(ctx));
        }
        OR_FAIL(mergeSplitLinesH(ctx));
        OR_FAIL(joinLinesAcrossSmallGapsH(ctx));
        OR_FAIL(consolidate());
    } else {
        OR_FAIL(splitBlocksAtWideGapsH(ctx));
        if (m.hline == 0 && m.vline == 0) OR_FAIL(mergeBlocksWithinRuledCellsH(ctx));
        OR_FAIL(mergeSplitLinesH(ctx));
        OR_FAIL(mergeBlocksInGridCellsH(ctx));
        OR_FAIL(consolidateBlocksH(ctx, nullptr, nullptr, nullptr));
    }
    if (!table) {
        OR_FAIL(mergeAdjacentBlocksH(ctx));
        if (m.transaction != 2) OR_FAIL(deleteHalftoneCharBoxes(ctx));
    }
    OR_FAIL(forceConnect(ctx, false));
    if (!table) {
        if (m.transaction != 2) OR_FAIL(verifyIsolatedCharsByRecognition(ctx));
        if (!latin) OR_FAIL(deleteThinPictureLinesH(ctx));
        OR_FAIL(deleteSpeckLinesH(ctx));
        if (!latin) {
            OR_FAIL(mergeLinesWithinColumnsH(ctx));
            OR_FAIL(mergeShortLinesH(ctx));
        }
        OR_FAIL(mergeSplitLinesH(ctx));
        OR_FAIL(joinLinesAcrossSmallGapsH(ctx));
    }
    OR_FAIL(consolidateBlocksH(ctx, ctx->vRuleList, ctx->vFrameList, nullptr));
    OR_FAIL(decideBlockDirectionsH(ctx));
    if (m.forceConnect != 1 && !table && m.columnN != 1) {
        OR_FAIL(splitLongLinesAtGapsH(ctx));
        OR_FAIL(splitTallGroupsAtGapsH(ctx));
    }
    OR_FAIL(deleteNestedCharBoxesH(ctx));
    OR_FAIL(relayoutBlocksH(ctx));
    if (latin) {
        OR_FAIL(relayoutBlocksByBaselines(ctx));
        if (estimateHLineHeight(ctx) != ENG_OK) ctx->lineH = ctx->charH;
        if (m.modeSpareA == 0) OR_FAIL(consolidate());
    } else if (m.modeSpareA == 0) {
        OR_FAIL(consolidate());
    }
    sortBoxListByTop(ctx->compList);
    OR_FAIL(markRubyLinesH(ctx));
    if (m.transaction == 2) OR_FAIL(wrapLargeBoxesAsBlocks(ctx));
    OR_FAIL(makeFldsFromBlocksH(ctx, &out->layoutFld));
    freeBoxList(&ctx->compList);
    freeBoxList(&ctx->largeList);
    if (!table) {
        OR_FAIL(addVirtualSeparatorsH(out->layoutFld, ctx));
        OR_FAIL(sortFldReadingOrderH(out->layoutFld, ctx));
    } else if (m.judgeKeisen == 1) {
        OR_FAIL(relayoutTallTableCells(out->layoutFld, ctx));
        OR_FAIL(assignTableCellsFromGrid(out->layoutFld, ctx));
    }
    return ENG_OK;
}

// The vertical path, the axis-swapped twin of the horizontal one.
int verticalPath(LayoutContext *ctx, CellStruct *out, int16_t runMode) {
    const fmode &m = ctx->fmode;
    const bool table = isTable(ctx);
    auto consolidate = [ctx]() {
        return consolidateBlocksV(ctx, ctx->hRuleList, ctx->hFrameList, ctx->hSepList);
    };
    OR_FAIL(quickSortBoxListByRightDesc(ctx->compList));
    OR_FAIL(quickSortBoxListByRightDesc(ctx->largeList));
    OR_FAIL(quickSortBoxListByRightDesc(ctx->smallList));
    OR_FAIL(groupCharsIntoLinesV(ctx, joinGap(ctx, true)));
    OR_FAIL(splitUnderlinedLinesFromLargeBoxesV(ctx, out));
    OR_FAIL(classifyLargeAreas(ctx, true));
    const bool directionSettled = (m.letterDir & ~2) == 1;
    if (directionSettled && m.forceConnect != 1 && !(table && m.hline == 0)) {
        OR_FAIL(findWhiteColumnGapsV(ctx));
        OR_FAIL(filterWhiteColumnGapsV(ctx));
        OR_FAIL(addWhiteGapSeparatorsV(ctx->gapList, ctx));
    }
    const int width = estimateVLineWidth(ctx);
    OR_FAIL(width);
    if (width != ENG_OK) ctx->columnW = ctx->charW;
    const int spacing = estimateVLineSpacing(ctx);
    OR_FAIL(spacing);
    if (spacing != ENG_OK) ctx->columnSpace = ctx->gapX;
    if (ctx->columnSpace < ctx->gapX / 2) ctx->columnSpace = ctx->gapX * 80 / 100;
    OR_FAIL(deleteDenseNoiseBoxesV(ctx));
    if (m.transaction != 2 && m.formStyle != kTextStyle) {
        OR_FAIL(deleteCharsInDenseLargeBoxesV(ctx));
    }
    OR_FAIL(markRubyBoxesV(ctx));
    OR_FAIL(table ? groupLinesIntoBlocksTableV(ctx) : groupLinesIntoBlocksV(ctx));
    if (!table) OR_FAIL(deleteThinBoxesWithCovered(ctx));
    OR_FAIL(consolidate());
    OR_FAIL(attachSmallBoxesToLinesV(ctx, VLayoutParams[VLP_vMergeMinOverlap],
                                     VLayoutParams[VLP_vMergeMaxSize]));
    freeBoxList(&ctx->smallList);
    OR_FAIL(mergeRowNeighboursV(ctx));
    if (table) OR_FAIL(joinLineFragmentsV(ctx, ctx->hRuleList));
    OR_FAIL(joinLinesAcrossGapsV(ctx, ctx->hRuleList));
    OR_FAIL(consolidate());
    if (!table) {
        OR_FAIL(mergeAlignedLinesV(ctx));
        OR_FAIL(consolidate());
        OR_FAIL(deleteNoisyLinesV(ctx));
    }
    OR_FAIL(computeTextAreaV(ctx));
    if (m.transaction != 2 && m.formStyle != kTableStyle && m.formStyle != kTextStyle) {
        OR_FAIL(deletePictureBoxesInLargeBoxesV(ctx));
        OR_FAIL(clearPictureRegions(ctx));
        OR_FAIL(deleteSmallBoxesInLargeBoxesV(ctx));
    }
    OR_FAIL(findSeparators(ctx, out, true));
    if (runMode == kAnalysisRun) return ENG_OK;

    OR_FAIL(deleteLinesInsideBoxesV(ctx));
    auto mergeColumns = [ctx]() -> int {
        OR_FAIL(mergeShortLinesV(ctx));
        OR_FAIL(mergeSplitLinesV(ctx));
        OR_FAIL(joinLinesAcrossSmallGapsV(ctx, 1));
        return mergeLinesWithinColumnsV(ctx);
    };
    if (!table) {
        OR_FAIL(mergeColumns());
        OR_FAIL(consolidate());
        OR_FAIL(mergeAdjacentBlocksV(ctx));
        if (m.transaction != 2) OR_FAIL(deleteHalftoneCharBoxes(ctx));
    } else {
        OR_FAIL(splitBlocksAtWideGapsV(ctx));
        if (m.hline == 0 && m.vline == 0) OR_FAIL(mergeBlocksWithinRuledCellsV(ctx));
        OR_FAIL(mergeSplitLinesV(ctx));
        OR_FAIL(mergeBlocksInGridCellsV(ctx));
        OR_FAIL(consolidateBlocksV(ctx, nullptr, nullptr, nullptr));
    }
    OR_FAIL(forceConnect(ctx, true));
    if (!table) {
        if (m.transaction != 2) OR_FAIL(verifyIsolatedCharsByRecognition(ctx));
        OR_FAIL(deleteThinPictureLinesV(ctx));
        OR_FAIL(deleteSpeckLinesV(ctx));
        OR_FAIL(mergeColumns());
    }
    OR_FAIL(consolidateBlocksV(ctx, ctx->hRuleList, ctx->hFrameList, nullptr));
    OR_FAIL(decideBlockDirectionsV(ctx));
    if (m.forceConnect != 1 && !table && m.columnN != 1) {
        OR_FAIL(splitLongLinesAtGapsV(ctx));
        OR_FAIL(splitTallGroupsAtGapsV(ctx));
    }
    OR_FAIL(deleteNestedCharBoxesV(ctx));
    OR_FAIL(relayoutBlocksV(ctx));
    OR_FAIL(consolidate());
    OR_FAIL(quickSortBoxListByRightDesc(ctx->compList));
    OR_FAIL(markRubyLinesV(ctx));
    if (m.transaction == 2) OR_FAIL(wrapLargeBoxesAsBlocks(ctx));
    OR_FAIL(makeFldsFromBlocksV(ctx, &out->layoutFld));
    freeBoxList(&ctx->compList);
    freeBoxList(&ctx->largeList);
    if (!table) {
        OR_FAIL(addVirtualSeparatorsV(out->layoutFld, ctx));
        OR_FAIL(sortFldReadingOrderV(out->layoutFld, ctx));
    } else if (m.judgeKeisen == 1) {
        OR_FAIL(assignTableCellsFromGrid(out->layoutFld, ctx));
    }
    return ENG_OK;
}

// The field clean-up.
int cleanUpFields(LayoutContext *ctx, CellStruct *out) {
    removeDuplicateFlds(&out->hRuleFld);
    removeDuplicateFlds(&out->vRuleFld);
    OR_FAIL(removeDuplicatePictFlds(&out->layoutFld));
    deleteRuledLineFldsOverPicts(&out->hRuleFld, out->layoutFld);
    deleteRuledLineFldsOverPicts(&out->vRuleFld, out->layoutFld);
    deleteFldsInsideFlds(&out->hRuleFld, ctx->delfld);
    deleteFldsInsideFlds(&out->vRuleFld, ctx->delfld);
    OR_FAIL(deleteHugeAndNestedPictFlds(out->layoutFld, ctx));
    OR_FAIL(mergeOverlappingPictFlds(out->layoutFld));
    OR_FAIL(deleteSlenderPictFlds(out->layoutFld));
    settleRuledLineFlds(&out->hRuleFld, out->layoutFld);
    settleRuledLineFlds(&out->vRuleFld, out->layoutFld);
    return deleteBorderRuledLineFlds(out, ctx);
}

// Mixed writing, field splits, tables and the clean-up.
int finishFields(LayoutContext *ctx, CellStruct *out, bool vertical) {
    const fmode &m = ctx->fmode;
    if (isTable(ctx)) {
        if (m.judgeKeisen == 0) OR_FAIL(relayoutTableFields(out, ctx));
        return cleanUpFields(ctx, out);
    }
    if (!vertical && m.letterDir == 2) OR_FAIL(relayoutFieldsMixedH(out, ctx));
    if (vertical && m.letterDir == 3) OR_FAIL(relayoutFieldsMixedV(out, ctx));
    markRubyLinesInFlds(out->layoutFld);
    OR_FAIL(splitFldsAtIndentChanges(out->layoutFld));
    OR_FAIL(splitFldsAtMarkedLines(out->layoutFld));
    if (m.formStyle == kMixedStyle) {
        OR_FAIL(relayoutTableFields(out, ctx));
        return cleanUpFields(ctx, out);
    }
    const bool cleaned =
        m.formStyle == 1 || m.formStyle == kTextStyle || (m.formStyle >= 252 && m.formStyle <= 254);
    return cleaned ? cleanUpFields(ctx, out) : ENG_OK;
}

// The ending of every run from the paths on.
int endRun(LayoutContext *ctx, CellStruct *out, int16_t runMode, int status) {
    const fmode &m = ctx->fmode;
    if (resolveOverlappingTextFlds(&out->layoutFld) == ENG_ERR_MEMORY) status = ENG_ERR_MEMORY;
    deleteFldsInsideConfirmedPicts(ctx, &out->layoutFld);
    if (m.transaction == 0 && m.modeSpareA == 0 && m.modeSpareB[1] == 1) {
        const int noise = recogAndDropNoiseFlds(out, ctx->pict);
        if (noise != ENG_OK) return noise;
    }
    if (runMode != kAnalysisRun) freeLayoutContextLists(ctx);
    return status;
}

// Set-up, labelling, classification and lines, then the path; the page's pixels are put back
// by pixels on every return.
int layOutRegion(const int32_t *rects, CellStruct *out, CPict *pict, CPict *orgPict,
                 RuledLinePair *ruledLines, const fmode *mode, FLD *delfld, RECG *delp,
                 int16_t runMode, LayoutContext *ctx, CPict *altPict, PagePixels &pixels) {
    resetLayoutContext(ctx);
    ctx->orgPict = orgPict;
    ctx->ruledLines = ruledLines;
    ctx->pict = pict;
    ctx->altPict = altPict;
    ctx->fmode = *mode;
    ctx->fmodeIn = *mode;
    std::copy(rects, rects + 4, ctx->labelRect);
    std::copy(rects + 4, rects + 8, ctx->regionRect);
    OR_FAIL(copyFldList(delfld, &ctx->delfld));
    OR_FAIL(copyRecgList(delp, &ctx->delp));
    scaleLayoutParams(0, pict->res);
    scaleVLayoutParams(0, pict->res);
    resetHCharSegParams(0, pict->res);
    resetVCharSegParams(0, pict->res);
    if (altPict != nullptr && altPict->data != nullptr && altPict->data != pict->data) {
        pixels.borrow(altPict);
    }

    int status = labelComponents(ctx);
    if (status == kNoComponent) return ENG_OK;
    OR_FAIL(status);
    const fmode &m = ctx->fmode;
    if (m.formStyle == kTableStyle && m.judgeKeisen == 1 && m.keisenDelete == 1) {
        status = deleteRuledLinesFirst(ctx);
        if (status == kNoComponent) return ENG_OK;
        OR_FAIL(status);
    }
    status = classifyComponents(ctx, out, rects, pixels);
    if (status == kNoComponent) return ENG_OK;
    if (status != ENG_OK) return status;
    OR_FAIL(settleLines(ctx, out));

    const bool vertical = m.letterDir != 0 && m.letterDir != 2;
    status = vertical ? verticalPath(ctx, out, runMode) : horizontalPath(ctx, out, runMode);
    if (status == ENG_OK && runMode == kNestedRun) freeLayoutContextLists(ctx);
    if (status == ENG_OK && runMode != kAnalysisRun && runMode != kNestedRun) {
        status = finishFields(ctx, out, vertical) == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : ENG_OK;
    }
    return endRun(ctx, out, runMode, status);
}

}  // namespace

/*
 * cardLayoutRegion
 *   in:     rects, the labelling window, then the region (8 values, inclusive)
 *   in/out: outCells, the region's fields appended to layoutFld, hRuleFld, vRuleFld and
 *           restoreFld (userFld not touched)
 *   in/out: pict, the working 1-bit page, the first image of an ImageInfo whose fourth image
 *           (the 1/8 halving) is made here when it has no pixels yet
 *   in/out: orgPict, the page that ruled-line deletion restores characters into, or null
 *   in:     ruledLines, the page's ruled lines (copied); mode, the region's mode record
 *           (copied); delfld, delp, excluded fields and registered rectangles (copied)
 *   in:     runMode, 0 full, 1 nested (ends after the fields are made and ordered), 100
 *           analysis (ends after the separators, the context's lists left to the caller)
 *   in/out: ctx, set up by initLayoutContext; reset here
 *   in:     altPict, an alternate page of the page's geometry, or null
 *   Return: 1 (also for a region without a component); -111; -132 a missing argument or a
 *           page without a resolution; the image library's status of a failed 1/8 shrink
 * Notes:
 *   1. An alternate page with pixels of its own is labelled and classified in place of the
 *      page; the page then keeps black only where both are black and its components are
 *      labelled again. The page's own buffer and horizontal resolution are back on return.
 *   2. The caller's mode record is not changed; the working copy may be.
 */
int cardLayoutRegion(const int32_t *rects, CellStruct *outCells, CPict *pict, CPict *orgPict,
                     RuledLinePair *ruledLines, const fmode *mode, FLD *delfld, RECG *delp,
                     int16_t runMode, LayoutContext *ctx, CPict *altPict) {
    if (rects == nullptr || outCells == nullptr || pict == nullptr || mode == nullptr ||
        ctx == nullptr || pict->res <= 0) {
        return ENG_ERR_PARAM;
    }
    PagePixels pixels(pict);
    return layOutRegion(rects, outCells, pict, orgPict, ruledLines, mode, delfld, delp, runMode,
                        ctx, altPict, pixels);
}

/* runCardLayoutRegion: the region layout as the other layout steps call it. */
int runCardLayoutRegion(const int32_t *rects, CellStruct *outCells, CPict *pict, CPict *orgPict,
                        RuledLinePair *ruledLines, const fmode *mode, FLD *delfld, RECG *delp,
                        int16_t runMode, LayoutContext *ctx, CPict *altPict) {
    return cardLayoutRegion(rects, outCells, pict, orgPict, ruledLines, mode, delfld, delp, runMode,
                            ctx, altPict);
}
