/*
 * fields_from_blocks.cpp: the box tree of a region becomes the field list recognition reads.
 *
 *   Fields              makeFldsFromBlocksH, makeFldsFromBlocksV, numberFldListByAreaType
 *   Block trees         sortGroupTreeH, sortGroupTreeV, fldCharsToBoxes
 *
 * One text field per block (its lines as LINE_FLDs, their characters as RECGs), one field per
 * picture, one per table region, or in table mode one table field whose sub-fields are the
 * cells. Every field carries a copy of the working mode record and of the context's excluded
 * fields and registered rectangles; rows number the fields in the order they are made.
 */
#include <algorithm>

#include "block_steps.h"
#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "mode_codes.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using eng::kCellArea;
using eng::kMixedStyle;
using eng::kPictureArea;
using eng::kTableRectArea;
using eng::kTableStyle;
using eng::kTextArea;
using eng::kTextStyle;
constexpr int32_t kMaxMembers = 5000;  // more lines in a block, characters in a line: dropped
constexpr int kCharKindWord = 7;       // the character-kind word of a LINE_FLD

template <bool Vertical>
struct FieldMaker {
    LayoutContext *ctx;

    // A new field at the end of *list: the box, the row, col -1, the working mode record and
    // copies of the excluded fields and registered rectangles. Null when memory runs out (the
    // field may then stay without its copies).
    FLD *field(FLD **list, const int32_t *box, int32_t row, bool &failed) const {
        FLD *f = appendFld(list);
        if (f == nullptr) {
            failed = true;
            return nullptr;
        }
        std::copy(box, box + 4, f->Fbox);
        f->row = row;
        f->col = -1;
        f->mode = ctx->fmode;
        if (copyFldList(ctx->delfld, &f->delfld) != ENG_OK ||
            copyRecgList(ctx->delp, &f->delp) != ENG_OK) {
            failed = true;
            return nullptr;
        }
        return f;
    }

    // The measures a text field or a cell carries.
    void textMeasures(FLD *f, int16_t flag) const {
        f->rectW = static_cast<int16_t>(ctx->charW);
        f->rectH = static_cast<int16_t>(ctx->charH);
        f->interW = static_cast<int16_t>(Vertical ? ctx->gapY : ctx->gapX);
        f->lineH = static_cast<int16_t>(Vertical ? ctx->columnW : ctx->lineH);
        f->flag = flag;
    }

    // The block's lines and characters into the field. 1; -111.
    int lines(FLD *f, const COMP_BOX *block) const {
        const COMP_BOX *lineList = block->memberList;
        if (countBoxList(lineList) == 0 || countBoxList(lineList) > kMaxMembers) return ENG_OK;
        for (const COMP_BOX *l = lineList->next; l != lineList; l = l->next) {
            if (countBoxList(l->memberList) > kMaxMembers) continue;
            LINE_FLD *line = appendLineFld(&f->Lp);
            if (line == nullptr) return ENG_ERR_MEMORY;
            std::copy(l->box, l->box + 4, line->box);
            line->lineWord[kCharKindWord] = f->mode.charKind;
            const COMP_BOX *chars = l->memberList;
            if (chars == nullptr) continue;
            for (const COMP_BOX *c = chars->next; c != chars; c = c->next) {
                RECG *r = appendRecg(&line->Rp);
                if (r == nullptr) return ENG_ERR_MEMORY;
                std::copy(c->box, c->box + 4, r->box);
                r->recgWordA = static_cast<uint16_t>(c->group);
            }
            if (Vertical) {
                sortRecgByTop(line->Rp);
            } else {
                sortRecgByLeft(line->Rp);
            }
        }
        return ENG_OK;
    }

    // A text field (or a cell) of the block. 1; -111.
    int blockField(FLD **list, const COMP_BOX *block, int32_t row, bool cell) const {
        bool failed = false;
        FLD *f = field(list, block->box, row, failed);
        if (failed) return ENG_ERR_MEMORY;
        if (cell) {
            f->mode.areaType = kCellArea;
        } else {
            if (f->mode.formStyle == kMixedStyle) f->mode.formStyle = kTextStyle;
            f->mode.areaType = kTextArea;
        }
        f->mode.letterDir = block->dir;
        textMeasures(f, block->kind);
        return lines(f, block);
    }

