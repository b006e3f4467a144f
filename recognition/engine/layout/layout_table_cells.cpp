/*
 * layout_table_cells.cpp: the cells of table fields: their grid positions, the empty cells of
 * grid cells without text, the relayout of narrow tall caption cells as vertical writing and
 * of whole table fields as tables of their own, and the growth of a table to its cells.
 *
 *   relayoutTallTableCells, assignTableCellsFromGrid, relayoutTableFields, growTablesToCells
 */
#include <algorithm>
#include <cstdint>

#include "enomen.h"
#include "mode_codes.h"
#include "table_steps.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using eng::kCellArea;
using eng::kTableRectArea;
using eng::kTableStyle;

// Callers walk t->subfld right after this test, so a table whose cell list is empty has to fail
// it.
bool isTableWithCells(const FLD *f) {
    return f->mode.areaType == kTableRectArea && countFld(f->subfld) > 0;
}

// Whether cell c of a table whose cells start at x = m is a narrow tall caption.
bool isTallCaption(const FLD *c, int32_t m) {
    // Inclusive height of at least two characters: with rectH 20 the box has to be 40 pixels or
    // taller.
    if (c->Fbox[3] - c->Fbox[1] + 1 < 2 * c->rectH) return false;
    // Keeps the test to the table's left edge: with m = 100 and rectW = 20, a cell reaching past x
    // = 180 is no caption.
    if (c->Fbox[2] > m + 4 * c->rectW) return false;
    if (c->Lp == nullptr) return false;
    // Every line has to be narrower than one and a half characters, which is what stacked single
    // characters look like. With rectW 20 the limit is 30, and one line of extent 30 rejects the
    // cell. A list head without lines passes.
    const int32_t limit = c->rectW * 150 / 100;
    for (const LINE_FLD *l = c->Lp->Np; l != c->Lp; l = l->Np) {
        if (l->box[2] - l->box[0] >= limit) return false;
    }
    return true;
}

// The first sub-field with a line list of the first field of list that has sub-fields.
FLD *firstCellWithLines(FLD *list) {
    if (list == nullptr) return nullptr;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (countFld(f->subfld) == 0) continue;
        for (FLD *s = f->subfld->Np; s != f->subfld; s = s->Np) {
            if (s->Lp != nullptr) return s;
        }
        // The first field with sub-fields decides alone. If none of its sub-fields has a line
        // list, later fields are not tried.
        return nullptr;
    }
    return nullptr;
}

int relayoutTallCellsOf(FLD *t, LayoutContext *ctx) {
    int32_t m = INT32_MAX;
    // The left edge is taken before any cell is replaced, so replacements with other boxes do not
    // shift the caption test for the cells after them.
    for (const FLD *c = t->subfld->Np; c != t->subfld; c = c->Np) m = std::min(m, c->Fbox[0]);
    FLD *cells = t->subfld;
    // The successor is fetched first because c may be deleted. A replacement is linked in front of
    // c, so the walk never meets it and cannot lay it out again.
    for (FLD *c = cells->Np, *next = c->Np; c != cells; c = next, next = c->Np) {
        if (!isTallCaption(c, m)) continue;
        // The changes go into a copy; a cell that gets no replacement keeps its own mode.
        fmode mode = c->mode;
        mode.formStyle = kTableStyle;
        mode.areaType = kCellArea;
        mode.letterDir = 1;
        mode.judgeKeisen = 1;
        mode.hline = 1;
        mode.vline = 1;
        mode.forceConnect = 1;
        CellStruct tmp;
        InitCellStruct(&tmp);
        // On failure the nested layout has already freed the lists of tmp, so returning here leaks
        // nothing. Cells replaced earlier in the loop stay replaced.
        if (eng::layoutFieldNested(&tmp, c->Fbox, mode, c, nullptr, ctx) != ENG_OK) {
            return ENG_ERR_MEMORY;
        }
        FLD *replacement = firstCellWithLines(tmp.layoutFld);
        if (replacement != nullptr) {
            // The replacement has to leave its list before tmp is freed below, or it would be
            // freed with it. When nothing was found, c simply stays.
            eng::unlinkFld(replacement);
            eng::linkFldBefore(replacement, c);
            deleteFld(c);
        }
        freeCellStructLists(&tmp);
    }
    return ENG_OK;
}

