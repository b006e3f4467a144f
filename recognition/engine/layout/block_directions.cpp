/*
 * block_directions.cpp: the writing direction of every block.
 *
 *   Whole regions        decideBlockDirectionsH, decideBlockDirectionsV
 *   One block            relayoutBlockMixed
 *
 * A block's direction is its dir byte (0 horizontal, 1 vertical). In plain writing every block
 * takes the region's direction and in table mode the mode record decides; in mixed writing each
 * block's characters are laid out again in a private context and measured, the blocks of the
 * minority direction that lie close together are merged, and small fragments nested inside
 * them are dropped.
 * Statuses: 1; -111 when a re-layout runs out of memory (returned at once).
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "block_pair_scan.h"
#include "block_steps.h"
#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "mode_codes.h"
#include "rects.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using eng::kTableStyle;
using eng::kTextStyle;
constexpr uint8_t kMixedH = 2;
constexpr uint8_t kMixedV = 3;

using eng::heightOf;
using eng::widthOf;

double blockArea(const int32_t *r) {
    return static_cast<double>(heightOf(r)) * widthOf(r);
}

void setEveryDir(COMP_BOX *blocks, uint8_t dir) {
    for (COMP_BOX *b = blocks->next; b != blocks; b = b->next) b->dir = dir;
}

// The private context of a block's re-layout, released on every exit.
class PrivateContext {
public:
    PrivateContext() { initLayoutContext(&ctx); }
    ~PrivateContext() { freeLayoutContext(&ctx); }
    PrivateContext(const PrivateContext &) = delete;
    PrivateContext &operator=(const PrivateContext &) = delete;
    LayoutContext ctx;
};

// The clean-up of a region's components, on the private context; classifyBoxes' -111 passes
// up, and in text mode the large boxes it sets aside are dropped.
int cleanPrivateComponents(LayoutContext &p) {
    auto classify = [&p]() {
        if (classifyBoxes(&p) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
        if (p.fmode.formStyle == kTextStyle) freeBoxList(&p.largeList);
        return ENG_OK;
    };
    if (classify() != ENG_OK) return ENG_ERR_MEMORY;
    deleteBoxesInsideBoxes(&p);
    mergeOverlappingComponents(p.compList, p.gapY, LayoutParams[LP_mergeMinOverlap],
                               LayoutParams[LP_mergeMaxSize]);
    deleteCoveredSmallBoxes(&p);
    deleteLargeEnclosingBoxes(&p);
    return classify();
}

// In the mixed writing: blocks of the minority direction (dir == minority) near each
// other (1.4 character sizes) merge unless a ruled line along the writing crosses their union
// or a table other than the two overlaps it; the walk starts again after every merge.
template <bool Vertical>
int mergeCloseMinorityBlocks(LayoutContext *ctx) {
    const uint8_t minority = Vertical ? 0 : 1;
    COMP_BOX *blocks = ctx->compList;
    const int32_t cW140 = ctx->charW * 140 / 100;
    const int32_t cH140 = ctx->charH * 140 / 100;
    bool merged = true;
    while (merged) {
        merged = false;
        for (COMP_BOX *p = blocks->next; p != blocks && !merged; p = p->next) {
            if (p->dir != minority) continue;
            for (COMP_BOX *q = blocks->next; q != blocks; q = q->next) {
                if (q == p || q->dir != minority) continue;
                const int32_t *P = p->box, *Q = q->box;
                if (Q[3] < P[1] - cH140 || Q[1] > P[3] + cH140 || Q[2] < P[0] - cW140 ||
                    Q[0] > P[2] + cW140) {
                    continue;
                }
                int32_t u[4];
                eng::unionOfRects(P, Q, u);
                const bool crossed =
                    Vertical ? eng::crossesV(ctx->vRuleList, u) : eng::crossesH(ctx->hRuleList, u);
                if (crossed || anyOtherBoxOverlapsRect(ctx->tableList, u, p, q) == 1) continue;
                std::copy(u, u + 4, p->box);
                if (mergeGroupInto(q, p) != ENG_OK) return ENG_ERR_MEMORY;
                merged = true;
                break;
            }
        }
    }
    return ENG_OK;
}

// In the mixed writing: inside a block P of the minority direction whose rectangle no
// ruled line along the writing crosses and no large box or table overlaps, a block of the
// minority direction goes, and one of the main direction when it is under 2.3 character sizes
// wide or high and smaller than a fifth of P; the walk starts again after every deletion.
template <bool Vertical>
void dropNestedFragments(LayoutContext *ctx) {
    const uint8_t minority = Vertical ? 0 : 1;
    COMP_BOX *blocks = ctx->compList;
    const int32_t w230 = ctx->charW * 230 / 100;
    const int32_t h230 = ctx->charH * 230 / 100;
    bool deleted = true;
    while (deleted) {
        deleted = false;
        for (COMP_BOX *p = blocks->next; p != blocks && !deleted; p = p->next) {
            if (p->dir != minority) continue;
            const int32_t *P = p->box;
            const double a = 0.2 * blockArea(P);
            for (COMP_BOX *q = blocks->next; q != blocks; q = q->next) {
                const int32_t *Q = q->box;
                if (q == p || Q[1] < P[1] || Q[3] > P[3] || Q[0] < P[0] || Q[2] > P[2]) continue;
                const bool crossed =
                    Vertical ? eng::crossesV(ctx->vRuleList, P) : eng::crossesH(ctx->hRuleList, P);
                if (crossed || anyOtherBoxOverlapsRect(ctx->largeList, P, p, q) == 1 ||
                    anyOtherBoxOverlapsRect(ctx->tableList, P, p, q) == 1) {
                    continue;
                }
                const bool small = widthOf(Q) < w230 || heightOf(Q) < h230;
                if (q->dir == minority || (small && a > blockArea(Q))) {
                    deleteBoxNode(q);
                    deleted = true;
                    break;
                }
            }
        }
    }
}

template <bool Vertical>
int decideBlockDirections(LayoutContext *ctx) {
    if (ctx == nullptr || countBoxList(ctx->compList) == 0) return ENG_OK;
    const uint8_t letterDir = ctx->fmode.letterDir;
    if (ctx->fmode.formStyle == kTableStyle) {
        setEveryDir(ctx->compList, letterDir == 1 || letterDir == 3 ? 1 : 0);
        return ENG_OK;
    }
    if (letterDir != (Vertical ? kMixedV : kMixedH)) {
        setEveryDir(ctx->compList, Vertical ? 1 : 0);
        return ENG_OK;
    }
    for (COMP_BOX *b = ctx->compList->next; b != ctx->compList; b = b->next) {
        if (relayoutBlockMixed(b, ctx) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    }
    if (mergeCloseMinorityBlocks<Vertical>(ctx) != ENG_OK) return ENG_ERR_MEMORY;
    dropNestedFragments<Vertical>(ctx);
    return ENG_OK;
}

}  // namespace

/*
 * decideBlockDirectionsH, decideBlockDirectionsV
 *   in/out: ctx, the dir of every block of compList; in mixed writing (letterDir 2; V: 3)
 *           close blocks of the other direction merged and fragments inside them deleted
 *   Return: 1; -111 a re-layout ran out of memory
 * Notes:
 *   1. Table mode (formStyle 255): dir 1 for letterDir 1 or 3, else 0. Writing that is not
 *      mixed: every block takes the pipeline's direction (H 0, V 1).
 *   2. Mixed writing: relayoutBlockMixed on every block; then two blocks of the other
 *      direction (H: vertical ones) within 1.4 character sizes of each other merge unless a
 *      ruled line along the writing (H: horizontal) crosses their union or another table box
 *      overlaps it; then inside such a block, free of crossing ruled lines, large boxes and
 *      tables, a block of the same direction is deleted with its lines, and one of the main
 *      direction when under 2.3 character sizes wide or high and under a fifth of its area.
 */
