/*
 * table_detection.cpp: whether a large region is a table, and which of its rules are drawn.
 *
 *   Detection           findTableLinesInRegion
 *   Rule kinds          detectMissingTableRules
 *   Band counts         countFilledRowBands, countFilledColumnBands
 *
 * Inside the region shrunk by a tenth on each side the detector counts the long rules (E
 * horizontal, F vertical), the white bands between rows (R1, R2, f) and between columns (C1,
 * C2, e), and feeds them to a fixed linear discriminant. The rule kinds of a table come from
 * the mode record when the ruling is set by hand, else from a trial layout of the region as a
 * table whose separators are compared with the bands of cells that hold text.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "enomen.h"
#include "common_boxes.h"
#include "large_box_codes.h"
#include "layout_steps.h"
#include "mode_codes.h"
#include "layout/layout_stage.h"
#include "base/boxes_stage.h"

namespace {

using eng::kTableClass;
using eng::kTableStyle;
using eng::kTextClass;

struct Rect {
    int32_t l, t, r, b;
};

// Counts the long rules of a ruled-line box list: rows of boxes inside the inner rectangle
// (horizontal: strictly between its top and bottom; vertical: between its left and right)
// joined within a band of a; a row counts when its length inside the inner rectangle exceeds
// limit. Every box that joins a row gets group 1.
int32_t countLongRules(COMP_BOX *list, const Rect &in, int32_t a, double limit, bool horizontal) {
    if (list == nullptr) return 0;
    for (COMP_BOX *b = list->next; b != list; b = b->next) b->group = 0;
    // The box's extent along the rule inside the inner rectangle, or -1 when it has none.
    auto inner = [&](const COMP_BOX *b) -> int32_t {
        const bool overlaps = horizontal ? b->box[0] < in.r && in.l < b->box[2]
                                         : b->box[1] < in.b && in.t < b->box[3];
        if (!overlaps) return -1;
        return horizontal ? std::min(b->box[2], in.r) - std::max(b->box[0], in.l) + 1
                          : std::min(b->box[3], in.b) - std::max(b->box[1], in.t) + 1;
    };
    int32_t rows = 0;
    for (COMP_BOX *t = list->next; t != list; t = t->next) {
        if (t->group == 1) continue;
        const bool between = horizontal ? in.t < t->box[1] && t->box[3] < in.b
                                        : in.l < t->box[0] && t->box[2] < in.r;
        if (!between || inner(t) < 0) continue;
        t->group = 1;
        int64_t length = inner(t);
        for (COMP_BOX *r = list->next; r != list; r = r->next) {
            if (r->group == 1) continue;
            const bool near = horizontal ? t->box[1] - a < r->box[1] && r->box[3] < t->box[3] + a
                                         : r->box[0] > t->box[0] - a && r->box[2] < t->box[2] + a;
            if (!near || inner(r) < 0) continue;
            r->group = 1;
            length += inner(r);
        }
        if (length > limit) ++rows;
    }
    return rows;
}

// The white bands of the inner rectangle across one axis, from a profile of ink cover.
struct BandCounts {
    int32_t atLeastLow = 0;   // bands at least the lower size
    int32_t atLeastHigh = 0;  // of those, the ones at least the higher size
    int32_t ruled = 0;        // of those, the ones a rule runs along
};

// Profile: for each row (horizontal) or column of the inner rectangle, the summed extent
// across of the components overlapping the inner rectangle strictly that cover it, minus
// the slack, clamped at 0. Runs of zeros are the white bands. -111 when the array cannot be had.
int whiteBands(const LayoutContext *ctx, const Rect &in, bool rows, int32_t lowSize,
               int32_t highSize, double ruleLimit, BandCounts &out) {
    const int32_t n = rows ? in.b - in.t + 1 : in.r - in.l + 1;
    const int32_t across = rows ? in.r - in.l + 1 : in.b - in.t + 1;
    auto *cover =
        static_cast<int64_t *>(CALLOC(static_cast<unsigned long>(n) + 1, sizeof(int64_t)));
    if (cover == nullptr) return ENG_ERR_MEMORY;
    const COMP_BOX *head = ctx->compList;
    if (head != nullptr) {
        for (const COMP_BOX *c = head->next; c != head; c = c->next) {
            if (!(c->box[0] < in.r && in.l < c->box[2] && c->box[1] < in.b && in.t < c->box[3])) {
                continue;
            }
            const int32_t from =
                rows ? std::max(c->box[1], in.t) - in.t : std::max(c->box[0], in.l) - in.l;
            const int32_t to =
                rows ? std::min(c->box[3], in.b) - in.t : std::min(c->box[2], in.r) - in.l;
            const int32_t extent = rows ? c->box[2] - c->box[0] + 1 : c->box[3] - c->box[1] + 1;
            cover[from] += extent;  // difference array over the covered rows
            cover[to + 1] -= extent;
        }
    }
    const int64_t slack = across * 7 / 100;
    const COMP_BOX *rules = rows ? ctx->hRuleList : ctx->vRuleList;
    int64_t running = 0;
    int32_t start = -1;
    for (int32_t i = 0; i <= n; ++i) {
        bool white = false;
        if (i < n) {
            running += cover[i];
            white = running - slack <= 0;
        }
        if (white && start < 0) start = i;
        if (white || start < 0) continue;
        const int32_t size = i - start;  // the band is start .. i - 1
        if (size >= lowSize) {
            ++out.atLeastLow;
            if (size >= highSize) {
                ++out.atLeastHigh;
                // The rule boxes overlapping the band strictly, their length along it.
                const Rect band = rows ? Rect{in.l, in.t + start, in.r, in.t + i - 1}
                                       : Rect{in.l + start, in.t, in.l + i - 1, in.b};
                double length = 0;
                if (rules != nullptr) {
                    for (const COMP_BOX *r = rules->next; r != rules; r = r->next) {
                        if (!(r->box[0] < band.r && band.l < r->box[2] && r->box[1] < band.b &&
                              band.t < r->box[3])) {
                            continue;
                        }
                        length +=
                            rows ? std::min(r->box[2], band.r) - std::max(r->box[0], band.l) + 1
                                 : std::min(r->box[3], band.b) - std::max(r->box[1], band.t) + 1;
                    }
                }
                if (length > ruleLimit) ++out.ruled;
            }
        }
        start = -1;
    }
    FREE(cover, 0);
    return ENG_OK;
}

// The rule code of the mode record's hand-set rules.
int16_t ruleCodeOfMode(const fmode &mode) {
    const bool hYes = mode.hline == 0, vYes = mode.vline == 0;
    if (hYes && vYes) return 1;
    if (hYes) return 2;
    if (vYes) return 3;
    return 4;
}

// Counts the separator kinds of one array.
struct KindCounts {
    int32_t c10 = 0, c20 = 0, c30 = 0;
};
KindCounts kindsOf(const SEPARATOR_ITEM *seps, int32_t count) {
    KindCounts k;
    for (int32_t i = 0; seps != nullptr && i < count; ++i) {
        if (seps[i].kind == 10) ++k.c10;
        if (seps[i].kind == 20) ++k.c20;
        if (seps[i].kind == 30) ++k.c30;
    }
    return k;
}

// Rules missing when the filled bands do not follow the separators along ruled lines.
uint8_t missingByBands(const KindCounts &k, int32_t filled) {
    if (k.c30 * 70 / 100 < filled && filled < k.c30 * 130 / 100) return 0;
    return k.c30 < k.c10 + k.c20 ? 1 : 0;
}

// The separators used as band and cell boundaries: all, or those of kinds 30 and 40.
std::vector<const SEPARATOR_ITEM *> boundaries(const SEPARATOR_ITEM *seps, int32_t count,
                                               bool ruledOnly) {
    std::vector<const SEPARATOR_ITEM *> out;
    for (int32_t i = 0; seps != nullptr && i < count; ++i) {
        if (!ruledOnly || seps[i].kind == 30 || seps[i].kind == 40) out.push_back(&seps[i]);
    }
    return out;
}

const int32_t *segment(const SEPARATOR_ITEM *s) {
    return &s->x0;
}

// Counts filled and empty cells of the bands between neighbouring separators of one kind
// (bandSeps), the cells lying between neighbouring separators of the other (cellSeps).
void countBands(int32_t *counters, const LayoutContext *ctx, bool rowBands, bool restrictRows,
                bool restrictColumns) {
    for (int i = 0; i < 4; ++i) counters[i] = 0;
    if (countBoxList(ctx->compList) == 0 || ctx->rowSepCount < 2 || ctx->colSepCount < 2) return;
    const auto rowsUsed = boundaries(ctx->rowSeps, ctx->rowSepCount, restrictRows);
    const auto colsUsed = boundaries(ctx->colSeps, ctx->colSepCount, restrictColumns);
    const auto &bands = rowBands ? rowsUsed : colsUsed;
    const auto &cells = rowBands ? colsUsed : rowsUsed;
    const COMP_BOX *head = ctx->compList;
    for (size_t b = 0; b + 1 < bands.size(); ++b) {
        bool bandFilled = true;
        for (size_t c = 0; c + 1 < cells.size(); ++c) {
            // The corners: upper row with left column, lower row with right column.
            const SEPARATOR_ITEM *upper = rowBands ? bands[b] : cells[c];
            const SEPARATOR_ITEM *lower = rowBands ? bands[b + 1] : cells[c + 1];
            const SEPARATOR_ITEM *left = rowBands ? cells[c] : bands[b];
            const SEPARATOR_ITEM *right = rowBands ? cells[c + 1] : bands[b + 1];
            int32_t p[2], q[2];
            intersectSegments(p, segment(upper), segment(left));
            intersectSegments(q, segment(lower), segment(right));
            bool filled = false;
            for (const COMP_BOX *x = head->next; x != head && !filled; x = x->next) {
                const int32_t cx = (x->box[0] + x->box[2]) / 2, cy = (x->box[1] + x->box[3]) / 2;
                filled = cx >= p[0] && cx <= q[0] && cy >= p[1] && cy <= q[1];
            }
            if (filled) {
                ++counters[2];
            } else {
                ++counters[3];
                bandFilled = false;
            }
        }
        ++counters[bandFilled ? 0 : 1];
    }
}

}  // namespace

/*
 * findTableLinesInRegion
 *   out:    regionClass, 103 a table (the rule code then written) or 100 not
 *   out:    ruleCode, 1 both rules drawn, 2 horizontal only, 3 vertical only, 4 neither
 *   in:     rect, clipped to the page (8 x cje wide)
 *   in/out: ctx, whose ruled-line boxes get group 1 where they make a long rule (every other
 *           rule box group 0)
 *   in/out: direction, receives the trial layout's letterDir when the rules were tried
 *   Return: 1; -111 out of memory
 * Notes:
 *   1. A rectangle under 3 character heights wide or 3 widths high is no table.
 *   2. Rule boxes touching the inner rectangle's border do not count (the bounds are strict).
 *   3. A table needs more than one long rule in all and the discriminant, except in
 *      TABLE_MODE, where every rectangle large enough is one. With judgeKeisen 1 the rule code
 *      comes from hline and vline, else from detectMissingTableRules.
 */
