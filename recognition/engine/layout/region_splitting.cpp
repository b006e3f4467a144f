/*
 * region_splitting.cpp: splitting the card's layout regions that still hold several blocks.
 *
 *   Passes          splitRegionsRepeatedly, splitPass
 *   Band counts     countBandsVertical, countBandsHorizontal (gap limits adapted to the
 *                   region's character size)
 *   Cuts            regridRegion, splitVerticalRegion, splitHorizontalRegion
 *
 * A region is either re-cut into the grid of its own white rows and columns, or split once
 * into two parts whose column (row) structure or character size differ. The parts replace the
 * region at its place in the list and take its role.
 */
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include "card_regions.h"
#include "common_boxes.h"
#include "enomen.h"

namespace {

// Plain edge difference with no one added, so callers that want a limit just above a part's extent
// add 1 themselves.
int32_t span(const int32_t *r, bool across) {
    return across ? r[2] - r[0] : r[3] - r[1];
}

// The smallest gap limit the adaptive counts go down to.
int32_t gapFloor(const LayoutRegion *r) {
    // A tenth of height plus width, but at least dpiHundreds, and halved from 8 up. With typical
    // height and width summing to 100 the 10 becomes 5, while a sum of 79 gives 7, which stays 7.
    int32_t g =
        std::max<int32_t>(cardLayout.dpiHundreds, (r->boxes.typHeight + r->boxes.typWidth) / 10);
    if (g >= 8) g /= 2;
    return g;
}

// Moves every region of *src in front of at, with the role given; the last one moved, or
// null when none. *src's head is freed.
LayoutRegion *moveRegionsBefore(LayoutRegion **src, LayoutRegion *at, int16_t role) {
    LayoutRegion *last = nullptr;
    if (src == nullptr || *src == nullptr) return nullptr;
    LayoutRegion *head = *src;
    // The list is a ring whose head holds no region. Taking the first region each time and linking
    // it directly before at keeps the original order, and an empty ring falls through to the free
    // with last still null.
    while (head->next != head) {
        LayoutRegion *r = head->next;
        r->prev->next = r->next;
        r->next->prev = r->prev;
        r->prev = at->prev;
        r->next = at;
        at->prev->next = r;
        at->prev = r;
        r->role = role;
        last = r;
    }
    freeRegionList(src);
    return last;
}

// True when some part is wider than high and holds more than three boxes, so it looks like a line
// of text. The list head must exist, and an empty list gives false.
bool wideLineRule(const LayoutRegion *subs) {
    for (const LayoutRegion *r = subs->next; r != subs; r = r->next)
        if (rectWidth(r->rect) > rectHeight(r->rect) && r->boxes.count > 3) return true;
    return false;
}

// A trial part: one region of the set's boxes inside the rectangle, in a list of its own.
LayoutRegion *makePart(const BoxSet *set, LayoutRegion **list, int32_t x0, int32_t y0, int32_t x1,
                       int32_t y1, int16_t direction) {
    // The list starts out null and is owned by the caller, who frees it after success and failure
    // alike. The returned region is a pointer into that list, not separate storage.
    int32_t n = 0;
    if (!makeRegionFromRect(set, list, x0, y0, x1, y1, direction, &n)) return nullptr;
    (*list)->next->direction = direction;
    return (*list)->next;
}

// Replaces *region by the regions of first and then second (either may be null), frees it
// and leaves *region at the last region put in.
void replaceRegion(LayoutRegion **region, LayoutRegion **first, LayoutRegion **second) {
    LayoutRegion *r = *region;
    LayoutRegion *last = moveRegionsBefore(first, r, r->role);
    LayoutRegion *more = moveRegionsBefore(second, r, r->role);
    if (more != nullptr) last = more;
    *region = last != nullptr ? last : r->prev;
    // r has to outlive both moves because it is their insertion point and the source of the role.
    // With nothing put in, *region falls back to r's predecessor, which lets a loop go on with
    // next.
    deleteRegion(r);
}

}  // namespace

