/*
 * ruled_line_editing.cpp: ruled-line lists edited by rectangle or position, lines extended by
 * judging the band beyond their ends, and the small list operations: shift, move, straightened
 * copies, scaling, snapping, border removal, two sorts.
 *
 * The editing keeps the lists in the order the extraction leaves them (sortHRuledLines,
 * sortVRuledLines) after every change.
 */
#include "ruled_line_editing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "ruled_line_ring.h"
#include "base/boxes_stage.h"
#include "base/bits_stage.h"
#include "layout/layout_stage.h"
#include "ruledlines/ruledlines_stage.h"

using eng::RuledLineRing;

namespace {

// Ends of added lines stay this far inside the page.
constexpr int32_t kPageInset = 48;

int32_t pageWidth(const CPict *page) {
    // Eight pixels to a byte of row length, so the width is a multiple of 8: a cje of 100 gives
    // 800, any padding at the row's end included.
    return page->cje * 8;
}

// A new line at the end of *list with the given ends, state 1. Null when no node.
RULED_LINE *appendLine(RULED_LINE **list, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                       int16_t fixed) {
    RULED_LINE *line = appendRuledLine(list);
    if (line == nullptr) return nullptr;
    line->x0 = x0;
    line->y0 = y0;
    line->x1 = x1;
    line->y1 = y1;
    line->fixed = fixed;
    line->state = 1;
    return line;
}

// The horizontal and vertical forms share their code through a view that swaps x and y: the
// vertical form of an operation is the horizontal one on lines and rectangles seen transposed.
struct Axis {
    bool vertical;
    // These four return references into the line, so the same accessor reads and writes. For a
    // vertical line a is y and c is x; for a horizontal one a is x and c is y.
    int32_t &a0(RULED_LINE *l) const { return vertical ? l->y0 : l->x0; }  // along the line
    int32_t &a1(RULED_LINE *l) const { return vertical ? l->y1 : l->x1; }
    int32_t &c0(RULED_LINE *l) const { return vertical ? l->x0 : l->y0; }  // across it
    int32_t &c1(RULED_LINE *l) const { return vertical ? l->x1 : l->y1; }
    // Rectangle sides along and across the line: low and high.
    int32_t aLow(const int32_t *r) const { return vertical ? r[1] : r[0]; }
    // Rectangles are left, top, right, bottom; along a vertical line the high side is therefore
    // r[3], along a horizontal one r[2].
    int32_t aHigh(const int32_t *r) const { return vertical ? r[3] : r[2]; }
    int32_t cLow(const int32_t *r) const { return vertical ? r[0] : r[1]; }
    int32_t cHigh(const int32_t *r) const { return vertical ? r[2] : r[3]; }
    int32_t pageLength(const CPict *page) const {
        return vertical ? page->height : pageWidth(page);
    }
    void sort(RULED_LINE *head) const {
        if (vertical)
            sortVRuledLines(head);
        else
            sortHRuledLines(head);
    }
};

constexpr Axis kH{false};
constexpr Axis kV{true};

// Pulls an end that stops inside rect to the far side, for lines that enter from one side only.
// With rect 100..300 along the line, 50..200 becomes 50..300 and 150..400 becomes 100..400; a line
// wholly inside or running right through stays. Only the along coordinate moves, so a slanted line
// gets a slightly different slope. A missing list gives ENG_NOTHING.
int extendAcross(const Axis &ax, RULED_LINE *head, const int32_t *rect, const CPict *page) {
    if (head == nullptr) return ENG_NOTHING;
    const int32_t lo = ax.aLow(rect), hi = ax.aHigh(rect);
    for (RULED_LINE *l = head->next; l != head; l = l->next) {
        // Strict on both sides: a line that only touches the rectangle's edge across is left
        // alone.
        if (!(ax.c1(l) > ax.cLow(rect) && ax.c0(l) < ax.cHigh(rect))) continue;
        if (ax.a0(l) < lo && lo < ax.a1(l) && ax.a1(l) < hi)
            ax.a1(l) = std::min(hi, ax.pageLength(page) - kPageInset);
        else if (lo < ax.a0(l) && ax.a0(l) < hi && hi < ax.a1(l))
            ax.a0(l) = std::max(lo, kPageInset);
    }
    ax.sort(head);
    return ENG_OK;
}

int joinAcross(const Axis &ax, RULED_LINE *head, const int32_t *rect) {
    if (head == nullptr) return ENG_NOTHING;
    const int32_t lo = ax.aLow(rect), hi = ax.aHigh(rect);
    // 1 enters from the low side and ends inside, 2 starts inside and leaves, 0 neither.
    auto kind = [&](RULED_LINE *l) {
        if (!(ax.c1(l) > ax.cLow(rect) && ax.c0(l) < ax.cHigh(rect))) return 0;
        if (ax.a0(l) < lo && lo < ax.a1(l) && ax.a1(l) < hi) return 1;
        if (lo < ax.a0(l) && ax.a0(l) < hi && hi < ax.a1(l)) return 2;
        return 0;
    };
    RULED_LINE *first = nullptr;
    int firstKind = 0;
    for (RULED_LINE *l = head->next; l != head && first == nullptr; l = l->next) {
        firstKind = kind(l);
        if (firstKind != 0) first = l;
    }
    if (first == nullptr) return ENG_NOTHING;
    RULED_LINE *second = nullptr;
    // 3 - firstKind turns 1 into 2 and 2 into 1, so the partner must come from the opposite side.
    for (RULED_LINE *l = head->next; l != head && second == nullptr; l = l->next)
        if (l != first && kind(l) == 3 - firstKind) second = l;
    if (second == nullptr) return ENG_NOTHING;
    RULED_LINE *low = firstKind == 1 ? first : second;
    RULED_LINE *high = firstKind == 1 ? second : first;
    // The far end has to be read before its node is deleted. The joined line keeps the low line's
    // own c0 and c1.
    ax.a1(low) = ax.a1(high);
    deleteRuledLine(high);
    ax.sort(head);
    return ENG_OK;
}

// An empty or reversed span adds nothing and still counts as success. The ends are held inside the
// page inset, the position across is taken as given, and the new line is marked fixed.
int addSegment(const Axis &ax, RULED_LINE **list, int32_t across, int32_t start, int32_t end,
               const CPict *page) {
    if (start >= end) return ENG_OK;
    const int32_t a0 = std::max(start, kPageInset);
    const int32_t a1 = std::min(end, ax.pageLength(page) - kPageInset);
    RULED_LINE *l = ax.vertical ? appendLine(list, across, a0, across, a1, 1)
                                : appendLine(list, a0, across, a1, across, 1);
    if (l == nullptr) return ENG_ERR_MEMORY;
    ax.sort(*list);
    return ENG_OK;
}

// The cross coordinate of a line at position a along it.
double acrossAt(const Axis &ax, RULED_LINE *l, int32_t a) {
    // Linear interpolation between the line's ends: with a 0..100 and c 10..20, position 50 gives
    // 15. a0 and a1 must differ, or this divides by zero.
    const double c0 = ax.c0(l), c1 = ax.c1(l);
    return c0 + double(a - ax.a0(l)) * (c1 - c0) / double(ax.a1(l) - ax.a0(l));
}

int32_t rounded(double v) {
    // The cast truncates toward zero, so this rounds to nearest for values that are not negative:
    // 4.8 gives 5, 3.2 gives 3.
    return static_cast<int32_t>(v + 0.5);
}

// Cut ends get the cross coordinate truncated where roundCuts is false (every cut of the
// vertical form; the one-sided cut at the low side of the horizontal form), else rounded.
int eraseInRect(const Axis &ax, RULED_LINE *head, const int32_t *rect) {
    // Each line meeting rect falls into one of four cases: its high end is cut off, it is split in
    // two, its low end is cut off, or it is deleted as lying inside. The comparisons are strict,
    // so a line already cut at lo or hi is not cut again by the same rectangle.
    if (head == nullptr) return ENG_NOTHING;
    const int32_t lo = ax.aLow(rect), hi = ax.aHigh(rect);
    const bool roundCuts = !ax.vertical;
    auto cut = [&](double v) { return roundCuts ? rounded(v) : static_cast<int32_t>(v); };
    for (RULED_LINE *l = head->next; l != head; l = l->next) {
        // Equal ends would make acrossAt divide by zero.
        if (ax.a0(l) == ax.a1(l)) continue;  // no direction to cut along
        if (!(ax.c1(l) > ax.cLow(rect) && ax.c0(l) < ax.cHigh(rect) && ax.a1(l) >= lo &&
              ax.a0(l) <= hi))
            continue;
        const int32_t a0 = ax.a0(l), a1 = ax.a1(l);
        if (a0 < lo && lo < a1 && a1 < hi) {
            // c1 comes first: acrossAt interpolates over the line's present ends, so moving a1
            // before this would give a wrong position across.
            ax.c1(l) = static_cast<int32_t>(acrossAt(ax, l, lo));
            ax.a1(l) = lo;
        } else if (a0 < lo && a1 > hi) {
            const int32_t oldC1 = ax.c1(l);
            const int32_t atHi = cut(acrossAt(ax, l, hi));
            const int32_t atLo = cut(acrossAt(ax, l, lo));
            // The piece goes to the end of the list, so this same walk reaches it later; starting
            // exactly at hi, it matches none of the cases and stays as it is. It inherits fixed
            // from the line it was cut from.
            RULED_LINE *piece = ax.vertical ? appendLine(&head, atHi, hi, oldC1, a1, l->fixed)
                                            : appendLine(&head, hi, atHi, a1, oldC1, l->fixed);
            // l is still whole here, so a failed allocation does not lose the part beyond the
            // rectangle.
            if (piece == nullptr) return ENG_ERR_MEMORY;
            ax.a1(l) = lo;
            ax.c1(l) = atLo;
        } else if (lo < a0 && a0 < hi && a1 > hi) {
            // Same order as at the other end: the position across is worked out while a0 still has
            // its old value.
            ax.c0(l) = cut(acrossAt(ax, l, hi));
            ax.a0(l) = hi;
        } else if (lo < a0 && a0 < hi && lo < a1 && a1 < hi) {
            // The walk must go on from the node the deletion returns, because l no longer exists.
            l = deleteRuledLine(l);
        }
    }
    ax.sort(head);
    return ENG_OK;
}

// Each copy becomes exactly level or upright at the middle of the source line's two positions
// across; its extent along the line, fixed and state are kept. Copies are added to whatever target
// already holds, and a failed allocation leaves those made so far in it.
int copyStraightened(const Axis &ax, RULED_LINE **target, const RULED_LINE *source) {
    if (source != nullptr) {
        for (RULED_LINE *s = source->next; s != source; s = s->next) {
            RULED_LINE *l = appendRuledLine(target);
            if (l == nullptr) return ENG_ERR_MEMORY;
            *l = RULED_LINE{l->next, s->x0, s->x1, s->y0, s->y1, s->fixed, s->state, l->prev};
            // The Axis accessors take a non-const line; the source is only read through this
            // pointer.
            RULED_LINE *src = const_cast<RULED_LINE *>(s);
            // Summed in 64 bits so that two large coordinates cannot overflow. The half is
            // truncated: 10 and 15 give 12.
            const int32_t mid = static_cast<int32_t>((int64_t{ax.c0(src)} + ax.c1(src)) / 2);
            ax.c0(l) = mid;
            ax.c1(l) = mid;
        }
    }
    if (target != nullptr) ax.sort(*target);
    return ENG_OK;
}

// Ends of every line of lines within distance of an other line's c0 take that c0 (the other
// lines in their order, each against every line).
void snapEnds(const Axis &ax, RULED_LINE *lines, RULED_LINE *others, int32_t distance) {
    if (lines == nullptr || others == nullptr) return;
    // The other lines run the opposite way, so their place is read through the swapped axis: for
    // horizontal lines this is the x0 of each vertical one.
    const Axis across{!ax.vertical};
    for (RULED_LINE *o = others->next; o != others; o = o->next) {
        const int32_t at = across.c0(o);
        for (RULED_LINE *l = lines->next; l != lines; l = l->next) {
            // Tested against the end as it now stands, so one end can move more than once: with
            // distance 10, an end at 100 goes to 108 for a line there and then to 117 for a later
            // one. Whether the other line really reaches this one is not checked.
            if (std::abs(int64_t{ax.a0(l)} - at) <= distance) ax.a0(l) = at;
            if (std::abs(int64_t{ax.a1(l)} - at) <= distance) ax.a1(l) = at;
        }
    }
}

int removeNearBorder(const Axis &ax, int16_t margin, RULED_LINE *head, int32_t extent,
                     int16_t dpi) {
    if (head == nullptr) return ENG_OK;
    // Works out at 0.004 * dpi * margin: 300 dpi and margin 10 give an inset of 12. The product is
    // formed in double, so the divisions lose nothing before the final truncation.
    const double m = double(dpi) * margin * 4 / 100 / 10;
    const int32_t inset = static_cast<int32_t>(m);
    for (RULED_LINE *l = head->next; l != head; l = l->next) {
        const int32_t pos = ax.c0(l);
        // With inset 12 and extent 1000, positions 13 to 986 stay. Only c0 is looked at, so a
        // slanted line is judged by its low end.
        if (!(inset < pos && pos < extent - inset - 1)) l = deleteRuledLine(l);
    }
    return ENG_OK;
}

// Steps one end of line outwards by the snap distance while the band beyond it holds the
// line's continuation. low: the end at a0 (left or top), else the end at a1.
int extendEndByJudging(const Axis &ax, RULED_LINE *head, RULED_LINE *line, bool low,
                       const RULED_LINE *crossing, const COMP_BOX *boxes, const CPict *page,
                       int32_t step, int32_t c, int32_t g, int32_t b) {
    // Taken once from the line as it comes in, so rounding of the accepted ends does not bend the
    // direction during the extension. A line of no length counts as straight.
    const double slope = ax.a1(line) == ax.a0(line)
                             ? 0.0
                             : double(ax.c1(line) - ax.c0(line)) / (ax.a1(line) - ax.a0(line));
    const int32_t alongExtent = ax.pageLength(page);
    const int32_t acrossExtent = ax.vertical ? pageWidth(page) : page->height;
    const int sign = low ? -1 : 1;
    // Probes reach one to four steps beyond the current end, so a gap that fails at one step can
    // still be bridged by a longer band. An accepted probe moves the end and restarts the count;
    // four failures running end this side. Each acceptance moves outwards by at least one step,
    // which must be positive, so the loop ends at the page edge at the latest.
    for (int k = 1; k <= 4; ++k) {
        const int32_t endA = low ? ax.a0(line) : ax.a1(line);
        const int32_t endC = low ? ax.c0(line) : ax.c1(line);
        const int32_t a = endA + sign * k * step;
        const int32_t cNew = static_cast<int32_t>(endC + sign * step * slope * k + 0.5);
        // The band begins c beyond the present end, leaving the line's own tip out, and runs c
        // past the new one. With step 20 and c 5, a high end at 500 gives 505..525 and a low end
        // at 100 gives 75..95.
        int32_t aLow = low ? a - c : endA + c;
        int32_t aHigh = low ? endA - c : a + c;
        if (aLow < 0 || aHigh > alongExtent - 1) return ENG_OK;  // the band leaves the page
        int32_t cLow = std::min(cNew, endC) - c;
        int32_t cHigh = std::max(cNew, endC) + c;
        // A thin band is widened to 2b around its middle. At 300 dpi c is 5 and b 18, so a level
        // line at 200 has 195..205 here and gets 182..218.
        if (cHigh - cLow < b) {
            cLow = std::max(0, (cLow + cHigh) / 2 - b);
            cHigh = cLow + 2 * b;
        }
        // Across the line the band is clipped to the page, whereas along it leaving the page stops
        // the extension.
        cLow = std::max(cLow, 0);
        cHigh = std::min(cHigh, acrossExtent - 1);
        const int32_t band[4] = {ax.vertical ? cLow : aLow, ax.vertical ? aLow : cLow,
                                 ax.vertical ? cHigh : aHigh, ax.vertical ? aHigh : cHigh};

        // Another line of the list lying across the band (shortened by g at the end facing
        // it) closes this side. The list is sorted across, so the walk ends past the band.
        const int beyond = ax.vertical ? 101 : 103;
        for (RULED_LINE *o = head->next; o != head; o = o->next) {
            if (o == line) continue;
            // Worked on copies, since the shortening is only for this test and must not alter the
            // list.
            int32_t ox0 = o->x0, oy0 = o->y0, ox1 = o->x1, oy1 = o->y1;
            // The end facing the band is the other line's high end when extending downwards in a,
            // its low end otherwise. Pulling it back by g lets a line that overlaps the band by a
            // little pass without blocking.
            int32_t &shortened = ax.vertical ? (low ? oy1 : oy0) : (low ? ox1 : ox0);
            shortened += low ? -g : g;
            const int t = ax.vertical ? testBoxAgainstVLine(ox0, oy0, ox1, oy1, band)
                                      : testBoxAgainstHLine(ox0, oy0, ox1, oy1, band);
            if (t == 1) return ENG_OK;
            // Correct only while the list is in its order across; one sorted by top end could stop
            // the walk before a blocking line is reached.
            if (t == beyond) break;
        }

        int isLine = 0;
        const int judged =
            ax.vertical ? judgeVRuledLineRect(&isLine, band, crossing, boxes, page, slope, 50.0)
                        : judgeHRuledLineRect(&isLine, band, crossing, boxes, page, slope, 50.0);
        if (judged == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
        // Any other failure to judge just ends this side; only lack of memory is passed up.
        if (judged != ENG_OK) return ENG_OK;
        if (isLine == 1) {
            (low ? ax.a0(line) : ax.a1(line)) = a;
            (low ? ax.c0(line) : ax.c1(line)) = cNew;
            k = 0;  // start again from the new end
        }
    }
    return ENG_OK;
}

int extendByJudging(const Axis &ax, RULED_LINE *head, const RULED_LINE *crossing,
                    const COMP_BOX *boxes, const CPict *page) {
    // A step of zero or less has to be refused here: the probing would otherwise never move
    // outwards.
    const int32_t step = RuledLineParams[ax.vertical ? RLP_vSnapDistance : RLP_hSnapDistance];
    if (head == nullptr || page == nullptr || step <= 0) return ENG_OK;
    const double dpi = page->res;
    // At 300 dpi c, g and b come to 5, 12 and 18 pixels; at 200 dpi to 3, 8 and 12.
    const int32_t c = rounded(0.016 * dpi);
    const int32_t g = rounded(0.04 * dpi);
    const int32_t b = rounded(0.06 * dpi);
    for (RULED_LINE *l = head->next; l != head; l = l->next) {
        // The low end is finished first, so the high end takes its slope from the line as already
        // extended.
        for (bool low : {true, false}) {
            const int status =
                extendEndByJudging(ax, head, l, low, crossing, boxes, page, step, c, g, b);
            if (status != ENG_OK) return status;
        }
    }
    return ENG_OK;
}

using eng::orientTopToBottom;

}  // namespace

namespace eng {

int extendHRuledLinesAcrossRect(RULED_LINE **hList, const int32_t *rect, const CPict *page) {
    return extendAcross(kH, hList == nullptr ? nullptr : *hList, rect, page);
}

int extendVRuledLinesAcrossRect(RuledLinePair *pair, const int32_t *rect, const CPict *page) {
    return extendAcross(kV, pair == nullptr ? nullptr : pair->vertical, rect, page);
}

int joinHRuledLinesAcrossRect(RULED_LINE **hList, const int32_t *rect) {
    return joinAcross(kH, hList == nullptr ? nullptr : *hList, rect);
}

int joinVRuledLinesAcrossRect(RuledLinePair *pair, const int32_t *rect) {
    return joinAcross(kV, pair == nullptr ? nullptr : pair->vertical, rect);
}

int addHRuledLineSegment(RULED_LINE **hList, int32_t xStart, int32_t y, int32_t xEnd,
                         const CPict *page) {
    return addSegment(kH, hList, y, xStart, xEnd, page);
}

int addVRuledLineSegment(RuledLinePair *pair, int32_t x, int32_t yStart, int32_t yEnd,
                         const CPict *page) {
    // The address of the pair's own list is passed on, so pair must not be null here, unlike in
    // the extend, join and erase calls.
    return addSegment(kV, &pair->vertical, x, yStart, yEnd, page);
}

int addHRuledLineFullWidth(RULED_LINE **hList, int32_t y, const CPict *page) {
    // Runs from 48 to 48 short of the width: on a page 800 wide, 48 to 752. y is used unchecked.
    if (appendLine(hList, kPageInset, y, pageWidth(page) - kPageInset, y, 1) == nullptr)
        return ENG_ERR_MEMORY;
    sortHRuledLines(*hList);
    return ENG_OK;
}

int addVRuledLineFullHeight(RuledLinePair *pair, int32_t x, const CPict *page) {
    if (appendLine(&pair->vertical, x, kPageInset, x, page->height - kPageInset, 1) == nullptr)
        return ENG_ERR_MEMORY;
    sortVRuledLines(pair->vertical);
    return ENG_OK;
}

int eraseHRuledLinesInRect(RuledLinePair *pair, const int32_t *rect) {
    return eraseInRect(kH, pair == nullptr ? nullptr : pair->horizontal, rect);
}

int eraseVRuledLinesInRect(RuledLinePair *pair, const int32_t *rect) {
    return eraseInRect(kV, pair == nullptr ? nullptr : pair->vertical, rect);
}

/*
 * reextractRuledLinesInRect
 *   in/out: pair, the page's lines
 *   in:     page; rect, clipped to the page first; mode, the extraction mode; flag, -2 or -3
 *           (as a signed byte) to erase only
 * Notes:
 *   1. The rectangle's lines are found on a cut-out of the page, then moved to page
 *      coordinates and added to the pair.
 *   2. A cut-out with no lines (or too many components) leaves the rectangle erased: 1.
 */
int reextractRuledLinesInRect(RuledLinePair *pair, const CPict *page, const int32_t *rect,
                              int16_t mode, int16_t flag) {
    // Clipping works on a copy, so the caller's rectangle is left as it was.
    int32_t r[4] = {rect[0], rect[1], rect[2], rect[3]};
    clipRectToImage(r, page);
    // Erasing comes before the new extraction; otherwise lines found again would stand beside
    // their old selves. Lines reaching out of the rectangle keep their outer parts. A missing list
    // gives ENG_NOTHING, which is no reason to stop.
    if (eraseHRuledLinesInRect(pair, r) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    if (eraseVRuledLinesInRect(pair, r) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    // Only the low byte counts: 254 is read as -2 and 253 as -3.
    const auto signedFlag = static_cast<int8_t>(flag);
    if (signedFlag == -3 || signedFlag == -2) return ENG_OK;

    VIRect cutRect{r[0], r[1], r[2], r[3]};
    CPict cut;
    InitCPictInfo(&cut);
    const int status = MakeSubPictImageFromPict(page, &cutRect, &cut);
    // The old lines are already gone at this point, so a failure here leaves the rectangle empty.
    if (status != VI_OK) {
        ClearCPictInfo(&cut);
        return status;
    }
    ImageInfo info;
    InitImageInfo(&info, page->res);
    // From here the cut-out is released through info; cut is not cleared on its own any more.
    info.pict[0] = cut;
    RuledLinePair found{nullptr, nullptr};
    const int run = runRuledLinePipeline(&found, &info, mode);
    // Done before the result is looked at, so both outcomes release the picture.
    clearImageInfoPicts(&info);

    if (run != ENG_OK) {
        freeRuledLineList(&found.horizontal);
        freeRuledLineList(&found.vertical);
        return run == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : ENG_OK;
    }
    // Found lines count from the cut-out's corner: x 10 in a cut-out whose left is 300 becomes
    // 310. This must precede the move, after which they could not be told from the page's own
    // lines.
    shiftRuledLinePair(&found, cutRect.left, cutRect.top);
    if (moveRuledLines(&found.horizontal, &pair->horizontal) != ENG_OK ||
        moveRuledLines(&found.vertical, &pair->vertical) != ENG_OK) {
        freeRuledLineList(&found.horizontal);
        freeRuledLineList(&found.vertical);
        return ENG_ERR_MEMORY;
    }
    // The added lines have to be brought into the order the other list operations expect.
    sortHRuledLines(pair->horizontal);
    sortVRuledLines(pair->vertical);
    return ENG_OK;
}

int shiftRuledLinePair(RuledLinePair *pair, int32_t dx, int32_t dy) {
    for (RULED_LINE *head : {pair->horizontal, pair->vertical}) {
        if (head == nullptr) continue;
        for (RULED_LINE *l = head->next; l != head; l = l->next) {
            l->x0 += dx;
            l->x1 += dx;
            l->y0 += dy;
            l->y1 += dy;
        }
    }
    return ENG_OK;
}

int moveRuledLines(RULED_LINE **source, RULED_LINE **target) {
    return RuledLineRing::splice(source, target, allocRuledLineNode, freeRuledLineNode)
               ? ENG_OK
               : ENG_ERR_MEMORY;
}

int copyHRuledLinesStraightened(RULED_LINE **target, const RULED_LINE *source) {
    return copyStraightened(kH, target, source);
}

int copyVRuledLinesStraightened(RULED_LINE **target, const RULED_LINE *source) {
    return copyStraightened(kV, target, source);
}

int copyRuledLinePairStraightened(RuledLinePair *target, const RuledLinePair *source) {
    // The target's old lists go first, so both pointers must be valid or null, and target and
    // source must not share lists. After a failure the target may hold only part of the copy.
    freeRuledLineList(&target->horizontal);
    freeRuledLineList(&target->vertical);
    const int status = copyHRuledLinesStraightened(&target->horizontal, source->horizontal);
    if (status != ENG_OK) return status;
    return copyVRuledLinesStraightened(&target->vertical, source->vertical);
}

int scaleRuledLineList(RULED_LINE *list, int16_t factor) {
    // The factor is a whole number, so lists can be enlarged but not reduced; the products must
    // fit 32 bits.
    if (list == nullptr || factor == 1) return ENG_OK;
    for (RULED_LINE *l = list->next; l != list; l = l->next) {
        l->x0 *= factor;
        l->x1 *= factor;
        l->y0 *= factor;
        l->y1 *= factor;
    }
    return ENG_OK;
}

void snapHRuledLineEndsToVLines(RuledLinePair *pair) {
    // Changes only x of the horizontal lines and reads only x of the vertical ones, while the
    // vertical form does the same in y. Neither affects what the other reads, so the two may run
    // in either order.
    snapEnds(kH, pair->horizontal, pair->vertical, RuledLineParams[RLP_hSnapDistance]);
}

void snapVRuledLineEndsToHLines(RuledLinePair *pair) {
    snapEnds(kV, pair->vertical, pair->horizontal, RuledLineParams[RLP_vSnapDistance]);
}

int removeHRuledLinesNearBorder(int16_t margin, RULED_LINE *hList, int32_t pageHeight,
                                int16_t dpi) {
    return removeNearBorder(kH, margin, hList, pageHeight, dpi);
}

int removeVRuledLinesNearBorder(int16_t margin, RULED_LINE *vList, int32_t widthBytes,
                                int16_t dpi) {
    // The width arrives in bytes and is turned into pixels, the unit of the line positions.
    return removeNearBorder(kV, margin, vList, widthBytes * 8, dpi);
}

int extendHRuledLinesByJudging(RULED_LINE *hList, const RULED_LINE *vList, const COMP_BOX *boxes,
                               const CPict *page) {
    return extendByJudging(kH, hList, vList, boxes, page);
}

int extendVRuledLinesByJudging(RULED_LINE *vList, const RULED_LINE *hList, const COMP_BOX *boxes,
                               const CPict *page) {
    return extendByJudging(kV, vList, hList, boxes, page);
}

void sortVRuledLinesByLeftEdge(RULED_LINE *vList) {
    if (vList == nullptr) return;
    // Orientation may exchange a line's ends, so it comes before the sort. The key is the smaller
    // x because either end of a slanted line can be the left one.
    orientTopToBottom(vList);
    RuledLineRing::sort(
        vList, [](const RULED_LINE *l) { return std::min(l->x0, l->x1); }, false);
}

void sortVRuledLinesByTopEnd(RULED_LINE *vList) {
    if (vList == nullptr) return;
    // The key y0 is the top end only because the lines have just been oriented. The resulting
    // order is not the one across that extendVRuledLinesByJudging relies on, so sort again before
    // calling that.
    orientTopToBottom(vList);
    RuledLineRing::sort(
        vList, [](const RULED_LINE *l) { return l->y0; }, false);
}

}  // namespace eng
