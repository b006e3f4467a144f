/*
 * user_field_layout.cpp: the layout fields that recognition reads, made from the user fields
 * of a card.
 *
 *   Exported stage      CLGetLayoutfldFromUserfld
 *
 * Every user field is laid out in one layout context with a fixed sequence of the layout
 * steps: characters are joined into lines without a gap limit, the baseline relayout and the
 * forced block merge run for every field, runs of small characters are split off the ends of
 * lines, and (horizontal writing) every line's members are labelled again from the page.
 * Picture and ruled-line user fields are copied as they are; deletion fields are skipped. At
 * the end the fields are numbered and the text-only image is built.
 */
#include <algorithm>
#include <cstdint>

#include "block_steps.h"
#include "card_regions.h"
#include "common_boxes.h"
#include "enomen.h"
#include "field_steps.h"
#include "layout_steps.h"
#include "mode_codes.h"
#include "separator_steps.h"
#include "segmentation/segmentation_stage.h"
#include "table_steps.h"
#include "base/owned.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"
#include "user_field_layout.h"

namespace {

using eng::kDeletedStyle;
using eng::kPictureStyle;
using eng::kRuledLineStyle;
using eng::kTableStyle;
constexpr int32_t kDotClusterCount = 10000;

}  // namespace

// The boxes of *list cleaned as the page box sets are: boxes inside earlier ones, long
// line-like boxes and boxes inside an excluded rectangle deleted.
void eng::cleanUserFieldComponents(COMP_BOX **list, const FLD *exclude) {
    if (*list == nullptr) return;
    sortBoxListByTop(*list);
    BoxSet set{};
    set.boxes = *list;
    deleteContainedBoxesOfSet(&set);
    deleteLongLineBoxesOfSet(&set);
    if (exclude != nullptr) {
        for (const FLD *f = exclude->Np; f != exclude; f = f->Np) {
            deleteBoxesInsideRect(&set, f->Fbox);
        }
    }
    *list = set.boxes;
}

// Horizontal sequence: every line's members labelled again from the page,
// then members lying inside a member of the neighbouring line of the block deleted.
int eng::relabelLineMembers(LayoutContext *ctx, const FLD *exclude) {
    for (COMP_BOX *block = ctx->compList->next; block != ctx->compList; block = block->next) {
        COMP_BOX *lines = block->memberList;
        if (lines == nullptr) continue;
        for (COMP_BOX *line = lines->next; line != lines; line = line->next) {
            if (countBoxList(line->memberList) == 0) continue;
            freeBoxList(&line->memberList);
            const int status =
                labelComponentBoxes(&line->memberList, ctx->pict, line->box, 1,
                                    LayoutParams[LP_minCompSpan], kMaxLayoutComponents, 1);
            ENG_PASS_ON_MEMORY_FAILURE(status);
            cleanUserFieldComponents(&line->memberList, exclude);
        }
        for (COMP_BOX *line = lines->next; line != lines; line = line->next) {
            if (countBoxList(line->memberList) == 0) continue;
            BoxSet set{};
            set.boxes = line->memberList;
            for (const COMP_BOX *other : {line->prev, line->next}) {
                if (other == lines || other->memberList == nullptr) continue;
                for (const COMP_BOX *m = other->memberList->next; m != other->memberList;
                     m = m->next) {
                    deleteBoxesInsideRect(&set, m->box);
                }
            }
            line->memberList = set.boxes;
        }
    }
    return ENG_OK;
}

