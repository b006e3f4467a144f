/*
 * field_drivers.cpp: the layout run over every user field of a CellStruct.
 *
 *   Full layout         layoutEachUserField
 *   One line a field    layoutFieldsForRecognition, layoutFieldAsOneLine
 *
 * Each user field is laid out on its own (a table field with a margin of 0.04 x dpi around
 * it), into a local CellStruct whose results then move to the ends of the caller's lists;
 * picture and ruled-line fields are copied as they are, deletion fields skipped. -111 anywhere
 * leaves the caller an empty CellStruct.
 */
#include <algorithm>
#include <cstdint>

#include "base/owned.h"
#include "block_steps.h"
#include "common_boxes.h"
#include "enomen.h"
#include "field_steps.h"
#include "layout_steps.h"
#include "mode_codes.h"
#include "segmentation/segmentation_stage.h"
#include "layout/layout_stage.h"
#include "table_steps.h"
#include "base/boxes_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

using eng::kDeletedStyle;
using eng::kPictureStyle;
using eng::kRuledLineStyle;
using eng::kTableStyle;

// The labelling window (widened by the table margin) and the region of a field, both clipped
// to the page: rects[0..3] and rects[4..7].
void fieldRects(const FLD *field, const CPict *page, int32_t *rects) {
    const int32_t m = field->mode.formStyle == kTableStyle
                          ? static_cast<int32_t>(page->res * 10.0 * 4.0 / 100.0 / 10.0)
                          : 0;
    const int32_t *box = field->Fbox;
    const int32_t window[4] = {box[0] - m, box[1] - m, box[2] + m, box[3] + m};
    std::copy(window, window + 4, rects);
    std::copy(box, box + 4, rects + 4);
    clipRectToImage(rects, page);
    clipRectToImage(rects + 4, page);
}

// The ruled-line and table finishing of the results (after every field).
void finishRuledLineFields(CellStruct *cells) {
    for (int16_t code : {100, 101, 102}) numberFldListByAreaType(cells->layoutFld, code);
    sortFldByCentreY(cells->hRuleFld);
    sortFldByCentreX(cells->vRuleFld);
    removeDuplicateFlds(&cells->hRuleFld);
    removeDuplicateFlds(&cells->vRuleFld);
    markFldsNearTables(cells->hRuleFld, cells->layoutFld);
    markFldsNearTables(cells->vRuleFld, cells->layoutFld);
    numberFldList(cells->hRuleFld);
    numberFldList(cells->vRuleFld);
}

