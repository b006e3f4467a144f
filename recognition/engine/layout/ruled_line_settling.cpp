/*
 * ruled_line_settling.cpp: deciding which ruled lines of a region are lines of the form and
 * which are strokes of characters.
 *
 *   Copies              copyRuledLineLists, markAllRuledLines
 *   Settling            resolveRuledLinesAndChars
 *   Line pieces         dropLinePiecesOnHLineH, dropLinePiecesOnVLineH
 *
 * The layout settles a private copy of the page's lines for each region: every live line is
 * judged by the character-sized components it runs through (a line that mostly crosses
 * characters is a stroke, not a rule), lines kept take along the thin components that are only
 * pieces of themselves, and a line starting inside one touching character starts behind it.
 * Lengths follow the page's resolution through K = dpi x 4 / 100 (10 at 250 dpi).
 */
#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "box_ring.h"
#include "enomen.h"
#include "common_boxes.h"
#include "large_box_codes.h"
#include "layout_steps.h"
#include "mode_codes.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"
#include "ruledlines/ruledlines_stage.h"

using eng::BoxRing;

namespace {

using eng::kTableStyle;
constexpr uint8_t kDottedLineBit = 0x10;
using eng::kPictureRegion;

// The lengths of one settling, from the page's resolution and the character size.
struct Limits {
    int32_t minLength;  // shorter lines are not rules (unless fixed)
    int32_t longest;    // lines this long stay without looking at the characters
    int32_t lowExtent;  // boxes thinner across the line are pieces, never characters
    int32_t highH;      // boxes taller than this cross no horizontal line as characters
    int32_t highW;      // boxes wider than this cross no vertical line as characters
    int32_t thickness;  // boxes thinner than this are line pieces
};

Limits limitsOf(const LayoutContext *ctx) {
    const double k = ctx->pict->res * 4.0 / 100.0;
    Limits lim{};
    lim.minLength =
        std::min(static_cast<int32_t>(1.5 * ctx->charW), static_cast<int32_t>(k * 80.0 / 10.0));
    lim.longest = ctx->fmode.formStyle == kTableStyle ? static_cast<int32_t>(k * 200.0 / 10.0)
                                                      : static_cast<int32_t>(k * 400.0 / 10.0);
    lim.lowExtent = static_cast<int32_t>(k * 6.0 / 10.0);
    const int32_t high = static_cast<int32_t>(k * 300.0 / 10.0);
    lim.highH = std::min(7 * ctx->charH, high);
    lim.highW = std::min(7 * ctx->charW, high);
    lim.thickness = static_cast<int32_t>(k * 5.0 / 10.0);
    return lim;
}

// The widening of a possible line piece across the line before it is tested.
int32_t pieceMargin(const CPict *page) {
    return static_cast<int32_t>(page->res * 4.0 / 100.0 * 3.0 / 10.0);
}

using eng::boxHeight;
using eng::boxWidth;

// Lines outside the labelling window, and short lines that are not fixed, go off.
void filterByRegionAndLength(RULED_LINE *lines, const LayoutContext *ctx, const Limits &lim,
                             bool horizontal) {
    if (lines == nullptr) return;
    for (RULED_LINE *l = lines->next; l != lines; l = l->next) {
        if (l->state == 0) continue;
        const int crosses = horizontal
                                ? testBoxAgainstHLine(l->x0, l->y0, l->x1, l->y1, ctx->labelRect)
                                : testBoxAgainstVLine(l->x0, l->y0, l->x1, l->y1, ctx->labelRect);
        const int32_t length = horizontal ? l->x1 - l->x0 + 1 : l->y1 - l->y0 + 1;
        if (crosses != 1 || (length < lim.minLength && l->fixed == 0)) l->state = 0;
    }
}

// The component list in a pointer array for one direction's walk: every box unmarked, the
// list relinked in array order and the marked pieces deleted at the end.
class BoxArray {
public:
    explicit BoxArray(COMP_BOX *head) : head_(head), count_(countBoxList(head)) {
        boxes_ = static_cast<COMP_BOX **>(
            CALLOC(static_cast<unsigned long>(count_) + 1, sizeof(COMP_BOX *)));
        if (boxes_ == nullptr) return;
        int32_t i = 0;
        for (COMP_BOX *b = head->next; b != head; b = b->next) {
            b->kind = 0;
            boxes_[i++] = b;
        }
    }
    ~BoxArray() { FREE(boxes_, 0); }
    BoxArray(const BoxArray &) = delete;
    BoxArray &operator=(const BoxArray &) = delete;

