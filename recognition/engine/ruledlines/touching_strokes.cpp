/*
 * touching_strokes.cpp: components touching ruled lines, the pieces a line split, and the
 * stroke matrices handed to the stroke rebuilding (stroke_matrix.cpp).
 *
 *   Lines and pieces   linkRunCompsToLines, pairSplitRunComps
 *   Stroke matrices    rebuildTouchingStrokes
 *   Afterwards         mergeRunCompPieces, addExtraRun
 *
 * The page context holds the horizontal lines and the components; the turned context holds
 * the vertical lines as horizontal candidates of the page turned clockwise (page pixel (x, y)
 * is turned pixel (H - 1 - y, x)). The line search takes a turned run's page rows as
 * W' - x'1 .. W' - x'0 (W' the turned width, the page height), one row lower than the turned
 * view's own rule, which the stroke matrices use.
 */
#include <algorithm>
#include <cstdint>

#include "enomen.h"
#include "run_helpers.h"
#include "run_pools.h"
#include "touching_strokes.h"
#include "vktalloc9.h"
#include "base/run_analysis_stage.h"

namespace {

// The first candidate of list whose box passes boxTest and that has a run passing runTest.
template <class BoxTest, class RunTest>
LINE_CAND *firstLineWith(LINE_CAND *list, BoxTest boxTest, RunTest runTest) {
    for (LINE_CAND *c = list; c != nullptr; c = c->next) {
        if (!boxTest(c)) continue;
        for (const RUN_LINK *l = c->runs; l != nullptr; l = l->next) {
            if (runTest(l->run)) return c;
        }
    }
    return nullptr;
}

int32_t boxWidth(const RUN_COMP *c) {
    return c->x1 - c->x0;
}
int32_t boxHeight(const RUN_COMP *c) {
    return c->y1 - c->y0;
}
double boxArea(const RUN_COMP *c) {
    return static_cast<double>(boxWidth(c)) * boxHeight(c);
}

enum Side { kAbove, kBelow, kLeft, kRight };

RUN_CELL *&piecesOf(RUN_COMP *k, int side) {
    switch (side) {
    case kAbove: return k->refsTop;
    case kBelow: return k->refsBottom;
    case kLeft: return k->refsLeft;
    default: return k->refsRight;
    }
}

LINE_CAND *lineOf(const RUN_COMP *k, int side) {
    switch (side) {
    case kAbove: return k->lineAbove;
    case kBelow: return k->lineBelow;
    case kLeft: return k->lineLeft;
    default: return k->lineRight;
    }
}

bool sideNamed(const RUN_COMP *k, int side) {
    switch (side) {
    case kAbove: return k->kind == 1 || k->kind == 3;
    case kBelow: return k->kind == 2 || k->kind == 3;
    case kLeft: return k->sideMark == 1 || k->sideMark == 3;
    default: return k->sideMark == 2 || k->sideMark == 3;
    }
}

struct Box {
    int32_t x0, x1, y0, y1;
};

// A turned line run as a page box (rows H - 1 - x').
Box pageBoxOfTurned(const RUN_NODE *r, int32_t pageHeight) {
    return {r->y0, r->y1, pageHeight - 1 - r->x1, pageHeight - 1 - r->x0};
}

// The region of a side without pieces: k's box carried across the line to its far edge, over
// the line's pixels within 10 pixels of k's extent along the line.
Box regionAcrossLine(const RUN_COMP *k, const LINE_CAND *line, int side, int32_t pageHeight) {
    Box b{k->x0, k->x1, k->y0, k->y1};
    for (const RUN_LINK *l = line->runs; l != nullptr; l = l->next) {
        const RUN_NODE *r = l->run;
        if (side == kAbove || side == kBelow) {
            if (r->x1 < k->x0 - 10 || r->x0 > k->x1 + 10) continue;
            if (side == kAbove) b.y0 = std::min(b.y0, r->y0);
            else b.y1 = std::max(b.y1, r->y1);
        } else {
            const Box p = pageBoxOfTurned(r, pageHeight);
            if (p.y1 < k->y0 - 10 || p.y0 > k->y1 + 10) continue;
            if (side == kLeft) b.x0 = std::min(b.x0, p.x0);
            else b.x1 = std::max(b.x1, p.x1);
        }
    }
    return b;
}

// Paints the page box (x0..x1, y0..y1) as value into a page-oriented matrix whose cell (0, 0)
// is page (left, top), clipped to the matrix.
void paintBox(ByteMatrix *m, int32_t left, int32_t top, const Box &b, uint8_t value) {
    const int32_t r0 = std::max(b.y0 - top, 0), r1 = std::min(b.y1 - top, m->rows - 1);
    const int32_t c0 = std::max(b.x0 - left, 0), c1 = std::min(b.x1 - left, m->cols - 1);
    for (int32_t r = r0; r <= r1; ++r) {
        for (int32_t c = c0; c <= c1; ++c) m->rowTable[r][c] = value;
    }
}

void paintCompRuns(ByteMatrix *m, int32_t left, int32_t top, const RUN_COMP *k) {
    for (const RUN_LINK *l = k->runs; l != nullptr; l = l->next) {
        paintBox(m, left, top, {l->run->x0, l->run->x1, l->run->y0, l->run->y1}, 2);
    }
}

// The page-oriented matrix of a side: k and its pieces 2, the line's pixels within 10 pixels
// of the region along the line 1; cell (0, 0) is page (left, top).
ByteMatrix *pageMatrix(RUN_COMP *k, int side, const Box &region, int32_t left, int32_t top,
                       int32_t rows, int32_t cols, int32_t pageHeight) {
    ByteMatrix *m = allocByteMatrix(rows, cols);
    if (m == nullptr) return nullptr;
    paintCompRuns(m, left, top, k);
    for (const RUN_CELL *p = piecesOf(k, side); p != nullptr; p = p->next) {
        paintCompRuns(m, left, top, static_cast<const RUN_COMP *>(p->item));
    }
    for (const RUN_LINK *l = lineOf(k, side)->runs; l != nullptr; l = l->next) {
        const RUN_NODE *r = l->run;
        Box b{r->x0, r->x1, r->y0, r->y1};
        if (side == kLeft || side == kRight) {
            b = pageBoxOfTurned(r, pageHeight);
            b.y0 = std::max(b.y0, region.y0 - 10);
            b.y1 = std::min(b.y1, region.y1 + 10);
        } else {
            b.x0 = std::max(b.x0, region.x0 - 10);
            b.x1 = std::min(b.x1, region.x1 + 10);
        }
        if (b.x0 <= b.x1 && b.y0 <= b.y1) paintBox(m, left, top, b, 1);
    }
    return m;
}

// One side of k: the stroke matrix with the line at the bottom, and the strokes rebuilt in it.
int rebuildSide(RUN_COMP *k, int side, RunCompStruct *page, int32_t pageHeight) {
    Box region{k->x0, k->x1, k->y0, k->y1};
    for (const RUN_CELL *p = piecesOf(k, side); p != nullptr; p = p->next) {
        eng::growBox(&region, static_cast<const RUN_COMP *>(p->item));
    }
    LINE_CAND *line = lineOf(k, side);
    if (piecesOf(k, side) == nullptr) region = regionAcrossLine(k, line, side, pageHeight);
    const int32_t height = region.y1 - region.y0 + 1;
    const int32_t width = region.x1 - region.x0 + 1;
    static const int kCodes[] = {'A', 'B', 'L', 'R'};
    if (side == kAbove || side == kBelow) {
        ByteMatrix *m =
            pageMatrix(k, side, region, region.x0 - 10, region.y0, height, width + 20, pageHeight);
        if (m == nullptr) return ENG_ERR_MEMORY;
        if (side == kAbove) {
            // Turned upside down so that the line lies at the bottom.
            for (int32_t r = 0, s = height - 1; r < s; ++r, --s) {
                for (int32_t c = 0; c < m->cols; ++c) std::swap(m->rowTable[r][c], m->rowTable[s][c]);
            }
        }
        k->matrixRows = height;
        const int status = rebuildStrokesInMatrix(region.x0 - 10, region.y0, m, k, kCodes[side], page,
                                                  line->thickness);
        freeByteMatrix(m);
        return status;
    }
    ByteMatrix *m =
        pageMatrix(k, side, region, region.x0, region.y0 - 10, height + 20, width, pageHeight);
    if (m == nullptr) return ENG_ERR_MEMORY;
    ByteMatrix *turned = allocByteMatrix(width, height + 20);
    if (turned == nullptr) {
        freeByteMatrix(m);
        return ENG_ERR_MEMORY;
    }
    for (int32_t i = 0; i < width; ++i) {
        const int32_t from = side == kRight ? i : width - 1 - i;
        for (int32_t c = 0; c < height + 20; ++c) turned->rowTable[i][c] = m->rowTable[c][from];
    }
    freeByteMatrix(m);
    k->matrixRows = width;
    const int status = rebuildStrokesInMatrix(region.x0, region.y0 - 10, turned, k, kCodes[side],
                                              page, line->thickness);
    freeByteMatrix(turned);
    return status;
}

}  // namespace

