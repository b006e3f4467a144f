/*
 * ruled_line_settlement.cpp: the ruled-line candidates of a page settled against its
 * characters by a reduced card layout.
 *
 *   Settlement          settleRuledLinesByLayout
 *   Component sorting   classifyComponentsForLines
 *   Picture regions     (mode 0) the large boxes of the 1/8 page that are pictures take their
 *                       components and lines with them
 *
 * The layout labels the page's components, measures the character size, sorts the components
 * with the card layout's own passes and lets the layout's ruled-line settling switch off the
 * candidates that are strokes of characters. The components left are handed to the caller for
 * the band tests that follow.
 */
#include <algorithm>
#include <cstdint>

#include "common_boxes.h"
#include "enomen.h"
#include "mode_codes.h"
#include "segmentation/segmentation_stage.h"
#include "base/boxes_stage.h"
#include "base/bits_stage.h"
#include "layout/layout_stage.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

constexpr int32_t kMostComponents = 1000000;
constexpr int16_t kLargeKind = 101;
constexpr int16_t kPictureKind = 104;
constexpr int16_t kTextBlockGroup = 552;
constexpr int16_t kLargeGroup = 553;
using eng::kTableStyle;
constexpr uint8_t kTextPictStyle = 1;

int32_t boxW(const COMP_BOX *b) {
    return b->box[2] - b->box[0] + 1;
}
int32_t boxH(const COMP_BOX *b) {
    return b->box[3] - b->box[1] + 1;
}

// Deletes every component of ctx's list other than q lying wholly inside q; the list is sorted
// by top, so the walk ends at the first box starting below q.
void deleteComponentsInside(COMP_BOX *head, const COMP_BOX *q) {
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        if (b->box[1] > q->box[3]) break;
        if (b == q) continue;
        if (b->box[0] >= q->box[0] && b->box[1] >= q->box[1] && b->box[2] <= q->box[2] &&
            b->box[3] <= q->box[3]) {
            b = deleteBoxNode(b);
        }
    }
}

// The size limits of classifyComponentsForLines.
struct ComponentTests {
    int32_t pageW, pageH;  // page-sized beyond both
    int32_t cw, ch;
    int16_t dpi;

    explicit ComponentTests(const LayoutContext *ctx) {
        const CPict *page = ctx->pict;
        dpi = page->res;
        const int32_t p24 = LayoutParams[LP_pageBoxPct];
        pageW = std::max(static_cast<int32_t>(1.6 * dpi),
                         static_cast<int32_t>(int64_t{page->width} * p24 / 100));
        pageH = std::max(static_cast<int32_t>(0.8 * dpi),
                         static_cast<int32_t>(int64_t{page->height} * p24 / 100));
        cw = ctx->charW;
        ch = ctx->charH;
    }
    // Not page-sized, at most 30 to 1 and of a size that can be a character or a region.
    bool admits(const COMP_BOX *b) const {
        const int64_t w = boxW(b), h = boxH(b);
        if (w > pageW && h > pageH) return false;
        const int64_t p23 = LayoutParams[LP_maxAspectPct];
        if (!(h * p23 >= w * 100 && w * p23 >= h * 100)) return false;
        const int64_t p19 = LayoutParams[LP_thinLongPct], p20 = LayoutParams[LP_thinShortPct];
        return (w <= cw * p19 / 100 || h >= ch * p20 / 100) &&
               (h <= ch * p19 / 100 || w >= cw * p20 / 100);
    }
    static bool large(const COMP_BOX *b) {
        return boxH(b) > LayoutParams[LP_largeBoxHeight] ||
               boxW(b) > LayoutParams[LP_largeBoxWidth];
    }
};