    bool ok() const { return boxes_ != nullptr; }

    // Relinks every box in array order, then deletes the boxes marked as line pieces.
    void restoreAndDropPieces() {
        BoxRing::clear(head_);
        for (int32_t i = 0; i < count_; ++i) BoxRing::linkTail(head_, boxes_[i]);
        for (COMP_BOX *b = head_->next; b != head_; b = b->next) {
            if (b->kind == 1) b = deleteBoxNode(b);
        }
    }

private:
    COMP_BOX *head_;
    int32_t count_;
    COMP_BOX **boxes_ = nullptr;
};

// What the crossing walk found for one line.
struct Crossing {
    int32_t count = 0;
    double along = 0;   // summed extents along the line (widths of a horizontal line)
    double across = 0;  // summed extents across it
    COMP_BOX *last = nullptr;
};

// Decides a judged line by its crossing boxes: 0 off, 1 kept.
int judge(const Crossing &c, int32_t length, int32_t ownSize, bool singleCrossingIsStroke) {
    if (c.count == 0) return 1;
    if (c.count == 1 && singleCrossingIsStroke) return 0;
    const int32_t r1 = static_cast<int32_t>(c.along / length * 100.0);
    const int32_t r2 = static_cast<int32_t>(c.across / c.along * 100.0);
    if (r1 > 15 && r2 > 30) return 0;
    if (c.count >= 2) return 1;
    return length < std::max(static_cast<int32_t>(c.across), ownSize) ? 0 : 1;
}

// One direction of the settling: the line's coordinates along it and across it, the box sides
// facing them, and the sorts, tests and piece drops of that direction.
struct SettlingAxis {
    bool horizontal;

