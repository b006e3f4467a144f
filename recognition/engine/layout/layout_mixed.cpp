/*
 * layout_mixed.cpp: single fields laid out in a context of their own: the components of a
 * field registered for deletion, and the blocks of the other writing direction in mixed
 * writing laid out again and replaced by what their own layout finds.
 *
 *   layoutOneField, relayoutFieldsMixedH, relayoutFieldsMixedV, splitFldAtX
 */
#include <algorithm>
#include <cstdint>

#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "mode_codes.h"
#include "table_steps.h"
#include "segmentation/segmentation_stage.h"
#include "base/owned.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

using eng::kTableStyle;
using eng::kTextArea;
constexpr int32_t kMaxFieldComponents = 30000;
constexpr int32_t kMaxRegistered = 50;

// The context and the temporary lists of one field's layout, released on every return.
struct FieldRun {
    LayoutContext ctx;
    CellStruct cells;
    RuledLinePair lines{};
    FieldRun() {
        initLayoutContext(&ctx);
        InitCellStruct(&cells);
    }
    FieldRun(const FieldRun &) = delete;
    FieldRun &operator=(const FieldRun &) = delete;
    ~FieldRun() {
        freeRuledLineList(&lines.horizontal);
        freeRuledLineList(&lines.vertical);
        freeCellStructLists(&cells);
        freeLayoutContext(&ctx);
    }
};

// The box stages and the ruled-line steps of a field's layout on X. 1; -111.
int runBoxStages(FieldRun &run, const RuledLinePair *pageLines) {
    LayoutContext *X = &run.ctx;
    const bool table = X->fmode.formStyle == kTableStyle;
    ENG_PASS_ON_MEMORY_FAILURE(estimateCharSizeAndDirection(X, X->regionRect));
    sortBoxListByTop(X->compList);
    if (table) {
        ENG_PASS_ON_MEMORY_FAILURE(classifyBoxesTableMode(X));
    } else {
        ENG_PASS_ON_MEMORY_FAILURE(classifyBoxes(X));
        ENG_PASS_ON_MEMORY_FAILURE(deleteCharBoxesInPictureRegions(X));
    }
    deleteBoxesInsideBoxes(X);
    if (!isLatinLayout(X->fmode)) {
        ENG_PASS_ON_MEMORY_FAILURE(mergeOverlappingComponents(
            X->compList, X->gapY, LayoutParams[LP_mergeMinOverlap], LayoutParams[LP_mergeMaxSize]));
        deleteCoveredSmallBoxes(X);
    }
    deleteLargeEnclosingBoxes(X);
    if (table) {
        ENG_PASS_ON_MEMORY_FAILURE(classifyBoxesTableMode(X));
        if (X->fmode.registerDel == 1) deleteBoxesInRegisteredRects(X);
        deleteBoxesOutsideRegion(X);
    } else {
        ENG_PASS_ON_MEMORY_FAILURE(classifyBoxes(X));
    }
    ENG_PASS_ON_MEMORY_FAILURE(mergeAndMarkPictureBoxes(X->largeList, X));
    ENG_PASS_ON_MEMORY_FAILURE(detectDottedLines(X, &run.cells));
    ENG_PASS_ON_MEMORY_FAILURE(copyRuledLineLists(pageLines, &run.lines));
    markAllRuledLines(&run.lines);
    ENG_PASS_ON_MEMORY_FAILURE(resolveRuledLinesAndChars(&run.lines, X, &run.cells));
    ENG_PASS_ON_MEMORY_FAILURE(addRuledLinesAsBoxes(&run.lines, X));
    if (table) {
        deleteLineFragmentBoxes(X);
        deleteBoxesAtLineCrossings(X);
    }
    freeRuledLineList(&run.lines.horizontal);
    freeRuledLineList(&run.lines.vertical);
    return ENG_OK;
}

// The text fields of the other writing direction (letterDir `other`) laid out again; columnN
// cleared, tableColumnN too when clearTableColumns.
int relayoutFieldsMixed(CellStruct *S, LayoutContext *C, uint8_t other, bool clearTableColumns) {
    if (S == nullptr || C == nullptr || S->layoutFld == nullptr) return ENG_OK;
    FLD *list = S->layoutFld;
    for (FLD *q = list->Np, *next = q->Np; q != list; q = next, next = q->Np) {
        const fmode &qm = q->mode;
        if (qm.formStyle == kTableStyle || qm.areaType != kTextArea || qm.letterDir != other) {
            continue;
        }
        fmode mode = qm;
        mode.charAuto = 0;
        mode.columnN = 0;
        if (clearTableColumns) mode.modeValueB = 0; /* tableColumnN */
        CellStruct tmp;
        InitCellStruct(&tmp);
        if (eng::layoutFieldNested(&tmp, q->Fbox, mode, q, C->ruledLines, C) != ENG_OK) {
            return ENG_ERR_MEMORY;
        }
        if (tmp.layoutFld != nullptr) {
            FLD *head = tmp.layoutFld;
            while (head->Np != head) {
                FLD *f = head->Np;
                eng::unlinkFld(f);
                eng::linkFldBefore(f, q);
            }
            deleteFld(q);
        }
        freeCellStructLists(&tmp);
    }
    int32_t row = 1;
    for (FLD *f = list->Np; f != list; f = f->Np) f->row = row++;
    return ENG_OK;
}

}  // namespace