// Moves cell p in front of cell q of the same list.
void moveBefore(FLD *p, FLD *q) {
    // p and q must be different cells: relinking a cell before itself would cut it out of the list
    // and leave it pointing at itself.
    eng::unlinkFld(p);
    eng::linkFldBefore(p, q);
}

// The flags of a table's cells back to 0.
void clearFlags(FLD *t) {
    for (FLD *c = t->subfld->Np; c != t->subfld; c = c->Np) c->flag = 0;
}

// One table's cells placed on the grid (emptyCells: also the cells without lines). 1 done;
// 0 stop the operation (no cell left); -111.
int placeCells(FLD *t, const LayoutContext *ctx, int32_t nRowBands, int32_t nColBands,
               bool emptyCells) {
    const bool horizontal = ctx->fmode.letterDir == 0;
    // The grid is read with the inner index running fastest: across the columns in horizontal
    // writing, down the rows in vertical writing. For 2 row bands and 3 column bands, g = 4 gives
    // row 2, col 2 horizontally, but row 3, col 1 vertically.
    const int32_t inner = horizontal ? nColBands : nRowBands;
    const int32_t count = nRowBands * nColBands;
    clearFlags(t);
    // Marks where the old cells end, both for the search and for the rollback. In an empty list it
    // is the head itself, and the search is skipped.
    FLD *const lastBefore = t->subfld->Bp;
    for (int32_t g = 0; g < count; ++g) {
        const GRID_CELL &gc = ctx->grid[g];
        FLD *cell = nullptr;
        // Only the cells the table had before this pass; the empty cells it makes have no lines.
        for (FLD *c = t->subfld->Np; lastBefore != t->subfld && c != t->subfld; c = c->Np) {
            const int32_t x = (c->Fbox[0] + c->Fbox[2]) / 2, y = (c->Fbox[1] + c->Fbox[3]) / 2;
            // The cell's centre decides, with the right and bottom edges excluded. The first match
            // in list order wins; a second cell centred in the same grid cell keeps flag 0 and is
            // deleted later. Without emptyCells, a cell without a line list meets that same end
            // and a new empty cell takes its position.
            if ((c->Lp != nullptr || emptyCells) && gc.left <= x && x < gc.right && gc.top <= y &&
                y < gc.bottom) {
                cell = c;
                break;
            }
            if (c == lastBefore) break;
        }
        const bool empty = cell == nullptr;
        if (empty) {
            cell = appendFld(&t->subfld);
            if (cell == nullptr) {
                // Not placed at all: the empty cells of this pass go again.
                while (t->subfld->Bp != lastBefore) deleteFld(t->subfld->Bp);
                clearFlags(t);
                return ENG_ERR_MEMORY;
            }
            // With no text to measure, the new cell takes its mode, character size and spacing
            // from the context.
            cell->mode = ctx->fmode;
            cell->mode.areaType = kCellArea;
            cell->rectW = static_cast<int16_t>(ctx->charW);
            cell->rectH = static_cast<int16_t>(ctx->charH);
            cell->interW = static_cast<int16_t>(horizontal ? ctx->gapX : ctx->gapY);
            cell->lineH = static_cast<int16_t>(horizontal ? ctx->lineH : ctx->columnW);
        }
        cell->row = g / inner + 1;
        cell->col = g % inner + 1;
        cell->tblX = gc.left;
        cell->tblY = gc.top;
        cell->tblWidth = gc.right - gc.left + 1;
        cell->tblHeight = gc.bottom - gc.top + 1;
        // Marks the cell as placed, which saves it from the deletion after the loop.
        cell->flag = 1;
        if (empty) {
            // There is no text box to keep, so the middle of the grid cell stands for it. For left
            // 100 and right 199 the width is 100, and the box runs from 130 to 169.
            const int32_t w = cell->tblWidth, h = cell->tblHeight;
            cell->Fbox[0] = gc.left + w * 30 / 100;
            cell->Fbox[1] = gc.top + h * 30 / 100;
            cell->Fbox[2] = gc.right - w * 30 / 100;
            cell->Fbox[3] = gc.bottom - h * 30 / 100;
        }
    }
    for (FLD *c = t->subfld->Np, *next = c->Np; c != t->subfld; c = next, next = c->Np) {
        if (c->flag == 0) {
            deleteFld(c);
        } else {
            c->flag = 0;
        }
    }
    if (countFld(t->subfld) == 0) {
        freeFldList(&t->subfld);
        return 0;
    }
    // col runs from 1 to inner, so keys rise in reading order without ties between positions: with
    // inner = 3, row 1 col 3 gives 6 and row 2 col 1 gives 7.
    auto key = [inner](const FLD *c) { return c->row * inner + c->col; };
    FLD *head = t->subfld;
    // Insertion sort inside the list: the cells before c are already in order, and c moves in
    // front of the first one whose key is not smaller. This is needed because new empty cells were
    // appended at the end.
    for (FLD *c = head->Np->Np, *next = c->Np; c != head; c = next, next = c->Np) {
        for (FLD *q = head->Np; q != c; q = q->Np) {
            if (key(q) >= key(c)) {
                moveBefore(c, q);
                break;
            }
        }
    }
    return ENG_OK;
}

}  // namespace