int findTableLinesInRegion(int16_t *regionClass, int16_t *ruleCode, const int32_t *rect,
                           LayoutContext *ctx, uint8_t *direction) {
    if (regionClass == nullptr || ruleCode == nullptr || rect == nullptr || ctx == nullptr ||
        ctx->pict == nullptr) {
        return ENG_ERR_PARAM;
    }
    int32_t clipped[4] = {std::max(rect[0], 0), std::max(rect[1], 0),
                          std::min(rect[2], ctx->pict->cje * 8 - 1),
                          std::min(rect[3], ctx->pict->height - 1)};
    if (clipped[2] - clipped[0] < 3 * ctx->charH || clipped[3] - clipped[1] < 3 * ctx->charW) {
        *regionClass = kTextClass;
        return ENG_OK;
    }
    const int32_t w = clipped[2] - clipped[0] + 1, h = clipped[3] - clipped[1] + 1;
    const Rect in{clipped[0] + w / 10, clipped[1] + h / 10, clipped[2] - w / 10,
                  clipped[3] - h / 10};
    const int32_t wi = in.r - in.l + 1, hi = in.b - in.t + 1;
    const int32_t s = wi * 80 / 100;
    const int32_t a = static_cast<int32_t>(2 * ctx->pict->res * 4.0 / 100.0);

    const int32_t e = countLongRules(ctx->hRuleList, in, a, s, true);
    BandCounts rows, cols;
    int status =
        whiteBands(ctx, in, true, ctx->charH / 10, ctx->charH * 120 / 100, wi * 80 / 100.0, rows);
    if (status != ENG_OK) return status;
    const int32_t f = countLongRules(ctx->vRuleList, in, a, hi * 80 / 100, false);
    status = whiteBands(ctx, in, false, ctx->charW * 35 / 100, ctx->charW * 130 / 100, s, cols);
    if (status != ENG_OK) return status;

    const double R1 = rows.atLeastLow, R2 = rows.atLeastHigh, fr = rows.ruled;
    const double C1 = cols.atLeastLow + 1, C2 = cols.atLeastHigh, ec = cols.ruled;
    const double E = e, F = f;
    bool passes = C1 > 2;
    if (!passes) {
        const double p = 0.30092 * C1 + 0.14512 * (R1 + 1) + 0.08448 * fr + 0.24107 * E - 3.52582 -
                         0.09946 * R2 - 0.09941 * F + 0.55307 * C2 + 0.01108 * ec;
        const double q = 0.20182 * ec + 0.05965 * fr - 2.71619 - 0.03476 * E - 0.03042 * R2 +
                         0.16495 * (R1 + 1) - 0.42505 * F - 0.16444 * C2 + 0.45974 * C1;
        passes = p - q >= 0;
    }
    if (!((e + f > 1 && passes) || ctx->fmode.formStyle == kTableStyle)) {
        *regionClass = kTextClass;
        return ENG_OK;
    }
    *regionClass = kTableClass;
    if (ctx->fmode.judgeKeisen == 1) {
        *ruleCode = ruleCodeOfMode(ctx->fmode);
        return ENG_OK;
    }
    uint8_t hMissing = 0, vMissing = 0;
    uint8_t unused = 0;
    const auto ruleTest = eng::layoutBuildForm().tableRuleTest;
    status = (ruleTest != nullptr ? ruleTest : detectMissingTableRules)(
        &hMissing, &vMissing, clipped, ctx, direction != nullptr ? direction : &unused);
    if (status == ENG_ERR_MEMORY) return status;
    *ruleCode = hMissing == 0 && vMissing == 0   ? 1
                : hMissing == 0 && vMissing == 1 ? 2
                : hMissing == 1 && vMissing == 0 ? 3
                                                 : 4;
    return ENG_OK;
}