    int32_t &start(RULED_LINE *l) const { return horizontal ? l->x0 : l->y0; }
    int32_t end(const RULED_LINE *l) const { return horizontal ? l->x1 : l->y1; }
    int32_t startAcross(const RULED_LINE *l) const { return horizontal ? l->y0 : l->x0; }
    int lo() const { return horizontal ? 0 : 1; }  // the box side where the line enters
    int hi() const { return horizontal ? 2 : 3; }
    int32_t alongOf(const COMP_BOX *b) const { return horizontal ? boxWidth(b) : boxHeight(b); }
    int32_t acrossOf(const COMP_BOX *b) const { return horizontal ? boxHeight(b) : boxWidth(b); }
    bool startInside(const RULED_LINE *l, const COMP_BOX *b) const {
        const int32_t s = horizontal ? l->x0 : l->y0, a = startAcross(l);
        return b->box[lo()] <= s && s < b->box[hi()] && b->box[3 - hi()] <= a &&
               a <= b->box[5 - hi()];
    }
    int crosses(const RULED_LINE *l, const COMP_BOX *b) const {
        return horizontal ? testBoxAgainstHLine(l->x0, l->y0, l->x1, l->y1, b->box)
                          : testBoxAgainstVLine(l->x0, l->y0, l->x1, l->y1, b->box);
    }
    void drop(const RULED_LINE *l, COMP_BOX *list, const CPict *page, int32_t t) const {
        if (horizontal) {
            dropLinePiecesOnHLineH(l->x0, l->x1, l->y0, l->y1, list, page, t);
        } else {
            dropLinePiecesOnVLineH(l->x0, l->x1, l->y0, l->y1, list, page, t);
        }
    }
    int sortByStart(RULED_LINE *lines) const {
        return horizontal ? quickSortHRuledLinesByLeft(lines) : quickSortVRuledLinesByTop(lines);
    }
    int sortByCentre(RULED_LINE *lines) const {
        return horizontal ? quickSortHRuledLinesByCentreY(lines)
                          : quickSortVRuledLinesByCentreY(lines);
    }
    int sortBoxes(COMP_BOX *list) const {
        return horizontal ? quickSortBoxListByLeftTop(list) : quickSortBoxListByTopLeft(list);
    }
};

// The live lines of one direction judged by the boxes they cross.
int settle(RULED_LINE *lines, LayoutContext *ctx, const Limits &lim, const SettlingAxis &axis,
           bool singleCrossingIsStroke) {
    int status = axis.sortByStart(lines);
    if (status == ENG_OK) status = axis.sortBoxes(ctx->compList);
    if (status != ENG_OK) return status;
    COMP_BOX *head = ctx->compList;
    BoxArray array(head);
    if (!array.ok()) return ENG_ERR_MEMORY;
    const int32_t high = axis.horizontal ? lim.highH : lim.highW;
    const int32_t ownSize = axis.horizontal ? ctx->charW : ctx->charH;
    for (COMP_BOX *b = head->next; b != head;) {  // boxes too large to be characters out
        COMP_BOX *next = b->next;
        if (axis.acrossOf(b) > high) BoxRing::unlink(b);
        b = next;
    }
    for (RULED_LINE *l = lines->next; l != lines; l = l->next) {
        if (l->state == 0) continue;
        if (l->fixed == 1) {
            l->state = 1;
            continue;
        }
        const int32_t length = axis.end(l) - axis.start(l) + 1;
        if (length <= 0) {
            l->state = 0;
            continue;
        }
        if (length >= lim.longest) {
            axis.drop(l, head, ctx->pict, lim.thickness);
            continue;
        }
        Crossing c;
        for (COMP_BOX *b = head->next; b != head;) {
            COMP_BOX *next = b->next;
            if (b->box[axis.hi()] < axis.start(l)) {
                BoxRing::unlink(b);  // before every later line too
            } else if (b->box[axis.lo()] > axis.end(l)) {
                break;
            } else if (axis.acrossOf(b) >= lim.lowExtent && axis.crosses(l, b) == 1) {
                ++c.count;
                c.along += axis.alongOf(b);
                c.across += axis.acrossOf(b);
                c.last = b;
            }
            b = next;
        }
        if (judge(c, length, ownSize, singleCrossingIsStroke) == 0) {
            l->state = 0;
            continue;
        }
        if (c.count == 1 && axis.startInside(l, c.last)) {
            axis.start(l) = c.last->box[axis.hi()];  // the line starts behind the character
        }
        if (c.count >= 1) axis.drop(l, head, ctx->pict, lim.thickness);
    }
    array.restoreAndDropPieces();
    status = axis.sortByCentre(lines);
    if (status == ENG_OK && axis.horizontal) status = quickSortBoxListByTopLeft(ctx->compList);
    return status;
}

// Page lines lying along a dotted-line field are switched off.
void offAlongDottedFields(RuledLinePair *pair, const CellStruct *cells) {
    for (const bool horizontal : {true, false}) {
        const FLD *fields = horizontal ? cells->hRuleFld : cells->vRuleFld;
        RULED_LINE *lines = horizontal ? pair->horizontal : pair->vertical;
        if (fields == nullptr || lines == nullptr) continue;
        for (const FLD *f = fields->Np; f != fields; f = f->Np) {
            if ((f->mode.areaType & kDottedLineBit) == 0) continue;
            const int32_t *r = f->Fbox;
            const int32_t m = horizontal ? (r[1] + r[3]) / 2 : (r[0] + r[2]) / 2;
            for (RULED_LINE *l = lines->next; l != lines; l = l->next) {
                if (l->state == 0) continue;
                if (l->fixed == 1) {
                    l->state = 1;
                    continue;
                }
                const bool along = horizontal ? l->x0 >= r[0] - 32 && l->x1 <= r[2] + 32 &&
                                                    l->y0 >= m - 16 && l->y1 <= m + 16
                                              : l->x0 >= m - 16 && l->x1 <= m + 16 &&
                                                    l->y0 >= r[1] - 32 && l->y1 <= r[3] + 32;
                if (along) l->state = 0;
            }
        }
    }
}

// Lines inside picture regions are switched off.
void offInsidePictures(RuledLinePair *pair, const COMP_BOX *large) {
    if (large == nullptr) return;
    for (const COMP_BOX *g = large->next; g != large; g = g->next) {
        if (g->group != kPictureRegion) continue;
        for (RULED_LINE *lines : {pair->horizontal, pair->vertical}) {
            if (lines == nullptr) continue;
            for (RULED_LINE *l = lines->next; l != lines; l = l->next) {
                if (l->state == 0) continue;
                if (l->fixed == 1) {
                    l->state = 1;
                } else if (l->x0 >= g->box[0] && l->x1 <= g->box[2] && l->y0 >= g->box[1] &&
                           l->y1 <= g->box[3]) {
                    l->state = 0;
                }
            }
        }
    }
}

}  // namespace