// Returns white columns plus white rows, outer margins included, so a count of 3 in one direction
// means one inner gap. The grouping calls also leave their gap lists in the region's box set, and
// regridRegion cuts along whatever the last calls left there.
int32_t countBandsVertical(LayoutRegion *r, int32_t level, int32_t *hCount, int32_t *vCount) {
    BoxSet *set = &r->boxes;
    const int32_t tw = set->typWidth, th = set->typHeight;
    const int32_t g0 = gapFloor(r);
    // The limit is halved until an inner column gap shows up or the floor is passed. With width
    // 20, height 24 and a floor of 4 the limits tried are 44, 22, 11 and 5.
    int32_t c = th + tw, v = 0;
    do {
        v = groupBoxesIntoVRuns(set, r->rect, c);
        if (v > 2) break;
        c /= 2;
    } while (c >= g0 && c > 0);
    int32_t e;
    // A larger divisor lowers the row limit l. In the first pass regions up to about four times as
    // high as wide use 8 and taller ones 2; later passes use 4 for both.
    if (level >= 2)
        e = 4;
    else
        e = r->rect[3] - r->rect[1] < 4 * (r->rect[2] - r->rect[0]) + 4 ? 8 : 2;
    int32_t l;
    if (v > 2) {
        l = (tw + th) / 2;
    } else {
        // Typical height enters the mean unless the boxes are at least twice as wide as high.
        // Width 20 and height 24 give a mean of 22, so l is 16 for divisor 4, 8 for divisor 8 and
        // 33 for divisor 2.
        const int32_t t = tw / 2 < th ? th : tw;
        l = ((tw + t) / 2) * 3 / e;
    }
    // The row limit falls in steps of a quarter of l, at least 1 so that the loop ends, and never
    // below the typical height. With sizes 20 and 24 and l at 16 it tries 44, 40, 36, 32, 28 and
    // 24.
    int32_t h = tw + th, m = 0;
    do {
        m = groupBoxesIntoHRuns(set, r->rect, h);
        if (m >= 3) break;
        h -= std::max(l / 4, 1);
    } while (h >= std::max(l, th) && h > 0);
    if (hCount != nullptr) *hCount = m;
    if (vCount != nullptr) *vCount = v;
    return v + m;
}

// Mirror of the vertical count: rows are searched first by halving, and the outcome sets how
// patiently columns are searched. The gap lists left in the box set serve the later regrid here
// too.
int32_t countBandsHorizontal(LayoutRegion *r) {
    BoxSet *set = &r->boxes;
    const int32_t tw = set->typWidth, th = set->typHeight;
    const int32_t g0 = gapFloor(r);
    int32_t a = th + tw, hb = 0, e = 0, h = 0;
    bool belowFloor = false;
    for (;;) {
        hb = groupBoxesIntoHRuns(set, r->rect, a);
        if (hb > 2) {
            // Setting both to the full size gives the column search a single try, since the first
            // step already drops below h. Without an inner row gap h is three quarters, so sizes
            // 20 and 24 allow tries at 44 and 36.
            e = h = tw + th;
            break;
        }
        a /= 2;
        // One attempt below the floor is allowed before giving up. With a floor of 4 the limits
        // run 44, 22, 11, 5 and 2; the next value, 1, ends the search, as would a limit of zero.
        const bool last = a == 0 || (a < g0 && belowFloor);
        if (a < g0) belowFloor = true;
        if (last) {
            e = tw + th;
            h = (3 * e) / 4;
            break;
        }
    }
    int32_t vb = 0;
    do {
        vb = groupBoxesIntoVRuns(set, r->rect, e);
        if (vb >= 3) break;
        e -= std::max(h / 4, 1);
    } while (e >= std::max(tw, h) && e > 0);
    return hb + vb;
}

