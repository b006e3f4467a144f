/*
 * auto_reverse.cpp: reversed-region detection.
 *
 *   CLAutoReverseBW
 *
 * The black components of the image and, on an inverted copy, those of its white areas are
 * grouped into regions; dense boxes that hold other regions (the black bands behind white
 * text) are dropped, touching regions merged, and each region paints either its black or its
 * white components black into a new image, so every region comes out dark on light.
 */
#include <algorithm>
#include <cstring>

#include "record_helpers.h"
#include "reverse_regions.h"
#include "ring_nodes.h"
#include "vktimgio.h"

namespace {

using vi::INK_COMP;
using vi::INK_REGION;

// Removes the components that span at least half the page both ways (the page background).
void dropPageSized(INK_COMP *list, int32_t width, int32_t height) {
    if (list == nullptr) return;
    for (INK_COMP *c = list->next; c != list; c = c->next) {
        if (c->x1 - c->x0 >= width / 2 && c->y1 - c->y0 >= height / 2) c = vi::removeComponent(c);
    }
}

bool isEmpty(const INK_COMP *list) {
    return list == nullptr || list->next == list;
}

// The components of the white areas: those of an inverted copy. 1; 0 no memory for the
// labelling; another status when the copy cannot be made.
int16_t labelWhiteAreas(const CPict *src, INK_COMP **list) {
    CPict inverted;
    InitCPictInfo(&inverted);
    inverted.width = src->width;
    inverted.height = src->height;
    inverted.depth = 1;
    inverted.xres = src->xres;
    const int16_t status = CreateNewImageToCPictInfo(&inverted);
    if (status != VI_OK) {
        ClearCPictInfo(&inverted);
        return status;
    }
    const size_t row = static_cast<size_t>(std::min(inverted.cje, src->cje));
    for (int32_t y = 0; y < src->height; ++y) {
        std::memcpy(vi::rowAt(&inverted, y), vi::rowAt(src, y), row);
    }
    ReverseImageBW(&inverted);
    const int ok = vi::buildRunComponents(&inverted, list, 0);
    ClearCPictInfo(&inverted);
    return ok == 1 ? static_cast<int16_t>(VI_OK) : static_cast<int16_t>(VI_NOTHING);
}

// Appends the components of *from behind those of *to (which may be missing or empty).
void appendComponents(INK_COMP **to, INK_COMP **from) {
    if (isEmpty(*to)) {
        vi::freeComponentList(to);
        *to = *from;
        *from = nullptr;
        return;
    }
    vi::spliceRingInto(*from, *to);
    vi::freeComponentList(from);
}

// Drops the large dense boxes that contain other regions: the black bands behind white text.
void dropDenseBands(INK_REGION *regions, int32_t cw, int32_t ch) {
    for (INK_REGION *r = regions->next; r != regions; r = r->next) {
        const int64_t w = r->x1 - r->x0 + 1;
        const int64_t h = r->y1 - r->y0 + 1;
        if ((w > 10 * cw || h > 10 * ch) && r->pixels > static_cast<int64_t>(0.3 * w * h) &&
            vi::countContainedRegions(r, regions, cw / 2, ch / 2) >= 1) {
            r = vi::removeRegion(r);
        }
    }
}

// The flag of the first component whose left edge is the region's, 1 when none.
uint8_t leftmostFlag(const INK_REGION *r) {
    for (const INK_COMP *c = r->comps->next; c != r->comps; c = c->next) {
        if (c->x0 == r->x0) return c->flag;
    }
    return 1;
}

// Which of the region's components are painted black: its leftmost component's kind, or for a
// region reaching half the page with many character-sized components, the kind most of them
// have.
uint8_t regionPolarity(const INK_REGION *r, int32_t width, int32_t height, int32_t cw, int32_t ch) {
    const bool half = r->x1 - r->x0 < width / 2 && r->y1 - r->y0 < height / 2;
    if (half) return leftmostFlag(r);
    int64_t n = 0, black = 0, white = 0;
    for (const INK_COMP *c = r->comps->next; c != r->comps; c = c->next) {
        if (c->x1 - c->x0 >= width / 2 || c->y1 - c->y0 >= height / 2) continue;
        ++n;
        if (c->x1 - c->x0 + 1 >= cw / 2 || c->y1 - c->y0 + 1 >= ch / 2) {
            (c->flag == 1 ? black : white)++;
        }
    }
    const double w = r->x1 - r->x0 + 1;
    const double h = r->y1 - r->y0 + 1;
    if (static_cast<double>(n) > (h * w) / (cw * ch * 0.25)) return black >= white ? 1 : 0;
    return leftmostFlag(r);
}

void paintComponent(CPict *dst, const INK_COMP *c) {
    for (const vi::RUN_CHAIN *ch = c->chains->next; ch != c->chains; ch = ch->next) {
        int32_t y = ch->firstRow;
        for (const vi::POINT_NODE *r = ch->runs->next; r != ch->runs; r = r->next, ++y) {
            vi::fillBitRun(dst, 0, y, r->xFrom, r->xTo);
        }
    }
}

}  // namespace