/*
 * copyRuledLineLists
 *   in:  src, a pair (null: both lists empty)
 *   out: dst, both lists made anew node by node (ends, fixed, state), in list order
 *   Return: 1; -111 a node could not be had (the lines copied so far stay in dst, which the
 *           caller frees); -132 no dst
 */
int copyRuledLineLists(const RuledLinePair *src, RuledLinePair *dst) {
    if (dst == nullptr) return ENG_ERR_PARAM;
    dst->horizontal = nullptr;
    dst->vertical = nullptr;
    if (src == nullptr) return ENG_OK;
    const std::pair<const RULED_LINE *, RULED_LINE **> lists[] = {
        {src->horizontal, &dst->horizontal}, {src->vertical, &dst->vertical}};
    for (const auto &[from, to] : lists) {
        if (from == nullptr) continue;
        for (const RULED_LINE *l = from->next; l != from; l = l->next) {
            RULED_LINE *copy = appendRuledLine(to);
            if (copy == nullptr) return ENG_ERR_MEMORY;
            copy->x0 = l->x0;
            copy->x1 = l->x1;
            copy->y0 = l->y0;
            copy->y1 = l->y1;
            copy->fixed = l->fixed;
            copy->state = l->state;
        }
    }
    return ENG_OK;
}

/* markAllRuledLines: every line of both lists becomes live (state 1). Return: 1. */
int markAllRuledLines(RuledLinePair *pair) {
    if (pair == nullptr) return ENG_OK;
    for (RULED_LINE *lines : {pair->horizontal, pair->vertical}) {
        if (lines == nullptr) continue;
        for (RULED_LINE *l = lines->next; l != lines; l = l->next) l->state = 1;
    }
    return ENG_OK;
}

/*
 * resolveRuledLinesAndChars
 *   in/out: pair, the region's private copy of the ruled lines; state 0 switches a line off,
 *           and a kept line may start later
 *   in/out: ctx, its compList (the line pieces of kept lines are deleted; the list ends sorted
 *           by top, then left, every kind 0), charW, charH, labelRect, largeList, the
 *           formStyle of fmode and the resolution of pict
 *   in:     cells, the ruled-line fields whose dotted lines switch page lines off, or null
 *   Return: 1; -111 a sort or the pointer array could not be had (the lines judged so far
 *           keep their states; the component list keeps every box); -132 no context or page
 * Notes:
 *   1. Live lines that do not cross labelRect, and lines shorter than min(1.5 x charW,
 *      0.32 x dpi) that are not fixed, go off. With no component nothing else is done.
 *   2. A line is judged by the character-sized boxes it crosses (along r1, across r2 in
 *      percent): r1 > 15 and r2 > 30 makes it a stroke; a single crossing box makes it one
 *      when the line is shorter than max(the box's extent across, the character size).
 *      Lines of fixed 1 always stay; lines of 1.6 x dpi (0.8 x dpi in TABLE_MODE) stay
 *      unjudged.
 *   3. Kept lines delete the components thinner than 0.02 x dpi across them that they run
 *      through (their own pieces); such thin boxes never count as crossing characters.
 *   4. Lines along a dotted-line field (areaType bit 0x10) or inside a picture region (a
 *      large box of group 552) go off, fixed ones excepted.
 */
