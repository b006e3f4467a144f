/*
 * separator_grid.cpp: separators handed out as virtual ruled lines, the grid of cells their
 * crossings make, and the two block repairs the grid steers in table mode.
 *
 *   Crossings           intersectSegments
 *   Fields              addSeparatorFlds
 *   Grid                buildSeparatorGridH, buildSeparatorGridV
 *   Repairs             mergeBlocksInGridCellsH, mergeBlocksInGridCellsV,
 *                       splitBlocksAtWideGapsH, splitBlocksAtWideGapsV
 *
 * Cell (i, j) lies between row separators i and i + 1 and column separators j and j + 1; its
 * edges are the means of the crossings on each side. Horizontal writing stores the cells row by
 * row, each row left to right; vertical writing column band by column band from the right, each
 * band top to bottom. Blocks whose centres fall into one cell are merged into one; a block
 * spanning a wide white gap that lies on a grid column (row) is cut in two there.
 */
#include <cstdint>

#include "box_ring.h"
#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "rects.h"
#include "separator_steps.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

using eng::BoxRing;

namespace {

constexpr double kFarLimit = 1073741824.0;  // 2^30: a far point stays addable to another

int32_t toCoordinate(double v) {
    if (v > kFarLimit) v = kFarLimit;
    if (v < -kFarLimit) v = -kFarLimit;
    return static_cast<int32_t>(v);
}

struct Segment {
    int32_t v[4];
};
Segment segmentOf(const SEPARATOR_ITEM &s) {
    return Segment{{s.x0, s.y0, s.x1, s.y1}};
}

// The style bits of a separator field by the item's fixed value; bit 1 marks a virtual line.
uint8_t separatorStyle(int16_t fixed) {
    return fixed == 0 ? (1 | 2) : fixed == 1 ? (1 | 4) : (1 | 8);
}

bool appendSeparatorFld(FLD **list, const SEPARATOR_ITEM &s, const fmode &mode, int16_t flag) {
    FLD *f = appendFld(list);
    if (f == nullptr) return false;
    f->Fbox[0] = s.x0;
    f->Fbox[1] = s.y0;
    f->Fbox[2] = s.x1;
    f->Fbox[3] = s.y1;
    f->row = 1;
    f->col = -1;
    f->mode = mode;
    f->mode.areaType = separatorStyle(s.fixed);
    f->flag = flag;
    return true;
}

template <bool V>
int buildGrid(LayoutContext *ctx) {
    if (ctx == nullptr) return ENG_OK;
    const int32_t nH = ctx->rowSepCount, nV = ctx->colSepCount;
    if (nH < 2 || nV < 2 || !layoutContextReady(ctx)) return ENG_OK;
    FREE(ctx->grid, 0);
    const auto cells = static_cast<unsigned long>(nH - 1) * static_cast<unsigned long>(nV - 1);
    ctx->grid = static_cast<GRID_CELL *>(CALLOC(cells, sizeof(GRID_CELL)));
    if (ctx->grid == nullptr) return ENG_ERR_MEMORY;
    const auto points = static_cast<unsigned long>(nH) * static_cast<unsigned long>(nV);
    auto *p = static_cast<int32_t *>(CALLOC(points, 2 * sizeof(int32_t)));
    if (p == nullptr) return ENG_ERR_MEMORY;
    auto at = [&](int32_t i, int32_t j) { return p + 2 * (static_cast<long>(i) * nV + j); };
    for (int32_t i = 0; i < nH; ++i) {
        for (int32_t j = 0; j < nV; ++j) {
            intersectSegments(at(i, j), segmentOf(ctx->rowSeps[i]).v, segmentOf(ctx->colSeps[j]).v);
        }
    }
    for (int32_t i = 0; i + 1 < nH; ++i) {
        for (int32_t j = 0; j + 1 < nV; ++j) {
            GRID_CELL c;
            c.left = (at(i, j)[0] + at(i + 1, j)[0]) / 2;
            c.top = (at(i, j)[1] + at(i, j + 1)[1]) / 2;
            c.right = (at(i, j + 1)[0] + at(i + 1, j + 1)[0]) / 2;
            c.bottom = (at(i + 1, j)[1] + at(i + 1, j + 1)[1]) / 2;
            if (V) {
                ctx->grid[static_cast<long>(nV - 2 - j) * (nH - 1) + i] = c;
            } else {
                if (c.left > c.right) {
                    const int32_t x = c.left;
                    c.left = c.right;
                    c.right = x;
                }
                if (c.top > c.bottom) {
                    const int32_t y = c.top;
                    c.top = c.bottom;
                    c.bottom = y;
                }
                ctx->grid[static_cast<long>(i) * (nV - 1) + j] = c;
            }
        }
    }
    FREE(p, 0);
    return ENG_OK;
}

bool gridReady(const LayoutContext *ctx) {
    return ctx != nullptr && ctx->grid != nullptr && ctx->compList != nullptr &&
           ctx->compList->next != ctx->compList && ctx->rowSepCount >= 2 && ctx->colSepCount >= 2;
}

long cellCount(const LayoutContext *ctx) {
    return static_cast<long>(ctx->rowSepCount - 1) * (ctx->colSepCount - 1);
}

// Whether the block's centre lies in the cell; H takes the x range in either order.
template <bool V>
bool centredIn(const COMP_BOX *b, const GRID_CELL &c) {
    const int32_t cx = (b->box[0] + b->box[2]) / 2, cy = (b->box[1] + b->box[3]) / 2;
    const int32_t x0 = V || c.left <= c.right ? c.left : c.right;
    const int32_t x1 = V || c.left <= c.right ? c.right : c.left;
    return cx >= x0 && cx <= x1 && cy >= c.top && cy <= c.bottom;
}

using eng::widen;

template <bool V>
int mergeInCells(LayoutContext *ctx) {
    if (!gridReady(ctx)) return ENG_OK;
    COMP_BOX *head = ctx->compList;
    if (V) sortBoxListByTop(head);
    for (long c = 0; c < cellCount(ctx); ++c) {
        const GRID_CELL &cell = ctx->grid[c];
        for (COMP_BOX *r = head->next; r != head; r = r->next) {
            if (!centredIn<V>(r, cell)) continue;
            for (COMP_BOX *p = head->next; p != head;) {
                COMP_BOX *after = p->next;
                if (p != r && centredIn<V>(p, cell)) {
                    const int32_t rect[4] = {p->box[0], p->box[1], p->box[2], p->box[3]};
                    if (mergeGroupInto(p, r) != ENG_OK) return ENG_ERR_MEMORY;
                    widen(r->box, rect);
                    if (!V) sortBoxListByTop(r->memberList);
                }
                p = after;
            }
            if (V && quickSortBoxListByRightDesc(r->memberList) != ENG_OK) {
                return ENG_ERR_MEMORY;
            }
        }
    }
    if (V) return quickSortBoxListByRightDesc(head) == ENG_OK ? ENG_OK : ENG_ERR_MEMORY;
    refreshGroupBoxes(head);
    return ENG_OK;
}

// The block's lines cut at d along the writing: of each line's boxes (sorted by their low
// edge) those from the first whose centre passes d on go into a new line of b; a line whose
// first box passes d moves into b whole.
template <bool V>
int cutLines(COMP_BOX *s, COMP_BOX *b, int32_t d) {
    constexpr int lo = V ? 1 : 0, hi = lo + 2;
    COMP_BOX *lines = s->memberList;
    if (lines == nullptr) return ENG_OK;
    for (COMP_BOX *l = lines->next; l != lines;) {
        COMP_BOX *after = l->next;
        COMP_BOX *chars = l->memberList;
        if (chars != nullptr) {
            if (V) {
                sortBoxListByTop(chars);
            } else {
                sortBoxListByLeft(chars);
            }
            COMP_BOX *first = chars->next;
            while (first != chars && (first->box[lo] + first->box[hi]) / 2 <= d) {
                first = first->next;
            }
            if (first == chars->next && first != chars) {
                BoxRing::unlink(l);
                if (linkBoxToList(l, &b->memberList) != ENG_OK) {
                    BoxRing::linkTail(lines, l);
                    return ENG_ERR_MEMORY;
                }
            } else if (first != chars) {
                COMP_BOX *line = appendBoxNode(&b->memberList);
                if (line == nullptr) return ENG_ERR_MEMORY;
                line->kind = l->kind;
                line->group = l->group;
                line->dir = l->dir;
                while (first != chars) {
                    COMP_BOX *next = first->next;
                    BoxRing::unlink(first);
                    if (linkBoxToList(first, &line->memberList) != ENG_OK) {
                        BoxRing::linkTail(chars, first);
                        return ENG_ERR_MEMORY;
                    }
                    first = next;
                }
            }
        }
        l = after;
    }
    return ENG_OK;
}

// Owns the gap list of one block and the array of its sizes.
struct GapWork {
    COMP_BOX *gaps = nullptr;
    int32_t *sizes = nullptr;
    ~GapWork() { release(); }
    void release() {
        freeBoxList(&gaps);
        FREE(sizes, 0);
        sizes = nullptr;
    }
};

template <bool V>
int splitAtGaps(LayoutContext *ctx) {
    constexpr int lo = V ? 1 : 0, hi = lo + 2;
    if (!gridReady(ctx)) return ENG_OK;
    const int32_t charSize = V ? ctx->charH : ctx->charW;
    const auto reach = static_cast<int32_t>(charSize * 150.0 / 100);
    const auto leastGap = V ? static_cast<int32_t>(50.0 * ctx->gapY / 100)
                            : static_cast<int32_t>(ctx->gapX * 50.0 / 100);
    COMP_BOX *head = ctx->compList;
    const CPict *page = ctx->pict;
    for (COMP_BOX *s = head->next; s != head; s = s->next) {
        if (!V && (page == nullptr || s->box[0] < 0 || s->box[1] < 0 || s->box[2] > page->width ||
                   s->box[3] > page->height)) {
            continue;
        }
        GapWork work;
        const int status = V ? findGapBoxesInGroupV(&work.gaps, s, leastGap)
                             : findGapBoxesInGroupH(&work.gaps, s, leastGap);
        if (status != ENG_OK) return ENG_ERR_MEMORY;
        const int32_t n = countBoxList(work.gaps);
        if (n == 0) continue;
        work.sizes = static_cast<int32_t *>(CALLOC(static_cast<unsigned long>(n), sizeof(int32_t)));
        if (work.sizes == nullptr) return ENG_ERR_MEMORY;
        int32_t k = 0;
        for (const COMP_BOX *g = work.gaps->next; g != work.gaps; g = g->next) {
            work.sizes[k++] = g->box[hi] - g->box[lo] + 1;
        }
        double share = 0;
        const int32_t f = estimateTypicalValue(work.sizes, n, &share);
        int32_t least = f * 250 / 100;
        if (least < charSize / 2) least = charSize / 2;
        if (least > charSize * 110 / 100) least = charSize * 110 / 100;
        for (const COMP_BOX *m = work.gaps->next; m != work.gaps; m = m->next) {
            if (m->box[hi] - m->box[lo] + 1 < least) continue;
            bool onGrid = false;
            for (long c = 0; c < cellCount(ctx) && !onGrid; ++c) {
                const int32_t v = V ? ctx->grid[c].top : ctx->grid[c].left;
                onGrid = m->box[lo] - reach < v && v < m->box[hi] + reach;
            }
            if (!onGrid) continue;
            const int32_t d = (m->box[lo] + m->box[hi]) / 2;
            if (d < s->box[lo] || d > s->box[hi]) break;
            COMP_BOX *b = appendBoxNode(&ctx->compList);
            if (b == nullptr) return ENG_ERR_MEMORY;
            b->kind = s->kind;
            b->group = s->group;
            b->dir = s->dir;
            b->pixelCount = s->pixelCount;
            if (cutLines<V>(s, b, d) != ENG_OK) return ENG_ERR_MEMORY;
            updateGroupBoxExtent(s);
            updateGroupBoxExtent(b);
            break;
        }
    }
    return ENG_OK;
}

}  // namespace