// First pass: large components that are solid areas or pictures lose the components inside.
int markRegionComponents(LayoutContext *ctx, const ComponentTests &tests) {
    COMP_BOX *head = ctx->compList;
    for (COMP_BOX *q = head->next; q != head; q = q->next) {
        if (!tests.admits(q) || !(ComponentTests::large(q) || q->kind == kLargeKind)) continue;
        const int64_t k = int64_t{q->pixelCount} * 100 / (int64_t{boxW(q)} * boxH(q));
        if (k > 80) {
            deleteComponentsInside(head, q);
            continue;
        }
        if (k <= 10) continue;
        uint16_t regionClass = 0;
        double s1 = 0, s2 = 0;
        if (classifyRegionType(&regionClass, ctx->pict, q->box, &s1, &s2) == ENG_ERR_MEMORY) {
            return ENG_ERR_MEMORY;
        }
        auto cls = static_cast<int16_t>(regionClass);
        int picture = 0;
        if (cls == REGION_PICTURE_B) {
            if (s1 > 0.4 && s1 < 0.6) {
                int16_t ruleCode = 0;
                uint8_t direction = 0;
                if (findTableLinesInRegion(&cls, &ruleCode, q->box, ctx, &direction) ==
                    ENG_ERR_MEMORY) {
                    return ENG_ERR_MEMORY;
                }
            }
            if (cls == REGION_PICTURE_B) picture = confirmPictureByEdgeProjection(ctx, q, s1, s2);
        } else if (cls != REGION_TEXT && cls != REGION_TEXT_B) {
            picture = confirmPictureByProjection(ctx, q, s1, s2);
        }
        if (picture == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
        if (picture == 1) {
            q->kind = cls;
            deleteComponentsInside(head, q);
        }
    }
    return ENG_OK;
}

COMP_BOX *appendCopy(COMP_BOX **list, const COMP_BOX *q) {
    COMP_BOX *copy = appendBoxNode(list);
    if (copy == nullptr) return nullptr;
    std::copy(q->box, q->box + 4, copy->box);
    return copy;
}

// Second pass: large components to largeList, small ones to smallList, the rest kept.
int sortComponents(LayoutContext *ctx, const ComponentTests &tests) {
    COMP_BOX *head = ctx->compList;
    const auto speck = static_cast<int64_t>(0.14 * tests.dpi);
    for (COMP_BOX *q = head->next; q != head; q = q->next) {
        if (tests.admits(q)) {
            if (ComponentTests::large(q) || q->kind == kLargeKind || q->kind == kPictureKind) {
                COMP_BOX *copy = appendCopy(&ctx->largeList, q);
                if (copy == nullptr) return ENG_ERR_MEMORY;
                copy->kind = kLargeKind;
                copy->group = q->group == kTextBlockGroup ? kTextBlockGroup : kLargeGroup;
                copy->pixelCount = q->pixelCount;
            } else if (boxH(q) > LayoutParams[LP_smallBoxSize] ||
                       boxW(q) > LayoutParams[LP_smallBoxSize]) {
                const int64_t area = int64_t{boxW(q)} * boxH(q);
                if (!(area < speck * speck && int64_t{q->pixelCount} * 100 > area * 90)) continue;
            } else if (appendCopy(&ctx->smallList, q) == nullptr) {
                return ENG_ERR_MEMORY;
            }
        }
        q = deleteBoxNode(q);
    }
    return ENG_OK;
}

bool overlaps(const int32_t *a, const int32_t *b) {
    return a[0] <= b[2] && a[2] >= b[0] && a[1] <= b[3] && a[3] >= b[1];
}

// Deletes the boxes of the list sharing a pixel with rect.
void deleteOverlapping(COMP_BOX *head, const int32_t *rect) {
    if (head == nullptr) return;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        if (overlaps(b->box, rect)) b = deleteBoxNode(b);
    }
}

// Deletes the lines lying wholly inside rect.
void deleteLinesInside(RULED_LINE *head, const int32_t *rect) {
    if (head == nullptr) return;
    for (RULED_LINE *l = head->next; l != head; l = l->next) {
        if (l->x0 >= rect[0] && l->x1 <= rect[2] && l->y0 >= rect[1] && l->y1 <= rect[3]) {
            l = deleteRuledLine(l);
        }
    }
}

// Whether the character-sized components meeting B cover more than 5 % of it.
bool holdsText(const LayoutContext *ctx, const COMP_BOX *B) {
    const int64_t cw = ctx->charW, ch = ctx->charH;
    int64_t sum = 0;
    for (const COMP_BOX *c = ctx->compList->next; c != ctx->compList; c = c->next) {
        if (c->box[1] > B->box[3]) break;
        if (c->box[3] < B->box[1] || c->box[2] < B->box[0] || c->box[0] > B->box[2]) continue;
        const int64_t w = boxW(c), h = boxH(c);
        if (w * 100 >= 40 * cw && w * 100 <= 130 * cw && h * 100 >= 40 * ch &&
            h * 100 <= 130 * ch) {
            sum += w * h;
        }
    }
    return sum * 100 > 5 * int64_t{boxW(B)} * boxH(B);
}