/*
 * CLAutoReverseBW
 *   in:  src, 1 bit
 *   out: dst, initialised here; a new image in which every region of src is dark on light
 *   Return: 1 (dst untouched when there is no region at all); 0 nothing done: no component
 *           left on one side (no black pixel, or no white area but the background), or no
 *           memory while labelling the white areas; -111 no memory; -132 src not 1-bit; the
 *           status of CreateNewImageToCPictInfo
 * Notes:
 *   1. Components spanning half the page both ways (the background) are dropped first.
 *   2. The character size is the larger of the black and white components' estimates, at
 *      least 1.8 mm (28 pixels below 200 dpi).
 *   3. Regions wider than 10 characters or higher than 10, denser than 30 % and holding a
 *      region of half a character or more are dropped with all their components: the bands
 *      behind reversed text. Their white letters are regions of their own.
 */
int16_t CLAutoReverseBW(const CPict *src, CPict *dst) {
    if (src == nullptr || dst == nullptr || src->depth != 1 || src->data == nullptr) {
        return VI_ERR_PARAM;
    }
    const int32_t width = src->width;
    const int32_t height = src->height;
    INK_COMP *black = nullptr;
    if (vi::buildRunComponents(src, &black, 1) != 1) {
        vi::freeComponentList(&black);
        return VI_ERR_MEMORY;
    }
    dropPageSized(black, width, height);

    INK_COMP *white = nullptr;
    int16_t status = labelWhiteAreas(src, &white);
    if (status != VI_OK) {
        vi::freeComponentList(&black);
        vi::freeComponentList(&white);
        return status == VI_NOTHING ? static_cast<int16_t>(VI_NOTHING) : status;
    }
    dropPageSized(white, width, height);

    int32_t bw = 0, bh = 0, bn = 0, ww = 0, wh = 0, wn = 0;
    if (vi::estimateComponentCharSize(black, &bw, &bh, &bn) != 1 ||
        vi::estimateComponentCharSize(white, &ww, &wh, &wn) != 1) {
        vi::freeComponentList(&black);
        vi::freeComponentList(&white);
        return VI_NOTHING;
    }
    const int32_t least = src->xres < 200 ? 28 : 18 * src->xres / 254;
    const int32_t cw = std::max({bw, ww, least});
    const int32_t ch = std::max({bh, wh, least});

    appendComponents(&black, &white);
    INK_REGION *regions = nullptr;
    if (vi::makeRegionList(&black, &regions, 4 * cw, 4 * ch) != 0) {
        vi::freeComponentList(&black);
        vi::freeRegionList(&regions);
        return VI_ERR_MEMORY;
    }
    if (regions == nullptr || regions->next == regions) {
        vi::freeRegionList(&regions);
        return VI_OK;
    }
    if (vi::sortRegionsByTop(regions) == 0) {
        vi::freeRegionList(&regions);
        return VI_ERR_MEMORY;
    }
    dropDenseBands(regions, cw, ch);
    mergeTouchingRegions(regions, width, height);

    InitCPictInfo(dst);
    dst->width = width;
    dst->height = height;
    dst->xres = src->xres;
    dst->yres = src->yres;
    dst->res = src->res;
    dst->depth = 1;
    status = CreateNewImageToCPictInfo(dst);
    if (status != VI_OK) {
        vi::freeRegionList(&regions);
        return status;
    }
    for (const INK_REGION *r = regions->next; r != regions; r = r->next) {
        const uint8_t p = regionPolarity(r, width, height, cw, ch);
        for (const INK_COMP *c = r->comps->next; c != r->comps; c = c->next) {
            if (c->flag == p) paintComponent(dst, c);
        }
    }
    vi::freeRegionList(&regions);
    return VI_OK;
}