// Vertical sequence: short columns (fewer than 4 members) merged into a column of
// their block when together they stay within 170 % of its width.
int eng::mergeShortColumnsV(LayoutContext *ctx) {
    ENG_PASS_ON_MEMORY_FAILURE(quickSortBoxListByRightDesc(ctx->compList));
    for (COMP_BOX *block = ctx->compList->next; block != ctx->compList; block = block->next) {
        COMP_BOX *columns = block->memberList;
        if (columns == nullptr) continue;
        for (COMP_BOX *j = columns->next; j != columns; j = j->next) {
            bool again = true;
            while (again) {
                again = false;
                const int32_t w = j->box[2] - j->box[0] + 1;
                for (COMP_BOX *k = columns->next; k != columns; k = k->next) {
                    if (k == j || countBoxList(k->memberList) >= 4) continue;
                    if (j->box[0] - k->box[2] >= ctx->columnSpace) break;
                    const int32_t together = k->box[0] < j->box[2] ? j->box[2] - k->box[0] + 1
                                                                   : k->box[2] - j->box[0] + 1;
                    if (together > w * 170 / 100) continue;
                    const int32_t box[4] = {
                        std::min(j->box[0], k->box[0]), std::min(j->box[1], k->box[1]),
                        std::max(j->box[2], k->box[2]), std::max(j->box[3], k->box[3])};
                    ENG_PASS_ON_MEMORY_FAILURE(mergeGroupInto(k, j));
                    std::copy(box, box + 4, j->box);
                    again = true;
                    break;
                }
            }
        }
    }
    return quickSortBoxListByRightDesc(ctx->compList);
}

// The line measures with their fallbacks.
int eng::measureUserFieldLines(LayoutContext *ctx, bool vertical) {
    if (!vertical) {
        if (estimateHLineHeight(ctx) != ENG_OK) ctx->lineH = ctx->charH;
        const int spacing = estimateHLineSpacing(ctx);
        ENG_PASS_ON_MEMORY_FAILURE(spacing);
        if (spacing != ENG_OK) ctx->lineSpace = ctx->gapY;
        if (ctx->lineSpace < ctx->gapY / 2) ctx->lineSpace = ctx->gapY * 80 / 100;
        return ENG_OK;
    }
    const int width = estimateVLineWidth(ctx);
    ENG_PASS_ON_MEMORY_FAILURE(width);
    if (width != ENG_OK) ctx->columnW = ctx->charW;
    const int spacing = estimateVLineSpacing(ctx);
    ENG_PASS_ON_MEMORY_FAILURE(spacing);
    if (spacing != ENG_OK) ctx->columnSpace = ctx->gapX;
    if (ctx->columnSpace < ctx->gapX / 2) ctx->columnSpace = ctx->gapX * 80 / 100;
    return ENG_OK;
}

