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
#include "base/owned.h"
#include "base/boxes_stage.h"
#include "ruledlines/ruledlines_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

using eng::kMixedStyle;
using eng::kTableStyle;
using eng::kTextStyle;
constexpr int16_t kAnalysisRun = 100;
constexpr int16_t kNestedRun = 1;
constexpr int32_t kUnlimitedJoinGap = 21474836;
constexpr int32_t kDotClusterCount = 8000;
// Internal: the region holds no component, the run ends with 1.
constexpr int kNoComponent = 2;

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

bool isTable(const LayoutContext *ctx) {
    return ctx->fmode.formStyle == kTableStyle;
}
bool isText(const LayoutContext *ctx) {
    return ctx->fmode.formStyle == kTextStyle;
}
bool isLatin(const LayoutContext *ctx) {
    return isLatinLayout(ctx->fmode);
}

// The build's lone-character check and block direction marks.
int checkLoneChars(LayoutContext *ctx) {
    const auto step = eng::layoutBuildForm().regionLoneChars;
    return step != nullptr ? step(ctx) : verifyIsolatedCharsByRecognition(ctx);
}
int markBlockDirections(LayoutContext *ctx, bool vertical) {
    const eng::LayoutBuildForm &form = eng::layoutBuildForm();
    const auto step = vertical ? form.regionBlockDirectionsV : form.regionBlockDirectionsH;
    if (step != nullptr) return step(ctx);
    return vertical ? decideBlockDirectionsV(ctx) : decideBlockDirectionsH(ctx);
}

