/*
 * vertical_ksc.cpp: the Korean vertical writing.
 *
 *   Blocks of columns   groupLinesIntoBlocksV_KSC, splitBlockAtMisfitLinesV_KSC,
 *                       splitBlocksV_KSC, mergeLinesWithinColumnsV_KSC
 *   Cell grid           buildSeparatorGridV_KSC
 *   Block directions    relayoutBlockMixed_KSC, decideBlockDirectionsV_KSC,
 *                       decideDirectionByLineSpread_KSC
 *   Restored areas      splitUnderlinedLargeBoxesV_KSC
 *   Engine steps        classifyBoxesV_KSC ... relayoutFieldsMixedV_KSC
 *
 * Most vertical steps are the engine's, compiled for this build's record. The build's layout
 * form (layout_context_ksc.cpp) carries three decisions into them, so the engine's callers
 * compiled here take them too: columns join a block by distance on either side (a column to
 * the right measured from the block's left edge to the column's right edge) and the block
 * grows on all sides; the columns of a block are all weighed against each other; the
 * relabelling after a side line is removed erases the specks it drops. The block direction of
 * mixed writing and the direction by line spread are this file's own, and the form hands the
 * engine's callers of relayoutBlockMixed and decideDirectionByTrialSpread to them. Their
 * nested contexts live on the heap (the record is 120 KB and nested runs stack up) and are
 * released on every way out.
 */
#include "vertical_ksc.h"

#include <algorithm>

#include "common_boxes.h"
#include "enomen.h"
#include "ksc_layout.h"
#include "base/boxes_stage.h"
#include "layout/block_steps.h"
#include "layout/layout_stage.h"
#include "layout/layout_steps.h"
#include "layout/separator_steps.h"
#include "layout/table_steps.h"