// Makes a region from each cell that lies between neighbouring white rows and neighbouring white
// columns and yields one. Both gap lists must already be filled by the grouping calls. New regions
// are appended to *list, which may already hold some, but the return value counts those of this
// call.
int32_t regridRegion(BoxSet *set, LayoutRegion **list, int16_t direction, int16_t dpi) {
    (void)dpi;
    if (set->boxes == nullptr || set->hGaps == nullptr || set->vGaps == nullptr) return 0;
    const COMP_BOX *hb = set->hGaps, *vb = set->vGaps;
    int32_t count = 0;
    // A cell needs a gap on both sides, hence the test on the successor: fewer than two gaps in
    // either direction give no cells. Cells come row by row, left to right, and that becomes the
    // reading order of the parts.
    for (const COMP_BOX *hr = hb->next; hr != hb && hr->next != hb; hr = hr->next) {
        const int32_t y0 = hr->box[3], y1 = hr->next->box[1];
        for (const COMP_BOX *v = vb->next; v != vb && v->next != vb; v = v->next) {
            const int32_t before = count;
            makeRegionFromRect(set, list, v->box[2], y0, v->next->box[0], y1, direction, &count);
            // An unchanged count means the cell yielded no region; going on would then change the
            // list's previous last entry, or read a list that does not exist yet.
            if (count == before) continue;
            LayoutRegion *r = (*list)->prev;
            r->direction = direction;
            const int32_t w = rectWidth(r->rect), h = rectHeight(r->rect);
            // A cell cut from a vertical region may itself be a horizontal line. Above four times
            // as wide as high that is taken as settled; between 1.2 and 4 times, more columns than
            // rows at the finest limit decide, and then decideRegionDirection.
            if (direction == REGION_VERTICAL && r->boxes.count >= 4 && w > 1.2 * h) {
                bool flat = w > 4 * h;
                if (!flat) {
                    const int32_t vc = groupBoxesIntoVRuns(&r->boxes, r->rect, 1);
                    const int32_t hc = groupBoxesIntoHRuns(&r->boxes, r->rect, 1);
                    flat = vc > 2 && vc > hc;
                }
                if (!flat) flat = decideRegionDirection(r) == REGION_HORIZONTAL;
                if (flat) r->direction = REGION_HORIZONTAL;
            }
            // A lone box is marked tiny whatever its size. Two boxes qualify if the cell stays
            // under twice the typical width and height and the white rows around it are not far
            // apart; splitPass uses the mark to refuse a cut.
            if (r->direction == REGION_HORIZONTAL && r->boxes.count <= 2) {
                if (r->boxes.count == 1 ||
                    (w < 2 * set->typWidth && h < 2 * set->typHeight && y1 - y0 < 2 * (w + h)))
                    r->tiny = 1;
            }
        }
    }
    return count;
}