/*
 * intersectSegments
 *   out: point, x and y of the crossing of the lines through a and b, rounded half up
 *   in:  a, b, segments as x0, y0, x1, y1
 * Notes:
 *   1. Parallel lines (a zero denominator) give the point far along a's direction that a
 *      denominator of 1e-7 gives; each coordinate is kept within +-2^30 so that two points
 *      can be added without overflow.
 */
void intersectSegments(int32_t *point, const int32_t *a, const int32_t *b) {
    if (point == nullptr || a == nullptr || b == nullptr) return;
    const int64_t num = int64_t{a[1] - b[3]} * (b[2] - b[0]) + int64_t{b[3] - b[1]} * (b[2] - a[0]);
    const int64_t den = int64_t{b[3] - b[1]} * (a[2] - a[0]) + int64_t{b[0] - b[2]} * (a[3] - a[1]);
    const double t = static_cast<double>(num) / (den == 0 ? 1e-7 : static_cast<double>(den));
    point[0] = toCoordinate(a[0] + (a[2] - a[0]) * t + 0.5);
    point[1] = toCoordinate(a[1] + (a[3] - a[1]) * t + 0.5);
}

int addSeparatorFlds(const LayoutContext *ctx, CellStruct *cells) {
    if (ctx == nullptr || cells == nullptr || !layoutContextReady(ctx)) return ENG_OK;
    for (int32_t i = 0; i < ctx->rowSepCount; ++i) {
        const SEPARATOR_ITEM &s = ctx->rowSeps[i];
        if (s.kind == 30 || s.kind == 40) continue;
        if (!appendSeparatorFld(&cells->hRuleFld, s, ctx->fmodeIn, 1)) return ENG_ERR_MEMORY;
    }
    for (int32_t i = 0; i < ctx->colSepCount; ++i) {
        const SEPARATOR_ITEM &s = ctx->colSeps[i];
        if (s.kind == 30 || s.kind == 40) continue;
        if (!appendSeparatorFld(&cells->vRuleFld, s, ctx->fmodeIn, 2)) return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}

int buildSeparatorGridH(LayoutContext *ctx) {
    if (const auto grid = eng::layoutBuildForm().separatorGridH) return grid(ctx);
    return buildGrid<false>(ctx);
}
int buildSeparatorGridV(LayoutContext *ctx) {
    return buildGrid<true>(ctx);
}
int mergeBlocksInGridCellsH(LayoutContext *ctx) {
    return mergeInCells<false>(ctx);
}
int mergeBlocksInGridCellsV(LayoutContext *ctx) {
    return mergeInCells<true>(ctx);
}
int splitBlocksAtWideGapsH(LayoutContext *ctx) {
    return splitAtGaps<false>(ctx);
}
int splitBlocksAtWideGapsV(LayoutContext *ctx) {
    return splitAtGaps<true>(ctx);
}
