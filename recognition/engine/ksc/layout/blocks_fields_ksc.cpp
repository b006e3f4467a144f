/*
 * blocks_fields_ksc.cpp: the Korean horizontal blocks and fields.
 *
 *   Korean decisions   buildSeparatorGridH_KSC, verifyIsolatedCharsByRecognition_KSC,
 *                      decideBlockDirectionsH_KSC, findProjectionValleys_KSC,
 *                      assignTableCellsFromGrid_KSC, rerecognizeBracketedText_KSC
 *   Nested runs        relayoutBlocksH_KSC, relayoutBlocksByBaselines_KSC, layoutOneField_KSC
 *   Engine steps       addLineGapSeparatorsH_KSC .. deleteFldsInsideConfirmedPicts_KSC
 *
 * The engine's steps run on this build's record. The grid, the profile valleys and the table
 * cells reach the engine's callers compiled here through the build's layout form
 * (layout_context_ksc.cpp); the bracket re-reading's blank is the build profile's 0xA1A1. The
 * nested runs are the engine's bodies, whose context set-up and release names reach
 * clearLayoutContext_KSC and freeLayoutContextLists_KSC in this build: the nested context is a
 * local record, cleared, and its lists are released on every way out.
 */
#include "blocks_fields_ksc.h"

#include <algorithm>
#include <cstdint>

#include "chn_stage.h"
#include "common_boxes.h"
#include "enomen.h"
#include "ksc_stage.h"
#include "layout/block_steps.h"
#include "layout/field_steps.h"
#include "layout/layout_stage.h"
#include "layout/layout_steps.h"
#include "layout/separator_steps.h"
#include "layout/table_steps.h"
#include "rects.h"
#include "segmentation/field_recog_stage.h"
#include "base/boxes_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

constexpr int32_t kMaxValleys = 100;
constexpr uint8_t kTableStyle = 255;
constexpr uint8_t kMixedH = 2;

int64_t areaOf(const int32_t *r) {
    return (int64_t{r[2]} - r[0] + 1) * (int64_t{r[3]} - r[1] + 1);
}

// The crossing of two separators (the lines through them), rounded.
void crossing(int32_t *point, const SEPARATOR_ITEM &row, const SEPARATOR_ITEM &column) {
    const int32_t a[4] = {row.x0, row.y0, row.x1, row.y1};
    const int32_t b[4] = {column.x0, column.y0, column.x1, column.y1};
    intersectSegments(point, a, b);
}