namespace eng {

// Relies on a circular list with a head, so both neighbours exist. The links of fld itself stay as
// they were; the caller has to relink or delete it.
void unlinkFld(FLD *fld) {
    fld->Bp->Np = fld->Np;
    fld->Np->Bp = fld->Bp;
}

// fld must not be in a list at this point. Passing the list head as before appends at the end.
void linkFldBefore(FLD *fld, FLD *before) {
    fld->Np = before;
    fld->Bp = before->Bp;
    // The old predecessor is reached through before->Bp, so this has to come before the next line
    // overwrites that link.
    before->Bp->Np = fld;
    before->Bp = fld;
}

// tmp has to be initialised by the caller. On success the caller owns its lists and must free
// them; on any failure they are freed here, and the result is the memory error whatever the cause.
int layoutFieldNested(CellStruct *tmp, const int32_t *box, const fmode &mode, const FLD *source,
                      RuledLinePair *ruledLines, LayoutContext *ctx) {
    FLD *user = appendFld(&tmp->userFld);
    if (user == nullptr) {
        freeCellStructLists(tmp);
        return ENG_ERR_MEMORY;
    }
    std::copy(box, box + 4, user->Fbox);
    user->mode = mode;
    user->col = -1;
    user->flag = source->flag;
    // Deep copies, because tmp and the source field are freed separately and shared lists would be
    // freed twice.
    if ((source->delfld != nullptr && copyFldListDeep(source->delfld, &user->delfld) != ENG_OK) ||
        (source->delp != nullptr && copyRecgList(source->delp, &user->delp) != ENG_OK)) {
        freeCellStructLists(tmp);
        return ENG_ERR_MEMORY;
    }
    // The context's page is the first image of its ImageInfo (the region layout keeps the
    // halvings beside it).
    auto *info = reinterpret_cast<ImageInfo *>(ctx->pict);
    const int status = layoutEachUserField(tmp, info, ctx->orgPict, ruledLines, 1, ctx->altPict);
    if (status != ENG_OK) {
        freeCellStructLists(tmp);
        return ENG_ERR_MEMORY;
    }
    freeFldList(&tmp->restoreFld);
    return ENG_OK;
}

}  // namespace eng