    // A table field over the table region (mixed mode, or table mode without a hand-set
    // table): its ruled-line presence from the region's group unless the mode fixes it.
    int tableRegionField(FLD **list, const COMP_BOX *region, int32_t row) const {
        bool failed = false;
        FLD *f = field(list, region->box, row, failed);
        if (failed) return ENG_ERR_MEMORY;
        f->col = 0;
        f->mode.formStyle = kTableStyle;
        f->mode.areaType = kTableRectArea;
        f->mode.letterDir = region->dir;
        if (ctx->fmode.judgeKeisen != 1) {
            f->mode.hline = region->group == 1 || region->group == 2 ? 0 : 1;
            f->mode.vline = region->group == 1 || region->group == 3 ? 0 : 1;
            f->mode.judgeKeisen = 1;
        }
        return ENG_OK;
    }

    // One table field over the whole region; keisenHand sets judgeKeisen 1.
    FLD *regionTableField(FLD **list, bool keisenHand, bool &failed) const {
        FLD *f = field(list, ctx->regionRect, 1, failed);
        if (failed) return nullptr;
        f->col = 0;
        f->mode.formStyle = kTableStyle;
        f->mode.areaType = kTableRectArea;
        if (keisenHand) f->mode.judgeKeisen = 1;
        return f;
    }

    int make(FLD **list) const {
        refreshGroupBoxes(ctx->compList);
        const int status = makeAll(list);
        if (status != ENG_OK) return status;
        if (*list != nullptr) {
            removeDeletedFlds(*list);
            if (Vertical) {
                sortFldByRightDesc(*list);
            } else {
                sortFldByTop(*list);
            }
        }
        return ENG_OK;
    }

    int makeAll(FLD **list) const {
        const uint8_t style = ctx->fmode.formStyle;
        COMP_BOX *blocks = ctx->compList;
        int32_t row = 1;
        if (style != kTableStyle) {
            if (countBoxList(blocks) > 0) {
                for (const COMP_BOX *b = blocks->next; b != blocks; b = b->next) {
                    const int status = blockField(list, b, row++, false);
                    if (status != ENG_OK) return status;
                }
            } else {
                bool failed = false;
                FLD *f = field(list, ctx->regionRect, row++, failed);
                if (failed) return ENG_ERR_MEMORY;
                f->mode.formStyle = kTextStyle;
                f->mode.areaType = kTextArea;
                f->mode.letterDir = ctx->fmode.letterDir;
                textMeasures(f, 0);
            }
            if (style == kTextStyle) return ENG_OK;
            if (const COMP_BOX *large = ctx->largeList) {
                for (const COMP_BOX *g = large->next; g != large; g = g->next) {
                    bool failed = false;
                    FLD *f = field(list, g->box, row++, failed);
                    if (failed) return ENG_ERR_MEMORY;
                    f->mode.areaType = kPictureArea;
                }
            }
            if (style != kMixedStyle || ctx->tableList == nullptr) return ENG_OK;
            const COMP_BOX *tables = ctx->tableList;
            for (const COMP_BOX *t = tables->next; t != tables; t = t->next) {
                const int status = tableRegionField(list, t, row++);
                if (status != ENG_OK) return status;
            }
            return ENG_OK;
        }
        if (ctx->fmode.judgeKeisen != 0) {
            bool failed = false;
            FLD *table = regionTableField(list, true, failed);
            if (failed) return ENG_ERR_MEMORY;
            if (countBoxList(blocks) == 0) return ENG_OK;
            int32_t cellRow = 2;
            for (const COMP_BOX *b = blocks->next; b != blocks; b = b->next) {
                const int status = blockField(&table->subfld, b, cellRow++, true);
                if (status != ENG_OK) return status;
            }
            return ENG_OK;
        }
        if (const COMP_BOX *tables = ctx->tableList) {
            for (const COMP_BOX *t = tables->next; t != tables; t = t->next) {
                const int status = tableRegionField(list, t, row++);
                if (status != ENG_OK) return status;
            }
            return ENG_OK;
        }
        bool failed = false;
        regionTableField(list, false, failed);
        return failed ? ENG_ERR_MEMORY : ENG_OK;
    }
};

}  // namespace