namespace {

using eng::NestedContext;
using eng::newNestedContext;

constexpr uint8_t kTableStyle = 255;
constexpr uint8_t kTextStyle = 2;
constexpr uint8_t kMixedH = 2;
constexpr uint8_t kMixedV = 3;

int64_t widthOf(const int32_t *r) {
    return int64_t{r[2]} - r[0] + 1;
}
int64_t heightOf(const int32_t *r) {
    return int64_t{r[3]} - r[1] + 1;
}

void unite(const int32_t *a, const int32_t *b, int32_t *u) {
    u[0] = std::min(a[0], b[0]);
    u[1] = std::min(a[1], b[1]);
    u[2] = std::max(a[2], b[2]);
    u[3] = std::max(a[3], b[3]);
}

bool overlaps(const int32_t *a, const int32_t *b) {
    return b[2] >= a[0] && b[0] <= a[2] && b[3] >= a[1] && b[1] <= a[3];
}

void setEveryMark(COMP_BOX *blocks, uint8_t dir) {
    for (COMP_BOX *b = blocks->next; b != blocks; b = b->next) b->dir = dir;
}

// The nested run of one trial of the direction by line spread: the Korean region layout, which
// clears the context it is given.
int runSpreadTrial(const int32_t *rects, CellStruct *result, LayoutContext *ctx, const fmode *trial,
                   LayoutContext *work) {
    return eng::cardLayoutRegion_KSC(rects, result, ctx->pict, ctx->orgPict, ctx->ruledLines, trial,
                                     nullptr, nullptr, 1, work, ctx->altPict);
}

// The clean-up of the nested context's components: the classification (its large boxes dropped
// in text mode), the engine's four clean-up steps, the classification again.
int cleanNestedComponents(LayoutContext_KSC *p) {
    auto classify = [p]() {
        if (eng::classifyBoxes_KSC(p) == ENG_ERR_MEMORY) return false;
        if (p->fmode.formStyle == kTextStyle) freeBoxList(&p->largeList);
        return true;
    };
    if (!classify()) return ENG_ERR_MEMORY;
    deleteBoxesInsideBoxes(p);
    if (mergeOverlappingComponents(p->compList, p->gapY, LayoutParams[LP_mergeMinOverlap],
                                   LayoutParams[LP_mergeMaxSize]) == ENG_ERR_MEMORY) {
        return ENG_ERR_MEMORY;
    }
    deleteCoveredSmallBoxes(p);
    deleteLargeEnclosingBoxes(p);
    return classify() ? ENG_OK : ENG_ERR_MEMORY;
}

// What decides a block once its nested context holds its characters (steps 8 to 15): the mark,
// or -1 to leave it, or -111.
int decideByCharacters(const COMP_BOX *block, LayoutContext_KSC *p, int64_t W, int64_t H) {
    const int byShape = W > H ? 0 : 1;
    if (quickSortBoxListByTop(p->compList) != ENG_OK) return ENG_ERR_MEMORY;
    const int32_t n = eng::deleteDuplicateTinyBoxes_KSC(p);
    if (n == 1) return 0;
    if (cleanNestedComponents(p) != ENG_OK) return ENG_ERR_MEMORY;
    if (eng::estimateCharSize_KSC(p, LayoutParams[LP_charAspectPercent]) == 0) return -1;

    double sx = 0, sy = 0;
    const int rx = estimateCharGapX(p, kNeighbourPercent, &sx);
    if (rx == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    if (rx == 0) p->gapX = p->charW / 2;
    const int ry = estimateCharGapY(p, kNeighbourPercent, &sy);
    if (ry == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    const double prod = sx * sy;
    setBoxListKind(p->compList, -1);
    setBoxListGroup(p->compList, 0);

    if (ry == 0) {
        p->gapY = p->charH;
        return prod > 0 && rx == ENG_OK ? 0 : byShape;
    }
    if (rx == ENG_OK && ry == ENG_OK) {
        const int32_t cW = p->charW, cH = p->charH, gX = p->gapX, gY = p->gapY;
        if (W <= 3 * int64_t{cW} || H <= 3 * int64_t{cH}) return byShape;
        if (gY == 0) return 1;
        const double q = static_cast<double>(gX) / gY;
        const bool wideSteadyGaps = std::max(gX, gY) > 0.55 * std::max(cW, cH) && prod > 0.36;
        if (wideSteadyGaps || q < 0.7 || q > 1.4285714285714286 || p->fmode.transaction == 2 ||
            n > 10000) {
            return q <= 1 ? 0 : 1;
        }
        int16_t d = 2;
        if (eng::decideDirectionByLineSpread_KSC(&d, block->box, 1, p) == ENG_ERR_MEMORY) {
            return ENG_ERR_MEMORY;
        }
        return d == 2 ? 0 : 1;
    }
    if (rx == 0 && ry == ENG_OK && prod > 0) return 1;
    return byShape;
}

// The second pass of the block directions: for a block B marked 0, an overlapping block P
// that no vertical ruled line and no other large box or table keeps apart is absorbed when it
// is marked 0, or marked 1 and narrower or lower than 2.3 character sizes and under a fifth of
// B's area; B grows to the union, P goes with its columns, and the pass starts again.
void absorbOverlappingBlocks(LayoutContext_KSC *ctx) {
    COMP_BOX *blocks = ctx->compList;
    const int64_t wLim = int64_t{ctx->charW} * 230 / 100;
    const int64_t hLim = int64_t{ctx->charH} * 230 / 100;
    bool absorbed = true;
    while (absorbed) {
        absorbed = false;
        for (COMP_BOX *b = blocks->next; b != blocks && !absorbed; b = b->next) {
            if (b->dir != 0) continue;
            const double aLim =
                0.2 * static_cast<double>(heightOf(b->box)) * static_cast<double>(widthOf(b->box));
            for (COMP_BOX *p = blocks->next; p != blocks; p = p->next) {
                if (p == b || !overlaps(b->box, p->box)) continue;
                int32_t u[4];
                unite(b->box, p->box, u);
                if (boxListCrossesVLine(ctx->vRuleList, u) == 1 ||
                    anyOtherBoxOverlapsRect(ctx->largeList, u, b, p) == 1 ||
                    anyOtherBoxOverlapsRect(ctx->tableList, u, b, p) == 1) {
                    continue;
                }
                if (p->dir != 0) {
                    const int64_t w = widthOf(p->box), h = heightOf(p->box);
                    if (w >= wLim && h >= hLim) continue;
                    if (!(static_cast<double>(w) * static_cast<double>(h) < aLim)) continue;
                }
                std::copy(u, u + 4, b->box);
                deleteBoxNode(p);
                absorbed = true;
                break;
            }
        }
    }
}

}  // namespace

/* ---- Blocks of columns ---- */

/*
 * groupLinesIntoBlocksV_KSC
 *   in/out: ctx, compBoxes' columns become blocks (sorted, blocks inside blocks absorbed,
 *           nested characters deleted)
 *   Return: 1 (also for no list); -111
 * Notes:
 *   1. The block distance d is columnSpacing x VLP_vBlockLineGapPercent / 100, at least
 *      0.06 x dpi. A column left of a block joins at a gap under d; a column right of it when
 *      its right edge lies under d beyond the block's left edge (not by the gap); a column
 *      touching or overlapping it across joins whatever d is. It must overlap the block down
 *      the page.
 *   2. The engine's tests keep a column out: a tall column against a text or ruby column, and
 *      a ruled line, separator box or frame line across the union shrunk at its four sides.
 */
int eng::groupLinesIntoBlocksV_KSC(LayoutContext_KSC *ctx) {
    return groupLinesIntoBlocksV(ctx);
}

/*
 * splitBlockAtMisfitLinesV_KSC
 *   in/out: block, its member columns that are pieces of one column joined
 *   in:     ctx; l1, l2, l3 box lists that may not lie between two joined columns (l3 may be
 *           null)
 *   Return: 1; -111
 * Notes:
 *   1. The engine's rules (150 % size limits, 200 % in table mode, 70 and 130 %, member
 *      counts, overlap, the three lists); a candidate more than twice as wide as the column,
 *      or less than half, is still weighed by all of them: the build's form turns the early
 *      stop off, so no character size is asked.
 */
int eng::splitBlockAtMisfitLinesV_KSC(COMP_BOX *block, LayoutContext_KSC *ctx, COMP_BOX *l1,
                                      COMP_BOX *l2, COMP_BOX *l3) {
    return joinLinesInBlockV(block, ctx, l1, l2, l3, 0);
}

/* splitBlocksV_KSC: every block's columns joined (without a size) and the large boxes of a
 * column's size absorbed into them. 1; -111. */
int eng::splitBlocksV_KSC(LayoutContext_KSC *ctx, COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3) {
    return consolidateBlocksV(ctx, l1, l2, l3);
}

/* mergeLinesWithinColumnsV_KSC: the engine's merge, each merged block split again with the
 * Korean misfit check over hRuleBoxes and hSepBoxes. 1; -111. */
int eng::mergeLinesWithinColumnsV_KSC(LayoutContext_KSC *ctx) {
    return mergeLinesWithinColumnsV(ctx);
}

/* ---- Cell grid ---- */

/*
 * buildSeparatorGridV_KSC
 *   in/out: ctx, cellGrid: (hSepCount - 1) x (vSepCount - 1) cells
 *   Return: 1 (also with fewer than two entries in hSeps or vSeps: cellGrid kept); -111 no
 *           grid (the old one released, cellGrid null)
 * Notes:
 *   1. The cell between horizontal separators i, i + 1 and vertical separators j, j + 1 is
 *      entry (vSepCount - 2 - j) x (hSepCount - 1) + i: the column of the last two vertical
 *      separators first, each column from the top.
 *   2. Its left and top are the crossing of separators i and j, its right and bottom the
 *      crossing of i + 1 and j + 1 (each inner crossing is computed for the two cells that
 *      share it; nothing is averaged).
 */
int eng::buildSeparatorGridV_KSC(LayoutContext_KSC *ctx) {
    if (ctx == nullptr) return ENG_OK;
    const int32_t nH = ctx->rowSepCount, nV = ctx->colSepCount;
    if (nH < 2 || nV < 2) return ENG_OK;
    FREE(ctx->grid, 0);
    const auto cells = static_cast<size_t>(nH - 1) * static_cast<size_t>(nV - 1);
    ctx->grid = static_cast<GRID_CELL *>(CALLOC(cells, sizeof(GRID_CELL)));
    if (ctx->grid == nullptr) return ENG_ERR_MEMORY;
    auto segment = [](const SEPARATOR_ITEM &s, int32_t *v) {
        v[0] = s.x0;
        v[1] = s.y0;
        v[2] = s.x1;
        v[3] = s.y1;
    };
    for (int32_t i = 0; i + 1 < nH; ++i) {
        int32_t upper[4], lower[4];
        segment(ctx->rowSeps[i], upper);
        segment(ctx->rowSeps[i + 1], lower);
        for (int32_t j = 0; j + 1 < nV; ++j) {
            int32_t left[4], right[4], p0[2], p1[2];
            segment(ctx->colSeps[j], left);
            segment(ctx->colSeps[j + 1], right);
            intersectSegments(p0, upper, left);
            intersectSegments(p1, lower, right);
            GRID_CELL &c = ctx->grid[static_cast<size_t>(nV - 2 - j) * (nH - 1) + i];
            c.left = p0[0];
            c.top = p0[1];
            c.right = p1[0];
            c.bottom = p1[1];
        }
    }
    return ENG_OK;
}

/* ---- Block directions ---- */

/*
 * relayoutBlockMixed_KSC
 *   in/out: block, its dir set to 0 (horizontal) or 1 (vertical), or left
 *   in:     ctx, whose workMode, pages, ruled lines, fldList and recgList the nested context
 *           takes (copies of the two lists)
 *   Return: 1 (also for a null block or one without columns); -111 (the nested context
 *           released)
 * Notes:
 *   1. W, H the block's size, L its columns, N their boxes, u = H / W x 3 + 3 when W < H,
 *      else W / H x 3 + 3 (integers). N = 1: 0 under letterDir 2, else 1. L = 1 and N < u:
 *      letterDir 2 and W >= H give 0, another letterDir and W < H give 1. W > 10 H: 0;
 *      H > 10 W: 1. None of these needs the characters laid out.
 *   2. Otherwise the boxes are cleaned and measured in the nested context: one box left
 *      gives 0; no character size leaves the mark. With no gap down the columns, 0 when the
 *      gaps along the rows were found with a share; with both gaps, a block no more than
 *      three character sizes across is decided by its shape, a zero gap down the columns gives
 *      1, a clear gap ratio q = gapX / gapY decides (0 for q <= 1), else the line spread of two
 *      trial layouts; with only the gap down the columns and a share, 1; else the shape
 *      (0 when wider than tall).
 */
int eng::relayoutBlockMixed_KSC(COMP_BOX *block, LayoutContext_KSC *ctx) {
    if (block == nullptr || ctx == nullptr || countBoxList(block->memberList) == 0) return ENG_OK;
    const int64_t W = widthOf(block->box), H = heightOf(block->box);
    if (W <= 0 || H <= 0) return ENG_OK;

    NestedContext nested = newNestedContext();
    if (!nested) return ENG_ERR_MEMORY;
    LayoutContext_KSC *p = nested.get();
    std::copy(block->box, block->box + 4, p->labelRect);
    std::copy(block->box, block->box + 4, p->regionRect);
    p->fmode = ctx->fmode;
    p->fmodeIn = ctx->fmode;
    p->pict = ctx->pict;
    p->altPict = ctx->altPict;
    p->orgPict = ctx->orgPict;
    p->ruledLines = ctx->ruledLines;
    if (copyFldList(ctx->delfld, &p->delfld) != ENG_OK ||
        copyRecgList(ctx->delp, &p->delp) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }

    const uint8_t letterDir = ctx->fmode.letterDir;
    const int32_t columns = countBoxList(block->memberList);
    int64_t boxes = 0;
    for (const COMP_BOX *l = block->memberList->next; l != block->memberList; l = l->next) {
        boxes += countBoxList(l->memberList);
    }
    const int64_t u = W < H ? H / W * 3 + 3 : W / H * 3 + 3;
    if (boxes == 1) {
        block->dir = letterDir == kMixedH ? 0 : 1;
        return ENG_OK;
    }
    if (columns == 1 && boxes < u) {
        if (letterDir == kMixedH && W >= H) {
            block->dir = 0;
            return ENG_OK;
        }
        if (letterDir != kMixedH && W < H) {
            block->dir = 1;
            return ENG_OK;
        }
    }
    if (W > 10 * H) {
        block->dir = 0;
        return ENG_OK;
    }
    if (H > 10 * W) {
        block->dir = 1;
        return ENG_OK;
    }

    for (const COMP_BOX *l = block->memberList->next; l != block->memberList; l = l->next) {
        COMP_BOX *copy = nullptr;
        if (copyBoxList(l->memberList, &copy) != ENG_OK ||
            moveBoxList(&copy, &p->compList) != ENG_OK) {
            freeBoxList(&copy);
            return ENG_ERR_MEMORY;
        }
    }
    const int mark = decideByCharacters(block, p, W, H);
    if (mark == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    if (mark >= 0) block->dir = static_cast<uint8_t>(mark);
    return ENG_OK;
}

/*
 * decideBlockDirectionsV_KSC
 *   in/out: ctx, the mark of every block of compBoxes; in mixed vertical writing blocks merged
 *           and absorbed
 *   Return: 1; -111
 * Notes:
 *   1. Table mode (formStyle 255): 1 for letterDir 1 or 3, else 0. Outside table mode with
 *      letterDir other than 3: every block 1.
 *   2. letterDir 3: relayoutBlockMixed_KSC on every block; the engine's merge of close blocks
 *      marked 0 (within 140 % of charWidth and charHeight, no vertical ruled line across the
 *      union, no other table box over it); mergeCloseGroupBoxes; then the absorbing pass: a
 *      block overlapping a block B marked 0 is absorbed into B (B grows to the union, the
 *      block is deleted with its columns, which are not moved into B) when no vertical ruled
 *      line crosses the union and no other large box or table overlaps it, and it is marked 0,
 *      or it is narrower or lower than 230 % of the character size and its area is under a
 *      fifth of B's. After an absorption the pass starts again from the first block.
 */
int eng::decideBlockDirectionsV_KSC(LayoutContext_KSC *ctx) {
    if (ctx == nullptr || countBoxList(ctx->compList) == 0) return ENG_OK;
    const uint8_t letterDir = ctx->fmode.letterDir;
    if (ctx->fmode.formStyle == kTableStyle) {
        setEveryMark(ctx->compList, letterDir == 1 || letterDir == 3 ? 1 : 0);
        return ENG_OK;
    }
    if (letterDir != kMixedV) {
        setEveryMark(ctx->compList, 1);
        return ENG_OK;
    }
    for (COMP_BOX *b = ctx->compList->next; b != ctx->compList; b = b->next) {
        if (relayoutBlockMixed_KSC(b, ctx) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    }
    if (mergeCloseMinorityBlocksV(ctx) != ENG_OK) return ENG_ERR_MEMORY;
    if (mergeCloseGroupBoxes(ctx) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    absorbOverlappingBlocks(ctx);
    return ENG_OK;
}

/*
 * decideDirectionByLineSpread_KSC
 *   out: code, 3 (vertical main) or 2 (horizontal main); 2 when a trial yields no field
 *   in:  rect, the region; modeArgument, the trials' forceConnect
 *   in:  ctx, whose pages, ruled lines and workMode the trials take (not changed)
 *   Return: 1; -111 (a trial's, or no nested context)
 * Notes:
 *   1. rect is laid out twice by the Korean region layout in a nested context on the heap, in
 *      text mode, letterDir 0 and then 1, with the engine's trial mode bytes. A trial's spread
 *      is k x the standard deviation of the k line heights (first) or column widths (second)
 *      of its fields of area code 100 or 103 (0 under two lines). 3 when the first spread is at
 *      least the second.
 */
int eng::decideDirectionByLineSpread_KSC(int16_t *code, const int32_t *rect, int16_t modeArgument,
                                         LayoutContext_KSC *ctx) {
    if (code == nullptr || rect == nullptr || ctx == nullptr || ctx->pict == nullptr) {
        return ENG_ERR_PARAM;
    }
    *code = 2;
    NestedContext nested = newNestedContext();
    if (!nested) return ENG_ERR_MEMORY;
    const TrialLayoutForm form = {runSpreadTrial, false};
    return decideDirectionByTrialSpreadAs(code, rect, modeArgument, ctx, nested.get(), form);
}

/* ---- Restored areas ---- */

/* splitUnderlinedLargeBoxesV_KSC: the engine's split of a large box glued to a column's side
 * line; the relabelling of the restored area erases what it drops (the build's form). */
int eng::splitUnderlinedLargeBoxesV_KSC(LayoutContext_KSC *ctx, CellStruct *cells) {
    return splitUnderlinedLinesFromLargeBoxesV(ctx, cells);
}

/* ---- The engine's vertical steps on the Korean record ---- */

int eng::classifyBoxesV_KSC(LayoutContext_KSC *ctx) {
    return classifyBoxesVertical(ctx);
}
int eng::markTextBlockLargeBoxesV_KSC(COMP_BOX *list, LayoutContext_KSC *ctx) {
    return mergeAndMarkPictureBoxesV(list, ctx);
}
int eng::findWhiteColumnGapsV_KSC(LayoutContext_KSC *ctx) {
    return findWhiteColumnGapsV(ctx);
}
int eng::groupCharsInWidthBandV_KSC(LayoutContext_KSC *ctx, int32_t base, int32_t lo, int32_t hi) {
    return groupCharsPassV(ctx, base, lo, hi);
}
int eng::finishLineGroupsV_KSC(LayoutContext_KSC *ctx, int32_t base) {
    return joinLinesClosingPassV(ctx, base);
}
int eng::groupCharsIntoLinesV_KSC(LayoutContext_KSC *ctx, int32_t base) {
    return groupCharsIntoLinesV(ctx, base);
}
int eng::deleteCharsInDenseLargeBoxesV_KSC(LayoutContext_KSC *ctx) {
    return deleteCharsInDenseLargeBoxesV(ctx);
}
int eng::convertFramesToLineBoxesV_KSC(LayoutContext_KSC *ctx) {
    return convertFramesToLineBoxesV(ctx);
}
int eng::deleteThinBoxesWithCovered_KSC(LayoutContext_KSC *ctx) {
    return deleteThinBoxesWithCovered(ctx);
}
int eng::deleteThinPictureLinesV_KSC(LayoutContext_KSC *ctx) {
    return deleteThinPictureLinesV(ctx);
}
int eng::deleteSpeckLinesV_KSC(LayoutContext_KSC *ctx) {
    return deleteSpeckLinesV(ctx);
}
int eng::computeTextAreaV_KSC(LayoutContext_KSC *ctx) {
    return computeTextAreaV(ctx);
}
int eng::deletePictureBoxesInLargeBoxesV_KSC(LayoutContext_KSC *ctx) {
    return deletePictureBoxesInLargeBoxesV(ctx);
}
int eng::attachLargeBoxesToBlockLinesV_KSC(COMP_BOX *block, COMP_BOX *largeList,
                                           LayoutContext_KSC *ctx, COMP_BOX *l1, COMP_BOX *l2,
                                           COMP_BOX *l3) {
    return absorbLargeBoxesIntoLinesV(block, largeList, ctx, l1, l2, l3);
}
int eng::findColumnSeparatorsV_KSC(LayoutContext_KSC *ctx, int32_t rows) {
    return findColumnSeparatorsV(ctx, rows);
}
int eng::addGapSeparatorsV_KSC(LayoutContext_KSC *ctx) {
    return addRuleSeparatorsV(ctx);
}
int eng::dropCrossingSeparatorsV_KSC(LayoutContext_KSC *ctx) {
    return dropCrossingSeparatorsV(ctx);
}
int eng::removeEmptyColumnSeparatorsV_KSC(LayoutContext_KSC *ctx) {
    return removeEmptyColumnSeparatorsV(ctx);
}
int eng::addLineGapSeparatorsV_KSC(LayoutContext_KSC *ctx) {
    return addLineGapSeparatorsV(ctx);
}
int eng::splitBlocksAtWideGapsV_KSC(LayoutContext_KSC *ctx) {
    return splitBlocksAtWideGapsV(ctx);
}
int eng::mergeBlocksInGridCellsV_KSC(LayoutContext_KSC *ctx) {
    return mergeBlocksInGridCellsV(ctx);
}
int eng::joinLinesAcrossSmallGapsV_KSC(LayoutContext_KSC *ctx, int32_t factor) {
    return joinLinesAcrossSmallGapsV(ctx, factor);
}
int eng::splitGroupAtYGaps_KSC(COMP_BOX **gaps, COMP_BOX *group, LayoutContext_KSC *ctx,
                               int32_t first) {
    return findSplitGapsAlongY(gaps, group, ctx, first);
}
int eng::splitLongLinesAtGapsV_KSC(LayoutContext_KSC *ctx) {
    return splitLongLinesAtGapsV(ctx);
}
int eng::splitTallGroupsAtGapsV_KSC(LayoutContext_KSC *ctx) {
    return splitTallGroupsAtGapsV(ctx);
}
int eng::relayoutBlocksV_KSC(LayoutContext_KSC *ctx) {
    return relayoutBlocksV(ctx);
}
int eng::makeFldsFromBlocksV_KSC(LayoutContext_KSC *ctx, FLD **list) {
    return makeFldsFromBlocksV(ctx, list);
}
int eng::relayoutFieldsMixedV_KSC(CellStruct *cells, LayoutContext_KSC *ctx) {
    return relayoutFieldsMixedV(cells, ctx);
}
