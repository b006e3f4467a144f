/*
 * box_classification.cpp: sorting the components of a region into characters, small boxes,
 * large boxes and pictures, and deleting what cannot be text.
 *
 *   classifyBoxes, classifyBoxesVertical, classifyBoxesTableMode
 *
 * Components that are too elongated, hairlines, the page frame and big solid blots are deleted;
 * boxes larger than a character go to the large-box list (kind 101, group 552 for a picture
 * region, else 553), specks to the small-box list; characters stay. Before that, large
 * components that are solid or that the region classifier and the picture tests call a picture
 * become picture regions: group 552, every component inside them deleted. Sizes follow the
 * page's resolution through u = dpi x 4 / 100 (10 at 250 dpi) and the layout parameters.
 */
#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "box_ring.h"
#include "enomen.h"
#include "common_boxes.h"
#include "large_box_codes.h"
#include "layout_decision_form.h"
#include "layout_steps.h"
#include "rects.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using eng::kLargeBox;
using eng::kLargeKind;
using eng::kPictureKind;
using eng::kPictureRegion;

using eng::boxHeight;
using eng::boxWidth;

double densityOf(const COMP_BOX *b) {
    return static_cast<double>(b->pixelCount) / (static_cast<double>(boxWidth(b)) * boxHeight(b));
}

using eng::inside;

// The parameters of one writing direction.
struct Params {
    int32_t smallBox, thinLong, thinShort, largeH, largeW, maxAspect, pageBox;
};
Params horizontalParams() {
    return {LayoutParams[LP_smallBoxSize],  LayoutParams[LP_thinLongPct],
            LayoutParams[LP_thinShortPct],  LayoutParams[LP_largeBoxHeight],
            LayoutParams[LP_largeBoxWidth], LayoutParams[LP_maxAspectPct],
            LayoutParams[LP_pageBoxPct]};
}
Params verticalParams() {
    return {VLayoutParams[VLP_vSmallBoxSize],  VLayoutParams[VLP_vThinLongPct],
            VLayoutParams[VLP_vThinShortPct],  VLayoutParams[VLP_vLargeBoxHeight],
            VLayoutParams[VLP_vLargeBoxWidth], VLayoutParams[VLP_vMaxAspectPct],
            VLayoutParams[VLP_vPageBoxPct]};
}

bool tooElongated(int32_t w, int32_t h, const Params &p) {
    return 100LL * w > int64_t{p.maxAspect} * h || 100LL * h > int64_t{p.maxAspect} * w;
}

// The rejection rules of classifyBoxes (horizontal strokes measured against the larger and
// smaller character size) or of its vertical twin (against charW and charH as they are). Where
// the build lets wide boxes through (wideLimit above 0), a box that fails only by being too
// wide, or wide and low, stays when it is at most wideLimit wide.
struct Rejection {
    const LayoutContext *ctx;
    Params p;
    bool vertical;
    int32_t pageW, pageH;
    int32_t wideLimit;

    bool operator()(const COMP_BOX *b) const {
        const int32_t w = boxWidth(b), h = boxHeight(b);
        const int32_t cw = ctx->charW, ch = ctx->charH;
        if (w > pageW && h > pageH) return true;
        const bool tooWide = 100LL * w > int64_t{p.maxAspect} * h;
        const bool tooTall = 100LL * h > int64_t{p.maxAspect} * w;
        const int32_t longH =
            vertical || eng::layoutBuildForm().flatPieceByCharW
                ? cw * p.thinLong / 100
                : std::max(cw, ch) * p.thinLong / 100;
        const int32_t shortH =
            vertical ? ch * p.thinShort / 100 : std::min(cw, ch) * p.thinShort / 100;
        const bool wideAndLow = w > longH && h < shortH;
        const bool tallAndNarrow = h > ch * p.thinLong / 100 && w < cw * p.thinShort / 100;
        if (tooTall || tallAndNarrow) return true;
        if (!tooWide && !wideAndLow) return false;
        return wideLimit <= 0 || w > wideLimit;
    }
};

Rejection rejectionOf(const LayoutContext *ctx, const Params &p, bool vertical) {
    const double u = ctx->pict->res * 4.0 / 100.0;
    const int32_t pageW = ctx->pict->cje * 8, pageH = ctx->pict->height;
    const auto widePass = eng::layoutDecisionForm().wideBoxesPass;
    const int32_t wideLimit =
        !vertical && widePass != nullptr && widePass() ? 3 * std::max(ctx->charW, ctx->charH) : 0;
    return {ctx,
            p,
            vertical,
            std::max(static_cast<int32_t>(40 * u), pageW * p.pageBox / 100),
            std::max(static_cast<int32_t>(20 * u), pageH * p.pageBox / 100),
            wideLimit};
}