int decideBlockDirectionsH(LayoutContext *ctx) {
    return decideBlockDirections<false>(ctx);
}
int decideBlockDirectionsV(LayoutContext *ctx) {
    return decideBlockDirections<true>(ctx);
}

/* eng::mergeCloseMinorityBlocksV: the first merging pass of decideBlockDirectionsV alone (a
 * build whose later passes differ runs it). 1; -111. */
int eng::mergeCloseMinorityBlocksV(LayoutContext *ctx) {
    if (ctx == nullptr || countBoxList(ctx->compList) == 0) return ENG_OK;
    return mergeCloseMinorityBlocks<true>(ctx);
}

/* mergeCloseVerticalBlocksH: the first merge of decideBlockDirectionsH's mixed writing alone,
 * for a build that runs its own steps after it. 1; -111. */
int eng::mergeCloseVerticalBlocksH(LayoutContext *ctx) {
    if (ctx == nullptr || countBoxList(ctx->compList) == 0) return ENG_OK;
    return mergeCloseMinorityBlocks<false>(ctx);
}

/*
 * relayoutBlockMixed
 *   in/out: block, whose dir is set (left as it was when its characters give no size)
 *   in:     ctx, the caller's context: its mode, pages, ruled lines and excluded lists are
 *           copied or shared into a private context that is released before the return
 *   Return: 1; -111 out of memory (a copy, sort, classification, estimation or trial)
 * Notes:
 *   1. Cheap tests first: one character is horizontal in mixed horizontal writing (letterDir
 *      2), else vertical; one line of fewer boxes than its aspect ratio x 3 + 3 follows its
 *      shape when that agrees with the main direction.
 *   2. Otherwise the characters are cleaned as in a region layout, their size and gaps
 *      measured: a row or column fit clearly better than the other decides, then the shape,
 *      then the ratio of the gaps, and last the trial spread of two layouts of the block.
 *   3. A build with a decision of its own (its layout form's blockDirection) answers through it.
 */