// A recogniser's status: -110 and -111 are -111, any other failure 0, success 1.
int readerStatus(int status) {
    if (status == -110 || status == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    return status > 0 ? ENG_OK : 0;
}

// The lone character of line l read as the Korean build reads it: 1 with *dist its best
// distance; 0 a set-up or the reading failed; -111.
int readLoneChar(int16_t *dist, const LayoutContext *ctx, const COMP_BOX *l) {
    RECG recg{};
    clearRecgResult(&recg);
    std::copy(l->box, l->box + 4, recg.box);
    const fmode &mode = ctx->fmode;
    setLineRecgMode(mode.modeFlagB); /* lineRecgMode */
    const int32_t classifier = eng::getClassifierMode();
    if (classifier != 0) {
        eng::selectClassifierSubset_KSC(0);
    } else if (eng::selectCharKindSet_KSC(mode.charKind) <= 0 || eng::setCharZoomMode_CHN(2) <= 0) {
        return 0;
    }
    const uint8_t recogLang = mode.modeSpareA;
    int status = 0;
    if (recogLang == 1 || (recogLang == 0 && mode.charKind == 1)) {
        eng::selectClassifierSubset_KSC(2);
        status = recognizeBoxByClassifier_KSC(ctx->pict, &recg);
    } else if (classifier != 0) {
        status = recognizeBoxByClassifier_KSC(ctx->pict, &recg);
    } else {
        status = recognizeBoxByDictionary(ctx->pict, &recg, nullptr);
    }
    *dist = recg.dist[0];
    return readerStatus(status);
}

// Whether block o goes into vertical block b (the second pass of the block directions).
bool absorbs(const LayoutContext_KSC *ctx, const COMP_BOX *b, const COMP_BOX *o, int32_t w,
             int32_t h, double fifth) {
    const int32_t *B = b->box, *O = o->box;
    if (!(O[2] >= B[0] && O[3] >= B[1] && B[3] >= O[1] && B[2] >= O[0])) return false;
    int32_t u[4] = {B[0], B[1], B[2], B[3]};
    eng::widen(u, O);
    if (boxListCrossesHLine(ctx->hRuleList, u) == 1 ||
        anyOtherBoxOverlapsRect(ctx->largeList, u, b, o) == 1 ||
        anyOtherBoxOverlapsRect(ctx->tableList, u, b, o) == 1) {
        return false;
    }
    if (o->dir == 1) return true;
    if (eng::widthOf(O) >= w && eng::heightOf(O) >= h) return false;
    return fifth > static_cast<double>(areaOf(O));
}

// Small blocks overlapping a vertical block absorbed into it; the search starts again from
// the first block after each.
void absorbIntoVerticalBlocks(LayoutContext_KSC *ctx) {
    COMP_BOX *blocks = ctx->compList;
    const int32_t w = ctx->charW * 230 / 100, h = ctx->charH * 230 / 100;
    bool absorbed = true;
    while (absorbed) {
        absorbed = false;
        for (COMP_BOX *b = blocks->next; b != blocks && !absorbed; b = b->next) {
            if (b->dir != 1) continue;
            const double fifth = 0.2 * static_cast<double>(areaOf(b->box));
            for (COMP_BOX *o = blocks->next; o != blocks; o = o->next) {
                if (o == b || !absorbs(ctx, b, o, w, h, fifth)) continue;
                eng::widen(b->box, o->box);
                deleteBoxNode(o);  // with its lines: they do not move into b
                absorbed = true;
                break;
            }
        }
    }
}

void setEveryDir(COMP_BOX *blocks, uint8_t dir) {
    for (COMP_BOX *b = blocks->next; b != blocks; b = b->next) b->dir = dir;
}

}  // namespace

/*
 * buildSeparatorGridH_KSC
 *   in/out: ctx, cellGrid replaced
 *   Return: 1; -111 (cellGrid null)
 * Notes:
 *   1. rows = hSepCount - 1, cols = vSepCount - 1; either at most 0: 1, cellGrid kept.
 *   2. Cell (i, j), entry i x cols + j: (left, top) the crossing of hSeps[i] with vSeps[j],
 *      (right, bottom) that of hSeps[i + 1] with vSeps[j + 1], stored as they come (a cell is
 *      ordered when the separators are).
 */
int eng::buildSeparatorGridH_KSC(LayoutContext_KSC *ctx) {
    const int32_t rows = ctx->rowSepCount - 1, cols = ctx->colSepCount - 1;
    if (rows <= 0 || cols <= 0) return ENG_OK;
    FREE(ctx->grid, 0);
    ctx->grid = nullptr;
    const auto cells = static_cast<unsigned long>(rows) * static_cast<unsigned long>(cols);
    ctx->grid = static_cast<GRID_CELL *>(CALLOC(cells, sizeof(GRID_CELL)));
    if (ctx->grid == nullptr) return ENG_ERR_MEMORY;
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t j = 0; j < cols; ++j) {
            GRID_CELL &c = ctx->grid[static_cast<long>(i) * cols + j];
            int32_t p[2];
            crossing(p, ctx->rowSeps[i], ctx->colSeps[j]);
            c.left = p[0];
            c.top = p[1];
            crossing(p, ctx->rowSeps[i + 1], ctx->colSeps[j + 1]);
            c.right = p[0];
            c.bottom = p[1];
        }
    }
    return ENG_OK;
}

/*
 * verifyIsolatedCharsByRecognition_KSC
 *   in/out: ctx, its compBoxes of blocks of lines
 *   Return: 1; -111 from a recogniser's memory status (-110, -111) or the region classifier
 * Notes:
 *   1. A line of one roughly square box (80 x height < 100 x width, 80 x width < 100 x
 *      height) is read: with a classifier mode subset 0, else the kind set of charKind and
 *      zoom mode 2; recogLang 1, or 0 with charKind 1, reads with subset 2 by the classifier,
 *      else a classifier mode reads by the classifier and none by the dictionary path. Over
 *      1700 the line is deleted. The subset selected stays after the pass.
 *   2. Then the engine's test against the first overlapping large box (kind 101): a line
 *      covering less than 35 % of its rectangle goes when the region classifier calls it a
 *      picture.
 *   3. A failing set-up or reading ends the pass with 1; the group boxes are refreshed on
 *      every way out but -111. The pass is the engine's (verifyIsolatedCharsAs) with this
 *      reading.
 */