int addExtraRun(int32_t x0, int32_t x1, int32_t y0, int32_t y1, RUN_COMP *comp) {
    auto *run = static_cast<RUN_NODE *>(CALLOC(1, sizeof(RUN_NODE)));
    if (run == nullptr) return ENG_ERR_MEMORY;
    run->x0 = x0;
    run->x1 = x1;
    run->y0 = y0;
    run->y1 = y1;
    run->next = comp->ownRuns;
    comp->ownRuns = run;
    return ENG_OK;
}

/*
 * linkRunCompsToLines
 * Notes:
 *   1. A line above has a run ending on the row just above the component, one below a run
 *      starting just under it; a line on the left has a run ending on the column just left of
 *      it, one on the right a run starting just right of it. Line remains (kind 9) get no
 *      side lines.
 */
void linkRunCompsToLines(RunCompStruct *page, RunCompStruct *turned) {
    if (page == nullptr) return;
    const int32_t W = turned != nullptr ? turned->imageWidth : 0;
    for (RUN_COMP *k = page->comps; k != nullptr; k = k->next) {
        k->lineAbove = k->lineBelow = k->lineLeft = k->lineRight = nullptr;
        auto columnsMeet = [k](const auto *b) { return b->x0 <= k->x1 && b->x1 >= k->x0; };
        if (k->kind == 1 || k->kind == 3) {
            k->lineAbove = firstLineWith(
                page->lineCands,
                [&](const LINE_CAND *c) { return c->y0 <= k->y1 && c->y1 + 1 >= k->y0 && columnsMeet(c); },
                [&](const RUN_NODE *r) { return columnsMeet(r) && r->y1 + 1 == k->y0; });
        }
        if (k->kind == 2 || k->kind == 3) {
            k->lineBelow = firstLineWith(
                page->lineCands,
                [&](const LINE_CAND *c) { return c->y0 <= k->y1 + 1 && c->y1 >= k->y0 && columnsMeet(c); },
                [&](const RUN_NODE *r) { return columnsMeet(r) && r->y0 == k->y1 + 1; });
        }
        if (k->kind == RUN_COMP_REMAINS || turned == nullptr) {
            k->sideMark = 0;
            continue;
        }
        auto rowsMeet = [k, W](const auto *b) { return k->y1 >= W - b->x1 && W - b->x0 >= k->y0; };
        k->lineLeft = firstLineWith(
            turned->lineCands,
            [&](const LINE_CAND *c) { return rowsMeet(c) && c->y1 + 1 >= k->x0 && c->y0 <= k->x1; },
            [&](const RUN_NODE *r) { return rowsMeet(r) && r->y1 == k->x0 - 1; });
        k->lineRight = firstLineWith(
            turned->lineCands,
            [&](const LINE_CAND *c) { return rowsMeet(c) && c->y0 <= k->x1 + 1 && c->y1 >= k->x0; },
            [&](const RUN_NODE *r) { return rowsMeet(r) && r->y0 == k->x1 + 1; });
        k->sideMark = static_cast<uint8_t>((k->lineLeft != nullptr ? 1 : 0) + (k->lineRight != nullptr ? 2 : 0));
    }
}

