/*
 * dot_clusters.cpp: finding and removing dot texture (halftone, dotted backgrounds).
 *
 *   Box lists   removeDotClusterBoxes, removeDotClusterBoxesInRect, removeDenseSpeckBoxes
 *   Pages       AutoNoiseReduction, removeDotClusters
 *   Private     markSmallBoxes, recordClusters, removeClusteredBoxes, removeClusterBoxes,
 *               labelAndRemoveClusters
 *
 * Sizes follow the page's nominal resolution r (page_sizes.h). The box lists are a layout
 * context's component list, in ascending order of top (the walks stop early on it).
 */
#include <algorithm>
#include <cmath>

#include "box_ring.h"
#include "enomen.h"
#include "common_boxes.h"
#include "page_sizes.h"
#include "rects.h"
#include "segmentation/segmentation_stage.h"
#include "base/boxes_stage.h"
#include "base/bits_stage.h"

namespace {

constexpr int32_t kFloodCount = 30000;  // tiny boxes beyond which every speck goes
constexpr int32_t kFloodSize = 50;      // width plus height of a speck in a flood
constexpr double kClusterDensity = 25;
constexpr double kSpeckDensity = 4.5;

using eng::boxHeight;
using eng::boxWidth;

bool insideRect(const COMP_BOX *b, const int32_t *r) {
    return b->box[0] >= r[0] && b->box[1] >= r[1] && b->box[2] <= r[2] && b->box[3] <= r[3];
}

using eng::overlaps;

// Gives kind 1 to every box inside the rectangle whose extents (right - left, bottom - top)
// are both below the limit, kind 0 to the others; returns how many got kind 1.
int32_t markSmallBoxes(COMP_BOX *head, const int32_t *rect, double limit) {
    int32_t small = 0;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        const bool isSmall =
            insideRect(b, rect) && b->box[2] - b->box[0] < limit && b->box[3] - b->box[1] < limit;
        b->kind = isSmall ? 1 : 0;
        small += isSmall ? 1 : 0;
    }
    return small;
}

// Deletes the box and, unless keep is set, clears it in the page; returns the box before it.
COMP_BOX *eraseBox(COMP_BOX *b, CPict *page, bool keep) {
    if (!keep) clearBinRect(page, b->box);
    return deleteBoxNode(b);
}

// Grows a cluster from every tiny (kind 1), unvisited (group 1) box in list order and records
// the dense ones (more than one member, density above 25) in *clusters. 1 or -111.
int recordClusters(COMP_BOX *head, int32_t reach, int32_t extent, COMP_BOX **clusters) {
    for (COMP_BOX *s = head->next; s != head; s = s->next) {
        if (s->kind != 1 || s->group != 1) continue;
        s->group = 0;
        int32_t cl[4] = {s->box[0], s->box[1], s->box[2], s->box[3]};
        int32_t members = 0;
        double sum = 0;
        for (COMP_BOX *b = head->next; b != head; b = b->next) {
            if (b->box[1] > cl[3] + reach) break;
            if (b == s || b->kind != 1 || b->group != 1) continue;
            if (b->box[3] < cl[1] - reach || b->box[2] < cl[0] - reach ||
                b->box[0] > cl[2] + reach) {
                continue;
            }
            const int32_t u[4] = {std::min(cl[0], b->box[0]), std::min(cl[1], b->box[1]),
                                  std::max(cl[2], b->box[2]), std::max(cl[3], b->box[3])};
            if (u[2] - u[0] + 1 >= extent && u[3] - u[1] + 1 >= extent) continue;
            b->group = 0;
            std::copy(u, u + 4, cl);
            ++members;
            const double area = static_cast<double>(boxWidth(b)) * boxHeight(b);
            sum += 1.0 / (area * area);
        }
        const double density =
            10000.0 * sum / std::sqrt(static_cast<double>(cl[2] - cl[0] + 1) * (cl[3] - cl[1] + 1));
        if (members > 1 && density > kClusterDensity) {
            COMP_BOX *c = appendBoxNode(clusters);
            if (c == nullptr) return ENG_ERR_MEMORY;
            std::copy(cl, cl + 4, c->box);
        }
    }
    return ENG_OK;
}

// Deletes (and erases unless keep) every small box (kind 1) overlapping a recorded cluster.
void removeClusteredBoxes(COMP_BOX *head, const COMP_BOX *clusters, const int32_t *rect,
                          CPict *page, bool keep) {
    for (const COMP_BOX *c = clusters->next; c != clusters; c = c->next) {
        for (COMP_BOX *b = head->next; b != head; b = b->next) {
            if (b->kind != 1) continue;
            if (b->box[1] > c->box[3] || b->box[1] > rect[3]) break;
            if (overlaps(b->box, c->box)) b = eraseBox(b, page, keep);
        }
    }
}