// The page's components inside the labelling window into *list (small ones left in the image
// or erased, as the build's layout form says).
// Return: 1; kNoComponent; -111.
int labelWindow(LayoutContext *ctx, CPict *image, COMP_BOX **list) {
    const int status =
        labelComponentBoxes(list, image, ctx->labelRect, 1, LayoutParams[LP_minCompSpan],
                            kMaxLayoutComponents, eng::layoutBuildForm().keepDropped);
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
        ENG_PASS_ON_MEMORY_FAILURE(removeDotClusterBoxes(ctx, ctx, 0));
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
    ENG_PASS_ON_MEMORY_FAILURE(sized);
    if (sized != ENG_OK) ctx->charW = ctx->charH = static_cast<int32_t>(40.0 / k);
    auto limit = [k](int32_t size) {
        int16_t v = static_cast<int16_t>(static_cast<int32_t>(size * k * 1.5));
        if (40.0 * k > v) v = static_cast<int16_t>(static_cast<int32_t>(40.0 * k));
        return v;
    };
    const LineDeleteParams params = {limit(ctx->charW), limit(ctx->charH), 0};
    {
        eng::OwnedRuledLinePair fresh;
        ENG_PASS_ON_MEMORY_FAILURE(
            extractRuledLines(&fresh.pair, reinterpret_cast<ImageInfo *>(page), 1));
        if (ctx->orgPict == nullptr) return ENG_OK;
        int32_t rect[4];
        std::copy(ctx->labelRect, ctx->labelRect + 4, rect);
        const int16_t xres = page->xres;
        if (eng::layoutBuildForm().lineDeletionAtNominalRes) page->xres = page->res;
        const int deleted =
            DeleteLineRestoreTouchedCharacter(page, &fresh.pair, rect, ctx->orgPict, &params);
        page->xres = xres;
        ENG_PASS_ON_MEMORY_FAILURE(deleted);
    }
    // The restored page's components join those of the page, except exact duplicates.
    eng::OwnedBoxList restored;
    const int status = labelComponentBoxes(restored.ref(), ctx->orgPict, ctx->labelRect, 1,
                                           LayoutParams[LP_minCompSpan], kMaxLayoutComponents,
                                           eng::layoutBuildForm().keepDropped);
    ENG_PASS_ON_MEMORY_FAILURE(status);
    if (restored) {
        for (COMP_BOX *c = restored->next; c != restored.get();) {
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
        if (moveBoxList(restored.ref(), &ctx->compList) != ENG_OK) return ENG_ERR_MEMORY;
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
    const int labelled = labelComponentBoxes(&ctx->shrinkList, eighth, ctx->labelRect, 8, 160,
                                             kMaxLayoutComponents, 1);
    ENG_PASS_ON_MEMORY_FAILURE(labelled);
    if (countBoxList(ctx->shrinkList) == 0) {
        freeBoxList(&ctx->shrinkList);
        return ENG_OK;
    }
    removeBoxesCentredInFlds(ctx->delfld, ctx->shrinkList);
    ENG_PASS_ON_MEMORY_FAILURE(classifyBoxRegions(ctx->shrinkList, ctx->pict));
    for (COMP_BOX *b = ctx->shrinkList->next; b != ctx->shrinkList; b = b->next) {
        b->kind = 101;
        b->group = 0;
    }
    ENG_PASS_ON_MEMORY_FAILURE(collectLargeBoxes(ctx->shrinkList, ctx));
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
    ENG_PASS_ON_MEMORY_FAILURE(estimateCharSizeAndDirection(ctx, ctx->regionRect));
    if (!isText(ctx)) {
        const int status = collectShrunkLargeBoxes(ctx);
        if (status != ENG_OK) return status;
    }
    ENG_PASS_ON_MEMORY_FAILURE(addUserRuledLinesAsBoxes(out, ctx));
    sortBoxListByTop(ctx->compList);
    ENG_PASS_ON_MEMORY_FAILURE(isTable(ctx) ? classifyBoxesTableMode(ctx) : classifyBoxes(ctx));
    if (isText(ctx)) freeBoxList(&ctx->largeList);
    if (!isTable(ctx) && !isText(ctx)) {
        ENG_PASS_ON_MEMORY_FAILURE(deleteCharBoxesInPictureRegions(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(growLargeBoxesOverComponents(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(deleteCharBoxesInPictureRegions(ctx));
    }
    if (pixels.restore()) {
        intersectBinRect(ctx->altPict, ctx->pict, ctx->labelRect);
        ENG_PASS_ON_MEMORY_FAILURE(relabelFromAlternateImage(ctx, rects));
    }
    if (!isTable(ctx) && m.modeSpareF == 1)
        ENG_PASS_ON_MEMORY_FAILURE(separateUnderlinesFromChars(ctx, out));
    deleteBoxesInsideBoxes(ctx);
    if (!isLatin(ctx)) {
        ENG_PASS_ON_MEMORY_FAILURE(mergeOverlappingComponents(ctx->compList, ctx->gapY,
                                                              LayoutParams[LP_mergeMinOverlap],
                                                              LayoutParams[LP_mergeMaxSize]));
        deleteCoveredSmallBoxes(ctx);
    }
    deleteLargeEnclosingBoxes(ctx);
    if (isTable(ctx)) {
        ENG_PASS_ON_MEMORY_FAILURE(classifyBoxesTableMode(ctx));
        if (m.registerDel == 1) deleteBoxesInRegisteredRects(ctx);
        deleteBoxesOutsideRegion(ctx);
        freeBoxList(&ctx->largeList);
    } else {
        ENG_PASS_ON_MEMORY_FAILURE(classifyBoxes(ctx));
        if (isText(ctx)) freeBoxList(&ctx->largeList);
    }
    ENG_PASS_ON_MEMORY_FAILURE(estimateCharSizeAndDirection(ctx, ctx->regionRect));
    // The automatic script choice, as the user field makes it, but a region found Latin switches
    // the whole mode to Latin and settles the choice (the user field only drops spaces).
    if (m.charAuto == 1) {
        if (m.letterDir != 0 && m.letterDir != 2) {
            m.charKind = 0;
        } else {
            const int latin = detectLatinScript(ctx);
            ENG_PASS_ON_MEMORY_FAILURE(latin);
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
    ENG_PASS_ON_MEMORY_FAILURE(detectDottedLines(ctx, out));
    eng::OwnedRuledLinePair local;
    ENG_PASS_ON_MEMORY_FAILURE(copyRuledLineLists(ctx->ruledLines, &local.pair));
    markAllRuledLines(&local.pair);
    if (isLatin(ctx)) ENG_PASS_ON_MEMORY_FAILURE(attachUnderlinesToBoxes(&local.pair, ctx));
    ENG_PASS_ON_MEMORY_FAILURE(resolveRuledLinesAndChars(&local.pair, ctx, out));
    ENG_PASS_ON_MEMORY_FAILURE(addRuledLinesAsBoxes(&local.pair, ctx));
    if (isTable(ctx)) {
        deleteLineFragmentBoxes(ctx);
        deleteBoxesAtLineCrossings(ctx);
    }
    ENG_PASS_ON_MEMORY_FAILURE(addRuledLineFlds(&local.pair, out, ctx));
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
        ENG_PASS_ON_MEMORY_FAILURE(classifyLargeRegions(ctx));
        deleteTextCoveredLargeBoxes(ctx);
        ENG_PASS_ON_MEMORY_FAILURE(vertical ? convertFramesToLineBoxesV(ctx)
                                            : convertFramesToLineBoxesH(ctx));
    } else if (m.judgeKeisen == 0) {
        ENG_PASS_ON_MEMORY_FAILURE(addRegionAsLargeBox(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(classifyLargeRegions(ctx));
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
        ENG_PASS_ON_MEMORY_FAILURE(vertical ? findColumnSeparatorsV(ctx, m.columnN)
                                            : findColumnSeparatorsH(ctx, m.columnN));
    } else if (!vertical) {
        if (m.vline == 1) {
            ENG_PASS_ON_MEMORY_FAILURE(findColumnSeparatorsH(ctx, m.modeValueB));
            ENG_PASS_ON_MEMORY_FAILURE(addLineGapSeparatorsH(ctx));
        }
        ENG_PASS_ON_MEMORY_FAILURE(addRuleSeparatorsH(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(addRuleSeparatorsV(ctx));
        if (m.hline == 1) ENG_PASS_ON_MEMORY_FAILURE(addLineGapSeparatorsV(ctx));
        if (m.vline == 1) ENG_PASS_ON_MEMORY_FAILURE(dropCrossingSeparatorsH(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(removeEmptyColumnSeparatorsH(ctx));
        if (m.hline == 1) ENG_PASS_ON_MEMORY_FAILURE(dropCrossingSeparatorsV(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(removeEmptyColumnSeparatorsV(ctx));
    } else {
        if (m.hline == 1) {
            ENG_PASS_ON_MEMORY_FAILURE(findColumnSeparatorsV(ctx, m.modeValueB));
            ENG_PASS_ON_MEMORY_FAILURE(addLineGapSeparatorsV(ctx));
        }
        ENG_PASS_ON_MEMORY_FAILURE(addRuleSeparatorsV(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(addRuleSeparatorsH(ctx));
        if (m.vline == 1) ENG_PASS_ON_MEMORY_FAILURE(addLineGapSeparatorsH(ctx));
        if (m.hline == 1) ENG_PASS_ON_MEMORY_FAILURE(dropCrossingSeparatorsV(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(removeEmptyColumnSeparatorsV(ctx));
        if (m.vline == 1) ENG_PASS_ON_MEMORY_FAILURE(dropCrossingSeparatorsH(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(removeEmptyColumnSeparatorsH(ctx));
    }
    ENG_PASS_ON_MEMORY_FAILURE(addSeparatorFlds(ctx, out));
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
    ENG_PASS_ON_MEMORY_FAILURE(groupCharsIntoLinesH(ctx, joinGap(ctx, false)));
    ENG_PASS_ON_MEMORY_FAILURE(splitUnderlinedLinesFromLargeBoxes(ctx, out));
    ENG_PASS_ON_MEMORY_FAILURE(classifyLargeAreas(ctx, false));
    if (m.forceConnect != 1 && !(table && m.vline == 0)) {
        ENG_PASS_ON_MEMORY_FAILURE(findWhiteColumnGapsH(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(filterWhiteColumnGapsH(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(addWhiteGapSeparatorsH(ctx->gapList, ctx));
    }
    if (estimateHLineHeight(ctx) != ENG_OK) ctx->lineH = ctx->charH;
    const int spacing = estimateHLineSpacing(ctx);
    ENG_PASS_ON_MEMORY_FAILURE(spacing);
    if (spacing != ENG_OK) ctx->lineSpace = ctx->gapY;
    if (ctx->lineSpace < ctx->gapY / 2) ctx->lineSpace = ctx->gapY * 80 / 100;
    ENG_PASS_ON_MEMORY_FAILURE(deleteDenseNoiseBoxesH(ctx));
    if (m.transaction != 2 && m.formStyle != kTextStyle) {
        ENG_PASS_ON_MEMORY_FAILURE(deleteCharsInDenseLargeBoxesH(ctx));
    }
    ENG_PASS_ON_MEMORY_FAILURE(markRubyBoxesH(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(table ? groupLinesIntoBlocksTableH(ctx)
                                     : groupLinesIntoBlocksH(ctx));
    if (!table && !latin) ENG_PASS_ON_MEMORY_FAILURE(deleteNonTextLines(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(consolidate());
    ENG_PASS_ON_MEMORY_FAILURE(attachSmallBoxesToLinesH(ctx, LayoutParams[LP_mergeMinOverlap],
                                                        LayoutParams[LP_mergeMaxSize]));
    freeBoxList(&ctx->smallList);
    if (!latin) ENG_PASS_ON_MEMORY_FAILURE(mergeRowNeighboursH(ctx));
    if (table) ENG_PASS_ON_MEMORY_FAILURE(joinLineFragmentsH(ctx, ctx->vRuleList));
    ENG_PASS_ON_MEMORY_FAILURE(joinLinesAcrossGapsH(ctx, ctx->vRuleList));
    ENG_PASS_ON_MEMORY_FAILURE(consolidate());
    if (!table) {
        ENG_PASS_ON_MEMORY_FAILURE(mergeAlignedLinesH(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(consolidate());
        ENG_PASS_ON_MEMORY_FAILURE(deleteNoisyLinesH(ctx));
    }
    ENG_PASS_ON_MEMORY_FAILURE(computeTextAreaH(ctx));
    if (m.transaction != 2 && m.formStyle != kTableStyle && m.formStyle != kTextStyle) {
        ENG_PASS_ON_MEMORY_FAILURE(deletePictureBoxesInLargeBoxesH(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(clearPictureRegions(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(deleteSmallBoxesInLargeBoxesH(ctx));
    }
    ENG_PASS_ON_MEMORY_FAILURE(findSeparators(ctx, out, false));
    if (runMode == kAnalysisRun) return ENG_OK;

    ENG_PASS_ON_MEMORY_FAILURE(deleteLinesInsideBoxesH(ctx));
    if (!table) {
        if (!latin) {
            ENG_PASS_ON_MEMORY_FAILURE(mergeLinesWithinColumnsH(ctx));
            ENG_PASS_ON_MEMORY_FAILURE(mergeShortLinesH(ctx));
        }
        ENG_PASS_ON_MEMORY_FAILURE(mergeSplitLinesH(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(joinLinesAcrossSmallGapsH(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(consolidate());
    } else {
        ENG_PASS_ON_MEMORY_FAILURE(splitBlocksAtWideGapsH(ctx));
        if (m.hline == 0 && m.vline == 0)
            ENG_PASS_ON_MEMORY_FAILURE(mergeBlocksWithinRuledCellsH(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(mergeSplitLinesH(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(mergeBlocksInGridCellsH(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(consolidateBlocksH(ctx, nullptr, nullptr, nullptr));
    }
    if (!table) {
        ENG_PASS_ON_MEMORY_FAILURE(mergeAdjacentBlocksH(ctx));
        if (m.transaction != 2) ENG_PASS_ON_MEMORY_FAILURE(deleteHalftoneCharBoxes(ctx));
    }
    ENG_PASS_ON_MEMORY_FAILURE(forceConnect(ctx, false));
    if (!table) {
        if (m.transaction != 2) ENG_PASS_ON_MEMORY_FAILURE(checkLoneChars(ctx));
        if (!latin) ENG_PASS_ON_MEMORY_FAILURE(deleteThinPictureLinesH(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(deleteSpeckLinesH(ctx));
        if (!latin) {
            ENG_PASS_ON_MEMORY_FAILURE(mergeLinesWithinColumnsH(ctx));
            ENG_PASS_ON_MEMORY_FAILURE(mergeShortLinesH(ctx));
        }
        ENG_PASS_ON_MEMORY_FAILURE(mergeSplitLinesH(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(joinLinesAcrossSmallGapsH(ctx));
    }
    ENG_PASS_ON_MEMORY_FAILURE(consolidateBlocksH(ctx, ctx->vRuleList, ctx->vFrameList, nullptr));
    ENG_PASS_ON_MEMORY_FAILURE(markBlockDirections(ctx, false));
    if (m.forceConnect != 1 && !table && m.columnN != 1) {
        ENG_PASS_ON_MEMORY_FAILURE(splitLongLinesAtGapsH(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(splitTallGroupsAtGapsH(ctx));
    }
    ENG_PASS_ON_MEMORY_FAILURE(deleteNestedCharBoxesH(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(relayoutBlocksH(ctx));
    if (latin) {
        ENG_PASS_ON_MEMORY_FAILURE(relayoutBlocksByBaselines(ctx));
        if (estimateHLineHeight(ctx) != ENG_OK) ctx->lineH = ctx->charH;
        if (m.modeSpareA == 0) ENG_PASS_ON_MEMORY_FAILURE(consolidate());
    } else if (m.modeSpareA == 0) {
        ENG_PASS_ON_MEMORY_FAILURE(consolidate());
    }
    sortBoxListByTop(ctx->compList);
    ENG_PASS_ON_MEMORY_FAILURE(markRubyLinesH(ctx));
    if (m.transaction == 2) ENG_PASS_ON_MEMORY_FAILURE(wrapLargeBoxesAsBlocks(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(makeFldsFromBlocksH(ctx, &out->layoutFld));
    freeBoxList(&ctx->compList);
    freeBoxList(&ctx->largeList);
    if (!table) {
        ENG_PASS_ON_MEMORY_FAILURE(addVirtualSeparatorsH(out->layoutFld, ctx));
        ENG_PASS_ON_MEMORY_FAILURE(sortFldReadingOrderH(out->layoutFld, ctx));
    } else if (m.judgeKeisen == 1) {
        ENG_PASS_ON_MEMORY_FAILURE(relayoutTallTableCells(out->layoutFld, ctx));
        ENG_PASS_ON_MEMORY_FAILURE(assignTableCellsFromGrid(out->layoutFld, ctx));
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
    ENG_PASS_ON_MEMORY_FAILURE(quickSortBoxListByRightDesc(ctx->compList));
    ENG_PASS_ON_MEMORY_FAILURE(quickSortBoxListByRightDesc(ctx->largeList));
    ENG_PASS_ON_MEMORY_FAILURE(quickSortBoxListByRightDesc(ctx->smallList));
    ENG_PASS_ON_MEMORY_FAILURE(groupCharsIntoLinesV(ctx, joinGap(ctx, true)));
    ENG_PASS_ON_MEMORY_FAILURE(splitUnderlinedLinesFromLargeBoxesV(ctx, out));
    ENG_PASS_ON_MEMORY_FAILURE(classifyLargeAreas(ctx, true));
    const bool directionSettled = (m.letterDir & ~2) == 1;
    if (directionSettled && m.forceConnect != 1 && !(table && m.hline == 0)) {
        ENG_PASS_ON_MEMORY_FAILURE(findWhiteColumnGapsV(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(filterWhiteColumnGapsV(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(addWhiteGapSeparatorsV(ctx->gapList, ctx));
    }
    const int width = estimateVLineWidth(ctx);
    ENG_PASS_ON_MEMORY_FAILURE(width);
    if (width != ENG_OK) ctx->columnW = ctx->charW;
    const int spacing = estimateVLineSpacing(ctx);
    ENG_PASS_ON_MEMORY_FAILURE(spacing);
    if (spacing != ENG_OK) ctx->columnSpace = ctx->gapX;
    if (ctx->columnSpace < ctx->gapX / 2) ctx->columnSpace = ctx->gapX * 80 / 100;
    ENG_PASS_ON_MEMORY_FAILURE(deleteDenseNoiseBoxesV(ctx));
    if (m.transaction != 2 && m.formStyle != kTextStyle) {
        ENG_PASS_ON_MEMORY_FAILURE(deleteCharsInDenseLargeBoxesV(ctx));
    }
    ENG_PASS_ON_MEMORY_FAILURE(markRubyBoxesV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(table ? groupLinesIntoBlocksTableV(ctx)
                                     : groupLinesIntoBlocksV(ctx));
    if (!table) ENG_PASS_ON_MEMORY_FAILURE(deleteThinBoxesWithCovered(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(consolidate());
    ENG_PASS_ON_MEMORY_FAILURE(attachSmallBoxesToLinesV(ctx, VLayoutParams[VLP_vMergeMinOverlap],
                                                        VLayoutParams[VLP_vMergeMaxSize]));
    freeBoxList(&ctx->smallList);
    ENG_PASS_ON_MEMORY_FAILURE(mergeRowNeighboursV(ctx));
    if (table) ENG_PASS_ON_MEMORY_FAILURE(joinLineFragmentsV(ctx, ctx->hRuleList));
    ENG_PASS_ON_MEMORY_FAILURE(joinLinesAcrossGapsV(ctx, ctx->hRuleList));
    ENG_PASS_ON_MEMORY_FAILURE(consolidate());
    if (!table) {
        ENG_PASS_ON_MEMORY_FAILURE(mergeAlignedLinesV(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(consolidate());
        ENG_PASS_ON_MEMORY_FAILURE(deleteNoisyLinesV(ctx));
    }
    ENG_PASS_ON_MEMORY_FAILURE(computeTextAreaV(ctx));
    if (m.transaction != 2 && m.formStyle != kTableStyle && m.formStyle != kTextStyle) {
        ENG_PASS_ON_MEMORY_FAILURE(deletePictureBoxesInLargeBoxesV(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(clearPictureRegions(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(deleteSmallBoxesInLargeBoxesV(ctx));
    }
    ENG_PASS_ON_MEMORY_FAILURE(findSeparators(ctx, out, true));
    if (runMode == kAnalysisRun) return ENG_OK;

    ENG_PASS_ON_MEMORY_FAILURE(deleteLinesInsideBoxesV(ctx));
    auto mergeColumns = [ctx]() -> int {
        ENG_PASS_ON_MEMORY_FAILURE(mergeShortLinesV(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(mergeSplitLinesV(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(joinLinesAcrossSmallGapsV(ctx, 1));
        return mergeLinesWithinColumnsV(ctx);
    };
    if (!table) {
        ENG_PASS_ON_MEMORY_FAILURE(mergeColumns());
        ENG_PASS_ON_MEMORY_FAILURE(consolidate());
        ENG_PASS_ON_MEMORY_FAILURE(mergeAdjacentBlocksV(ctx));
        if (m.transaction != 2) ENG_PASS_ON_MEMORY_FAILURE(deleteHalftoneCharBoxes(ctx));
    } else {
        ENG_PASS_ON_MEMORY_FAILURE(splitBlocksAtWideGapsV(ctx));
        if (m.hline == 0 && m.vline == 0)
            ENG_PASS_ON_MEMORY_FAILURE(mergeBlocksWithinRuledCellsV(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(mergeSplitLinesV(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(mergeBlocksInGridCellsV(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(consolidateBlocksV(ctx, nullptr, nullptr, nullptr));
    }
    ENG_PASS_ON_MEMORY_FAILURE(forceConnect(ctx, true));
    if (!table) {
        if (m.transaction != 2) ENG_PASS_ON_MEMORY_FAILURE(checkLoneChars(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(deleteThinPictureLinesV(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(deleteSpeckLinesV(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(mergeColumns());
    }
    ENG_PASS_ON_MEMORY_FAILURE(consolidateBlocksV(ctx, ctx->hRuleList, ctx->hFrameList, nullptr));
    ENG_PASS_ON_MEMORY_FAILURE(markBlockDirections(ctx, true));
    if (m.forceConnect != 1 && !table && m.columnN != 1) {
        ENG_PASS_ON_MEMORY_FAILURE(splitLongLinesAtGapsV(ctx));
        ENG_PASS_ON_MEMORY_FAILURE(splitTallGroupsAtGapsV(ctx));
    }
    ENG_PASS_ON_MEMORY_FAILURE(deleteNestedCharBoxesV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(relayoutBlocksV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(consolidate());
    ENG_PASS_ON_MEMORY_FAILURE(quickSortBoxListByRightDesc(ctx->compList));
    ENG_PASS_ON_MEMORY_FAILURE(markRubyLinesV(ctx));
    if (m.transaction == 2) ENG_PASS_ON_MEMORY_FAILURE(wrapLargeBoxesAsBlocks(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(makeFldsFromBlocksV(ctx, &out->layoutFld));
    freeBoxList(&ctx->compList);
    freeBoxList(&ctx->largeList);
    if (!table) {
        ENG_PASS_ON_MEMORY_FAILURE(addVirtualSeparatorsV(out->layoutFld, ctx));
        ENG_PASS_ON_MEMORY_FAILURE(sortFldReadingOrderV(out->layoutFld, ctx));
    } else if (m.judgeKeisen == 1) {
        ENG_PASS_ON_MEMORY_FAILURE(assignTableCellsFromGrid(out->layoutFld, ctx));
    }
    return ENG_OK;
}

// The field clean-up.
int cleanUpFields(LayoutContext *ctx, CellStruct *out) {
    removeDuplicateFlds(&out->hRuleFld);
    removeDuplicateFlds(&out->vRuleFld);
    ENG_PASS_ON_MEMORY_FAILURE(removeDuplicatePictFlds(&out->layoutFld));
    deleteRuledLineFldsOverPicts(&out->hRuleFld, out->layoutFld);
    deleteRuledLineFldsOverPicts(&out->vRuleFld, out->layoutFld);
    deleteFldsInsideFlds(&out->hRuleFld, ctx->delfld);
    deleteFldsInsideFlds(&out->vRuleFld, ctx->delfld);
    ENG_PASS_ON_MEMORY_FAILURE(deleteHugeAndNestedPictFlds(out->layoutFld, ctx));
    ENG_PASS_ON_MEMORY_FAILURE(mergeOverlappingPictFlds(out->layoutFld));
    ENG_PASS_ON_MEMORY_FAILURE(deleteSlenderPictFlds(out->layoutFld));
    settleRuledLineFlds(&out->hRuleFld, out->layoutFld);
    settleRuledLineFlds(&out->vRuleFld, out->layoutFld);
    return deleteBorderRuledLineFlds(out, ctx);
}

// Mixed writing, field splits, tables and the clean-up.
int finishFields(LayoutContext *ctx, CellStruct *out, bool vertical) {
    const fmode &m = ctx->fmode;
    if (isTable(ctx)) {
        if (m.judgeKeisen == 0) ENG_PASS_ON_MEMORY_FAILURE(relayoutTableFields(out, ctx));
        return cleanUpFields(ctx, out);
    }
    if (!vertical && m.letterDir == 2) ENG_PASS_ON_MEMORY_FAILURE(relayoutFieldsMixedH(out, ctx));
    if (vertical && m.letterDir == 3) ENG_PASS_ON_MEMORY_FAILURE(relayoutFieldsMixedV(out, ctx));
    markRubyLinesInFlds(out->layoutFld);
    ENG_PASS_ON_MEMORY_FAILURE(splitFldsAtIndentChanges(out->layoutFld));
    ENG_PASS_ON_MEMORY_FAILURE(splitFldsAtMarkedLines(out->layoutFld));
    if (m.formStyle == kMixedStyle) {
        ENG_PASS_ON_MEMORY_FAILURE(relayoutTableFields(out, ctx));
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
    ENG_PASS_ON_MEMORY_FAILURE(copyFldList(delfld, &ctx->delfld));
    ENG_PASS_ON_MEMORY_FAILURE(copyRecgList(delp, &ctx->delp));
    scaleLayoutParams(0, pict->res);
    scaleVLayoutParams(0, pict->res);
    resetHCharSegParams(0, pict->res);
    resetVCharSegParams(0, pict->res);
    if (altPict != nullptr && altPict->data != nullptr && altPict->data != pict->data) {
        pixels.borrow(altPict);
    }

    int status = labelComponents(ctx);
    if (status == kNoComponent) return ENG_OK;
    ENG_PASS_ON_MEMORY_FAILURE(status);
    const fmode &m = ctx->fmode;
    if (m.formStyle == kTableStyle && m.judgeKeisen == 1 && m.keisenDelete == 1) {
        status = deleteRuledLinesFirst(ctx);
        if (status == kNoComponent) return ENG_OK;
        ENG_PASS_ON_MEMORY_FAILURE(status);
    }
    status = classifyComponents(ctx, out, rects, pixels);
    if (status == kNoComponent) return ENG_OK;
    if (status != ENG_OK) return status;
    ENG_PASS_ON_MEMORY_FAILURE(settleLines(ctx, out));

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