// The table cells of a complete layout: 1 or -111.
int finishTableCells(CellStruct *cells, CPict *page) {
    if (measureLineThicknessOfFlds(cells, page) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    findCellEnclosures(cells->layoutFld, cells->hRuleFld, cells->vRuleFld, page);
    if (connectTableCells(cells->layoutFld) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    computeCellAlignment(cells->layoutFld);
    return ENG_OK;
}

// A failed run: everything made so far is freed.
int failRun(CellStruct *local, CellStruct *cells, LayoutContext *ctx) {
    freeCellStructLists(local);
    freeCellStructLists(cells);
    freeLayoutContext(ctx);
    return ENG_ERR_MEMORY;
}

// Releases the context's lists unless the run is an analysis run (runMode 100).
void releaseUnlessAnalysis(LayoutContext *ctx, int16_t runMode) {
    if (runMode != 100) freeLayoutContextLists(ctx);
}

}  // namespace

// Appends a copy of the field's box and mode record to list; null when no node.
static FLD *appendFieldCopy(const FLD *field, FLD **list) {
    FLD *copy = appendFld(list);
    if (copy == nullptr) return nullptr;
    std::copy(field->Fbox, field->Fbox + 4, copy->Fbox);
    copyFMode(&field->mode, &copy->mode);
    return copy;
}

/* Picture and ruled-line user fields go to the results as they are (picture fields to layoutFld
 * with area code 101, ruled-line fields to hRuleFld when lower than wide, else vRuleFld, with
 * the line bits (areaType AND 0xE4) OR 4). Return: 1 or -111. */
int copyFixedUserField(const FLD *field, CellStruct *cells) {
    if (field->mode.formStyle == kPictureStyle) {
        FLD *copy = appendFieldCopy(field, &cells->layoutFld);
        if (copy == nullptr) return ENG_ERR_MEMORY;
        copy->mode.areaType = 101;
        return ENG_OK;
    }
    const int32_t *b = field->Fbox;
    const bool horizontal = b[3] - b[1] < b[2] - b[0];
    FLD *copy = appendFieldCopy(field, horizontal ? &cells->hRuleFld : &cells->vRuleFld);
    if (copy == nullptr) return ENG_ERR_MEMORY;
    copy->mode.formStyle = kRuledLineStyle;
    copy->mode.areaType = static_cast<uint8_t>((copy->mode.areaType & 0xE4) | 0x04);
    return ENG_OK;
}

/* Moves the four result lists of from to the ends of to's. Return: 1 or -111. */
int moveFieldResults(CellStruct *from, CellStruct *to) {
    int status = spliceFldList(&from->layoutFld, &to->layoutFld);
    if (status == ENG_OK) status = spliceFldList(&from->hRuleFld, &to->hRuleFld);
    if (status == ENG_OK) status = spliceFldList(&from->vRuleFld, &to->vRuleFld);
    if (status == ENG_OK) status = spliceFldList(&from->restoreFld, &to->restoreFld);
    return status;
}

/*
 * layoutEachUserField
 *   in/out: cells, its userFld laid out field by field (and freed); the results appended to
 *           layoutFld, hRuleFld, vRuleFld and restoreFld
 *   in:     info, the page's images (the first is the page); textPict, the page-sized image
 *           that receives the restored characters and becomes the text-only image;
 *           ruledLines, the page's ruled lines; runMode 0 complete, 1 nested; altPict, an
 *           alternate page or null
 *   Return: 1; -111 (every list of cells freed); -132 a missing argument
 * Notes:
 *   1. DELETE_MODE fields are skipped; PICT_MODE fields become picture fields (areaType 101);
 *      KEISEN_MODE fields ruled-line fields (in hRuleFld when lower than wide) with the line
 *      bits (areaType AND 0xE4) OR 4. Every other field is laid out with the ruled-line
 *      fields found so far; a TABLE_MODE field's labelling window is widened by 0.04 x dpi.
 *   2. Afterwards the fields are numbered per area code, the ruled-line fields sorted, freed
 *      of duplicates, marked near tables and numbered; with runMode 0 the table cells are
 *      measured and connected; tables grow to their cells and the text-only image is built.
 */
int layoutEachUserField(CellStruct *cells, ImageInfo *info, CPict *textPict,
                        RuledLinePair *ruledLines, int16_t runMode, CPict *altPict) {
    if (cells == nullptr || info == nullptr) return ENG_ERR_PARAM;
    CPict *page = &info->pict[0];
    LayoutContext ctx;
    CellStruct local;
    InitCellStruct(&local);
    initLayoutContext(&ctx);
    if (!layoutContextReady(&ctx)) return failRun(&local, cells, &ctx);
    if (cells->userFld != nullptr) {
        for (FLD *field = cells->userFld->Np; field != cells->userFld; field = field->Np) {
            freeLayoutContextLists(&ctx);
            const uint8_t style = field->mode.formStyle;
            if (style == kDeletedStyle) continue;
            if (style == kPictureStyle || style == kRuledLineStyle) {
                if (copyFixedUserField(field, cells) != ENG_OK) {
                    return failRun(&local, cells, &ctx);
                }
                continue;
            }
            int32_t rects[8];
            fieldRects(field, page, rects);
            freeCellStructLists(&local);
            if (mergeRuledLineFlds(cells, &local) == ENG_ERR_MEMORY) {
                return failRun(&local, cells, &ctx);
            }
            const int status =
                runCardLayoutRegion(rects, &local, page, textPict, ruledLines, &field->mode,
                                    field->delfld, field->delp, runMode, &ctx, altPict);
            freeLayoutContextLists(&ctx);
            if (status == ENG_ERR_MEMORY) return failRun(&local, cells, &ctx);
            if (status == 0) continue;
            if (moveFieldResults(&local, cells) != ENG_OK) return failRun(&local, cells, &ctx);
        }
    }
    freeCellStructLists(&local);
    finishRuledLineFields(cells);
    if (runMode == 0 && finishTableCells(cells, page) == ENG_ERR_MEMORY) {
        freeFldList(&cells->userFld);
        freeLayoutContext(&ctx);
        return ENG_ERR_MEMORY;
    }
    promoteRuledLineFlags(cells->hRuleFld, cells->vRuleFld);
    growTablesToCells(cells->layoutFld);
    const int image = buildTextOnlyImage(cells, page, textPict);
    freeFldList(&cells->userFld);
    freeLayoutContext(&ctx);
    return image == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : ENG_OK;
}

/*
 * layoutFieldsForRecognition
 *   in/out: cells, every user field laid out as one text line into layoutFld; userFld freed
 *   in:     pict, the page; orgPict, the page image for restored characters; runMode
 *   Return: 1; -111 (every list of cells freed); -132 a missing argument
 */
int layoutFieldsForRecognition(CellStruct *cells, CPict *pict, CPict *orgPict, int16_t runMode) {
    if (cells == nullptr || pict == nullptr) return ENG_ERR_PARAM;
    CellStruct local;
    InitCellStruct(&local);
    if (cells->userFld != nullptr) {
        for (FLD *field = cells->userFld->Np; field != cells->userFld; field = field->Np) {
            if (field->mode.formStyle == kDeletedStyle) continue;
            int32_t rects[8];
            fieldRects(field, pict, rects);
            freeCellStructLists(&local);
            LayoutContext ctx;
            initLayoutContext(&ctx);
            int status = ENG_ERR_MEMORY;
            if (layoutContextReady(&ctx)) {
                status = layoutFieldAsOneLine(rects, &local, pict, orgPict, &field->mode,
                                              field->delfld, field->delp, runMode, &ctx);
            }
            freeLayoutContext(&ctx);
            if (status == ENG_ERR_MEMORY ||
                (status != 0 && spliceFldList(&local.layoutFld, &cells->layoutFld) != ENG_OK)) {
                return failRun(&local, cells, &ctx);
            }
        }
    }
    freeCellStructLists(&local);
    numberFldListByAreaType(cells->layoutFld, 100);
    freeFldList(&cells->userFld);
    return ENG_OK;
}

/*
 * layoutFieldAsOneLine
 *   in:     rects, the labelling window, then the region (8 values); pict, orgPict; mode,
 *           delfld, delp, the field's; runMode (100 keeps the context's lists)
 *   in/out: outCells, the field goes to its layoutFld; ctx, set up by initLayoutContext
 *   Return: 1 (also when the field holds no component); -111
 * Notes:
 *   1. The components (small ones left in the image; those centred in delfld removed, boxes
 *      inside boxes deleted) become one horizontal line in one block, however they lie.
 */
int layoutFieldAsOneLine(const int32_t *rects, CellStruct *outCells, CPict *pict, CPict *orgPict,
                         const fmode *mode, FLD *delfld, RECG *delp, int16_t runMode,
                         LayoutContext *ctx) {
    if (rects == nullptr || outCells == nullptr || pict == nullptr || mode == nullptr ||
        ctx == nullptr) {
        return ENG_ERR_PARAM;
    }
    resetLayoutContext(ctx);
    ctx->pict = pict;
    ctx->orgPict = orgPict;
    ctx->fmode = *mode;
    ctx->fmodeIn = *mode;
    std::copy(rects, rects + 4, ctx->labelRect);
    std::copy(rects + 4, rects + 8, ctx->regionRect);
    auto fail = [&]() {
        releaseUnlessAnalysis(ctx, runMode);
        return ENG_ERR_MEMORY;
    };
    if (copyFldList(delfld, &ctx->delfld) != ENG_OK || copyRecgList(delp, &ctx->delp) != ENG_OK) {
        return fail();
    }
    scaleLayoutParams(0, pict->res);
    scaleVLayoutParams(0, pict->res);
    resetHCharSegParams(0, pict->res);
    resetVCharSegParams(0, pict->res);

    const int labelled =
        labelComponentBoxes(&ctx->compList, pict, ctx->labelRect, 1, LayoutParams[LP_minCompSpan],
                            1000000, eng::layoutBuildForm().keepDropped);
    if (labelled == ENG_ERR_MEMORY) return fail();
    if (labelled == ENG_OK && countBoxList(ctx->compList) > 0) {
        removeBoxesCentredInFlds(ctx->delfld, ctx->compList);
        if (estimateCharSizeAndDirection(ctx, ctx->regionRect) == ENG_ERR_MEMORY) return fail();
        deleteBoxesInsideBoxes(ctx);
        if (quickSortBoxListByLeft(ctx->compList) != ENG_OK) return fail();
        ctx->fmode.letterDir = 0;
    }
    if (countBoxList(ctx->compList) == 0) {
        releaseUnlessAnalysis(ctx, runMode);
        return ENG_OK;
    }

    // One line of every component, in one block: the component ring becomes the line's
    // member list.
    eng::OwnedBoxList blocks;
    eng::OwnedBoxList lines;
    COMP_BOX *block = appendBoxNode(blocks.ref());
    COMP_BOX *line = block != nullptr ? appendBoxNode(lines.ref()) : nullptr;
    if (line == nullptr) return fail();
    COMP_BOX *members = ctx->compList;
    line->kind = 1;
    std::copy(members->next->box, members->next->box + 4, line->box);
    for (const COMP_BOX *c = members->next; c != members; c = c->next) {
        line->box[0] = std::min(line->box[0], c->box[0]);
        line->box[1] = std::min(line->box[1], c->box[1]);
        line->box[2] = std::max(line->box[2], c->box[2]);
        line->box[3] = std::max(line->box[3], c->box[3]);
    }
    line->memberList = members;
    std::copy(line->box, line->box + 4, block->box);
    block->memberList = lines.release();
    ctx->compList = blocks.release();

    deleteNestedCharBoxesH(ctx);
    if (makeFldsFromBlocksH(ctx, &outCells->layoutFld) == ENG_ERR_MEMORY) return fail();
    freeBoxList(&ctx->compList);
    freeBoxList(&ctx->largeList);
    releaseUnlessAnalysis(ctx, runMode);
    return ENG_OK;
}