// The cluster search of removeDotClusterBoxes; flood enables the step for over 30000 tiny
// boxes. 1 or -111.
int removeClusterBoxes(LayoutContext *ctx, const int32_t *rect, bool flood, bool keep) {
    COMP_BOX *head = ctx->compList;
    if (head == nullptr) return ENG_OK;
    CPict *page = ctx->pict;
    const int32_t dpi = page->res;
    const double tiny = static_cast<int32_t>(eng::tenthMmSize(dpi, 2) + 0.5);
    const auto reach = static_cast<int32_t>(eng::tenthMmSize(dpi, 20));
    const auto extent = static_cast<int32_t>(eng::tenthMmSize(dpi, 30));
    const double small = static_cast<int32_t>(eng::tenthMmSize(dpi, 13) + 0.5);

    const int32_t tinyCount = markSmallBoxes(head, rect, tiny);
    setBoxListGroup(head, 1);
    if (flood && tinyCount > kFloodCount) {
        for (COMP_BOX *b = head->next; b != head; b = b->next) {
            if (boxWidth(b) + boxHeight(b) <= kFloodSize) b = eraseBox(b, page, keep);
        }
        return ENG_OK;
    }
    COMP_BOX *clusters = nullptr;
    const int status = recordClusters(head, reach, extent, &clusters);
    if (status == ENG_OK && countBoxList(clusters) > 0) {
        markSmallBoxes(head, rect, small);
        removeClusteredBoxes(head, clusters, rect, page, keep);
    }
    freeBoxList(&clusters);
    if (status != ENG_OK) return status;
    setBoxListKind(head, -1);
    setBoxListGroup(head, 0);
    return ENG_OK;
}

// Labels the rectangle of the page into a fresh context's component list (minimum size the
// layout's minCompSpan at the page's resolution) and removes the dot clusters from the page.
int labelAndRemoveClusters(CPict *page, const int32_t *rect, bool keepSmall,
                           bool resetSegmentation) {
    LayoutContext ctx;
    initLayoutContext(&ctx);
    if (!layoutContextReady(&ctx)) return ENG_ERR_MEMORY;
    ctx.pict = page;
    scaleLayoutParams(0, page->res);
    scaleVLayoutParams(0, page->res);
    if (resetSegmentation) {
        resetHCharSegParams(0, page->res);
        resetVCharSegParams(0, page->res);
    }
    std::copy(rect, rect + 4, ctx.labelRect);
    std::copy(rect, rect + 4, ctx.regionRect);
    clipRectToImage(ctx.labelRect, page);
    clipRectToImage(ctx.regionRect, page);
    int status = labelComponentBoxes(&ctx.compList, page, ctx.labelRect, 1,
                                     LayoutParams[LP_minCompSpan], 1000000, keepSmall ? 1 : 0);
    if (status == ENG_OK) status = removeClusterBoxes(&ctx, ctx.labelRect, true, false);
    freeLayoutContext(&ctx);
    return status == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : ENG_OK;
}

}  // namespace

/*
 * removeDotClusterBoxes
 *   in/out: ctx, its compList (sorted by top) and page
 *   in:     rectCtx, whose labelRect bounds the search; keep, non-zero leaves the page alone
 *   Return: 1; -111 no node to record a cluster; -132 no context or page
 * Notes:
 *   1. t = 0.2 mm rounded, reach M = 2 mm, extent X = 3 mm, small s = 1.3 mm rounded. Tiny
 *      boxes lie inside the rectangle with both extents below t.
 *   2. More than 30000 tiny boxes: every box of the list (inside the rectangle or not) of
 *      width plus height 50 or less goes, and the marks stay as set.
 *   3. Each tiny box not yet in a cluster grows one from the tiny boxes within M of it, as
 *      long as the cluster stays under X in width or height; a cluster of more than one member
 *      whose density 10000 x sum(1 / (w x h)^2) / sqrt(cluster area) exceeds 25 takes every
 *      box under s inside the rectangle that overlaps it.
 *   4. The remaining boxes end with kind -1 and group 0.
 */
int removeDotClusterBoxes(LayoutContext *ctx, const LayoutContext *rectCtx, int32_t keep) {
    if (ctx == nullptr || rectCtx == nullptr || ctx->pict == nullptr) return ENG_ERR_PARAM;
    return removeClusterBoxes(ctx, rectCtx->labelRect, true, keep != 0);
}