namespace {

using eng::measureUserFieldLines;
using eng::mergeShortColumnsV;
using eng::relabelLineMembers;

// The horizontal sequence into the local layoutFld.
int layOutHorizontal(LayoutContext *ctx, CellStruct *local, const FLD *exclude) {
    fmode &m = ctx->fmode;
    const bool latin = isLatinLayout(m);
    auto consolidate = [ctx]() {
        return consolidateBlocksH(ctx, ctx->vRuleList, ctx->vFrameList, ctx->vSepList);
    };
    sortBoxListByTop(ctx->compList);
    deleteBoxesInsideBoxes(ctx);
    if (!latin) {
        ENG_PASS_ON_MEMORY_FAILURE(mergeOverlappingComponents(ctx->compList, ctx->gapY,
                                                              LayoutParams[LP_mergeMinOverlap],
                                                              LayoutParams[LP_mergeMaxSize]));
        deleteCoveredSmallBoxes(ctx);
    }
    ENG_PASS_ON_MEMORY_FAILURE(mergeAndMarkPictureBoxes(ctx->largeList, ctx));
    ENG_PASS_ON_MEMORY_FAILURE(classifyBoxes(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(mergeAndMarkPictureBoxes(ctx->largeList, ctx));
    // The automatic script choice, as a region makes it, but a Latin field only drops spaces and
    // keeps the choice open (the region's switches the whole mode to Latin).
    if (m.charAuto == 1) {
        if (m.letterDir != 0 && m.letterDir != 2) {
            m.charKind = 0;
        } else {
            const int script = detectLatinScript(ctx);
            ENG_PASS_ON_MEMORY_FAILURE(script);
            m.charKind = script == 1 ? 1 : 0;
            if (script == 1) m.blancOut = 1;
        }
    }
    const bool latinNow = isLatinLayout(m);
    m.columnN = 1;
    ENG_PASS_ON_MEMORY_FAILURE(groupCharsIntoLinesSplitH(ctx, (ctx->gapX + ctx->charW) * 20));
    ENG_PASS_ON_MEMORY_FAILURE(measureUserFieldLines(ctx, false));
    ENG_PASS_ON_MEMORY_FAILURE(markRubyBoxesH(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(deleteDenseNoiseBoxesH(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(groupLinesIntoBlocksH(ctx));
    if (!latinNow) ENG_PASS_ON_MEMORY_FAILURE(deleteNonTextLines(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(consolidate());
    ENG_PASS_ON_MEMORY_FAILURE(attachSmallBoxesToLinesH(ctx, LayoutParams[LP_mergeMinOverlap],
                                                        LayoutParams[LP_mergeMaxSize]));
    freeBoxList(&ctx->smallList);
    if (!latinNow) ENG_PASS_ON_MEMORY_FAILURE(mergeRowNeighboursH(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(joinLinesAcrossGapsH(ctx, ctx->vRuleList));
    ENG_PASS_ON_MEMORY_FAILURE(consolidate());
    ENG_PASS_ON_MEMORY_FAILURE(mergeAlignedLinesH(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(consolidate());
    ENG_PASS_ON_MEMORY_FAILURE(deleteNoisyLinesH(ctx));
    if (m.charKind != 1) ENG_PASS_ON_MEMORY_FAILURE(computeTextAreaH(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(deletePictureBoxesInLargeBoxesH(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(clearPictureRegions(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(deleteSmallBoxesInLargeBoxesH(ctx));
    ctx->rowSepCount = 0;
    ctx->colSepCount = 0;
    ENG_PASS_ON_MEMORY_FAILURE(findColumnSeparatorsH(ctx, m.columnN));
    ENG_PASS_ON_MEMORY_FAILURE(deleteLinesInsideBoxesH(ctx));
    if (!latinNow) ENG_PASS_ON_MEMORY_FAILURE(mergeLinesWithinColumnsH(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(mergeSplitLinesH(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(joinLinesAcrossSmallGapsH(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(consolidate());
    ENG_PASS_ON_MEMORY_FAILURE(mergeMinorBlocksH(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(forceConnectBlocksH(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(decideBlockDirectionsH(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(deleteNestedCharBoxesH(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(relayoutBlocksH(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(relayoutBlocksByBaselines(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(consolidate());
    ENG_PASS_ON_MEMORY_FAILURE(splitTrailingSmallCharsH(ctx));
    sortBoxListByTop(ctx->compList);
    ENG_PASS_ON_MEMORY_FAILURE(splitLeadingSmallCharsH(ctx));
    if (m.rubyDelete == 1) ENG_PASS_ON_MEMORY_FAILURE(markRubyLinesH(ctx));
    if (ctx->compList != nullptr) {
        ENG_PASS_ON_MEMORY_FAILURE(relabelLineMembers(ctx, exclude));
        refreshGroupBoxes(ctx->compList);
        if (m.formStyle != kTableStyle) {
            sortBoxListByTop(ctx->compList);
            for (COMP_BOX *b = ctx->compList->next; b != ctx->compList; b = b->next) {
                if (countBoxList(b->memberList) > 0)
                    ENG_PASS_ON_MEMORY_FAILURE(joinSameRowLinesH(b));
            }
        }
    }
    ENG_PASS_ON_MEMORY_FAILURE(makeFldsFromBlocksH(ctx, &local->layoutFld));
    freeBoxList(&ctx->compList);
    freeBoxList(&ctx->largeList);
    ENG_PASS_ON_MEMORY_FAILURE(addVirtualSeparatorsH(local->layoutFld, ctx));
    return sortFldReadingOrderH(local->layoutFld, ctx);
}

// The vertical sequence (no member relabelling).
int layOutVertical(LayoutContext *ctx, CellStruct *local, const FLD *) {
    fmode &m = ctx->fmode;
    auto consolidate = [ctx]() {
        return consolidateBlocksV(ctx, ctx->hRuleList, ctx->hFrameList, ctx->hSepList);
    };
    ENG_PASS_ON_MEMORY_FAILURE(quickSortBoxListByRightDesc(ctx->compList));
    ENG_PASS_ON_MEMORY_FAILURE(quickSortBoxListByRightDesc(ctx->largeList));
    ENG_PASS_ON_MEMORY_FAILURE(quickSortBoxListByRightDesc(ctx->smallList));
    deleteBoxesInsideBoxesV(ctx);
    ENG_PASS_ON_MEMORY_FAILURE(mergeOverlappingBoxesV(ctx->compList, ctx->gapX,
                                                      VLayoutParams[VLP_vMergeMinOverlap],
                                                      VLayoutParams[VLP_vMergeMaxSize]));
    deleteCoveredSmallBoxesV(ctx);
    ENG_PASS_ON_MEMORY_FAILURE(mergeAndMarkPictureBoxesV(ctx->largeList, ctx));
    ENG_PASS_ON_MEMORY_FAILURE(classifyBoxesVertical(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(mergeAndMarkPictureBoxesV(ctx->largeList, ctx));
    if (m.charAuto == 1) m.charKind = 0;
    m.columnN = 1;
    ENG_PASS_ON_MEMORY_FAILURE(groupCharsIntoLinesSplitV(ctx, (ctx->gapY + ctx->charH) * 20));
    ENG_PASS_ON_MEMORY_FAILURE(measureUserFieldLines(ctx, true));
    ENG_PASS_ON_MEMORY_FAILURE(deleteDenseNoiseBoxesV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(markRubyBoxesV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(groupLinesIntoBlocksV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(deleteThinBoxesWithCovered(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(consolidate());
    ENG_PASS_ON_MEMORY_FAILURE(attachSmallBoxesToLinesV(ctx, VLayoutParams[VLP_vMergeMinOverlap],
                                                        VLayoutParams[VLP_vMergeMaxSize]));
    freeBoxList(&ctx->smallList);
    ENG_PASS_ON_MEMORY_FAILURE(mergeRowNeighboursV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(joinLinesAcrossGapsV(ctx, ctx->hRuleList));
    if (ctx->compList != nullptr) ENG_PASS_ON_MEMORY_FAILURE(mergeShortColumnsV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(consolidate());
    ENG_PASS_ON_MEMORY_FAILURE(mergeAlignedLinesV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(consolidate());
    ENG_PASS_ON_MEMORY_FAILURE(deleteNoisyLinesV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(computeTextAreaV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(deletePictureBoxesInLargeBoxesV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(clearPictureRegions(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(deleteSmallBoxesInLargeBoxesV(ctx));
    ctx->rowSepCount = 0;
    ctx->colSepCount = 0;
    ENG_PASS_ON_MEMORY_FAILURE(findColumnSeparatorsV(ctx, m.columnN));
    ENG_PASS_ON_MEMORY_FAILURE(deleteLinesInsideBoxesV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(mergeShortLinesV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(mergeSplitLinesV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(joinLinesAcrossSmallGapsV(ctx, 1));
    ENG_PASS_ON_MEMORY_FAILURE(mergeLinesWithinColumnsV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(consolidate());
    ENG_PASS_ON_MEMORY_FAILURE(mergeMinorBlocksV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(forceConnectBlocksV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(decideBlockDirectionsV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(relayoutBlocksV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(consolidate());
    ENG_PASS_ON_MEMORY_FAILURE(splitTrailingSmallCharsV(ctx));
    ENG_PASS_ON_MEMORY_FAILURE(quickSortBoxListByRightDesc(ctx->compList));
    ENG_PASS_ON_MEMORY_FAILURE(splitLeadingSmallCharsV(ctx));
    if (m.rubyDelete == 1) ENG_PASS_ON_MEMORY_FAILURE(markRubyLinesV(ctx));
    refreshGroupBoxes(ctx->compList);
    if (m.formStyle != kTableStyle && ctx->compList != nullptr) {
        sortBoxListByLeft(ctx->compList);
        for (COMP_BOX *b = ctx->compList->next; b != ctx->compList; b = b->next) {
            if (countBoxList(b->memberList) > 0) ENG_PASS_ON_MEMORY_FAILURE(joinSameRowLinesV(b));
        }
    }
    ENG_PASS_ON_MEMORY_FAILURE(makeFldsFromBlocksV(ctx, &local->layoutFld));
    freeBoxList(&ctx->compList);
    freeBoxList(&ctx->largeList);
    ENG_PASS_ON_MEMORY_FAILURE(addVirtualSeparatorsV(local->layoutFld, ctx));
    return sortFldReadingOrderV(local->layoutFld, ctx);
}

// The set-up and the sequence of one user field into the local CellStruct. 1; -111.
int layOutUserField(const FLD *field, CellStruct *cells, CellStruct *local, CPict *page,
                    CPict *textPict, RuledLinePair *ruledLines, const FLD *exclude,
                    LayoutContext *ctx, const eng::UserFieldChains &chains) {
    freeCellStructLists(local);
    ENG_PASS_ON_MEMORY_FAILURE(mergeRuledLineFlds(cells, local));
    resetLayoutContext(ctx);
    ctx->pict = page;
    ctx->orgPict = textPict;
    ctx->ruledLines = ruledLines;
    ctx->altPict = nullptr;
    ctx->fmode = field->mode;
    ctx->fmodeIn = field->mode;
    int32_t rect[4];
    std::copy(field->Fbox, field->Fbox + 4, rect);
    clipRectToImage(rect, page);
    std::copy(rect, rect + 4, ctx->labelRect);
    std::copy(rect, rect + 4, ctx->regionRect);
    ENG_PASS_ON_MEMORY_FAILURE(copyFldList(field->delfld, &ctx->delfld));
    ENG_PASS_ON_MEMORY_FAILURE(copyRecgList(field->delp, &ctx->delp));
    scaleLayoutParams(0, page->res);
    scaleVLayoutParams(0, page->res);
    resetHCharSegParams(0, page->res);
    resetVCharSegParams(0, page->res);

    // The labelling scale is always 1: the full page.
    ENG_PASS_ON_MEMORY_FAILURE(labelComponentBoxes(&ctx->compList, page, ctx->labelRect, 1,
                                                   LayoutParams[LP_minCompSpan],
                                                   kMaxLayoutComponents, 1));
    if (countBoxList(ctx->compList) == 0) return ENG_OK;
    if (countBoxList(ctx->compList) > kDotClusterCount) {
        ENG_PASS_ON_MEMORY_FAILURE(removeDotClusterBoxes(ctx, ctx, 1));
    }
    if (ctx->fmode.modeSpareF == 1)
        ENG_PASS_ON_MEMORY_FAILURE(separateUnderlinesFromChars(ctx, local));
    eng::cleanUserFieldComponents(&ctx->compList, exclude);
    removeBoxesCentredInFlds(ctx->delfld, ctx->compList);
    ENG_PASS_ON_MEMORY_FAILURE(estimateCharSizeAndDirection(ctx, ctx->regionRect));

    ENG_PASS_ON_MEMORY_FAILURE(addUserRuledLinesAsBoxes(local, ctx));
    {
        eng::OwnedRuledLinePair pair;
        ENG_PASS_ON_MEMORY_FAILURE(copyRuledLineLists(ruledLines, &pair.pair));
        markAllRuledLines(&pair.pair);
        ENG_PASS_ON_MEMORY_FAILURE(resolveRuledLinesAndChars(&pair.pair, ctx, local));
        ENG_PASS_ON_MEMORY_FAILURE(addRuledLinesAsBoxes(&pair.pair, ctx));
        ENG_PASS_ON_MEMORY_FAILURE(addRuledLineFlds(&pair.pair, local, ctx));
    }
    const uint8_t dir = ctx->fmode.letterDir;
    return dir == 0 || dir == 2 ? chains.horizontal(ctx, local, exclude)
                                : chains.vertical(ctx, local, exclude);
}

}  // namespace

/*
 * CLGetLayoutfldFromUserfld
 *   in/out: cells, its userFld laid out field by field and freed; layoutFld, hRuleFld,
 *           vRuleFld and restoreFld emptied first and refilled
 *   in:     info, the page's images (the first is the working page)
 *   out:    textPict, a blank 1-bit image of the page's geometry: the restored characters,
 *           then the text-only image
 *   in:     ruledLines, the page's ruled lines; exclude, rectangles whose boxes are deleted
 *           from every field, or null
 *   Return: 1 (also for a page without pixels); -111 (every list of cells freed); -132 a
 *           missing argument or a page without a resolution; the whole-page field's status
 * Notes:
 *   1. An empty userFld is laid out as one whole-page field with the default mode record.
 *   2. The restored areas of every field (underlines separated from their characters) are
 *      kept with the other results, so that the text-only image takes them from the
 *      restoration.
 */
int16_t CLGetLayoutfldFromUserfld(CellStruct *cells, ImageInfo *info, CPict *textPict,
                                  RuledLinePair *ruledLines, FLD *exclude) {
    static const eng::UserFieldChains engineChains = {layOutHorizontal, layOutVertical, false};
    return eng::layOutUserFields(cells, info, textPict, ruledLines, exclude, engineChains);
}

/* eng::layOutUserFields: the driver above with the build's line and block chains. */
int16_t eng::layOutUserFields(CellStruct *cells, ImageInfo *info, CPict *textPict,
                              RuledLinePair *ruledLines, FLD *exclude,
                              const UserFieldChains &chains) {
    if (cells == nullptr || info == nullptr) return ENG_ERR_PARAM;
    CPict *page = &info->pict[0];
    if (page->data == nullptr) return ENG_OK;
    if (page->res <= 0) return ENG_ERR_PARAM;
    freeFldList(&cells->layoutFld);
    freeFldList(&cells->hRuleFld);
    freeFldList(&cells->vRuleFld);
    freeFldList(&cells->restoreFld);
    if (countFld(cells->userFld) == 0) {
        fmode defaults;
        CLInitFMode(&defaults);
        const int status = setWholePageField(cells, &defaults, page);
        if (status != ENG_OK) return static_cast<int16_t>(status);
    }
    CellStruct local;
    InitCellStruct(&local);
    LayoutContext ctx;
    initLayoutContext(&ctx);
    auto fail = [&]() {
        freeCellStructLists(&local);
        if (chains.keepUserFldOnFailure) {
            freeFldList(&cells->layoutFld);
            freeFldList(&cells->hRuleFld);
            freeFldList(&cells->vRuleFld);
            freeFldList(&cells->restoreFld);
        } else {
            freeCellStructLists(cells);
        }
        freeLayoutContext(&ctx);
        return static_cast<int16_t>(ENG_ERR_MEMORY);
    };
    if (!layoutContextReady(&ctx)) return fail();
    for (FLD *field = cells->userFld->Np; field != cells->userFld; field = field->Np) {
        freeLayoutContextLists(&ctx);
        const uint8_t style = field->mode.formStyle;
        if (style == kDeletedStyle) continue;
        if (style == kPictureStyle && chains.pictureField != nullptr) {
            const int laid = chains.pictureField(field, cells, info, textPict, ruledLines);
            if (laid == ENG_ERR_MEMORY) return fail();
            if (laid == 1) continue;
        }
        if (style == kPictureStyle || style == kRuledLineStyle) {
            if (copyFixedUserField(field, cells) != ENG_OK) return fail();
            continue;
        }
        const int status =
            layOutUserField(field, cells, &local, page, textPict, ruledLines, exclude, &ctx, chains);
        freeLayoutContextLists(&ctx);
        if (status == ENG_ERR_MEMORY || moveFieldResults(&local, cells) != ENG_OK) return fail();
    }
    freeCellStructLists(&local);
    for (int16_t code : {100, 101, 102}) numberFldListByAreaType(cells->layoutFld, code);
    sortFldByCentreY(cells->hRuleFld);
    sortFldByCentreX(cells->vRuleFld);
    markFldsNearTables(cells->hRuleFld, cells->layoutFld);
    markFldsNearTables(cells->vRuleFld, cells->layoutFld);
    numberFldList(cells->hRuleFld);
    numberFldList(cells->vRuleFld);
    const int image = textPict != nullptr ? buildTextOnlyImage(cells, page, textPict) : ENG_OK;
    if (image == ENG_ERR_MEMORY && chains.keepUserFldOnFailure) return fail();
    freeFldList(&cells->userFld);
    freeLayoutContext(&ctx);
    if (image == ENG_ERR_MEMORY) {
        freeCellStructLists(cells);
        return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}