// In the picture-region pass: large boxes under 2 inches that are neither text by the
// region classifier nor by their characters take their components, small boxes and lines.
int dropPictureRegions(LayoutContext *ctx, RuledLinePair *pair) {
    if (ctx->fmode.transaction == 2 || countBoxList(ctx->compList) == 0 ||
        countBoxList(ctx->largeList) == 0) {
        return ENG_OK;
    }
    const auto most = static_cast<int32_t>(50 * ctx->pict->res * 4 / 100.0);
    for (COMP_BOX *B = ctx->largeList->next; B != ctx->largeList; B = B->next) {
        if (B->group == kTextBlockGroup || B->box[2] - B->box[0] >= most ||
            B->box[3] - B->box[1] >= most) {
            continue;
        }
        uint16_t regionClass = 0;
        double s1 = 0, s2 = 0;
        if (classifyRegionType(&regionClass, ctx->pict, B->box, &s1, &s2) == ENG_ERR_MEMORY) {
            return ENG_ERR_MEMORY;
        }
        if (regionClass == REGION_TEXT || regionClass == REGION_TEXT_B ||
            regionClass == REGION_PICTURE_B) {
            continue;
        }
        if (holdsText(ctx, B)) continue;
        deleteOverlapping(ctx->compList, B->box);
        deleteOverlapping(ctx->smallList, B->box);
        deleteLinesInside(pair->horizontal, B->box);
        deleteLinesInside(pair->vertical, B->box);
    }
    return ENG_OK;
}

// Neighbouring large boxes under 2.4 inches whose sides lie within 0.1 inch of each
// other are merged.
void mergeNearLargeBoxes(LayoutContext *ctx) {
    COMP_BOX *head = ctx->largeList;
    if (head == nullptr) return;
    const int16_t dpi = ctx->pict->res;
    const auto J = static_cast<int32_t>(60 * dpi * 4 / 100.0);
    const auto N = static_cast<int32_t>(0.1 * dpi);
    auto small = [J](const int32_t *r) { return r[2] - r[0] < J && r[3] - r[1] < J; };
    for (COMP_BOX *I = head->next; I != head; I = I->next) {
        if (!small(I->box)) continue;
        for (COMP_BOX *M = head->next; M != head;) {
            if (M->box[1] > I->box[3]) break;
            bool near = M != I && small(M->box);
            for (int s = 0; s < 4 && near; ++s) near = std::abs(M->box[s] - I->box[s]) <= N;
            const int32_t u[4] = {std::min(I->box[0], M->box[0]), std::min(I->box[1], M->box[1]),
                                  std::max(I->box[2], M->box[2]), std::max(I->box[3], M->box[3])};
            if (!near || !small(u)) {
                M = M->next;
                continue;
            }
            std::copy(u, u + 4, I->box);
            if (!(I->group == kTextBlockGroup && M->group == kTextBlockGroup))
                I->group = kLargeGroup;
            I->pixelCount += M->pixelCount;
            deleteBoxNode(M);
            M = head->next;
        }
    }
}