/*
 * pairSplitRunComps
 * Notes:
 *   1. A component across the same line whose span overlaps within the tolerance c is a piece
 *      of the larger one: by height (width for vertical lines) or area beyond the ratio d, or
 *      when it is under a third of the cell size. Cell frames use c = -0.4 mm, d = 1.5 and the
 *      frame's cell sizes; everything else c = -0.1 mm, d = 1 and no cell size.
 *   2. Sizes are box differences without the + 1.
 */
int pairSplitRunComps(RunCompStruct *page, RunCompStruct *turned) {
    (void)turned;
    if (page == nullptr) return ENG_OK;
    const int16_t res = page->resolution;
    double c = eng::mmPixels(-0.1, res), d = 1.0, b = 0, e = 0;
    if (page->frameKind == FRAME_CELLS) {
        c = eng::mmPixels(-0.4, res);
        d = 1.5;
        b = eng::tenthsPixels(page->frameExtentX, res);
        e = eng::tenthsPixels(page->frameExtentY, res);
        const double cells = page->cellCount > 0 ? page->cellCount : 1;
        if ((page->frameFlags & 0x1) != 0) {
        } else if ((page->frameFlags & 0x8) != 0) {
            e /= cells;
        } else {
            b /= cells;
        }
    }
    struct Rule {
        int side;
        uint8_t pieceKind;
        bool vertical;
    };
    static const Rule kRules[] = {{kAbove, 2, false}, {kBelow, 1, false}, {kLeft, 2, true}, {kRight, 1, true}};
    for (RUN_COMP *k = page->comps; k != nullptr; k = k->next) {
        if (k->mark != 0) continue;
        eng::freeChain(k->ownRuns);
        for (const Rule &rule : kRules) {
            if (!sideNamed(k, rule.side)) continue;
            LINE_CAND *line = lineOf(k, rule.side);
            if (line == nullptr) continue;
            for (RUN_COMP *p = page->comps; p != nullptr; p = p->next) {
                const uint8_t kind = rule.vertical ? p->sideMark : p->kind;
                if (p == k || kind != rule.pieceKind) continue;
                const int opposite = rule.side ^ 1;  // above <-> below, left <-> right
                if (lineOf(p, opposite) != line) continue;
                bool overlap, larger;
                if (rule.vertical) {
                    overlap = p->y1 >= k->y0 + c && p->y0 + c <= k->y1;
                    larger = boxWidth(k) > d * boxWidth(p) || boxWidth(p) < b / 3 || boxArea(k) > d * boxArea(p);
                } else {
                    overlap = p->x1 >= k->x0 + c && p->x0 + c <= k->x1;
                    larger = boxHeight(k) > d * boxHeight(p) || boxHeight(p) < e / 3 || boxArea(k) > d * boxArea(p);
                }
                if (!overlap || !larger) continue;
                if (!eng::pushCell(&piecesOf(k, rule.side), p)) return ENG_ERR_MEMORY;
                p->mark = 1;
            }
        }
    }
    return ENG_OK;
}