/*
 * makeFldsFromBlocksH
 *   in/out: ctx, compList refreshed (empty blocks deleted, the others' boxes the unions of
 *           their lines); list, the fields appended, then the whole list sorted by top
 *   Return: 1; -111 when a node or a list copy cannot be had (what was appended stays)
 * Notes:
 *   1. Outside table mode: a text field per block, or one over regionRect when there is no
 *      block; then, unless the mode is TEXT_MODE, a picture field per large box, and in
 *      MIXED_MODE a table field per table region. In TABLE_MODE: with judgeKeisen set, one
 *      table field over the region with a cell per block (rows from 2); else a table field
 *      per table region, or one over the region when there is no table list.
 *   2. A block of more than 5000 lines gives a field without lines; a line of more than
 *      5000 characters is left out. The characters of a line are sorted by left.
 *   3. Fields of DELETE_MODE are removed again before the sort.
 */
int makeFldsFromBlocksH(LayoutContext *ctx, FLD **list) {
    if (ctx == nullptr || list == nullptr) return ENG_ERR_PARAM;
    return FieldMaker<false>{ctx}.make(list);
}

/* makeFldsFromBlocksV: the same for vertical writing (interW gapY, lineH columnW, characters by
 * top, the list by descending right). */
int makeFldsFromBlocksV(LayoutContext *ctx, FLD **list) {
    if (ctx == nullptr || list == nullptr) return ENG_ERR_PARAM;
    return FieldMaker<true>{ctx}.make(list);
}

/* numberFldListByAreaType: row 1, 2, ... and col -1 for the fields of the area code. */
void numberFldListByAreaType(FLD *list, int16_t areaCode) {
    if (list == nullptr) return;
    int32_t row = 1;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (static_cast<int16_t>(static_cast<int8_t>(f->mode.areaType)) != areaCode) continue;
        f->row = row++;
        f->col = -1;
    }
}

/* sortGroupTreeH: the group tree sorted to the depth (see block_steps.h). */
void sortGroupTreeH(COMP_BOX *list, int32_t depth) {
    if (list == nullptr || depth < 0 || depth > 2) return;
    sortBoxListByTop(list);
    if (depth == 0) return;
    for (COMP_BOX *g = list->next; g != list; g = g->next) {
        sortBoxListByTop(g->memberList);
        if (depth < 2 || g->memberList == nullptr) continue;
        for (COMP_BOX *m = g->memberList->next; m != g->memberList; m = m->next) {
            sortBoxListByLeft(m->memberList);
        }
    }
}

/* sortGroupTreeV: the same by descending right, the members' members by top. 1; -111. */
int sortGroupTreeV(COMP_BOX *list, int32_t depth) {
    if (list == nullptr || depth < 0 || depth > 2) return ENG_OK;
    if (quickSortBoxListByRightDesc(list) != ENG_OK) return ENG_ERR_MEMORY;
    if (depth == 0) return ENG_OK;
    for (COMP_BOX *g = list->next; g != list; g = g->next) {
        if (g->memberList == nullptr) continue;
        if (quickSortBoxListByRightDesc(g->memberList) != ENG_OK) return ENG_ERR_MEMORY;
        if (depth < 2) continue;
        for (COMP_BOX *m = g->memberList->next; m != g->memberList; m = m->next) {
            sortBoxListByTop(m->memberList);
        }
    }
    return ENG_OK;
}

/* fldCharsToBoxes: a box with each character's rectangle appended to *list. 1; -111. */
int fldCharsToBoxes(const FLD *fld, COMP_BOX **list) {
    if (fld == nullptr || list == nullptr || fld->Lp == nullptr) return ENG_OK;
    for (const LINE_FLD *l = fld->Lp->Np; l != fld->Lp; l = l->Np) {
        if (l->Rp == nullptr) continue;
        for (const RECG *r = l->Rp->Np; r != l->Rp; r = r->Np) {
            COMP_BOX *b = appendBoxNode(list);
            if (b == nullptr) return ENG_ERR_MEMORY;
            std::copy(r->box, r->box + 4, b->box);
        }
    }
    return ENG_OK;
}