int eng::verifyIsolatedCharsByRecognition_KSC(LayoutContext_KSC *ctx) {
    return verifyIsolatedCharsAs(ctx, readLoneChar);
}

/*
 * decideBlockDirectionsH_KSC
 *   in/out: ctx, the direction mark (dir) of every block of compBoxes
 *   Return: 1; -111
 * Notes:
 *   1. Table form style (255): dir 1 for letterDir 1 or 3, else 0. letterDir other than 2:
 *      every dir 0.
 *   2. letterDir 2: every block laid out again (relayoutBlockMixed_KSC); the engine's merge of
 *      close vertical blocks; mergeCloseGroupBoxes; then for each vertical block B a block O
 *      overlapping it whose union with B no horizontal ruled line crosses and no other large
 *      box or table box overlaps is absorbed when vertical, or when smaller than 230 % of the
 *      character size either way and under a fifth of B's area: B grows to the union, O goes
 *      with its lines, and the search starts again from the first block.
 */
int eng::decideBlockDirectionsH_KSC(LayoutContext_KSC *ctx) {
    COMP_BOX *blocks = ctx->compList;
    if (countBoxList(blocks) == 0) return ENG_OK;
    const uint8_t letterDir = ctx->fmode.letterDir;
    if (ctx->fmode.formStyle == kTableStyle) {
        setEveryDir(blocks, letterDir == 1 || letterDir == 3 ? 1 : 0);
        return ENG_OK;
    }
    if (letterDir != kMixedH) {
        setEveryDir(blocks, 0);
        return ENG_OK;
    }
    for (COMP_BOX *b = blocks->next; b != blocks; b = b->next) {
        if (relayoutBlockMixed_KSC(b, ctx) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    }
    if (mergeCloseVerticalBlocksH(ctx) != ENG_OK) return ENG_ERR_MEMORY;
    if (mergeCloseGroupBoxes(ctx) != ENG_OK) return ENG_ERR_MEMORY;
    absorbIntoVerticalBlocks(ctx);
    return ENG_OK;
}

/*
 * findProjectionValleys_KSC
 *   out: rows, the valley rows plus the group's top (CALLOC, only when count > 0); count
 *   in:  profile, n values along the group's height; group; ctx, lineH (L)
 *   Return: 1; 0 a window's minimum above 35 % of the mean (nothing allocated, count 0); -111
 * Notes:
 *   1. Windows [d, end): the first d = L - 40 % of L, end = L + 40 % of L; a profile shorter
 *      than end has no valley. The last of equal minima is the valley; a window whose start
 *      reaches its end takes the value at its start, and one starting at or past the end of
 *      the profile ends the search (a line height under 3 pixels), so nothing past it is read.
 *   2. A valley further down than n - 80 % of L ends the search unrecorded; at most 100 are
 *      recorded; the next window runs from the valley + (L - 40 %) to the valley + (L + 40 %),
 *      and ends the search when that passes n.
 */
int eng::findProjectionValleys_KSC(int32_t **rows, int32_t *count, const int32_t *profile,
                                   int32_t n, const COMP_BOX *group, const LayoutContext_KSC *ctx) {
    *rows = nullptr;
    *count = 0;
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i) sum += profile[i];
    const int64_t mean = n > 0 ? sum / n : 0;
    const int32_t L = ctx->lineH;
    const int32_t step = L - L * 40 / 100;
    int32_t end = L + L * 40 / 100;
    if (n < end) return ENG_OK;
    int32_t found[kMaxValleys];
    int32_t k = 0;
    int32_t d = step;
    while (k < kMaxValleys && d < n) {
        int32_t m = d;
        for (int32_t y = d + 1; y < end; ++y) {
            if (profile[y] <= profile[m]) m = y;
        }
        if (profile[m] > mean * 35 / 100) return 0;
        if (m > n - L * 80 / 100) break;
        found[k++] = m + group->box[1];
        d = m + step;
        end = m + L + L * 40 / 100;
        if (end > n) break;
    }
    if (k == 0) return ENG_OK;
    *rows = static_cast<int32_t *>(CALLOC(static_cast<unsigned long>(k), sizeof(int32_t)));
    if (*rows == nullptr) return ENG_ERR_MEMORY;
    std::copy(found, found + k, *rows);
    *count = k;
    return ENG_OK;
}