// Moves a box to the end of target as a new node (rectangle and pixel count); the old node is
// deleted. Large boxes get kind 101 and group 552 or 553. Returns the node before the old one,
// or null when no node could be had.
COMP_BOX *moveBox(COMP_BOX *b, COMP_BOX **target, bool large) {
    COMP_BOX *moved = appendBoxNode(target);
    if (moved == nullptr) return nullptr;
    for (int i = 0; i < 4; ++i) moved->box[i] = b->box[i];
    moved->pixelCount = b->pixelCount;
    if (large) {
        moved->kind = kLargeKind;
        moved->group = b->group == kPictureRegion ? kPictureRegion : kLargeBox;
    }
    return deleteBoxNode(b);
}

// Group 552 for the region and every other component inside it deleted: the walk from the
// start of the list stops at the first component beyond the region (lists sorted by top: its
// top below the region; sorted by right descending: its right left of the region).
void makePictureRegion(COMP_BOX *head, COMP_BOX *region, bool vertical) {
    region->group = kPictureRegion;
    for (COMP_BOX *c = head->next; c != head; c = c->next) {
        if (vertical ? c->box[2] < region->box[0] : c->box[1] > region->box[3]) break;
        if (c != region && inside(c, region)) c = deleteBoxNode(c);
    }
}

// Pass 1: solid or picture-like large components become picture regions.
int markPictureRegions(LayoutContext *ctx, const Params &p, const Rejection &reject,
                       bool vertical) {
    COMP_BOX *head = ctx->compList;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        const int32_t w = boxWidth(b), h = boxHeight(b);
        const bool big =
            h > p.largeH || w > p.largeW || b->kind == kLargeKind || b->kind == kPictureKind;
        if (reject(b) || !big) continue;
        const double percent = b->pixelCount * 100.0 / (static_cast<double>(w) * h);
        if (percent > 80) {
            makePictureRegion(head, b, vertical);
            continue;
        }
        if (percent <= 10) continue;
        uint16_t cls = 0;
        double s1 = 0, s2 = 0;
        if (classifyRegionType(&cls, ctx->pict, b->box, &s1, &s2) == ENG_ERR_MEMORY) {
            return ENG_ERR_MEMORY;
        }
        if (cls == REGION_TEXT || cls == REGION_TEXT_B) continue;
        int picture = 0;
        int16_t kind = static_cast<int16_t>(cls);
        if (cls == REGION_PICTURE_B) {
            if (s1 > 0.4 && s1 < 0.6) {
                int16_t tableClass = 0, ruleCode = 0;
                uint8_t direction = 4;
                if (findTableLinesInRegion(&tableClass, &ruleCode, b->box, ctx, &direction) ==
                    ENG_ERR_MEMORY) {
                    return ENG_ERR_MEMORY;
                }
                continue;  // the component stays as it is, whatever the detector found
            }
            picture = confirmPictureByEdgeProjection(ctx, b, s1, s2);
            kind = kPictureKind;
        } else {
            picture = confirmPictureByProjection(ctx, b, s1, s2);
        }
        if (picture == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
        if (picture == 1) {
            b->kind = kind;
            makePictureRegion(head, b, vertical);
        }
    }
    return ENG_OK;
}

// Pass 2 of the two ordinary classifications: rejected boxes deleted, large and small boxes
// moved out, solid blots over blotArea deleted.
template <class Reject, class IsLarge>
int sortOut(LayoutContext *ctx, const Params &p, const Reject &reject, const IsLarge &isLarge,
            double blotArea) {
    COMP_BOX *head = ctx->compList;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        const int32_t w = boxWidth(b), h = boxHeight(b);
        if (reject(b)) {
            b = deleteBoxNode(b);
        } else if (isLarge(b, w, h)) {
            b = moveBox(b, &ctx->largeList, true);
        } else if (w <= p.smallBox && h <= p.smallBox) {
            b = moveBox(b, &ctx->smallList, false);
        } else if (static_cast<double>(w) * h > blotArea && densityOf(b) > 0.9) {
            b = deleteBoxNode(b);
        }
        if (b == nullptr) return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}

bool readyToClassify(const LayoutContext *ctx) {
    return ctx != nullptr && ctx->pict != nullptr;
}

// classifyBoxes (horizontal writing) and its vertical twin.
int classifyOrdinary(LayoutContext *ctx, bool vertical) {
    if (!readyToClassify(ctx)) return ENG_ERR_PARAM;
    if (countBoxList(ctx->compList) == 0) return ENG_OK;
    const Params p = vertical ? verticalParams() : horizontalParams();
    const Rejection reject = rejectionOf(ctx, p, vertical);
    const bool template2 = ctx->fmode.transaction == 2;
    if (!template2) {
        const int status = markPictureRegions(ctx, p, reject, vertical);
        if (status != ENG_OK) return status;
    }
    const double u = ctx->pict->res * 4.0 / 100.0;
    auto isLarge = [&](const COMP_BOX *b, int32_t w, int32_t h) {
        if (b->kind == kLargeKind || b->kind == kPictureKind) return true;
        if (vertical) {
            if (w <= p.largeW) return h > p.largeH && w > p.largeW / 2 && !template2;
            return !template2 || h > p.largeH / 2;
        }
        return (h > p.largeH && (!template2 || w > p.largeW / 2)) ||
               (h <= p.largeH && w > p.largeW && h > p.largeH / 2 && !template2);
    };
    const double blot = vertical ? 6.5 * u : 10 * u;
    int status = sortOut(ctx, p, reject, isLarge, blot * blot);
    if (status != ENG_OK) return status;
    for (COMP_BOX *list : {ctx->compList, ctx->largeList, ctx->smallList}) {
        if (vertical) {
            if (status == ENG_OK) status = quickSortBoxListByRightDesc(list);
        } else {
            sortBoxListByTop(list);
        }
    }
    return status;
}

}  // namespace