/*
 * detectMissingTableRules
 *   out: hMissing, vMissing, 1 when the table's horizontal (vertical) rules are missing
 *   in:  rect; ctx, whose page, ruled lines and mode record the trial uses
 *   out: direction, the letterDir the trial layout decided
 *   Return: 1; -111 the trial ran out of memory
 * Notes:
 *   1. The trial lays the rectangle (widened by 0.04 x dpi, clipped) out as a table with every
 *      rule set by hand as absent, as an analysis run that keeps its separators.
 *   2. Rules are missing unless the bands filled with text follow the separators along ruled
 *      lines (kind 30): then the count of filled bands lies strictly between 70 % and 130 % of
 *      them; else they are missing when white-space separators (kinds 10, 20) outnumber them.
 *      No row separator: the horizontal rules are missing only in a vertical trial; in a
 *      vertical trial they are missing when no separator runs along a ruled line.
 */
int detectMissingTableRules(uint8_t *hMissing, uint8_t *vMissing, const int32_t *rect,
                            LayoutContext *ctx, uint8_t *direction) {
    if (hMissing == nullptr || vMissing == nullptr || rect == nullptr || ctx == nullptr ||
        ctx->pict == nullptr || direction == nullptr) {
        return ENG_ERR_PARAM;
    }
    const int32_t grow = static_cast<int32_t>(ctx->pict->res * 4.0 / 100.0 * 10.0 / 10.0);
    int32_t rects[8];
    for (int i = 0; i < 2; ++i) {
        int32_t *r = rects + 4 * i;
        r[0] = std::max(rect[0] - grow, 0);
        r[1] = std::max(rect[1] - grow, 0);
        r[2] = std::min(rect[2] + grow, ctx->pict->width - 1);
        r[3] = std::min(rect[3] + grow, ctx->pict->height - 1);
    }
    fmode trial = ctx->fmode;
    if (trial.letterDir > 1) trial.letterDir = 4;
    trial.formStyle = kTableStyle;
    trial.modeSpareB[0] = 0; /* the flag after lineRecgMode */
    trial.modeSpareB[1] = 0; /* noiseFldDrop */
    trial.judgeKeisen = 1;
    trial.hline = 1;
    trial.vline = 1;
    trial.keisenDelete = 0;
    trial.modeSpareF = 0; /* underlineSeparate */

    LayoutContext scratch;
    initLayoutContext(&scratch);
    if (!layoutContextReady(&scratch)) return ENG_ERR_MEMORY;
    CellStruct result;
    InitCellStruct(&result);
    const int status = runCardLayoutRegion(rects, &result, ctx->pict, ctx->orgPict, ctx->ruledLines,
                                           &trial, nullptr, nullptr, 100, &scratch, ctx->altPict);
    ClearCellStruct(&result);
    if (status == ENG_ERR_MEMORY) {
        freeLayoutContext(&scratch);
        return status;
    }
    *direction = scratch.fmode.letterDir;
    const bool vertical = scratch.fmode.letterDir == 1 || scratch.fmode.letterDir == 3;

    int32_t counters[4];
    const KindCounts rowKinds = kindsOf(scratch.rowSeps, scratch.rowSepCount);
    countFilledRowBands(counters, &scratch, 0, 0);
    if (scratch.rowSepCount <= 0) {
        *hMissing = vertical ? 1 : 0;
    } else if (vertical) {
        *hMissing = rowKinds.c30 == 0 ? 1 : 0;
    } else {
        *hMissing = missingByBands(rowKinds, counters[0]);
    }
    const KindCounts colKinds = kindsOf(scratch.colSeps, scratch.colSepCount);
    countFilledColumnBands(counters, &scratch, 0, 0);
    *vMissing = scratch.colSepCount <= 0 ? 0 : missingByBands(colKinds, counters[0]);
    freeLayoutContext(&scratch);
    return ENG_OK;
}