int eng::assignTableCellsFromGrid_KSC(FLD *list, LayoutContext_KSC *ctx) {
    return assignTableCellsFromGridAs(list, ctx, true);
}

int eng::rerecognizeBracketedText_KSC(FLD *fld, CPict *page, CPict *altPict) {
    return rerecognizeBracketedText(fld, page, altPict);
}

int eng::relayoutBlocksH_KSC(LayoutContext_KSC *ctx) {
    return relayoutBlocksH(ctx);
}

int eng::relayoutBlocksByBaselines_KSC(LayoutContext_KSC *ctx) {
    return relayoutBlocksByBaselines(ctx);
}

int eng::layoutOneField_KSC(FLD *fld, CPict *page, RuledLinePair *pageLines) {
    return layoutOneField(fld, page, pageLines);
}

int eng::addLineGapSeparatorsH_KSC(LayoutContext_KSC *ctx) {
    return addLineGapSeparatorsH(ctx);
}

int eng::mergeLinesWithinColumnsH_KSC(LayoutContext_KSC *ctx) {
    return mergeLinesWithinColumnsH(ctx);
}

int eng::addSeparatorFlds_KSC(LayoutContext_KSC *ctx, CellStruct *cells) {
    return addSeparatorFlds(ctx, cells);
}

int eng::splitBlocksAtWideGapsH_KSC(LayoutContext_KSC *ctx) {
    return splitBlocksAtWideGapsH(ctx);
}

int eng::mergeBlocksInGridCellsH_KSC(LayoutContext_KSC *ctx) {
    return mergeBlocksInGridCellsH(ctx);
}

int eng::joinLinesAcrossSmallGapsH_KSC(LayoutContext_KSC *ctx) {
    return joinLinesAcrossSmallGapsH(ctx);
}

int eng::deleteHalftoneCharBoxes_KSC(LayoutContext_KSC *ctx) {
    return deleteHalftoneCharBoxes(ctx);
}

int eng::splitGroupAtXGaps_KSC(COMP_BOX **groups, COMP_BOX *group, LayoutContext_KSC *ctx,
                               int32_t first) {
    return findSplitGapsAlongX(groups, group, ctx, first);
}

int eng::splitLongLinesAtGapsH_KSC(LayoutContext_KSC *ctx) {
    return splitLongLinesAtGapsH(ctx);
}

int eng::splitTallGroupsAtGapsH_KSC(LayoutContext_KSC *ctx) {
    return splitTallGroupsAtGapsH(ctx);
}

int eng::splitBoxesAtRows_KSC(COMP_BOX **list, const int32_t *rows, int32_t count,
                              LayoutContext_KSC *ctx) {
    return cutTallBoxesAtRows(*list, rows, count, ctx);
}

int eng::makeFldsFromBlocksH_KSC(LayoutContext_KSC *ctx, FLD **list) {
    return makeFldsFromBlocksH(ctx, list);
}

int eng::relayoutTallTableCells_KSC(FLD *list, LayoutContext_KSC *ctx) {
    return relayoutTallTableCells(list, ctx);
}

int eng::relayoutTableFields_KSC(CellStruct *cells, LayoutContext_KSC *ctx) {
    return relayoutTableFields(cells, ctx);
}

int eng::deleteTinyAndNestedFlds_KSC(FLD *list, LayoutContext_KSC *ctx) {
    return deleteTinyAndNestedFlds(list, ctx);
}

int eng::deleteBorderRuledLineFlds_KSC(CellStruct *cells, LayoutContext_KSC *ctx) {
    return deleteBorderRuledLineFlds(cells, ctx);
}

int eng::relayoutFieldsMixedH_KSC(CellStruct *cells, LayoutContext_KSC *ctx) {
    return relayoutFieldsMixedH(cells, ctx);
}

int eng::deleteFldsInsideConfirmedPicts_KSC(LayoutContext_KSC *ctx, FLD **list) {
    return deleteFldsInsideConfirmedPicts(ctx, list);
}