/*
 * classifyBoxes
 *   in/out: ctx, its compList sorted by top, charW and charH set; largeList and smallList
 *   Return: 1; -111 a new node, the region classifier, the picture tests or the table
 *           detector ran out of memory (the lists partly classified); -132 no context or page
 * Notes:
 *   1. Deleted: the page frame (over max(1.6 x dpi, pageBoxPct of the page) wide and over
 *      max(0.8 x dpi, pageBoxPct) high), boxes over maxAspectPct elongated, hairlines longer
 *      than thinLongPct of the larger character size (of charW in a build whose form says
 *      so) and thinner than thinShortPct of the smaller (vertical ones against charH and charW), solid blots (density over 0.9) over
 *      (0.4 x dpi) squared.
 *   2. Pass 1 (not in template transaction 2): a large component of density over 80 % is a
 *      picture region; from 10 % the region classifier's text classes stay, class 104 with
 *      0.4 < s1 < 0.6 runs the table detector and stays, other pictures are confirmed by the
 *      projection tests (kind 104 or the class) and become picture regions.
 *   3. Pass 2: large boxes (kind 101 or 104; taller than largeBoxHeight and, in transaction
 *      2, wider than half largeBoxWidth; or wider than largeBoxWidth and over half as high,
 *      not in transaction 2) go to largeList, boxes at most smallBoxSize each way to smallList.
 *   4. The three lists end sorted by top.
 *   5. Where the build's form lets wide boxes through (layout_decision_form.h), a box failing
 *      the shape test only by being too elongated along x or a long hairline, and at most
 *      three times max(charW, charH) wide, passes in both passes.
 */
int classifyBoxes(LayoutContext *ctx) {
    return classifyOrdinary(ctx, false);
}

/*
 * classifyBoxesVertical: classifyBoxes for vertical writing, with the vertical parameters,
 * compList sorted by right descending (and the lists left so), hairlines against charW and
 * charH as they are, blots over (0.26 x dpi) squared. A box up to vLargeBoxWidth wide is large
 * when taller than vLargeBoxHeight and wider than half vLargeBoxWidth (not in transaction 2);
 * a wider one unless in transaction 2 it is at most half vLargeBoxHeight high.
 *   Return: 1; -111 (also a failed sort); -132
 */
int classifyBoxesVertical(LayoutContext *ctx) {
    return classifyOrdinary(ctx, true);
}

/*
 * classifyBoxesTableMode: the one pass of TABLE_MODE (transaction not read, no page frame, no
 * picture regions): boxes too elongated or hairlines (against charW along, charH across)
 * deleted; boxes over min(region height, 0.4 x dpi) high or min(region width, 0.8 x dpi) wide,
 * or of kind 101 or 104, to largeList; specks to smallList; blots over (0.26 x dpi) squared
 * deleted. The three lists end sorted by top.
 *   Return: 1; -111; -132
 */
int classifyBoxesTableMode(LayoutContext *ctx) {
    if (!readyToClassify(ctx)) return ENG_ERR_PARAM;
    if (countBoxList(ctx->compList) == 0) return ENG_OK;
    const Params p = horizontalParams();
    const double u = ctx->pict->res * 4.0 / 100.0;
    const int32_t ten = static_cast<int32_t>(10 * u);
    const int32_t hc = std::min(ctx->regionRect[3] - ctx->regionRect[1] + 1, ten);
    const int32_t wc = std::min(ctx->regionRect[2] - ctx->regionRect[0] + 1, 2 * ten);
    const int32_t cw = ctx->charW, ch = ctx->charH;
    auto reject = [&](const COMP_BOX *b) {
        const int32_t w = boxWidth(b), h = boxHeight(b);
        return tooElongated(w, h, p) || (w > cw * p.thinLong / 100 && h < ch * p.thinShort / 100) ||
               (h > ch * p.thinLong / 100 && w < cw * p.thinShort / 100);
    };
    auto isLarge = [&](const COMP_BOX *b, int32_t w, int32_t h) {
        return h > hc || w > wc || b->kind == kPictureKind || b->kind == kLargeKind;
    };
    const int status = sortOut(ctx, p, reject, isLarge, (6.5 * u) * (6.5 * u));
    if (status != ENG_OK) return status;
    sortBoxListByTop(ctx->compList);
    sortBoxListByTop(ctx->largeList);
    sortBoxListByTop(ctx->smallList);
    return ENG_OK;
}
