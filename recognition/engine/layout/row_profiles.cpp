/*
 * row_profiles.cpp: the row profile of a line and its cut rows, and small field services.
 *
 *   Row profiles        projectMemberBoxesOnY, findLineCutsInProfile, cutTallBoxesAtRows
 *   Field services      splitFldAtLine, findTableCellAt, classifyLineFldRuby
 *
 * A line whose text rows touch is cut where the ink of its members thins out between rows:
 * the profile sums, per row, the widths of the member boxes covering it; the cut search looks
 * for the thinnest row about one line height after the previous cut.
 */
#include <algorithm>
#include <cstdint>

#include "common_boxes.h"
#include "enomen.h"
#include "field_steps.h"
#include "mode_codes.h"
#include "result_rings.h"
#include "base/boxes_stage.h"

namespace {

constexpr int32_t kMaxCuts = 100;
using eng::kTableRectArea;

// 0.04 x dpi, the margin a cut keeps from a box's ends (10 pixels at 250 dpi).
int32_t cutMargin(const LayoutContext *ctx) {
    const int16_t dpi = ctx->pict != nullptr ? ctx->pict->res : 0;
    return static_cast<int32_t>(dpi * 4.0 / 100 * 10 / 10);
}

}  // namespace

/*
 * projectMemberBoxesOnY
 *   out: profile, one int per row of the group from its top (CALLOC); length, its entries
 *   in:  group, a box whose direct members are projected
 *   Return: 1; -111 no array
 * Notes:
 *   1. A member counts when it overlaps the group strictly on both axes; its width
 *      (right - left + 1) is added to the rows it covers inside the group.
 *   2. A group whose bottom lies above its top gives 1 with no profile (null, length 0).
 */
int projectMemberBoxesOnY(int32_t **profile, int32_t *length, const COMP_BOX *group) {
    *profile = nullptr;
    *length = 0;
    const int32_t *g = group->box;
    const int32_t n = g[3] - g[1] + 1;
    if (n <= 0) return ENG_OK;
    auto *rows = static_cast<int32_t *>(CALLOC(static_cast<unsigned long>(n), sizeof(int32_t)));
    if (rows == nullptr) return ENG_ERR_MEMORY;
    const COMP_BOX *head = group->memberList;
    for (const COMP_BOX *m = head != nullptr ? head->next : nullptr; m != nullptr && m != head;
         m = m->next) {
        const int32_t *b = m->box;
        if (!(b[3] > g[1] && b[1] < g[3] && b[2] > g[0] && b[0] < g[2])) continue;
        const int32_t w = b[2] - b[0] + 1;
        for (int32_t y = std::max(b[1], g[1]); y <= std::min(b[3], g[3]); ++y) rows[y - g[1]] += w;
    }
    *profile = rows;
    *length = n;
    return ENG_OK;
}

/*
 * findLineCutsInProfile
 *   out: cuts, the cut rows in page coordinates (CALLOC, only when a cut was found); count
 *   in:  profile, length, the group's row profile; group, for its top; ctx, lineH
 *   Return: 1 done; 0 no clean valley (no array); -111 no array for the cuts
 * Notes:
 *   1. Each window runs from lo to hi rows (lineH -+ 40 %) after the last cut (after the top
 *      at first); its first deepest row is the valley. A valley above 35 % of the mean row is
 *      no clean cut; one within 80 % of a line height of the end ends the search uncut.
 *   2. A profile shorter than hi has no cut.
 */