int relayoutBlockMixed(COMP_BOX *block, LayoutContext *ctx) {
    if (const auto buildForm = eng::layoutBuildForm().blockDirection) return buildForm(block, ctx);
    if (block == nullptr || ctx == nullptr || countBoxList(block->memberList) == 0) return ENG_OK;
    PrivateContext holder;
    LayoutContext &p = holder.ctx;
    if (!layoutContextReady(&p)) return ENG_ERR_MEMORY;
    std::copy(block->box, block->box + 4, p.labelRect);
    std::copy(block->box, block->box + 4, p.regionRect);
    p.fmode = ctx->fmode;
    p.fmodeIn = ctx->fmode;
    p.pict = ctx->pict;
    p.altPict = ctx->altPict;
    p.orgPict = ctx->orgPict;
    p.ruledLines = ctx->ruledLines;
    if (copyFldList(ctx->delfld, &p.delfld) != ENG_OK ||
        copyRecgList(ctx->delp, &p.delp) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }

    const bool mixedH = ctx->fmode.letterDir == kMixedH;
    const int32_t W = widthOf(block->box), H = heightOf(block->box);
    if (W <= 0 || H <= 0) return ENG_OK;
    const int32_t lines = countBoxList(block->memberList);
    int32_t boxes = 0;
    for (const COMP_BOX *l = block->memberList->next; l != block->memberList; l = l->next) {
        boxes += countBoxList(l->memberList);
    }
    const int32_t u = W < H ? H / W * 3 + 3 : W / H * 3 + 3;
    if (boxes == 1) {
        block->dir = mixedH ? 0 : 1;
        return ENG_OK;
    }
    if (lines == 1 && boxes < u) {
        if (mixedH && W >= H) {
            block->dir = 0;
            return ENG_OK;
        }
        if (!mixedH && W < H) {
            block->dir = 1;
            return ENG_OK;
        }
    }

    for (const COMP_BOX *l = block->memberList->next; l != block->memberList; l = l->next) {
        COMP_BOX *copy = nullptr;
        if (copyBoxList(l->memberList, &copy) != ENG_OK ||
            moveBoxList(&copy, &p.compList) != ENG_OK) {
            freeBoxList(&copy);
            return ENG_ERR_MEMORY;
        }
    }
    if (quickSortBoxListByTop(p.compList) != ENG_OK) return ENG_ERR_MEMORY;
    const int32_t n = deleteDuplicateTinyBoxes(&p);
    if (n == 1) {
        block->dir = 0;
        return ENG_OK;
    }
    if (cleanPrivateComponents(p) != ENG_OK) return ENG_ERR_MEMORY;
    if (estimateCharSize(&p, LayoutParams[LP_charAspectPercent]) == 0) return ENG_OK;

    double fX = 0, fY = 0, rowFit = -1, colFit = -1;
    const int rX = estimateCharGapXAndRowFit(&p, kNeighbourPercent, &fX, &rowFit);
    if (rX == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    if (rX == 0) p.gapX = p.charW / 2;
    const int rY = estimateCharGapYAndColumnFit(&p, kNeighbourPercent, &fY, &colFit);
    if (rY == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    setBoxListKind(p.compList, -1);
    setBoxListGroup(p.compList, 0);

    const int32_t cW = p.charW, cH = p.charH;
    const double F = fX * fY;
    const uint8_t byShape = W > H ? 0 : 1;
    if (rY != ENG_OK) {
        p.gapY = cH;
        block->dir = F > 0 && rX == ENG_OK ? 0 : byShape;
        return ENG_OK;
    }
    if (rX != ENG_OK) {
        block->dir = F > 0 ? 1 : byShape;
        return ENG_OK;
    }
    const int32_t gX = p.gapX, gY = p.gapY;
    const int32_t d = std::abs(gX - gY);
    const double fitGap = std::fabs(rowFit - colFit);
    const bool significant = (d == 0 ? fitGap : fitGap / d) > 0.5;
    const double n7 = 0.7 * std::min(cW, cH);
    if (significant && rowFit > colFit && colFit > 0 && n7 > gY) {
        block->dir = 1;
        return ENG_OK;
    }
    if (significant && colFit > rowFit && rowFit > 0 && n7 > gX) {
        block->dir = 0;
        return ENG_OK;
    }
    if (W <= 2 * cW || H <= 3 * cH) {
        block->dir = byShape;
        return ENG_OK;
    }
    if (gY == 0) {
        block->dir = 1;
        return ENG_OK;
    }
    const double m = static_cast<double>(gX) / gY;
    const bool wideSteadyGaps = std::max(gX, gY) > 0.55 * std::max(cW, cH) && F > 0.36;
    if (wideSteadyGaps || m < 0.7 || m > 1.4285714285714286 || p.fmode.transaction == 2 ||
        n > 10000) {
        block->dir = m <= 1 ? 0 : 1;
        return ENG_OK;
    }
    int16_t code = 2;
    if (decideDirectionByTrialSpread(&code, block->box, 1, &p) == ENG_ERR_MEMORY) {
        return ENG_ERR_MEMORY;
    }
    block->dir = code == 2 ? 0 : 1;
    return ENG_OK;
}
