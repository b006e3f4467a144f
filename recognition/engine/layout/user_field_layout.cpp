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

namespace {

using eng::kDeletedStyle;
using eng::kPictureStyle;
using eng::kRuledLineStyle;
using eng::kTableStyle;
constexpr int32_t kMaxComponents = 1000000;
constexpr int32_t kDotClusterCount = 10000;

#define OR_FAIL(call)                                        \
    do {                                                     \
        if ((call) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY; \
    } while (0)

// A ruled-line pair of the field's own, freed on every return.
struct OwnedPair {
    RuledLinePair pair{};
    ~OwnedPair() {
        freeRuledLineList(&pair.horizontal);
        freeRuledLineList(&pair.vertical);
    }
};

// The boxes of *list cleaned as the page box sets are: boxes inside earlier ones, long
// line-like boxes and boxes inside an excluded rectangle deleted.
void cleanComponents(COMP_BOX **list, const FLD *exclude) {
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
int relabelLineMembers(LayoutContext *ctx, const FLD *exclude) {
    for (COMP_BOX *block = ctx->compList->next; block != ctx->compList; block = block->next) {
        COMP_BOX *lines = block->memberList;
        if (lines == nullptr) continue;
        for (COMP_BOX *line = lines->next; line != lines; line = line->next) {
            if (countBoxList(line->memberList) == 0) continue;
            freeBoxList(&line->memberList);
            const int status = labelComponentBoxes(&line->memberList, ctx->pict, line->box, 1,
                                                   LayoutParams[LP_minCompSpan], kMaxComponents, 1);
            OR_FAIL(status);
            cleanComponents(&line->memberList, exclude);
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
int mergeShortColumnsV(LayoutContext *ctx) {
    OR_FAIL(quickSortBoxListByRightDesc(ctx->compList));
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
                    OR_FAIL(mergeGroupInto(k, j));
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
int measureLines(LayoutContext *ctx, bool vertical) {
    if (!vertical) {
        if (estimateHLineHeight(ctx) != ENG_OK) ctx->lineH = ctx->charH;
        const int spacing = estimateHLineSpacing(ctx);
        OR_FAIL(spacing);
        if (spacing != ENG_OK) ctx->lineSpace = ctx->gapY;
        if (ctx->lineSpace < ctx->gapY / 2) ctx->lineSpace = ctx->gapY * 80 / 100;
        return ENG_OK;
    }
    const int width = estimateVLineWidth(ctx);
    OR_FAIL(width);
    if (width != ENG_OK) ctx->columnW = ctx->charW;
    const int spacing = estimateVLineSpacing(ctx);
    OR_FAIL(spacing);
    if (spacing != ENG_OK) ctx->columnSpace = ctx->gapX;
    if (ctx->columnSpace < ctx->gapX / 2) ctx->columnSpace = ctx->gapX * 80 / 100;
    return ENG_OK;
}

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
        OR_FAIL(mergeOverlappingComponents(ctx->compList, ctx->gapY,
                                           LayoutParams[LP_mergeMinOverlap],
                                           LayoutParams[LP_mergeMaxSize]));
        deleteCoveredSmallBoxes(ctx);
    }
    OR_FAIL(mergeAndMarkPictureBoxes(ctx->largeList, ctx));
    OR_FAIL(classifyBoxes(ctx));
    OR_FAIL(mergeAndMarkPictureBoxes(ctx->largeList, ctx));
    if (m.charAuto == 1) {
        if (m.letterDir != 0 && m.letterDir != 2) {
            m.charKind = 0;
        } else {
            const int script = detectLatinScript(ctx);
            OR_FAIL(script);
            m.charKind = script == 1 ? 1 : 0;
            if (script == 1) m.blancOut = 1;
        }
    }
    const bool latinNow = isLatinLayout(m);
    m.columnN = 1;
    OR_FAIL(groupCharsIntoLinesSplitH(ctx, (ctx->gapX + ctx->charW) * 20));
    OR_FAIL(measureLines(ctx, false));
    OR_FAIL(markRubyBoxesH(ctx));
    OR_FAIL(deleteDenseNoiseBoxesH(ctx));
    OR_FAIL(groupLinesIntoBlocksH(ctx));
    if (!latinNow) OR_FAIL(deleteNonTextLines(ctx));
    OR_FAIL(consolidate());
    OR_FAIL(attachSmallBoxesToLinesH(ctx, LayoutParams[LP_mergeMinOverlap],
                                     LayoutParams[LP_mergeMaxSize]));
    freeBoxList(&ctx->smallList);
    if (!latinNow) OR_FAIL(mergeRowNeighboursH(ctx));
    OR_FAIL(joinLinesAcrossGapsH(ctx, ctx->vRuleList));
    OR_FAIL(consolidate());
    OR_FAIL(mergeAlignedLinesH(ctx));
    OR_FAIL(consolidate());
    OR_FAIL(deleteNoisyLinesH(ctx));
    if (m.charKind != 1) OR_FAIL(computeTextAreaH(ctx));
    OR_FAIL(deletePictureBoxesInLargeBoxesH(ctx));
    OR_FAIL(clearPictureRegions(ctx));
    OR_FAIL(deleteSmallBoxesInLargeBoxesH(ctx));
    ctx->rowSepCount = 0;
    ctx->colSepCount = 0;
    OR_FAIL(findColumnSeparatorsH(ctx, m.columnN));
    OR_FAIL(deleteLinesInsideBoxesH(ctx));
    if (!latinNow) OR_FAIL(mergeLinesWithinColumnsH(ctx));
    OR_FAIL(mergeSplitLinesH(ctx));
    OR_FAIL(joinLinesAcrossSmallGapsH(ctx));
    OR_FAIL(consolidate());
    OR_FAIL(mergeMinorBlocksH(ctx));
    OR_FAIL(forceConnectBlocksH(ctx));
    OR_FAIL(decideBlockDirectionsH(ctx));
    OR_FAIL(deleteNestedCharBoxesH(ctx));
    OR_FAIL(relayoutBlocksH(ctx));
    OR_FAIL(relayoutBlocksByBaselines(ctx));
    OR_FAIL(consolidate());
    OR_FAIL(splitTrailingSmallCharsH(ctx));
    sortBoxListByTop(ctx->compList);
    OR_FAIL(splitLeadingSmallCharsH(ctx));
    if (m.rubyDelete == 1) OR_FAIL(markRubyLinesH(ctx));
    if (ctx->compList != nullptr) {
        OR_FAIL(relabelLineMembers(ctx, exclude));
        refreshGroupBoxes(ctx->compList);
        if (m.formStyle != kTableStyle) {
            sortBoxListByTop(ctx->compList);
            for (COMP_BOX *b = ctx->compList->next; b != ctx->compList; b = b->next) {
                if (countBoxList(b->memberList) > 0) OR_FAIL(joinSameRowLinesH(b));
            }
        }
    }
    OR_FAIL(makeFldsFromBlocksH(ctx, &local->layoutFld));
    freeBoxList(&ctx->compList);
    freeBoxList(&ctx->largeList);
    OR_FAIL(addVirtualSeparatorsH(local->layoutFld, ctx));
    return sortFldReadingOrderH(local->layoutFld, ctx);
}

// The vertical sequence (no member relabelling).
int layOutVertical(LayoutContext *ctx, CellStruct *local) {
    fmode &m = ctx->fmode;
    auto consolidate = [ctx]() {
        return consolidateBlocksV(ctx, ctx->hRuleList, ctx->hFrameList, ctx->hSepList);
    };
    OR_FAIL(quickSortBoxListByRightDesc(ctx->compList));
    OR_FAIL(quickSortBoxListByRightDesc(ctx->largeList));
    OR_FAIL(quickSortBoxListByRightDesc(ctx->smallList));
    deleteBoxesInsideBoxesV(ctx);
    OR_FAIL(mergeOverlappingBoxesV(ctx->compList, ctx->gapX, VLayoutParams[VLP_vMergeMinOverlap],
                                   VLayoutParams[VLP_vMergeMaxSize]));
    deleteCoveredSmallBoxesV(ctx);
    OR_FAIL(mergeAndMarkPictureBoxesV(ctx->largeList, ctx));
    OR_FAIL(classifyBoxesVertical(ctx));
    OR_FAIL(mergeAndMarkPictureBoxesV(ctx->largeList, ctx));
    if (m.charAuto == 1) m.charKind = 0;
    m.columnN = 1;
    OR_FAIL(groupCharsIntoLinesSplitV(ctx, (ctx->gapY + ctx->charH) * 20));
    OR_FAIL(measureLines(ctx, true));
    OR_FAIL(deleteDenseNoiseBoxesV(ctx));
    OR_FAIL(markRubyBoxesV(ctx));
    OR_FAIL(groupLinesIntoBlocksV(ctx));
    OR_FAIL(deleteThinBoxesWithCovered(ctx));
    OR_FAIL(consolidate());
    OR_FAIL(attachSmallBoxesToLinesV(ctx, VLayoutParams[VLP_vMergeMinOverlap],
                                     VLayoutParams[VLP_vMergeMaxSize]));
    freeBoxList(&ctx->smallList);
    OR_FAIL(mergeRowNeighboursV(ctx));
    OR_FAIL(joinLinesAcrossGapsV(ctx, ctx->hRuleList));
    if (ctx->compList != nullptr) OR_FAIL(mergeShortColumnsV(ctx));
    OR_FAIL(consolidate());
    OR_FAIL(mergeAlignedLinesV(ctx));
    OR_FAIL(consolidate());
    OR_FAIL(deleteNoisyLinesV(ctx));
    OR_FAIL(computeTextAreaV(ctx));
    OR_FAIL(deletePictureBoxesInLargeBoxesV(ctx));
    OR_FAIL(clearPictureRegions(ctx));
    OR_FAIL(deleteSmallBoxesInLargeBoxesV(ctx));
    ctx->rowSepCount = 0;
    ctx->colSepCount = 0;
    OR_FAIL(findColumnSeparatorsV(ctx, m.columnN));
    OR_FAIL(deleteLinesInsideBoxesV(ctx));
    OR_FAIL(mergeShortLinesV(ctx));
    OR_FAIL(mergeSplitLinesV(ctx));
    OR_FAIL(joinLinesAcrossSmallGapsV(ctx, 1));
    OR_FAIL(mergeLinesWithinColumnsV(ctx));
    OR_FAIL(consolidate());
    OR_FAIL(mergeMinorBlocksV(ctx));
    OR_FAIL(forceConnectBlocksV(ctx));
    OR_FAIL(decideBlockDirectionsV(ctx));
    OR_FAIL(relayoutBlocksV(ctx));
    OR_FAIL(consolidate());
    OR_FAIL(splitTrailingSmallCharsV(ctx));
    OR_FAIL(quickSortBoxListByRightDesc(ctx->compList));
    OR_FAIL(splitLeadingSmallCharsV(ctx));
    if (m.rubyDelete == 1) OR_FAIL(markRubyLinesV(ctx));
    refreshGroupBoxes(ctx->compList);
    if (m.formStyle != kTableStyle && ctx->compList != nullptr) {
        sortBoxListByLeft(ctx->compList);
        for (COMP_BOX *b = ctx->compList->next; b != ctx->compList; b = b->next) {
            if (countBoxList(b->memberList) > 0) OR_FAIL(joinSameRowLinesV(b));
        }
    }
    OR_FAIL(makeFldsFromBlocksV(ctx, &local->layoutFld));
    freeBoxList(&ctx->compList);
    freeBoxList(&ctx->largeList);
    OR_FAIL(addVirtualSeparatorsV(local->layoutFld, ctx));
    return sortFldReadingOrderV(local->layoutFld, ctx);
}

// The set-up and the sequence of one user field into the local CellStruct. 1; -111.
int layOutUserField(const FLD *field, CellStruct *cells, CellStruct *local, CPict *page,
                    CPict *textPict, RuledLinePair *ruledLines, const FLD *exclude,
                    LayoutContext *ctx) {
    freeCellStructLists(local);
    OR_FAIL(mergeRuledLineFlds(cells, local));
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
    OR_FAIL(copyFldList(field->delfld, &ctx->delfld));
    OR_FAIL(copyRecgList(field->delp, &ctx->delp));
    scaleLayoutParams(0, page->res);
    scaleVLayoutParams(0, page->res);
    resetHCharSegParams(0, page->res);
    resetVCharSegParams(0, page->res);

    // The labelling scale is always 1: the full page.
    OR_FAIL(labelComponentBoxes(&ctx->compList, page, ctx->labelRect, 1,
                                LayoutParams[LP_minCompSpan], kMaxComponents, 1));
    if (countBoxList(ctx->compList) == 0) return ENG_OK;
    if (countBoxList(ctx->compList) > kDotClusterCount) {
        OR_FAIL(removeDotClusterBoxes(ctx, ctx, 1));
    }
    if (ctx->fmode.modeSpareF == 1) OR_FAIL(separateUnderlinesFromChars(ctx, local));
    cleanComponents(&ctx->compList, exclude);
    removeBoxesCentredInFlds(ctx->delfld, ctx->compList);
    OR_FAIL(estimateCharSizeAndDirection(ctx, ctx->regionRect));

    OR_FAIL(addUserRuledLinesAsBoxes(local, ctx));
    {
        OwnedPair pair;
        OR_FAIL(copyRuledLineLists(ruledLines, &pair.pair));
        markAllRuledLines(&pair.pair);
        OR_FAIL(resolveRuledLinesAndChars(&pair.pair, ctx, local));
        OR_FAIL(addRuledLinesAsBoxes(&pair.pair, ctx));
        OR_FAIL(addRuledLineFlds(&pair.pair, local, ctx));
    }
    const uint8_t dir = ctx->fmode.letterDir;
    return dir == 0 || dir == 2 ? layOutHorizontal(ctx, local, exclude)
                                : layOutVertical(ctx, local);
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
        freeCellStructLists(cells);
        freeLayoutContext(&ctx);
        return static_cast<int16_t>(ENG_ERR_MEMORY);
    };
    if (!layoutContextReady(&ctx)) return fail();
    for (FLD *field = cells->userFld->Np; field != cells->userFld; field = field->Np) {
        freeLayoutContextLists(&ctx);
        const uint8_t style = field->mode.formStyle;
        if (style == kDeletedStyle) continue;
        if (style == kPictureStyle || style == kRuledLineStyle) {
            if (copyFixedUserField(field, cells) != ENG_OK) return fail();
            continue;
        }
        const int status =
            layOutUserField(field, cells, &local, page, textPict, ruledLines, exclude, &ctx);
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
    freeFldList(&cells->userFld);
    freeLayoutContext(&ctx);
    if (image == ENG_ERR_MEMORY) {
        freeCellStructLists(cells);
        return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}
