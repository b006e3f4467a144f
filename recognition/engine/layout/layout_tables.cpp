/*
 * layout_tables.cpp: the finishing of table fields after a complete layout: the thickness of
 * the ruled lines, the line closing each side of every cell, the connected-cell groups and
 * the position of the text in each cell.
 *
 *   markFldsNearTables, measureLineThicknessOfFlds, findCellEnclosures, connectTableCells,
 *   mergeCellLinesH, mergeCellLinesV, computeCellAlignment, promoteRuledLineFlags
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "enomen.h"
#include "field_steps.h"
#include "mode_codes.h"
#include "table_steps.h"
#include "segmentation/segmentation_stage.h"
#include "layout/layout_stage.h"

namespace {

using eng::kTableRectArea;
// These index enclose, cellThickness and the neighbour steps in findCellEnclosures, which loops
// from top to left, so they have to stay 0 to 3 in this order.
constexpr int kEncloseTop = 0, kEncloseRight = 1, kEncloseBottom = 2, kEncloseLeft = 3;

bool hasCells(const FLD *f) {
    return f->mode.areaType == kTableRectArea && countFld(f->subfld) > 0;
}

// A cell can have a line list head and still no lines, so the lines are counted instead of testing
// the pointer.
bool holdsLines(const FLD *f) {
    return countLineFld(f->Lp) > 0;
}

// A CALLOC block of counts freed at the end of its scope.
struct CountBlock {
    // Stays null when the allocation fails, so users have to test p before writing to it.
    int32_t *p = nullptr;
    // Kept because FREE needs the size of the block again.
    unsigned long n = 0;
    explicit CountBlock(unsigned long count) : n(count) {
        p = static_cast<int32_t *>(CALLOC(count, sizeof(int32_t)));
    }
    // A copy would free the same block a second time, so copying is ruled out.
    CountBlock(const CountBlock &) = delete;
    CountBlock &operator=(const CountBlock &) = delete;
    ~CountBlock() { FREE(p, n * sizeof(int32_t)); }
};

// Two strokes along the profile: a row of at least full ink, rows with ink, an empty row, then
// a further row of at least full ink.
bool showsTwoStrokes(const int32_t *profile, int32_t n, double full) {
    // With full = 8, the profile 0 9 9 0 0 10 is two strokes: ink stops at index 3 and 10 follows.
    // The profile 9 9 3 9 is one, because the ink never falls to 0 between the peaks.
    int32_t i = 0;
    while (i < n && profile[i] < full) ++i;
    if (i == n) return false;
    while (i < n && profile[i] > 0) ++i;
    for (; i < n; ++i) {
        if (profile[i] >= full) return true;
    }
    return false;
}

// Measures one line field: vertical false for a horizontal line. 1 or -111.
int measureLine(FLD *line, const CPict *page, int32_t f, bool vertical) {
    // For ruled lines areaType is a set of bits, not an area kind. The reference writes changes
    // straight back into the line.
    uint8_t &bits = line->mode.areaType;
    // Lines with one of these bits are not measured: their thickness becomes 0 and the double-line
    // bit 0x20 is cleared.
    if ((bits & (0x10 | 0x04 | 0x08)) != 0) {
        line->lineThickness = 0;
        bits = static_cast<uint8_t>(bits & ~0x20);
        return ENG_OK;
    }
    const int32_t *b = line->Fbox;
    // Across: the window's extent across the line; along: the five windows along it.
    const int32_t acrossLimit = vertical ? 8 * page->cje - 1 : page->height - 1;
    const int32_t c = vertical ? (b[0] + b[2]) / 2 : (b[1] + b[3]) / 2;
    const int32_t a0 = std::max(0, c - f);
    const int32_t a1 = c + f > acrossLimit ? acrossLimit : c + f;
    const int32_t lo = vertical ? b[1] : b[0], hi = vertical ? b[3] : b[2];
    // The five windows start at the inner sixths, away from the line's start. For lo = 100 and hi
    // = 699 the step is 100 and the starts are 200, 300, 400, 500 and 600.
    const int32_t step = (hi - lo + 1) / 6;
    double sum = 0;
    int doubles = 0;
    for (int k = 1; k <= 5; ++k) {
        // The clamps keep windows on the line. One from 0 to 4 has step 0, so all five windows
        // cover the same pixels.
        const int32_t w0 = std::clamp(lo + k * step, lo, hi);
        const int32_t w1 = std::clamp(lo + k * step + f, lo, hi);
        const int32_t t = w1 - w0 + 1, v = a1 - a0 + 1;
        // a0 and a1 are the same for all five windows, so a line whose strip lies wholly off the
        // page skips each of them and gets thickness 0.
        if (t <= 0 || v <= 0) continue;
        const int32_t rect[4] = {vertical ? a0 : w0, vertical ? w0 : a0, vertical ? a1 : w1,
                                 vertical ? w1 : a1};
        CountBlock along(static_cast<unsigned long>(t)), across(static_cast<unsigned long>(v));
        if (along.p == nullptr || across.p == nullptr) return ENG_ERR_MEMORY;
        // Ink across the line at each position along it, and ink along it at each offset.
        int s1 = vertical ? getRowProjectionInRect(along.p, page, rect)
                          : getColumnProjectionInRect(along.p, page, rect);
        int s2 = vertical ? getColumnProjectionInRect(across.p, page, rect)
                          : getRowProjectionInRect(across.p, page, rect);
        if (s1 == ENG_ERR_MEMORY || s2 == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
        double part = 0;
        int32_t counted = 0;
        for (int32_t i = 0; i < t; ++i) {
            // A position inked over the whole window is taken as a crossing stroke or blot and
            // left out. With v = 33 and counts 3, 3, 33, 3 the mean is 3 instead of 10.5.
            if (along.p[i] < v) {
                part += along.p[i];
                ++counted;
            }
        }
        if (counted > 0) sum += part / counted;
        // A stroke has to ink 80 percent of the window's length to count as full: at t = 17 that
        // takes 14 pixels.
        if (showsTwoStrokes(across.p, v, 0.8 * t)) ++doubles;
    }
    // The mean over five windows, rounded to the nearest pixel: a sum of 16 gives 3 and a sum of
    // 18 gives 4.
    line->lineThickness = static_cast<int16_t>(std::trunc(sum / 5 + 0.5));
    // At least four of the five windows have to show two strokes, so one window hit by nearby text
    // cannot make the line double.
    if (doubles > 3) bits = static_cast<uint8_t>(bits | 0x20);
    return ENG_OK;
}

// The enclose value of a closing line.
int16_t encloseOf(const FLD *line) {
    const uint8_t a = line->mode.areaType;
    // Bits 2, 4 and 8 exclude one another here, the lowest winning, while 0x10 and 0x20 are added
    // on top. A line with 0x22 gives 1 + 0x10 = 0x11. ruledBetween later reads only the values 1
    // and 2 of this result.
    int16_t e = (a & 2) != 0 ? 1 : (a & 4) != 0 ? 2 : (a & 8) != 0 ? 4 : 0;
    if ((a & 0x10) != 0) e |= 8;
    if ((a & 0x20) != 0) e |= 0x10;
    return e;
}

// What one cell's side search needs.
struct CellFrame {
    int32_t G[4];            // the table's box grown by E, on the page
    int32_t cx, cy;          // the grid cell's centre
    int32_t IL, IT, IR, IB;  // the inner box
};

// The closing line of one side, or null. probe is the probe rectangle; inside tells whether a
// neighbour position exists.
const FLD *closingLine(const FLD *lines, int side, bool inside, const int32_t *probe,
                       const CellFrame &k) {
    if (lines == nullptr) return nullptr;
    const bool vertical = side == kEncloseRight || side == kEncloseLeft;
    // The value by which the line tests report that a line lies past the rectangle, one for each
    // direction.
    const int beyond = vertical ? 101 : 103;
    for (const FLD *l = lines->Np; l != lines; l = l->Np) {
        const uint8_t a = l->mode.areaType;
        // markFldsNearTables sets this bit, so it has to run first: a line without it closes no
        // side.
        if ((a & 1) == 0) continue;
        const uint8_t dottedOk = vertical ? l->mode.vdottedSeparate : l->mode.hdottedSeparate;
        // A line with bit 0x10 separates cells only if its own mode allows that for its direction.
        if ((a & 0x10) != 0 && dottedOk == 0) continue;
        const int32_t *b = l->Fbox;
        auto test = [&](const int32_t *r) {
            return vertical ? testBoxAgainstVLine(b[0], b[1], b[2], b[3], r)
                            : testBoxAgainstHLine(b[0], b[1], b[2], b[3], r);
        };
        const int g = test(k.G);
        // Ending the search here relies on the list being ordered by position. In an unordered
        // list a later line could still close the side.
        if (g == beyond) return nullptr;
        if (g != 1) continue;
        // Where a neighbour position exists, the probe alone decides, and the first line hitting
        // it in list order is returned. The tests below serve the outer sides of the table.
        if (inside) {
            const int p = test(probe);
            if (p == beyond) return nullptr;
            if (p == 1) return l;
            continue;
        }
        bool closes = false;
        switch (side) {
            case kEncloseTop:
                // Both ends have to lie above the centre, so a slanted line crossing it is
                // refused, and the line has to reach the inner span. With cy = 150, IL = 130 and
                // IR = 169, a line from (100, 95) to (400, 97) closes the top. The other sides
                // mirror this.
                closes = b[1] < k.cy && b[3] < k.cy && b[0] <= k.IR && b[2] >= k.IL;
                break;
            case kEncloseBottom:
                closes = b[1] > k.cy && b[3] > k.cy && b[0] <= k.IR && b[2] >= k.IL;
                break;
            case kEncloseRight:
                closes = b[0] > k.cx && b[2] > k.cx && b[1] <= k.IB && b[3] >= k.IT;
                break;
            default:
                closes = b[0] < k.cx && b[2] < k.cx && b[1] <= k.IB && b[3] >= k.IT;
                break;
        }
        if (closes) return l;
    }
    return nullptr;
}

// The first cell of the table at (row, col), or null.
FLD *cellAt(FLD *table, int32_t row, int32_t col) {
    for (FLD *c = table->subfld->Np; c != table->subfld; c = c->Np) {
        if (c->row == row && c->col == col) return c;
    }
    return nullptr;
}

// In one column this is the number of rows a group covers there, which the row pass compares to
// keep groups rectangular.
int32_t countCells(const FLD *table, int16_t group, int32_t col, bool anyCol) {
    int32_t n = 0;
    for (const FLD *c = table->subfld->Np; c != table->subfld; c = c->Np) {
        if (c->cellConnectGroup == group && (anyCol || c->col == col)) ++n;
    }
    return n;
}

// Bit 1 or bit 2 on both separating sides: a ruled line lies between the two cells.
bool ruledBetween(int16_t a, int16_t b) {
    // The two sides have to share the same bit: 0x11 and 1 are ruled, 1 and 2 are not.
    return ((a & 1) != 0 && (b & 1) != 0) || ((a & 2) != 0 && (b & 2) != 0);
}

// The group b dissolved: its cells alone again, every higher group one lower.
void dissolveGroup(FLD *table, int16_t b) {
    // Dissolving 2 out of 1, 2, 3 turns 3 into 2. The caller has to lower its count and look at
    // the same number again.
    for (FLD *c = table->subfld->Np; c != table->subfld; c = c->Np) {
        if (c->cellConnectGroup == b) {
            c->cellConnectGroup = 0;
        } else if (c->cellConnectGroup > b) {
            --c->cellConnectGroup;
        }
    }
}

int connectOneTable(FLD *t) {
    const fmode &m = t->mode;
    const bool horizontal = m.letterDir == 0;
    int32_t nRows = 0, nCols = 0;
    for (const FLD *c = t->subfld->Np; c != t->subfld; c = c->Np) {
        nRows = std::max(nRows, c->row);
        nCols = std::max(nCols, c->col);
    }
    int16_t n = 0;
    // When set, cells are compared even in a direction whose hline or vline is 1.
    const bool frame = m.modeSpareE != 0;
    // Column pass: neighbours along a column of the table.
    for (int32_t j = 1; j <= nCols; ++j) {
        for (int32_t i = 1; i < nRows; ++i) {
            FLD *u = cellAt(t, i, j), *w = cellAt(t, i + 1, j);
            if (u == nullptr || w == nullptr) continue;
            // Row numbers step downwards in horizontal writing but leftwards in vertical writing,
            // so the shared border is bottom against top in one and left against right in the
            // other.
            if (horizontal) {
                if (!frame && m.hline == 1) continue;
                if (ruledBetween(u->enclose[kEncloseBottom], w->enclose[kEncloseTop])) continue;
                // The outer sides have to match as well, so that cells framed differently are not
                // joined into one.
                if (u->enclose[kEncloseRight] != w->enclose[kEncloseRight] ||
                    u->enclose[kEncloseLeft] != w->enclose[kEncloseLeft]) {
                    continue;
                }
            } else {
                if (!frame && m.vline == 1) continue;
                if (ruledBetween(u->enclose[kEncloseLeft], w->enclose[kEncloseRight])) continue;
                if (u->enclose[kEncloseTop] != w->enclose[kEncloseTop] ||
                    u->enclose[kEncloseBottom] != w->enclose[kEncloseBottom]) {
                    continue;
                }
            }
            // Going down a column, a u that already has a group got it from the pair before, so n
            // is still its number. Three open cells in a column give n = 1 at the first pair and
            // keep it at the second. This relies on cells entering with group 0.
            if (u->cellConnectGroup == 0) ++n;
            u->cellConnectGroup = n;
            w->cellConnectGroup = n;
        }
    }
    // Row pass: neighbours along a row of the table.
    for (int32_t i = 1; i <= nRows; ++i) {
        for (int32_t j = 1; j < nCols; ++j) {
            FLD *u = cellAt(t, i, j), *v = cellAt(t, i, j + 1);
            if (u == nullptr || v == nullptr) continue;
            const int16_t gu = u->cellConnectGroup, gv = v->cellConnectGroup;
            // Cells already in one group need no second look.
            if (gu != 0 && gu == gv) continue;
            if (horizontal) {
                if (!frame && m.vline == 1) continue;
                if (ruledBetween(u->enclose[kEncloseRight], v->enclose[kEncloseLeft])) continue;
                if (u->enclose[kEncloseTop] != v->enclose[kEncloseTop] ||
                    u->enclose[kEncloseBottom] != v->enclose[kEncloseBottom]) {
                    continue;
                }
            } else {
                if (!frame && m.hline == 1) continue;
                if (ruledBetween(u->enclose[kEncloseBottom], v->enclose[kEncloseTop])) continue;
                if (u->enclose[kEncloseRight] != v->enclose[kEncloseRight] ||
                    u->enclose[kEncloseLeft] != v->enclose[kEncloseLeft]) {
                    continue;
                }
            }
            if (gu == 0 && gv == 0) {
                ++n;
                u->cellConnectGroup = n;
                v->cellConnectGroup = n;
            } else if (gu > 0 && gv == 0) {
                // v joins only if the group has a single cell in column j. Beside a group two rows
                // high, one added cell would break the rectangle.
                if (countCells(t, gu, j, false) == 1) v->cellConnectGroup = gu;
            } else if (gu > 0 && gv > 0 && gu != gv) {
                // Two groups merge only when their facing columns hold equally many cells: 2 and 2
                // become a block, 2 and 3 stay apart. The number gv is then unused until the
                // compaction closes the gap.
                if (countCells(t, gu, j, false) == countCells(t, gv, j + 1, false)) {
                    for (FLD *c = t->subfld->Np; c != t->subfld; c = c->Np) {
                        if (c->cellConnectGroup == gv) c->cellConnectGroup = gu;
                    }
                }
            }
        }
    }
    // Compaction: groups of one cell (and, in vertical writing, groups of several text
    // cells) dissolved, the numbers kept consecutive.
    for (int16_t b = 1; b <= n;) {
        int32_t cells = 0, withLines = 0;
        for (const FLD *c = t->subfld->Np; c != t->subfld; c = c->Np) {
            if (c->cellConnectGroup != b) continue;
            ++cells;
            if (holdsLines(c)) ++withLines;
        }
        // An emptied or single-cell group is dissolved without advancing b, because the next group
        // has just moved down to that number. With n = 3 and group 2 empty, group 3 becomes 2 and
        // is checked next.
        if (cells <= 1 || (m.letterDir == 1 && withLines >= 2)) {
            dissolveGroup(t, b);
            --n;
            continue;
        }
        ++b;
    }
    // Gathering: the lines of a group into its first cell.
    for (int16_t b = 1; b <= n; ++b) {
        // The first cell of the group in list order collects the text; the others stay in the
        // table and hand over their lines.
        FLD *keeper = nullptr;
        bool moved = false;
        for (FLD *c = t->subfld->Np; c != t->subfld; c = c->Np) {
            if (c->cellConnectGroup != b) continue;
            if (keeper == nullptr) {
                keeper = c;
                continue;
            }
            if (c->Lp == nullptr) continue;
            if (spliceLineFldList(&c->Lp, &keeper->Lp) != ENG_OK) return ENG_ERR_MEMORY;
            // The keeper takes the writing direction of the last cell that gave it lines, and this
            // picks the merge below.
            keeper->mode.letterDir = c->mode.letterDir;
            moved = true;
        }
        // Only a keeper that received lines is merged, since pieces of one text line may now stand
        // in it as separate lines. Otherwise its lines stay as they were.
        if (moved) {
            const int status =
                keeper->mode.letterDir != 0 ? mergeCellLinesV(keeper) : mergeCellLinesH(keeper);
            if (status != ENG_OK) return status;
        }
    }
    return ENG_OK;
}

// Merges the cell's lines whose extents along the axis (V false: y) overlap enough.
template <bool V>
int mergeCellLines(FLD *cell) {
    if (cell == nullptr || countLineFld(cell->Lp) == 0) return ENG_OK;
    // Box indices of the axis across the lines: y for horizontal lines, x for vertical ones.
    const int lo = V ? 0 : 1, hi = V ? 2 : 3;
    LINE_FLD *head = cell->Lp;
    for (LINE_FLD *p = head->Np; p != head; p = p->Np) {
        // Each merge enlarges p, so a line refused before may overlap enough now. The search
        // therefore starts again from the head until a full round finds nothing.
        bool again = true;
        while (again) {
            again = false;
            for (LINE_FLD *q = head->Np; q != head; q = q->Np) {
                if (q == p) continue;
                int32_t *P = p->box;
                const int32_t *Q = q->box;
                if (Q[lo] > P[hi] || Q[hi] < P[lo]) continue;
                const int32_t ov = std::min(P[hi], Q[hi]) - std::max(P[lo], Q[lo]) + 1;
                // Overlapping more than about half of q or at least half of p is enough. P 100 to
                // 119 and Q 110 to 149 share 10, and 20 >= 20 merges them; with Q from 112 they
                // share 8, and both tests fail.
                if (!(Q[hi] - Q[lo] < 2 * ov || 2 * ov >= P[hi] - P[lo] + 1)) continue;
                // Both recognition lists have to move to p before q is deleted, or their entries
                // would be lost with it.
                if (spliceRecgList(&q->Rp, &p->Rp) != ENG_OK) return ENG_ERR_MEMORY;
                if (spliceRecgList(&q->Rrp, &p->Rrp) != ENG_OK) return ENG_ERR_MEMORY;
                P[0] = std::min(P[0], Q[0]);
                P[1] = std::min(P[1], Q[1]);
                P[2] = std::max(P[2], Q[2]);
                P[3] = std::max(P[3], Q[3]);
                deleteLineFld(q);
                again = true;
                // q no longer exists, so the inner walk cannot go on from it. p stays valid
                // because q is never p.
                break;
            }
        }
    }
    updateFldBox(cell);
    // Vertical lines are read from right to left, horizontal ones from top to bottom. Merging
    // appended the entries of q behind those of p, so each line is sorted along its direction too.
    if (V) {
        sortLineFldByRightDesc(cell->Lp);
    } else {
        sortLineFldByTop(cell->Lp);
    }
    if (cell->Lp != nullptr) {
        for (LINE_FLD *l = cell->Lp->Np; l != cell->Lp; l = l->Np) {
            if (V) {
                sortRecgByTop(l->Rp);
            } else {
                sortRecgByLeft(l->Rp);
            }
        }
    }
    return ENG_OK;
}

void alignCell(FLD *c, const FLD *table) {
    // Also keeps the divisions below from a zero character size. Cells that gave their lines to a
    // group's first cell end here as well.
    if (!holdsLines(c) || c->rectW == 0 || c->rectH == 0) {
        c->alignX = 0;
        c->alignY = 2;
        return;
    }
    int32_t fr[4] = {c->tblX, c->tblY, c->tblX + c->tblWidth - 1, c->tblY + c->tblHeight - 1};
    // The text of a group stands in one cell but belongs to the whole block, so the frame becomes
    // the union of the group's grid cells. The groups therefore have to be final before this runs.
    if (c->cellConnectGroup != 0) {
        for (const FLD *o = table->subfld->Np; o != table->subfld; o = o->Np) {
            if (o->cellConnectGroup != c->cellConnectGroup) continue;
            fr[0] = std::min(fr[0], o->tblX);
            fr[1] = std::min(fr[1], o->tblY);
            fr[2] = std::max(fr[2], o->tblX + o->tblWidth - 1);
            fr[3] = std::max(fr[3], o->tblY + o->tblHeight - 1);
        }
    }
    const int32_t *tx = c->Fbox;
    const double w = c->rectW, h = c->rectH;
    // Margins and centre offsets are in characters, so the limits hold for any text size. Frame
    // 100 to 299, text 110 to 149 and rectW 20 give Lm = 0.55, Rm = 7.55 and Fx = 3.5. A positive
    // Fx or Fy means the text lies left of or above the centre.
    const double Lm = (tx[0] - fr[0] + 1) / w, Rm = (fr[2] - tx[2] + 1) / w;
    const double Tm = (tx[1] - fr[1] + 1) / h, Bm = (fr[3] - tx[3] + 1) / h;
    const double Fx = ((fr[0] + fr[2]) / 2 - (tx[0] + tx[2]) / 2) / w;
    const double Fy = ((fr[1] + fr[3]) / 2 - (tx[1] + tx[3]) / 2) / h;
    // Centred means close to the middle with similar margins, or more than three characters free
    // on both sides. Margins of 4 and 9 thus still count as centred.
    const bool midX = (std::fabs(Fx) <= 1.1 && std::fabs(Lm - Rm) < 1.5) ||
                      (std::fabs(Lm) > 3 && std::fabs(Rm) > 3);
    const bool midY = (std::fabs(Fy) <= 1.1 && std::fabs(Tm - Bm) < 1.5) ||
                      (std::fabs(Tm) > 3 && std::fabs(Bm) > 3);
    if (c->mode.letterDir == 0) {
        // The small left margin is tested first, so horizontal text filling its cell from edge to
        // edge counts as left aligned although its margins are equal.
        c->alignX = Lm < 0.8 ? 0 : midX ? 1 : Fx > 0 ? 0 : 2;
        // The limit of -0.4 favours the top: text slightly below the middle, at Fy = -0.2, still
        // gets 0, and at -0.5 it gets 2. In vertical writing this leaning applies to x instead.
        c->alignY = midY ? 1 : Fy > -0.4 ? 0 : 2;
    } else {
        c->alignX = midX ? 1 : Fx > -0.4 ? 0 : 2;
        c->alignY = midY ? 1 : Fy > 0 ? 0 : 2;
    }
}

}  // namespace

int markFldsNearTables(FLD *ruleList, FLD *fields) {
    if (ruleList == nullptr || fields == nullptr) return ENG_OK;
    for (const FLD *t = fields->Np; t != fields; t = t->Np) {
        if (t->mode.areaType != kTableRectArea) continue;
        // A ruled line may lie slightly outside the table's box. For a table starting at x = 100,
        // a line ending at 76 still touches the grown box and one ending at 75 does not.
        const int32_t g[4] = {t->Fbox[0] - 24, t->Fbox[1] - 24, t->Fbox[2] + 24, t->Fbox[3] + 24};
        for (FLD *r = ruleList->Np; r != ruleList; r = r->Np) {
            const int32_t *b = r->Fbox;
            if (b[0] <= g[2] && b[2] >= g[0] && b[1] <= g[3] && b[3] >= g[1]) {
                // The bit is only added, so a line near several tables keeps it and the other bits
                // stay unchanged.
                r->mode.areaType = static_cast<uint8_t>(r->mode.areaType | 1);
            }
        }
    }
    return ENG_OK;
}

// findCellEnclosures copies the thickness and the double-line bit into the cells, so they get
// there only if this has run before it.
int measureLineThicknessOfFlds(CellStruct *cells, CPict *page) {
    if (cells == nullptr || page == nullptr || page->data == nullptr) return ENG_OK;
    // Half the window size grows with the resolution, 4 percent of it rounded, but is at least 4:
    // 16 pixels at 400, 12 at 300 and 4 at 80.
    const int32_t f = std::max<int32_t>(4, static_cast<int32_t>(page->res * 4.0 / 100.0 + 0.5));
    for (int pass = 0; pass < 2; ++pass) {
        FLD *list = pass == 0 ? cells->hRuleFld : cells->vRuleFld;
        if (list == nullptr) continue;
        for (FLD *l = list->Np; l != list; l = l->Np) {
            if (measureLine(l, page, f, pass == 1) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
        }
    }
    return ENG_OK;
}

int findCellEnclosures(FLD *fields, FLD *hRuleList, FLD *vRuleList, CPict *page) {
    if (fields == nullptr || page == nullptr) return ENG_OK;
    const double r = page->res;
    // At a resolution of 400, D is 240 pixels, the probe's reach when no neighbour cell is found,
    // and E is 32, the margin around the table.
    const auto D = static_cast<int32_t>(150 * r * 4 / 100 / 10);
    const auto E = static_cast<int32_t>(r * 20 * 4 / 100 / 10);
    int32_t k = 0;
    for (FLD *t = fields->Np; t != fields; t = t->Np) {
        if (!hasCells(t)) continue;
        // Counts the tables with cells from 1. This number tells findTableCellAt which table is
        // meant, so skipped fields must not raise it.
        ++k;
        CellFrame frame{};
        frame.G[0] = std::max(0, t->Fbox[0] - E);
        frame.G[1] = std::max(0, t->Fbox[1] - E);
        frame.G[2] = std::min(page->width - 1, t->Fbox[2] + E);
        frame.G[3] = std::min(page->height - 1, t->Fbox[3] + E);
        int32_t maxRow = 0, maxCol = 0;
        for (const FLD *c = t->subfld->Np; c != t->subfld; c = c->Np) {
            maxRow = std::max(maxRow, c->row);
            maxCol = std::max(maxCol, c->col);
        }
        const bool horizontal = t->mode.letterDir == 0;
        // The inset cuts off the corners, so that a line of an adjoining cell that just ends there
        // does not count. A cell from 100 to 199 keeps 130 to 169 in horizontal writing and 120 to
        // 179 in vertical writing.
        const double mf = horizontal ? 0.3 : 0.2;
        for (FLD *c = t->subfld->Np; c != t->subfld; c = c->Np) {
            // A side without a closing line keeps this 0.
            std::fill(c->enclose, c->enclose + 4, 0);
            const int32_t L = c->tblX, T = c->tblY, R = c->tblX + c->tblWidth - 1,
                          B = c->tblY + c->tblHeight - 1;
            frame.cx = (L + R) / 2;
            frame.cy = (T + B) / 2;
            const auto mx = static_cast<int32_t>(c->tblWidth * mf + 0.5);
            const auto my = static_cast<int32_t>(c->tblHeight * mf + 0.5);
            frame.IL = L + mx;
            frame.IR = R - mx;
            frame.IT = T + my;
            frame.IB = B - my;
            // The neighbour's table position per side, as (row, col) steps, and whether it
            // exists.
            struct Step {
                int32_t dr, dc;
                bool exists;
            };
            // In side order: top, right, bottom, left. In vertical writing rows run from right to
            // left and columns downwards, so the right neighbour is the previous row and the top
            // neighbour the previous column.
            const Step steps[4] = {
                horizontal ? Step{-1, 0, c->row > 1} : Step{0, -1, c->col > 1},
                horizontal ? Step{0, 1, c->col < maxCol} : Step{-1, 0, c->row > 1},
                horizontal ? Step{1, 0, c->row < maxRow} : Step{0, 1, c->col < maxCol},
                horizontal ? Step{0, -1, c->col > 1} : Step{1, 0, c->row < maxRow}};
            for (int side = kEncloseTop; side <= kEncloseLeft; ++side) {
                const Step &s = steps[side];
                int32_t n[4] = {0, 0, 0, 0};
                // A position can lie within the table's rows and columns and still hold no cell.
                // The probe then reaches D beyond the inner box instead of to the neighbour's
                // centre.
                const bool found =
                    s.exists && findTableCellAt(n, fields, k, c->row + s.dr, c->col + s.dc) == 1;
                const int32_t nx = (n[0] + n[2]) / 2, ny = (n[1] + n[3]) / 2;
                int32_t probe[4];
                switch (side) {
                    case kEncloseTop:
                        probe[0] = frame.IL, probe[2] = frame.IR;
                        // The probe runs from centre to centre, so both cells find the line
                        // between them. With cy = 150 and a neighbour centred at 50, a line at y =
                        // 100 is hit.
                        probe[1] = found ? ny : frame.IT - D, probe[3] = frame.cy;
                        break;
                    case kEncloseRight:
                        probe[0] = frame.cx, probe[2] = found ? nx : frame.IR + D;
                        probe[1] = frame.IT, probe[3] = frame.IB;
                        break;
                    case kEncloseBottom:
                        probe[0] = frame.IL, probe[2] = frame.IR;
                        probe[1] = frame.cy, probe[3] = found ? ny : frame.IB + D;
                        break;
                    default:
                        probe[0] = found ? nx : frame.IL - D, probe[2] = frame.cx;
                        probe[1] = frame.IT, probe[3] = frame.IB;
                        break;
                }
                const FLD *lines =
                    side == kEncloseTop || side == kEncloseBottom ? hRuleList : vRuleList;
                const FLD *line = closingLine(lines, side, s.exists, probe, frame);
                if (line == nullptr) continue;
                c->enclose[side] = encloseOf(line);
                c->cellThickness[side] = line->lineThickness;
            }
        }
    }
    return ENG_OK;
}

int connectTableCells(FLD *fields) {
    if (fields == nullptr) return ENG_OK;
    for (FLD *t = fields->Np; t != fields; t = t->Np) t->cellConnectGroup = 0;
    for (FLD *t = fields->Np; t != fields; t = t->Np) {
        if (!hasCells(t) || t->mode.cellConnect == 1) continue;
        // These two together bar joining in both directions, so the table is passed over before
        // modeSpareE is looked at.
        if (t->mode.hline == 1 && t->mode.vline == 1) continue;
        if (connectOneTable(t) != ENG_OK) return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}

int mergeCellLinesH(FLD *cell) {
    return mergeCellLines<false>(cell);
}

int mergeCellLinesV(FLD *cell) {
    return mergeCellLines<true>(cell);
}

int computeCellAlignment(FLD *fields) {
    if (fields == nullptr) return ENG_OK;
    for (FLD *t = fields->Np; t != fields; t = t->Np) {
        if (t->mode.areaType != kTableRectArea) continue;
        if (t->subfld != nullptr) {
            for (FLD *c = t->subfld->Np; c != t->subfld; c = c->Np) alignCell(c, t);
        }
        // connectTableCells reads both flags, so this has to run after it. They are cleared for
        // tables without cells as well.
        t->mode.hline = 0;
        t->mode.vline = 0;
    }
    return ENG_OK;
}

int promoteRuledLineFlags(FLD *hRuleList, FLD *vRuleList) {
    for (FLD *list : {hRuleList, vRuleList}) {
        if (list == nullptr) continue;
        for (FLD *l = list->Np; l != list; l = l->Np) {
            uint8_t &a = l->mode.areaType;
            // Bit 8 becomes bit 4 and bit 2 is dropped with it: 0x0B turns into 0x05. Enclose
            // values already copied into cells do not change.
            if ((a & 8) != 0) a = static_cast<uint8_t>((a & ~(2 | 8)) | 4);
        }
    }
    return ENG_OK;
}