// Mode 0: the large boxes of the 1/8 page, and the pictures among them.
int pictureRegionPass(LayoutContext *ctx, ImageInfo *info, RuledLinePair *pair) {
    CPict *page = &info->pict[0];
    CPict *eighth = &info->pict[3];
    if (eighth->data == nullptr) {
        const int status = VIMakeAliasingShrink1BitPict(page, eighth, 0.125, 0.125, 0.01);
        if (status != ENG_OK) return status;
    }
    int status =
        labelComponentBoxes(&ctx->shrinkList, eighth, ctx->labelRect, 8, 160, kMostComponents, 1);
    if (status != ENG_OK) return status;
    if (classifyBoxRegions(ctx->shrinkList, page) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    setBoxListKind(ctx->shrinkList, kLargeKind);
    setBoxListGroup(ctx->shrinkList, 0);
    if (ctx->shrinkList != nullptr && collectLargeBoxes(ctx->shrinkList, ctx) == ENG_ERR_MEMORY) {
        return ENG_ERR_MEMORY;
    }
    freeBoxList(&ctx->shrinkList);
    if (classifyComponentsForLines(ctx) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    if (dropPictureRegions(ctx, pair) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    mergeNearLargeBoxes(ctx);
    return ENG_OK;
}

// The clean-up of the components shared by the table pass and the mode's other passes.
void cleanComponents(LayoutContext *ctx) {
    deleteBoxesInsideBoxes(ctx);
    mergeOverlappingComponents(ctx->compList, ctx->gapY, LayoutParams[LP_mergeMinOverlap],
                               LayoutParams[LP_mergeMaxSize]);
    deleteCoveredSmallBoxes(ctx);
    deleteLargeEnclosingBoxes(ctx);
}

// Strokes of large characters, judged on the components as labelled against the largest
// character there is (0.4 inch, the table layout's limit) rather than against the page's
// character size, for lines shorter than that:
// - a line crossing glyph-sized components (neither side over 0.4 inch, at least 0.024 inch
//   across the line) that cover more than 15 % of it and are more than 30 % as high as wide,
//   the layout's own test for a stroke; the layout applies it only to boxes up to seven times
//   the page's character height, so a glyph of 0.25 inch beside text of 0.035 inch kept its
//   strokes as rules;
// - a line running along a bar-shaped component when another bar of at least half its length
//   lies beside that bar, parallel to it and overlapping it along the line, no farther across
//   than the bar is long (the strokes of 二, 三, 川, each a component of its own): the layout
//   takes a bar thinner than 0.024 inch for a piece of the line, and a 0.25-inch glyph's
//   strokes are about that thick at every resolution.
struct BarAxis {
    bool horizontal;
    int32_t lo(const int32_t *b) const { return horizontal ? b[0] : b[1]; }  // along
    int32_t hi(const int32_t *b) const { return horizontal ? b[2] : b[3]; }
    int32_t near(const int32_t *b) const { return horizontal ? b[1] : b[0]; }  // across
    int32_t far(const int32_t *b) const { return horizontal ? b[3] : b[2]; }
    int32_t along(const int32_t *b) const { return hi(b) - lo(b) + 1; }
    int32_t across(const int32_t *b) const { return far(b) - near(b) + 1; }
    bool bar(const int32_t *b) const { return 4 * int64_t{across(b)} <= along(b); }
};

int32_t overlap(int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
    return std::max(0, std::min(a1, b1) - std::max(a0, b0) + 1);
}

// The bar the line runs along: a bar-shaped component that covers at least 80 % of the line
// and is not much longer than it, and that the line crosses; null when there is none.
const COMP_BOX *ownBar(const RULED_LINE *l, const COMP_BOX *head, const BarAxis &axis) {
    const int32_t a0 = axis.horizontal ? l->x0 : l->y0, a1 = axis.horizontal ? l->x1 : l->y1;
    const int32_t c0 = axis.horizontal ? std::min(l->y0, l->y1) : std::min(l->x0, l->x1);
    const int32_t c1 = axis.horizontal ? std::max(l->y0, l->y1) : std::max(l->x0, l->x1);
    const int32_t length = a1 - a0 + 1;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        if (!axis.bar(b->box) || c1 < axis.near(b->box) || c0 > axis.far(b->box)) continue;
        if (5 * int64_t{overlap(a0, a1, axis.lo(b->box), axis.hi(b->box))} < 4 * int64_t{length})
            continue;
        if (4 * int64_t{axis.along(b->box)} > 5 * int64_t{length}) continue;
        return b;
    }
    return nullptr;
}

bool hasParallelBar(const COMP_BOX *own, const COMP_BOX *head, const BarAxis &axis) {
    const int32_t *o = own->box;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        if (b == own || !axis.bar(b->box) || 2 * axis.along(b->box) < axis.along(o)) continue;
        const int32_t shared = overlap(axis.lo(o), axis.hi(o), axis.lo(b->box), axis.hi(b->box));
        if (2 * shared < std::min(axis.along(o), axis.along(b->box))) continue;
        const int32_t gap =
            std::max(axis.near(b->box) - axis.far(o), axis.near(o) - axis.far(b->box));
        if (gap > 0 && gap <= axis.along(o)) return true;
    }
    return false;
}

// Whether the glyph-sized components the line crosses make it a stroke (r1 > 15, r2 > 30).
bool crossesGlyphs(const RULED_LINE *l, const COMP_BOX *head, const BarAxis &axis, int32_t length,
                   int32_t thinnest, int32_t character) {
    int64_t along = 0, across = 0;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        if (axis.across(b->box) < thinnest || axis.across(b->box) > character ||
            axis.along(b->box) > character) {
            continue;
        }
        const int crossed = axis.horizontal
                                ? testBoxAgainstHLine(l->x0, l->y0, l->x1, l->y1, b->box)
                                : testBoxAgainstVLine(l->x0, l->y0, l->x1, l->y1, b->box);
        if (crossed != 1) continue;
        along += axis.along(b->box);
        across += axis.across(b->box);
    }
    return along * 100 / length > 15 && across * 100 / along > 30;
}