int findLineCutsInProfile(int32_t **cuts, int32_t *count, const int32_t *profile, int32_t length,
                          const COMP_BOX *group, const LayoutContext *ctx) {
    if (const auto valleys = eng::layoutBuildForm().profileValleys) {
        return valleys(cuts, count, profile, length, group, ctx);
    }
    *cuts = nullptr;
    *count = 0;
    int64_t sum = 0;
    for (int32_t i = 0; i < length; ++i) sum += profile[i];
    const int64_t mean = length > 0 ? sum / length : 0;
    const int32_t lineH = ctx->lineH;
    const int32_t lo = lineH - lineH * 40 / 100;
    const int32_t hi = lineH + lineH * 40 / 100;
    if (length < hi) return ENG_OK;
    int32_t found[kMaxCuts];
    int32_t n = 0;
    int32_t start = lo;
    int32_t end = hi;
    while (n < kMaxCuts && start < end) {
        int32_t d = start;
        for (int32_t y = start + 1; y < end; ++y) {
            if (profile[y] < profile[d]) d = y;
        }
        if (profile[d] > mean * 35 / 100) {
            // No clean valley: no array is made, so no cut may be counted either.
            *count = 0;
            return 0;
        }
        if (d > length - lineH * 80 / 100) break;
        found[n++] = d + group->box[1];
        start = d + lo;
        end = d + hi;
        if (length < end) break;
    }
    *count = n;
    if (n == 0) return ENG_OK;
    *cuts = static_cast<int32_t *>(CALLOC(static_cast<unsigned long>(n), sizeof(int32_t)));
    if (*cuts == nullptr) {
        *count = 0;
        return ENG_ERR_MEMORY;
    }
    std::copy(found, found + n, *cuts);
    return ENG_OK;
}

/*
 * cutTallBoxesAtRows
 *   in/out: list, whose tall boxes are cut (the lower parts appended at its end)
 *   in:     cuts, count, the cut rows in increasing order; ctx, lineH and the page's dpi
 *   Return: 1; -111 no node for a lower part
 * Notes:
 *   1. A box with bottom - top >= 130 % of lineH is cut at row v when v lies more than
 *      0.04 x dpi below its top and above its bottom: it keeps top .. v, a new box of its kind
 *      takes v + 1 .. bottom. Boxes appended by earlier cuts are cut again at later rows.
 */
int cutTallBoxesAtRows(COMP_BOX *list, const int32_t *cuts, int32_t count,
                       const LayoutContext *ctx) {
    if (list == nullptr) return ENG_OK;
    const int32_t margin = cutMargin(ctx);
    const int32_t tall = ctx->lineH * 130 / 100;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t v = cuts[i];
        for (COMP_BOX *r = list->next; r != list; r = r->next) {
            int32_t *b = r->box;
            if (b[3] - b[1] < tall || !(b[1] < v && v < b[3])) continue;
            if (v - b[1] <= margin || b[3] - v <= margin) continue;
            COMP_BOX *lower = appendBoxNode(&list);
            if (lower == nullptr) return ENG_ERR_MEMORY;
            lower->box[0] = b[0];
            lower->box[1] = v + 1;
            lower->box[2] = b[2];
            lower->box[3] = b[3];
            lower->kind = r->kind;
            b[3] = v;
        }
    }
    return ENG_OK;
}

/*
 * splitFldAtLine
 *   in/out: fld, the field split before line (one of its lines)
 *   out:    out, the new field linked right after fld, holding line and every line after it
 *   Return: 1; -111 no node (the new field, if made, is unlinked and freed; *out null)
 * Notes:
 *   1. The new field takes fld's mode record and its row, col, table cell, alignment,
 *      connection group, enclosure, line thicknesses, character sizes, line height and flag;
 *      its deleted pieces, cells and deleted fields stay empty.
 *   2. Both boxes are recomputed from their lines (updateFldBox); splitting before the first
 *      line leaves fld without lines.
 */