/*
 * countFilledRowBands
 *   out: counters, filled bands, bands with an empty cell, filled cells, empty cells
 *   in:  ctx, after a trial layout: its separators and compList
 *   in:  restrictRows, restrictColumns: non-zero takes only the row (column) separators of
 *        kinds 30 and 40 as boundaries
 *   Return: 1
 * Notes:
 *   1. A band lies between neighbouring row separators, a cell of it between neighbouring
 *      column separators; the cell's corners are where the separators cross. A cell is filled
 *      when a component's centre lies inside it (edges included); a band when every cell is.
 *   2. Nothing is counted without components or with fewer than two separators either way.
 */
int countFilledRowBands(int32_t *counters, const LayoutContext *ctx, int32_t restrictRows,
                        int32_t restrictColumns) {
    if (counters == nullptr || ctx == nullptr) return ENG_ERR_PARAM;
    countBands(counters, ctx, true, restrictRows != 0, restrictColumns != 0);
    return ENG_OK;
}

/* countFilledColumnBands: the same with the bands between column separators. Return: 1. */
int countFilledColumnBands(int32_t *counters, const LayoutContext *ctx, int32_t restrictRows,
                           int32_t restrictColumns) {
    if (counters == nullptr || ctx == nullptr) return ENG_ERR_PARAM;
    countBands(counters, ctx, false, restrictRows != 0, restrictColumns != 0);
    return ENG_OK;
}
