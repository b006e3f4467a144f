/*
 * box_filters.cpp: pruning a component box list to its pictures and its long boxes.
 *
 *   classifyBoxRegions, collectLargeBoxes
 *
 * Sizes follow the page's nominal resolution r: n millimetres are r x n x 4 / 100 pixels,
 * truncated (page_sizes.h).
 */
#include <algorithm>
#include <cstdlib>

#include "enomen.h"
#include "common_boxes.h"
#include "page_sizes.h"
#include "rects.h"
#include "base/boxes_stage.h"

namespace {

int32_t widthOf(const COMP_BOX *b) {
    return b->box[2] - b->box[0] + 1;
}
int32_t heightOf(const COMP_BOX *b) {
    return b->box[3] - b->box[1] + 1;
}

using eng::overlaps;

bool isPicture(uint16_t regionClass) {
    return regionClass == REGION_PICTURE || regionClass == REGION_PICTURE_B;
}

// A box that may be a picture: not long in both directions, at most 20:1, at least 1.5 % ink,
// wider than 10 mm and higher than 15 mm.
bool pictureCandidate(const COMP_BOX *b, int32_t longSide, int32_t minWidth, int32_t minHeight) {
    const int64_t w = widthOf(b);
    const int64_t h = heightOf(b);
    return (w <= longSide || h <= longSide) && 20 * h >= w && 20 * w >= h &&
           static_cast<int64_t>(b->pixelCount) * 1000 >= 15 * w * h && w > minWidth &&
           h > minHeight;
}

// Grows the picture box s over every box r that overlaps it and whose union with it the
// classifier does not call text, starting the search again after each merge.
int mergeIntoPicture(COMP_BOX *head, COMP_BOX *s, const CPict *page, int32_t longSide,
                     int32_t minPartner) {
    for (COMP_BOX *r = head->next; r != head;) {
        const int32_t h = heightOf(r);
        if (r == s || h < minPartner || r->box[2] - r->box[0] >= longSide || h > longSide ||
            !overlaps(s->box, r->box)) {
            r = r->next;
            continue;
        }
        const int32_t united[4] = {std::min(s->box[0], r->box[0]), std::min(s->box[1], r->box[1]),
                                   std::max(s->box[2], r->box[2]), std::max(s->box[3], r->box[3])};
        uint16_t regionClass = 0;
        double s1, s2;
        if (classifyRegionType(&regionClass, page, united, &s1, &s2) != ENG_OK) {
            return ENG_ERR_MEMORY;
        }
        if (regionClass == REGION_TEXT || regionClass == REGION_TEXT_B) {
            r = r->next;
            continue;
        }
        for (int i = 0; i < 4; ++i) s->box[i] = united[i];
        s->pixelCount += r->pixelCount;
        deleteBoxNode(r);
        r = head->next;
    }
    return ENG_OK;
}

}  // namespace

/*
 * classifyBoxRegions
 *   in/out: head, a box list with pixel counts
 *   in:     page, the 1-bit page the boxes lie on (its res gives the sizes)
 *   Return: 1; -111 the classifier ran out of memory (boxes deleted so far stay deleted);
 *           -132 no page
 * Notes:
 *   1. L = 60 mm, boxes wider than 10 mm and higher than 15 mm, partners at least 5 mm high.
 *   2. A candidate the classifier calls a picture (101 or 104) is kept with kind 101; every
 *      other box goes. A kept box with both extents below L absorbs each overlapping partner
 *      (extent below L, height 5 mm to L) unless the classifier calls their union text.
 *   3. The kept boxes end with group 553 and 40 times their pixel count.
 */