int splitFldAtLine(FLD *fld, LINE_FLD *line, FLD **out) {
    *out = nullptr;
    if (fld == nullptr) return ENG_OK;
    FLD *scratch = nullptr;
    FLD *n = appendFld(&scratch);
    if (n != nullptr) eng::FldRing::unlink(n);
    freeFldList(&scratch);
    if (n == nullptr) return ENG_ERR_MEMORY;
    eng::FldRing::linkAfter(fld, n);
    n->mode = fld->mode;
    n->row = fld->row;
    n->col = fld->col;
    n->tblX = fld->tblX;
    n->tblY = fld->tblY;
    n->tblWidth = fld->tblWidth;
    n->tblHeight = fld->tblHeight;
    n->alignX = fld->alignX;
    n->alignY = fld->alignY;
    n->cellConnectGroup = fld->cellConnectGroup;
    std::copy(fld->enclose, fld->enclose + 4, n->enclose);
    n->lineThickness = fld->lineThickness;
    std::copy(fld->cellThickness, fld->cellThickness + 4, n->cellThickness);
    n->rectW = fld->rectW;
    n->rectH = fld->rectH;
    n->interW = fld->interW;
    n->lineH = fld->lineH;
    n->flag = fld->flag;
    LINE_FLD *lines = eng::LineRing::makeHead(allocLineFld);
    if (lines == nullptr) {
        deleteFld(n);
        return ENG_ERR_MEMORY;
    }
    n->Lp = lines;
    LINE_FLD *head = fld->Lp;
    for (LINE_FLD *p = line; head != nullptr && p != nullptr && p != head;) {
        LINE_FLD *next = p->Np;
        eng::LineRing::unlink(p);
        eng::LineRing::linkTail(lines, p);
        p = next;
    }
    updateFldBox(fld);
    updateFldBox(n);
    *out = n;
    return ENG_OK;
}

/*
 * findTableCellAt
 *   out: rect, the cell's rectangle (tblX, tblY, tblX + tblWidth - 1, tblY + tblHeight - 1)
 *   in:  list; n, the table counted from 1 among the fields of areaType 102 holding cells;
 *        row, col, the cell's numbers
 *   Return: 1 found; 0 no such table or cell
 */
int findTableCellAt(int32_t *rect, const FLD *list, int32_t n, int32_t row, int32_t col) {
    if (list == nullptr) return 0;
    int32_t tables = 0;
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        if (f->mode.areaType != kTableRectArea || countFld(f->subfld) == 0) continue;
        if (++tables != n) continue;
        for (const FLD *c = f->subfld->Np; c != f->subfld; c = c->Np) {
            if (c->row != row || c->col != col) continue;
            rect[0] = c->tblX;
            rect[1] = c->tblY;
            rect[2] = c->tblX + c->tblWidth - 1;
            rect[3] = c->tblY + c->tblHeight - 1;
            return 1;
        }
        return 0;
    }
    return 0;
}

/*
 * classifyLineFldRuby
 *   in:  line, a column of fld (a field of vertical writing)
 *   Return: 0 an over-wide column; 2 a reading-mark column (a text column at least 1.6 times
 *           as wide stands just left of it); 1 otherwise
 * Notes:
 *   1. The only column of a field, one at least rubyMaxHeightPercent of lineH wide, and one of
 *      more than 40 characters covering over 35 % of it are ordinary.
 *   2. The columns to the left are looked at until one lies more than 4 x rectH left of it.
 */
int classifyLineFldRuby(const LINE_FLD *line, const FLD *fld) {
    const int32_t *c = line->box;
    const int32_t lineH = fld->lineH;
    if (c[2] - c[0] >= lineH * 133 / 100) return 0;
    if (countLineFld(fld->Lp) <= 1) return 1;
    const int32_t w = c[2] - c[0] + 1;
    if (w >= lineH * LayoutParams[LP_rubyMaxHeightPercent] / 100) return 1;
    if (countRecg(line->Rp) > 40) {
        double area = 0;
        for (const RECG *r = line->Rp->Np; r != line->Rp; r = r->Np) {
            area += static_cast<double>(r->box[2] - r->box[0] + 1) * (r->box[3] - r->box[1] + 1);
        }
        if (area > static_cast<double>(c[3] - c[1] + 1) * w * 35 / 100) return 1;
    }
    for (const LINE_FLD *s = line->Np; s != fld->Lp; s = s->Np) {
        const int32_t *b = s->box;
        if (b[2] < c[0] - 4 * fld->rectH) break;
        if (b[1] < c[3] && c[1] < b[3] && b[2] > c[0] - lineH / 2 &&
            b[2] - b[0] >= w * 5 * 32 / 100) {
            return 2;
        }
    }
    return 1;
}