int32_t splitPass(LayoutRegion **list, int16_t dpi, int32_t level) {
    if (*list == nullptr || (*list)->next == *list) return 0;
    LayoutRegion *head = *list;
    decideRegionDirectionByNeighbours(head);
    // Taken once before any cut, so all regions of this pass are measured against the same mean
    // even while the list changes.
    const int32_t u = meanRegionBoxArea16(head);
    // A replacement moves s to the last part put in, so new parts are not examined again in this
    // pass; they wait for the next one.
    for (LayoutRegion *s = head->next; s != head; s = s->next) {
        if (static_cast<int64_t>(rectWidth(s->rect)) * rectHeight(s->rect) < 3 * int64_t{u})
            continue;
        int32_t hCount = 0, vCount = 0;
        const bool vertical = s->direction == REGION_VERTICAL;
        const int32_t n =
            vertical ? countBandsVertical(s, level, &hCount, &vCount) : countBandsHorizontal(s);
        // Two outer margins per direction make 4, so a total up to 4 shows too little structure
        // for a grid and a single cut is tried instead.
        if (n <= 4) {
            if (vertical)
                splitVerticalRegion(&s, dpi);
            else
                splitHorizontalRegion(&s, dpi);
            continue;
        }
        LayoutRegion *subs = nullptr;
        const int32_t made = regridRegion(&s->boxes, &subs, s->direction, dpi);
        // vCount of 2 means margins only, that is one column. From the second pass on such a
        // region is cut into rows only if one of the parts looks like a wide text line.
        const bool v2 = level >= 2 && vertical && vCount == 2;
        bool replace = false;
        // A grid of one cell merely trims the region to its contents. That is accepted for
        // horizontal regions, while a vertical one keeps its old shape unless the single-column
        // rule holds.
        if (made == 1) {
            if (!vertical)
                replace = true;
            else if (v2)
                replace = wideLineRule(subs);
        } else if (made > 1) {
            bool refused = false;
            // In later passes one small part can veto the whole grid: a tiny part whose area lies
            // strictly between a quarter of u and four times u. With u at 400 that is 101 to 1599.
            // For nearly square parts the area is averaged with that of the rectangle.
            if (level >= 3) {
                for (const LayoutRegion *r = subs->next; r != subs && !refused; r = r->next) {
                    if (!r->tiny || r->boxes.count > 2) continue;
                    const int32_t rw = rectWidth(r->rect), rh = rectHeight(r->rect);
                    int64_t area = int64_t{r->boxes.typWidth} * r->boxes.typHeight;
                    if (std::max(rw, rh) <= 1.2 * std::min(rw, rh))
                        area = (area + int64_t{rw} * rh) / 2;
                    refused = 4 * area > u && area < 4 * int64_t{u};
                }
            }
            bool decided = false;
            if (vertical) {
                int64_t sum = 0;
                bool anyHorizontal = false;
                for (const LayoutRegion *r = subs->next; r != subs; r = r->next) {
                    sum += rectHeight(r->rect);
                    anyHorizontal |= r->direction == REGION_HORIZONTAL;
                }
                const int64_t m = sum / made;
                // Low parts of similar height, with no horizontal one among them, suggest the grid
                // merely cut a column into its characters. Heights 40, 50 and 60 have mean 50 and
                // all lie from 25 up to below 100, so the region stays whole unless the
                // single-column rule allows the cut.
                if (m < rectHeight(s->rect) / 2 && !anyHorizontal) {
                    bool even = true;
                    for (const LayoutRegion *r = subs->next; r != subs; r = r->next)
                        even &= rectHeight(r->rect) >= m / 2 && rectHeight(r->rect) < 2 * m;
                    if (even) {
                        replace = v2 && wideLineRule(subs);
                        decided = true;
                    } else {
                        // Uneven heights point to real blocks, so they lift the veto of a small
                        // part.
                        refused = false;
                    }
                }
            }
            if (!decided) replace = v2 ? wideLineRule(subs) : !refused;
        }
        if (replace)
            replaceRegion(&s, &subs, nullptr);
        else
            freeRegionList(&subs);
    }
    renumberRegions(head);
    return countRegions(head);
}

int32_t splitRegionsRepeatedly(LayoutRegion **list, const CPict *page) {
    const int16_t dpi = page->res;
    const int32_t first = splitPass(list, dpi, 1);
    if (first < 0) return first;
    const int32_t second = splitPass(list, dpi, 2);
    if (second < 0) return second;
    // Both marks are set after the two basic passes and before the later ones, so they describe
    // the list as it stands then.
    markCornerRegions(*list, page);
    markMostBoxesRegion(*list, page);
    int32_t last = second;
    // More passes are worth running only if the second one changed the number of regions. Counts
    // of 10, 14, 17 and 17 end the work after level 4.
    if (first != second) {
        for (int32_t level = 3; level <= 5; ++level) {
            const int32_t n = splitPass(list, dpi, level);
            if (n < 0) return n;
            const bool changed = n != last;
            last = n;
            if (!changed) break;
        }
    }
    return last;
}