/*
 * rebuildTouchingStrokes
 * Notes:
 *   1. Sides are taken above, below, left, right; a side needs its line, its kind and a
 *      component that is no piece of another. In restore mode 0 a side without pieces ends the
 *      component's turn (its later sides are left alone).
 *   2. The matrix of a side holds the region and 10 white cells on each side along the line;
 *      it is turned so that the character lies above the line.
 */
int rebuildTouchingStrokes(RunCompStruct *page, RunCompStruct *turned) {
    if (page == nullptr) return ENG_OK;
    const int32_t pageHeight = turned != nullptr ? turned->imageWidth : page->imageHeight;
    for (RUN_COMP *k = page->comps; k != nullptr; k = k->next) {
        for (int side = kAbove; side <= kRight; ++side) {
            if (lineOf(k, side) == nullptr || !sideNamed(k, side) || k->mark != 0) continue;
            if (piecesOf(k, side) == nullptr && page->pipelineSwitch == 0) break;
            if (rebuildSide(k, side, page, pageHeight) != ENG_OK) return ENG_ERR_MEMORY;
        }
    }
    return ENG_OK;
}

/*
 * mergeRunCompPieces
 * Notes:
 *   1. Only components that rebuilt strokes take their pieces in; the pieces become line
 *      remains (kind 9) without runs and are deleted with every empty component.
 */
int mergeRunCompPieces(RunCompStruct *page) {
    if (page == nullptr) return ENG_OK;
    for (RUN_COMP *k = page->comps; k != nullptr; k = k->next) {
        if (k->runs == nullptr || k->ownRuns == nullptr) continue;
        RUN_LINK **tail = &k->runs;
        while (*tail != nullptr) tail = &(*tail)->next;
        for (int side = kAbove; side <= kRight; ++side) {
            RUN_CELL *&list = piecesOf(k, side);
            for (RUN_CELL *cell = list; cell != nullptr; cell = cell->next) {
                auto *p = static_cast<RUN_COMP *>(cell->item);
                p->kind = RUN_COMP_REMAINS;
                eng::growBox(k, p);
                *tail = p->runs;
                p->runs = nullptr;
                while (*tail != nullptr) tail = &(*tail)->next;
            }
            eng::freeCells(list);
        }
    }
    eng::deleteRunCompsIf(page, [](const RUN_COMP *k) {
        return k->kind == RUN_COMP_REMAINS || k->runs == nullptr;
    });
    eng::deleteRunCompsIf(page, [](const RUN_COMP *k) {
        return k->mark != 0 && k->runs != nullptr && k->ownRuns != nullptr;
    });
    return ENG_OK;
}