/*
 * layoutOneField
 *   in/out: fld, whose delp list receives the first 50 component boxes found inside it after
 *           the box stages, relative to its top-left corner
 *   in:     page, the page (its res the dpi); pageLines, the page's ruled lines (copied)
 *   Return: 1; 0 no component in the field; -111 (the boxes appended so far stay)
 * Notes:
 *   1. A TABLE_MODE field labels in a window 0.04 x dpi wider on every side.
 */
int layoutOneField(FLD *fld, CPict *page, RuledLinePair *pageLines) {
    if (fld == nullptr || page == nullptr) return ENG_ERR_PARAM;
    FieldRun run;
    LayoutContext *X = &run.ctx;
    if (!layoutContextReady(X)) return ENG_ERR_MEMORY;
    X->pict = page;
    X->fmode = fld->mode;
    X->fmodeIn = fld->mode;
    X->fmode.letterDir = 0;
    scaleLayoutParams(0, page->res);
    scaleVLayoutParams(0, page->res);
    resetHCharSegParams(0, page->res);
    resetVCharSegParams(0, page->res);
    const int32_t e = fld->mode.formStyle == kTableStyle
                          ? static_cast<int32_t>(page->res * 10.0 * 4 / 100 / 10)
                          : 0;
    const int32_t *b = fld->Fbox;
    const int32_t window[4] = {b[0] - e, b[1] - e, b[2] + e, b[3] + e};
    std::copy(window, window + 4, X->labelRect);
    std::copy(b, b + 4, X->regionRect);
    const int labelled = labelComponentBoxes(&X->compList, page, X->labelRect, 1,
                                             LayoutParams[LP_minCompSpan], kMaxFieldComponents, 1);
    ENG_PASS_ON_MEMORY_FAILURE(labelled);
    if (countBoxList(X->compList) == 0) return 0;
    ENG_PASS_ON_MEMORY_FAILURE(runBoxStages(run, pageLines));
    if (fld->mode.forceConnect == 1) {
        X->fmode.columnN = 1;
        X->fmode.modeValueB = 1; /* tableColumnN */
        freeBoxList(&X->hRuleList);
        freeBoxList(&X->vRuleList);
    }
    if (X->compList == nullptr) return ENG_OK;
    int32_t registered = 0;
    for (const COMP_BOX *c = X->compList->next; c != X->compList && registered < kMaxRegistered;
         c = c->next, ++registered) {
        RECG *r = appendRecg(&fld->delp);
        if (r == nullptr) return ENG_ERR_MEMORY;
        r->box[0] = c->box[0] - b[0];
        r->box[1] = c->box[1] - b[1];
        r->box[2] = c->box[2] - b[0];
        r->box[3] = c->box[3] - b[1];
    }
    return ENG_OK;
}

int relayoutFieldsMixedH(CellStruct *cells, LayoutContext *ctx) {
    return relayoutFieldsMixed(cells, ctx, 1, true);
}

int relayoutFieldsMixedV(CellStruct *cells, LayoutContext *ctx) {
    return relayoutFieldsMixed(cells, ctx, 0, false);
}

int splitFldAtX(FLD *fld, FLD **list, int32_t x) {
    if (fld == nullptr || list == nullptr || countFld(*list) == 0) return ENG_OK;
    if (x < fld->Fbox[0] || x > fld->Fbox[2]) return ENG_OK;
    FLD *part = appendFld(list);
    if (part == nullptr) return ENG_ERR_MEMORY;
    part->mode = fld->mode;
    part->rectW = fld->rectW;
    part->rectH = fld->rectH;
    part->interW = fld->interW;
    part->lineH = fld->lineH;
    part->flag = fld->flag;
    if (fld->Lp != nullptr) {
        for (LINE_FLD *l = fld->Lp->Np; l != fld->Lp; l = l->Np) {
            if (l->Rp == nullptr) continue;
            RECG *from = l->Rp->Np;
            while (from != l->Rp && (from->box[0] + from->box[2]) / 2 <= x) from = from->Np;
            if (from == l->Rp) continue;
            LINE_FLD *piece = appendLineFld(&part->Lp);
            if (piece == nullptr || appendRecg(&piece->Rp) == nullptr) return ENG_ERR_MEMORY;
            deleteRecg(piece->Rp->Np);  // the head alone
            // The run from `from` to the line's end moves, in order, to the new line.
            RECG *head = piece->Rp;
            RECG *last = l->Rp->Bp;
            from->Bp->Np = l->Rp;
            l->Rp->Bp = from->Bp;
            from->Bp = head;
            last->Np = head;
            head->Np = from;
            head->Bp = last;
            updateLineFldBox(l);
            updateLineFldBox(piece);
        }
    }
    updateFldBox(fld);
    updateFldBox(part);
    return ENG_OK;
}