// Cuts at one white row so that one side can be regridded into columns and the other kept whole.
// Returns 1 with *region at the last part put in, or 0 with the region still in the list.
int splitVerticalRegion(LayoutRegion **region, int16_t dpi) {
    LayoutRegion *r = *region;
    const int32_t th = r->boxes.typHeight;
    const int32_t n = groupBoxesIntoHRuns(&r->boxes, r->rect, static_cast<int16_t>(th / 3));
    if (n <= 2) return 0;
    std::vector<std::array<int32_t, 4>> bands;
    for (const COMP_BOX *b = r->boxes.hGaps->next; b != r->boxes.hGaps; b = b->next)
        bands.push_back({b->box[0], b->box[1], b->box[2], b->box[3]});
    const int32_t count = static_cast<int32_t>(bands.size());
    if (count <= 2) return 0;

    const int16_t dh = cardLayout.dpiHundreds;
    // x means the upper part has several columns and is to be regridded, y the same for the lower
    // part. Both can carry over from one candidate row to the next.
    int x = 0, y = 0, chosen = -1;
    for (int32_t i = 1; i < count - 1 && chosen < 0; ++i) {
        // Index 0 and the last index are the outer margins. Of the inner rows the first two and
        // the last are tried, and then only if they lie within three character heights of the top
        // or bottom edge.
        if (!(i == 1 || i == 2 || i == count - 2)) continue;
        const auto &p = bands[i];
        if (!(p[1] - r->rect[1] < 3 * th || r->rect[3] - p[3] < 3 * th)) continue;
        LayoutRegion *la = nullptr, *lb = nullptr;
        LayoutRegion *a =
            makePart(&r->boxes, &la, r->rect[0], r->rect[1], r->rect[2], p[1], r->direction);
        LayoutRegion *b =
            makePart(&r->boxes, &lb, r->rect[0], p[3], r->rect[2], r->rect[3], r->direction);
        if (a != nullptr && b != nullptr && a->boxes.count > 4 && b->boxes.count > 4) {
            const int32_t m = groupBoxesIntoVRuns(&a->boxes, a->rect, dh);
            const int32_t t = groupBoxesIntoVRuns(&b->boxes, b->rect, dh);
            // Columns above the earlier cut have vanished now that the upper part reaches further
            // down, so the earlier row was the border. For example, counts 3 and 2 at row 1 set x,
            // and counts 2 and 2 at row 2 choose row 1.
            if (m <= 2 && t <= 2) {
                if (x == 1) chosen = i - 1;
            } else if (m >= 3 && t <= 2) {
                x = 1;
            } else if (m <= 2 && t >= 3) {
                if (y == 1)
                    chosen = i - 1;
                else
                    y = 1;
            } else {
                // Both parts have columns. Equal counts of 3 set both flags, which ends in no
                // split below; otherwise the lower of the two parts is the one to be regridded.
                if (m == 3 && t == 3) {
                    x = y = 1;
                } else if (span(b->rect, false) < span(a->rect, false)) {
                    x = 1;
                } else {
                    y = 1;
                }
                chosen = i;
            }
        }
        freeRegionList(&la);
        freeRegionList(&lb);
    }
    if (chosen < 0) return 0;
    const auto &c = bands[chosen];

    LayoutRegion *la = nullptr, *lb = nullptr;
    auto fail = [&]() {
        freeRegionList(&la);
        freeRegionList(&lb);
        return 0;
    };
    LayoutRegion *a =
        makePart(&r->boxes, &la, r->rect[0], r->rect[1], r->rect[2], c[1], r->direction);
    if (a == nullptr) return fail();
    if (x == 1 && y == 0) a->direction = REGION_VERTICAL;
    // Must run before regridRegion, which reads these gap lists. Columns are sought at the finest
    // limit and rows at a very coarse one, so the grid mainly separates columns. One row gap or
    // none would leave no cell.
    groupBoxesIntoVRuns(&a->boxes, a->rect, 1);
    if (groupBoxesIntoHRuns(&a->boxes, a->rect, static_cast<int16_t>(span(a->rect, true) + 1)) <= 1)
        return fail();
    LayoutRegion *b =
        makePart(&r->boxes, &lb, r->rect[0], c[3], r->rect[2], r->rect[3], r->direction);
    if (b == nullptr) return fail();
    // Three times as wide as high plus 3 is the border: at height 100, width 303 is horizontal and
    // 302 vertical.
    b->direction =
        span(b->rect, true) >= 3 * span(b->rect, false) + 3 ? REGION_HORIZONTAL : REGION_VERTICAL;
    groupBoxesIntoVRuns(&b->boxes, b->rect, 1);
    if (groupBoxesIntoHRuns(&b->boxes, b->rect, span(b->rect, true) + 1) <= 1) return fail();

    LayoutRegion *grid = nullptr;
    if (x == 1 && y == 0) {
        if (regridRegion(&a->boxes, &grid, a->direction, dpi) == 0 || grid == nullptr) {
            freeRegionList(&grid);
            return fail();
        }
        // The grid takes the place of the upper part, so that part is dropped rather than moved.
        // Grid first and lower part second keeps the order from top to bottom.
        freeRegionList(&la);
        replaceRegion(region, &grid, &lb);
        return 1;
    }
    if (x == 0 && y == 1) {
        // A lower part that is small beside the upper one is not worth a grid; at height 20 the
        // split is refused once the upper part reaches 63.
        if (span(a->rect, false) >= 3 * span(b->rect, false) + 3) return fail();
        if (regridRegion(&b->boxes, &grid, b->direction, dpi) == 0 || grid == nullptr) {
            freeRegionList(&grid);
            return fail();
        }
        freeRegionList(&lb);
        replaceRegion(region, &la, &grid);
        return 1;
    }
    // Reached when both flags are set: columns on both sides give no reason to separate them here,
    // so the region stays as it was.
    return fail();
}