int resolveRuledLinesAndChars(RuledLinePair *pair, LayoutContext *ctx, CellStruct *cells) {
    return eng::resolveRuledLinesAndCharsAs(pair, ctx, cells,
                                            eng::layoutBuildForm().singleCrossingIsStroke);
}

/*
 * eng::resolveRuledLinesAndCharsAs: resolveRuledLinesAndChars; with singleCrossingIsStroke a
 * judged line that crosses exactly one character box goes off whatever its length, and no
 * line's start moves.
 */
int eng::resolveRuledLinesAndCharsAs(RuledLinePair *pair, LayoutContext *ctx, CellStruct *cells,
                                     bool singleCrossingIsStroke) {
    if (ctx == nullptr || ctx->pict == nullptr) return ENG_ERR_PARAM;
    if (pair == nullptr) return ENG_OK;
    const Limits lim = limitsOf(ctx);
    sortBoxListByTop(ctx->compList);
    filterByRegionAndLength(pair->horizontal, ctx, lim, true);
    filterByRegionAndLength(pair->vertical, ctx, lim, false);
    if (countBoxList(ctx->compList) == 0) return ENG_OK;
    if (pair->horizontal != nullptr) {
        const int status =
            settle(pair->horizontal, ctx, lim, SettlingAxis{true}, singleCrossingIsStroke);
        if (status != ENG_OK) return status;
    }
    if (pair->vertical != nullptr) {
        const int status =
            settle(pair->vertical, ctx, lim, SettlingAxis{false}, singleCrossingIsStroke);
        if (status != ENG_OK) return status;
    }
    if (cells != nullptr) offAlongDottedFields(pair, cells);
    offInsidePictures(pair, ctx->largeList);
    return ENG_OK;
}

/*
 * dropLinePiecesOnHLineH
 *   in:     x0, x1, y0, y1, a horizontal line; page, whose resolution sets the widening
 *   in/out: list, the working list; pieces are marked kind 1 and unlinked from it
 *   in:     thickness, boxes whose height span (bottom - top) is below it are tested
 *   Return: 1
 * Notes:
 *   1. A thin box is widened by 0.012 x dpi above and below and tested against the line; the
 *      walk ends at the first one lying more than 9 pixels below the line.
 */
int dropLinePiecesOnHLineH(int32_t x0, int32_t x1, int32_t y0, int32_t y1, COMP_BOX *list,
                           const CPict *page, int32_t thickness) {
    if (list == nullptr || page == nullptr) return ENG_OK;
    const int32_t m = pieceMargin(page);
    for (COMP_BOX *b = list->next; b != list;) {
        COMP_BOX *next = b->next;
        if (b->box[3] - b->box[1] < thickness) {
            const int32_t widened[4] = {b->box[0], b->box[1] - m, b->box[2], b->box[3] + m};
            const int answer = testBoxAgainstHLine(x0, y0, x1, y1, widened);
            if (answer == 102) break;
            if (answer == 1) {
                b->kind = 1;
                BoxRing::unlink(b);
            }
        }
        b = next;
    }
    return ENG_OK;
}

/*
 * dropLinePiecesOnVLineH: the same for a vertical line: the walk ends at the first box whose
 * top lies below y1; boxes whose width span is below the thickness are widened left and right.
 *   Return: 1
 */
int dropLinePiecesOnVLineH(int32_t x0, int32_t x1, int32_t y0, int32_t y1, COMP_BOX *list,
                           const CPict *page, int32_t thickness) {
    if (list == nullptr || page == nullptr) return ENG_OK;
    const int32_t m = pieceMargin(page);
    for (COMP_BOX *b = list->next; b != list;) {
        COMP_BOX *next = b->next;
        if (b->box[1] > y1) break;
        if (b->box[2] - b->box[0] < thickness) {
            const int32_t widened[4] = {b->box[0] - m, b->box[1], b->box[2] + m, b->box[3]};
            if (testBoxAgainstVLine(x0, y0, x1, y1, widened) == 1) {
                b->kind = 1;
                BoxRing::unlink(b);
            }
        }
        b = next;
    }
    return ENG_OK;
}