int relayoutTallTableCells(FLD *list, LayoutContext *ctx) {
    if (list == nullptr || ctx == nullptr) return ENG_OK;
    for (FLD *t = list->Np; t != list; t = t->Np) {
        if (!isTableWithCells(t)) continue;
        if (relayoutTallCellsOf(t, ctx) != ENG_OK) return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}

int assignTableCellsFromGrid(FLD *list, LayoutContext *ctx) {
    // The build form decides whether existing cells without lines may be placed; the variant below
    // takes that choice as an argument.
    return eng::assignTableCellsFromGridAs(list, ctx, eng::layoutBuildForm().emptyTableCellsPlaced);
}

int eng::assignTableCellsFromGridAs(FLD *list, LayoutContext *ctx, bool emptyCells) {
    if (list == nullptr || ctx == nullptr || ctx->grid == nullptr) return ENG_OK;
    // Separators bound the bands, so 4 row separators make 3 row bands. Fewer than two in either
    // direction leave no grid cell, and the tables stay unchanged.
    const int32_t nRowBands = ctx->rowSepCount - 1, nColBands = ctx->colSepCount - 1;
    if (nRowBands <= 0 || nColBands <= 0) return ENG_OK;
    for (FLD *t = list->Np; t != list; t = t->Np) {
        // An empty cell list is accepted here, unlike in isTableWithCells: such a table gets one
        // empty cell for each grid cell.
        if (t->mode.areaType != kTableRectArea || t->subfld == nullptr) continue;
        const int status = placeCells(t, ctx, nRowBands, nColBands, emptyCells);
        if (status == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
        if (status == 0) return ENG_OK;
    }
    return ENG_OK;
}

int relayoutTableFields(CellStruct *cells, LayoutContext *ctx) {
    if (cells == nullptr || ctx == nullptr || cells->layoutFld == nullptr) return ENG_OK;
    FLD *list = cells->layoutFld;
    // The new field goes in front of q and the successor is already known, so a fresh result is
    // not laid out a second time.
    for (FLD *q = list->Np, *next = q->Np; q != list; q = next, next = q->Np) {
        if (q->mode.areaType != kTableRectArea) continue;
        fmode mode = q->mode;
        mode.formStyle = kTableStyle;
        mode.areaType = kCellArea;
        mode.judgeKeisen = 1;
        CellStruct tmp;
        InitCellStruct(&tmp);
        if (eng::layoutFieldNested(&tmp, q->Fbox, mode, q, ctx->ruledLines, ctx) != ENG_OK) {
            return ENG_ERR_MEMORY;
        }
        for (int pass = 0; pass < 2; ++pass) {
            FLD **from = pass == 0 ? &tmp.hRuleFld : &tmp.vRuleFld;
            FLD **to = pass == 0 ? &cells->hRuleFld : &cells->vRuleFld;
            if (*from == nullptr) continue;
            // The ruled lines found inside the table join the page's lists before tmp is freed.
            // Numbering and the clearing of attached lists then run over the whole joined list,
            // not only over the added lines.
            if (spliceFldList(from, to) != ENG_OK) {
                freeCellStructLists(&tmp);
                return ENG_ERR_MEMORY;
            }
            numberFldList(*to);
            for (FLD *f = (*to)->Np; f != *to; f = f->Np) {
                freeLineFldList(&f->Lp);
                freeRecgList(&f->delp);
            }
        }
        // Just the first field of the nested result is kept; the others go with tmp. If the layout
        // found no field, q is still deleted and nothing takes its place.
        if (countFld(tmp.layoutFld) > 0) {
            FLD *first = tmp.layoutFld->Np;
            eng::unlinkFld(first);
            eng::linkFldBefore(first, q);
        }
        deleteFld(q);
        freeCellStructLists(&tmp);
    }
    return ENG_OK;
}

int growTablesToCells(FLD *list) {
    if (list == nullptr) return ENG_OK;
    for (FLD *t = list->Np; t != list; t = t->Np) {
        if (!isTableWithCells(t)) continue;
        for (const FLD *c = t->subfld->Np; c != t->subfld; c = c->Np) {
            // Cells without text are left out, since their boxes are not measured from text. The
            // table's box can only grow: 100 to 500 with a text cell from 90 to 520 becomes 90 to
            // 520.
            if (countLineFld(c->Lp) == 0) continue;
            t->Fbox[0] = std::min(t->Fbox[0], c->Fbox[0]);
            t->Fbox[1] = std::min(t->Fbox[1], c->Fbox[1]);
            t->Fbox[2] = std::max(t->Fbox[2], c->Fbox[2]);
            t->Fbox[3] = std::max(t->Fbox[3], c->Fbox[3]);
        }
    }
    return ENG_OK;
}