namespace {
bool allHoldMoreThanTwo(const LayoutRegion *list) {
    for (const LayoutRegion *r = list->next; r != list; r = r->next)
        if (r->boxes.count <= 2) return false;
    return true;
}
}  // namespace

// Cuts at one white column where the character size changes from left to right. It keeps the
// return contract of the vertical split, but can also put in both parts whole or regrid both.
int splitHorizontalRegion(LayoutRegion **region, int16_t dpi) {
    LayoutRegion *r = *region;
    const int16_t dh = cardLayout.dpiHundreds;
    const int32_t n = groupBoxesIntoVRuns(&r->boxes, r->rect, dh);
    if (n <= 2) return 0;
    std::vector<std::array<int32_t, 4>> bands;
    for (const COMP_BOX *b = r->boxes.vGaps->next; b != r->boxes.vGaps; b = b->next)
        bands.push_back({b->box[0], b->box[1], b->box[2], b->box[3]});
    const int32_t count = static_cast<int32_t>(bands.size());
    if (count <= 2) return 0;

    const int32_t rtw = r->boxes.typWidth, rth = r->boxes.typHeight;
    // A part with one or two boxes still counts if its characters are at least three times the
    // region's typical size both ways, as with a large initial or logo.
    auto sizeable = [&](const LayoutRegion *p) {
        return p->boxes.count > 2 ||
               (p->boxes.typWidth >= 3 * rtw && p->boxes.typHeight >= 3 * rth);
    };
    int x = 0, y = 0, chosen = -1, remembered = -1;
    bool stop = false;
    for (int32_t i = 1; i < count - 1 && !stop; ++i) {
        const auto &p = bands[i];
        LayoutRegion *la = nullptr, *lb = nullptr;
        LayoutRegion *a =
            makePart(&r->boxes, &la, r->rect[0], r->rect[1], p[0], r->rect[3], r->direction);
        LayoutRegion *b =
            makePart(&r->boxes, &lb, p[2], r->rect[1], r->rect[2], r->rect[3], r->direction);
        const bool tried = a != nullptr && b != nullptr &&
                           span(b->rect, true) >= span(r->rect, false) && sizeable(a) &&
                           sizeable(b);
        // The sizes must differ by 35 percent of their sum, roughly a factor of two. Widths 20 and
        // 42 differ by 22 against 21 and pass; 20 and 40 differ by 20 against 21 and do not.
        const bool differ = tried && (std::abs(a->boxes.typWidth - b->boxes.typWidth) >=
                                          7 * (a->boxes.typWidth + b->boxes.typWidth) / 20 ||
                                      std::abs(a->boxes.typHeight - b->boxes.typHeight) >=
                                          7 * (a->boxes.typHeight + b->boxes.typHeight) / 20);
        if (differ) {
            const int32_t nA = groupBoxesIntoHRuns(&a->boxes, a->rect, dh / 2);
            const int32_t nB = groupBoxesIntoHRuns(&b->boxes, b->rect, dh / 2);
            // Rows on the left alone do not settle the cut, because a column further right may be
            // the better border. The position is remembered and used if nothing later decides.
            if (nA >= 3 && nB <= 2) {
                x = 1;
                remembered = i;
            } else if (nA <= 2 && nB >= 3) {
                if (y == 1) {
                    chosen = i - 1;
                    stop = true;
                } else {
                    y = 1;
                    remembered = i;
                }
            } else if (nA >= 3 && nB >= 3) {
                if (nA == 3 && nB == 3) {
                    x = y = 1;
                } else if (rectHeight(b->rect) < rectHeight(a->rect)) {
                    x = 1;
                } else {
                    y = 1;
                }
                chosen = i;
                stop = true;
            } else if (x == 1) {
                chosen = i - 1;
                stop = true;
            } else {
                const int32_t hA = rectHeight(a->rect), hB = rectHeight(b->rect);
                const int32_t wA = rectWidth(a->rect), wB = rectWidth(b->rect);
                // Without rows on either side the shapes must clash: one part over twice as high
                // while the other is over twice as wide, or heights more than about four times
                // apart. Heights 100 and 40 with widths 100 and 300 are enough.
                const bool alike = (hA <= 2 * hB || wB <= 2 * wA) &&
                                   (hB <= 2 * hA || wA <= 2 * wB) && hB >= hA / 4 && hA >= hB / 4;
                if (!alike) {
                    chosen = i;
                    stop = true;
                }
            }
        }
        freeRegionList(&la);
        freeRegionList(&lb);
    }
    if (chosen < 0) chosen = remembered;
    if (chosen < 0) return 0;
    const auto &c = bands[chosen];

    LayoutRegion *la = nullptr, *lb = nullptr, *grid = nullptr;
    auto fail = [&]() {
        freeRegionList(&la);
        freeRegionList(&lb);
        freeRegionList(&grid);
        return 0;
    };
    LayoutRegion *a =
        makePart(&r->boxes, &la, r->rect[0], r->rect[1], c[0], r->rect[3], REGION_HORIZONTAL);
    if (a == nullptr) return fail();
    // Same preparation as in the vertical split with the directions swapped: fine rows, coarse
    // columns, so that a following regrid mainly separates lines.
    groupBoxesIntoHRuns(&a->boxes, a->rect, 1);
    if (groupBoxesIntoVRuns(&a->boxes, a->rect, static_cast<int16_t>(span(a->rect, false) + 1)) <=
        1)
        return fail();
    LayoutRegion *b =
        makePart(&r->boxes, &lb, c[2], r->rect[1], r->rect[2], r->rect[3], r->direction);
    if (b == nullptr) return fail();
    groupBoxesIntoHRuns(&b->boxes, b->rect, 1);
    if (groupBoxesIntoVRuns(&b->boxes, b->rect, static_cast<int16_t>(span(b->rect, false) + 1)) <=
        1)
        return fail();

    if (x == 0 && y == 0) {
        replaceRegion(region, &la, &lb);
        return 1;
    }
    if (x == 1 && y == 0) {
        regridRegion(&a->boxes, &grid, a->direction, dpi);
        if (grid == nullptr) {
            freeRegionList(&la);
            replaceRegion(region, &lb, nullptr);
            return 1;
        }
        // One part with two boxes or fewer spoils the grid, and the whole split is then given up,
        // not just that part.
        if (!allHoldMoreThanTwo(grid)) return fail();
        freeRegionList(&la);
        replaceRegion(region, &grid, &lb);
        return 1;
    }
    if (x == 0 && y == 1) {
        if (span(a->rect, true) >= 3 * span(b->rect, true) + 3) return fail();
        regridRegion(&b->boxes, &grid, b->direction, dpi);
        if (grid == nullptr) {
            freeRegionList(&lb);
            replaceRegion(region, &la, nullptr);
            return 1;
        }
        if (!allHoldMoreThanTwo(grid)) return fail();
        freeRegionList(&lb);
        replaceRegion(region, &la, &grid);
        return 1;
    }
    // Both grids go into one list, left cells first, so the parts stay in left-to-right order. One
    // side may yield nothing; the split fails only if neither makes a region.
    regridRegion(&a->boxes, &grid, a->direction, dpi);
    regridRegion(&b->boxes, &grid, b->direction, dpi);
    if (grid == nullptr) return fail();
    freeRegionList(&la);
    freeRegionList(&lb);
    replaceRegion(region, &grid, nullptr);
    return 1;
}