int classifyBoxRegions(COMP_BOX *head, CPict *page) {
    if (page == nullptr || page->data == nullptr) return ENG_ERR_PARAM;
    if (head == nullptr) return ENG_OK;
    const int32_t dpi = page->res;
    const auto longSide = static_cast<int32_t>(eng::mmSize(dpi, 60));
    const auto minWidth = static_cast<int32_t>(eng::mmSize(dpi, 10));
    const auto minHeight = static_cast<int32_t>(eng::mmSize(dpi, 15));
    const auto minPartner = static_cast<int32_t>(eng::mmSize(dpi, 5));

    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        if (pictureCandidate(b, longSide, minWidth, minHeight)) {
            uint16_t regionClass = 0;
            double s1, s2;
            if (classifyRegionType(&regionClass, page, b->box, &s1, &s2) != ENG_OK) {
                return ENG_ERR_MEMORY;
            }
            if (isPicture(regionClass)) {
                b->kind = REGION_PICTURE;
                continue;
            }
        }
        b = deleteBoxNode(b);
    }

    for (COMP_BOX *s = head->next; s != head; s = s->next) {
        if (s->kind != REGION_PICTURE || s->box[2] - s->box[0] >= longSide ||
            s->box[3] - s->box[1] >= longSide) {
            continue;
        }
        if (mergeIntoPicture(head, s, page, longSide, minPartner) != ENG_OK) {
            return ENG_ERR_MEMORY;
        }
    }

    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        if (b->kind == REGION_PICTURE) {
            b->group = 553;
            b->pixelCount *= 40;
        } else {
            b = deleteBoxNode(b);
        }
    }
    return ENG_OK;
}

/*
 * collectLargeBoxes
 *   in/out: head, a box list, emptied (its head stays)
 *   in/out: ctx, whose largeList (sorted by top) receives the long boxes
 *   Return: 1; -111 no node for a copy (the boxes before it are moved and deleted); -132 no
 *           context or no page
 * Notes:
 *   1. T = 1 mm. Horizontal writing (letterDir 0 or 2 in the context's mode) takes boxes at
 *      least 15 character widths wide and 2 heights high; vertical writing 2 widths wide and
 *      15 heights high.
 *   2. A long box is looked up in largeList up to the first box whose top - 2T is not above
 *      its own top: a box whose four sides all lie within T of its own takes its kind and
 *      group; else a copy (box, kind, group, pixel count) is appended.
 */
int collectLargeBoxes(COMP_BOX *head, LayoutContext *ctx) {
    if (ctx == nullptr || ctx->pict == nullptr) return ENG_ERR_PARAM;
    if (head == nullptr) return ENG_OK;
    const auto tolerance = static_cast<int32_t>(eng::tenthMmSize(ctx->pict->res, 10));
    const int64_t cw = ctx->charW;
    const int64_t ch = ctx->charH;
    const bool vertical = ctx->fmode.letterDir != 0 && ctx->fmode.letterDir != 2;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        const int64_t w = widthOf(b);
        const int64_t h = heightOf(b);
        const bool qualifies =
            vertical ? (w >= 2 * cw && h >= 15 * ch) : (w >= 15 * cw && h >= 2 * ch);
        if (qualifies) {
            COMP_BOX *match = nullptr;
            COMP_BOX *large = ctx->largeList;
            for (COMP_BOX *t = large != nullptr ? large->next : nullptr; t != nullptr && t != large;
                 t = t->next) {
                if (t->box[1] - 2 * tolerance >= b->box[1]) break;
                if (std::abs(t->box[0] - b->box[0]) < tolerance &&
                    std::abs(t->box[1] - b->box[1]) < tolerance &&
                    std::abs(t->box[2] - b->box[2]) < tolerance &&
                    std::abs(t->box[3] - b->box[3]) < tolerance) {
                    match = t;
                    break;
                }
            }
            if (match != nullptr) {
                match->kind = b->kind;
                match->group = b->group;
            } else {
                COMP_BOX *copy = appendBoxNode(&ctx->largeList);
                if (copy == nullptr) return ENG_ERR_MEMORY;
                for (int i = 0; i < 4; ++i) copy->box[i] = b->box[i];
                copy->kind = b->kind;
                copy->group = b->group;
                copy->pixelCount = b->pixelCount;
            }
        }
        b = deleteBoxNode(b);
    }
    return ENG_OK;
}