void dropGlyphStrokes(RuledLinePair *pair, const LayoutContext *ctx) {
    COMP_BOX *head = ctx->compList;
    if (head == nullptr) return;
    const double u = ctx->pict->res * 4.0 / 100.0;
    const int32_t character = static_cast<int32_t>(10 * u);
    const int32_t thinnest = static_cast<int32_t>(u * 6.0 / 10.0);
    for (const bool horizontal : {true, false}) {
        RULED_LINE *lines = horizontal ? pair->horizontal : pair->vertical;
        if (lines == nullptr) continue;
        const BarAxis axis{horizontal};
        for (RULED_LINE *l = lines->next; l != lines; l = l->next) {
            if (l->fixed != 0) continue;
            const int32_t length = horizontal ? l->x1 - l->x0 + 1 : l->y1 - l->y0 + 1;
            if (length >= character) continue;
            const COMP_BOX *own = ownBar(l, head, axis);
            if ((own != nullptr && hasParallelBar(own, head, axis)) ||
                crossesGlyphs(l, head, axis, length, thinnest, character)) {
                l = deleteRuledLine(l);
            }
        }
    }
}

// The mode's passes, then the settling of the lines.
int layOutAndSettle(LayoutContext *ctx, ImageInfo *info, RuledLinePair *pair, int16_t mode,
                    bool *stop) {
    // On the components as labelled: the passes below take dense bars for specks.
    dropGlyphStrokes(pair, ctx);
    int status = ENG_OK;
    if (mode == 0) {
        status = pictureRegionPass(ctx, info, pair);
        if (status != ENG_OK && status != ENG_ERR_MEMORY) {
            *stop = true;  // the 1/8 image or its labelling gave its own status
            return status;
        }
    } else if (mode == 2) {
        status = classifyComponentsForLines(ctx);
    } else {
        status = classifyBoxesTableMode(ctx);
        if (status != ENG_ERR_MEMORY) {
            cleanComponents(ctx);
            status = classifyBoxesTableMode(ctx);
        }
    }
    if (status == ENG_ERR_MEMORY) return status;
    if (mode == 0 || mode == 2) {
        cleanComponents(ctx);
        if (classifyComponentsForLines(ctx) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    }
    if (mergeAndMarkPictureBoxes(ctx->largeList, ctx) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    markAllRuledLines(pair);
    if (resolveRuledLinesAndChars(pair, ctx, nullptr) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    for (RULED_LINE *head : {pair->horizontal, pair->vertical}) {
        if (head == nullptr) continue;
        for (RULED_LINE *l = head->next; l != head; l = l->next) {
            if (l->state == 0) l = deleteRuledLine(l);
        }
    }
    return ENG_OK;
}

}  // namespace

/*
 * settleRuledLinesByLayout
 *   in/out: pair, the candidates; those the layout finds to be strokes of characters go
 *   in/out: info, the page; its 1/8 image is released at the end (mode 0 makes it first)
 *   out:    boxes, the components left, sorted by top (the caller frees them)
 *   in:     mode, 1 (or any but 0 and 2) table layout, 2 text and pictures, 0 with pictures
 *           of the 1/8 page
 *   Return: 1; 0 1,000,000 components or more; -111; the shrink's or the 1/8 labelling's
 *           status in mode 0
 * Notes:
 *   1. Components of width plus height at least 0.032 inch (20 pixels at least) are
 *      labelled over the whole page, small ones kept in the image. Without any, the lines stay
 *      as they are and no box is handed out.
 *   2. A failure after the labelling still hands the components out.
 *   3. The layout's picture marking of the large boxes runs through mergeAndMarkPictureBoxes.
 *   4. Before the layout's passes, a line shorter than 0.4 inch is deleted when it crosses
 *      glyph-sized components as a stroke does, or runs along a bar-shaped component with a
 *      parallel bar beside it (a stroke of 二 or 三).
 */
int settleRuledLinesByLayout(RuledLinePair *pair, ImageInfo *info, COMP_BOX **boxes, int16_t mode) {
    if (pair == nullptr || info == nullptr || boxes == nullptr) return ENG_ERR_PARAM;
    CPict *page = &info->pict[0];
    const int16_t dpi = page->res;
    const int32_t n = std::max(20, static_cast<int32_t>(dpi * 8 * 4 / 100.0 / 10.0));

    LayoutContext ctx;
    initLayoutContext(&ctx);
    if (layoutContextReady(&ctx) == 0) {
        freeLayoutContext(&ctx);
        return ENG_ERR_MEMORY;
    }
    ctx.pict = page;
    ctx.fmode.formStyle = mode == 1 ? kTableStyle : mode == 0 || mode == 2 ? kTextPictStyle : 0;
    ctx.fmode.transaction = mode == 2 ? 2 : 0;
    ctx.fmode.charAuto = 0;
    ctx.fmode.charKind = 0;
    ctx.fmode.letterDir = 0;
    ctx.fmode.forceConnect = 0;
    ctx.fmodeIn = ctx.fmode;
    int32_t rect[4] = {0, 0, 8 * page->cje - 1, page->height - 1};
    clipRectToImage(rect, page);
    std::copy(rect, rect + 4, ctx.labelRect);
    std::copy(rect, rect + 4, ctx.regionRect);

    scaleLayoutParams(0, dpi);
    scaleVLayoutParams(0, dpi);
    resetHCharSegParams(0, dpi);
    resetVCharSegParams(0, dpi);

    int status = labelComponentBoxes(&ctx.compList, page, rect, 1, n, kMostComponents, 1);
    if (status != ENG_OK || countBoxList(ctx.compList) == 0) {
        freeLayoutContext(&ctx);
        return status;
    }
    status = estimateCharSizeAndDirection(&ctx, rect);
    if (status != ENG_ERR_MEMORY) {
        bool stop = false;
        status = layOutAndSettle(&ctx, info, pair, mode, &stop);
        if (stop) {
            freeLayoutContext(&ctx);
            return status;
        }
    }
    if (status != ENG_ERR_MEMORY) status = ENG_OK;

    *boxes = ctx.compList;
    ctx.compList = nullptr;
    if (info->pict[3].data != nullptr) releaseCPict(&info->pict[3]);
    freeLayoutContext(&ctx);
    if (quickSortBoxListByTop(*boxes) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    return status;
}

/*
 * classifyComponentsForLines
 *   in/out: ctx, its compList sorted by top, charW and charH set
 *   Return: 1; -111
 * Notes:
 *   1. Components passing the size tests (not page-sized, at most 30 to 1, not thin beyond
 *      the character size) that are large (thinLongPct ...) are examined first, unless the
 *      context's transaction is 2: one over 80 % black is a solid area, one between 10 and
 *      80 % is classified and confirmed as a picture; either loses the components inside it.
 *   2. Then every large component (or one of kind 101 or 104) goes to largeList as kind 101,
 *      every one not above smallBoxSize to smallList, and the rest stay, except dense specks
 *      under (0.14 inch) squared. Every other component is deleted.
 */
int classifyComponentsForLines(LayoutContext *ctx) {
    if (ctx == nullptr || ctx->pict == nullptr) return ENG_ERR_PARAM;
    if (countBoxList(ctx->compList) == 0) return ENG_OK;
    const ComponentTests tests(ctx);
    if (ctx->fmode.transaction != 2 && markRegionComponents(ctx, tests) == ENG_ERR_MEMORY) {
        return ENG_ERR_MEMORY;
    }
    return sortComponents(ctx, tests);
}