/* removeDotClusterBoxesInRect: the same within rect, without the flood step and without
 * changing the page. 1, -111, -132. */
int removeDotClusterBoxesInRect(LayoutContext *ctx, const int32_t *rect) {
    if (ctx == nullptr || rect == nullptr || ctx->pict == nullptr) return ENG_ERR_PARAM;
    return removeClusterBoxes(ctx, rect, false, true);
}

/*
 * removeDenseSpeckBoxes
 *   in/out: ctx, its compList; in: rect, walked in square windows of 3.5 mm
 *   Return: 1; -132 no context, page or rectangle
 * Notes:
 *   1. Boxes with both extents below d = 0.4 mm are tiny. Windows narrower than half a window
 *      end the walk of their band (bands likewise).
 *   2. A window whose density 10000 x sum(1 / (w x h)) / area, over the tiny boxes reaching
 *      into it, exceeds 4.5 loses every box lying wholly inside it with both extents below
 *      (int)d x density.
 *   3. Every box ends with kind -1. The page is not changed.
 */
int removeDenseSpeckBoxes(LayoutContext *ctx, const int32_t *rect) {
    if (ctx == nullptr || rect == nullptr || ctx->pict == nullptr) return ENG_ERR_PARAM;
    COMP_BOX *head = ctx->compList;
    if (head == nullptr) return ENG_OK;
    const double d = eng::tenthMmSize(ctx->pict->res, 4);
    const auto window = static_cast<int32_t>(eng::tenthMmSize(ctx->pict->res, 35));
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        b->kind = b->box[2] - b->box[0] < d && b->box[3] - b->box[1] < d ? 1 : 0;
    }
    for (int32_t k = 0; window > 0; ++k) {
        const int32_t top = rect[1] + k * window;
        const int32_t bottom = std::min(rect[1] + (k + 1) * window, rect[3]);
        if ((bottom - top) * 2 < window) break;
        for (int32_t j = 0;; ++j) {
            const int32_t left = rect[0] + j * window;
            const int32_t right = std::min(rect[0] + (j + 1) * window, rect[2]);
            if ((right - left) * 2 < window) break;
            double sum = 0;
            for (const COMP_BOX *b = head->next; b != head; b = b->next) {
                if (b->kind == 1 && b->box[3] >= top && b->box[1] <= bottom && b->box[2] > left &&
                    b->box[0] < right) {
                    sum += 1.0 / (static_cast<double>(boxWidth(b)) * boxHeight(b));
                }
            }
            const double density =
                10000.0 * sum / (static_cast<double>(right - left) * (bottom - top));
            if (density <= kSpeckDensity) continue;
            const double limit = static_cast<int32_t>(d) * density;
            const auto cut = static_cast<int32_t>(limit);
            const int32_t area[4] = {left, top, right, bottom};
            for (COMP_BOX *b = head->next; b != head; b = b->next) {
                if (b->box[2] - b->box[0] < cut && b->box[3] - b->box[1] < cut &&
                    insideRect(b, area)) {
                    b = deleteBoxNode(b);
                }
            }
        }
    }
    setBoxListKind(head, -1);
    return ENG_OK;
}

/*
 * AutoNoiseReduction
 *   in/out: page, 1-bit; dot-texture clusters are erased in place
 *   Return: 1; -111 out of memory; -132 no page or no pixels
 * Notes:
 *   1. The whole page is labelled (components under the layout's minCompSpan at the page's
 *      resolution are left out, not erased) and the clusters of removeDotClusterBoxes erased.
 *   2. The layout parameter blocks stay scaled to this page's resolution.
 */
int AutoNoiseReduction(CPict *page) {
    if (page == nullptr || page->data == nullptr) return ENG_ERR_PARAM;
    const int32_t whole[4] = {0, 0, page->width - 1, page->height - 1};
    return labelAndRemoveClusters(page, whole, true, false);
}

/*
 * removeDotClusters
 *   in/out: image, 1-bit; in: rect, or null for the whole padded image
 *   Return: 1; -111 out of memory
 * Notes:
 *   1. Components under the layout's minCompSpan are erased by the labelling itself; the
 *      segmentation parameters are reset, and the layout parameters stay scaled to the image.
 */
int removeDotClusters(CPict *image, const int32_t *rect) {
    if (image == nullptr || image->data == nullptr) return ENG_ERR_PARAM;
    const int32_t whole[4] = {0, 0, image->cje * 8 - 1, image->height - 1};
    return labelAndRemoveClusters(image, rect != nullptr ? rect : whole, false, true);
}
